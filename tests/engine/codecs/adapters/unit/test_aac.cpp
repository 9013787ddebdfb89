// The AAC adapters: profiles and transports, tone round trip, stream info
// flags, decode flags, errors.
#include "engine/codecs/adapters/aacdecoder.h"
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/audioframes.h"
#include "support/audiotest.h"

#include <fdk-aac/aacdecoder_lib.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

using audiotest::MeasureTone;
using audiotest::To16;
using audiotest::Tone;

// Each row holds the open arguments, the expected result and, on success, the frame length the
// encoder reports. A zero frameLength lets the profile choose: 1024 for LC and 2048 for the two HE
// profiles. LD and ELD keep the 480 or 512 they are given.
TEST(AacEncoder, OpensProfilesWithTheirFrameLengths)
{
    struct Case {
        int32_t profile, rate, channels, bitrate, frameLength;
        int32_t result, usedFrameLength;
    };
    const Case cases[] = {
        {AacProfileLc, 48000, 2, 128000, 0, 0, 1024},
        {AacProfileHe, 48000, 2, 64000, 0, 0, 2048},
        {AacProfileHeV2, 48000, 2, 48000, 0, 0, 2048},
        {AacProfileLd, 48000, 2, 128000, 480, 0, 480},
        {AacProfileLd, 48000, 1, 64000, 512, 0, 512},
        {AacProfileEld, 48000, 2, 64000, 480, 0, 480}, // without SBR: the frame length holds
        {AacProfileEld, 48000, 1, 32000, 512, 0, 512},
        {AacProfileEldV2, 48000, 2, 64000, 512, 0, 512},
        // fdk-aac refuses 480 with mode 2-1-2, so ELD v2 stays at 512 over SIP too.
        {AacProfileEldV2, 48000, 2, 64000, 480, 1, 0},
        {AacProfileEldV2, 48000, 1, 64000, 512, 1, 0},
        {AacProfileLc, 48000, 7, 128000, 0, 1, 0}, // seven channels: refused before the library
        {AacProfileLc, 48000, 0, 128000, 0, 1, 0},
        {6, 48000, 2, 128000, 0, 1, 0},
        {-1, 48000, 2, 128000, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "profile " << c.profile << ", " << c.channels << " ch, frame "
                                          << c.frameLength);
        // Starts as a non-null dummy pointer, so a refused open is seen to reset it to nullptr
        // rather than leave it untouched.
        AacEncoderState* encoder = reinterpret_cast<AacEncoderState*>(1);
        ASSERT_EQ(AacEncoderOpen(&encoder, c.rate, c.profile, c.channels, c.bitrate, c.frameLength, false), c.result);
        if (c.result != 0) {
            EXPECT_EQ(encoder, nullptr);
            continue;
        }
        EXPECT_EQ(AacEncoderFrameLength(encoder), c.usedFrameLength);
        EXPECT_EQ(AacEncoderChannels(encoder), c.channels);
        const uint8_t* config = nullptr;
        // Checks only that the encoder gives a configuration longer than one byte; the round trip
        // tests what it contains.
        EXPECT_GT(AacGetConfig(encoder, &config), 1);
        AacEncoderClose(encoder);
    }
}

// One round-trip case: the encoder settings, the transport the decoder opens with, and what the
// decoder must report at the end. With raw set, the configuration goes to the decoder as a hex
// string instead of travelling in the stream.
struct RoundTrip {
    int32_t profile, rate, channels, bitrate, frameLength;
    bool raw;
    int32_t transport; // decoder side
    int32_t objectType;
    int32_t flags;     // expected stream flags
    double levelTolerance;
};

// Encodes a second of tone (left -12 dBFS, right -18 dBFS) and decodes it.
void CheckRoundTrip(const RoundTrip& c)
{
    SCOPED_TRACE(::testing::Message() << "profile " << c.profile << ", " << c.rate << " Hz, " << c.channels
                                      << " ch, transport " << c.transport);
    AacEncoderState* encoder = nullptr;
    ASSERT_EQ(AacEncoderOpen(&encoder, c.rate, c.profile, c.channels, c.bitrate, c.frameLength, c.raw), 0);
    int32_t frameLength = AacEncoderFrameLength(encoder);
    // Two hex digits per configuration byte, plus the terminating NUL.
    char config[2 * kAacMaxConfigBytes + 1] = {};
    ASSERT_GT(AacConfigHex(encoder, config, sizeof config), 0);

    AacDecoderState* decoder = nullptr;
    // ADTS and LOAS carry their configuration inside the stream, so only the raw transport gets
    // the hex string.
    ASSERT_EQ(AacDecoderOpen(&decoder, c.transport, c.raw ? config : nullptr), 0);

    const double frequency[2] = {1000, 1000};
    const double level[2] = {-12, -18};
    // Integer arithmetic. At 48 kHz with 1024-sample frames, 48000 / 1024 = 46 and 46 * 3 / 2 = 69
    // frames, which is 70656 samples per channel. With 2048-sample HE frames it is 23 * 3 / 2 = 34
    // frames.
    int32_t frames = c.rate / frameLength * 3 / 2;
    std::vector<int16_t> input = To16(Tone(c.rate, c.channels, frameLength * frames, frequency, level));
    std::vector<int32_t> output;
    // Holds up to 8192 samples per channel for two channels, more than one decoded frame needs.
    std::vector<int32_t> block(8192 * 2);
    std::vector<uint8_t> frame(kAacMaxFrameBytes);
    int32_t encodedFrames = 0;
    for (int32_t f = 0; f < frames; f++) {
        int32_t bytes = AacEncode(encoder, input.data() + f * frameLength * c.channels, frameLength * c.channels,
                                  frame.data(), int32_t(frame.size()));
        if (bytes == 0)
            continue; // the encoder's delay line filling
        encodedFrames++;
        // Each encoded frame must be exactly one transport frame: the length in its ADTS or LOAS
        // header must equal the bytes returned.
        if (c.transport == AacTransportAdts) {
            AdtsHeader adts{};
            ASSERT_TRUE(ParseAdtsHeader(frame.data(), bytes, &adts));
            ASSERT_EQ(adts.frameBytes, bytes);
        } else if (c.transport == AacTransportLoas) {
            ASSERT_EQ(LoasFrameBytes(frame.data(), bytes), bytes);
        }
        int32_t decoded = AacDecode(decoder, frame.data(), bytes, 0, block.data(), int32_t(block.size()));
        if (decoded == kAacNotEnoughBits || decoded == 0)
            continue; // LOAS waits for its first configuration
        ASSERT_GT(decoded, 0) << "frame " << f;
        AacStreamReport report{};
        ASSERT_EQ(AacStreamInfo(decoder, &report), 0);
        // decoded counts samples per channel, so the interleaved count is decoded times the
        // channel count the decoder reports.
        output.insert(output.end(), block.begin(), block.begin() + decoded * report.channels);
    }
    // Allows up to three frames to be held back by the encoder delay.
    EXPECT_GE(encodedFrames, frames - 3);
    AacStreamReport report{};
    AacStreamInfo(decoder, &report);
    EXPECT_EQ(report.sampleRate, c.rate);
    EXPECT_EQ(report.objectType, c.objectType);
    EXPECT_EQ(report.flags, c.flags);
    // The decoder may report more channels than were encoded, so the measurement steps by the
    // reported count and checks only the encoded channels.
    int32_t outChannels = report.channels;
    ASSERT_GE(outChannels, c.channels);
    // Skips the first quarter second of codec delay and start-up, then measures the next half
    // second. At 48 kHz this needs more than 12000 + 24000 = 36000 output samples per channel.
    int32_t from = c.rate / 4;
    ASSERT_GT(int32_t(output.size()) / outChannels, from + c.rate / 2);
    for (int32_t ch = 0; ch < c.channels; ch++) {
        auto m = MeasureTone(output, outChannels, ch, c.rate, from, c.rate / 2, 1000);
        EXPECT_NEAR(m.frequency, 1000, 2) << "channel " << ch;
        EXPECT_NEAR(m.levelDb, level[ch], c.levelTolerance) << "channel " << ch;
        EXPECT_GT(m.snrDb, 20) << "channel " << ch;
    }
    AacEncoderClose(encoder);
    AacDecoderClose(decoder);
}

TEST(AacAdapters, ToneComesBackThroughEveryProfileAndTransport)
{
    // The HE profiles expect AOT_AAC_LC as the reported object type. The parametric-stereo and
    // surround cases get a wider level tolerance of 1.5 dB.
    const RoundTrip cases[] = {
        {AacProfileLc, 48000, 2, 128000, 0, false, AacTransportAdts, AOT_AAC_LC, 0, 1.0},
        {AacProfileLc, 24000, 1, 48000, 0, false, AacTransportAdts, AOT_AAC_LC, 0, 1.0},
        {AacProfileLc, 44100, 2, 128000, 0, true, AacTransportRaw, AOT_AAC_LC, 0, 1.0},
        // HE-AAC: fdk's own flag 0x8000 (SBR) must not read as parametric stereo.
        {AacProfileHe, 48000, 2, 64000, 0, false, AacTransportAdts, AOT_AAC_LC, 0, 1.0},
        {AacProfileHe, 48000, 1, 32000, 0, false, AacTransportAdts, AOT_AAC_LC, 0, 1.0},
        {AacProfileHeV2, 48000, 2, 48000, 0, false, AacTransportAdts, AOT_AAC_LC, kAacStreamParametricStereo, 1.5},
        {AacProfileLd, 48000, 2, 128000, 512, false, AacTransportLoas, AOT_ER_AAC_LD, 0, 1.0},
        {AacProfileLd, 48000, 1, 64000, 480, true, AacTransportRaw, AOT_ER_AAC_LD, 0, 1.0},
        {AacProfileEld, 48000, 2, 96000, 480, true, AacTransportRaw, AOT_ER_AAC_ELD, 0, 1.0},
        {AacProfileEld, 48000, 1, 48000, 512, false, AacTransportLoas, AOT_ER_AAC_ELD, 0, 1.0},
        {AacProfileEldV2, 48000, 2, 64000, 512, false, AacTransportLoas, AOT_ER_AAC_ELD, kAacStreamSurround, 1.5},
        {AacProfileEldV2, 48000, 2, 64000, 512, true, AacTransportRaw, AOT_ER_AAC_ELD, kAacStreamSurround, 1.5},
    };
    for (const RoundTrip& c : cases)
        CheckRoundTrip(c);
}

TEST(AacDecoder, MapsItsFlagsToTheLibrary)
{
    // Each engine flag maps to its library flag, and combined flags map bit by bit.
    EXPECT_EQ(AacDecodeFlagsToLibrary(0), 0u);
    EXPECT_EQ(AacDecodeFlagsToLibrary(kAacDecodeClearHistory), unsigned(AACDEC_CLRHIST));
    EXPECT_EQ(AacDecodeFlagsToLibrary(kAacDecodeConceal), unsigned(AACDEC_CONCEAL));
    EXPECT_EQ(AacDecodeFlagsToLibrary(kAacDecodeClearHistory | kAacDecodeConceal),
              unsigned(AACDEC_CLRHIST | AACDEC_CONCEAL));
}

TEST(AacDecoder, DecodesSeveralFramesOfOnePayloadAndConcealsOnRequest)
{
    AacEncoderState* encoder = nullptr;
    ASSERT_EQ(AacEncoderOpen(&encoder, 48000, AacProfileLc, 2, 128000, 0, false), 0);
    const double frequency[2] = {1000, 1000};
    const double level[2] = {-12, -12};
    // Eight frames of 1024 stereo samples. Each AacEncode call takes one frame as 2048 interleaved
    // values.
    std::vector<int16_t> input = To16(Tone(48000, 2, 1024 * 8, frequency, level));
    std::vector<uint8_t> payload;
    std::vector<uint8_t> frame(kAacMaxFrameBytes);
    for (int f = 0; f < 8; f++) {
        int32_t bytes = AacEncode(encoder, input.data() + f * 2048, 2048, frame.data(), int32_t(frame.size()));
        // A call that is still filling the delay line returns zero bytes and adds nothing.
        payload.insert(payload.end(), frame.begin(), frame.begin() + bytes);
    }
    AacEncoderClose(encoder);

    AacDecoderState* decoder = nullptr;
    ASSERT_EQ(AacDecoderOpen(&decoder, AacTransportAdts, nullptr), 0);
    std::vector<int32_t> out(1024 * 2 * 8);
    // All frames of the payload, one after another.
    int32_t frames = AacDecode(decoder, payload.data(), int32_t(payload.size()), 0, out.data(), int32_t(out.size()));
    // One call decodes every whole ADTS frame in the payload. At least six of the eight frames
    // must come out, in whole frames of 1024.
    EXPECT_GE(frames, 1024 * 6);
    EXPECT_EQ(frames % 1024, 0);
    EXPECT_EQ(AacDecoderDroppedFrames(decoder), 0);
    // Room for two frames: the rest is dropped and counted, never written past the end.
    int32_t small[1024 * 2 * 2 + 1];
    small[1024 * 4] = 0x5A5A5A5A;
    frames = AacDecode(decoder, payload.data(), int32_t(payload.size()), 0, small, 1024 * 4);
    EXPECT_EQ(frames, 2048);
    EXPECT_EQ(small[1024 * 4], 0x5A5A5A5A);
    // The frames that did not fit are counted as dropped, not written.
    EXPECT_GE(AacDecoderDroppedFrames(decoder), 5);
    // A concealed frame from history, without input.
    EXPECT_EQ(AacDecode(decoder, nullptr, 0, kAacDecodeConceal, out.data(), int32_t(out.size())), 1024);
    // A partial frame is not enough.
    EXPECT_EQ(AacDecode(decoder, payload.data(), 20, 0, out.data(), int32_t(out.size())), kAacNotEnoughBits);
    AacDecoderClose(decoder);
}

TEST(AacDecoder, RefusesBadTransportsAndConfigurations)
{
    AacDecoderState* decoder = nullptr;
    // An unknown transport is refused with its own value as the result, and the pointer stays
    // null.
    EXPECT_EQ(AacDecoderOpen(&decoder, 3, nullptr), 3);
    EXPECT_EQ(AacDecoderOpen(&decoder, -2, nullptr), -2);
    EXPECT_EQ(decoder, nullptr);
    // A non-hex digit or an odd number of digits in the configuration string gives 1.
    EXPECT_EQ(AacDecoderOpen(&decoder, AacTransportRaw, "11G0"), 1);
    EXPECT_EQ(AacDecoderOpen(&decoder, AacTransportRaw, "119"), 1); // odd digit count
    EXPECT_EQ(decoder, nullptr);
    // AAC-LC, 48 kHz, two channels.
    ASSERT_EQ(AacDecoderOpen(&decoder, AacTransportRaw, "1190"), 0);
    int32_t out[4096];
    const uint8_t garbage[64] = {0xDE, 0xAD, 0xBE, 0xEF};
    int32_t result = AacDecode(decoder, garbage, sizeof garbage, 0, out, 4096);
    // Garbage must not decode to samples; either an error or zero is accepted.
    EXPECT_LE(result, 0);
    AacDecoderClose(decoder);
    // Null state handles are refused: decoding reports kAacDecodeError and encoding returns zero
    // bytes.
    EXPECT_EQ(AacDecode(nullptr, garbage, 4, 0, out, 4096), kAacDecodeError);
    EXPECT_EQ(AacEncode(nullptr, nullptr, 0, nullptr, 0), 0);
}

} // namespace
