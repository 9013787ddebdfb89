// A recording through the host from a private PulseAudio server: the desk
// microphone's 1000 Hz tone comes in through the toolkit audio input and the
// engine, the record timer's thread flushes as the live panel runs it, and
// the recording holds the tone without a gap.
#include "hostfixture.h"
#include "host/recordfile/recordfile.h"
#include "pulseserver.h"
#include "recordreader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace rectest;

namespace {

int32_t Sample24(const std::vector<uint8_t>& audio, size_t index)
{
    return int32_t(uint32_t(audio[index * 3]) << 8 | uint32_t(audio[index * 3 + 1]) << 16 |
                   uint32_t(audio[index * 3 + 2]) << 24);
}

TEST(RecordPulse, TheMicrophoneToneIsRecordedWithoutAGap)
{
    testaudio::PulseServer server;
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);
    QTemporaryDir dir;

    auto host = std::make_unique<CLiveLib>();
    StationProfile station = hosttest::Station(ProtocolRtp);
    host->NewProfile(&station);
    Fields(*host).inputDevice.name = QStringLiteral("Desk Mic");
    Fields(*host).outputDevice.name = QStringLiteral("Studio Out");
    host->SetupAudioFormat();
    Fields(*host).transmitting.store(true); // the microphone is on
    // No window: the host's own record heartbeat flushes the recording.
    ASSERT_EQ(host->OpenRecorder(dir.path(), QStringLiteral("mic"), -1, QStringLiteral("%b_%n")), 0);
    ASSERT_EQ(host->StartStopRecord(true), RecordOk);
    EXPECT_TRUE(host->Recorder().Flushing());
    ASSERT_EQ(host->StartAudio(), 0);
    const int rate = Fields(*host).recorder->SampleRate();
    EXPECT_TRUE(hosttest::WaitFor([&] { return Fields(*host).recordedFrames.load() >= int64_t(rate) * 4; }, 30000));
    const QString name = Fields(*host).recorder->FileName();
    EXPECT_EQ(host->StartStopRecord(false), RecordOk) << Fields(*host).recordProblem.toStdString();
    EXPECT_FALSE(host->Recorder().Flushing());
    host->StopAudio();
    host.reset();

    const Recording r = ReadRecording(name);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.channels, 1);
    const size_t frames = r.audio.size() / 3;
    ASSERT_GE(frames, size_t(rate) * 4);
    // After the first half second (the devices settle), the tone: 2000
    // zero crossings a second, and never 5 ms without one.
    const size_t from = size_t(rate) / 2;
    size_t crossings = 0, longestQuiet = 0, quiet = 0;
    double energy = 0;
    for (size_t i = from + 1; i < frames; ++i) {
        const int32_t a = Sample24(r.audio, i - 1), b = Sample24(r.audio, i);
        energy += double(b) * double(b);
        if ((a < 0) != (b < 0)) {
            ++crossings;
            quiet = 0;
        } else {
            longestQuiet = std::max(longestQuiet, ++quiet);
        }
    }
    const double seconds = double(frames - from - 1) / rate;
    EXPECT_NEAR(double(crossings) / seconds, 2.0 * testaudio::kDeskMicHz, 20.0);
    EXPECT_LT(longestQuiet, size_t(rate) / 200);
    EXPECT_GT(std::sqrt(energy / double(frames - from - 1)), double(1 << 20)); // well above silence
    EXPECT_EQ(r.peaks.size(), frames / 256);
}

} // namespace
