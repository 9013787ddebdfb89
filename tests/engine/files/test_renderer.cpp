#include "engine/base/codectable.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/files/bwfheader.h"
#include "engine/files/chunkfile.h"
#include "engine/files/renderencoder.h"
#include "engine/files/renderer.h"
#include "renderfixture.h"
#include "wavfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

using namespace wavfixture;
using namespace renderfixture;

namespace {

// A mono file whose sample i is a ramp that identifies the frame: i % 30000.
std::string RampFile(const std::string& name, int rate, int frames, int channels = 1)
{
    std::string path = TempPath(name);
    WriteFile(path, Wav16(channels, rate, frames, [](int i, int c) { return (i % 30000) * (c == 0 ? 1 : -1); }));
    return path;
}

int16_t Sample16(const std::vector<uint8_t>& data, size_t index) { return int16_t(Le16(data, 2 * index)); }

TEST(Renderer, MissingFilesRenderNothing)
{
    Items items({TempPath("missing1.wav"), TempPath("missing2.wav")});
    RenderRequest q = Request(items, CodecL16);
    q.totalSamples = 99;
    Rendered out = Render(q);
    EXPECT_TRUE(out.opened);
    EXPECT_EQ(out.totalSamples, 0);
    EXPECT_FALSE(out.headerGiven);
    EXPECT_EQ(out.blocks, 0);

    Renderer* none = nullptr;
    RenderOpen(&none, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(RenderHeader(&none, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(RenderNextBlock(&none, false), nullptr);
    EXPECT_EQ(RenderProgress(&none), nullptr);
    RenderClose(&none);
}

TEST(Renderer, ProbeFillsItemsAndRendersNothing)
{
    std::string mono = RampFile("probe_mono.wav", 22050, 3000);
    std::string stereo = RampFile("probe_stereo.wav", 48000, 5000, 2);
    Items items({mono, stereo, TempPath("probe_missing.wav")});
    RenderRequest q = Request(items, CodecL16);
    q.mode = RenderModeProbe;
    Rendered out = Render(q);
    EXPECT_EQ(out.totalSamples, 8000);
    EXPECT_FALSE(out.headerGiven);
    EXPECT_EQ(out.blocks, 0);
    const PlaylistItem* it = items.data();
    EXPECT_EQ(it[0].totalSamples, 3000);
    EXPECT_EQ(it[0].sampleRate, 22050);
    EXPECT_EQ(it[0].channels, 1);
    EXPECT_EQ(it[1].channels, 2);
    ASSERT_EQ(it[1].partCount, 1);
    EXPECT_EQ(it[1].parts[0].end, 5000);
    EXPECT_EQ(it[1].levelBytes, 2 * (5000 / 256 + 1));
    EXPECT_EQ(it[2].totalSamples, 0);
    EXPECT_EQ(it[2].partCount, 0);
}

TEST(Renderer, PlainWaveIsBitExactAndAsLongAsItsHeader)
{
    std::string path = RampFile("exact.wav", 44100, 20000, 2);
    Items items({path});
    Rendered out = Render(Request(items, CodecL16));
    EXPECT_EQ(out.extension, ".wav");
    ASSERT_EQ(out.header.size(), 44u);
    auto chunks = WalkChunks(out.File());
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[1].size, 20000u * 4);
    auto source = ReadFile(path);
    EXPECT_TRUE(std::equal(out.data.begin(), out.data.end(), source.begin() + 44));
    EXPECT_EQ(Le32(out.header, 24), 44100u);
    EXPECT_EQ(Le16(out.header, 22), 2);
}

struct ExactCase {
    int sourceRate;
    int sourceChannels;
    int frames;
    int codec;
    int outputRate;
    int outputChannels;
};

// The data after the header is exactly as long as the header says, for
// every ratio (also low source rates rendered at 48 kHz) and channel change.
TEST(Renderer, DataLengthMatchesTheHeaderForEveryRateAndChannelChange)
{
    const ExactCase cases[] = {
        {44100, 2, 44100, CodecL16, 48000, 2}, {48000, 1, 30000, CodecL16, 44100, 2}, {8000, 2, 40000, CodecL16, 48000, 2},
        {8000, 1, 16001, CodecL24, 48000, 1},  {11025, 2, 22050, CodecL16, 48000, 1}, {22050, 1, 5000, CodecL24, 96000, 2},
        {16000, 2, 777, CodecL16, 48000, 2},   {48000, 2, 100, CodecL16, 8000, 1},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceRate << " Hz x" << c.sourceChannels << " -> " << c.outputRate << " Hz x"
                                        << c.outputChannels << " codec " << c.codec);
        std::string path = SineFile("exactlen.wav", c.sourceChannels, c.sourceRate, c.frames, 440.0, 20000);
        Items items({path});
        Rendered out = Render(Request(items, c.codec, c.outputChannels, c.outputRate));
        ASSERT_EQ(out.header.size(), 44u);
        const int bytesPerSample = c.codec == CodecL24 ? 3 : 2;
        const uint32_t expected = uint32_t(int64_t(c.frames) * c.outputRate / c.sourceRate) * c.outputChannels * bytesPerSample;
        EXPECT_EQ(Le32(out.header, 40), expected);
        EXPECT_EQ(Le16(out.header, 34), bytesPerSample * 8);
        EXPECT_EQ(out.data.size(), expected);
        auto chunks = WalkChunks(out.File());
        EXPECT_EQ(chunks.size(), 2u);
        for (int32_t size : out.blockSizes)
            EXPECT_LE(size, kChunkSlotSamples * 4);
        // The converted tone keeps its level: the middle of the output is not silent.
        if (c.codec == CodecL16 && out.data.size() > 4000) {
            int peak = 0;
            for (size_t i = out.data.size() / 4; i < out.data.size() / 2; i += 2)
                peak = std::max(peak, std::abs(int(int16_t(Le16(out.data, i)))));
            EXPECT_GT(peak, 15000);
        }
    }
}

// The format the renderer writes, as it tells the caller: the rate and
// channels written back into the request and the file's extension. Without
// channels asked for, the most of the items rendered count (a mono item
// 22.05 kHz followed by a stereo one at 48 kHz); the first item's rate is
// the file's unless a rate is asked for.
TEST(Renderer, OutputFormatFollowsModeCodecAndItems)
{
    const std::string mono = SineFile("format_mono.wav", 1, 22050, 4410);
    const std::string stereo = SineFile("format_stereo.wav", 2, 48000, 4800);
    struct Case {
        int32_t mode, codec, channels, outputRate, currentItem;
        int32_t fileRate, writtenChannels;
        const char* extension;
    } cases[] = {
        {RenderModePlain, CodecL16, 0, 0, -1, 22050, 2, ".wav"},
        {RenderModePlain, CodecL16, 0, 0, 0, 22050, 1, ".wav"},   // the stereo item is not rendered
        {RenderModePlain, CodecL24, 5, 32000, -1, 32000, 2, ".wav"},
        {RenderModePlain, CodecMp2, 0, 44100, -1, 44100, 2, ".mp2"},
        {RenderModeMpegBwf, CodecMp2, 1, 44100, -1, 48000, 1, ".bwf"}, // frames of one length only
        {RenderModeMpegBwf, CodecL16, 1, 44100, -1, 44100, 1, ".wav"}, // the header is Layer II's alone
        {RenderModePlain, kRenderNoEncoding, 0, 48000, -1, 22050, 2, ".wav"}, // samples at the items' rate
        {RenderModeProbe, CodecMp2, 0, 44100, -1, 44100, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " codec " << c.codec << " rate " << c.outputRate
                                        << " item " << c.currentItem);
        Items items({mono, stereo});
        RenderRequest q = Request(items, c.codec, c.channels, c.outputRate);
        q.mode = c.mode;
        q.currentItem = c.currentItem;
        Renderer* r = nullptr;
        RenderOpen(&r, &q);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(q.fileRate, c.fileRate);
        EXPECT_EQ(q.channels, c.writtenChannels);
        int32_t length = 0;
        char extension[8] = {};
        RenderHeader(&r, &length, extension, false);
        EXPECT_STREQ(extension, c.extension);
        RenderClose(&r);
    }
}

TEST(Renderer, PartsStartPositionAndSingleItem)
{
    std::string a = RampFile("parts_a.wav", 8000, 10000);
    std::string b = RampFile("parts_b.wav", 8000, 10000);
    std::string c = RampFile("parts_c.wav", 8000, 10000);

    {   // A part with start = end renders one frame; parts play in order.
        Items items({a});
        items.SetParts(0, {{500, 500}, {2000, 2010}});
        Rendered out = Render(Request(items, CodecL16, 1));
        EXPECT_EQ(out.totalSamples, 11);
        ASSERT_EQ(out.data.size(), 22u);
        EXPECT_EQ(Sample16(out.data, 0), 500);
        EXPECT_EQ(Sample16(out.data, 1), 2000);
        EXPECT_EQ(Sample16(out.data, 10), 2009);
    }
    {   // startMs inside the second of three parts: the rest of it and all of the third.
        Items items({a});
        items.SetParts(0, {{0, 1000}, {2000, 4000}, {6000, 6500}});
        RenderRequest q = Request(items, CodecL16, 1);
        q.startMs = 300;  // frame 2400
        Rendered out = Render(q);
        EXPECT_EQ(out.totalSamples, 1600 + 500);
        ASSERT_EQ(out.data.size(), 2u * 2100);
        EXPECT_EQ(Sample16(out.data, 0), 2400);
        EXPECT_EQ(Sample16(out.data, 1599), 3999);
        EXPECT_EQ(Sample16(out.data, 1600), 6000);
    }
    {   // currentItem 2 of five renders item 2 only; the others are still probed.
        std::string d = RampFile("parts_d.wav", 8000, 3000);
        Items items({a, b, d, c, TempPath("parts_missing.wav")});
        items.SetParts(2, {{100, 400}});
        RenderRequest q = Request(items, CodecL16, 1);
        q.currentItem = 2;
        Rendered out = Render(q);
        EXPECT_EQ(out.totalSamples, 300);
        ASSERT_EQ(out.data.size(), 600u);
        EXPECT_EQ(Sample16(out.data, 0), 100);
        EXPECT_EQ(items.data()[3].totalSamples, 10000);
    }
    {   // A whole list: items follow one another.
        Items items({a, b});
        items.SetParts(0, {{9990, 10000}});
        items.SetParts(1, {{0, 5}});
        Rendered out = Render(Request(items, CodecL16, 1));
        ASSERT_EQ(out.data.size(), 30u);
        EXPECT_EQ(Sample16(out.data, 9), 9999);
        EXPECT_EQ(Sample16(out.data, 10), 0);
    }
}

TEST(Renderer, PartsBeyondTheAudioAreClampedToIt)
{
    // The file's audio is followed by a chunk of loud bytes that must never be rendered.
    auto bytes = Wav16(1, 8000, 1000, [](int i, int) { return i; });
    std::vector<uint8_t> trailer;
    PutChunk(trailer, "LIST", std::vector<uint8_t>(4000, 0x7F));
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    FixRiffSize(bytes);
    std::string path = TempPath("beyond.wav");
    WriteFile(path, bytes);
    Items items({path});
    items.SetParts(0, {{900, 5000}, {3000, 4000}});
    Rendered out = Render(Request(items, CodecL16, 1));
    EXPECT_EQ(out.totalSamples, 100);
    ASSERT_EQ(out.data.size(), 200u);
    EXPECT_EQ(Sample16(out.data, 99), 999);
    // A part of no length at the largest position a file can name (a part
    // of no length is given a frame: there is none after this one).
    Items farther({path});
    farther.SetParts(0, {{900, 5000}, {INT32_MAX, INT32_MAX}});
    EXPECT_EQ(Render(Request(farther, CodecL16, 1)).totalSamples, 100);
}

// Samples of a constant full-scale-ish mono file after fades (no encoding).
std::vector<int32_t> FadedConstant(int frames, uint32_t fadeIn, uint32_t fadeOut, int codec = kRenderNoEncoding)
{
    std::string path = TempPath("fade.wav");
    WriteFile(path, Wav16(1, 44100, frames, [](int, int) { return 16384; }));
    Items items({path});
    RenderRequest q = Request(items, codec, 1);
    q.fadeIn = fadeIn;
    q.fadeOut = fadeOut;
    return Render(q).samples;
}

TEST(Renderer, FadeCurvesAndTheirPositions)
{
    const int64_t v = 16384 * 65536;
    {   // 1000 ms linear fade-in over a 10-second file: rises from silence over 44100 frames.
        auto s = FadedConstant(441000, FadeWord(1000, FadeLinear), 0);
        ASSERT_EQ(s.size(), 441000u);
        EXPECT_EQ(s[0], 0);
        EXPECT_EQ(s[22050], v * 22050 / 44100);
        EXPECT_EQ(s[44099], v * 44099 / 44100);
        EXPECT_EQ(s[44100], v);
        EXPECT_EQ(s[440999], v);
    }
    {   // 2000 ms linear fade-out: starts 88200 frames before the end. Its
        // table has steps of two frames (shift 1), so the last frame takes the
        // curve at frame 1: below one 16-bit step.
        auto s = FadedConstant(441000, 0, FadeWord(2000, FadeLinear));
        EXPECT_EQ(s[441000 - 88200 - 1], v);
        EXPECT_EQ(s[441000 - 88200], v * 88199 / 88200);
        EXPECT_EQ(s[440999], v * 1 / 88200);
        EXPECT_LT(s[440999], 65536);
    }
    {   // 3000 ms (132300 frames) needs a table shift of 2: steps of four frames
        // take the curve at their last frame.
        auto s = FadedConstant(200000, FadeWord(3000, FadeLinear), 0);
        EXPECT_EQ(s[0], v * 3 / 132300);
        EXPECT_EQ(s[3], v * 3 / 132300);
        EXPECT_EQ(s[4], v * 7 / 132300);
        EXPECT_EQ(s[132299], v * 132299 / 132300);
    }
    {   // Quadratic and logarithmic (60 dB) curves at the middle of a 100 ms fade-in.
        auto q = FadedConstant(10000, FadeWord(100, FadeQuadratic), 0);
        EXPECT_EQ(q[2205], v * int64_t(2205.0 * 2205.0 / 4410.0) / 4410);
        auto l = FadedConstant(10000, FadeWord(100, FadeLogarithmic), 0);
        EXPECT_EQ(l[2205], v * int64_t(4410.0 * std::pow(10.0, -1.5)) / 4410);
        EXPECT_EQ(l[4409], v * int64_t(4410.0 * std::pow(10.0, (60.0 * 4409 / 4410 - 60.0) / 20.0)) / 4410);
        auto lo = FadedConstant(10000, 0, FadeWord(100, FadeLogarithmic));
        EXPECT_EQ(lo[9999], v * int64_t(4410.0 * std::pow(10.0, -3.0)) / 4410);  // -60 dB, not silence
    }
    {   // Overlapping fades: the fade-out starts only where the fade-in ends.
        auto s = FadedConstant(44100, FadeWord(800, FadeLinear), FadeWord(800, FadeLinear));
        const int64_t len = 35280;
        EXPECT_EQ(s[30870], v * 30870 / len);  // 700 ms: fade-in alone
        EXPECT_EQ(s[len], v * (len - 1) / len);
        EXPECT_EQ(s[44099], v * (len - 1 - (44099 - len)) / len);
    }
}

TEST(Renderer, LevelsPerChannelAndAppendedLevelChunkIsFound)
{
    // Stereo: left peaks at 8192 in every run of 256 frames, right at 16384.
    std::string path = TempPath("levels_src.wav");
    WriteFile(path, Wav16(2, 48000, 2600, [](int i, int c) { return i % 256 == 7 ? (c == 0 ? 8192 : -16384) : 0; }));
    Items items({path});
    Rendered out = Render(Request(items, CodecL16), true);
    ASSERT_EQ(out.levels.size(), 128u + 2 * 10);
    EXPECT_EQ(Le32(out.levels, 24), 2u);
    EXPECT_EQ(Le32(out.levels, 28), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(out.levels[128 + 2 * k], 64);
        EXPECT_EQ(out.levels[128 + 2 * k + 1], 128);
    }
    // Header, data and level chunk make a file whose RIFF size is right and
    // whose level chunk the reader finds (so it appends no second one).
    std::string rendered = TempPath("levels_out.wav");
    WriteFile(rendered, out.File());
    auto chunks = WalkChunks(ReadFile(rendered));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[2].id, "levl");
    std::unique_ptr<ChunkFile, void (*)(ChunkFile*)> cf(ChunkFileCreate(rendered.c_str()), ChunkFileDestroy);
    EXPECT_EQ(cf->peakCount, 10);
    EXPECT_EQ(ReadFile(rendered).size(), out.File().size());
}

TEST(Renderer, MpegBroadcastWaveFramesAgreeWithTheHeader)
{
    struct Case {
        int rate, channels, frames;
        int64_t mpegFrames;
    } cases[] = {{48000, 1, 144000, 125}, {44100, 2, 44100, (48000 + 1151) / 1152}, {8000, 1, 8000, (48000 + 1151) / 1152}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        std::string path = SineFile("mpeg_src.wav", c.channels, c.rate, c.frames, 1000.0);
        Items items({path});
        RenderRequest q = Request(items, CodecMp2, 0, 48000);
        q.mode = RenderModeMpegBwf;
        q.description = "Harbour interview";
        q.originator = "Zuvo test";
        q.countryCode = "CH";
        q.organisationCode = "ZUV";
        q.originYear = 24, q.originMonth = 5, q.originDay = 17;
        q.originHour = 13, q.originMinute = 4, q.originSecond = 5;
        Rendered out = Render(q);
        EXPECT_EQ(out.extension, ".bwf");
        auto chunks = WalkChunks(out.File());
        ASSERT_EQ(chunks.size(), 5u);
        const Chunk* fmt = Find(chunks, "fmt ");
        ASSERT_NE(fmt, nullptr);
        const std::vector<uint8_t> file = out.File();
        EXPECT_EQ(fmt->size, 40u);
        EXPECT_EQ(Le16(file, size_t(fmt->offset) + 8), 0x0050);
        EXPECT_EQ(Le16(file, size_t(fmt->offset) + 10), c.channels);
        EXPECT_EQ(Le16(file, size_t(fmt->offset) + 20), 192);
        const int frameBytes = Le16(file, size_t(fmt->offset) + 20);
        EXPECT_EQ(Le32(file, size_t(Find(chunks, "fact")->offset) + 8), uint32_t(c.mpegFrames * 1152));
        EXPECT_EQ(Find(chunks, "data")->size, uint32_t(c.mpegFrames * frameBytes));
        EXPECT_EQ(out.data.size(), size_t(c.mpegFrames * frameBytes));
        // Every frame is a Layer II frame of the announced size.
        for (size_t at = 0; at + 4 <= out.data.size(); at += size_t(frameBytes)) {
            MpegAudioHeader h;
            ASSERT_TRUE(ParseMpegAudioHeader(out.data.data() + at, 4, &h)) << "frame at " << at;
            ASSERT_EQ(h.frameBytes, frameBytes);
            ASSERT_EQ(h.sampleRate, 48000);
            ASSERT_EQ(h.channels, c.channels);
        }
        EXPECT_EQ(std::string(file.begin() + 340, file.begin() + 358), "2024-05-1713:04:05");
        EXPECT_EQ(Le32(file, 358), (13u * 3600 + 4 * 60 + 5) * 48000u);
        const std::string history(reinterpret_cast<const char*>(file.data() + 622));
        EXPECT_EQ(history, "A=PCM,F=" + std::to_string(c.rate) + ",W=16,M=" + (c.channels == 2 ? "stereo" : "mono") +
                               "\r\nA=PCM,F=48000,W=16,M=" + (c.channels == 2 ? "stereo" : "mono") +
                               ",T=Zuvo by Morvansquellith \r\n");
    }
}

TEST(Renderer, RawMpegAndAacStreams)
{
    std::string path = SineFile("stream_src.wav", 2, 44100, 44100 * 2, 1000.0);
    {
        Items items({path});
        Rendered out = Render(Request(items, CodecMp2, 2, 48000));
        EXPECT_EQ(out.extension, ".mp2");
        EXPECT_TRUE(out.headerGiven);
        EXPECT_TRUE(out.header.empty());
        size_t frames = 0;
        for (size_t at = 0; at < out.data.size(); ++frames) {
            MpegAudioHeader h;
            ASSERT_TRUE(ParseMpegAudioHeader(out.data.data() + at, int32_t(out.data.size() - at), &h));
            at += size_t(h.frameBytes);
        }
        EXPECT_EQ(frames, size_t((96000 + 1151) / 1152));
    }
    for (int codec : {CodecAacHe, CodecAacHeV2, CodecAacLc}) {
        SCOPED_TRACE(codec);
        Items items({path});
        Rendered out = Render(Request(items, codec, 0, 48000));
        EXPECT_EQ(out.extension, ".aac");
        EXPECT_TRUE(out.header.empty());
        size_t frames = 0;
        size_t at = 0;
        while (at < out.data.size()) {
            AdtsHeader h;
            ASSERT_TRUE(ParseAdtsHeader(out.data.data() + at, int32_t(out.data.size() - at), &h)) << "at " << at;
            at += size_t(h.frameBytes);
            ++frames;
        }
        EXPECT_EQ(at, out.data.size());
        const size_t frameLength = codec == CodecAacLc ? 1024 : 2048;
        EXPECT_GE(frames * frameLength, size_t(96000));
    }
}

TEST(Renderer, CodecsThatCannotBeWrittenGiveNoOutput)
{
    std::string path = SineFile("nocodec.wav", 1, 48000, 4800);
    Items items({path});
    Rendered out = Render(Request(items, CodecOpusAudio));
    EXPECT_EQ(out.totalSamples, 4800);
    EXPECT_FALSE(out.headerGiven);
    EXPECT_EQ(out.blocks, 0);
}

// What the renderer makes of every codec number: whether it writes the codec
// into a file, the rate and channels it runs it at, the room it keeps per
// frame, how far ahead of the end its fade-out ends (the delay of the
// Layer II and HE-AAC encoders), and what its encoder is once open (at 48000 Hz, two channels asked
// for): the frame it takes, linear PCM's bytes, and for AAC the core rate
// and channel configuration of its ADTS frames, by which its profile shows
// (HE-AAC halves the core rate, HE-AAC v2 codes one channel with
// parametric stereo).
TEST(Renderer, EveryCodecNumbersFileEncoder)
{
    struct Case {
        int32_t codec;
        bool supported;
        int32_t rateFor44000, rateFor22050;
        int32_t channelsFor1, channelsFor3;
        int32_t bytesPerStereoFrame;
        int32_t frameSize, bytesPerSample;
        int32_t adtsRate, adtsChannels; // 0: not AAC
        int32_t fadeLead;               // frames the fade-out ends early: the encoder's delay
    };
    const Case known[] = {
        {CodecMp2, true, 48000, 22050, 1, 2, 4, 1152, 0, 0, 0, 1152},
        {CodecAacHe, true, 44000, 22050, 1, 2, 4, 2048, 0, 24000, 2, 2048},
        {CodecAacHeV2, true, 44000, 22050, 2, 2, 4, 2048, 0, 24000, 1, 0},
        {CodecL16, true, 44000, 22050, 1, 2, 4, 1, 2, 0, 0, 0},
        {CodecL24, true, 44000, 22050, 1, 2, 6, 1, 3, 0, 0, 0},
        {CodecAacLc, true, 44000, 22050, 1, 2, 4, 1024, 0, 48000, 2, 0},
        {kRenderNoEncoding, true, 44000, 22050, 1, 2, 8, 1, 0, 0, 0, 0},
    };
    for (int32_t codec = 0; codec <= kRenderNoEncoding; ++codec) {
        SCOPED_TRACE(codec);
        Case want{codec, false, 44000, 22050, 1, 2, 4, 0, 0, 0, 0, 0};
        for (const Case& k : known)
            if (k.codec == codec)
                want = k;
        EXPECT_EQ(RenderCodecSupported(codec), want.supported);
        EXPECT_EQ(RenderCodecRate(codec, 44000), want.rateFor44000);
        EXPECT_EQ(RenderCodecRate(codec, 22050), want.rateFor22050);
        EXPECT_EQ(RenderCodecChannels(codec, 1), want.channelsFor1);
        EXPECT_EQ(RenderCodecChannels(codec, 3), want.channelsFor3);
        EXPECT_EQ(RenderCodecMaxBytesPerFrame(codec, 2), want.bytesPerStereoFrame);
        EXPECT_EQ(RenderCodecFadeLead(codec), want.fadeLead);
        RenderEncoder encoder;
        const bool opened = RenderEncoderOpen(&encoder, codec, 48000, 2, 128000);
        EXPECT_EQ(opened, want.supported);
        if (opened) {
            EXPECT_EQ(encoder.frameSize, want.frameSize);
            EXPECT_EQ(encoder.bytesPerSample, want.bytesPerSample);
            EXPECT_EQ(encoder.sampleRate, 48000);
        }
        if (opened && want.adtsRate > 0) {
            // A second of a tone: past the encoder's delay.
            std::vector<int32_t> tone(size_t(2 * 48000));
            for (size_t i = 0; i < tone.size(); ++i)
                tone[i] = int32_t(std::lround(0.3 * 2147483647.0 * std::sin(2 * M_PI * 997.0 * double(i / 2) / 48000)));
            const int32_t frames = 48000 / encoder.frameSize * encoder.frameSize;
            std::vector<uint8_t> out(1 << 20);
            const int32_t bytes = RenderEncode(&encoder, tone.data(), frames, out.data(), int32_t(out.size()));
            AdtsHeader header;
            ASSERT_GT(bytes, 0);
            ASSERT_TRUE(ParseAdtsHeader(out.data(), bytes, &header));
            EXPECT_EQ(header.sampleRate, want.adtsRate);
            EXPECT_EQ(header.channelConfig, want.adtsChannels);
        }
        RenderEncoderClose(&encoder);
    }
}

TEST(Renderer, ProgressFollowsTheItems)
{
    std::string a = RampFile("progress_a.wav", 8000, 20000);
    std::string b = RampFile("progress_b.wav", 8000, 20000);
    Items items({a, b});
    RenderRequest q = Request(items, CodecL16, 1);
    Renderer* r = nullptr;
    RenderOpen(&r, &q);
    RenderHeader(&r, nullptr, nullptr, false);
    std::vector<int32_t> itemsSeen;
    int32_t lastDone = 0;
    while (RenderNextBlock(&r, false)) {
        RenderRequest* p = RenderProgress(&r);
        ASSERT_NE(p, nullptr);
        EXPECT_GE(p->samplesDone, lastDone);
        lastDone = p->samplesDone;
        if (itemsSeen.empty() || itemsSeen.back() != p->currentItem)
            itemsSeen.push_back(p->currentItem);
        EXPECT_EQ(p->totalSamples, 40000);
    }
    EXPECT_EQ(lastDone, 40000);
    EXPECT_EQ(itemsSeen, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(RenderFinished(&r));
    RenderClose(&r);
}

TEST(Renderer, WritePartsRewritesOnlyFilesWhosePartsDiffer)
{
    std::string a = RampFile("wp_a.wav", 8000, 8000);
    std::string b = RampFile("wp_b.wav", 8000, 8000);
    Items items({a, b});
    items.SetParts(0, {{100, 200}, {300, 400}});
    items.SetParts(1, {{0, 8000}});  // the same as the whole file: nothing to write
    const auto bBefore = ReadFile(b);
    Renderer* r = nullptr;
    RenderOpen(&r, nullptr);
    RenderWriteParts(&r, items.data(), items.size());
    EXPECT_EQ(r, nullptr);

    std::unique_ptr<ChunkFile, void (*)(ChunkFile*)> cf(ChunkFileCreate(a.c_str()), ChunkFileDestroy);
    ASSERT_EQ(cf->partCount, 2);
    EXPECT_EQ(cf->parts[1].start, 300);
    EXPECT_EQ(cf->parts[1].end, 400);
    auto chunks = WalkChunks(ReadFile(a));
    EXPECT_EQ(Count(chunks, "cue "), 1);
    EXPECT_EQ(Count(chunks, "plst"), 1);
    auto levels = ReadFile(b);
    EXPECT_EQ(Count(WalkChunks(levels), "cue "), 0);
    EXPECT_GE(levels.size(), bBefore.size());  // the probe may add a level chunk, nothing else

    // Writing the same parts again leaves the file as it is.
    const auto aBefore = ReadFile(a);
    RenderWriteParts(&r, items.data(), items.size());
    EXPECT_EQ(ReadFile(a), aBefore);
}

} // namespace
