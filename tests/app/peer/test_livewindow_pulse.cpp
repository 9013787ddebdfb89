// The live panel on air: a private PulseAudio server's desk microphone (a
// 1000 Hz tone) goes out through the host's toolkit input and the engine to
// a UDP peer on loopback when the reporter clicks the transmit button; the
// panel goes live, its meter shows the send level, and a second click
// disconnects and ends audio. Presses that come faster than the button's
// handler works leave the button, its image and the host agreeing.
// Each case runs in a process of its own, as CTest runs them: the toolkit's
// connection to the sound server is the process's, and the server of a
// case that ended leaves it without one until its own attempt to connect
// again, seconds later (a press meanwhile cannot start audio I/O).
#include "app/levelmeter.h"
#include "app/livewindow.h"
#include "host/livehost.h"
#include "hostfixture.h"
#include "livepanelsupport.h"
#include "pulseserver.h"
#include "ui_livewindow.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// The panel on an RTP station towards a UDP peer on loopback, with the
// desk microphone and the studio output of a private sound server.
class LiveWindowPulse : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.ok()) << server.logText();
        environment = std::make_unique<testaudio::PulseEnvironment>(server);
        ASSERT_TRUE(scratch.isValid());
        store = std::make_unique<QSettings>(scratch.filePath("settings.ini"), QSettings::IniFormat);
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->windowTitle() + ": " + box->text();
            return int(QMessageBox::Ok);
        });
        ASSERT_TRUE(peer.ok());
        host = std::make_unique<CLiveLib>();
        Fields(*host).inputDevice.name = QStringLiteral("Desk Mic");
        Fields(*host).outputDevice.name = QStringLiteral("Studio Out");
        host->SetupAudioFormat();
        char address[64];
        snprintf(address, sizeof address, "127.0.0.1:%d", int(peer.Port()));
        station = hosttest::Station(ProtocolRtp, address);
        host->NewProfile(&station);
        panel = std::make_unique<LiveWindow>(*host, *store);
        panel->resize(320, 460);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        panel->NewProfile(&station, 1);
    }
    void TearDown() override
    {
        panel.reset();
        host.reset();
        SetMessageBoxRunner(nullptr);
    }

    testaudio::PulseServer server;
    std::unique_ptr<testaudio::PulseEnvironment> environment;
    QTemporaryDir scratch;
    std::unique_ptr<QSettings> store;
    QStringList boxes;
    hosttest::PeerSocket peer;
    std::unique_ptr<CLiveLib> host;
    std::unique_ptr<LiveWindow> panel;
    StationProfile station{};
};

} // namespace

TEST_F(LiveWindowPulse, TransmitsToALoopbackPeerGoesLiveShowsLevelsAndDisconnects)
{
    QTest::mouseClick(panel->ui->MicButton, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    ASSERT_TRUE(Fields(*host).transmitting.load());
    EXPECT_TRUE(Fields(*host).audioRunning.load());
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
    EXPECT_EQ(panel->stateFlags, LiveConnected | LiveTransmitting);
    EXPECT_TRUE(host->Call().PollRunning());

    // The tone reaches the peer as RTP (the toolkit's audio needs the event
    // loop, so the peer is read while it runs).
    std::vector<hosttest::Received> got;
    ASSERT_TRUE(hosttest::WaitFor([&] {
        for (hosttest::Received& datagram : peer.Drain())
            got.push_back(std::move(datagram));
        return got.size() >= 10;
    })) << "datagrams at the peer: " << got.size();
    ASSERT_GE(got[0].bytes.size(), 12u);
    EXPECT_EQ(got[0].bytes[0] & 0xc0, 0x80) << "RTP version 2";
    // The meter shows the send level.
    LevelMeter* meter = panel->ui->_LevelMeter;
    EXPECT_TRUE(hosttest::WaitFor([&] { return meter->Bar(0, 1) > 20; }, 30000)) << meter->Bar(0, 1);
    panel->UpdateCall(QString(), CallUp);
    EXPECT_TRUE(livetest::KeepPicture(panel->grab(), QStringLiteral("livewindow-on-air.png")));

    QTest::mouseClick(panel->ui->MicButton, Qt::LeftButton);
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_FALSE(Fields(*host).audioRunning.load());
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
    EXPECT_EQ(panel->stateFlags, 0);
    EXPECT_FALSE(host->Call().PollRunning());
    EXPECT_FALSE(panel->ui->ConnectButton->isChecked());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Twenty presses come while the handler of the first still works (it lets
// pending events run while its working image shows): the button, its image,
// the panel's flags and the host agree once they are through, and one more
// press switches transmit visibly.
TEST_F(LiveWindowPulse, QuickPressesLeaveTheButtonItsImageAndTheHostAgreeing)
{
    // The host's call states reach the panel queued, as the main window wires them.
    QObject::connect(host.get(), &CLiveLib::UpdateCall, panel.get(), &LiveWindow::UpdateCall,
                     Qt::QueuedConnection);
    QPushButton* transmit = panel->ui->MicButton;
    const auto agreeing = [&](const char* when) {
        SCOPED_TRACE(when);
        const bool on = transmit->isChecked();
        EXPECT_EQ(Fields(*host).transmitting.load(), on);
        EXPECT_EQ(transmit->styleSheet().toStdString(),
                  LiveWindow::ButtonImage(on ? "MicButtonOn" : "MicButtonOff").toStdString());
        EXPECT_EQ((panel->stateFlags & LiveTransmitting) != 0, on);
        EXPECT_EQ(Fields(*host).state.load() != LiveLinkIdle, on);
        return on;
    };
    // Everything the presses set going has run once a call queued after
    // the last of them has.
    const auto settle = [&] {
        bool ran = false;
        QMetaObject::invokeMethod(panel.get(), [&ran] { ran = true; }, Qt::QueuedConnection);
        return hosttest::WaitFor([&ran] { return ran; }, 30000);
    };
    struct Case {
        const char* name;
        int apartMs;
    };
    const Case cases[] = {{"queued at once", 0}, {"20 ms apart", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int pressed = 0;
        for (int k = 0; k < 20; ++k)
            QTimer::singleShot(k * c.apartMs, transmit, [&pressed, transmit] {
                transmit->click();
                ++pressed;
            });
        ASSERT_TRUE(hosttest::WaitFor([&pressed] { return pressed == 20; }, 60000));
        ASSERT_TRUE(settle());
        const bool on = agreeing("after the presses");
        QTest::mouseClick(transmit, Qt::LeftButton);
        ASSERT_TRUE(settle());
        EXPECT_NE(agreeing("after one more press"), on);
        if (transmit->isChecked())
            QTest::mouseClick(transmit, Qt::LeftButton);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(agreeing("released"));
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}
