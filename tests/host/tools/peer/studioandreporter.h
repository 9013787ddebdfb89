// The two stations the driver tests link most: a studio that listens and a
// reporter that calls it over RTP on loopback. Their phonebook, the steps
// of a call between two drivers, and, where each side has PulseAudio
// devices, the tone each side's microphone plays and the check that it
// reaches the other side's speaker.
#pragma once
#include "hostdriverprocess.h"
#include "sourcerecorder.h"
#include "tonemeasure.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace hosttest {

// The phonebook in a folder of its own: "Studio" listens on a free port and
// "Reporter" calls it there.
class StudioAndReporter {
public:
    StudioAndReporter() : port_(FreeTestPort()), path_(folder_.filePath(QStringLiteral("stations.csv")))
    {
        written_ = port_ != 0 && folder_.isValid() &&
                   WritePhonebook(path_, QStringLiteral("Studio,:%1,,,rtp,L16,100,\n\r"
                                                        "Reporter,127.0.0.1:%1,,,rtp,L16,100,\n\r")
                                             .arg(port_));
    }
    bool Written() const { return written_; }
    const QString& Path() const { return path_; }

private:
    QTemporaryDir folder_;
    int port_;
    QString path_;
    bool written_ = false;
};

// A reporter's files for calling a SIP studio, "Studio" at `studioAddress`
// in G.722, in a folder of their own: the phonebook, and settings that bind
// it to loopback with its media on a free port. Options() gives it the
// reporter's devices of a PulseAudio server with kReporterDevices.
class SipReporterFiles {
public:
    explicit SipReporterFiles(const std::string& studioAddress)
        : mediaPort_(FreeTestPort()), phonebook_(folder_.filePath(QStringLiteral("stations.csv"))),
          settings_(folder_.filePath(QStringLiteral("reporter.ini")))
    {
        written_ = mediaPort_ != 0 && folder_.isValid() &&
                   WritePhonebook(phonebook_, QStringLiteral("Studio,%1,,,sip,G722,64,\n\r")
                                                  .arg(QString::fromStdString(studioAddress)));
        if (written_)
            WriteLoopbackSettings(settings_, mediaPort_);
    }
    bool Written() const { return written_; }
    int MediaPort() const { return mediaPort_; }
    const QString& Phonebook() const { return phonebook_; }
    // The driver's arguments besides its phonebook and station.
    QStringList Options() const
    {
        return {QStringLiteral("--settings"), settings_, QStringLiteral("--input"), QStringLiteral("reporter_voice"),
                QStringLiteral("--output"), QStringLiteral("reporter_speaker")};
    }

private:
    QTemporaryDir folder_;
    int mediaPort_;
    QString phonebook_;
    QString settings_;
    bool written_ = false;
};

// The studio connects and waits for a reporter.
inline void Listen(Driver& studio)
{
    studio.Send("connect");
    ASSERT_TRUE(studio.WaitForLine(QStringLiteral("connect ok"))) << studio.Lines().toStdString();
    ASSERT_TRUE(studio.WaitForLine(QStringLiteral("State %1").arg(LiveLinkWaiting))) << studio.Lines().toStdString();
}

// The reporter connects to the listening studio and transmits; the studio
// goes live and transmits back.
inline void CallIn(Driver& studio, Driver& reporter)
{
    reporter.Send("connect");
    ASSERT_TRUE(reporter.WaitForLine(QStringLiteral("connect ok"))) << reporter.Lines().toStdString();
    reporter.Send("transmit on");
    ASSERT_TRUE(reporter.WaitForLine(QStringLiteral("transmit ok"))) << reporter.Lines().toStdString();
    ASSERT_TRUE(studio.WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive))) << studio.Lines().toStdString();
    studio.Send("transmit on");
    ASSERT_TRUE(studio.WaitForLine(QStringLiteral("transmit ok"))) << studio.Lines().toStdString();
}

// The reporter ends its link, then the studio.
inline void HangUp(Driver& studio, Driver& reporter)
{
    reporter.Send("disconnect");
    EXPECT_TRUE(reporter.WaitForLine(QStringLiteral("disconnect ok"))) << reporter.Lines().toStdString();
    studio.Send("disconnect");
    EXPECT_TRUE(studio.WaitForLine(QStringLiteral("disconnect ok"))) << studio.Lines().toStdString();
}

// ---------------------------------------------------------------- tones

constexpr int kToneRate = 48000;
constexpr int kStudioHz = 600;
constexpr int kReporterHz = 900;
// The tones reach the far speaker well above this; silence and noise do not.
constexpr double kHeardDb = -50;

// Each side's devices on a PulseAudio server: a speaker that is a null sink
// (heard on its monitor) and a microphone that plays the side's tone
// (kStudioHz, kReporterHz).
inline constexpr char kStudioDevices[] = R"(
load-module module-null-sink sink_name=studio_speaker rate=48000 sink_properties="device.description='Studio Speaker'"
load-module module-sine-source source_name=studio_voice rate=48000 frequency=600 source_properties="device.description='Studio Voice'"
)";
inline constexpr char kReporterDevices[] = R"(
load-module module-null-sink sink_name=reporter_speaker rate=48000 sink_properties="device.description='Reporter Speaker'"
load-module module-sine-source source_name=reporter_voice rate=48000 frequency=900 source_properties="device.description='Reporter Voice'"
)";

// The newest half second of what a speaker played.
inline testaudio::Tone Newest(const testaudio::SourceRecorder& speaker)
{
    const size_t size = speaker.Size();
    if (size < size_t(kToneRate))
        return {};
    return testaudio::MeasureTone(speaker.Window(size - kToneRate / 2, kToneRate / 2), kToneRate);
}

// Waits until the speaker plays a tone near `hz` above the heard level; the
// last measure in *tone.
inline bool WaitForTone(const testaudio::SourceRecorder& speaker, int hz, testaudio::Tone* tone)
{
    return WaitFor(
        [&] {
            *tone = Newest(speaker);
            return std::abs(tone->hz - hz) < 3 && tone->rmsDb > kHeardDb;
        },
        30000);
}

inline bool WaitForSilence(const testaudio::SourceRecorder& speaker)
{
    return WaitFor([&] { return speaker.Size() >= size_t(kToneRate) && Newest(speaker).rmsDb < kHeardDb; }, 30000);
}

// The studio's speaker plays the reporter's tone and the reporter's speaker
// the studio's.
inline void HearEachOther(const testaudio::SourceRecorder& studioHears, const testaudio::SourceRecorder& reporterHears,
                          const Driver& studio, const Driver& reporter)
{
    const auto lines = [&] {
        return "the studio:\n" + studio.Lines().toStdString() + "\nthe reporter:\n" + reporter.Lines().toStdString();
    };
    testaudio::Tone heard;
    EXPECT_TRUE(WaitForTone(studioHears, kReporterHz, &heard))
        << "the studio's speaker: " << heard.hz << " Hz at " << heard.rmsDb << " dB\n"
        << lines();
    EXPECT_TRUE(WaitForTone(reporterHears, kStudioHz, &heard))
        << "the reporter's speaker: " << heard.hz << " Hz at " << heard.rmsDb << " dB\n"
        << lines();
}

} // namespace hosttest
