// Each coded format, packed the way the send side packs it, is detected,
// decoded by its own decoder and played at the output rate: a 1 kHz tone
// comes out as a 1 kHz tone of the stream's duration.
#include "engine/base/codectable.h"
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/mp2encoder.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "engine/codecs/dide.h"
#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "engine/rtp/receiver.h"
#include "receivertesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace receivertest;

namespace {

constexpr double kTone = 1000.0;

// Every case sends this 1 kHz tone, and RunCase checks the played output for it at the 48 kHz
// output rate.
int16_t Tone(int64_t n, int32_t rate)
{
    // n counts frames from the start of the stream rather than from the packet, so consecutive
    // packets continue one wave; at 48 kHz, n = 12 is a quarter period and gives 10000.
    return int16_t(10000 * std::sin(2 * M_PI * kTone * double(n) / rate));
}

// Makes the payload (payload header included) of packet `index`; empty while
// an encoder still fills its delay line.
using PayloadMaker = std::function<std::vector<uint8_t>(int32_t index)>;

// One coded format under test: how to make its packets and what the receiver is expected to report
// after detecting it.
struct CodecCase {
    std::string name;
    int32_t payloadType;
    int32_t codec;          // expected netInputCodec
    int32_t rate;           // expected netInputRate
    // Packet duration in ms. It sets the packet count for 3 s, the frames pulled per packet at 48
    // kHz and the clock step.
    double packetMs;
    PayloadMaker make;
};

// Plays 3 s of one format through a receiver set up for 48 kHz stereo output with a 40 ms jitter
// base. Each stored packet is followed by one pull of the same duration, then the detected format,
// errors, losses, duration and tone are checked.
void RunCase(const CodecCase& c)
{
    SCOPED_TRACE(c.name);
    EngineSettings settings;
    PlainRtpSettings(&settings, 48000, 2, 40);
    DecodedPool* pool = DecodedPoolCreate();
    Receiver* receiver = ReceiverCreate(&settings, pool);
    ReceiverSetClock(receiver, SimulatedClock);
    OutputDevice device;
    device.receiver = receiver;
    device.channels = 2;
    std::vector<int32_t> out;
    // For example, 20 ms gives 150 packets and 512/48 ms gives 281.
    const int32_t packets = int32_t(3000 / c.packetMs); // 3 s
    // Frames at 48 kHz in one packet's time, truncated: 20 ms gives 960 and 512/48 ms gives 512.
    const int32_t pull = int32_t(c.packetMs * 48);
    // Counts only the packets actually stored and doubles as the RTP sequence number, so skipped
    // empty payloads leave no sequence gap.
    int32_t sent = 0;
    for (int32_t i = 0; i < packets; ++i) {
        const std::vector<uint8_t> payload = c.make(i);
        // Truncated to whole ms, so packets of 512/48 ms move the clock by 10 ms each.
        SimulatedMs() += int64_t(c.packetMs);
        // An encoder still filling its delay line yields nothing, so no packet is stored and
        // nothing is pulled.
        if (payload.empty())
            continue;
        ASSERT_EQ(Store(receiver, Rtp(sent++, payload, WithType(c.payloadType))), ReceiveStored);
        device.Pull(pull, &out);
    }
    // The detected codec and its own rate, not the output rate; for DIDE-s, for example, this is
    // 9600.
    EXPECT_EQ(settings.netInputCodec.load(), c.codec);
    EXPECT_EQ(settings.netInputRate.load(), c.rate);
    EXPECT_EQ(ReceiverDecodeErrors(receiver), 0);
    LinkStats stats;
    ReceiverGetLinkStats(receiver, &stats);
    // Sequence numbers run without gaps, so any loss counted here would come from the receiver
    // itself.
    EXPECT_EQ(stats.values[StatLostPackets], 0);
    // From the first sound on, the tone plays at its own speed (not twice or half).
    size_t start = 0;
    // The output is interleaved stereo, so only the left sample of each frame is tested; leading
    // zeros are the silence played before the first block arrived.
    while (start < out.size() / 2 && out[start * 2] == 0)
        ++start;
    const size_t frames = out.size() / 2 - start;
    // Allows eight packets' worth of slack. For G.711 that is 150 × 960 = 144000 frames ± 7680,
    // while double or half speed would be far outside.
    EXPECT_NEAR(double(frames), sent * c.packetMs * 48, 8 * c.packetMs * 48);
    // More than a second of sound is required, so the half second checked next lies entirely
    // within played audio.
    ASSERT_GT(frames, 48000u);
    EXPECT_GT(ToneShare(out, out.size() / 2 - 24000, 24000, 2, 48000, kTone), 0.8);
    // The receiver is destroyed before the pool it was created on, in the same order as
    // ReceiverOnDevice's destructor.
    ReceiverDestroy(receiver);
    DecodedPoolDestroy(pool);
}

TEST(ReceiveCodecs, SampleCodecs)
{
    // G.711 at 8 kHz, 20 ms.
    for (const auto& [name, pt, codec] : {std::tuple<const char*, int32_t, int32_t>{"PCMU", 0, CodecG711U},
                                          std::tuple<const char*, int32_t, int32_t>{"PCMA", 8, CodecG711A}}) {
        // A structured binding cannot be captured by name in a C++17 lambda, so codec is copied
        // into an init-capture.
        RunCase({name, pt, codec, 8000, 20, [codec = codec](int32_t i) {
                     std::vector<uint8_t> p(160);
                     for (int32_t n = 0; n < 160; ++n) {
                         const int16_t x = Tone(int64_t(i) * 160 + n, 8000);
                         p[size_t(n)] = codec == CodecG711U ? G711MuLawEncodeSample(x) : G711ALawEncodeSample(x);
                     }
                     return p;
                 }});
    }
    // G.722 at 16 kHz, 20 ms: 320 samples (15-bit) in 160 octets.
    G722State g722;
    G722StateReset(&g722);
    // g722 is captured by reference so its encoder state carries from packet to packet; RunCase
    // calls the maker only while g722 is alive.
    RunCase({"G.722", 9, CodecG722, 16000, 20, [&](int32_t i) {
                 int16_t samples[320];
                 for (int32_t n = 0; n < 320; ++n)
                     samples[n] = int16_t(Tone(int64_t(i) * 320 + n, 16000) / 2);
                 std::vector<uint8_t> p(160);
                 G722EncodeSamples(&g722, samples, 320, p.data(), 160);
                 return p;
             }});
    // DIDE family behind its format byte (rate code 1: 48 kHz; DIDE-s low bits 2).
    DideEncoder* dide = DideEncoderCreate(1, 16);
    RunCase({"DIDE", 22, CodecDide, 48000, 512 / 48.0, [&](int32_t i) {
                 int16_t samples[512];
                 for (int32_t n = 0; n < 512; ++n)
                     samples[n] = Tone(int64_t(i) * 512 + n, 48000);
                 // Returns the coded length in bytes, which are then read from the start of
                 // samples, placed behind the format byte.
                 const int32_t bytes = DideEncode16(samples, 512, dide);
                 std::vector<uint8_t> p = {0x08};
                 p.insert(p.end(), reinterpret_cast<uint8_t*>(samples), reinterpret_cast<uint8_t*>(samples) + bytes);
                 return p;
             }});
    DideEncoderFree(dide);
    DideEncoder* dide24 = DideEncoderCreate(1, 24);
    RunCase({"DIDE-24", 22, CodecDide24, 48000, 512 / 48.0, [&](int32_t i) {
                 int32_t samples[512];
                 for (int32_t n = 0; n < 512; ++n)
                     samples[n] = Tone(int64_t(i) * 512 + n, 48000) * 65536;
                 const int32_t bytes = DideEncode24(samples, 512, dide24);
                 std::vector<uint8_t> p = {0x48};
                 p.insert(p.end(), reinterpret_cast<uint8_t*>(samples), reinterpret_cast<uint8_t*>(samples) + bytes);
                 return p;
             }});
    DideEncoderFree(dide24);
    DideEncoder* dideS = DideSEncoderCreate();
    RunCase({"DIDE-s", 22, CodecDideS, 9600, 20, [&](int32_t i) {
                 int32_t samples[960];
                 for (int32_t n = 0; n < 960; ++n)
                     samples[n] = Tone(int64_t(i) * 960 + n, 48000) * 65536;
                 const int32_t bytes = DideSEncode(samples, 960, dideS);
                 std::vector<uint8_t> p = {0x0A};
                 p.insert(p.end(), reinterpret_cast<uint8_t*>(samples), reinterpret_cast<uint8_t*>(samples) + bytes);
                 return p;
             }});
    DideEncoderFree(dideS);
    // 8 ms packets carry 384 frames at 48 kHz, each a big-endian 24-bit sample made from the tone
    // times 256, behind the format byte.
    RunCase({"L24", 22, CodecL24, 48000, 8, [](int32_t i) {
                 std::vector<uint8_t> p = {0x88};
                 for (int32_t n = 0; n < 384; ++n) {
                     const int32_t x = Tone(int64_t(i) * 384 + n, 48000) * 256;
                     p.push_back(uint8_t(x >> 16));
                     p.push_back(uint8_t(x >> 8));
                     p.push_back(uint8_t(x));
                 }
                 return p;
             }});
}

TEST(ReceiveCodecs, LibraryCodecs)
{
    // MPEG-1 Layer II behind the RFC 2250 header.
    Mp2EncoderState* mp2 = Mp2EncoderOpen(48000, 128000, 1);
    ASSERT_NE(mp2, nullptr);
    // 1152 frames at 48 kHz make the 24 ms packet. The four zero bytes are the RFC 2250 header,
    // and a packet with no encoded frame is shrunk to empty so RunCase skips it.
    RunCase({"MP2", 14, CodecMp2, 48000, 24, [&](int32_t i) {
                 int16_t samples[1152];
                 for (int32_t n = 0; n < 1152; ++n)
                     samples[n] = Tone(int64_t(i) * 1152 + n, 48000);
                 std::vector<uint8_t> p(4 + 2000, 0);
                 const int32_t bytes = Mp2Encode(mp2, samples, samples, p.data() + 4, 2000);
                 p.resize(bytes > 0 ? size_t(4 + bytes) : 0);
                 return p;
             }});
    Mp2EncoderClose(mp2);

    // AAC in ADTS behind the RFC 2250 header; at 24 kHz plain AAC-LC must not
    // be played as HE-AAC at twice its speed.
    for (const int32_t rate : {48000, 24000}) {
        AacEncoderState* aac = nullptr;
        ASSERT_EQ(AacEncoderOpen(&aac, rate, AacProfileLc, 1, 64000, 0, false), 0);
        // 1024 frames per packet: 21.33 ms at 48 kHz, 42.67 ms at 24 kHz. The expected codec stays
        // AAC-LC at the encoder's own rate in both.
        RunCase({"AAC-LC " + std::to_string(rate), 14, CodecAacLc, rate, 1024000.0 / rate, [&](int32_t i) {
                     int16_t samples[1024];
                     for (int32_t n = 0; n < 1024; ++n)
                         samples[n] = Tone(int64_t(i) * 1024 + n, rate);
                     std::vector<uint8_t> p(4 + kAacMaxFrameBytes, 0);
                     const int32_t bytes = AacEncode(aac, samples, 1024, p.data() + 4, kAacMaxFrameBytes);
                     p.resize(bytes > 0 ? size_t(4 + bytes) : 0);
                     return p;
                 }});
        AacEncoderClose(aac);
    }

    // AAC-LD in LOAS.
    AacEncoderState* ld = nullptr;
    ASSERT_EQ(AacEncoderOpen(&ld, 48000, AacProfileLd, 1, 64000, 512, false), 0);
    // 512 frames per packet at 48 kHz.
    RunCase({"AAC-LD", 14, CodecAacLd, 48000, 512 / 48.0, [&](int32_t i) {
                 int16_t samples[512];
                 for (int32_t n = 0; n < 512; ++n)
                     samples[n] = Tone(int64_t(i) * 512 + n, 48000);
                 std::vector<uint8_t> p(4 + kAacMaxFrameBytes, 0);
                 const int32_t bytes = AacEncode(ld, samples, 512, p.data() + 4, kAacMaxFrameBytes);
                 p.resize(bytes > 0 ? size_t(4 + bytes) : 0);
                 return p;
             }});
    AacEncoderClose(ld);

    // Opus behind its bitrate byte.
    OpusEncoderState* opus = OpusEncoderOpen(48000, 64000, 1, 2);
    ASSERT_NE(opus, nullptr);
    RunCase({"Opus", 21, CodecOpusAudio, 48000, 20, [&](int32_t i) {
                 int32_t samples[960];
                 for (int32_t n = 0; n < 960; ++n)
                     samples[n] = Tone(int64_t(i) * 960 + n, 48000) * 65536;
                 std::vector<uint8_t> p(1 + kOpusMaxPacketBytes);
                 // The leading byte is the bitrate in 4 kbit/s steps: 64000 / 4000 = 16.
                 p[0] = 64000 / 4000;
                 const int32_t bytes = OpusEncode(opus, samples, 960, p.data() + 1, kOpusMaxPacketBytes);
                 p.resize(bytes > 0 ? size_t(1 + bytes) : 0);
                 return p;
             }});
    OpusEncoderClose(opus);
}

} // namespace
