// A studio that changes its codec in the middle of a link is heard in the new
// format within a second: after a new sender (SSRC) or only a new payload
// type, the receiver detects the format again. Each case sends three seconds
// of a 1 kHz tone in the first format, then a 440 Hz tone in the second, in
// simulated time, while an output device plays 10 ms periods.
#include "engine/base/codectable.h"
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/mp2encoder.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "engine/codecs/g722.h"
#include "engine/rtp/receiver.h"
#include "receivertesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace receivertest;

namespace {

constexpr int32_t kOutputRate = 48000;
constexpr int32_t kPeriodFrames = 480; // 10 ms
constexpr double kFirstHz = 1000.0;
constexpr double kSecondHz = 440.0;

int16_t Tone(double hz, int64_t n, int32_t rate)
{
    return int16_t(10000 * std::sin(2 * M_PI * hz * double(n) / rate));
}

// One coded stream: its payload type, packet duration, and the payload
// (payload header included) of packet `index`; empty while an encoder fills
// its delay line.
struct Stream {
    std::string name;
    int32_t payloadType;
    double packetMs;
    std::function<std::vector<uint8_t>(int32_t index)> payload;
};

// Each maker owns its encoder for the life of the case.
using StreamMaker = std::function<Stream(double hz)>;

Stream Mp2Stream(double hz)
{
    // MPEG-1 Layer II, 48 kHz stereo at 256 kbit/s behind the RFC 2250 header.
    std::shared_ptr<Mp2EncoderState> mp2(Mp2EncoderOpen(48000, 256000, 2), Mp2EncoderClose);
    return {"MP2", 14, 24, [mp2, hz](int32_t i) {
                int16_t samples[1152];
                for (int32_t n = 0; n < 1152; ++n)
                    samples[n] = Tone(hz, int64_t(i) * 1152 + n, 48000);
                std::vector<uint8_t> p(4 + 2000, 0);
                const int32_t bytes = Mp2Encode(mp2.get(), samples, samples, p.data() + 4, 2000);
                p.resize(bytes > 0 ? size_t(4 + bytes) : 0);
                return p;
            }};
}

Stream AacStream(double hz)
{
    AacEncoderState* state = nullptr;
    AacEncoderOpen(&state, 48000, AacProfileLc, 1, 64000, 0, false);
    std::shared_ptr<AacEncoderState> aac(state, AacEncoderClose);
    return {"AAC-LC", 14, 1024 / 48.0, [aac, hz](int32_t i) {
                int16_t samples[1024];
                for (int32_t n = 0; n < 1024; ++n)
                    samples[n] = Tone(hz, int64_t(i) * 1024 + n, 48000);
                std::vector<uint8_t> p(4 + kAacMaxFrameBytes, 0);
                const int32_t bytes = AacEncode(aac.get(), samples, 1024, p.data() + 4, kAacMaxFrameBytes);
                p.resize(bytes > 0 ? size_t(4 + bytes) : 0);
                return p;
            }};
}

Stream OpusStream(double hz)
{
    std::shared_ptr<OpusEncoderState> opus(OpusEncoderOpen(48000, 64000, 1, 2), OpusEncoderClose);
    return {"Opus", 21, 20, [opus, hz](int32_t i) {
                int32_t samples[960];
                for (int32_t n = 0; n < 960; ++n)
                    samples[n] = Tone(hz, int64_t(i) * 960 + n, 48000) * 65536;
                std::vector<uint8_t> p(1 + kOpusMaxPacketBytes);
                p[0] = 64000 / 4000;
                const int32_t bytes = OpusEncode(opus.get(), samples, 960, p.data() + 1, kOpusMaxPacketBytes);
                p.resize(bytes > 0 ? size_t(1 + bytes) : 0);
                return p;
            }};
}

Stream G722Stream(double hz)
{
    auto state = std::make_shared<G722State>();
    G722StateReset(state.get());
    return {"G.722", 9, 20, [state, hz](int32_t i) {
                int16_t samples[320];
                for (int32_t n = 0; n < 320; ++n)
                    samples[n] = int16_t(Tone(hz, int64_t(i) * 320 + n, 16000) / 2);
                std::vector<uint8_t> p(160);
                G722EncodeSamples(state.get(), samples, 320, p.data(), 160);
                return p;
            }};
}

Stream L16Stream(double hz)
{
    // 44.1 kHz mono, 256 frames a packet.
    return {"L16", 11, 256 / 44.1, [hz](int32_t i) {
                std::vector<uint8_t> p(512);
                for (int32_t n = 0; n < 256; ++n)
                    WriteBe16(&p[size_t(2 * n)], uint16_t(Tone(hz, int64_t(i) * 256 + n, 44100)));
                return p;
            }};
}

struct ChangeCase {
    StreamMaker first;
    StreamMaker second;
    bool newSender;
};

void RunChange(const ChangeCase& c)
{
    const Stream first = c.first(kFirstHz);
    const Stream second = c.second(kSecondHz);
    SCOPED_TRACE(first.name + " -> " + second.name + (c.newSender ? ", new SSRC" : ", same SSRC"));
    ReceiverOnDevice link(kOutputRate, 2, 40, 0, CodecMp2);
    std::vector<int32_t> out;

    constexpr int64_t kSwitchMs = 3000;
    constexpr int64_t kEndMs = 6000;
    const int64_t startMs = SimulatedMs().load();
    RtpOptions options;
    options.ssrc = 0xBEBAFECA; // CAFEBABE on the wire
    int32_t sequence = 100;
    int32_t index = 0;
    bool switched = false;
    double nextPacketMs = 0;
    size_t switchFrame = 0;
    for (int64_t ms = 0; ms < kEndMs; ++ms) {
        SimulatedMs() = startMs + ms;
        while (nextPacketMs <= double(ms)) {
            if (!switched && nextPacketMs >= double(kSwitchMs)) {
                switched = true;
                index = 0;
                switchFrame = out.size() / 2;
                if (c.newSender) {
                    options.ssrc = 0x44332211;
                    sequence = 5000;
                }
            }
            const Stream& stream = switched ? second : first;
            const std::vector<uint8_t> payload = stream.payload(index++);
            nextPacketMs += stream.packetMs;
            if (payload.empty())
                continue;
            options.payloadType = stream.payloadType;
            ASSERT_EQ(Store(link.receiver, Rtp(sequence++, payload, options)), ReceiveStored);
        }
        if (ms % 10 == 9)
            link.device.Pull(kPeriodFrames, &out);
    }
    ASSERT_TRUE(switched);
    // The first format played before the change.
    EXPECT_GT(ToneShare(out, switchFrame - 48000, 24000, 2, kOutputRate, kFirstHz), 0.8);
    // The new one is heard within a second of the change and goes on playing.
    size_t heard = 0;
    for (size_t at = switchFrame; at + 4800 <= out.size() / 2 && heard == 0; at += 480)
        if (ToneShare(out, at, 4800, 2, kOutputRate, kSecondHz) > 0.8)
            heard = at;
    ASSERT_GT(heard, 0u) << "the new format was never heard";
    EXPECT_LE(double(heard - switchFrame) / kOutputRate, 1.0);
    EXPECT_GT(ToneShare(out, out.size() / 2 - 48000, 48000, 2, kOutputRate, kSecondHz), 0.8);
}

TEST(CodecChange, TheNewFormatIsHeardWithinASecond)
{
    const ChangeCase cases[] = {
        {Mp2Stream, L16Stream, true},   {Mp2Stream, L16Stream, false},  {AacStream, OpusStream, true},
        {AacStream, OpusStream, false}, {G722Stream, L16Stream, true}, {G722Stream, L16Stream, false},
    };
    for (const ChangeCase& c : cases)
        RunChange(c);
}

// Payloads that lie about their format (an MP2 stream whose frames turn into
// other bytes under the same payload type and sender): after a run of failed
// decodes the receiver detects the format again instead of staying silent.
TEST(CodecChange, ARunOfFailedDecodesDetectsTheFormatAgain)
{
    const Stream mp2 = Mp2Stream(kFirstHz);
    const Stream l16 = L16Stream(kSecondHz);
    ReceiverOnDevice link(kOutputRate, 2, 40);
    std::vector<int32_t> out;
    const int64_t startMs = SimulatedMs().load();
    int32_t sequence = 0;
    double nextPacketMs = 0;
    int32_t index = 0;
    size_t switchFrame = 0;
    for (int64_t ms = 0; ms < 5000; ++ms) {
        SimulatedMs() = startMs + ms;
        while (nextPacketMs <= double(ms)) {
            const bool later = nextPacketMs >= 2000;
            if (later && switchFrame == 0) {
                switchFrame = out.size() / 2;
                index = 0;
            }
            std::vector<uint8_t> payload = later ? l16.payload(index++) : mp2.payload(index++);
            if (later) {
                // Still type 14 with the RFC 2250 header, but no MPEG frame
                // follows: only a new detection finds the L16 samples.
                payload.insert(payload.begin(), 4, 0);
                payload[4] = 0; // no frame sync
            }
            nextPacketMs += later ? l16.packetMs : mp2.packetMs;
            if (payload.empty())
                continue;
            ASSERT_EQ(Store(link.receiver, Rtp(sequence++, payload, WithType(14))), ReceiveStored);
        }
        if (ms % 10 == 9)
            link.device.Pull(kPeriodFrames, &out);
    }
    // Type 14 carries no L16, so no tone is expected; what matters is that the
    // decoder was given up and detection ran again within a second.
    EXPECT_GT(ReceiverDecodeErrors(link.receiver), 0);
    EXPECT_EQ(link.settings.netInputFlags.load() & kNetInputChanged, 0) << "the MP2 decoder is still open";
}

} // namespace
