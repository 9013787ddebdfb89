// The Opus adapter: mode word, tone round trip, constant bitrate, errors.
#include "engine/codecs/adapters/opusadapter.h"
#include "support/audiotest.h"

#include <gtest/gtest.h>
#include <opus/opus.h>
#include <set>
#include <vector>

namespace {

using audiotest::MeasureTone;
using audiotest::Tone;

TEST(OpusAdapter, ModeWordSetsApplicationDtxLossAndBitrateMode)
{
    // The look-ahead (48 kHz frames) is the least of the application:
    // 2.5 ms restricted low delay, 6.5 ms voice and audio, whatever else is set.
    struct Case {
        int32_t mode;
        int32_t application, dtx, loss, vbr, lookahead;
    };
    // Going by these expectations, the low bits pick the application (0 restricted low delay, 1
    // voice, 2 and 3 audio), 0x400 turns variable bitrate off, and the loss field is clamped to
    // 100.
    const Case cases[] = {
        {0x402, OPUS_APPLICATION_AUDIO, 0, 0, 0, 312}, // audio with constant bitrate only
        {0x003, OPUS_APPLICATION_AUDIO, 0, 0, 1, 312},
        {0x000, OPUS_APPLICATION_RESTRICTED_LOWDELAY, 0, 0, 1, 120},
        {0x001 | kOpusModeDtx | (10 << kOpusModeLossShift), OPUS_APPLICATION_VOIP, 1, 10, 1, 312},
        {0x002 | (127 << kOpusModeLossShift), OPUS_APPLICATION_AUDIO, 0, 100, 1, 312}, // loss capped at 100 %
        {0x400 | kOpusModeDtx | (20 << kOpusModeLossShift), OPUS_APPLICATION_RESTRICTED_LOWDELAY, 1, 20, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Every case opens at 48 kHz, stereo and 64 kbit/s, so the reported bitrate must stay
        // 64000 whatever the mode word turns on.
        OpusEncoderState* encoder = OpusEncoderOpen(48000, 64000, 2, c.mode);
        ASSERT_NE(encoder, nullptr);
        OpusEncoderReport report{};
        ASSERT_TRUE(OpusEncoderGetReport(encoder, &report));
        EXPECT_EQ(report.application, c.application);
        EXPECT_EQ(report.bitrate, 64000);
        EXPECT_EQ(report.dtx, c.dtx);
        EXPECT_EQ(report.lossPercent, c.loss);
        EXPECT_EQ(report.vbr, c.vbr);
        EXPECT_EQ(report.lookahead, c.lookahead);
        OpusEncoderClose(encoder);
    }
}

TEST(OpusAdapter, ToneComesBackAtItsFrequencyAndLevel)
{
    struct Case {
        int32_t rate, channels, mode, bitrate, frames;
        double minSnrDb; // the voice coder models rather than copies a pure tone
    };
    // At 48 kHz, 960, 240 and 480 frames are 20, 5 and 10 ms packets; 320 frames at 16 kHz is 20
    // ms as well.
    const Case cases[] = {
        {48000, 2, 2, 128000, 960, 20},
        {48000, 2, 0, 96000, 240, 20},
        {48000, 1, 1, 32000, 480, 12},
        {16000, 1, 1, 24000, 320, 12},
    };
    const double frequency[2] = {1000, 1000};
    // The channels get different levels, so a swapped or duplicated channel fails the per-channel
    // level check; a mono case uses only the first entries.
    const double level[2] = {-12, -18};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.channels << " ch, mode " << c.mode);
        OpusEncoderState* encoder = OpusEncoderOpen(c.rate, c.bitrate, c.channels, c.mode);
        ASSERT_NE(encoder, nullptr);
        // Both rates give 50 packets: 48000 / 960 and 16000 / 320.
        int32_t packets = c.rate / c.frames; // one second
        std::vector<int32_t> input = Tone(c.rate, c.channels, c.frames * packets, frequency, level);
        std::vector<int32_t> output;
        OpusDecoderState* decoder = nullptr;
        // Sized for the decoder's largest stereo output, since decoding always comes out at 48
        // kHz.
        std::vector<int32_t> block(size_t(kOpusMaxFrames) * 2);
        for (int32_t p = 0; p < packets; p++) {
            // Encoded in place, as the send path does.
            std::vector<int32_t> frame(input.begin() + p * c.frames * c.channels,
                                       input.begin() + (p + 1) * c.frames * c.channels);
            // The packet overwrites the frame's own samples, so the output room is the frame's
            // byte size: 960 stereo frames give 7680 bytes.
            uint8_t* packet = reinterpret_cast<uint8_t*>(frame.data());
            int32_t bytes = OpusEncode(encoder, frame.data(), c.frames, packet,
                                       int32_t(frame.size() * sizeof(int32_t)));
            ASSERT_GT(bytes, 0);
            ASSERT_LE(bytes, kOpusMaxPacketBytes);
            // The decoder opens from the first packet and takes its channel count from it, which
            // must match what was encoded.
            if (!decoder) {
                decoder = OpusDecoderOpen(packet, bytes);
                ASSERT_NE(decoder, nullptr);
                ASSERT_EQ(OpusDecoderChannels(decoder), c.channels);
            }
            int32_t frames = OpusDecode(decoder, packet, bytes, block.data(), int32_t(block.size()));
            // Decoded frames are counted at 48 kHz: 320 frames at 16 kHz come back as 320 × 48000
            // / 16000 = 960.
            ASSERT_EQ(frames, c.frames * 48000 / c.rate);
            output.insert(output.end(), block.begin(), block.begin() + frames * c.channels);
        }
        for (int32_t ch = 0; ch < c.channels; ch++) {
            // Measured at 48000 because that is the decoder's output rate, whatever rate was
            // encoded.
            auto m = MeasureTone(output, c.channels, ch, 48000, 9600, 24000, 1000);
            EXPECT_NEAR(m.frequency, 1000, 2);
            EXPECT_NEAR(m.levelDb, level[ch], 1.0);
            EXPECT_GT(m.snrDb, c.minSnrDb);
        }
        OpusEncoderClose(encoder);
        OpusDecoderClose(decoder);
    }
}

TEST(OpusAdapter, ConstantBitrateFlagKeepsEveryPacketTheSameSize)
{
    const double frequency[2] = {1000, 3100};
    const double level[2] = {-6, -20};
    std::vector<int32_t> input = Tone(48000, 2, 960 * 50, frequency, level);
    // Every seventh sample gets a spread offset in -1000..1000 shifted into the top 16 bits (i =
    // 7: 55433 % 2001 - 1000 = 406), so the variable bitrate encoder has something to vary.
    for (int i = 0; i < int(input.size()); i += 7) // a little broadband content
        input[size_t(i)] += (i * 7919 % 2001 - 1000) * 65536;
    for (int32_t mode : {2 | kOpusModeCbr, 2}) {
        OpusEncoderState* encoder = OpusEncoderOpen(48000, 64000, 2, mode);
        ASSERT_NE(encoder, nullptr);
        std::set<int32_t> sizes;
        uint8_t packet[kOpusMaxPacketBytes];
        for (int p = 0; p < 50; p++)
            sizes.insert(OpusEncode(encoder, input.data() + p * 1920, 960, packet, sizeof packet));
        if (mode & kOpusModeCbr)
            EXPECT_EQ(sizes, std::set<int32_t>{160}); // 64 kbit/s × 20 ms
        else
            EXPECT_GT(sizes.size(), 1u);
        OpusEncoderClose(encoder);
    }
}

TEST(OpusAdapter, RefusesWhatItCannotCode)
{
    EXPECT_EQ(OpusEncoderOpen(44100, 64000, 2, 2), nullptr); // not an Opus rate
    EXPECT_EQ(OpusEncoderOpen(48000, 64000, 3, 2), nullptr);
    int32_t samples[1920] = {};
    uint8_t packet[kOpusMaxPacketBytes];
    EXPECT_EQ(OpusEncode(nullptr, samples, 960, packet, sizeof packet), 0); // no encoder: nothing to send
    OpusEncoderState* encoder = OpusEncoderOpen(48000, 64000, 2, 2);
    // A bad frame length gives a negative result, unlike the zero returned when there is no
    // encoder.
    EXPECT_LT(OpusEncode(encoder, samples, 500, packet, sizeof packet), 0); // not a frame length
    // This packet of silence is kept and decoded after the encoder is closed.
    int32_t bytes = OpusEncode(encoder, samples, 960, packet, sizeof packet);
    ASSERT_GT(bytes, 0);
    OpusEncoderClose(encoder);

    EXPECT_EQ(OpusDecoderOpen(nullptr, 0), nullptr);
    EXPECT_EQ(OpusDecoderOpen(packet, 0), nullptr);
    OpusDecoderState* decoder = OpusDecoderOpen(packet, bytes);
    ASSERT_NE(decoder, nullptr);
    int32_t out[1920];
    // The 1000-sample room is counted over both channels, so nothing is decoded.
    EXPECT_EQ(OpusDecode(decoder, packet, bytes, out, 1000), 0); // room for 500 frames of 960
    const uint8_t garbage[3] = {0xFF, 0xFF, 0xFF};
    // An undecodable packet also yields 0 rather than a negative count.
    EXPECT_EQ(OpusDecode(decoder, garbage, 3, out, 1920), 0);
    // After both refusals the same packet still decodes in full, so a failed decode leaves the
    // decoder usable.
    EXPECT_EQ(OpusDecode(decoder, packet, bytes, out, 1920), 960);
    OpusDecoderClose(decoder);
}

} // namespace
