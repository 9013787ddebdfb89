// The playlist file reader and the player part loading files and lists: which
// files load, what the editor is told, the items' lengths and rates from
// the renderer, the remaining-time display and moving through the list.
#include "hostfixture.h"
#include "host/playback/playlistfile.h"
#include "netbench/wavio.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A WAV file of `seconds` of silence-free ramp at the rate and channels.
void WriteWav(const QString& path, int rate, int channels, double seconds)
{
    netbench::WavAudio audio;
    audio.rate = rate;
    audio.channels = channels;
    audio.samples.resize(size_t(seconds * rate) * size_t(channels));
    for (size_t i = 0; i < audio.samples.size(); ++i)
        audio.samples[i] = int32_t((i % 200) * 1000000);
    ASSERT_TRUE(netbench::WriteWav(path.toStdString(), audio, 16));
}

struct ListItem {
    QString name; // empty: no keys at all
    QString friendly;
    qint64 total;
    qint64 start; // -1000: no key
    qint64 end;   // -1000: no key
};

void WriteList(const QString& path, int size, const std::vector<ListItem>& items)
{
    QSettings list(path, QSettings::IniFormat);
    list.setValue(QStringLiteral("size/size"), size);
    for (size_t i = 0; i < items.size(); ++i) {
        const ListItem& item = items[i];
        if (item.name.isEmpty())
            continue;
        const QString key = QStringLiteral("item_%1/").arg(i);
        list.setValue(key + QStringLiteral("name"), item.name);
        list.setValue(key + QStringLiteral("friendly-name"), item.friendly);
        list.setValue(key + QStringLiteral("total"), item.total);
        if (item.start != -1000)
            list.setValue(key + QStringLiteral("part_0/start"), item.start);
        if (item.end != -1000)
            list.setValue(key + QStringLiteral("part_0/end"), item.end);
    }
    list.sync();
}

class Playlist : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WriteWav(Path("a.wav"), 48000, 2, 1.0);
        WriteWav(Path("b.WAV"), 44100, 1, 2.0);
        WriteWav(Path("c.BWF"), 32000, 2, 0.5);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(Playlist, ReadsEveryItemOrNone)
{
    struct Case {
        const char* name;
        int size;
        std::vector<ListItem> items;
        bool keepMissing;
        int expected;
    };
    const Case cases[] = {
        {"whole", 3, {{"a.wav", "A", 48000, 10, 20}, {"b.WAV", "", 88200, -1000, -1000}, {"c.BWF", "C", 16000, -5, 0}},
         false, 3},
        {"second file missing", 3, {{"a.wav", "", 1, 0, 1}, {"gone.wav", "", 1, 0, 1}, {"c.BWF", "", 1, 0, 1}}, false,
         0},
        {"second file missing, kept", 3, {{"a.wav", "", 1, 0, 1}, {"gone.wav", "", 1, 0, 1}, {"c.BWF", "", 1, 0, 1}},
         true, 3},
        {"fewer entries than its size", 2, {{"a.wav", "", 1, 0, 1}}, false, 0},
        {"size zero", 0, {{"a.wav", "", 1, 0, 1}}, false, 0},
        {"size beyond any list", kMaxPlaylistItems + 1, {{"a.wav", "", 1, 0, 1}}, false, 0},
    };
    for (const Case& c : cases) {
        const QString list = Path("list.lpl");
        QFile::remove(list);
        WriteList(list, c.size, c.items);
        PlaylistFile reader;
        EXPECT_EQ(reader.Read(list, c.keepMissing), c.expected) << c.name;
        EXPECT_EQ(reader.count, c.expected) << c.name;
        EXPECT_EQ(reader.items != nullptr, c.expected > 0) << c.name;
    }

    // The parts of the whole list: no keys read as 0 to the total, an end
    // of 0 as the total, a negative start as 0; names made absolute.
    WriteList(Path("list.lpl"), 3, cases[0].items);
    PlaylistFile reader;
    ASSERT_EQ(reader.Read(Path("list.lpl"), false), 3);
    EXPECT_STREQ(reader.items[0].path, Path("a.wav").toLocal8Bit().constData());
    EXPECT_EQ(QString::fromUtf16(reader.items[0].friendlyName), QStringLiteral("A"));
    const int32_t parts[3][2] = {{10, 20}, {0, 88200}, {0, 16000}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(reader.items[i].partCount, 1);
        EXPECT_EQ(reader.items[i].parts[0].start, parts[i][0]) << i;
        EXPECT_EQ(reader.items[i].parts[0].end, parts[i][1]) << i;
    }
}

TEST_F(Playlist, LoadsWavAndBwfFilesAndListsAndTellsTheEditor)
{
    struct Case {
        QString path;
        int expected;
        int editorCalls;
        QString editorPath; // of the last call
        int items;
    };
    WriteList(Path("three.lpl"), 3, {{"a.wav", "", 48000, -1000, -1000}, {"b.WAV", "", 88200, -1000, -1000},
                                      {"c.BWF", "", 16000, -1000, -1000}});
    WriteList(Path("broken.lpl"), 2, {{"a.wav", "", 48000, -1000, -1000}, {"gone.wav", "", 1, -1000, -1000}});
    QFile mp3(Path("song.mp3"));
    ASSERT_TRUE(mp3.open(QIODevice::WriteOnly));
    mp3.write("ID3");
    mp3.close();
    // A path whose local encoding does not fit an item's 256 bytes.
    const QString deep = dir.path() + QLatin1Char('/') + QString(120, QLatin1Char('d')) + QLatin1Char('/') +
                         QString(120, QLatin1Char('e'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longPath = deep + QStringLiteral("/long.wav");
    ASSERT_GE(longPath.toLocal8Bit().size(), kItemPathSize);
    WriteWav(longPath, 48000, 2, 0.5);

    const QString none = QStringLiteral("nonexistentfile.wav");
    const Case cases[] = {
        {Path("a.wav"), 0, 1, Path("a.wav"), 1},
        {Path("c.BWF"), 0, 1, Path("c.BWF"), 1},
        {Path("three.lpl"), 0, 1, Path("three.lpl"), 3},
        {Path("song.mp3"), 1, 1, none, 0},
        {Path("broken.lpl"), 1, 1, none, 0},
        {longPath, 1, 1, none, 0},
        {Path("missing.wav"), 1, 0, QString(), 0},
    };
    for (const Case& c : cases) {
        CLiveLib host;
        QSignalSpy editor(&host, &CLiveLib::NewPlayFileEditor);
        EXPECT_EQ(host.Playback().LoadPlayFile(c.path), c.expected) << c.path.toStdString();
        EXPECT_EQ(editor.size(), c.editorCalls) << c.path.toStdString();
        if (!editor.isEmpty()) {
            EXPECT_EQ(editor.last().at(0).toString(), c.editorPath) << c.path.toStdString();
        }
        EXPECT_EQ(Fields(host).playRequest.itemCount, c.items) << c.path.toStdString();
        EXPECT_EQ(Fields(host).playFile.isEmpty(), c.expected != 0) << c.path.toStdString();
    }
}

TEST_F(Playlist, TheRendererFillsTheItemsAndTheRemainingTimeFollowsTheCurrentOne)
{
    WriteList(Path("three.lpl"), 3, {{"a.wav", "", 48000, -1000, -1000}, {"b.WAV", "", 88200, 44100, 0},
                                      {"c.BWF", "", 16000, -1000, -1000}});
    CLiveLib host;
    ASSERT_EQ(host.Playback().LoadPlayFile(Path("three.lpl")), 0);
    ASSERT_EQ(Fields(host).playRequest.itemCount, 3);
    const int32_t rates[3] = {48000, 44100, 32000};
    const int32_t channels[3] = {2, 1, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Fields(host).playRequest.items[i].sampleRate, rates[i]) << i;
        EXPECT_EQ(Fields(host).playRequest.items[i].channels, channels[i]) << i;
    }
    // Item 1 plays its part from 1 s to its end: 1 s left, shown as 2 s.
    QSignalSpy moved(&host, &CLiveLib::PlayListFileNrUpdated);
    host.Playback().NewPlaylistStart(1);
    EXPECT_EQ(Fields(host).playIndex, 1);
    EXPECT_EQ(Fields(host).playRemaining.load(), 44100);
    EXPECT_EQ(Fields(host).remainingSeconds.load(), 2);
    host.Playback().NewPlaylistStart(7); // beyond the list: stays
    EXPECT_EQ(Fields(host).playIndex, 1);
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved.last().at(0).toInt(), 1);
    host.Playback().UpdatePlayRemaining(44100 * 125); // at item 1's rate, shown one second up
    EXPECT_EQ(Fields(host).remainingMinutes.load(), 2);
    EXPECT_EQ(Fields(host).remainingSeconds.load(), 6);

    // Reloading the list keeps it, item 0 current again.
    EXPECT_EQ(host.Playback().LoadPlayFile(QString()), 0);
    EXPECT_EQ(Fields(host).playRequest.itemCount, 3);
    // The editor asks for the channel count: the same for every item gives it.
    EXPECT_EQ(host.Playback().AskMonoStereo(Fields(host).playRequest.items, 1), 2);
    EXPECT_EQ(host.Playback().AskMonoStereo(Fields(host).playRequest.items + 1, 1), 1);
    EXPECT_EQ(host.Playback().AskMonoStereo(nullptr, 3), 0);
    EXPECT_EQ(host.Playback().AskMonoStereo(Fields(host).playRequest.items, 0), 0);
}

TEST_F(Playlist, NothingToPlayWithoutALoadedList)
{
    CLiveLib host;
    EXPECT_EQ(host.Playback().StartPlay(0, 0), 1);
    EXPECT_EQ(host.Playback().StartPlay(-2, 0), 1);
    EXPECT_FALSE(Fields(host).playing.load());
}

// A play asks the host for the engine and the window's play timer; its stop
// with no link or transmit gives back the timer, the devices and the engine.
TEST_F(Playlist, APlayTakesTheEngineAndTheTimerAndItsStopGivesThemBack)
{
    CLiveLib host;
    ASSERT_EQ(host.Playback().LoadPlayFile(Path("a.wav")), 0);
    QSignalSpy timer(&host, &CLiveLib::StartStopTimer);
    ASSERT_EQ(Fields(host).engine, nullptr);
    ASSERT_EQ(host.Playback().StartPlay(0, 0), 0);
    EXPECT_TRUE(Fields(host).playing.load());
    EXPECT_NE(Fields(host).engine, nullptr);
    ASSERT_EQ(timer.size(), 1);
    EXPECT_EQ(timer.at(0).at(0).value<TimerRequest>(), PlayTimerStart);
    EXPECT_GT(timer.at(0).at(1).toInt(), 0);

    ASSERT_EQ(host.Playback().StartPlay(-2, 0), 0);
    EXPECT_FALSE(Fields(host).playing.load());
    ASSERT_EQ(timer.size(), 2);
    EXPECT_EQ(timer.at(1).at(0).value<TimerRequest>(), PlayTimerStop);
    EXPECT_EQ(timer.at(1).at(1).toInt(), 0);
    EXPECT_FALSE(Fields(host).audioRunning.load());
    EXPECT_EQ(Fields(host).engine, nullptr);
}

} // namespace
