// A recording with the test camera stamping its pictures from 0 (as Qt's
// camera on Linux does): the pictures reach the host on the time of day, so
// the MP4's audio/video offset is measured within its 0 to 2000 ms bound and
// the WAV starts with no more than that lead in silence, not hours of it.
#include "capturefixture.h"

#include "hostfixture.h"
#include "host/mp4/mp4file.h"
#include "host/recordfile/recordfile.h"
#include "recordreader.h"
#include "video/capturestamp.h"
#include "video/viewfinder.h"

#include <QTemporaryDir>

using namespace videotest;

TEST(CameraRecording, StampsFromZeroGiveABoundedOffsetAndNoInsertedSilence)
{
    ScratchSettings settings;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto host = std::make_unique<CLiveLib>();
    StationProfile station = hosttest::Station(ProtocolAvRtp);
    station.videoWidth = 160;
    station.videoHeight = 96;
    station.videoFrameRate = 25000;
    host->NewProfile(&station);
    ASSERT_EQ(host->OpenRecorder(dir.path(), QStringLiteral("cam"), -1, QStringLiteral("%b_%n")), 0);
    const QString wav = Fields(*host).recorder->FileName();
    const int64_t startMs = CaptureTimeOfDayUs() / 1000; // before the camera runs
    host->StartEngine(0);
    ASSERT_NE(Fields(*host).engine, nullptr);
    Fields(*host).audioRunning.store(true);
    ASSERT_EQ(host->StartStopRecord(true), RecordOk);

    ViewFinder viewFinder(settings.store);
    viewFinder.SetCameraMaker([](const QString&, const QString&, QCamera::Position*) {
        TestCamera::Options options;
        options.withTimes = true;
        options.firstTimeUs = 0;
        return new TestCamera({TestCamera::Offer(160, 96, QVideoFrame::Format_YUYV, 25, 25)}, options);
    });
    viewFinder.SetTimeMarks(&Fields(*host).videoClockMs, &Fields(*host).firstVideoMs);
    viewFinder.SetVideoParams(160 << 16 | 96, 500, 25000, 500);
    QObject::connect(host.get(), &CLiveLib::VideoInputOn, &viewFinder, &ViewFinder::VideoInputOn,
                     Qt::DirectConnection);
    ASSERT_EQ(host->StartVideo(), 0);
    EXPECT_TRUE(Fields(*host).videoInputOn);

    // Audio in 10 ms blocks beside the pictures until the MP4 has its first
    // picture; then three seconds of it at once (a recording of two seconds
    // or less is not kept).
    std::vector<int32_t> block(2 * 480, 1 << 12);
    int blocks = 0;
    auto feed = [&](bool paced) {
        host->Recorder().RecordBlock(block.data(), 480);
        if (++blocks % 10 == 0)
            host->Recorder().Flush();
        QCoreApplication::processEvents();
        if (paced)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    ASSERT_TRUE(WaitUntil([&] {
        feed(true);
        return !Fields(*host).recorder->Video().WaitingForKeyframe();
    }));
    for (int i = 0; i < 300; ++i)
        feed(false);
    const int64_t nowMs = CaptureTimeOfDayUs() / 1000;
    EXPECT_EQ(host->StopVideo(), 0);
    const int32_t offsetMs = Fields(*host).recorder->Video().AvOffsetMs();
    ASSERT_EQ(host->StartStopRecord(false), RecordOk) << Fields(*host).recordProblem.toStdString();

    // The pictures' times are times of day, not the camera's running time:
    // within the time of day this test ran in.
    EXPECT_GE(Fields(*host).firstVideoMs.load(), startMs);
    EXPECT_LE(Fields(*host).firstVideoMs.load(), nowMs);
    EXPECT_GE(Fields(*host).encodedVideoMs.load(), startMs);
    EXPECT_GE(offsetMs, 0);
    EXPECT_LE(offsetMs, 2000);

    const rectest::Recording recording = rectest::ReadRecording(wav);
    ASSERT_TRUE(recording.ok) << wav.toStdString();
    const size_t frameBytes = size_t(recording.channels) * 3;
    size_t silent = 0;
    while ((silent + 1) * frameBytes <= recording.audio.size() &&
           std::all_of(recording.audio.begin() + long(silent * frameBytes),
                       recording.audio.begin() + long((silent + 1) * frameBytes), [](uint8_t b) { return b == 0; }))
        ++silent;
    // The lead is the offset measured when the first picture arrived (the
    // offset follows every picture after it): within the same bound.
    EXPECT_GT(silent, 0u);
    EXPECT_LE(silent, size_t(2000) * size_t(recording.sampleRate) / 1000) << "no inserted silence beyond the bound";
    EXPECT_GE(recording.audio.size() / frameBytes, size_t(300 * 480)) << "the audio after the first picture";
    Fields(*host).audioRunning.store(false);
    host->StopEngine();
}
