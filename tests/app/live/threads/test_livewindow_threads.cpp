// The live panel goes while a recording runs: the host's record heartbeat
// goes on flushing what the audio thread records, with no panel, and the
// recording's stop ends it whole. Run under ThreadSanitizer too.
#include "app/livewindow.h"
#include "host/livehost.h"
#include "host/recordfile/recordfile.h"
#include "hostfixture.h"
#include "ui_livewindow.h"
#include "windowbase/processvalues.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// Runs three rounds against one host and one settings store. Each round opens a panel, starts a
// recording by checking its record button, and feeds blocks from a separate audio thread. It waits
// for data past the file header, then destroys the panel. It then requires at least two more slots
// to reach disk before stopping the thread and then the recording.
TEST(LiveWindowThreads, ARecordingGoesOnBeingFlushedWhenThePanelGoes)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QSettings store(scratch.filePath("settings.ini"), QSettings::IniFormat);
    auto host = std::make_unique<CLiveLib>();
    StationProfile station = hosttest::Station(ProtocolRtp, "127.0.0.1:9");
    host->NewProfile(&station);
    // Repeating the rounds checks that each panel's teardown leaves the host able to record again.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto panel = std::make_unique<LiveWindow>(*host, store);
        panel->SetRecordFolder(scratch.filePath("takes"));
        panel->NewRecordName(QStringLiteral("Round%1").arg(round), QString());
        panel->ui->RecordButton->setChecked(true);
        ASSERT_TRUE(Fields(*host).recording.load());
        ASSERT_TRUE(host->Recorder().Flushing());
        const QString name = host->RecordingFileName();
        // The audio thread: 10 ms blocks at a device's pace.
        std::atomic<bool> stop{false};
        std::thread audio([&] {
            // With 480 frames per 10 ms block, the pace is 48000 frames a second; the buffer holds
            // two values per frame.
            std::vector<int32_t> block(480 * 2, 1 << 12);
            while (!stop.load()) {
                host->Recorder().RecordBlock(block.data(), 480);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        ASSERT_TRUE(hosttest::WaitFor([&] { return QFileInfo(name).size() > kRecordHeaderBytes; }));
        panel.reset();
        // Growth is measured from this size, so it counts only bytes flushed without a panel.
        const qint64 atPanelEnd = QFileInfo(name).size();
        EXPECT_TRUE(hosttest::WaitFor([&] { return QFileInfo(name).size() >= atPanelEnd + 2 * kRecordSlotBytes; }))
            << QFileInfo(name).size() << " bytes on disk, " << atPanelEnd << " when the panel went";
        EXPECT_TRUE(host->Recorder().Flushing());
        // The audio thread is joined before the stop, so no block is recorded while the recording
        // ends.
        stop.store(true);
        audio.join();
        EXPECT_EQ(host->StartStopRecord(false), RecordOk) << Fields(*host).recordProblem.toStdString();
        EXPECT_FALSE(host->Recorder().Flushing());
    }
    host.reset();
}
