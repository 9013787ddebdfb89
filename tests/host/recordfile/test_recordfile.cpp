// The recording writer on its own: names and numbers, exact frames through
// the ring into the file (read back byte by byte and by the engine's chunk
// parser), the peak envelope, the removal of short recordings, the ring
// held back by a late flusher, files that cannot be written, and the split
// before the RIFF limit.
#include "engine/files/chunkfile.h"
#include "host/recordfile/recordfile.h"
#include "recordreader.h"
#include "x264units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace rectest;

namespace {

// The base name, an underscore, then the number. As the name cases show, the number is padded to
// three digits and grows past that (1234 stays 1234).
const QString kRecordNameTemplate = QStringLiteral("%b_%n");

// Each test gets its own temporary folder, removed with the fixture, so names and numbers start
// from an empty folder.
class RecordFileTest : public testing::Test {
protected:
    QString Folder() const { return dir.path(); }
    QString PathOf(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // The content lets a test prove later that a file in the way was neither replaced nor
    // truncated.
    void Touch(const QString& name, const QByteArray& content = QByteArray("keep"))
    {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // An empty array stands for a file that is missing or cannot be opened.
    QByteArray Content(const QString& name) const
    {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Feeds `samples` in blocks of `blockFrames`, flushing every
    // `flushEvery` blocks as the record timer would.
    static void Feed(RecordFile& recorder, const std::vector<int32_t>& samples, int channels, int blockFrames,
                     int flushEvery = 10)
    {
        // The last block takes whatever frames remain: 16001 frames in blocks of 80 give 200 full
        // blocks and one block of a single frame.
        const uint64_t frames = samples.size() / uint64_t(channels);
        int blocks = 0;
        for (uint64_t at = 0; at < frames; at += uint64_t(blockFrames)) {
            const int n = int(std::min<uint64_t>(uint64_t(blockFrames), frames - at));
            recorder.Write(samples.data() + at * uint64_t(channels), n);
            // No flush follows the last block, so up to flushEvery - 1 blocks are still unflushed
            // when a test calls Finish, and Finish must write them.
            if (++blocks % flushEvery == 0)
                recorder.Flush();
        }
    }

    QTemporaryDir dir;
};

// --- Names and numbers ------------------------------------------------------------

TEST_F(RecordFileTest, NamesFollowTheTemplateAndLoseUnsafeCharacters)
{
    // Base, number and template, and the file name expected without its folder or extension.
    struct Case {
        const char* base;
        int number;
        const char* nameTemplate;
        const char* expected;
    } cases[] = {
        {"Rep: Bern/Ost 1", 7, "%b_%n", "Rep BernOst 1_007"},
        {"a", 1234, "%b_%n", "a_1234"},
        {"x", 5, "%i-%n+%b", "x-005+x"},
        {"../../etc", 1, "%b_%n", "....etc_001"},
        {"no number", 9, "%b", "no number"},
        {"\xC3\xA4rger", 2, "%b_%n", "rger_002"},
    };
    // Colons and slashes vanish but dots stay, so "../../etc" cannot leave the folder. The escaped
    // bytes of the last base vanish too. In the third case %i gives the same text as %b.
    for (const Case& c : cases) {
        EXPECT_EQ(RecordFile::MakeFileName(Folder(), QString::fromUtf8(c.base), c.number,
                                           QString::fromLatin1(c.nameTemplate)),
                  PathOf(QString::fromLatin1(c.expected) + QStringLiteral(".wav")))
            << c.base;
    }
    // "%s": the local date and time as yyMMdd-HHmmss.
    const QString stamped = QFileInfo(RecordFile::MakeFileName(Folder(), QStringLiteral("b"), 1, QStringLiteral("%b_%s"))).fileName();
    // Only the shape of the stamp is checked: six digits, a dash, then six digits.
    EXPECT_TRUE(QRegExp(QStringLiteral("b_\\d{6}-\\d{6}\\.wav")).exactMatch(stamped)) << stamped.toStdString();
}

TEST_F(RecordFileTest, NumberingNeverReplacesAnExistingRecording)
{
    // With number -1 the recorder takes one past the highest number in the folder, not the first
    // gap (3 and 10 taken give 11). A given number that is taken moves up past every taken one (2
    // and 3 taken give 4). An mp4 on its own also takes a number.
    struct Case {
        std::vector<const char*> existing;
        int number;
        int expected;   // -1: no free name
    } cases[] = {
        {{}, -1, 1},
        {{"r_003.wav", "r_010.wav"}, -1, 11},
        {{"r_100.wav"}, -1, 101},
        {{"r_005.wav"}, 5, 6},
        {{"r_005.mp4"}, 5, 6},                       // a lone video is a recording too
        {{"r_004.wav", "r_005.mp4", "r_006.wav"}, -1, 7},
        {{"r_002.wav", "r_003.mp4"}, 2, 4},
        {{}, 42, 42},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        for (const char* name : c.existing) {
            QFile file(folder.path() + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        RecordFile recorder(folder.path(), QStringLiteral("r"), c.number, kRecordNameTemplate);
        // The template holds %n, so the recorder moves past taken names by itself and the name is
        // never reported as taken.
        EXPECT_FALSE(recorder.NameTaken());
        EXPECT_EQ(recorder.Number(), c.expected) << c.number;
        EXPECT_EQ(recorder.FileName(), RecordFile::MakeFileName(folder.path(), QStringLiteral("r"), c.expected, kRecordNameTemplate));
        // The constructor must leave every existing file as it was.
        for (const char* name : c.existing) {
            QFile file(folder.path() + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(file.readAll(), QByteArray("keep")) << name;
        }
    }
}

TEST_F(RecordFileTest, AFixedNameThatIsTakenIsRefusedAndKept)
{
    // The template %b has no number to move, so a taken name can only be refused. Start fails with
    // an error text, and the old file keeps its content.
    Touch(QStringLiteral("show.wav"));
    RecordFile recorder(Folder(), QStringLiteral("show"), 1, QStringLiteral("%b"));
    EXPECT_TRUE(recorder.NameTaken());
    RecordFormat format;
    format.sampleRate = 48000;
    EXPECT_FALSE(recorder.Start(format));
    EXPECT_FALSE(recorder.ErrorText().isEmpty());
    EXPECT_EQ(Content(QStringLiteral("show.wav")), QByteArray("keep"));
}

// The name is free at construction but taken before Start. Start looks again and moves to number 2
// instead of writing over r_001.wav.
TEST_F(RecordFileTest, AStartAfterTheNameWasTakenMovesOnToAFreeNumber)
{
    RecordFile recorder(Folder(), QStringLiteral("r"), 1, kRecordNameTemplate);
    Touch(QStringLiteral("r_001.wav"));
    RecordFormat format;
    format.sampleRate = 8000;
    ASSERT_TRUE(recorder.Start(format));
    EXPECT_EQ(recorder.Number(), 2);
    recorder.Finish();
    EXPECT_EQ(Content(QStringLiteral("r_001.wav")), QByteArray("keep"));
}

// --- Exact frames into the file -------------------------------------------------

TEST_F(RecordFileTest, FramesArriveExactlyWithTheEnvelopeRightAfterTheAudio)
{
    // The cases cover odd data sizes, blocks larger than a slot, single-frame writes, and peak
    // blocks small enough that the envelope spans several of them.
    struct Case {
        int channels;
        int rate;
        uint64_t frames;
        int blockFrames;
        uint64_t peakBlockBytes;   // smaller blocks stand for hours of peaks
    } cases[] = {
        {1, 8000, 16001, 80, kRecordPeakBlockBytes},      // just over two seconds: kept; odd data size
        {1, 8000, 25001, 441, kRecordPeakBlockBytes},     // odd block size, odd frames: "levl" at an odd offset
        {2, 48000, 96001, 480, kRecordPeakBlockBytes},
        {2, 44100, 200000, 4096, kRecordPeakBlockBytes},  // blocks larger than a slot
        {1, 96000, 300000, 1, kRecordPeakBlockBytes},     // single frames
        {2, 48000, 480000, 480, 256},                      // 14 peak blocks
        {1, 44100, 300001, 441, 512},
    };
    // Each case gets its own seed, so no two cases feed identical audio.
    int seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz " << c.frames << " frames, peak blocks of "
                                        << c.peakBlockBytes);
        // The arguments after the template are the RIFF limit, no clock, and the peak block size
        // under test.
        RecordFile recorder(Folder(), QStringLiteral("exact"), -1, kRecordNameTemplate, kRecordFileLimit, nullptr,
                            c.peakBlockBytes);
        RecordFormat format;
        format.channels = c.channels;
        format.sampleRate = c.rate;
        ASSERT_TRUE(recorder.Start(format));
        const std::vector<int32_t> samples = TestSamples(c.frames, c.channels, uint32_t(seed++));
        // Single-frame writes flush every 2000 frames; the other cases flush every 10 blocks, as
        // the record timer would.
        Feed(recorder, samples, c.channels, c.blockFrames, c.blockFrames == 1 ? 2000 : 10);
        // FramesWritten counts every frame accepted before Finish, including the unflushed tail.
        EXPECT_EQ(recorder.FramesWritten(), c.frames);
        ASSERT_EQ(recorder.Finish(), 1);
        EXPECT_TRUE(recorder.ErrorText().isEmpty()) << recorder.ErrorText().toStdString();

        const Recording r = ReadRecording(recorder.FileName());
        ASSERT_TRUE(r.ok);
        // 604 is the bext body size that puts fmt at offset 624, where ReadRecording looks for it.
        EXPECT_EQ(r.bextSize, 604u);
        EXPECT_EQ(r.formatTag, 1);
        EXPECT_EQ(r.channels, c.channels);
        EXPECT_EQ(r.sampleRate, c.rate);
        // Three bytes per sample: 48000 Hz stereo gives 48000 * 2 * 3 = 288000.
        EXPECT_EQ(r.byteRate, uint32_t(c.rate * c.channels * 3));
        EXPECT_EQ(r.blockAlign, c.channels * 3);
        EXPECT_EQ(r.bits, 24);
        // For 16001 mono frames this is 48003 bytes, an odd size.
        EXPECT_EQ(r.dataSize, c.frames * uint64_t(c.channels) * 3);
        EXPECT_TRUE(r.audio == Bytes24(samples));
        EXPECT_EQ(r.riffSize, r.fileSize - 8);
        // The envelope directly after the last audio byte, no pad byte.
        ASSERT_TRUE(r.hasLevel);
        // With 48003 bytes of audio the envelope starts at 48659, with no pad byte before it.
        EXPECT_EQ(r.levelAt, 656 + uint64_t(r.dataSize));
        const std::vector<uint8_t> peaks = ExpectedPeaks(samples.data(), c.frames, c.channels);
        // One byte per channel for each complete 256-frame group: 16001 frames give 62 groups, and
        // the last 129 frames have no peak.
        EXPECT_EQ(peaks.size(), c.frames / 256 * uint64_t(c.channels));
        EXPECT_TRUE(r.peaks == peaks);
        // levelSize counts the chunk after its 8-byte header: 120 bytes of fields, then the peaks,
        // which begin 128 bytes into the chunk.
        EXPECT_EQ(r.levelSize, peaks.size() + 120);
        EXPECT_EQ(r.levelFormat, 1u);
        EXPECT_EQ(r.pointsPerValue, 1u);
        EXPECT_EQ(r.blockSize, 256u);
        EXPECT_EQ(r.levelChannels, uint32_t(c.channels));
        EXPECT_EQ(r.peakFrames, peaks.size() / uint64_t(c.channels));
        EXPECT_EQ(r.offsetToPeaks, 128u);
        // The first largest peak, counted within its peak block.
        EXPECT_EQ(r.peakOfPeaks,
                  uint32_t(uint64_t(std::max_element(peaks.begin(), peaks.end()) - peaks.begin()) % c.peakBlockBytes));
        // Only the stamp's length is fixed; its text depends on when the test runs.
        EXPECT_EQ(r.levelStamp.size(), 23u);
        // The start time in the header, and the samples since midnight it gives.
        const int hour = std::stoi(r.time.substr(0, 2)), minute = std::stoi(r.time.substr(3, 2)),
                  second = std::stoi(r.time.substr(6, 2));
        // The time is read as HH:MM:SS from positions 0, 3 and 6. At 10:00:00 and 8000 Hz the
        // reference must lie in [288000000, 288008000), the samples of that one second.
        const uint64_t secondsOfDay = uint64_t(hour * 3600 + minute * 60 + second);
        EXPECT_GE(r.timeReference, secondsOfDay * uint64_t(c.rate));
        EXPECT_LT(r.timeReference, (secondsOfDay + 1) * uint64_t(c.rate));
        EXPECT_EQ(r.date.size(), 10u);

        // The engine's own reader takes it as it stands.
        ChunkFile* cf = ChunkFileCreate(nullptr);
        // The engine's parser takes a local 8-bit path and must accept the file as written, odd
        // envelope offset included.
        ASSERT_EQ(ChunkFileParse(cf, recorder.FileName().toLocal8Bit().constData()), ChunkFileOk);
        EXPECT_EQ(cf->totalFrames, int32_t(c.frames));
        EXPECT_EQ(cf->channels, c.channels);
        EXPECT_EQ(cf->sampleRate, c.rate);
        EXPECT_EQ(cf->bitsPerSample, 24);
        EXPECT_TRUE(cf->hasLevels);
        EXPECT_EQ(cf->peakBytes, int32_t(peaks.size()));
        // peakBytes > 0 is checked first, because std::equal over an empty peak list would succeed
        // without reading cf->peaks.
        EXPECT_TRUE(cf->peakBytes > 0 && std::equal(peaks.begin(), peaks.end(), cf->peaks));
        ChunkFileDestroy(cf);
    }
}

// Each sample value sits alone on the left channel, and its peak byte is magnitude >> 23 capped at
// 255. So INT32_MIN, whose magnitude 2^31 gives 256, still draws as 255.
TEST_F(RecordFileTest, NegativeFullScalePeaksDrawAtFullHeight)
{
    struct Case {
        int32_t sample;
        uint8_t peak;
    } cases[] = {
        {INT32_MIN, 255},
        {INT32_MIN + 1, 255},
        {INT32_MAX, 255},
        {-(1 << 23), 1},
        {-(1 << 23) + 1, 0},
        {(1 << 23) - 1, 0},
        {1 << 30, 128},
        {-(1 << 30), 128},
        {0, 0},
    };
    for (const Case& c : cases) {
        RecordFile recorder(Folder(), QStringLiteral("peak"), -1, kRecordNameTemplate);
        RecordFormat format;
        format.channels = 2;
        format.sampleRate = 8000;
        ASSERT_TRUE(recorder.Start(format));
        // Left carries the case, right silence; 3 s so it is kept.
        std::vector<int32_t> samples(24000 * 2, 0);
        // 24000 frames at 8000 Hz are 3 s, over the two seconds below which a recording is
        // removed. Only the even indices, the left channel, get the case value.
        for (size_t i = 0; i < samples.size(); i += 2)
            samples[i] = c.sample;
        Feed(recorder, samples, 2, 160);
        ASSERT_EQ(recorder.Finish(), 1);
        const Recording r = ReadRecording(recorder.FileName());
        ASSERT_TRUE(r.ok);
        // 24000 / 256 gives 93 whole groups, 186 bytes for two channels; the last 192 frames give
        // no peak.
        ASSERT_EQ(r.peaks.size(), size_t(24000 / 256 * 2));
        for (size_t i = 0; i < r.peaks.size(); i += 2) {
            ASSERT_EQ(r.peaks[i], c.peak) << c.sample;
            ASSERT_EQ(r.peaks[i + 1], 0) << c.sample;
        }
        // Every group is alike, so the first largest byte is index 0, the left channel of group 0.
        // The all-zero case lands on index 0 too.
        EXPECT_EQ(r.peakOfPeaks, 0u);
    }
}

TEST_F(RecordFileTest, ThePeakOfPeaksIsTheFirstLargestCountedWithinItsBlock)
{
    struct Case {
        int channels;
        uint64_t peakBlockBytes;
        uint32_t expected;
    } cases[] = {
        {2, kRecordPeakBlockBytes, 401},  // group 200, right channel
        {2, 256, 401 % 256},
        {1, kRecordPeakBlockBytes, 200},
        {1, 256, 200},
    };
    for (const Case& c : cases) {
        RecordFile recorder(Folder(), QStringLiteral("pop"), -1, kRecordNameTemplate, kRecordFileLimit, nullptr, c.peakBlockBytes);
        RecordFormat format;
        format.channels = c.channels;
        format.sampleRate = 8000;
        ASSERT_TRUE(recorder.Start(format));
        // Quiet everywhere; the same burst in groups 200 and 300 on the last
        // channel: the first one counts.
        std::vector<int32_t> samples(size_t(8000 * 12 * c.channels), 1 << 24);
        // The background 1 << 24 gives peak 2 in every group, and -(1 << 30) at frame 17 of groups
        // 200 and 300 on the last channel gives 128. In stereo its byte index is 200 * 2 + 1 =
        // 401, which becomes 401 % 256 = 145 with blocks of 256. Mono's index 200 is below 256 and
        // stays. The later group 300 never wins.
        for (uint64_t group : {200, 300})
            samples[(group * 256 + 17) * uint64_t(c.channels) + uint64_t(c.channels - 1)] = -(1 << 30);
        Feed(recorder, samples, c.channels, 80);
        ASSERT_EQ(recorder.Finish(), 1);
        const Recording r = ReadRecording(recorder.FileName());
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.peakOfPeaks, c.expected) << c.channels << " ch, blocks of " << c.peakBlockBytes;
        EXPECT_EQ(r.peaks[(200 * c.channels) + c.channels - 1], 128);
    }
}

// At 8000 Hz, 16000 frames are exactly two seconds and are removed, while 16001 are kept. An empty
// recording is removed too. Finish returns 1 for a kept recording and 0 for a removed one.
TEST_F(RecordFileTest, RecordingsOfTwoSecondsOrLessAreRemoved)
{
    struct Case {
        int channels;
        uint64_t frames;
        int kept;
    } cases[] = {
        {1, 16000, 0}, {1, 16001, 1}, {2, 16000, 0}, {2, 16001, 1}, {1, 0, 0},
    };
    for (const Case& c : cases) {
        RecordFile recorder(Folder(), QStringLiteral("short"), 1, kRecordNameTemplate);
        RecordFormat format;
        format.channels = c.channels;
        format.sampleRate = 8000;
        ASSERT_TRUE(recorder.Start(format));
        Feed(recorder, TestSamples(c.frames, c.channels, 7), c.channels, 160);
        EXPECT_EQ(recorder.Finish(), c.kept) << c.frames;
        EXPECT_EQ(QFileInfo::exists(recorder.FileName()), c.kept == 1) << c.frames;
        // Removing the kept file frees number 1 for the next case, which asks for the same number.
        if (c.kept)
            QFile::remove(recorder.FileName());
    }
    // A removed recording leaves its recorder to start again under the same name.
    RecordFile recorder(Folder(), QStringLiteral("again"), 1, kRecordNameTemplate);
    RecordFormat format;
    format.sampleRate = 8000;
    ASSERT_TRUE(recorder.Start(format));
    // 100 frames are far under two seconds, so Finish removes the file, and the second Start may
    // take number 1 again. The 20000-frame second take (2.5 s) must hold only its own audio.
    Feed(recorder, TestSamples(100, 1, 3), 1, 100);
    EXPECT_EQ(recorder.Finish(), 0);
    ASSERT_TRUE(recorder.Start(format));
    EXPECT_EQ(recorder.Number(), 1);
    const std::vector<int32_t> samples = TestSamples(20000, 1, 4);
    Feed(recorder, samples, 1, 160);
    EXPECT_EQ(recorder.Finish(), 1);
    EXPECT_TRUE(ReadRecording(recorder.FileName()).audio == Bytes24(samples));
}

// --- The companion video ------------------------------------------------------

class FixedClock : public Mp4Clock {
public:
    // The time of day can be set per test and starts at 10:00, so picture stamps can be placed
    // relative to it.
    int64_t TimeOfDayMs() override { return timeOfDayMs; }
    int64_t UnixSeconds() override { return 1767225600; }
    int64_t timeOfDayMs = 10 * 3600 * 1000;
};

TEST_F(RecordFileTest, WithVideoTheAudioWaitsForThePictureAndLeadsByTheOffset)
{
    mp4test::EncodeSettings encode;
    encode.frames = 30;
    const std::vector<mp4test::AccessUnit> units = mp4test::EncodeX264(encode);
    ASSERT_FALSE(units.empty());
    // A lag of up to 2000 ms pads exactly that much silence before the audio. A lag over 2000 ms,
    // or a stamp ahead of the clock, falls back to 80 ms.
    struct Case {
        int64_t stampBehindMs;  // how far the pictures' stamps lag the clock
        uint64_t padMs;         // the silence before the audio
    } cases[] = {
        {500, 500},
        {0, 0},
        {2000, 2000},
        {2001, 80},    // beyond the bound: the two frame times stay
        {-40, 80},     // a stamp ahead of the clock: the same
        {3600000, 80}, // a camera clock an hour off would insert an hour
    };
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stamps " << c.stampBehindMs << " ms behind");
        FixedClock clock;
        RecordFile recorder(Folder(), QStringLiteral("video"), number++, kRecordNameTemplate, kRecordFileLimit, &clock);
        RecordFormat format;
        format.channels = 2;
        format.sampleRate = 48000;
        format.videoWidth = uint16_t(encode.width);
        format.videoHeight = uint16_t(encode.height);
        format.videoRate = 25000;
        ASSERT_TRUE(recorder.Start(format));
        const std::vector<int32_t> early = TestSamples(4800, 2, 1);
        // Audio that arrives before the first picture is dropped, not held back: nothing is
        // written.
        Feed(recorder, early, 2, 480); // before the first picture: not recorded
        EXPECT_EQ(recorder.FramesWritten(), 0u);
        // Each stamp is the clock's time of day minus the lag, in microseconds.
        for (const mp4test::AccessUnit& unit : units)
            recorder.Video().WriteAccessUnit(unit.bytes.data(), int(unit.bytes.size()),
                                             (clock.timeOfDayMs - c.stampBehindMs) * 1000);
        const std::vector<int32_t> samples = TestSamples(48000 * 3, 2, 2);
        Feed(recorder, samples, 2, 480);
        ASSERT_EQ(recorder.Finish(), 1);
        // The pad in frames: 500 ms at 48000 Hz is 24000 frames, so FramesWritten is 24000 +
        // 144000, and the file opens with 24000 * 6 = 144000 zero bytes.
        const uint64_t pad = c.padMs * 48000 / 1000;
        EXPECT_EQ(recorder.FramesWritten(), pad + 48000 * 3);
        const Recording r = ReadRecording(recorder.FileName());
        ASSERT_TRUE(r.ok);
        std::vector<uint8_t> expected(pad * 6, 0);
        const std::vector<uint8_t> audio = Bytes24(samples);
        expected.insert(expected.end(), audio.begin(), audio.end());
        // The file must hold the silence, followed by the fed samples unchanged.
        EXPECT_TRUE(r.audio == expected);
        // The inserted silence adds no peaks.
        EXPECT_TRUE(r.peaks == ExpectedPeaks(samples.data(), 48000 * 3, 2));
        // The video sits beside the wav, under the same name with .mp4.
        const QString mp4 = recorder.FileName().replace(QStringLiteral(".wav"), QStringLiteral(".mp4"));
        Mp4File reader;
        ASSERT_TRUE(reader.Open(mp4.toStdString()));
        ASSERT_TRUE(reader.OpenRead());
        // A non-empty NAL read back shows the pictures reached the mp4.
        EXPECT_FALSE(reader.ReadNal().empty());
    }
}

TEST_F(RecordFileTest, WithoutAPictureNeitherFileStays)
{
    RecordFile recorder(Folder(), QStringLiteral("nopicture"), 1, kRecordNameTemplate);
    RecordFormat format;
    format.channels = 2;
    format.sampleRate = 48000;
    format.videoWidth = 160;
    format.videoHeight = 96;
    format.videoRate = 25000;
    ASSERT_TRUE(recorder.Start(format));
    const QString mp4 = recorder.FileName().replace(QStringLiteral(".wav"), QStringLiteral(".mp4"));
    // Start creates the mp4 at once, before any picture arrives.
    EXPECT_TRUE(QFileInfo::exists(mp4));
    Feed(recorder, TestSamples(48000 * 5, 2, 3), 2, 480);
    // 5 s of audio are fed, but without a picture none is written, so Finish removes both the wav
    // and the mp4.
    EXPECT_EQ(recorder.Finish(), 0);
    EXPECT_FALSE(QFileInfo::exists(recorder.FileName()));
    EXPECT_FALSE(QFileInfo::exists(mp4));
}

// --- The ring ------------------------------------------------------------------

TEST_F(RecordFileTest, AFullRingDropsWholeBlocksAndNeverOverwritesAudio)
{
    // 48 kHz stereo in 10 ms blocks: the ring holds 546 of them (5.46 s).
    // The flusher is held back for 8 s of audio, then catches up; the same
    // again later on.
    RecordFile recorder(Folder(), QStringLiteral("ring"), -1, kRecordNameTemplate);
    RecordFormat format;
    format.channels = 2;
    format.sampleRate = 48000;
    ASSERT_TRUE(recorder.Start(format));
    const int blockFrames = 480;
    const int blockBytes = blockFrames * 6;
    // Room is counted in whole 2880-byte blocks (480 stereo frames at 3 bytes each); the assertion
    // pins the constants to 546 of them.
    const int ringBlocks = kRecordRingSlots * kRecordSlotBytes / blockBytes;
    ASSERT_EQ(ringBlocks, 546);
    std::vector<int32_t> kept;
    uint64_t expectedDrops = 0;
    int block = 0;
    // A block counts as kept only if DroppedBlocks did not rise during its Write, so kept is
    // exactly the audio the file must hold, in order. Each block has its own seed, so a block in
    // the wrong place would show.
    auto heldBack = [&](int blocks) {
        for (int i = 0; i < blocks; ++i, ++block) {
            const std::vector<int32_t> samples = TestSamples(blockFrames, 2, uint32_t(1000 + block));
            const uint64_t before = recorder.DroppedBlocks();
            recorder.Write(samples.data(), blockFrames);
            if (recorder.DroppedBlocks() == before)
                kept.insert(kept.end(), samples.begin(), samples.end());
        }
    };
    heldBack(800);
    // Without a flush the first 546 blocks fit and the remaining 254 are dropped whole.
    expectedDrops += 800 - ringBlocks;
    EXPECT_EQ(recorder.DroppedBlocks(), expectedDrops);
    recorder.Flush();
    // The slot being filled stays with the audio thread: one slot less room.
    heldBack(600);
    // After the flush, 600 more blocks are written. With one slot still held by the audio thread,
    // fewer than 546 fit, so drops must rise.
    EXPECT_GT(recorder.DroppedBlocks(), expectedDrops);
    recorder.Flush();
    // Here each block is flushed right after its write, as a timer that keeps up would.
    for (int i = 0; i < 300; ++i) {
        heldBack(1);
        recorder.Flush();
    }
    const uint64_t drops = recorder.DroppedBlocks();
    // Dropped frames equal dropped blocks times 480: a block is dropped whole or not at all.
    EXPECT_EQ(recorder.DroppedFrames(), drops * blockFrames);
    ASSERT_EQ(recorder.Finish(), 1);
    // The error text must name the number of dropped blocks.
    EXPECT_TRUE(recorder.ErrorText().contains(QString::number(drops))) << recorder.ErrorText().toStdString();
    const Recording r = ReadRecording(recorder.FileName());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.audio.size(), kept.size() * 3);
    // The kept blocks follow each other in the file with no gap where drops were, and the peaks
    // are computed over them as one stream.
    EXPECT_TRUE(r.audio == Bytes24(kept));
    EXPECT_TRUE(r.peaks == ExpectedPeaks(kept.data(), kept.size() / 2, 2));
}

// --- Files that cannot be written ------------------------------------------------

TEST_F(RecordFileTest, AFolderThatCannotBeWrittenFailsTheStart)
{
    // A file where the folder should be: no process, root included, can
    // create a file under it.
    Touch(QStringLiteral("notafolder"));
    RecordFile recorder(PathOf(QStringLiteral("notafolder")), QStringLiteral("r"), -1, kRecordNameTemplate);
    RecordFormat format;
    format.sampleRate = 48000;
    EXPECT_FALSE(recorder.Start(format));
    // Start must fail, and its error text must name the file it tried to create.
    EXPECT_TRUE(recorder.ErrorText().contains(recorder.FileName())) << recorder.ErrorText().toStdString();
    const std::vector<int32_t> samples = TestSamples(480, 1, 1);
    recorder.Write(samples.data(), 480); // ignored, no crash
    recorder.Flush();
    // Finish on a recorder that never started keeps nothing, and the file standing in the folder's
    // place keeps its content.
    EXPECT_EQ(recorder.Finish(), 0);
    EXPECT_EQ(Content(QStringLiteral("notafolder")), QByteArray("keep"));
}

TEST_F(RecordFileTest, AFormatItCannotRecordFailsTheStart)
{
    struct Case {
        int channels;
        int rate;
    } cases[] = {{0, 48000}, {3, 48000}, {2, 0}, {1, -48000}, {2, 1000000}};
    for (const Case& c : cases) {
        RecordFile recorder(Folder(), QStringLiteral("fmt"), -1, kRecordNameTemplate);
        RecordFormat format;
        format.channels = c.channels;
        format.sampleRate = c.rate;
        EXPECT_FALSE(recorder.Start(format)) << c.channels << " " << c.rate;
        EXPECT_FALSE(QFileInfo::exists(recorder.FileName()));
    }
}

TEST_F(RecordFileTest, WriteErrorsAreRememberedAndTheFileStaysReadable)
{
    // Files of this process may not grow past 100 000 bytes: writes past it
    // fail (EFBIG) as on a full disk.
    struct rlimit old {};
    // The old limit is saved so it can be restored once the recording is finished.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 100000;
    // SIGXFSZ is ignored before the limit drops, so a write past the limit fails with EFBIG
    // instead of the signal ending the process.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    RecordFile recorder(Folder(), QStringLiteral("full"), -1, kRecordNameTemplate);
    RecordFormat format;
    format.channels = 2;
    format.sampleRate = 48000;
    ASSERT_TRUE(recorder.Start(format));
    const std::vector<int32_t> samples = TestSamples(48000 * 3, 2, 5);
    Feed(recorder, samples, 2, 480);
    const int kept = recorder.Finish();
    // The limit and the handler are restored before the checks below, which then run without them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // A recording that hit the write error is still kept, with whatever reached the disk.
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(recorder.ErrorText().contains(QStringLiteral("failed"))) << recorder.ErrorText().toStdString();
    const Recording r = ReadRecording(recorder.FileName());
    ASSERT_TRUE(r.ok);
    // The file stays within the limit, and its RIFF size matches the size actually on disk.
    EXPECT_LE(r.fileSize, 100000u);
    EXPECT_EQ(r.riffSize, r.fileSize - 8);
    // Only whole stereo frames of 6 bytes reach the file, at least one of them, and they form a
    // prefix of the fed audio.
    EXPECT_EQ(r.dataSize % 6, 0u);
    EXPECT_GT(r.dataSize, 0u);
    const std::vector<uint8_t> all = Bytes24(samples);
    EXPECT_TRUE(std::equal(r.audio.begin(), r.audio.end(), all.begin()));
}

// --- The split before the RIFF limit ------------------------------------------

TEST_F(RecordFileTest, ALongRecordingGoesOnInTheNextNumberSampleExactly)
{
    // limit is the largest size in bytes any one file may reach. The smallest limit case is the
    // header, plus the envelope's 128-byte head, plus two slots.
    struct Case {
        int channels;
        int rate;
        uint64_t limit;
        uint64_t frames;
        int blockFrames;
        uint64_t peakBlockBytes;
    } cases[] = {
        {2, 48000, 1000000, 48000 * 12, 480, kRecordPeakBlockBytes},   // about five files
        {1, 44100, 777777, 44100 * 10, 441, kRecordPeakBlockBytes},
        {2, 8000, 200000, 8000 * 20, 4096, kRecordPeakBlockBytes},     // blocks crossing the limit
        {1, 8000, kRecordHeaderBytes + 128 + 2 * kRecordSlotBytes, 8000 * 20, 333, kRecordPeakBlockBytes}, // the smallest limit
        {2, 48000, 1000000, 48000 * 12, 480, 256},   // files ending in and across peak blocks
        {1, 44100, 777777, 44100 * 10, 441, 1024},
    };
    // Seeds start apart from the other tests' and rise per case.
    int seed = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch, limit " << c.limit);
        QTemporaryDir folder;
        Touch(QStringLiteral("unrelated.wav"));
        // A recording in the way of the continuation is skipped, not replaced.
        {
            // long_003.wav stands in the way of the continuation; the recorder must skip past it
            // and never touch it.
            QFile inTheWay(folder.path() + QStringLiteral("/long_003.wav"));
            ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
            inTheWay.write("keep");
        }
        RecordFile recorder(folder.path(), QStringLiteral("long"), 1, kRecordNameTemplate, c.limit, nullptr, c.peakBlockBytes);
        RecordFormat format;
        format.channels = c.channels;
        format.sampleRate = c.rate;
        ASSERT_TRUE(recorder.Start(format));
        const std::vector<int32_t> samples = TestSamples(c.frames, c.channels, uint32_t(seed++));
        // A flush every 3 blocks.
        Feed(recorder, samples, c.channels, c.blockFrames, 3);
        ASSERT_EQ(recorder.Finish(), 1);
        // No block was dropped, so joining the files must give back every fed frame.
        EXPECT_EQ(recorder.DroppedBlocks(), 0u);
        EXPECT_TRUE(recorder.ErrorText().isEmpty()) << recorder.ErrorText().toStdString();

        // SplitFiles lists the finished parts in order; the file still under FileName is the last
        // part.
        QStringList files = recorder.SplitFiles();
        ASSERT_GE(files.size(), 1);
        files.append(recorder.FileName());
        EXPECT_FALSE(files.contains(folder.path() + QStringLiteral("/long_003.wav")));
        std::vector<uint8_t> joined;
        uint64_t framesBefore = 0;
        uint64_t firstReference = 0;
        const int frameBytes = 3 * c.channels;
        for (int i = 0; i < files.size(); ++i) {
            const Recording r = ReadRecording(files[i]);
            ASSERT_TRUE(r.ok) << files[i].toStdString();
            // No part may exceed the limit.
            EXPECT_LE(r.fileSize, c.limit);
            EXPECT_EQ(r.riffSize, r.fileSize - 8);
            const uint64_t frames = r.audio.size() / uint64_t(frameBytes);
            // Each file's envelope covers its own audio from its first frame.
            const std::vector<uint8_t> peaks =
                ExpectedPeaks(samples.data() + framesBefore * uint64_t(c.channels), frames, c.channels);
            // Each part's peaks start at its own first frame, counted from framesBefore. A part
            // ending mid-group loses that partial group, and the next part starts a fresh one.
            EXPECT_TRUE(r.peaks == peaks) << i;
            // An empty peak list has no largest element, so peakOfPeaks is checked only when there
            // is one.
            if (!peaks.empty())
                EXPECT_EQ(r.peakOfPeaks,
                          uint64_t(std::max_element(peaks.begin(), peaks.end()) - peaks.begin()) % c.peakBlockBytes)
                    << i;
            // Each later part's time reference is the first part's plus the frames before it: a
            // first part of 100000 frames puts the second at first + 100000.
            if (i == 0)
                firstReference = r.timeReference;
            else
                EXPECT_EQ(r.timeReference, firstReference + framesBefore) << i;
            joined.insert(joined.end(), r.audio.begin(), r.audio.end());
            framesBefore += frames;
        }
        // The frame total and the joined bytes show that no frame was lost or repeated at a split.
        EXPECT_EQ(framesBefore, c.frames);
        EXPECT_TRUE(joined == Bytes24(samples));
        // The file in the way still holds its own content.
        QFile inTheWay(folder.path() + QStringLiteral("/long_003.wav"));
        ASSERT_TRUE(inTheWay.open(QIODevice::ReadOnly));
        EXPECT_EQ(inTheWay.readAll(), QByteArray("keep"));
    }
}

} // namespace
