// The editor's transport through the real playback: the live panel and the
// engine host play the loaded file into a private PulseAudio server's
// "Studio Out", the host's position reports move the editor's cursor, Stop
// ends playback through the panel, and fast forward jumps the running
// playback until the end is near.
#include "../window/editorfixture.h"
#include "pulseserver.h"
#include "sourcerecorder.h"
#include "hostfixture.h"
#include "engine/base/protocolcode.h"

#include <cmath>

namespace {

int SinkInputs(const testaudio::PulseServer& server)
{
    std::string out;
    if (!server.pactl("list short sink-inputs", &out))
        return -1;
    return int(std::count(out.begin(), out.end(), '\n'));
}

// A tone at hz for seconds, at a quarter of full scale, on every channel.
std::vector<int16_t> Tone(double hz, double seconds, int rate, int channels)
{
    std::vector<int16_t> samples;
    const int64_t frames = int64_t(seconds * rate);
    samples.reserve(size_t(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        const auto value = int16_t(std::lround(8192 * std::sin(2 * M_PI * hz * double(i) / rate)));
        for (int c = 0; c < channels; ++c)
            samples.push_back(value);
    }
    return samples;
}

// The share of the window's power at hz (Goertzel over Parseval): near 1
// for the clean tone, near 0 without it; and the window's level in dBFS.
struct Heard {
    double share = 0;
    double levelDb = -200;
};
Heard Listen(const std::vector<int32_t>& window, double hz, int rate)
{
    Heard heard;
    if (window.empty())
        return heard;
    const double coefficient = 2 * std::cos(2 * M_PI * hz / rate);
    double s1 = 0, s2 = 0, energy = 0;
    for (const int32_t sample : window) {
        const double x = double(sample) / 2147483648.0;
        energy += x * x;
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    const auto n = double(window.size());
    heard.share = energy > 0 ? 2 * power / (n * energy) : 0;
    heard.levelDb = energy > 0 ? 10 * std::log10(energy / n) : -200;
    return heard;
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
        Fields(*host).outputDevice.name = QStringLiteral("Studio Out");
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return Fields(*host).playing.load(); }, 10000));
    // The host's reports carry the cursor on, and the counter with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CursorMs() >= 1600; }, 20000)) << CursorMs();
    EXPECT_NE(editor->ui->CursorTime->text(), QStringLiteral("1s.00"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SinkInputs(*server) >= 1; }, 10000)) << "the file plays into the server";

    QTest::mouseClick(editor->ui->Stop, Qt::LeftButton);
    EXPECT_FALSE(editor->playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Fields(*host).playing.load(); }, 10000));
    EXPECT_TRUE(editor->ui->controlbuttons->isEnabled());
    const qint64 stoppedAt = CursorMs();
    EXPECT_GE(stoppedAt, 1600);
    // A second Stop goes back to where Play started.
    QTest::mouseClick(editor->ui->Stop, Qt::LeftButton);
    EXPECT_EQ(CursorMs(), 1000);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// The microphone ("Desk Mic") while the editor plays: running, or suspended
// once the file is heard (it stops handing over blocks). A source suspended
// before Play is left out: the toolkit's start of a capture stream on it may
// wait for good.
enum class Microphone { Running, SuspendedWhilePlaying };

// What the editor plays is heard on the output the panel plays to (the
// server's "Studio Out", recorded from its monitor), through the toolkit's
// and the shared-mode audio system, with cue on and off, without a station
// and with an RTP and a SIP station chosen; and with a microphone that hands
// over nothing, through which the file cannot reach the output.
class EditorPlaybackHeard
    : public EditorPlayback,
      public testing::WithParamInterface<std::tuple<const char*, bool, int, Microphone>> {
protected:
    void TearDown() override
    {
        server->pactl("suspend-source desk_mic 0");
        EditorPlayback::TearDown();
    }
};

TEST_P(EditorPlaybackHeard, PlayIsHeardOnTheOutput)
{
    constexpr double kHz = 2750;
    constexpr int kRate = 48000;
    const auto [system, cue, protocol, microphone] = GetParam();
    StationProfile station = hosttest::Station(protocol);
    if (protocol >= 0)
        host->NewProfile(&station);
    ZuvoAudioDevice input, output;
    input.name = QStringLiteral("Desk Mic");
    output.name = QStringLiteral("Studio Out");
    host->NewAudioIO(QLatin1String(system), input, output, 0, 0, -1);
    const QString take = Path(QStringLiteral("tone.wav"));
    ASSERT_TRUE(wavtest::WriteWav(take, Tone(kHz, 12, kRate, 2), kRate, 2));
    testaudio::SourceRecorder speaker("studio_out.monitor", kRate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return speaker.Running(); }, 20000));
    Open(true);
    if (protocol >= 0)
        panel->NewProfile(&station, 1);
    if (cue)
        panel->on_Cue(true);
    ASSERT_TRUE(ClickAndLoad(take));
    // Each look takes the last 100 ms recorded from `from` on.
    Heard heard;
    const auto toneHeardFrom = [&](size_t from) {
        return QTest::qWaitFor(
            [&] {
                const size_t size = speaker.Size();
                if (size < from + kRate / 10)
                    return false;
                heard = Listen(speaker.Window(size - kRate / 10, kRate / 10), kHz, kRate);
                return heard.share > 0.8 && heard.levelDb > -30;
            },
            20000);
    };
    const size_t before = speaker.Size();
    QTest::mouseClick(editor->ui->Play, Qt::LeftButton);
    ASSERT_TRUE(editor->playing);
    EXPECT_TRUE(toneHeardFrom(before)) << "share " << heard.share << ", level " << heard.levelDb << " dBFS";
    if (microphone == Microphone::SuspendedWhilePlaying) {
        ASSERT_TRUE(server->pactl("suspend-source desk_mic 1"));
        // Two seconds of the output later whatever the microphone had handed
        // over before is long played out.
        EXPECT_TRUE(toneHeardFrom(speaker.Size() + 2 * kRate))
            << "share " << heard.share << ", level " << heard.levelDb << " dBFS";
    }
    QTest::mouseClick(editor->ui->Stop, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Fields(*host).playing.load(); }, 10000));
}

// The toolkit's silent microphone cases come first: within one process the
// toolkit's output stays silent once the shared-mode client has played
// (whichever way the engine's paths run), and these cases use the toolkit.
INSTANTIATE_TEST_SUITE_P(
    MicrophoneSilent, EditorPlaybackHeard,
    testing::Values(std::make_tuple("Standard Windows", true, -1, Microphone::SuspendedWhilePlaying),
                    std::make_tuple("Standard Windows", false, int(ProtocolRtp), Microphone::SuspendedWhilePlaying)));

INSTANTIATE_TEST_SUITE_P(Systems, EditorPlaybackHeard,
                         testing::Combine(testing::Values("Standard Windows", "Wasapi"), testing::Bool(),
                                          testing::Values(-1, int(ProtocolRtp), int(ProtocolSip)),
                                          testing::Values(Microphone::Running)));

// The shared-mode system's silent microphone, after every toolkit case.
INSTANTIATE_TEST_SUITE_P(
    MicrophoneSilentShared, EditorPlaybackHeard,
    testing::Values(std::make_tuple("Wasapi", true, -1, Microphone::SuspendedWhilePlaying),
                    std::make_tuple("Wasapi", false, int(ProtocolSip), Microphone::SuspendedWhilePlaying)));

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Fields(*host).playing.load(); }, 10000));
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
