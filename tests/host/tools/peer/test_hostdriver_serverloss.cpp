// A sound server that goes away in the middle of a call and comes back: two
// headless host drivers on loopback, each on a private PulseAudio server of
// its own with a microphone that is a tone and a speaker that is a null sink
// (read on its monitor). The reporter's server crashes: its host says so (the
// audio error, a link LED no longer green) and, once the server is back,
// connects to it again, so the tones flow both ways again, in that call and
// in the next; with toolkit audio and with the Wasapi client's shared mode.
// A server that crashes between calls, or before the first, while no audio
// runs, does not keep the next call off the air either.
#include "pulseserver.h"
#include "studioandreporter.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace serverloss {

using hosttest::Driver;
using hosttest::Newest;
using hosttest::WaitForSilence;

// A driver with a server's devices, and a recording of its speaker; both
// talk to that server only.
struct Side {
    Side(testaudio::PulseServer& server, const QString& phonebook, const char* station, const char* system,
         const char* microphone, const char* speaker, const char* speakerSink, const char* start = "launch")
        : server(server), speakerMonitor(std::string(speakerSink) + ".monitor")
    {
        const testaudio::PulseEnvironment environment(server);
        driver = std::make_unique<Driver>(phonebook, QString::fromLatin1(station), QString(),
                                          QStringList{QStringLiteral("--input"), QString::fromLatin1(microphone),
                                                      QStringLiteral("--output"), QString::fromLatin1(speaker),
                                                      QStringLiteral("--system"), QString::fromLatin1(system),
                                                      QStringLiteral("--start"), QString::fromLatin1(start)});
        Listen();
    }
    // A recording of the speaker from now on (again after its server came back).
    void Listen()
    {
        const testaudio::PulseEnvironment environment(server);
        hears.reset();
        hears = std::make_unique<testaudio::SourceRecorder>(speakerMonitor, hosttest::kToneRate);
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
    ASSERT_NO_FATAL_FAILURE(hosttest::Listen(*studio.driver));
    ASSERT_NO_FATAL_FAILURE(hosttest::CallIn(*studio.driver, *reporter.driver));
    hosttest::HearEachOther(*studio.hears, *reporter.hears, *studio.driver, *reporter.driver);
}

// Each side's server and driver; the reporter's side on `system`, its audio
// started at launch or by the first link (`start`), the studio's always on
// toolkit audio from launch.
struct Stations {
    explicit Stations(const char* system, const char* start = "launch") : system(system), start(start) {}
    // Starts both; false (with the test's failures said) when one does not.
    bool Start()
    {
        EXPECT_TRUE(studioServer.ok()) << studioServer.logText();
        EXPECT_TRUE(reporterServer.ok()) << reporterServer.logText();
        EXPECT_TRUE(phonebook.Written());
        if (!studioServer.ok() || !reporterServer.ok() || !phonebook.Written())
            return false;
        studio = std::make_unique<Side>(studioServer, phonebook.Path(), "Studio", "Standard Windows", "Studio Voice",
                                        "Studio Speaker", "studio_speaker");
        reporter = std::make_unique<Side>(reporterServer, phonebook.Path(), "Reporter", system, "Reporter Voice",
                                          "Reporter Speaker", "reporter_speaker", start);
        EXPECT_TRUE(studio->driver->Started());
        EXPECT_TRUE(reporter->driver->Started());
        EXPECT_TRUE(studio->hears->Running() && reporter->hears->Running());
        return !::testing::Test::HasFailure();
    }

    const char* const system;
    const char* const start;
    testaudio::PulseServer studioServer{hosttest::kStudioDevices};
    testaudio::PulseServer reporterServer{hosttest::kReporterDevices};
    const hosttest::StudioAndReporter phonebook;
    std::unique_ptr<Side> studio;
    std::unique_ptr<Side> reporter;
};

void LoseTheServerMidCall(const char* system)
{
    Stations stations(system);
    ASSERT_TRUE(stations.Start());
    testaudio::PulseServer& reporterServer = stations.reporterServer;
    Side& studio = *stations.studio;
    Side& reporter = *stations.reporter;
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
        hosttest::HearEachOther(*studio.hears, *reporter.hears, *studio.driver, *reporter.driver);
        EXPECT_TRUE(reporter.driver->WaitForLine(QStringLiteral("DrawLED 0"))) << reporter.driver->Lines().toStdString();
    }

    // And the next call, whose audio starts afresh, too.
    hosttest::HangUp(*studio.driver, *reporter.driver);
    EXPECT_TRUE(WaitForSilence(*studio.hears));
    EXPECT_TRUE(WaitForSilence(*reporter.hears));
    Call(studio, reporter);
    hosttest::HangUp(*studio.driver, *reporter.driver);
}

TEST(HostDriverServerLoss, WithToolkitAudioTheToneFlowsBothWaysAgainInThatCallAndTheNext)
{
    LoseTheServerMidCall("Standard Windows");
}

TEST(HostDriverServerLoss, WithTheWasapiSharedModeTheToneFlowsBothWaysAgainInThatCallAndTheNext)
{
    LoseTheServerMidCall("Wasapi");
}

// Between two calls the reporter runs no audio. Its server crashes and stays
// away past the toolkit's own single attempt to connect again (three seconds
// after it saw the loss); back, the next call carries both tones.
TEST(HostDriverServerLoss, WithToolkitAudioAServerLostBetweenCallsCarriesTheNextCall)
{
    Stations stations("Standard Windows");
    ASSERT_TRUE(stations.Start());
    Side& studio = *stations.studio;
    Side& reporter = *stations.reporter;
    Call(studio, reporter);
    if (::testing::Test::HasFatalFailure())
        return;
    // Transmit off, then the link: the reporter's audio stops.
    reporter.driver->Send("transmit off");
    ASSERT_TRUE(reporter.driver->WaitForLine(QStringLiteral("transmit ok"))) << reporter.driver->Lines().toStdString();
    hosttest::HangUp(*studio.driver, *reporter.driver);
    ASSERT_TRUE(WaitForSilence(*studio.hears));

    const int beforeCrash = reporter.driver->Mark();
    stations.reporterServer.crash();
    ASSERT_TRUE(reporter.driver->WaitForLineSince(beforeCrash, QStringLiteral("EngineFailed")))
        << reporter.driver->Lines().toStdString();
    // How long the server is away is the case's, not an outcome waited for.
    constexpr int kAwayMs = 6000;
    QElapsedTimer away;
    away.start();
    hosttest::WaitFor([&] { return away.elapsed() >= kAwayMs; }, kAwayMs + 1000);
    // No audio ran: nothing was lost, nothing said.
    EXPECT_FALSE(reporter.driver->WaitForLineSince(beforeCrash, QStringLiteral("AudioError \\d"), 0))
        << reporter.driver->Lines().toStdString();

    ASSERT_TRUE(stations.reporterServer.start()) << stations.reporterServer.logText();
    reporter.Listen();
    ASSERT_TRUE(reporter.hears->Running());
    Call(studio, reporter);
    hosttest::HangUp(*studio.driver, *reporter.driver);
}

// The reporter's audio has not run yet, but its device list has connected
// the toolkit to the server. The server crashes and stays away past the
// toolkit's own single attempt to connect again; back, the first call
// carries both tones.
TEST(HostDriverServerLoss, WithToolkitAudioAServerLostBeforeTheFirstCallCarriesIt)
{
    Stations stations("Standard Windows", "link");
    ASSERT_TRUE(stations.Start());
    Side& studio = *stations.studio;
    Side& reporter = *stations.reporter;
    // Its devices are chosen (and listed) once it says its link state.
    ASSERT_TRUE(reporter.driver->WaitForLine(QStringLiteral("State \\d"))) << reporter.driver->Lines().toStdString();

    const int beforeCrash = reporter.driver->Mark();
    stations.reporterServer.crash();
    ASSERT_TRUE(reporter.driver->WaitForLineSince(beforeCrash, QStringLiteral("EngineFailed")))
        << reporter.driver->Lines().toStdString();
    // How long the server is away is the case's, not an outcome waited for.
    constexpr int kAwayMs = 6000;
    QElapsedTimer away;
    away.start();
    hosttest::WaitFor([&] { return away.elapsed() >= kAwayMs; }, kAwayMs + 1000);

    ASSERT_TRUE(stations.reporterServer.start()) << stations.reporterServer.logText();
    reporter.Listen();
    ASSERT_TRUE(reporter.hears->Running());
    Call(studio, reporter);
    hosttest::HangUp(*studio.driver, *reporter.driver);
}

} // namespace serverloss
} // namespace
