// The companion-video player and the decoder host: answers and status
// texts, the sleep rule, playback waiting for the host's audio clock, and
// seeks on the player's thread through MP4 files made by ffmpeg (libx264),
// one of them nine hours long so the 90 kHz time passes 2^31.
#include "hostfixture.h"

#include "host/video/decoder/decoderpreview.h"
#include "host/video/playvideo.h"
#include "host/video/videodecoder.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using hosttest::WaitFor;

namespace {

// Records every picture and the start time the player gave.
class TimesSink : public DecoderPreviewIF {
public:
    void SetStartTime(qint64 time) override
    {
        DecoderPreviewIF::SetStartTime(time);
        std::lock_guard<std::mutex> lock(mutex);
        startTimes.push_back(time);
    }
    void SetFrameSize(int width, int height) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        size = QSize(width, height);
    }
    bool ShowFrame(const uchar*, int, int, int, int, qint64) override { return false; }
    bool ShowNV12Frame(const uchar*, const uchar*, qint64 time) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        times.push_back(time);
        return true;
    }
    std::vector<qint64> Times()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return times;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        times.clear();
        startTimes.clear();
    }
    std::vector<qint64> StartTimes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return startTimes;
    }
    std::mutex mutex;
    std::vector<qint64> times;
    std::vector<qint64> startTimes;
    QSize size;
};

// MP4 companions made by ffmpeg: one NAL unit per sample (SEI removed), as
// the recorder writes them, and as ffmpeg writes them itself.
class Companions : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir();
        ASSERT_TRUE(folder->isValid());
        // 25 fps, IDR every 2 s, 6 s long.
        ASSERT_TRUE(Make("take.mp4", "testsrc2=size=320x240:rate=25", 150, "-g 50"));
        // One picture an hour for nine hours.
        ASSERT_TRUE(Make("nine hours.mp4", "testsrc2=size=320x240:rate=1/3600", 9, ""));
        // Samples of several NAL units, as ffmpeg writes them: SEI kept, and
        // pictures of eight slices.
        ASSERT_TRUE(Make("with sei.mp4", "testsrc2=size=320x240:rate=25", 10, "", false));
        ASSERT_TRUE(Make("slices.mp4", "testsrc2=size=320x240:rate=25", 50,
                         "-g 25 -x264-params slices=8:sliced-threads=0", false));
        // An IDR picture every 250 pictures (x264's default), 12 s long.
        ASSERT_TRUE(Make("long gop.mp4", "testsrc2=size=160x120:rate=25", 300, "-g 250"));
        // A recording whose first box claims fewer bytes than its own header.
        QFile whole(folder->filePath(QStringLiteral("take.mp4")));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QByteArray bytes = whole.readAll();
        bytes.replace(0, 4, QByteArray("\0\0\0\4", 4));
        QFile damaged(folder->filePath(QStringLiteral("damaged.mp4")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static bool Make(const char* name, const char* source, int frames, const char* extra, bool oneNal = true)
    {
        const QString path = folder->filePath(QString::fromLatin1(name));
        const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i " + std::string(source) +
                                    " -frames:v " + std::to_string(frames) + " -c:v libx264 -bf 0 " + extra +
                                    (oneNal ? " -bsf:v filter_units=remove_types=6" : "") + " '" +
                                    path.toStdString() + "'";
        return std::system(command.c_str()) == 0;
    }
    static QString Audio(const char* base)
    {
        return folder->filePath(QString::fromLatin1(base) + QStringLiteral(".wav"));
    }
    static QTemporaryDir* folder;
};
QTemporaryDir* Companions::folder = nullptr;

// A player with its decoder host and a recording sink, the companion of
// `base` open.
struct PlayerWithSink {
    explicit PlayerWithSink(const QString& audio, const std::atomic<int64_t>* audioClock = nullptr)
        : player(audioClock)
    {
        decoder.SetPreview(&sink);
        player.SetDecoder(&decoder);
        opened = player.Open(audio);
    }
    ~PlayerWithSink()
    {
        player.Play(false, 0);
        decoder.SetPreview(nullptr);
    }
    PlayVideo player;
    VideoDecoder decoder{-1, QStringLiteral("System default@System default")};
    TimesSink sink;
    bool opened = false;
};

TEST_F(Companions, AnswersAndStatusTexts)
{
    struct Case {
        const char* name;
        const char* audio;
        bool decoder;
        bool openAnswer;
        QString openText;
        bool playAnswer;
        QString playText;
    } cases[] = {
        {"no companion", "none", true, false, QString(), false,
         QStringLiteral("Cannot Start mp4v file, wrong format ??")},
        {"a damaged companion", "damaged", true, false, QStringLiteral("Cannot read mp4v file"), false,
         QStringLiteral("Cannot Start mp4v file, wrong format ??")},
        {"samples of several units", "with sei", true, true, QString(), true, QString()},
        {"pictures of several slices", "slices", true, true, QString(), true, QString()},
        {"no decoder", "take", false, true, QString(), false, QStringLiteral("VideoDecoder not set")},
        {"a recording's companion", "take", true, true, QString(), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool show : {false, true}) {
            SCOPED_TRACE(show ? "ShowAt" : "Play");
            PlayVideo player;
            VideoDecoder decoder(-1, QStringLiteral("System default@System default"));
            if (c.decoder)
                player.SetDecoder(&decoder);
            EXPECT_EQ(player.Open(Audio(c.audio)), c.openAnswer);
            EXPECT_EQ(player.ErrorText(), c.openText);
            EXPECT_EQ(show ? player.ShowAt(1000) : player.Play(true, 0), c.playAnswer);
            EXPECT_EQ(player.ErrorText(), c.playText);
            player.Play(false, 0);
            // Open clears the status.
            player.Open(Audio("none"));
            EXPECT_EQ(player.ErrorText(), QString());
        }
    }
}

TEST(PlayVideoRules, CompanionPathAndStepSleep)
{
    EXPECT_EQ(PlayVideo::CompanionPath(QStringLiteral("/rec/take 1.v2.wav")), QStringLiteral("/rec/take 1.v2.mp4"));
    struct Case {
        int64_t duration;
        int sleepMs;
    } cases[] = {{3000, 33}, {3600, 40}, {0, 10}, {89, 10}, {90, 1}, {int64_t(324000000), 3600000}};
    for (const Case& c : cases)
        EXPECT_EQ(PlayVideo::StepSleepMs(c.duration), c.sleepMs) << c.duration;
}

TEST(VideoDecoderHost, DelayControlAndSink)
{
    VideoDecoder decoder(-1, QStringLiteral("System default@System default"));
    EXPECT_EQ(decoder.BoundPort(), -1);
    struct Case {
        int value, answer;
    } cases[] = {{0, 231}, {264, 264}, {1000, 1000}, {0x10000 + 264, 264}};
    for (const Case& c : cases) {
        int value = c.value;
        decoder.Control(0, &value);
        EXPECT_EQ(value, c.answer) << c.value;
        EXPECT_EQ(decoder.DelayMs(), c.answer);
    }
    int stored = 1;
    decoder.Control(1, &stored);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(decoder.DelayMs(), 264);
    decoder.Control(0, nullptr);
    TimesSink sink;
    decoder.SetPreview(&sink);
    EXPECT_EQ(decoder.Preview(), &sink);
    decoder.SetPreviewStartTime(900);
    EXPECT_EQ(sink.startTime.load(), 900);
    decoder.Reset();
    EXPECT_EQ(decoder.Preview(), &sink);
    decoder.SetPreview(nullptr);
    EXPECT_EQ(decoder.Preview(), nullptr);
}

TEST_F(Companions, ShowAtSeeksOnThePlayersThreadFromTheLastIdr)
{
    struct Case {
        int positionMs;
        int64_t firstTime;  // the IDR picture decoding restarts at
        int64_t startTime;  // the picture before the target
        int64_t lastTime;
    } cases[] = {
        {100, 0, 4 * 3600, 5 * 3600},           // at least 240 ms
        {5000, 100 * 3600, 123 * 3600, 124 * 3600}, // IDR at 4000 ms
        {1999, 0, 48 * 3600, 49 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positionMs);
        PlayerWithSink under(Audio("take"));
        ASSERT_TRUE(under.opened);
        PlayVideo& player = under.player;
        TimesSink& sink = under.sink;
        ASSERT_TRUE(player.ShowAt(c.positionMs));
        ASSERT_TRUE(WaitFor([&] { return !player.Busy() && !sink.Times().empty() && sink.Times().back() == c.lastTime; }));
        const std::vector<qint64> times = sink.Times();
        EXPECT_EQ(times.front(), c.firstTime);
        EXPECT_EQ(int64_t(times.size()), (c.lastTime - c.firstTime) / 3600 + 1);
        EXPECT_EQ(sink.StartTimes(), std::vector<qint64>{c.startTime});
    }
}

TEST_F(Companions, ANewerShowAtSupersedesTheSeekInFlight)
{
    PlayerWithSink under(Audio("take"));
    ASSERT_TRUE(under.opened);
    PlayVideo& player = under.player;
    TimesSink& sink = under.sink;
    for (int position = 5800; position >= 1000; position -= 400)
        ASSERT_TRUE(player.ShowAt(position));
    // The last request wins: the picture at 1000 ms (unit 24), decoded from the IDR at 0.
    ASSERT_TRUE(WaitFor([&] { return !player.Busy() && !sink.Times().empty() && sink.Times().back() == 24 * 3600; }));
    EXPECT_EQ(sink.StartTimes().back(), 23 * 3600);
}

TEST_F(Companions, ASeekPastTwoToTheThirtyFirstKeepsTimesRising)
{
    PlayerWithSink under(Audio("nine hours"));
    ASSERT_TRUE(under.opened);
    PlayVideo& player = under.player;
    TimesSink& sink = under.sink;
    // 8 h 30 min: the ninth picture (at 8 h) is the one before the target.
    ASSERT_TRUE(player.ShowAt(30600000));
    const int64_t hour = int64_t(3600) * 90000;
    ASSERT_TRUE(WaitFor([&] { return !player.Busy() && sink.Times().size() == 9; }));
    const std::vector<qint64> times = sink.Times();
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_EQ(times[k], int64_t(k) * hour) << k;
    EXPECT_GT(times.back(), int64_t(INT32_MAX));
    EXPECT_EQ(sink.StartTimes(), std::vector<qint64>{7 * hour});
}

TEST_F(Companions, PlaybackWaitsForTheAudioClockThenPlaysEveryPicture)
{
    std::atomic<int64_t> audioClock{-1};
    PlayerWithSink under(Audio("take"), &audioClock);
    ASSERT_TRUE(under.opened);
    PlayVideo& player = under.player;
    TimesSink& sink = under.sink;
    ASSERT_TRUE(player.Play(true, 0));
    ASSERT_TRUE(WaitFor([&] { return player.WaitingForAudio(); }));
    EXPECT_TRUE(sink.Times().empty());
    // While playing, ShowAt leaves the playback alone.
    EXPECT_TRUE(player.ShowAt(3000));
    audioClock.store(0);
    // Six seconds of pictures, paced: the deadline leaves room for a
    // sanitizer build starved at the lowest priority on a busy machine.
    ASSERT_TRUE(WaitFor([&] { return sink.Times().size() == 150; }, 120000)) << sink.Times().size() << " pictures";
    const std::vector<qint64> times = sink.Times();
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_EQ(times[k], int64_t(k) * 3600) << k;
    // The end of the track ends the thread quietly.
    ASSERT_TRUE(WaitFor([&] { return !player.Busy(); }));
    EXPECT_FALSE(player.Playing());
    EXPECT_TRUE(player.ErrorText().isEmpty());
}

TEST_F(Companions, FilesOfSeveralUnitsPerSamplePlayEveryPictureOnce)
{
    struct Case {
        const char* audio;
        int pictures;
    } cases[] = {{"with sei", 10}, {"slices", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audio);
        std::atomic<int64_t> audioClock{0};
        PlayerWithSink under(Audio(c.audio), &audioClock);
        ASSERT_TRUE(under.opened);
        ASSERT_TRUE(under.player.Play(true, 0));
        ASSERT_TRUE(WaitFor([&] { return !under.player.Busy(); }, 30000));
        EXPECT_TRUE(under.player.ErrorText().isEmpty());
        // The decoder's own thread shows the last pictures after the player
        // has handed them over.
        ASSERT_TRUE(WaitFor([&] { return under.sink.Times().size() >= size_t(c.pictures); }, 30000))
            << under.sink.Times().size() << " pictures shown";
        const std::vector<qint64> times = under.sink.Times();
        ASSERT_EQ(times.size(), size_t(c.pictures));
        for (size_t k = 0; k < times.size(); ++k)
            EXPECT_EQ(times[k], int64_t(k) * 3600) << k;
        EXPECT_EQ(under.decoder.PicturesDecoded(), c.pictures);
        // A seek into the second second decodes from its IDR picture.
        if (c.pictures == 50) {
            under.sink.Clear();
            ASSERT_TRUE(under.player.ShowAt(1500));
            ASSERT_TRUE(WaitFor([&] { return !under.player.Busy() && under.sink.Times().size() == 13; }));
            EXPECT_EQ(under.sink.Times().front(), 25 * 3600);
            EXPECT_EQ(under.sink.Times().back(), 37 * 3600);
        }
    }
}

TEST_F(Companions, ShowAtFurtherFromItsIdrThanTheSlotsReachShowsTheLastPictureTheyReach)
{
    PlayerWithSink under(Audio("long gop"));
    ASSERT_TRUE(under.opened);
    PlayVideo& player = under.player;
    TimesSink& sink = under.sink;
    // 9 s: picture 224 after the IDR at 0; the slots hold pictures 0 to 61.
    ASSERT_TRUE(player.ShowAt(9000));
    ASSERT_TRUE(WaitFor([&] { return !player.Busy() && sink.Times().size() == 62; }));
    const std::vector<qint64> times = sink.Times();
    EXPECT_EQ(times.front(), 0);
    EXPECT_EQ(times.back(), 61 * 3600);
    // The preview starts at the picture before the last one, so it shows.
    EXPECT_EQ(sink.StartTimes(), std::vector<qint64>{60 * 3600});
    // Within reach, the target itself: 2 s is picture 50.
    sink.Clear();
    ASSERT_TRUE(player.ShowAt(2000));
    ASSERT_TRUE(WaitFor([&] { return !player.Busy() && !sink.Times().empty() && sink.Times().back() == 49 * 3600; }));
    EXPECT_EQ(sink.StartTimes(), std::vector<qint64>{48 * 3600});
}

// Players made, stopped and deleted one after another in one place: each
// player's thread has ended, its last steps before what follows, as the
// thread sanitizer sees it, whether it was stopped while playing or ended
// by itself after a seek.
TEST_F(Companions, APlayerIsDeletedOnlyAfterItsThreadHasEnded)
{
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        for (bool stopWhilePlaying : {true, false}) {
            PlayerWithSink under(Audio("take"));
            ASSERT_TRUE(under.opened);
            if (stopWhilePlaying) {
                ASSERT_TRUE(under.player.Play(true, 0));
                ASSERT_TRUE(WaitFor([&] { return !under.sink.Times().empty(); }));
                EXPECT_TRUE(under.player.Play(false, 0));
            } else {
                ASSERT_TRUE(under.player.ShowAt(1000));
                ASSERT_TRUE(WaitFor([&] { return !under.player.Busy(); }));
            }
        }
    }
}

TEST_F(Companions, PlayFromAPositionAndStopWhilePlaying)
{
    std::atomic<int64_t> audioClock{0};
    PlayerWithSink under(Audio("take"), &audioClock);
    ASSERT_TRUE(under.opened);
    PlayVideo& player = under.player;
    TimesSink& sink = under.sink;
    ASSERT_TRUE(player.Play(true, 4400));
    ASSERT_TRUE(WaitFor([&] { return sink.Times().size() >= 20; }));
    // Decoding restarted at the IDR at 4000 ms.
    EXPECT_EQ(sink.Times().front(), 100 * 3600);
    EXPECT_TRUE(player.Play(false, 0));
    EXPECT_FALSE(player.Busy());
    EXPECT_LE(sink.Times().size(), size_t(50));
}

} // namespace
