// The live panel goes while both of its timer threads tick: a recording's
// flush in progress ends whole, and no tick runs after the panel is gone.
// Run under ThreadSanitizer too.
#include "app/livewindow.h"
#include "host/livehost.h"
#include "host/timerthread.h"
#include "hostfixture.h"
#include "ui_livewindow.h"
#include "windowbase/processvalues.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

TEST(LiveWindowThreads, DestroyedWhileBothTimersTick)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QSettings store(scratch.filePath("settings.ini"), QSettings::IniFormat);
    auto host = std::make_unique<CLiveLib>();
    StationProfile station = hosttest::Station(ProtocolRtp, "127.0.0.1:9");
    host->NewProfile(&station);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        auto panel = std::make_unique<LiveWindow>(*host, store);
        panel->SetRecordFolder(scratch.filePath("takes"));
        panel->NewRecordName(QStringLiteral("Round%1").arg(round), QString());
        // A real recording: the record timer's ticks flush its file.
        panel->ui->RecordButton->setChecked(true);
        ASSERT_TRUE(Fields(*host).recording.load());
        std::atomic<int> ticks{0};
        QObject::connect(panel->recordTimer, &TimerThread::timeout, [&ticks] { ticks.fetch_add(1); });
        panel->StartStopTimer(RecordTimerStart, 1);
        panel->StartStopTimer(PlayTimerStart, 1);
        ASSERT_TRUE(hosttest::WaitFor([&] { return ticks.load() >= 5; }));
        panel.reset();
        // The recording the flushes served ends without a problem.
        EXPECT_EQ(host->StartStopRecord(false), RecordOk) << Fields(*host).recordProblem.toStdString();
    }
    host.reset();
}
