// The host's recorder part: making the recorder, starting and stopping
// with the formats the station and the record mix give, the feed of the
// input slot, the numbers after a kept recording, the codes and texts of a
// recording that cannot start, the engine's end after a stop, and the
// encoder hook writing the companion video.
// The host first: the engine's records use Qt's keywords as names.
#include "hostfixture.h"
#include "host/recordfile/recordfile.h"
#include "recordreader.h"
#include "x264units.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>

using namespace rectest;

namespace {

const QString kTemplate = QStringLiteral("%b_%n");

// Each test gets a fresh host built over an INI settings file in its own temporary folder, an RTP
// station profile, and recorders for the host's timer and file-number signals.
class HostRecord : public testing::Test {
protected:
    void SetUp() override
    {
        station = hosttest::Station(ProtocolRtp);
        host->NewProfile(&station);
        // Each StartStopTimer signal is kept as a (what, ms) pair; a start is expected to send (0,
        // 100) once and a stop (1, 0).
        QObject::connect(host.get(), &CLiveLib::StartStopTimer,
                         [this](int what, int ms) { timerCalls.push_back({what, ms}); });
        // Collects every number the host reports through RecordFileIncremented, so tests can check
        // what number the next recording will use.
        QObject::connect(host.get(), &CLiveLib::RecordFileIncremented, [this](int n) { incremented.push_back(n); });
    }
    // Two-channel blocks as the engine hands them back: left a running
    // counter, right its negation.
    std::vector<int32_t> FeedStereo(int frames, int blockFrames = 480)
    {
        // Returns the interleaved samples exactly as fed, so tests can compare them with what the
        // file holds.
        std::vector<int32_t> fed;
        // Blocks are blockFrames long except the last; 48000 * 3 + 77 = 144077 frames gives 300
        // blocks of 480 and a final block of 77.
        for (int at = 0; at < frames; at += blockFrames) {
            const int n = std::min(blockFrames, frames - at);
            std::vector<int32_t> block(size_t(n) * 2);
            for (int i = 0; i < n; ++i) {
                // The counter is shifted left by 8 so it fills the top 24 bits of the 32-bit
                // sample, which Bytes24 turns into the expected file bytes; the uint32_t cast
                // keeps the shift off a signed value.
                block[size_t(i) * 2] = int32_t(uint32_t(counter) << 8);
                // The right channel holds the negated counter, so a swapped or dropped channel
                // shows up as a mismatch.
                block[size_t(i) * 2 + 1] = -int32_t(uint32_t(counter) << 8);
                ++counter;
            }
            fed.insert(fed.end(), block.begin(), block.end());
            host->Recorder().RecordBlock(block.data(), n);
            // Flushes after blocks 0, 10, 20 and so on, so the writer is driven between blocks as
            // well as at the stop.
            if ((at / blockFrames) % 10 == 0)
                host->Recorder().Flush();
        }
        return fed;
    }
    // Keeps the even-indexed samples, the left channel, which is all a mono recording holds.
    static std::vector<int32_t> Left(const std::vector<int32_t>& stereo)
    {
        std::vector<int32_t> left;
        for (size_t i = 0; i < stereo.size(); i += 2)
            left.push_back(stereo[i]);
        return left;
    }

    // Members are built in declaration order: the folder must exist before the settings file
    // inside it, and the settings store before the host that is handed its address.
    QTemporaryDir dir;
    // The program's settings store the host is handed (the video keys).
    QSettings store{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    StationProfile station{};
    std::unique_ptr<CLiveLib> host = std::make_unique<CLiveLib>(&store);
    std::vector<std::pair<int, int>> timerCalls;
    std::vector<int> incremented;
    // Starts at 1 so that no fed sample is zero, and keeps counting across FeedStereo calls within
    // one test.
    uint32_t counter = 1;
};

TEST_F(HostRecord, WithoutARecorderNothingStarts)
{
    // With no OpenRecorder call there is no recorder, so both start and stop report
    // RecordNoRecorder and no engine is started.
    EXPECT_EQ(host->Recorder().StartStopRecord(true), RecordNoRecorder);
    EXPECT_EQ(host->Recorder().StartStopRecord(false), RecordNoRecorder);
    EXPECT_FALSE(Fields(*host).recording.load());
    EXPECT_EQ(Fields(*host).engine, nullptr);
}

TEST_F(HostRecord, ARecordingKeepsTheFedFramesAndTheNextNumberFollows)
{
    // Each case gives the station's channel count, the record mix and the channel count the file
    // must have: a mono station with mix 0 records mono, while mix 4 makes a mono station record
    // in stereo.
    struct Case {
        int32_t stationChannels;
        int32_t recordMix;
        int channels;
    } cases[] = {{1, 0, 1}, {2, 0, 2}, {1, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "station channels " << c.stationChannels << ", mix " << c.recordMix);
        // A fresh folder per case, so a number of -1 lets numbering begin at 1 again.
        QTemporaryDir folder;
        station.channels = c.stationChannels;
        host->NewProfile(&station);
        Fields(*host).returnStreamRecording = c.recordMix;
        timerCalls.clear();
        incremented.clear();
        // "Bern: Ost" shows that the colon is dropped from the base name: with kTemplate and
        // number 1 the file is "Bern Ost_001.wav".
        ASSERT_EQ(host->Recorder().OpenRecorder(folder.path(), QStringLiteral("Bern: Ost"), -1, kTemplate), 0);
        EXPECT_EQ(Fields(*host).recordNumber, 1);
        EXPECT_EQ(Fields(*host).recordFolder, folder.path());
        // Set true beforehand so the check after the start proves that starting clears it.
        Fields(*host).videoSending.store(true);
        ASSERT_EQ(host->Recorder().StartStopRecord(true), RecordOk);
        EXPECT_TRUE(Fields(*host).recording.load());
        EXPECT_FALSE(Fields(*host).videoSending.load()); // the station carries no video
        EXPECT_NE(Fields(*host).engine, nullptr); // started for the recording
        ASSERT_EQ(timerCalls.size(), 1u);
        EXPECT_EQ(timerCalls[0], std::make_pair(0, 100));
        EXPECT_TRUE(host->Recorder().Flushing());
        const QString name = Fields(*host).recorder->FileName();
        EXPECT_EQ(QFileInfo(name).fileName(), QStringLiteral("Bern Ost_001.wav"));

        // 144077 frames at 48000 Hz is just over 3 s, so the seconds counter reads 3 and the
        // minutes counter 0.
        const std::vector<int32_t> fed = FeedStereo(48000 * 3 + 77);
        EXPECT_EQ(Fields(*host).recordedFrames.load(), 48000 * 3 + 77);
        EXPECT_EQ(Fields(*host).recordSeconds.load(), 3);
        EXPECT_EQ(Fields(*host).recordMinutes.load(), 0);

        ASSERT_EQ(host->Recorder().StartStopRecord(false), RecordOk) << Fields(*host).recordProblem.toStdString();
        EXPECT_FALSE(Fields(*host).recording.load());
        ASSERT_EQ(timerCalls.size(), 2u);
        EXPECT_EQ(timerCalls[1], std::make_pair(1, 0));
        EXPECT_FALSE(host->Recorder().Flushing());
        EXPECT_EQ(Fields(*host).engine, nullptr); // nothing else needed it
        const Recording r = ReadRecording(name);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.channels, c.channels);
        EXPECT_EQ(r.sampleRate, 48000);
        // For a mono file only the left channel of what was fed is expected.
        EXPECT_TRUE(r.audio == Bytes24(c.channels == 1 ? Left(fed) : fed));
        // The next recording goes to the next number.
        EXPECT_EQ(Fields(*host).recordNumber, 2);
        ASSERT_EQ(incremented.size(), 1u);
        EXPECT_EQ(incremented[0], 2);
        EXPECT_EQ(QFileInfo(Fields(*host).recorder->FileName()).fileName(), QStringLiteral("Bern Ost_002.wav"));
        // A stop resets the frame counter, so the next recording counts from zero.
        EXPECT_EQ(Fields(*host).recordedFrames.load(), 0);
    }
}

// A running recording is written out by the host's own flush, with no
// window to drive it: more than the write ring holds is fed, a piece at a
// time, each piece reaching the disk before the next, and none is dropped.
TEST_F(HostRecord, TheHostFlushesARunningRecordingWithNoWindow)
{
    station.channels = 2;
    host->NewProfile(&station);
    ASSERT_EQ(host->Recorder().OpenRecorder(dir.path(), QStringLiteral("beat"), -1, kTemplate), 0);
    ASSERT_EQ(host->Recorder().StartStopRecord(true), RecordOk);
    RecordFile* file = Fields(*host).recorder;
    const QString name = file->FileName();
    // A piece is 2 s of stereo at 48000 Hz, fed as blocks of 480 frames with no Flush call from
    // the test.
    constexpr int kPieceFrames = 48000 * 2;
    constexpr int kPieces = 6; // 12 s: twice what the ring holds
    std::vector<int32_t> fed;
    for (int piece = 0; piece < kPieces; ++piece) {
        SCOPED_TRACE(piece);
        for (int at = 0; at < kPieceFrames; at += 480) {
            std::vector<int32_t> block(480 * 2);
            for (size_t i = 0; i < block.size(); i += 2) {
                block[i] = int32_t(uint32_t(counter) << 8);
                block[i + 1] = -int32_t(uint32_t(counter) << 8);
                ++counter;
            }
            fed.insert(fed.end(), block.begin(), block.end());
            host->Recorder().RecordBlock(block.data(), 480);
        }
        // Only full ring slots go to the disk before the stop.
        const qint64 fullSlots = qint64(fed.size()) * 3 / kRecordSlotBytes;
        // Feeding the next piece waits until the file holds the header plus those slots, so the
        // ring is never asked to hold more than one piece beyond what is on disk.
        ASSERT_TRUE(hosttest::WaitFor([&] {
            return QFileInfo(name).size() >= kRecordHeaderBytes + fullSlots * kRecordSlotBytes;
        })) << QFileInfo(name).size() << " bytes on disk";
    }
    // Even with 12 s fed in total, the ring must not have dropped a single block.
    EXPECT_EQ(file->DroppedBlocks(), 0u);
    ASSERT_EQ(host->Recorder().StartStopRecord(false), RecordOk) << Fields(*host).recordProblem.toStdString();
    const Recording r = ReadRecording(name);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.channels, 2);
    EXPECT_TRUE(r.audio == Bytes24(fed));
}

TEST_F(HostRecord, AShortRecordingIsRemovedAndItsNumberServesAgain)
{
    // Number 5 is asked for explicitly; one second of audio is short enough that the stop deletes
    // the file.
    ASSERT_EQ(host->Recorder().OpenRecorder(dir.path(), QStringLiteral("r"), 5, kTemplate), 0);
    RecordFile* first = Fields(*host).recorder;
    ASSERT_EQ(host->Recorder().StartStopRecord(true), RecordOk);
    FeedStereo(48000);
    ASSERT_EQ(host->Recorder().StartStopRecord(false), RecordOk);
    EXPECT_FALSE(QFileInfo::exists(first->FileName()));
    // The removed recording keeps the same recorder object and number 5, and the increment signal
    // still reports 5 as the number to use next.
    EXPECT_EQ(Fields(*host).recorder, first);
    EXPECT_EQ(Fields(*host).recordNumber, 5);
    EXPECT_EQ(Fields(*host).recordedFrames.load(), 0);
    ASSERT_EQ(incremented.size(), 1u);
    EXPECT_EQ(incremented[0], 5);
}

TEST_F(HostRecord, ARecordingThatCannotBeWrittenIsReportedNotStarted)
{
    // A plain file stands where a folder is expected: OpenRecorder still returns 0, so the failure
    // only shows when recording starts.
    const QString notAFolder = dir.path() + QStringLiteral("/file");
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(host->Recorder().OpenRecorder(notAFolder, QStringLiteral("r"), -1, kTemplate), 0);
    QString status;
    // Catches the text sent to the status label, which must equal the stored problem text.
    QObject::connect(host.get(), &CLiveLib::UpdateStatusLabel, [&](const QString& text) { status = text; });
    EXPECT_EQ(host->Recorder().StartStopRecord(true), RecordCannotStart);
    EXPECT_FALSE(Fields(*host).recording.load());
    EXPECT_FALSE(Fields(*host).recordProblem.isEmpty());
    EXPECT_EQ(status, Fields(*host).recordProblem);
    // A start that fails sends no timer call and leaves no engine running.
    EXPECT_TRUE(timerCalls.empty());
    EXPECT_EQ(Fields(*host).engine, nullptr); // started for nothing, ended again
    std::vector<int32_t> block(960, 1 << 20);
    // With no recording running, a fed block is not counted.
    host->Recorder().RecordBlock(block.data(), 480); // ignored
    EXPECT_EQ(Fields(*host).recordedFrames.load(), 0);
}

TEST_F(HostRecord, ANameThatIsTakenKeepsTheOldRecorder)
{
    ASSERT_EQ(host->Recorder().OpenRecorder(dir.path(), QStringLiteral("a"), 1, kTemplate), 0);
    RecordFile* old = Fields(*host).recorder;
    // Creating fixed.wav first makes the name that "%b" with base "fixed" would give already
    // taken, so OpenRecorder returns 1 and keeps the previous recorder and base name.
    QFile taken(dir.path() + QStringLiteral("/fixed.wav"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    EXPECT_EQ(host->Recorder().OpenRecorder(dir.path(), QStringLiteral("fixed"), 1, QStringLiteral("%b")), 1);
    EXPECT_EQ(Fields(*host).recorder, old);
    EXPECT_EQ(Fields(*host).recordBaseName, QStringLiteral("a"));
    // Nor is the recorder replaced under a running recording.
    ASSERT_EQ(host->Recorder().StartStopRecord(true), RecordOk);
    // While recording, OpenRecorder returns 1 and the recorder stays the same, even for a free
    // name.
    EXPECT_EQ(host->Recorder().OpenRecorder(dir.path(), QStringLiteral("b"), 1, kTemplate), 1);
    EXPECT_EQ(Fields(*host).recorder, old);
    ASSERT_EQ(host->Recorder().StartStopRecord(false), RecordOk);
}

TEST_F(HostRecord, StoppingEndsTheEngineOnlyWhenNothingElseNeedsIt)
{
    struct Case {
        int32_t state;
        bool transmitting;
        bool playing;
        bool engineStays;
    } cases[] = {
        {LiveLinkIdle, false, false, false},
        {LiveLinkIdle, true, false, true},
        {LiveLinkIdle, false, true, true},
        {LiveLinkReady, false, false, true},
        {LiveLinkLive, false, false, true},
    };
    ASSERT_EQ(host->Recorder().OpenRecorder(dir.path(), QStringLiteral("e"), -1, kTemplate), 0);
    for (const Case& c : cases) {
        ASSERT_EQ(host->Recorder().StartStopRecord(true), RecordOk);
        ASSERT_NE(Fields(*host).engine, nullptr);
        // These are set between start and stop, so they only affect the decision made at the stop.
        Fields(*host).state.store(c.state);
        Fields(*host).transmitting.store(c.transmitting);
        Fields(*host).playing.store(c.playing);
        ASSERT_EQ(host->Recorder().StartStopRecord(false), RecordOk);
        EXPECT_EQ(Fields(*host).engine != nullptr, c.engineStays) << c.state << c.transmitting << c.playing;
        // Resetting the state and stopping the engine lets the next case's start build a new
        // engine, which the check after that start requires.
        Fields(*host).state.store(LiveLinkIdle);
        Fields(*host).transmitting.store(false);
        Fields(*host).playing.store(false);
        host->StopEngine();
    }
}

TEST_F(HostRecord, TheEncoderHookWritesTheCompanionVideoWhileRecording)
{
    mp4test::EncodeSettings encode;
    encode.frames = 75;
    // 75 x264 access units serve as the encoder's output, and the station takes the encoder's
    // picture size at a rate value of 25000.
    const std::vector<mp4test::AccessUnit> units = mp4test::EncodeX264(encode);
    ASSERT_FALSE(units.empty());
    station.videoWidth = uint16_t(encode.width);
    station.videoHeight = uint16_t(encode.height);
    station.videoFrameRate = 25000;
    host->NewProfile(&station);
    ASSERT_EQ(host->Recorder().OpenRecorder(dir.path(), QStringLiteral("v"), -1, kTemplate), 0);
    const QString wav = Fields(*host).recorder->FileName();
    // The companion video shares the WAV's name with ".wav" (4 characters) replaced by ".mp4".
    const QString mp4 = wav.left(wav.size() - 4) + QStringLiteral(".mp4");

    // A unit before the recording starts goes nowhere.
    host->StartEngine(0);
    Fields(*host).audioRunning.store(true);
    host->VideoEncoderOutput(units[0].bytes.data(), int(units[0].bytes.size()), 0);
    EXPECT_FALSE(QFileInfo::exists(mp4));

    ASSERT_EQ(host->Recorder().StartStopRecord(true), RecordOk);
    // A start with a station that carries video sets videoSending.
    EXPECT_TRUE(Fields(*host).videoSending.load());
    FeedStereo(4800); // before the first picture: not recorded
    // Pictures stamped with the camera's time of day, 300 ms behind the audio.
    for (size_t i = 0; i < units.size(); ++i) {
        // Timestamps are microseconds since midnight: the current time of day minus 300 ms,
        // multiplied by 1000.
        const int64_t pts = (int64_t(QTime::currentTime().msecsSinceStartOfDay()) - 300) * 1000;
        // The hook returns the number of bytes it accepted, which must be the whole unit.
        EXPECT_EQ(host->VideoEncoderOutput(units[i].bytes.data(), int(units[i].bytes.size()), pts),
                  int(units[i].bytes.size()));
    }
    const std::vector<int32_t> fed = FeedStereo(48000 * 3);
    ASSERT_EQ(host->Recorder().StartStopRecord(false), RecordOk) << Fields(*host).recordProblem.toStdString();
    Fields(*host).audioRunning.store(false);

    const Recording r = ReadRecording(wav);
    ASSERT_TRUE(r.ok);
    // Silence for the audio's lead over the first picture, then the audio.
    const std::vector<uint8_t> audio = Bytes24(Left(fed));
    ASSERT_GT(r.audio.size(), audio.size());
    // The padding is the extra bytes before the fed audio; it must be whole 3-byte samples, at
    // least 300 ms (14400 samples) and at most 400 ms (19200 samples), which leaves 100 ms of
    // slack for timing.
    const size_t pad = r.audio.size() - audio.size();
    EXPECT_EQ(pad % 3, 0u);
    EXPECT_GE(pad / 3, 48000u * 300 / 1000);
    EXPECT_LE(pad / 3, 48000u * 400 / 1000);
    EXPECT_TRUE(std::all_of(r.audio.begin(), r.audio.begin() + long(pad), [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), r.audio.begin() + long(pad)));
    ASSERT_TRUE(QFileInfo::exists(mp4));
    Mp4File reader;
    ASSERT_TRUE(reader.Open(mp4.toStdString()));
    ASSERT_TRUE(reader.OpenRead());
    size_t nals = 0;
    while (!reader.ReadNal().empty())
        ++nals;
    // The MP4 must hold at least as many NAL units as access units were sent, since one unit can
    // hold several NAL units.
    EXPECT_GE(nals, units.size());
}

TEST_F(HostRecord, TheVideoFormatComesFromTheStationOrTheCameraSettings)
{
    struct Case {
        uint16_t width, height;   // 1 x 1: the camera's own resolution
        int32_t stationRate;
        QSize storedSize;
        int storedRate;           // -1: not stored
        bool video;
        uint16_t expectWidth, expectHeight;
    } cases[] = {
        {320, 240, 25000, QSize(), -1, true, 320, 240},
        {1, 1, 25000, QSize(640, 360), -1, true, 640, 360},
        {1, 1, 0, QSize(640, 360), 30000, true, 640, 360},
        {320, 240, 0, QSize(), 50000, true, 320, 240},
        {320, 240, 0, QSize(), -1, false, 0, 0},      // no rate anywhere: no companion video
        {0, 0, 25000, QSize(640, 360), 25000, false, 0, 0},
    };
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.stationRate);
        // Clears the whole Video group so that keys stored for an earlier case do not reach this
        // one.
        store.remove(QStringLiteral("Video"));
        if (c.storedSize.isValid())
            store.setValue(QStringLiteral("Video/InputResolution"), c.storedSize);
        if (c.storedRate >= 0)
            store.setValue(QStringLiteral("Video/InputFramerate"), c.storedRate);
        station.videoWidth = c.width;
        station.videoHeight = c.height;
        station.videoFrameRate = c.stationRate;
        host->NewProfile(&station);
        // Each case gets its own number, so its file names differ from earlier cases in the same
        // folder.
        ASSERT_EQ(host->Recorder().OpenRecorder(dir.path(), QStringLiteral("fmt"), number++, kTemplate), 0);
        const QString wav = Fields(*host).recorder->FileName();
        const QString mp4 = wav.left(wav.size() - 4) + QStringLiteral(".mp4");
        ASSERT_EQ(host->Recorder().StartStopRecord(true), RecordOk);
        // videoSending follows the station width alone; the case with no rate still sends video
        // but writes no MP4.
        EXPECT_EQ(Fields(*host).videoSending.load(), c.width != 0);
        EXPECT_EQ(QFileInfo::exists(mp4), c.video);
        if (c.video) {
            const Mp4Movie& movie = Fields(*host).recorder->Video().Movie();
            ASSERT_EQ(movie.tracks.count(movie.videoTrack), 1u);
            // MP4 track headers store width and height in 16.16 fixed point, so shifting right by
            // 16 gives pixels.
            EXPECT_EQ(movie.tracks.at(movie.videoTrack).width >> 16, c.expectWidth);
            EXPECT_EQ(movie.tracks.at(movie.videoTrack).height >> 16, c.expectHeight);
            // The rate written is the station's when it is nonzero, otherwise the stored one.
            EXPECT_EQ(Fields(*host).recorder->Video().RateValue(),
                      uint32_t(c.stationRate ? c.stationRate : c.storedRate));
        }
        ASSERT_EQ(host->Recorder().StartStopRecord(false), RecordOk);
    }
}

TEST_F(HostRecord, ARecordingStoppedBeforeThePictureLeavesNoFiles)
{
    station.videoWidth = 160;
    station.videoHeight = 96;
    station.videoFrameRate = 25000;
    host->NewProfile(&station);
    ASSERT_EQ(host->Recorder().OpenRecorder(dir.path(), QStringLiteral("v"), -1, kTemplate), 0);
    const QString wav = Fields(*host).recorder->FileName();
    ASSERT_EQ(host->Recorder().StartStopRecord(true), RecordOk);
    // Audio is fed but no picture ever arrives, so at the stop both files are gone and number 1
    // stays free for the next recording.
    FeedStereo(48000 * 3);
    ASSERT_EQ(host->Recorder().StartStopRecord(false), RecordOk);
    EXPECT_FALSE(QFileInfo::exists(wav));
    EXPECT_FALSE(QFileInfo::exists(wav.left(wav.size() - 4) + QStringLiteral(".mp4")));
    EXPECT_EQ(Fields(*host).recordNumber, 1);
}

} // namespace
