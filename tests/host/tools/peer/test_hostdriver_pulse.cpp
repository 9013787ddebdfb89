// Two headless host drivers on loopback, each with PulseAudio devices chosen
// by name on a private server (the names the program shows, or the server's): a microphone that is a tone of its own and a
// speaker that is a null sink. The studio listens, the reporter calls it,
// both transmit; each side's tone arrives on the other's speaker (read on the
// sink's monitor), and neither hears its own.
#include "pulseserver.h"
#include "studioandreporter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using hosttest::Driver;

struct Side {
    const char* station;
    const char* microphone; // as the driver is told
    const char* speaker;
    const char* speakerSink; // the server's name of the speaker
};

TEST(HostDriverPulse, EachSidesToneArrivesOnTheOthersSpeaker)
{
    // Both sides' devices on one server.
    testaudio::PulseServer server(std::string(hosttest::kStudioDevices) + hosttest::kReporterDevices);
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);
    const hosttest::StudioAndReporter phonebook;
    ASSERT_TRUE(phonebook.Written());
    // The studio's devices by the names the program shows, the reporter's by
    // the server's names.
    const Side studioSide{"Studio", "Studio Voice", "Studio Speaker", "studio_speaker"};
    const Side reporterSide{"Reporter", "reporter_voice", "reporter_speaker", "reporter_speaker"};
    auto start = [&](const Side& side) {
        return std::make_unique<Driver>(phonebook.Path(), QString::fromLatin1(side.station), QString(),
                                        QStringList{QStringLiteral("--input"), QString::fromLatin1(side.microphone),
                                                    QStringLiteral("--output"), QString::fromLatin1(side.speaker)});
    };
    testaudio::SourceRecorder studioHears(std::string(studioSide.speakerSink) + ".monitor", hosttest::kToneRate);
    testaudio::SourceRecorder reporterHears(std::string(reporterSide.speakerSink) + ".monitor", hosttest::kToneRate);
    ASSERT_TRUE(hosttest::WaitFor([&] { return studioHears.Running() && reporterHears.Running(); }, 20000));

    const std::unique_ptr<Driver> studio = start(studioSide);
    ASSERT_TRUE(studio->Started());
    ASSERT_NO_FATAL_FAILURE(hosttest::Listen(*studio));

    const std::unique_ptr<Driver> reporter = start(reporterSide);
    ASSERT_TRUE(reporter->Started());
    ASSERT_NO_FATAL_FAILURE(hosttest::CallIn(*studio, *reporter));
    hosttest::HearEachOther(studioHears, reporterHears, *studio, *reporter);
    hosttest::HangUp(*studio, *reporter);
}

} // namespace
