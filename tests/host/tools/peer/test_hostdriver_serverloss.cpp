// A sound server that goes away in the middle of a call and comes back: two
// headless host drivers on loopback, each on a private PulseAudio server of
// its own with a microphone that is a tone and a speaker that is a null sink
// (read on its monitor). The reporter's server crashes: its host says so (the
// audio error, a link LED no longer green) and, once the server is back,
// connects to it again, so the tones flow both ways again, in that call and
// in the next; with toolkit audio and with the Wasapi client's shared mode.
#include "hostdriverprocess.h"
#include "pulseserver.h"
#include "sourcerecorder.h"
#include "tonemeasure.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace serverloss {

using hosttest::Driver;

constexpr int kRate = 48000;
constexpr int kStudioHz = 600;
constexpr int kReporterHz = 900;
// The tones reach the far speaker well above this; silence and noise do not.
constexpr double kHeardDb = -50;

const char kStudioDevices[] = R"(
load-module module-null-sink sink_name=studio_speaker rate=48000 sink_properties="device.description='Studio Speaker'"
load-module module-sine-source source_name=studio_voice rate=48000 frequency=600 source_properties="device.description='Studio Voice'"
)";
const char kReporterDevices[] = R"(
load-module module-null-sink sink_name=reporter_speaker rate=48000 sink_properties="device.description='Reporter Speaker'"
load-module module-sine-source source_name=reporter_voice rate=48000 frequency=900 source_properties="device.description='Reporter Voice'"
)";

// The newest half second of what a speaker played.
testaudio::Tone Newest(const testaudio::SourceRecorder& speaker)
{
    const size_t size = speaker.Size();
    if (size < size_t(kRate))
        return {};
    return testaudio::MeasureTone(speaker.Window(size - kRate / 2, kRate / 2), kRate);
}

// Waits until the speaker plays a tone near `hz` above the heard level; the
// last measure in *tone.
bool WaitForTone(const testaudio::SourceRecorder& speaker, int hz, testaudio::Tone* tone)
{
    return hosttest::WaitFor(
        [&] {
            *tone = Newest(speaker);
            return std::abs(tone->hz - hz) < 3 && tone->rmsDb > kHeardDb;
        },
        30000);
}

bool WaitForSilence(const testaudio::SourceRecorder& speaker)
{
    return hosttest::WaitFor([&] { return speaker.Size() >= size_t(kRate) && Newest(speaker).rmsDb < kHeardDb; },
                             30000);
}

// A driver with a server's devices, and a recording of its speaker; both
// talk to that server only.
struct Side {
    Side(testaudio::PulseServer& server, const QString& phonebook, const char* station, const char* system,
         const char* microphone, const char* speaker, const char* speakerSink)
        : server(server), speakerMonitor(std::string(speakerSink) + ".monitor")
    {
        const testaudio::PulseEnvironment environment(server);
        driver = std::make_unique<Driver>(phonebook, QString::fromLatin1(station), QString(),
                                          QStringList{QStringLiteral("--input"), QString::fromLatin1(microphone),
                                                      QStringLiteral("--output"), QString::fromLatin1(speaker),
                                                      QStringLiteral("--system"), QString::fromLatin1(system)});
        Listen();
    }
    // A recording of the speaker from now on (again after its server came back).
    void Listen()
    {
        const testaudio::PulseEnvironment environment(server);
        hears.reset();
        hears = std::make_unique<testaudio::SourceRecorder>(speakerMonitor, kRate);
        hosttest::WaitFor([&] { return hears->Running(); }, 20000);
    }

    testaudio::PulseServer& server;
    const std::string speakerMonitor;
    std::unique_ptr<Driver> driver;
    std::unique_ptr<testaudio::SourceRecorder> hears;
};

// The studio listens, the reporter calls it, both transmit, and each hears
// the other's tone.
void Call(Side& studio, Side& reporter)
{
    studio.driver->Send("connect");
    ASSERT_TRUE(studio.driver->WaitForLine(QStringLiteral("connect ok"))) << studio.driver->Lines().toStdString();
    ASSERT_TRUE(studio.driver->WaitForLine(QStringLiteral("State %1").arg(LiveLinkWaiting)))
        << studio.driver->Lines().toStdString();
    reporter.driver->Send("connect");
    ASSERT_TRUE(reporter.driver->WaitForLine(QStringLiteral("connect ok"))) << reporter.driver->Lines().toStdString();
    reporter.driver->Send("transmit on");
    ASSERT_TRUE(reporter.driver->WaitForLine(QStringLiteral("transmit ok"))) << reporter.driver->Lines().toStdString();
    ASSERT_TRUE(studio.driver->WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive)))
        << studio.driver->Lines().toStdString();
    studio.driver->Send("transmit on");
    ASSERT_TRUE(studio.driver->WaitForLine(QStringLiteral("transmit ok"))) << studio.driver->Lines().toStdString();
    testaudio::Tone heard;
    EXPECT_TRUE(WaitForTone(*studio.hears, kReporterHz, &heard))
        << "the studio's speaker: " << heard.hz << " Hz at " << heard.rmsDb << " dB\n"
        << reporter.driver->Lines().toStdString();
    EXPECT_TRUE(WaitForTone(*reporter.hears, kStudioHz, &heard))
        << "the reporter's speaker: " << heard.hz << " Hz at " << heard.rmsDb << " dB\n"
        << reporter.driver->Lines().toStdString();
}

void HangUp(Side& studio, Side& reporter)
{
    reporter.driver->Send("disconnect");
    EXPECT_TRUE(reporter.driver->WaitForLine(QStringLiteral("disconnect ok"))) << reporter.driver->Lines().toStdString();
    studio.driver->Send("disconnect");
    EXPECT_TRUE(studio.driver->WaitForLine(QStringLiteral("disconnect ok"))) << studio.driver->Lines().toStdString();
}

// The reporter's side on `system`; the studio's always on toolkit audio.
void LoseTheServerMidCall(const char* system)
{
    testaudio::PulseServer studioServer(kStudioDevices);
    ASSERT_TRUE(studioServer.ok()) << studioServer.logText();
    testaudio::PulseServer reporterServer(kReporterDevices);
    ASSERT_TRUE(reporterServer.ok()) << reporterServer.logText();
    const int port = hosttest::FreeTestPort();
    ASSERT_NE(port, 0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString phonebook = folder.filePath(QStringLiteral("stations.csv"));
    ASSERT_TRUE(hosttest::WritePhonebook(phonebook, QStringLiteral("Studio,:%1,,,rtp,L16,100,\n\r"
                                                                  "Reporter,127.0.0.1:%1,,,rtp,L16,100,\n\r")
                                                       .arg(port)));
    Side studio(studioServer, phonebook, "Studio", "Standard Windows", "Studio Voice", "Studio Speaker",
                "studio_speaker");
    Side reporter(reporterServer, phonebook, "Reporter", system, "Reporter Voice", "Reporter Speaker",
                  "reporter_speaker");
    ASSERT_TRUE(studio.driver->Started());
    ASSERT_TRUE(reporter.driver->Started());
    ASSERT_TRUE(studio.hears->Running() && reporter.hears->Running());
    Call(studio, reporter);
    if (::testing::Test::HasFatalFailure())
        return;
    // Green: the studio's audio arrives.
    ASSERT_TRUE(reporter.driver->WaitForLine(QStringLiteral("DrawLED 0"))) << reporter.driver->Lines().toStdString();

    // The reporter's server crashes and stays away for a while: the studio
    // hears nothing more, and the reporter's host says its audio is gone, by
    // the audio error and by its LED, which is no longer green. Back, the
    // same call carries both tones again. The toolkit tries once by itself,
    // three seconds after the loss, to connect again: a server back before
    // that and one back after it.
    for (const int awayMs : {0, 5000}) {
        SCOPED_TRACE(awayMs);
        const int beforeCrash = reporter.driver->Mark();
        reporterServer.crash();
        QElapsedTimer away;
        away.start();
        EXPECT_TRUE(WaitForSilence(*studio.hears)) << "the studio still hears " << Newest(*studio.hears).hz << " Hz";
        EXPECT_TRUE(reporter.driver->WaitForLineSince(beforeCrash, QStringLiteral("AudioError 1")))
            << reporter.driver->Lines().toStdString();
        EXPECT_TRUE(reporter.driver->WaitForLineSince(beforeCrash, QStringLiteral("DrawLED [1-9]")))
            << reporter.driver->Lines().toStdString();
        // How long the server is away is the case's, not an outcome waited for.
        hosttest::WaitFor([&] { return away.elapsed() >= awayMs; }, awayMs + 1000);

        ASSERT_TRUE(reporterServer.start()) << reporterServer.logText();
        reporter.Listen();
        ASSERT_TRUE(reporter.hears->Running());
        testaudio::Tone heard;
        EXPECT_TRUE(WaitForTone(*studio.hears, kReporterHz, &heard))
            << "the studio's speaker: " << heard.hz << " Hz at " << heard.rmsDb << " dB\n"
            << reporter.driver->Lines().toStdString();
        EXPECT_TRUE(WaitForTone(*reporter.hears, kStudioHz, &heard))
            << "the reporter's speaker: " << heard.hz << " Hz at " << heard.rmsDb << " dB\n"
            << reporter.driver->Lines().toStdString();
        EXPECT_TRUE(reporter.driver->WaitForLine(QStringLiteral("DrawLED 0"))) << reporter.driver->Lines().toStdString();
    }

    // And the next call, whose audio starts afresh, too.
    HangUp(studio, reporter);
    EXPECT_TRUE(WaitForSilence(*studio.hears));
    EXPECT_TRUE(WaitForSilence(*reporter.hears));
    Call(studio, reporter);
    HangUp(studio, reporter);
}

TEST(HostDriverServerLoss, WithToolkitAudioTheToneFlowsBothWaysAgainInThatCallAndTheNext)
{
    LoseTheServerMidCall("Standard Windows");
}

TEST(HostDriverServerLoss, WithTheWasapiSharedModeTheToneFlowsBothWaysAgainInThatCallAndTheNext)
{
    LoseTheServerMidCall("Wasapi");
}

} // namespace serverloss
} // namespace
