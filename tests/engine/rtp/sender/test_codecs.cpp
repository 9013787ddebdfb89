// Every encoder behind the send path: one frame of a tone in, the packet's
// type, clock step and payload checked against the codec's own format (and
// decoded where the engine has the decoder), and encoder errors.
#include "sendercapture.h"

#include "engine/base/codectable.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "engine/codecs/dide.h"
#include "engine/codecs/g711.h"
#include "engine/rtp/sendercodecs.h"

#include "tests/support/tracecapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace sendertest;

namespace {

std::vector<int32_t> Tone(int32_t frames, int32_t channels, int32_t rate, double hz, double level)
{
    std::vector<int32_t> block(size_t(frames * channels));
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c)
            block[size_t(i * channels + c)] = int32_t(std::lround(level * 2147483647.0 * std::sin(2 * M_PI * hz * i / rate)));
    return block;
}

struct CodecCase {
    const char* name;
    int32_t codec, channels, rate, protocol, bitrate;
    int32_t payloadType;
    uint32_t step;          // timestamp step of one frame
    int32_t payloadHeader;  // bytes before the codec payload
};

// Encodes `frames` codec frames of a tone and returns the packets.
std::vector<Packet> EncodeTone(const CodecCase& c, int framesToSend, EngineSettings& settings, Sender* sender)
{
    FillSettings(settings, c.codec, c.channels, c.rate, c.protocol);
    settings.bitrate = c.bitrate;
    SenderSetParam(sender, 17, 0);
    SenderInit(sender, &settings);
    Capture::Take();
    for (int f = 0; f < framesToSend; ++f) {
        std::vector<int32_t> block = Tone(settings.frameSize, settings.channels, c.rate, 997.0, 0.3);
        ResampleAndEncode(sender, block.data());
    }
    return Capture::Take();
}

} // namespace

TEST(SenderCodecs, EachEncoderMakesItsPayloadFormat)
{
    const CodecCase cases[] = {
        {"MP2 48 kHz", CodecMp2, 2, 48000, 32, 256000, 14, 2160, 4},
        {"MP2 32 kHz mono", CodecMp2, 1, 32000, 32, 128000, 14, 3240, 4},
        {"AAC-LC", CodecAacLc, 2, 48000, 32, 128000, 14, 1920, 4},
        {"AAC-HE", CodecAacHe, 2, 48000, 32, 64000, 14, 3840, 4},
        {"AAC-LD plain", CodecAacLd, 1, 48000, 32, 96000, 14, 960, 4},
        {"AAC-LC over SIP", CodecAacLc, 2, 48000, 34, 128000, 14, 1920, 4},
        {"Opus audio", CodecOpusAudio, 2, 48000, 32, 64000, 21, 960, 1},
        {"Opus low delay", CodecOpusLowDelay, 1, 48000, 32, 32000, 21, 480, 1},
        {"G.711 A-law", CodecG711A, 1, 48000, 32, 64000, 8, 160, 0},
        {"G.711 u-law", CodecG711U, 1, 48000, 32, 64000, 0, 160, 0},
        {"G.722", CodecG722, 1, 48000, 32, 64000, 9, 160, 0},
        {"DIDE stereo", CodecDide, 2, 48000, 32, 492000, 22, 512, 1},
        {"DIDE-24 mono", CodecDide24, 1, 48000, 32, 276000, 22, 512, 1},
        {"DIDE-s", CodecDideS, 1, 48000, 32, 51200, 22, 192, 1},
    };
    for (const CodecCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings settings;
        Sender* sender = SenderCreate();
        // Encoders with a look-ahead give their first bytes a few frames late.
        std::vector<Packet> packets = EncodeTone(c, 12, settings, sender);
        ASSERT_GE(packets.size(), 8u);
        for (size_t k = 1; k < packets.size(); ++k) {
            const Packet& p = packets[k];
            ASSERT_EQ(PayloadType(p), c.payloadType);
            EXPECT_EQ(Be32(p, 4) - Be32(packets[k - 1], 4), c.step);
            EXPECT_LE(p.size(), size_t(kMaxUdpPayloadBytes));
        }
        const Packet& p = packets.back();
        const size_t at = PayloadOffset(p);
        const uint8_t* payload = p.data() + at + size_t(c.payloadHeader);
        const int32_t bytes = int32_t(p.size() - at) - c.payloadHeader;
        switch (c.codec) {
        case CodecMp2: {
            MpegAudioHeader header;
            ASSERT_TRUE(ParseMpegAudioHeader(payload, bytes, &header));
            EXPECT_EQ(header.sampleRate, c.rate);
            EXPECT_EQ(header.channels, c.channels);
            EXPECT_EQ(header.frameBytes, bytes);
            break;
        }
        case CodecAacLc: case CodecAacHe: case CodecAacLd:
            if (c.protocol == 34) {
                int32_t sizes[kAuMaxFrames];
                // Without a negotiated type the automatic one (14) is used.
                EXPECT_EQ(ParseAuHeaderSection(payload, bytes, sizes, kAuMaxFrames), 1);
                EXPECT_TRUE(Marker(p));
            } else if (c.codec == CodecAacLd) {
                EXPECT_EQ(LoasFrameBytes(payload, bytes), bytes);
            } else {
                AdtsHeader header;
                ASSERT_TRUE(ParseAdtsHeader(payload, bytes, &header));
                EXPECT_EQ(header.frameBytes, bytes);
            }
            break;
        case CodecOpusAudio: case CodecOpusLowDelay: {
            EXPECT_EQ(p[at], uint8_t(c.bitrate / 4000));
            OpusDecoderState* decoder = OpusDecoderOpen(payload, bytes);
            ASSERT_NE(decoder, nullptr);
            EXPECT_EQ(OpusDecoderChannels(decoder), c.channels);
            std::vector<int32_t> out(kOpusMaxFrames * 2);
            EXPECT_EQ(OpusDecode(decoder, payload, bytes, out.data(), int32_t(out.size())), settings.frameSize.load());
            OpusDecoderClose(decoder);
            break;
        }
        case CodecG711A: case CodecG711U: {
            ASSERT_EQ(bytes, 160);
            // A 997 Hz tone at -10 dB decodes to a signal of about that level.
            std::vector<int32_t> decoded(160);
            ASSERT_EQ(G711Decode(payload, bytes, decoded.data(), 160, c.codec == CodecG711A ? G711ALaw : G711MuLaw), 160);
            int32_t peak = 0;
            for (int32_t s : decoded)
                peak = std::max(peak, std::abs(s >> 16));
            EXPECT_GT(peak, 0.2 * 32767);
            EXPECT_LT(peak, 0.4 * 32767);
            break;
        }
        case CodecG722:
            EXPECT_EQ(bytes, 160);
            break;
        case CodecDide: case CodecDide24: case CodecDideS: {
            const int32_t member = c.codec == CodecDideS ? DideS : c.codec == CodecDide24 ? (c.channels == 2 ? DideStereo24 : DideMono24)
                                                                                       : (c.channels == 2 ? DideStereo16 : DideMono16);
            const int32_t blocks = c.codec == CodecDideS ? 960 / 5 / kDideSBlockSamples : 512 / kDideBlockFrames;
            EXPECT_EQ(bytes, blocks * DideBlockBytes(member));
            EXPECT_EQ(p[at], FormatByte(c.codec, c.channels, c.rate));
            break;
        }
        default:
            break;
        }
        SenderReset(sender);
        SenderDestroy(sender);
    }
}

// What sets the codecs of one coder apart reaches the coder: each G.711 row
// codes silence in its own law, and each Opus row runs its own application:
// restricted low delay codes CELT only at any bitrate, voice keeps to SILK
// at a speech bitrate where audio already mixes in CELT, and to the hybrid
// mode where audio is all CELT (10 ms frames, a 997 Hz tone).
TEST(SenderCodecs, EachRowCodesInItsOwnVariant)
{
    struct LawCase {
        int32_t codec;
        uint8_t silence;
    };
    for (const LawCase& c : {LawCase{CodecG711A, 0xD5}, LawCase{CodecG711U, 0xFF}}) {
        SCOPED_TRACE(c.codec);
        EngineSettings settings;
        FillSettings(settings, c.codec, 1, 48000, 32);
        SenderCodecs* codecs = SenderCodecsCreate();
        const int32_t frame = SenderCodecsOpen(codecs, &settings, 0);
        std::vector<int32_t> silence(size_t(frame), 0);
        std::vector<uint8_t> out(2048);
        int32_t increment = 0;
        const int32_t bytes = SenderCodecsEncode(codecs, silence.data(), out.data(), int32_t(out.size()), &increment);
        ASSERT_EQ(bytes, frame / 6);
        EXPECT_EQ(std::count(out.begin(), out.begin() + bytes, c.silence), bytes);
        SenderCodecsDestroy(codecs);
    }

    // The modes of an Opus packet's table of contents (its top five bits).
    enum OpusMode { SilkOnly, Hybrid, CeltOnly };
    auto modeOf = [](uint8_t toc) { return (toc >> 3) < 12 ? SilkOnly : (toc >> 3) < 16 ? Hybrid : CeltOnly; };
    struct OpusCase {
        int32_t codec, bitrate;
        OpusMode mode;
    };
    const OpusCase cases[] = {
        {CodecOpusLowDelay, 16000, CeltOnly}, {CodecOpusLowDelay, 64000, CeltOnly},
        {CodecOpusVoice, 16000, SilkOnly},    {CodecOpusVoice, 64000, Hybrid},
        {CodecOpusAudio, 16000, Hybrid},      {CodecOpusAudio, 64000, CeltOnly},
    };
    for (const OpusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codec << " at " << c.bitrate);
        EngineSettings settings;
        FillSettings(settings, c.codec, 1, 48000, 32);
        settings.bitrate = c.bitrate;
        settings.ptime = 10;
        SenderCodecs* codecs = SenderCodecsCreate();
        const int32_t frame = SenderCodecsOpen(codecs, &settings, 0);
        ASSERT_EQ(frame, 480);
        std::vector<uint8_t> out(1500);
        const std::vector<int32_t> tone = Tone(12 * frame, 1, 48000, 997.0, 0.3);
        for (int f = 0; f < 12; ++f) {
            std::vector<int32_t> block(tone.begin() + f * frame, tone.begin() + (f + 1) * frame);
            int32_t increment = 0;
            const int32_t bytes = SenderCodecsEncode(codecs, block.data(), out.data(), int32_t(out.size()), &increment);
            ASSERT_GT(bytes, 0);
            // The encoder settles on its mode within the first frames.
            if (f >= 8)
                EXPECT_EQ(modeOf(out[0]), c.mode) << "frame " << f << ", configuration " << (out[0] >> 3);
        }
        SenderCodecsDestroy(codecs);
    }
}

TEST(SenderCodecs, Mp2FramesFitOnePacketAtEveryBitrate)
{
    // 384 kbit/s at 32 kHz would make 1729-byte frames: the bitrate is
    // lowered until a frame fits a packet.
    for (int32_t rate : {32000, 44100, 48000, 16000, 24000}) {
        SCOPED_TRACE(rate);
        CodecCase c{"MP2", CodecMp2, 2, rate, 32, 384000, 14, 0, 4};
        EngineSettings settings;
        settings.compMode = 1; // the largest extension in front of the frame
        Sender* sender = SenderCreate();
        std::vector<Packet> packets = EncodeTone(c, 6, settings, sender);
        ASSERT_GE(packets.size(), 5u);
        for (const Packet& p : packets)
            EXPECT_LE(p.size(), size_t(kMaxUdpPayloadBytes));
        EXPECT_EQ(sender->framesDropped.load(), 0u);
        SenderDestroy(sender);
    }
}

// The size limit holds whatever bitrate is asked for, on every kind of link:
// a codec whose frames grow with the bitrate is held to a bitrate whose
// frames fit one datagram (behind the largest header, extension and payload
// header when the link has them), so no frame is dropped either. White noise
// at full scale makes the encoders use every bit they are allowed.
TEST(SenderCodecs, EveryDatagramFitsAtAnyBitrate)
{
    struct Case {
        const char* name;
        int32_t codec, channels;
    };
    const Case codecs[] = {
        {"MP2", CodecMp2, 2},          {"AAC-LC", CodecAacLc, 2},       {"AAC-LC mono", CodecAacLc, 1},
        {"AAC-HE", CodecAacHe, 2},     {"AAC-HEv2", CodecAacHeV2, 2},   {"AAC-LD", CodecAacLd, 2},
        {"AAC-ELD", CodecAacEld, 2},   {"AAC-ELDv2", CodecAacEldV2, 2}, {"Opus audio", CodecOpusAudio, 2},
    };
    struct Link {
        const char* name;
        int32_t protocol, compMode;
    };
    const Link links[] = {{"RTP", 32, 0}, {"RTP with compatibility blocks", 32, CompMayah}, {"raw UDP", 33, 0},
                          {"SIP", 34, 0}};
    std::mt19937 noise(15);
    std::uniform_int_distribution<int32_t> sample(INT32_MIN, INT32_MAX);
    for (const Case& c : codecs) {
        for (const Link& link : links) {
            for (int32_t bitrate : {576000, 1000000000}) {
                SCOPED_TRACE(std::string(c.name) + " over " + link.name + " at " + std::to_string(bitrate));
                EngineSettings settings;
                FillSettings(settings, c.codec, c.channels, 48000, link.protocol);
                settings.compMode = link.compMode;
                settings.bitrate = bitrate;
                Sender* sender = SenderCreate();
                SenderInit(sender, &settings);
                Capture::Take();
                constexpr int kFrames = 24;
                for (int f = 0; f < kFrames; ++f) {
                    std::vector<int32_t> block(size_t(settings.frameSize * settings.channels));
                    for (int32_t& s : block)
                        s = sample(noise);
                    ResampleAndEncode(sender, block.data());
                }
                const std::vector<Packet> packets = Capture::Take();
                // Encoders with a look-ahead give their first bytes a few frames late.
                EXPECT_GE(packets.size(), size_t(kFrames - 4));
                size_t longest = 0;
                for (const Packet& p : packets)
                    longest = std::max(longest, p.size());
                EXPECT_LE(longest, size_t(kMaxUdpPayloadBytes));
                EXPECT_EQ(sender->framesDropped.load(), 0u);
                SenderReset(sender);
                SenderDestroy(sender);
            }
        }
    }
}

TEST(SenderCodecs, NegativeEncoderResultSendsNothing)
{
    testsupport::TraceCapture trace(1);
    ASSERT_TRUE(trace.ok());
    EngineSettings settings;
    FillSettings(settings, CodecOpusAudio, 2, 48000, 32);
    Sender* sender = SenderCreate();
    SenderInit(sender, &settings);
    Capture::Take();
    // What libopus gives for a buffer too small (OPUS_BUFFER_TOO_SMALL).
    EXPECT_EQ(SenderDeliverEncoded(sender, -2, 960), 0);
    EXPECT_TRUE(Capture::Take().empty());
    EXPECT_EQ(sender->framesDropped.load(), 1u);
    EXPECT_EQ(sender->sequence.load(), 0u); // no sequence number used up
    // A real frame afterwards goes out as the first packet.
    std::vector<int32_t> block = Tone(960, 2, 48000, 440.0, 0.5);
    ResampleAndEncode(sender, block.data());
    std::vector<Packet> packets = Capture::Take();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(Be16(packets[0], 2), 0);
    const std::string text = trace.Finish();
    EXPECT_NE(text.find("encoder error -2"), std::string::npos);
    SenderDestroy(sender);
}
