// The MPEG Layer II adapters: indices, tone round trip, joint stereo with CRC,
// damaged and truncated input, and the decoder's log file.
#include "engine/base/trace.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/codecs/adapters/dither.h"
#include "engine/codecs/adapters/mp2decoder.h"
#include "engine/codecs/adapters/mp2encoder.h"
#include "support/audiotest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <mad.h>
#include <set>
#include <sys/stat.h>
#include <twolame.h>
#include <unistd.h>
#include <vector>

namespace {

using audiotest::MeasureTone;
using audiotest::Tone;

TEST(Mp2Encoder, ChoosesRateAndBitrateIndices)
{
    struct Case {
        int32_t rate, bitrate;
        int32_t samplingIndex, layerRate, bitrateIndex, layerBitrate;
    };
    // Each rate maps to a sampling index and its layer rate, and the bitrate index is looked up in
    // that layer rate's table. For example, 8000 Hz maps to 24 kHz, whose table gives 32000 at
    // index 3.
    const Case cases[] = {
        {44100, 128000, 0, 44100, 7, 128000},
        {48000, 256000, 1, 48000, 11, 256000},
        {96000, 64000, 1, 48000, 3, 64000},   // other rates from 32 kHz: 48 kHz
        {32000, 65000, 2, 32000, 4, 80000},   // first entry not below the bitrate
        {48000, 500000, 1, 48000, 13, 384000}, // none: the last entry
        {48000, 0, 1, 48000, 0, 32000},
        {22050, 64000, 3, 22050, 7, 64000},
        {24000, 8000, 4, 24000, 0, 8000},
        {16000, 200000, 5, 16000, 13, 160000},
        {8000, 32000, 4, 24000, 3, 32000},     // other rates below 32 kHz: 24 kHz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz " << c.bitrate << " bit/s");
        EXPECT_EQ(Mp2SamplingIndex(c.rate), c.samplingIndex);
        EXPECT_EQ(Mp2RateOfIndex(c.samplingIndex), c.layerRate);
        EXPECT_EQ(Mp2BitrateIndex(c.bitrate, c.layerRate), c.bitrateIndex);
        EXPECT_EQ(Mp2BitrateOfIndex(c.bitrateIndex, c.layerRate), c.layerBitrate);
    }
}

// Encodes through the dither and the encoder, as the send path does.
std::vector<uint8_t> EncodeTone(int32_t rate, int32_t bitrate, int32_t channels, int32_t frames,
                                const double* frequency, const double* level)
{
    std::vector<uint8_t> stream;
    Mp2EncoderState* encoder = Mp2EncoderOpen(rate, bitrate, channels);
    EXPECT_NE(encoder, nullptr);
    if (!encoder)
        return stream;
    // Tone gives 16-bit values in the upper half of each int32. The dither reduces them to 16-bit
    // planes, as on the send path.
    std::vector<int32_t> input = Tone(rate, channels, kMpegFrameSamples * frames, frequency, level);
    DitherState dither;
    int16_t left[kMpegFrameSamples], right[kMpegFrameSamples];
    uint8_t frame[kMpegMaxFrameBytes];
    for (int32_t f = 0; f < frames; f++) {
        DitherToPlanes16(&dither, input.data() + f * kMpegFrameSamples * channels, kMpegFrameSamples, channels,
                         left, right);
        // Each call returns one whole frame. Its own header must agree with its length and with
        // the rate, bitrate and channels the encoder reports.
        int32_t bytes = Mp2Encode(encoder, left, right, frame, sizeof frame);
        MpegAudioHeader header{};
        EXPECT_TRUE(ParseMpegAudioHeader(frame, bytes, &header));
        EXPECT_EQ(header.frameBytes, bytes);
        EXPECT_EQ(header.sampleRate, Mp2EncoderSampleRate(encoder));
        EXPECT_EQ(header.bitrate, Mp2EncoderBitrate(encoder));
        EXPECT_EQ(header.channels, channels);
        stream.insert(stream.end(), frame, frame + bytes);
    }
    Mp2EncoderClose(encoder);
    return stream;
}

TEST(Mp2Adapters, ToneComesBackAtItsFrequencyAndLevel)
{
    struct Case {
        int32_t rate, bitrate, channels;
    };
    const Case cases[] = {{48000, 256000, 2}, {44100, 192000, 2}, {32000, 128000, 1}, {24000, 64000, 1},
                          {16000, 48000, 2}};
    const double frequency[2] = {1000, 1000};
    const double level[2] = {-12, -18};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.channels << " ch");
        // One frame more than a second: at 48 kHz, 48000 / 1152 = 41, plus 1 gives 42 frames, or
        // 48384 samples per channel.
        std::vector<uint8_t> stream = EncodeTone(c.rate, c.bitrate, c.channels, c.rate / kMpegFrameSamples + 1,
                                                 frequency, level);
        Mp2DecoderState* decoder = Mp2DecoderOpen(stream.data(), int32_t(stream.size()));
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(Mp2DecoderChannels(decoder), c.channels);
        EXPECT_EQ(Mp2DecoderSampleRate(decoder), c.rate);
        std::vector<int32_t> output(size_t(c.rate / kMpegFrameSamples + 1) * kMpegFrameSamples * size_t(c.channels));
        int32_t frames = Mp2DecodePayload(decoder, stream.data(), int32_t(stream.size()), output.data(),
                                          int32_t(output.size()));
        // Every frame decodes; none is held back.
        EXPECT_EQ(frames, (c.rate / kMpegFrameSamples + 1) * kMpegFrameSamples);
        output.resize(size_t(frames) * size_t(c.channels));
        for (int32_t ch = 0; ch < c.channels; ch++) {
            // Skips the first quarter second, then measures half a second.
            auto m = MeasureTone(output, c.channels, ch, c.rate, c.rate / 4, c.rate / 2, 1000);
            EXPECT_NEAR(m.frequency, 1000, 2);
            EXPECT_NEAR(m.levelDb, level[ch], 0.5);
            EXPECT_GT(m.snrDb, 30);
        }
        Mp2DecoderClose(decoder);
    }
}

// A joint-stereo stream with CRC from the twolame library.
std::vector<uint8_t> JointStereoWithCrc(const std::vector<int16_t>& input, int32_t frames)
{
    twolame_options* options = twolame_init();
    twolame_set_verbosity(options, 0);
    twolame_set_in_samplerate(options, 48000);
    twolame_set_out_samplerate(options, 48000);
    twolame_set_num_channels(options, 2);
    twolame_set_mode(options, TWOLAME_JOINT_STEREO);
    twolame_set_bitrate(options, 192);
    // Error protection puts a CRC in every frame, which the decode tests rely on.
    twolame_set_error_protection(options, 1);
    EXPECT_EQ(twolame_init_params(options), 0);
    // At 192 kbit/s and 48 kHz a frame is 144 * 192000 / 48000 = 576 bytes, so 800 bytes per frame
    // leaves room to spare.
    std::vector<uint8_t> stream(size_t(frames) * 800);
    int bytes = twolame_encode_buffer_interleaved(options, input.data(), frames * kMpegFrameSamples, stream.data(),
                                                  int(stream.size()));
    // A negative result from twolame leaves an empty stream, which then fails the callers' checks.
    stream.resize(size_t(bytes > 0 ? bytes : 0));
    twolame_close(&options);
    return stream;
}

// libmad decoding the whole stream as one buffer, finding the headers itself.
std::vector<int16_t> ContinuousMadDecode(const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> buffer(stream);
    // libmad needs MAD_BUFFER_GUARD zero bytes after the data to decode the last frame.
    buffer.resize(buffer.size() + MAD_BUFFER_GUARD, 0);
    mad_stream madStream;
    mad_frame madFrame;
    mad_synth madSynth;
    mad_stream_init(&madStream);
    mad_frame_init(&madFrame);
    mad_synth_init(&madSynth);
    mad_stream_buffer(&madStream, buffer.data(), buffer.size());
    std::vector<int16_t> pcm;
    // Stops at the first error, and running out of data counts as one.
    while (mad_frame_decode(&madFrame, &madStream) == 0) {
        mad_synth_frame(&madSynth, &madFrame);
        for (unsigned i = 0; i < madSynth.pcm.length; i++)
            for (int c = 0; c < 2; c++) {
                // Adds half an output step before the shift so the result rounds to nearest.
                // Shifting by MAD_F_FRACBITS + 1 - 16 bits then maps the range of plus or minus
                // one onto 16-bit samples.
                mad_fixed_t s = madSynth.pcm.samples[c][i] + (1L << (MAD_F_FRACBITS - 16));
                s = s >= MAD_F_ONE ? MAD_F_ONE - 1 : s < -MAD_F_ONE ? -MAD_F_ONE : s;
                pcm.push_back(int16_t(s >> (MAD_F_FRACBITS + 1 - 16)));
            }
    }
    mad_synth_finish(&madSynth);
    mad_frame_finish(&madFrame);
    mad_stream_finish(&madStream);
    return pcm;
}

TEST(Mp2Decoder, DecodesJointStereoWithCrcFromEachFramesOwnHeader)
{
    const int32_t frames = 40;
    std::vector<uint8_t> stream = JointStereoWithCrc(audiotest::JointStereoSignal(frames), frames);
    ASSERT_GT(stream.size(), 1000u);

    // The fixture is what it claims: CRC everywhere, joint stereo frames, and
    // frames of more than one mode or bound.
    std::set<int32_t> modes;
    int32_t jointFrames = 0;
    int32_t count = 0;
    // Walks the stream by each header's frame length. The walk needs the stream to end exactly on
    // a frame boundary.
    for (size_t offset = 0; offset < stream.size(); count++) {
        MpegAudioHeader h{};
        ASSERT_TRUE(ParseMpegAudioHeader(stream.data() + offset, int32_t(stream.size() - offset), &h));
        ASSERT_TRUE(h.protection);
        // Mode 1 is joint stereo in the MPEG audio header.
        jointFrames += h.mode == 1 ? 1 : 0;
        modes.insert(h.mode * 4 + h.modeExtension);
        offset += size_t(h.frameBytes);
    }
    EXPECT_GE(jointFrames, count / 2);
    EXPECT_GE(modes.size(), 2u);

    Mp2DecoderState* decoder = Mp2DecoderOpen(stream.data(), int32_t(stream.size()));
    ASSERT_NE(decoder, nullptr);
    std::vector<int32_t> output(size_t(count) * kMpegFrameSamples * 2);
    // Every frame in the payload decodes, each to 1152 samples per channel.
    ASSERT_EQ(Mp2DecodePayload(decoder, stream.data(), int32_t(stream.size()), output.data(), int32_t(output.size())),
              count * kMpegFrameSamples);
    Mp2DecoderClose(decoder);
    // Frame by frame gives exactly what libmad gives reading the stream itself.
    std::vector<int16_t> reference = ContinuousMadDecode(stream);
    // The decoder's output, cut to its upper 16 bits, must match libmad sample for sample.
    ASSERT_EQ(reference, audiotest::To16(output));
    // Skips 0.1 s and measures the left channel over the next half second.
    auto left = MeasureTone(output, 2, 0, 48000, 4800, 24000, 1000);
    EXPECT_NEAR(left.levelDb, -10, 0.5);
    EXPECT_GT(left.snrDb, 12); // the noise is 16 dB below the tone
}

TEST(Mp2Decoder, MutesDamagedFramesAndSkipsWhatIsNotAWholeFrame)
{
    std::vector<uint8_t> stream = JointStereoWithCrc(audiotest::JointStereoSignal(10), 10);
    MpegAudioHeader h{};
    ASSERT_TRUE(ParseMpegAudioHeader(stream.data(), int32_t(stream.size()), &h));
    Mp2DecoderState* decoder = Mp2DecoderOpen(stream.data(), int32_t(stream.size()));
    ASSERT_NE(decoder, nullptr);
    // The decoder reports the frame length from the stream's first header.
    EXPECT_EQ(Mp2DecoderFrameBytes(decoder), h.frameBytes);

    // Filled with a non-zero pattern so that muting shows as every sample turning to zero.
    std::vector<int16_t> pcm(kMpegFrameSamples * 2, 0x1234);
    // A bit flipped in the CRC-covered bit allocation: muted, timing kept.
    std::vector<uint8_t> damaged(stream.begin() + h.frameBytes * 3, stream.begin() + h.frameBytes * 4);
    damaged[7] ^= 0x10;
    // A damaged frame still returns a full frame of zero samples, so the output keeps its timing.
    ASSERT_EQ(Mp2DecodeFrame(decoder, damaged.data(), int32_t(damaged.size()), pcm.data(), int32_t(pcm.size())),
              kMpegFrameSamples);
    for (int16_t s : pcm)
        ASSERT_EQ(s, 0);
    // Truncated frame, garbage, no room: nothing.
    EXPECT_EQ(Mp2DecodeFrame(decoder, stream.data(), h.frameBytes - 1, pcm.data(), int32_t(pcm.size())), 0);
    const uint8_t garbage[8] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(Mp2DecodeFrame(decoder, garbage, 8, pcm.data(), int32_t(pcm.size())), 0);
    // Room for 1152 values, half of one stereo frame, is refused with 0.
    EXPECT_EQ(Mp2DecodeFrame(decoder, stream.data(), h.frameBytes, pcm.data(), kMpegFrameSamples), 0);
    // A payload of two and a half frames gives two; output bounded by capacity.
    std::vector<int32_t> out(kMpegFrameSamples * 2 * 3 + 1, 0x5A5A5A5A);
    EXPECT_EQ(Mp2DecodePayload(decoder, stream.data(), h.frameBytes * 5 / 2, out.data(), int32_t(out.size()) - 1),
              2 * kMpegFrameSamples);
    // With room for exactly one stereo frame, only one frame of the whole stream is decoded.
    EXPECT_EQ(Mp2DecodePayload(decoder, stream.data(), int32_t(stream.size()), out.data(), kMpegFrameSamples * 2),
              kMpegFrameSamples);
    EXPECT_EQ(out.back(), 0x5A5A5A5A);
    Mp2DecoderClose(decoder);
    EXPECT_EQ(Mp2DecoderOpen(garbage, 8), nullptr);
}

TEST(Mp2Decoder, WritesItsLogOnlyAboveTraceLevelZero)
{
    // The log is looked for in the working directory, so the test moves into a temporary folder
    // and moves back before the folder is removed.
    audiotest::TempDir dir;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    std::vector<uint8_t> stream = JointStereoWithCrc(audiotest::JointStereoSignal(4), 4);
    // Flips the same bit as in the damage test, so the first frame fails its CRC check.
    stream[7] ^= 0x10; // CRC error in the first frame
    Mp2DecoderState* decoder = Mp2DecoderOpen(stream.data(), int32_t(stream.size()));
    std::vector<int32_t> out(kMpegFrameSamples * 2 * 4);
    struct stat info;
    // Saves the trace level and restores it afterwards, so later tests start with the level they
    // had.
    int level0 = TraceLevel();
    SetTraceLevel(0);
    Mp2DecodePayload(decoder, stream.data(), int32_t(stream.size()), out.data(), int32_t(out.size()));
    // Checks for the file after the level-zero decode and before the level-one decode, so a file
    // found at the end can only come from the second decode.
    bool writtenAtZero = stat("mp2dec.txt", &info) == 0;
    SetTraceLevel(1);
    Mp2DecodePayload(decoder, stream.data(), int32_t(stream.size()), out.data(), int32_t(out.size()));
    bool writtenAtOne = stat("mp2dec.txt", &info) == 0;
    SetTraceLevel(level0);
    Mp2DecoderClose(decoder);
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_FALSE(writtenAtZero);
    EXPECT_TRUE(writtenAtOne);
}

} // namespace
