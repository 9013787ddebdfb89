// The editor's transport through the real playback: the live panel and the
// engine host play the loaded file into a private PulseAudio server's
// "Studio Out", the host's position reports move the editor's cursor, Stop
// ends playback through the panel, and fast forward jumps the running
// playback until the end is near.
#include "../window/editorfixture.h"
#include "pulseserver.h"

namespace {

int SinkInputs(const testaudio::PulseServer& server)
{
    std::string out;
    if (!server.pactl("list short sink-inputs", &out))
        return -1;
    return int(std::count(out.begin(), out.end(), '\n'));
}

// One server for every case: the toolkit's audio keeps its connection to
// the first server it met for the life of the process.
class EditorPlayback : public edittest::EditorWindow {
protected:
    static void SetUpTestSuite()
    {
        server = new testaudio::PulseServer;
        environment = new testaudio::PulseEnvironment(*server);
    }
    static void TearDownTestSuite()
    {
        delete environment;
        delete server;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->ok()) << server->logText();
        EditorWindow::SetUp();
        host->outputDevice.name = QStringLiteral("Studio Out");
        host->SetupAudioFormat();
    }
    static testaudio::PulseServer* server;
    static testaudio::PulseEnvironment* environment;
};

testaudio::PulseServer* EditorPlayback::server = nullptr;
testaudio::PulseEnvironment* EditorPlayback::environment = nullptr;

TEST_F(EditorPlayback, PlayFollowsTheHostAndStopEndsIt)
{
    const QString take = Wav("take.wav", 12, 1, 11, 48000, 2);
    Open(true);
    ASSERT_TRUE(ClickAndLoad(take));
    ASSERT_EQ(CursorMs(), 1000);

    QTest::mouseClick(editor->ui->Play, Qt::LeftButton);
    ASSERT_TRUE(editor->playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->playing.load(); }, 10000));
    // The host's reports carry the cursor on, and the counter with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CursorMs() >= 1600; }, 20000)) << CursorMs();
    EXPECT_NE(editor->ui->CursorTime->text(), QStringLiteral("1s.00"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SinkInputs(*server) >= 1; }, 10000)) << "the file plays into the server";

    QTest::mouseClick(editor->ui->Stop, Qt::LeftButton);
    EXPECT_FALSE(editor->playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host->playing.load(); }, 10000));
    EXPECT_TRUE(editor->ui->controlbuttons->isEnabled());
    const qint64 stoppedAt = CursorMs();
    EXPECT_GE(stoppedAt, 1600);
    // A second Stop goes back to where Play started.
    QTest::mouseClick(editor->ui->Stop, Qt::LeftButton);
    EXPECT_EQ(CursorMs(), 1000);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(EditorPlayback, FastForwardWindsThroughTheFileAndStops)
{
    const QString take = Wav("wind.wav", 9, 0, 9);
    Open(true);
    ASSERT_TRUE(ClickAndLoad(take));
    QList<int> reports;
    QObject::connect(host.get(), &CLiveLib::newPlayingSample, editor.get(), [&](int ms) { reports << ms; });
    QTest::mouseClick(editor->ui->FFwd, Qt::LeftButton);
    ASSERT_TRUE(editor->playing);
    EXPECT_EQ(plays.first(), 2000);
    // Ticks of 500 ms jump 2 s on from the reported position until less
    // than 2 s remain. A tick that comes before the host's first report
    // after a jump asks for the same place again.
    const bool stopped = QTest::qWaitFor([&] { return !editor->playing; }, 20000);
    QStringList seen;
    for (int r : reports)
        seen << QString::number(r);
    for (qlonglong p : plays)
        seen << QStringLiteral("play %1").arg(p);
    ASSERT_TRUE(stopped) << CursorMs() << ": " << seen.join(',').toStdString();
    for (int i = 1; i < plays.size(); ++i)
        EXPECT_GE(plays[i], plays[i - 1]) << seen.join(',').toStdString();
    EXPECT_GE(plays.last(), 6000) << seen.join(',').toStdString();
    EXPECT_LE(plays.last(), 9000 - 1);
    EXPECT_GE(CursorMs() + 2000, 9000) << "it stops with less than 2 s left";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host->playing.load(); }, 10000));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(EditorPlayback, PlaybackStartedFromThePanelRestsTheEditor)
{
    const QString take = Wav("panel.wav", 12, 0, 12);
    Open(true);
    ASSERT_TRUE(ClickAndLoad(take));
    Q_EMIT panel->DisableEditWindow();
    EXPECT_TRUE(editor->playing);
    EXPECT_FALSE(editor->ui->controlbuttons->isEnabled());
    panel->StopPlay();
    EXPECT_FALSE(editor->playing);
    EXPECT_TRUE(editor->ui->controlbuttons->isEnabled());
}

} // namespace
