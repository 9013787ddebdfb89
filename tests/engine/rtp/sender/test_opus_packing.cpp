// Opus with several frames per RTP packet: the frames leave as ONE Opus packet
// (RFC 7587) whose table of contents declares the audio the timestamp step
// covers, behind the bitrate byte on type 21 and bare over SIP; joining stops
// short of 1472 bytes, of 120 ms and of a change of Opus configuration; the
// SDP's packet time is what the packets carry.
#include "sendercapture.h"

#include "engine/base/codectable.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "engine/signalling/sdpbuilder.h"

#include <gtest/gtest.h>

#include <opus/opus.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace sendertest;

namespace {

constexpr int32_t kSipType = 111;

struct Sent {
    int32_t payloadType;
    uint32_t timestamp;
    size_t size;               // the whole datagram
    int32_t headerByte;        // type 21: the bitrate byte; -1 without
    std::vector<uint8_t> opus; // the payload after its payload header
};

std::vector<Sent> Unpack(const std::vector<Packet>& packets)
{
    std::vector<Sent> sent;
    for (const Packet& p : packets) {
        size_t at = PayloadOffset(p);
        Sent s{PayloadType(p), Be32(p, 4), p.size(), -1, {}};
        if (s.payloadType == 21 && at < p.size())
            s.headerByte = p[at++];
        s.opus.assign(p.begin() + long(at), p.end());
        sent.push_back(std::move(s));
    }
    return sent;
}

// The samples per channel (48 kHz) a payload declares when it is one
// well-formed Opus packet whose frames end exactly at the payload's end; -1
// otherwise.
int32_t OnePacketSamples(const std::vector<uint8_t>& opus)
{
    unsigned char toc = 0;
    const unsigned char* frames[48];
    opus_int16 sizes[48];
    int offset = 0;
    const int count = opus_packet_parse(opus.data(), opus_int32(opus.size()), &toc, frames, sizes, &offset);
    if (count < 1 || frames[count - 1] + sizes[count - 1] != opus.data() + opus.size())
        return -1;
    return OpusPacketSamples(opus.data(), int32_t(opus.size()));
}

// A valid Opus packet of `bytes` bytes with one frame under table of contents
// `toc` (code 0): what the joiner works on, whatever the frame holds.
std::vector<uint8_t> SyntheticPacket(uint8_t toc, int32_t bytes)
{
    std::vector<uint8_t> p(size_t(bytes), 0x5A);
    p[0] = toc;
    return p;
}

constexpr uint8_t kCelt20Mono = 31 << 3;         // CELT fullband 20 ms, mono, one frame
constexpr uint8_t kCelt20Stereo = 31 << 3 | 4;   // the same, stereo
constexpr uint8_t kSilk20Mono = 9 << 3;          // SILK wideband 20 ms
constexpr uint8_t kSilk60Mono = 11 << 3;         // SILK wideband 60 ms

// The a=ptime the SDP builder writes for the settings after the encoder set-up.
int32_t OfferedPtime(EngineSettings& settings, int32_t payloadType)
{
    SdpNegotiation negotiation;
    SdpNegotiationInit(&negotiation);
    negotiation.sendPayloadType = payloadType;
    char media[kSdpBodySize];
    const int length = RovadBuildMedia(&negotiation, &settings, 5004, settings.sampleRate, settings.codec,
                                       settings.bitrate, settings.channels, media, sizeof media);
    const std::string text = length > 0 ? std::string(media, size_t(length)) : std::string();
    const size_t at = text.find("a=ptime:");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 8);
}

} // namespace

// The encoder's frames, joined: every payload is one Opus packet that decodes
// whole to the timestamp step, which its table of contents declares; no
// datagram passes 1472 bytes; and the SDP offers the packet time the packets
// carry (unless the size limit cuts them shorter).
TEST(OpusPacking, EncodedFramesLeaveAsOneOpusPacketPerPayload)
{
    struct Case {
        const char* name;
        int32_t protocol, codec, channels, ptime;
        uint8_t frames;
        int32_t bitrate, cbr;
        int32_t packetSamples; // per channel, what each payload must declare
        int32_t offeredPtime;  // a=ptime: frames x frame duration, at most 120 ms
    };
    const Case cases[] = {
        {"type 21, two stereo frames", 32, CodecOpusAudio, 2, 0, 2, 64000, 0, 1920, 40},
        {"SIP, three mono frames", 34, CodecOpusAudio, 1, 0, 3, 64000, 0, 2880, 60},
        {"type 21, low delay 10 ms x 3", 32, CodecOpusLowDelay, 1, 0, 3, 32000, 0, 1440, 30},
        {"SIP, 40 ms frames x 2", 34, CodecOpusAudio, 2, 40, 2, 64000, 0, 3840, 80},
        {"60 ms frames x 3: one packet holds 120 ms", 32, CodecOpusAudio, 2, 60, 3, 64000, 0, 5760, 120},
        {"four CBR frames of 300 bytes fit", 32, CodecOpusAudio, 2, 0, 4, 120000, 1, 3840, 80},
        // The offer states the packing asked for; the size limit shortens the
        // packets at this bitrate (the table of contents stays true).
        {"four CBR frames of 400 bytes: three fit", 34, CodecOpusAudio, 2, 0, 4, 160000, 1, 2880, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings settings;
        FillSettings(settings, c.codec, c.channels, 48000, c.protocol);
        settings.bitrate = c.bitrate;
        settings.ptime = c.ptime;
        settings.frames = c.frames;
        settings.opusCbr = uint8_t(c.cbr);
        Sender* sender = SenderCreate();
        SenderSetParam(sender, 17, 1); // room kept for the statistics extension
        SenderInit(sender, &settings);
        sender->sipPayloadType.store(kSipType);
        Capture::Take();
        const int32_t frameSize = settings.frameSize;
        const int32_t blocks = 12 * c.packetSamples / frameSize;
        for (int32_t b = 0; b < blocks; ++b) {
            std::vector<int32_t> block(size_t(frameSize * c.channels));
            for (int32_t i = 0; i < frameSize; ++i)
                for (int32_t ch = 0; ch < c.channels; ++ch)
                    block[size_t(i * c.channels + ch)] = int32_t(
                        0.3 * 2147483647.0 * std::sin(2 * M_PI * (997.0 + 500 * ch) * (b * frameSize + i) / 48000));
            ResampleAndEncode(sender, block.data());
        }
        FlushAggregation(sender);
        const std::vector<Sent> sent = Unpack(Capture::Take());
        EXPECT_EQ(sender->framesDropped.load(), 0u);
        ASSERT_EQ(sent.size(), size_t(12));

        OpusDecoderState* decoder = OpusDecoderOpen(sent[0].opus.data(), int32_t(sent[0].opus.size()));
        ASSERT_NE(decoder, nullptr);
        std::vector<int32_t> decoded(size_t(kOpusMaxFrames * 2));
        for (size_t k = 0; k < sent.size(); ++k) {
            SCOPED_TRACE(k);
            const Sent& s = sent[k];
            EXPECT_LE(s.size, size_t(kMaxUdpPayloadBytes));
            EXPECT_EQ(s.payloadType, c.protocol == 34 ? kSipType : 21);
            EXPECT_EQ(s.headerByte, c.protocol == 34 ? -1 : c.bitrate / 4000);
            ASSERT_EQ(OnePacketSamples(s.opus), c.packetSamples);
            EXPECT_EQ((s.opus[0] & 4) != 0, c.channels == 2) << "stereo flag";
            EXPECT_EQ(OpusDecode(decoder, s.opus.data(), int32_t(s.opus.size()), decoded.data(),
                                 int32_t(decoded.size())),
                      c.packetSamples);
            if (k + 1 < sent.size()) {
                EXPECT_EQ(sent[k + 1].timestamp - s.timestamp, uint32_t(c.packetSamples));
            }
        }
        OpusDecoderClose(decoder);
        EXPECT_EQ(OfferedPtime(settings, c.protocol == 34 ? kSipType : -1), c.offeredPtime);
        SenderReset(sender);
        SenderDestroy(sender);
    }
}

// Packets handed to SendRtp are joined while they share one configuration, fit
// 1472 bytes and 120 ms; a malformed one is dropped without disturbing the
// rest. Each case lists its packets as (table of contents, bytes) and the
// samples each sent payload must declare.
TEST(OpusPacking, JoiningStopsAtSizeDurationAndConfiguration)
{
    struct Input {
        uint8_t toc;
        int32_t bytes;
    };
    struct Case {
        const char* name;
        uint8_t frames;
        std::vector<Input> inputs;
        std::vector<int32_t> sentSamples;
        uint32_t dropped;
    };
    const Input celt300{kCelt20Stereo, 300};
    const Input celt400{kCelt20Stereo, 400};
    const Input celt{kCelt20Mono, 80};
    const Input silk{kSilk20Mono, 60};
    const Input silk60{kSilk60Mono, 150};
    const Input malformed{kCelt20Mono | 3, 1}; // code 3 without its frame count
    const Case cases[] = {
        {"four of 300 bytes fit", 4, std::vector<Input>(8, celt300), {3840, 3840}, 0},
        {"four of 400 bytes: three fit", 4, std::vector<Input>(12, celt400), {2880, 2880, 2880, 2880}, 0},
        {"another mode closes the packet", 3, {celt, celt, silk, silk, silk, celt}, {1920, 2880, 960}, 0},
        {"60 ms frames: 120 ms at most", 3, std::vector<Input>(4, silk60), {5760, 5760}, 0},
        {"a malformed packet is dropped", 2, {celt, malformed, celt}, {1920}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings settings;
        FillSettings(settings, CodecOpusAudio, 2, 48000, 32);
        settings.frames = c.frames;
        Sender* sender = SenderCreate();
        SenderSetParam(sender, 17, 1);
        SenderInit(sender, &settings);
        Capture::Take();
        for (const Input& in : c.inputs) {
            const std::vector<uint8_t> packet = SyntheticPacket(in.toc, in.bytes);
            const int32_t samples = OpusPacketSamples(packet.data(), in.bytes);
            SendRtp(sender, packet.data(), in.bytes, samples > 0 ? samples : 960, -1);
        }
        FlushAggregation(sender);
        const std::vector<Sent> sent = Unpack(Capture::Take());
        ASSERT_EQ(sent.size(), c.sentSamples.size());
        for (size_t k = 0; k < sent.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_LE(sent[k].size, size_t(kMaxUdpPayloadBytes));
            EXPECT_EQ(OnePacketSamples(sent[k].opus), c.sentSamples[k]);
            if (k + 1 < sent.size()) {
                EXPECT_EQ(sent[k + 1].timestamp - sent[k].timestamp, uint32_t(c.sentSamples[k]));
            }
        }
        EXPECT_EQ(sender->framesDropped.load(), c.dropped);
        SenderReset(sender);
        SenderDestroy(sender);
    }
}
