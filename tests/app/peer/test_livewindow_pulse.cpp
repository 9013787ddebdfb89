// The live panel on air: a private PulseAudio server's desk microphone (a
// 1000 Hz tone) goes out through the host's toolkit input and the engine to
// a UDP peer on loopback when the reporter clicks the transmit button; the
// panel goes live, its meter shows the send level, and a second click
// disconnects and ends audio.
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

TEST(LiveWindowPulse, TransmitsToALoopbackPeerGoesLiveShowsLevelsAndDisconnects)
{
    testaudio::PulseServer server;
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QSettings store(scratch.filePath("settings.ini"), QSettings::IniFormat);
    QStringList boxes;
    SetMessageBoxRunner([&boxes](QMessageBox* box) {
        boxes << box->windowTitle() + ": " + box->text();
        return int(QMessageBox::Ok);
    });

    hosttest::PeerSocket peer;
    ASSERT_TRUE(peer.ok());
    auto host = std::make_unique<CLiveLib>();
    Fields(*host).inputDevice.name = QStringLiteral("Desk Mic");
    Fields(*host).outputDevice.name = QStringLiteral("Studio Out");
    host->SetupAudioFormat();
    char address[64];
    snprintf(address, sizeof address, "127.0.0.1:%d", int(peer.Port()));
    StationProfile station = hosttest::Station(ProtocolRtp, address);
    host->NewProfile(&station);
    auto panel = std::make_unique<LiveWindow>(*host, store);
    panel->resize(320, 460);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    panel->NewProfile(&station, 1);

    QTest::mouseClick(panel->ui->MicButton, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    ASSERT_TRUE(Fields(*host).transmitting.load());
    EXPECT_TRUE(Fields(*host).audioRunning.load());
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
    EXPECT_EQ(panel->stateFlags, LiveConnected | LiveTransmitting);
    EXPECT_TRUE(panel->pollTimer->isActive());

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
    EXPECT_FALSE(panel->pollTimer->isActive());
    EXPECT_FALSE(panel->ui->ConnectButton->isChecked());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    panel.reset();
    host.reset();
    SetMessageBoxRunner(nullptr);
}
