// The level meter reading a running engine: the desk microphone's 1000 Hz
// tone from a private PulseAudio server comes in through the host's toolkit
// input while transmitting; the send band lights as far as the engine's
// level says, with its peak marker, and the receive band and the quality
// columns stay dark without a link.
#include "app/levelmeter.h"
#include "host/livehost.h"
#include "hostfixture.h"
#include "livepanelsupport.h"
#include "pulseserver.h"
#include "ui_livewindow.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

TEST(LevelMeterPulse, TheMicrophoneToneLightsTheSendBand)
{
    testaudio::PulseServer server;
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);

    auto host = std::make_unique<CLiveLib>();
    StationProfile station = hosttest::Station(ProtocolRtp);
    host->NewProfile(&station);
    Fields(*host).inputDevice.name = QStringLiteral("Desk Mic");
    Fields(*host).outputDevice.name = QStringLiteral("Studio Out");
    host->SetupAudioFormat();
    host->StartEngine(EngineStartMake);
    ASSERT_NE(Fields(*host).engine, nullptr);
    Fields(*host).transmitting.store(true); // the microphone is on
    ASSERT_EQ(host->StartAudio(), 0);

    livetest::Panel panel;
    HostMeterSource source(*host);
    LevelMeter* meter = panel.ui._LevelMeter;
    meter->SetSource(&source); // reads the host as the live panel's meter does
    // The tone settles within the meter's attack; the polls run on the timer.
    EXPECT_TRUE(hosttest::WaitFor([&] { return meter->Bar(0, 1) > 20 && meter->Bar(0, 3) >= meter->Bar(0, 1); }, 30000))
        << "send level " << meter->Bar(0, 1) << ", peak " << meter->Bar(0, 3);
    const int level = meter->Bar(0, 1);
    const int peak = meter->Bar(0, 3);
    EXPECT_EQ(meter->Bar(0, 0), 0) << "nothing is received without a link";
    EXPECT_EQ(meter->QualityOut(), 0);
    EXPECT_EQ(meter->QualityIn(), 0);
    meter->SetSource(nullptr); // the picture of the values just read
    const QImage image = panel.widget.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(40, 102, 251, 36);
    Fields(*host).transmitting.store(false);
    host->StopAudio();
    host.reset();

    const QRgb unlit = qRgb(135, 130, 108);
    int lit = 0;
    for (int s = 0; s < LevelMeter::kSegments; ++s)
        lit += image.pixel(9 + 4 * s + 1, 2) != unlit;
    // The bar, and the two marker segments when the held peak stands above it.
    EXPECT_EQ(lit, peak - 2 > level ? level + 2 : std::max(level, peak));
    EXPECT_NE(image.pixel(9 + 4 * (peak - 1) + 1, 2), unlit) << "the peak marker";
    for (int s = 0; s < LevelMeter::kSegments; ++s)
        ASSERT_EQ(image.pixel(9 + 4 * s + 1, 26 + 2), unlit) << "receive segment " << s;
    EXPECT_TRUE(livetest::KeepPicture(QPixmap::fromImage(image), QStringLiteral("levelmeter-tone.png")));
}
