// The live panel on air when its peer goes away, with real peers on
// loopback and a private PulseAudio server for the panel's devices: a studio
// (a host driver, a second engine) that stops sending mid-call is said on the
// station line while the call stays up, and the line comes back when the
// studio does; an icecast2 that dies under the stream says so in a box,
// transmit is shown off with the host off too, and one press streams again
// once the server is back. Each case runs in a process of its own, as CTest
// runs them: the toolkit's connection to the sound server is the process's,
// and each case starts a server of its own.
#include "app/livewindow.h"
#include "engine/base/codectable.h"
#include "engine/dsp/meters.h"
#include "engine/phonebook/phonebookcsv.h"
#include "host/livehost.h"
#include "hostdriverprocess.h"
#include "hostfixture.h"
#include "livepanelsupport.h"
#include "pulseserver.h"
#include "studioandreporter.h"
#include "support/icecastserver.h"
#include "tests/support/qtprint.h"
#include "ui_livewindow.h"
#include "windowbase/messagebox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The station line while nothing comes back from the studio.
const char kReturnMissing[] = "Time out. No input stream anymore.";
// Generous: a loaded machine polls late, and a studio that comes back
// relearns its reporter before it sends again.
constexpr int kSayMs = 30000;

// The named station of a phonebook file, as the station list reads it.
bool StationOf(const QString& phonebook, const char* name, StationProfile* station)
{
    QFile file(phonebook);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    const std::unique_ptr<PhonebookResults, void (*)(PhonebookResults*)> results(PhonebookResultsCreate(),
                                                                                 &PhonebookResultsDestroy);
    int32_t count = 0;
    StationProfile** table = LoadPhonebookCsv(results.get(), text.constData(), int32_t(text.size()), &count, 0, 0);
    for (int32_t i = 0; i < count; ++i) {
        if (table[i] && qstrcmp(table[i]->name, name) == 0) {
            *station = *table[i];
            return true;
        }
    }
    return false;
}

// The reporter's side: a host on the private sound server's devices and its
// panel, shown; every box the panel runs is logged and answered with OK.
class OnAir : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.ok()) << server.logText();
        environment = std::make_unique<testaudio::PulseEnvironment>(server);
        ASSERT_TRUE(scratch.isValid());
        store = std::make_unique<QSettings>(scratch.filePath("settings.ini"), QSettings::IniFormat);
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->text();
            boxIcons.push_back(box->icon());
            return int(QMessageBox::Ok);
        });
        host = std::make_unique<CLiveLib>();
        Fields(*host).inputDevice.name = QStringLiteral("Desk Mic");
        Fields(*host).outputDevice.name = QStringLiteral("Studio Out");
        host->SetupAudioFormat();
        panel = std::make_unique<LiveWindow>(*host, *store);
        // As the main window wires the panel.
        QObject::connect(host.get(), &CLiveLib::UpdateCall, panel.get(), &LiveWindow::UpdateCall,
                         Qt::QueuedConnection);
        panel->resize(320, 460);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override
    {
        // Off the air first, as the reporter goes (a test that failed on air
        // leaves transmit on).
        if (panel)
            panel->StartStopMic(false);
        panel.reset();
        host.reset();
        SetMessageBoxRunner(nullptr);
        environment.reset();
    }
    void Choose(const StationProfile& chosen)
    {
        station = chosen;
        host->NewProfile(&station);
        panel->NewProfile(&station, 1);
    }
    void PressTransmit() { QTest::mouseClick(panel->ui->MicButton, Qt::LeftButton); }
    QString StationLine() const { return panel->ui->Station->text(); }
    int ReceiveLevel() const
    {
        int left[4];
        int right[4];
        host->ReadLevels(left, right);
        return left[0];
    }

    testaudio::PulseServer server;
    std::unique_ptr<testaudio::PulseEnvironment> environment;
    QTemporaryDir scratch;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<CLiveLib> host;
    std::unique_ptr<LiveWindow> panel;
    StationProfile station{};
    QStringList boxes;
    std::vector<QMessageBox::Icon> boxIcons;
};

TEST_F(OnAir, AStudioThatStopsSendingIsSaidWhileTheCallStaysUpUntilItSendsAgain)
{
    const hosttest::StudioAndReporter phonebook;
    ASSERT_TRUE(phonebook.Written());
    StationProfile reporter{};
    ASSERT_TRUE(StationOf(phonebook.Path(), "Reporter", &reporter));
    Choose(reporter);

    hosttest::Driver studio(phonebook.Path(), QStringLiteral("Studio"));
    ASSERT_TRUE(studio.Started());
    ASSERT_NO_FATAL_FAILURE(hosttest::Listen(studio));

    PressTransmit();
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    ASSERT_TRUE(Fields(*host).transmitting.load());
    ASSERT_TRUE(studio.WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive))) << studio.Lines().toStdString();
    studio.Send("transmit on");
    ASSERT_TRUE(studio.WaitForLine(QStringLiteral("transmit ok"))) << studio.Lines().toStdString();
    // The studio's tone reaches the reporter: the receive meter shows it (the
    // LED lights whenever the output asks, return or not).
    ASSERT_TRUE(hosttest::WaitFor([&] { return ReceiveLevel() < kMeterSilent; }, kSayMs));
    const QString name = StationLine();
    EXPECT_NE(name, QString::fromUtf8(kReturnMissing));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The studio's machine stands still: nothing comes back.
        studio.Pause(true);
        const bool said = hosttest::WaitFor([&] { return StationLine() == kReturnMissing; }, kSayMs);
        studio.Pause(false);
        ASSERT_TRUE(said) << StationLine().toStdString();
        if (round == 0) {
            EXPECT_TRUE(livetest::KeepPicture(panel->grab(), QStringLiteral("livewindow-return-missing.png")));
        }
        EXPECT_TRUE(panel->ui->MicButton->isChecked()) << "the call stays up";
        EXPECT_TRUE(Fields(*host).transmitting.load());
        EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
        EXPECT_TRUE(host->Call().PollRunning());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        // The studio goes on: its audio comes back and so does the line.
        EXPECT_TRUE(hosttest::WaitFor([&] { return StationLine() == name; }, kSayMs)) << StationLine().toStdString();
    }

    PressTransmit();
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(OnAir, AStudioThatNeverSendsIsSaidWhileTheLinkStaysUp)
{
    // The studio's address takes the reporter's audio and sends nothing
    // back, not even silence (a receive-only codec, or a studio whose
    // return goes elsewhere): a socket on loopback that only reads.
    hosttest::PeerSocket studio;
    ASSERT_TRUE(studio.ok());
    char server[64];
    std::snprintf(server, sizeof server, "127.0.0.1:%d", int(studio.Port()));
    Choose(hosttest::Station(ProtocolRtp, server));

    QElapsedTimer pressed;
    pressed.start();
    PressTransmit();
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    ASSERT_EQ(Fields(*host).state.load(), LiveLinkLive);
    hosttest::Received received;
    // Read without holding the event loop, which feeds the microphone.
    ASSERT_TRUE(hosttest::WaitFor([&] { return studio.Receive(&received, 0); }, kSayMs))
        << "the reporter's audio reaches the studio";
    const QString said = QStringLiteral("Nothing received from the studio");
    ASSERT_TRUE(hosttest::WaitFor([&] { return StationLine() == said; }, kSayMs)) << StationLine().toStdString();
    std::printf("nothing received said %lld ms after the press\n", static_cast<long long>(pressed.elapsed()));
    EXPECT_TRUE(livetest::KeepPicture(panel->grab(), QStringLiteral("livewindow-nothing-received.png")));
    EXPECT_TRUE(panel->ui->MicButton->isChecked()) << "the link stays up";
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive);
    EXPECT_TRUE(host->Call().PollRunning());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    PressTransmit();
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_EQ(StationLine(), QString::fromUtf8(station.name));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(OnAir, AStreamingServerThatDiesTurnsTransmitOffWithItsTextAndOnePressStreamsAgain)
{
    icecasttest::IcecastServer icecast;
    std::string reason;
    ASSERT_TRUE(icecast.Start(&reason)) << reason;
    const std::string address = icecast.Server();
    StationProfile stream = hosttest::Station(ProtocolIcecast, address.c_str());
    stream.codec = CodecMp2;
    stream.channels = 2;
    stream.bitrate = 128000;
    snprintf(stream.password, sizeof stream.password, "%s", icecasttest::kSourcePassword);
    snprintf(stream.mount, sizeof stream.mount, "/live");
    Choose(stream);

    PressTransmit();
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    ASSERT_TRUE(Fields(*host).transmitting.load());
    ASSERT_EQ(icecast.MountValue("/live", "server_type"), "audio/mpeg") << "on air";

    icecast.Stop();
    ASSERT_TRUE(hosttest::WaitFor([&] { return !boxes.isEmpty(); }, kSayMs)) << "nothing said";
    EXPECT_EQ(boxes, QStringList{QStringLiteral("The streaming server dropped the stream.")});
    EXPECT_EQ(boxIcons.front(), QMessageBox::Warning);
    EXPECT_FALSE(panel->ui->MicButton->isChecked()) << "transmit is shown off";
    EXPECT_FALSE(Fields(*host).transmitting.load()) << "and is off";
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
    EXPECT_EQ(panel->stateFlags, 0);
    EXPECT_FALSE(host->Call().PollRunning());
    boxes.clear();

    // The server is back: one press and the stream is on air again.
    ASSERT_TRUE(icecast.StartAgain(&reason)) << reason;
    PressTransmit();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(Fields(*host).transmitting.load());
    EXPECT_TRUE(panel->ui->MicButton->isChecked());
    EXPECT_EQ(icecast.MountValue("/live", "server_type"), "audio/mpeg") << "on air again";

    PressTransmit();
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

} // namespace
