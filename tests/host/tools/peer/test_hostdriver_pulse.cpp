// Two headless host drivers on loopback, each with PulseAudio devices chosen
// by name on a private server (the names the program shows, or the server's): a microphone that is a tone of its own and a
// speaker that is a null sink. The studio listens, the reporter calls it,
// both transmit; each side's tone arrives on the other's speaker (read on the
// sink's monitor), and neither hears its own.
#include "hostdriverprocess.h"
#include "pulseserver.h"
#include "sourcerecorder.h"
#include "tonemeasure.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using hosttest::Driver;

constexpr int kRate = 48000;
constexpr int kStudioHz = 600;
constexpr int kReporterHz = 900;
// The tones reach the far speaker well above this; silence and noise do not.
constexpr double kHeardDb = -50;

const char kDevices[] = R"(
load-module module-null-sink sink_name=studio_speaker rate=48000 sink_properties="device.description='Studio Speaker'"
load-module module-null-sink sink_name=reporter_speaker rate=48000 sink_properties="device.description='Reporter Speaker'"
load-module module-sine-source source_name=studio_voice rate=48000 frequency=600 source_properties="device.description='Studio Voice'"
load-module module-sine-source source_name=reporter_voice rate=48000 frequency=900 source_properties="device.description='Reporter Voice'"
)";

struct Side {
    const char* station;
    const char* microphone; // as the driver is told
    const char* speaker;
    const char* speakerSink; // the server's name of the speaker
};

// Waits until the newest half second of the recording is a tone near `hz`
// above the heard level; the last measure in *tone.
bool WaitForTone(const testaudio::SourceRecorder& recorder, int hz, testaudio::Tone* tone)
{
    return hosttest::WaitFor(
        [&] {
            const size_t size = recorder.Size();
            if (size < size_t(kRate))
                return false;
            *tone = testaudio::MeasureTone(recorder.Window(size - kRate / 2, kRate / 2), kRate);
            return std::abs(tone->hz - hz) < 3 && tone->rmsDb > kHeardDb;
        },
        30000);
}

TEST(HostDriverPulse, EachSidesToneArrivesOnTheOthersSpeaker)
{
    testaudio::PulseServer server(kDevices);
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);
    const int port = hosttest::FreeTestPort();
    ASSERT_NE(port, 0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString phonebook = folder.filePath(QStringLiteral("stations.csv"));
    ASSERT_TRUE(hosttest::WritePhonebook(phonebook, QStringLiteral("Studio,:%1,,,rtp,L16,100,\n\r"
                                                                  "Reporter,127.0.0.1:%1,,,rtp,L16,100,\n\r")
                                                       .arg(port)));
    // The studio's devices by the names the program shows, the reporter's by
    // the server's names.
    const Side studioSide{"Studio", "Studio Voice", "Studio Speaker", "studio_speaker"};
    const Side reporterSide{"Reporter", "reporter_voice", "reporter_speaker", "reporter_speaker"};
    auto start = [&](const Side& side) {
        return std::make_unique<Driver>(phonebook, QString::fromLatin1(side.station), QString(),
                                        QStringList{QStringLiteral("--input"), QString::fromLatin1(side.microphone),
                                                    QStringLiteral("--output"), QString::fromLatin1(side.speaker)});
    };
    testaudio::SourceRecorder studioHears(std::string(studioSide.speakerSink) + ".monitor", kRate);
    testaudio::SourceRecorder reporterHears(std::string(reporterSide.speakerSink) + ".monitor", kRate);
    ASSERT_TRUE(hosttest::WaitFor([&] { return studioHears.Running() && reporterHears.Running(); }, 20000));

    const std::unique_ptr<Driver> studio = start(studioSide);
    ASSERT_TRUE(studio->Started());
    studio->Send("connect");
    ASSERT_TRUE(studio->WaitForLine(QStringLiteral("connect ok"))) << studio->Lines().toStdString();
    ASSERT_TRUE(studio->WaitForLine(QStringLiteral("State %1").arg(LiveLinkWaiting))) << studio->Lines().toStdString();

    const std::unique_ptr<Driver> reporter = start(reporterSide);
    ASSERT_TRUE(reporter->Started());
    reporter->Send("connect");
    ASSERT_TRUE(reporter->WaitForLine(QStringLiteral("connect ok"))) << reporter->Lines().toStdString();
    reporter->Send("transmit on");
    ASSERT_TRUE(reporter->WaitForLine(QStringLiteral("transmit ok"))) << reporter->Lines().toStdString();
    ASSERT_TRUE(studio->WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive))) << studio->Lines().toStdString();
    studio->Send("transmit on");
    ASSERT_TRUE(studio->WaitForLine(QStringLiteral("transmit ok"))) << studio->Lines().toStdString();

    testaudio::Tone heard;
    EXPECT_TRUE(WaitForTone(studioHears, kReporterHz, &heard))
        << "the studio's speaker: " << heard.hz << " Hz at " << heard.rmsDb << " dB\n"
        << studio->Lines().toStdString();
    EXPECT_TRUE(WaitForTone(reporterHears, kStudioHz, &heard))
        << "the reporter's speaker: " << heard.hz << " Hz at " << heard.rmsDb << " dB\n"
        << reporter->Lines().toStdString();

    reporter->Send("disconnect");
    EXPECT_TRUE(reporter->WaitForLine(QStringLiteral("disconnect ok"))) << reporter->Lines().toStdString();
    studio->Send("disconnect");
    EXPECT_TRUE(studio->WaitForLine(QStringLiteral("disconnect ok"))) << studio->Lines().toStdString();
}

} // namespace
