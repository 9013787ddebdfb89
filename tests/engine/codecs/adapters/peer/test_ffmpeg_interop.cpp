// What the adapters write is read by ffmpeg, and what ffmpeg and the twolame
// command-line tool write is read by the adapters.
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/codecs/adapters/dither.h"
#include "engine/codecs/adapters/mp2decoder.h"
#include "engine/codecs/adapters/mp2encoder.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "support/audiotest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace audiotest;

// Both channels carry 1000 Hz but at different levels, -12 and -18 dB, so a swapped or mixed
// channel fails the level check.
const double kFrequency[2] = {1000, 1000};
const double kLevel[2] = {-12, -18};

// Skips every test when ffmpeg is not on the PATH; dir_ holds the files a test writes and is
// removed with its contents when the test ends.
class FfmpegInterop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveProgram("ffmpeg"))
            GTEST_SKIP() << "ffmpeg is not installed";
    }
    TempDir dir_;
};

// ffmpeg's decode of a file carries the tone at its frequency and level, on
// each channel.
void CheckFfmpegReadsTone(const std::string& path, int32_t channels, double tolerance,
                          const std::vector<std::string>& inputOptions = {})
{
    std::vector<int16_t> pcm;
    // ffmpeg resamples to 48000 Hz with the given channel count, whatever the file's own rate;
    // inputOptions go before -i and so apply to reading the input.
    ASSERT_TRUE(FfmpegDecode(path, 48000, channels, &pcm, inputOptions)) << path;
    // The measurement reads frames 12000 to 36000, skipping the first quarter second where encoder
    // and decoder start up, so more than one second must come back.
    ASSERT_GT(pcm.size(), size_t(48000 * channels));
    for (int32_t ch = 0; ch < channels; ch++) {
        ToneMeasure m = MeasureTone16(pcm, channels, ch, 48000, 12000, 24000, 1000);
        EXPECT_NEAR(m.frequency, 1000, 2) << path << " channel " << ch;
        EXPECT_NEAR(m.levelDb, kLevel[ch], tolerance) << path << " channel " << ch;
        EXPECT_GT(m.snrDb, 20) << path << " channel " << ch;
    }
}

TEST_F(FfmpegInterop, ReadsOurLayerTwoStreams)
{
    struct Case {
        int32_t rate, bitrate, channels;
    };
    for (const Case& c : {Case{48000, 256000, 2}, Case{24000, 64000, 1}, Case{44100, 192000, 2}}) {
        Mp2EncoderState* encoder = Mp2EncoderOpen(c.rate, c.bitrate, c.channels);
        ASSERT_NE(encoder, nullptr);
        // Two seconds at any rate: the frame count is 2 * rate / kMpegFrameSamples rounded down,
        // and the tone is exactly that many frames long.
        int32_t frames = 2 * c.rate / kMpegFrameSamples;
        std::vector<int32_t> input = Tone(c.rate, c.channels, frames * kMpegFrameSamples, kFrequency, kLevel);
        // The dither state carries across frames while each frame's interleaved 32-bit samples
        // become 16-bit left and right planes.
        DitherState dither;
        std::vector<uint8_t> stream;
        int16_t left[kMpegFrameSamples], right[kMpegFrameSamples];
        uint8_t frame[kMpegMaxFrameBytes];
        for (int32_t f = 0; f < frames; f++) {
            DitherToPlanes16(&dither, input.data() + f * kMpegFrameSamples * c.channels, kMpegFrameSamples,
                             c.channels, left, right);
            int32_t bytes = Mp2Encode(encoder, left, right, frame, sizeof frame);
            stream.insert(stream.end(), frame, frame + bytes);
        }
        Mp2EncoderClose(encoder);
        std::string path = dir_.File("tone" + std::to_string(c.rate) + ".mp2");
        ASSERT_TRUE(WriteFile(path, stream));
        CheckFfmpegReadsTone(path, c.channels, 0.5);
    }
}

TEST_F(FfmpegInterop, ReadsOurAacInAdts)
{
    struct Case {
        int32_t profile, channels, bitrate, frameLength;
        const char* name;
        double tolerance;
    };
    const Case cases[] = {
        {AacProfileLc, 2, 128000, 0, "lc.aac", 1.0},
        {AacProfileLc, 1, 64000, 0, "lc-mono.aac", 1.0},
        {AacProfileHe, 2, 64000, 0, "he.aac", 1.0},
        {AacProfileHeV2, 2, 48000, 0, "hev2.aac", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AacEncoderState* encoder = nullptr;
        ASSERT_EQ(AacEncoderOpen(&encoder, 48000, c.profile, c.channels, c.bitrate, c.frameLength, false), 0);
        // A frameLength of 0 in the table leaves the choice to the encoder, so the length actually
        // used is read back here and sizes both the tone and each call.
        int32_t frameLength = AacEncoderFrameLength(encoder);
        int32_t frames = 2 * 48000 / frameLength;
        std::vector<int16_t> input = To16(Tone(48000, c.channels, frames * frameLength, kFrequency, kLevel));
        std::vector<uint8_t> stream;
        std::vector<uint8_t> frame(kAacMaxFrameBytes);
        for (int32_t f = 0; f < frames; f++) {
            // The count passed is samples over all channels, frameLength * channels, and each
            // frame's input starts that far into the interleaved tone.
            int32_t bytes = AacEncode(encoder, input.data() + f * frameLength * c.channels, frameLength * c.channels,
                                      frame.data(), int32_t(frame.size()));
            stream.insert(stream.end(), frame.begin(), frame.begin() + bytes);
        }
        AacEncoderClose(encoder);
        std::string path = dir_.File(c.name);
        ASSERT_TRUE(WriteFile(path, stream));
        CheckFfmpegReadsTone(path, c.channels, c.tolerance);
    }
}

// AAC-LD and AAC-ELD go out in LOAS (raw over SIP). Debian's ffmpeg 5 reads
// their LOAS framing and configuration but does not decode LD or ELD from
// it (it reports sample rate 0), so ffprobe checks the stream here and the
// audio is checked against ffmpeg as RTP with an SDP configuration.
TEST_F(FfmpegInterop, ProbesOurLowDelayAacInLoas)
{
    struct Case {
        int32_t profile, frameLength;
        const char* name;
        const char* ffmpegProfile;
    };
    for (const Case& c : {Case{AacProfileLd, 512, "ld.latm", "LD"}, Case{AacProfileLd, 480, "ld480.latm", "LD"},
                          Case{AacProfileEld, 512, "eld.latm", "ELD"}}) {
        SCOPED_TRACE(c.name);
        AacEncoderState* encoder = nullptr;
        ASSERT_EQ(AacEncoderOpen(&encoder, 48000, c.profile, 2, 96000, c.frameLength, false), 0);
        // 100 frames of 480 or 512 samples, about one second at 48000 Hz, written back to back as
        // the encoder returns them.
        std::vector<int16_t> input = To16(Tone(48000, 2, c.frameLength * 100, kFrequency, kLevel));
        std::vector<uint8_t> stream;
        std::vector<uint8_t> frame(kAacMaxFrameBytes);
        for (int32_t f = 0; f < 100; f++) {
            int32_t bytes = AacEncode(encoder, input.data() + f * c.frameLength * 2, c.frameLength * 2, frame.data(),
                                      int32_t(frame.size()));
            stream.insert(stream.end(), frame.begin(), frame.begin() + bytes);
        }
        AacEncoderClose(encoder);
        std::string path = dir_.File(c.name);
        ASSERT_TRUE(WriteFile(path, stream));
        std::vector<uint8_t> output;
        // The -f loas option makes ffprobe use the LOAS demuxer; its compact output is searched
        // for the codec, the profile and the channel count.
        ASSERT_EQ(audiotest::Run({"ffprobe", "-v", "error", "-f", "loas", "-show_entries",
                                  "stream=codec_name,profile,channels", "-of", "compact", path},
                                 &output),
                  0);
        std::string text(output.begin(), output.end());
        EXPECT_NE(text.find("codec_name=aac_latm"), std::string::npos) << text;
        // The trailing | makes the match end at the profile's value, so LD is not satisfied by a
        // longer profile name that begins with it.
        EXPECT_NE(text.find(std::string("profile=") + c.ffmpegProfile + "|"), std::string::npos) << text;
        EXPECT_NE(text.find("channels=2"), std::string::npos) << text;
    }
}

TEST_F(FfmpegInterop, ReadsOurOpusPackets)
{
    // Each mode value is encoded and checked in turn; the second is the first with kOpusModeCbr
    // added.
    for (int32_t mode : {2, 2 | kOpusModeCbr, 0}) {
        SCOPED_TRACE(mode);
        OpusEncoderState* encoder = OpusEncoderOpen(48000, 128000, 2, mode);
        ASSERT_NE(encoder, nullptr);
        std::vector<int32_t> input = Tone(48000, 2, 960 * 100, kFrequency, kLevel);
        std::vector<std::vector<uint8_t>> packets;
        for (int p = 0; p < 100; p++) {
            std::vector<uint8_t> packet(kOpusMaxPacketBytes);
            // Packets are 960 frames, 20 ms at 48000 Hz; with two interleaved channels, each
            // packet's input starts 1920 samples after the previous one's.
            int32_t bytes = OpusEncode(encoder, input.data() + p * 1920, 960, packet.data(), int32_t(packet.size()));
            ASSERT_GT(bytes, 0);
            packet.resize(size_t(bytes));
            packets.push_back(packet);
        }
        OpusEncoderClose(encoder);
        std::string path = dir_.File("tone" + std::to_string(mode) + ".opus");
        // The bare packets are wrapped in an Ogg Opus file, counting 960 samples per packet for
        // the page granules, so ffmpeg can read them.
        ASSERT_TRUE(WriteFile(path, OggOpusFile(packets, 2, 48000, 960)));
        CheckFfmpegReadsTone(path, 2, 1.0);
    }
}

// Our Layer II decoder against ffmpeg's own decode of the same file.
void CheckOurDecodeMatchesFfmpeg(const std::string& path, bool expectJointWithCrc)
{
    std::vector<uint8_t> stream = ReadFile(path);
    ASSERT_GT(stream.size(), 4000u);
    int32_t frames = 0, joint = 0, protectedFrames = 0;
    // Walks the stream header by header, stepping by each frame's byte count, and stops at the
    // first header that does not parse; frames then holds the number of headers parsed.
    for (size_t offset = 0; offset + 4 <= stream.size(); frames++) {
        MpegAudioHeader h{};
        if (!ParseMpegAudioHeader(stream.data() + offset, int32_t(stream.size() - offset), &h))
            break;
        joint += h.mode == 1 ? 1 : 0;
        protectedFrames += h.protection ? 1 : 0;
        offset += size_t(h.frameBytes);
    }
    // Only for the twolame stream: every frame must carry a CRC, and at least half must use joint
    // stereo (mode 1).
    if (expectJointWithCrc) {
        EXPECT_EQ(protectedFrames, frames);
        EXPECT_GE(joint, frames / 2);
    }
    Mp2DecoderState* decoder = Mp2DecoderOpen(stream.data(), int32_t(stream.size()));
    ASSERT_NE(decoder, nullptr);
    ASSERT_EQ(Mp2DecoderChannels(decoder), 2);
    // The output buffer holds every counted frame in stereo; decoded comes back as samples per
    // channel, so the buffer is cut to decoded * 2.
    std::vector<int32_t> ours(size_t(frames) * kMpegFrameSamples * 2);
    int32_t decoded = Mp2DecodePayload(decoder, stream.data(), int32_t(stream.size()), ours.data(),
                                       int32_t(ours.size()));
    Mp2DecoderClose(decoder);
    EXPECT_EQ(decoded, frames * kMpegFrameSamples);
    ours.resize(size_t(decoded) * 2);

    std::vector<int16_t> reference;
    ASSERT_TRUE(FfmpegDecode(path, 48000, 2, &reference));
    int32_t lag = 0;
    // The two decodes may be offset by differing decoder delay, so the SNR is taken at the best
    // lag within 1200 frames either way.
    double snr = BestSnrDb(reference, To16(ours), 2, 1200, 0, &lag);
    EXPECT_GT(snr, 30) << "lag " << lag;
}

TEST_F(FfmpegInterop, OurLayerTwoDecoderMatchesFfmpegOnOtherEncoders)
{
    if (!HaveProgram("twolame"))
        GTEST_SKIP() << "the twolame command-line tool is not installed";
    // Joint stereo with CRC from the twolame command-line tool.
    std::string wav = dir_.File("input.wav");
    // 200 frames of 1152 samples of the joint-stereo signal, written as a 16-bit WAV for twolame.
    ASSERT_TRUE(WriteWav16(wav, JointStereoSignal(200), 48000, 2));
    std::string joint = dir_.File("joint-crc.mp2");
    std::vector<uint8_t> ignored;
    ASSERT_EQ(audiotest::Run({"twolame", "--quiet", "-m", "j", "-p", "-b", "192", wav, joint}, &ignored), 0);
    CheckOurDecodeMatchesFfmpeg(joint, true);
    // ffmpeg's own Layer II encoder, 48 kHz stereo.
    std::string tone = dir_.File("tone.wav");
    ASSERT_TRUE(WriteWav16(tone, To16(Tone(48000, 2, 48000 * 4, kFrequency, kLevel)), 48000, 2));
    std::string fromFfmpeg = dir_.File("ffmpeg.mp2");
    // No joint stereo or CRC is required of ffmpeg's own encoder, so only the decode comparison
    // applies to this file.
    ASSERT_EQ(audiotest::Run({"ffmpeg", "-nostdin", "-v", "error", "-i", tone, "-c:a", "mp2", "-b:a", "256k", fromFfmpeg},
                  &ignored),
              0);
    CheckOurDecodeMatchesFfmpeg(fromFfmpeg, false);
}

} // namespace
