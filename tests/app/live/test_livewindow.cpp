// The live panel driven as a reporter drives it, with a real engine host:
// the transmit road on a loopback RTP link and through the SIP call
// control's answers, the call states as one table, the fader scales, cue and
// mute, the record names, the Button Guard, the timer threads, push-to-talk,
// a second click inside the first one's wait, and pictures of the panel.
#include "app/hostquestions.h"
#include "app/levelmeter.h"
#include "app/livewindow.h"
#include "app/micpopup.h"
#include "editor/choosename.h"
#include "engine/base/sipevent.h"
#include "host/livehost.h"
#include "host/userquestion/userquestion.h"
#include "hostfixture.h"
#include "scriptedlink.h"
#include "tests/app/livepanelsupport.h"
#include "tests/support/qtprint.h"
#include "ui_livewindow.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

QString Image(const char* name)
{
    return LiveWindow::ButtonImage(QLatin1String(name));
}

// Every box the panel runs: its icon, title and text; answered with `answer`.
struct BoxLog {
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        Qt::TextFormat format;
    };
    std::vector<Box> boxes;
    int answer = QMessageBox::Ok;
    BoxLog()
    {
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes.push_back({box->icon(), box->windowTitle(), box->text(), box->textFormat()});
            return answer;
        });
    }
    ~BoxLog() { SetMessageBoxRunner(nullptr); }
};

class LiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        store = std::make_unique<QSettings>(scratch.filePath("settings.ini"), QSettings::IniFormat);
        host = std::make_unique<CLiveLib>();
    }
    void TearDown() override
    {
        panel.reset();
        link.reset();
        host.reset();
    }
    LiveWindow* Make()
    {
        panel = std::make_unique<LiveWindow>(*host, *store);
        panel->resize(320, 460);
        panel->show();
        return panel.get();
    }
    // A station chosen in the list: the host and the panel learn it.
    void Choose(StationProfile station)
    {
        chosen = station;
        host->NewProfile(&chosen);
        panel->NewProfile(&chosen, 1);
    }
    // The panel with an RTP station towards a UDP peer on loopback; the
    // audio devices count as running (they are not what these tests look at).
    void MakeOnLoopback(bool pushToTalkStation = false)
    {
        peer = std::make_unique<hosttest::PeerSocket>();
        ASSERT_TRUE(peer->ok());
        Make();
        char server[64];
        snprintf(server, sizeof server, "127.0.0.1:%d", int(peer->Port()));
        StationProfile station = hosttest::Station(ProtocolRtp, server);
        station.pushToTalk = pushToTalkStation ? 1 : 0;
        Choose(station);
        Fields(*host).audioRunning.store(true);
    }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The engine poll while connected.
    bool PollRunning() const { return host->Call().PollRunning(); }
    int PollMs() const { return host->Call().PollPeriodMs(); }

    QTemporaryDir scratch;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<CLiveLib> host;
    std::unique_ptr<hosttest::ScriptedLink> link;
    std::unique_ptr<LiveWindow> panel;
    std::unique_ptr<hosttest::PeerSocket> peer;
    StationProfile chosen{};
};

// --- The transmit road ----------------------------------------------------

TEST_F(LiveWindowTest, TransmitOnAndOffOverALoopbackLink)
{
    MakeOnLoopback();
    EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
    QSignalSpy onThePhone(panel.get(), &LiveBase::SetOnThePhone);
    QSignalSpy lastUsed(panel.get(), &LiveBase::UpdateLastUsed);

    // The working image paints inside the wait, before the host is asked.
    QString seenDuringWait;
    bool transmittingDuringWait = true;
    QTimer::singleShot(10, [&] {
        seenDuringWait = panel->ui->MicButton->styleSheet();
        transmittingDuringWait = Fields(*host).transmitting.load();
    });
    BoxLog boxes;
    Click(panel->ui->MicButton);
    EXPECT_EQ(seenDuringWait, Image("MicButtonTrying"));
    EXPECT_FALSE(transmittingDuringWait);
    EXPECT_TRUE(panel->ui->MicButton->isChecked());
    EXPECT_TRUE(panel->ui->ConnectButton->isChecked());
    EXPECT_TRUE(Fields(*host).transmitting.load());
    EXPECT_EQ(panel->stateFlags, LiveConnected | LiveTransmitting);
    EXPECT_TRUE(PollRunning());
    EXPECT_EQ(PollMs(), 100);
    EXPECT_EQ(Fields(*host).pollIntervalMs, 100);
    EXPECT_EQ(onThePhone.size(), 1);
    EXPECT_EQ(lastUsed.size(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkLive) << "an RTP link knows its peer at once";
    EXPECT_EQ(panel->ui->DisplayAntenna->styleSheet(), Image("DisplayAntennaFull"));
    EXPECT_FALSE(panel->ui->About->isEnabled());

    Click(panel->ui->MicButton);
    EXPECT_FALSE(panel->ui->MicButton->isChecked());
    EXPECT_FALSE(panel->ui->ConnectButton->isChecked());
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
    EXPECT_EQ(panel->stateFlags, 0);
    EXPECT_FALSE(PollRunning());
    EXPECT_EQ(panel->ui->MicButton->styleSheet(), Image("MicButtonOff"));
    EXPECT_EQ(panel->ui->ConnectButton->styleSheet(), Image("ConnectButtonOff"));
    EXPECT_EQ(panel->ui->_LED->styleSheet(), Image("LEDGray"));
    EXPECT_TRUE(panel->ui->About->isEnabled());
    ASSERT_EQ(onThePhone.size(), 2);
    EXPECT_FALSE(onThePhone.at(1).at(0).toBool());
}

TEST_F(LiveWindowTest, TransmitTurnsTheMicrophoneOnThenConnectsAndOffThenDisconnects)
{
    // What each step finds tells their order: the main window hears of the
    // call (its presence goes "on the phone") with the microphone on and no
    // link yet; the station's PIN is asked with the poll running and still
    // no link; the link comes last. Going off, the microphone goes first and
    // the link after it, the poll with the link.
    MakeOnLoopback();
    std::snprintf(chosen.secureSeed, sizeof chosen.secureSeed, "1234");
    panel->NewProfile(&chosen, 1);
    BoxLog boxes;
    QStringList steps;
    auto seen = [&](const char* step) {
        steps << QStringLiteral("%1: mic %2, link %3, poll %4")
                     .arg(QLatin1String(step))
                     .arg(Fields(*host).transmitting.load() ? "on" : "off")
                     .arg(host->Call().Status().State())
                     .arg(PollRunning() ? PollMs() : 0);
    };
    QObject::connect(panel.get(), &LiveBase::SetOnThePhone, panel.get(),
                     [&](bool on) { seen(on ? "on the phone" : "off the phone"); }, Qt::DirectConnection);
    QObject::connect(panel.get(), &LiveBase::CheckStationPinCodeNow, panel.get(), [&](QString, QString) {
        seen("pin");
        return true;
    }, Qt::DirectConnection);

    Click(panel->ui->MicButton);
    seen("pressed");
    Click(panel->ui->MicButton);
    seen("released");
    EXPECT_EQ(steps, (QStringList{"on the phone: mic on, link 0, poll 0", "pin: mic on, link 0, poll 100",
                                  "pressed: mic on, link 10, poll 100", "off the phone: mic off, link 10, poll 100",
                                  "released: mic off, link 0, poll 0"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LiveWindowTest, ACameraThatDoesNotStartIsSaidOnceWhileTheAudioGoesOn)
{
    // A video station, and no camera answering: the link says why once,
    // after the transmit press, and transmits its audio.
    peer = std::make_unique<hosttest::PeerSocket>();
    ASSERT_TRUE(peer->ok());
    Make();
    char server[64];
    snprintf(server, sizeof server, "127.0.0.1:%d", int(peer->Port()));
    StationProfile station = hosttest::Station(ProtocolAvRtp, server);
    station.videoWidth = 640;
    station.videoHeight = 480;
    Choose(station);
    Fields(*host).audioRunning.store(true);
    BoxLog boxes;
    Click(panel->ui->MicButton);
    EXPECT_TRUE(panel->ui->MicButton->isChecked());
    EXPECT_TRUE(Fields(*host).transmitting.load());
    EXPECT_FALSE(Fields(*host).videoInputOn);
    ASSERT_TRUE(hosttest::WaitFor([&] {
        QCoreApplication::processEvents();
        return !boxes.boxes.empty();
    }));
    // Nothing more comes.
    for (int k = 0; k < 10; ++k)
        QCoreApplication::processEvents();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Camera error"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Can not start video input, Maybe not connected ?"));
    EXPECT_TRUE(Fields(*host).transmitting.load()) << "the audio goes on";
    Click(panel->ui->MicButton);
    EXPECT_FALSE(Fields(*host).transmitting.load());
}

TEST_F(LiveWindowTest, TransmitAnswersOfTheCallControl)
{
    struct Case {
        const char* name;
        const char* server;
        const char* user;
        const char* defaultSip;
        // The box the reporter sees: none, or its icon, title and text.
        QMessageBox::Icon icon;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"waits for calls: silent", "WaitForCall", "bob", "", QMessageBox::NoIcon, nullptr, nullptr},
        {"no destination", "carol", "", "sip.example.test", QMessageBox::Information, "Transmit warning",
         "There is no codec destination set.\nWaiting for a call..."},
        {"calls itself", "bob@127.0.0.1", "bob", "", QMessageBox::Critical, "Mic error", "You can not call yourself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<CLiveLib>();
        host->SetDefaultUser(QString::fromUtf8(c.user), QStringLiteral("secret"), QString());
        host->SetNetworkOptions(5004, QString::fromUtf8(c.defaultSip), 0, 0, 0, 0, {});
        Make();
        StationProfile station = hosttest::Station(ProtocolSip, c.server);
        snprintf(station.user, sizeof station.user, "Default user");
        Choose(station);
        host->StartEngine(EngineStartMake);
        link = std::make_unique<hosttest::ScriptedLink>(*host);
        Fields(*host).serverText = QString::fromUtf8(c.server);
        Fields(*host).audioRunning.store(true);
        Fields(*host).state.store(LiveLinkReady);
        BoxLog boxes;
        QElapsedTimer clock;
        clock.start();
        Click(panel->ui->MicButton);
        // A refused transmit releases the button after its 100 ms.
        EXPECT_GE(clock.elapsed(), 140);
        EXPECT_FALSE(panel->ui->MicButton->isChecked());
        EXPECT_FALSE(Fields(*host).transmitting.load());
        EXPECT_EQ(panel->stateFlags & LiveTransmitting, 0);
        EXPECT_EQ(panel->ui->MicButton->styleSheet(), Image("MicButtonOff"));
        if (c.title) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].icon, c.icon);
            EXPECT_EQ(boxes.boxes[0].title, QString::fromUtf8(c.title));
            EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.text));
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
        panel.reset();
        link.reset();
    }
}

TEST_F(LiveWindowTest, ACallBeingTriedLooksTriedUntilItIsUpOrRefused)
{
    // A SIP station without an account: the press connects and places the
    // call at once. Until the studio answers, the panel shows the working
    // image, a dark antenna and the station line says the call is tried; the
    // answer brings the on-air look, and a refusal is a box at once.
    struct Case {
        const char* name;
        int32_t type;
        int32_t status;
        bool live;
    };
    const Case cases[] = {
        {"answered", SipCallAnswered, 200, true},
        {"refused port", SipCallServerFailure, kSipNoStatus, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<CLiveLib>();
        hosttest::PeerSocket studioMedia("127.0.0.1");
        Fields(*host).ipv4BindAddress = QHostAddress(QHostAddress::LocalHost);
        Fields(*host).ipv4BindText = "127.0.0.1";
        host->SetNetworkOptions(hosttest::FreeTestPort(), QString(), 0, 0, 0, 0, {});
        Make();
        QObject::connect(host.get(), &CLiveLib::UpdateCall, panel.get(), &LiveWindow::UpdateCall, Qt::QueuedConnection);
        StationProfile station = hosttest::Station(ProtocolSip, "studio@127.0.0.1:5099");
        station.user[0] = '\0';
        Choose(station);
        link = std::make_unique<hosttest::ScriptedLink>(*host);
        Fields(*host).audioRunning.store(true);
        BoxLog boxes;
        Click(panel->ui->MicButton);
        for (int k = 0; k < 10; ++k)
            QCoreApplication::processEvents();
        ASSERT_EQ(host->Call().Status().State(), LiveLinkCalling);
        EXPECT_TRUE(host->Call().CallBeingTried());
        EXPECT_TRUE(panel->ui->MicButton->isChecked());
        EXPECT_EQ(panel->ui->MicButton->styleSheet(), Image("MicButtonTrying"));
        EXPECT_EQ(panel->ui->DisplayAntenna->styleSheet(), Image("DisplayAntennaOff"));
        EXPECT_EQ(panel->ui->Station->text(), QStringLiteral("Calling %1...").arg(QString::fromUtf8(chosen.name)));
        EXPECT_TRUE(boxes.boxes.empty());
        // The poll's calling reports keep the look.
        for (int k = 0; k < 6; ++k)
            host->Poll();
        for (int k = 0; k < 10; ++k)
            QCoreApplication::processEvents();
        EXPECT_EQ(panel->ui->MicButton->styleSheet(), Image("MicButtonTrying"));
        EXPECT_EQ(panel->ui->DisplayAntenna->styleSheet(), Image("DisplayAntennaOff"));
        if (!c.live)
            EXPECT_TRUE(livetest::KeepPicture(panel->grab(), QStringLiteral("livewindow-calling.png")));

        link->polls.push_back({SipEventCode(c.type, c.status), "studio", [&] {
                                   snprintf(Fields(*host).settings.remoteAddress,
                                            sizeof Fields(*host).settings.remoteAddress, "127.0.0.1");
                                   Fields(*host).settings.remotePort.store(studioMedia.Port());
                               }});
        host->Poll();
        for (int k = 0; k < 10; ++k)
            QCoreApplication::processEvents();
        if (c.live) {
            EXPECT_EQ(host->Call().Status().State(), LiveLinkLive);
            EXPECT_FALSE(host->Call().CallBeingTried());
            EXPECT_EQ(panel->ui->MicButton->styleSheet(), Image("MicButtonOn"));
            EXPECT_EQ(panel->ui->DisplayAntenna->styleSheet(), Image("DisplayAntennaFull"));
            EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
            EXPECT_TRUE(boxes.boxes.empty());
            panel->UpdateDisplay();
            EXPECT_EQ(panel->ui->DisplayAntenna->styleSheet(), Image("DisplayAntennaFull"));
            Click(panel->ui->MicButton);
        } else {
            EXPECT_FALSE(panel->ui->MicButton->isChecked());
            EXPECT_FALSE(Fields(*host).transmitting.load());
            EXPECT_EQ(panel->ui->MicButton->styleSheet(), Image("MicButtonOff"));
            EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
            EXPECT_EQ(boxes.boxes[0].text.toStdString(),
                      "The call to studio@127.0.0.1:5099 was refused: nothing takes calls at that address and port.");
        }
        panel.reset();
        link.reset();
    }
}

TEST_F(LiveWindowTest, AStationPortHeldByAnotherProgramIsAskedAboutInABox)
{
    // The studio's socket on loopback holds the station's port: the press
    // asks in a box whether to listen elsewhere; Cancel leaves the link
    // down and says why, the other answer goes on air on the next free port.
    struct Case {
        const char* button;
        bool onAir;
    };
    const Case cases[] = {{"Cancel", false}, {"Listen on port %1", true}};
    InstallHostQuestionBoxes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MakeOnLoopback();
        // As the main window wires the panel: the press's call states come
        // queued, inside the question's own event loop.
        QObject::connect(host.get(), &CLiveLib::UpdateCall, panel.get(), &LiveWindow::UpdateCall, Qt::QueuedConnection);
        const int port = int(peer->Port());
        const QString button = QString::fromUtf8(c.button).arg(port + 4);
        QStringList seen;
        SetMessageBoxRunner([&](QMessageBox* box) {
            seen << box->windowTitle() + QLatin1Char('|') + box->text();
            if (box->windowTitle() == QLatin1String("Port in use")) {
                // The link is not up while the reporter is asked: no on-air look.
                QCoreApplication::processEvents();
                EXPECT_EQ(panel->ui->MicButton->styleSheet(), Image("MicButtonTrying"));
                EXPECT_EQ(panel->ui->DisplayAntenna->styleSheet(), Image("DisplayAntennaOff"));
                EXPECT_TRUE(host->Call().CallBeingTried());
            }
            if (box->windowTitle() == QLatin1String("Port in use") && !c.onAir) {
                // Shown, so that it is laid out as the reporter sees it.
                box->show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
                EXPECT_TRUE(livetest::KeepPicture(box->grab(), QStringLiteral("livewindow-port-in-use.png")));
            }
            for (QAbstractButton* shown : box->buttons())
                if (shown->text().remove(QLatin1Char('&')) == button)
                    shown->click();
            return 0;
        });
        Click(panel->ui->MicButton);
        SetMessageBoxRunner(nullptr);
        QStringList expected{QStringLiteral("Port in use|Port %1 is in use by another program.\nThe studio sends its "
                                            "audio to port %1: on another port it does not arrive unless the studio "
                                            "sends there too.\n\nClose the other program and press again, or listen "
                                            "on port %2.")
                                 .arg(port)
                                 .arg(port + 4)};
        if (!c.onAir)
            expected << QStringLiteral("Connect error|Port %1 is in use by another program.").arg(port);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(panel->ui->MicButton->isChecked(), c.onAir);
        EXPECT_EQ(host->Call().Status().State(), c.onAir ? LiveLinkLive : LiveLinkIdle);
        if (c.onAir) {
            EXPECT_EQ(Fields(*host).localPort, port + 4);
            EXPECT_EQ(panel->ui->MicButton->styleSheet(), Image("MicButtonOn"));
            EXPECT_EQ(panel->ui->DisplayAntenna->styleSheet(), Image("DisplayAntennaFull"));
            EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
            Click(panel->ui->MicButton);
        }
        TearDown();
        host = std::make_unique<CLiveLib>();
    }
    SetUserAsker(hosttest::AnswerAsAReporterWithAStudioOnThisMachine);
}

TEST_F(LiveWindowTest, AStationThatWaitsForCallsIsConnectedByThePressAndReleasedByTheNext)
{
    // No account: the link is ready at once, without a registrar.
    Fields(*host).ipv4BindAddress = QHostAddress(QHostAddress::LocalHost);
    Fields(*host).ipv4BindText = "127.0.0.1";
    host->SetNetworkOptions(hosttest::FreeTestPort(), QStringLiteral("127.0.0.1"), 0, 0, 0, 0, {});
    Make();
    StationProfile station = hosttest::Station(ProtocolSip, "WaitForCall");
    station.user[0] = '\0';
    Choose(station);
    BoxLog boxes;
    QSignalSpy onThePhone(panel.get(), &LiveBase::SetOnThePhone);

    Click(panel->ui->MicButton);
    EXPECT_FALSE(panel->ui->MicButton->isChecked());
    EXPECT_TRUE(panel->ui->ConnectButton->isChecked());
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkReady) << "connected and waiting; no call placed";
    EXPECT_EQ(panel->stateFlags, LiveConnected);
    EXPECT_TRUE(PollRunning());
    EXPECT_FALSE(panel->ui->About->isEnabled());
    EXPECT_TRUE(boxes.boxes.empty());
    for (const QList<QVariant>& call : onThePhone)
        EXPECT_FALSE(call.at(0).toBool()) << "waiting is not being on the phone";

    Click(panel->ui->MicButton);
    EXPECT_FALSE(panel->ui->MicButton->isChecked());
    EXPECT_FALSE(panel->ui->ConnectButton->isChecked());
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
    EXPECT_EQ(panel->stateFlags, 0);
    EXPECT_TRUE(panel->ui->About->isEnabled());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LiveWindowTest, ASecondClickInsideTheWaitDoesNothing)
{
    MakeOnLoopback();
    BoxLog boxes;
    QSignalSpy onThePhone(panel.get(), &LiveBase::SetOnThePhone);
    bool clickedInside = false;
    QTimer::singleShot(10, [&] {
        clickedInside = true;
        Click(panel->ui->MicButton);
        QTest::keyClick(panel.get(), Qt::Key_Space);
    });
    Click(panel->ui->MicButton);
    ASSERT_TRUE(clickedInside);
    // The panel and the host agree: transmitting, once.
    EXPECT_TRUE(panel->ui->MicButton->isChecked());
    EXPECT_TRUE(Fields(*host).transmitting.load());
    EXPECT_EQ(onThePhone.size(), 1);
    EXPECT_EQ(panel->stateFlags, LiveConnected | LiveTransmitting);
    EXPECT_TRUE(boxes.boxes.empty());
    // After the wait a click is heard again.
    Click(panel->ui->MicButton);
    EXPECT_FALSE(panel->ui->MicButton->isChecked());
    EXPECT_FALSE(Fields(*host).transmitting.load());
}

TEST_F(LiveWindowTest, TheSpaceBarTogglesTransmit)
{
    MakeOnLoopback();
    QTest::keyClick(panel.get(), Qt::Key_Space);
    EXPECT_TRUE(Fields(*host).transmitting.load());
    QTest::keyClick(panel.get(), Qt::Key_Space);
    EXPECT_FALSE(Fields(*host).transmitting.load());
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(panel.get(), &other);
    EXPECT_FALSE(other.isAccepted());
}

// --- Call states ------------------------------------------------------------

TEST_F(LiveWindowTest, UpdateCallStates)
{
    struct Case {
        CallState state;
        const char* caller;
        bool micBefore;     // the transmit button checked before (signals blocked)
        bool connectBefore; // the connect button checked before
        bool micAfter;
        bool connectAfter;
        const char* station; // null: unchanged
        QMessageBox::Icon icon;
        const char* text; // null: no box
    };
    const Case cases[] = {
        {CallIdle, "", true, true, false, true, "test station 33", QMessageBox::NoIcon, nullptr},
        {CallConnected, "", false, true, false, true, nullptr, QMessageBox::NoIcon, nullptr},
        {CallWrongCredentials, "", false, true, false, false, nullptr, QMessageBox::Critical,
         "Wrong user name or password."},
        {CallTransmitting, "Studio <b>B</b>", true, true, true, true, "Studio <b>B</b>", QMessageBox::NoIcon, nullptr},
        {CallNoAnswer, "", true, true, false, true, nullptr, QMessageBox::Critical, "No answer"},
        {CallCannotConnect, "sip.example.test", false, true, false, false, nullptr, QMessageBox::Critical,
         "Can not connect to:\nsip.example.test"},
        {CallCalleeOffline, "anna", true, true, false, true, nullptr, QMessageBox::Warning,
         "Tried to call anna\nBut that user is not online."},
        {CallCalleeDeclined, "anna", true, true, false, true, nullptr, QMessageBox::Warning,
         "Tried to call anna\nBut that user cancelled the call."},
        {CallCalleeBusy, "anna", true, true, false, true, nullptr, QMessageBox::Warning,
         "Tried to call anna\nBut that user is busy."},
        {CallFormatRefused, "anna", true, true, false, true, nullptr, QMessageBox::Warning,
         "Tried to call anna\nBut that user refused the requested format."},
        {CallGlobalFailure, "anna", true, true, true, true, nullptr, QMessageBox::NoIcon, nullptr},
        {CallCalleeUnknown, "anna", true, true, false, true, nullptr, QMessageBox::Warning,
         "Tried to call anna\nBut that user does not seem to exist."},
        {CallServerRefused, "", true, true, false, true, nullptr, QMessageBox::Warning,
         "Call refused by SIP server.\nMaybe you're not registered ?"},
        {CallMalformedResponse, "", true, true, false, true, nullptr, QMessageBox::Warning,
         "Malformed response received."},
        {CallServerDown, "", false, true, false, false, nullptr, QMessageBox::Warning, "SIP Server down."},
        {CallInputLost, "", true, true, false, true, nullptr, QMessageBox::Warning,
         "Time out.\nNo input stream anymore."},
        {CallConnectOff, "", false, true, false, false, nullptr, QMessageBox::NoIcon, nullptr},
        // A link that ends under the reporter takes transmit with it, and
        // says why when it can.
        {CallConnectOff, "", true, true, false, false, nullptr, QMessageBox::NoIcon, nullptr},
        {CallConnectOff, "The streaming server dropped the stream.", true, true, false, false, nullptr,
         QMessageBox::Warning, "The streaming server dropped the stream."},
        {CallTransmitOff, "", true, true, false, true, nullptr, QMessageBox::NoIcon, nullptr},
        {CallPlaced, "", true, true, true, true, nullptr, QMessageBox::NoIcon, nullptr},
        {CallServerNotFound, "", false, true, false, false, nullptr, QMessageBox::Critical, "SIP Server not known,"},
        // Not known while transmitting: the call has failed, transmit goes off too.
        {CallServerNotFound, "", true, true, false, false, nullptr, QMessageBox::Critical, "SIP Server not known,"},
        {CallRegistrationKeepsFailing, "", true, true, true, true, nullptr, QMessageBox::NoIcon, nullptr},
        {CallReceivedFormatChanged, "", true, true, true, true, nullptr, QMessageBox::NoIcon, nullptr},
    };
    Make();
    Choose(hosttest::Station(ProtocolUdp, "127.0.0.1:9"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        panel->SetStationName(QStringLiteral("before"));
        for (auto [button, checked] : {std::pair<QAbstractButton*, bool>{panel->ui->MicButton, c.micBefore},
                                       std::pair<QAbstractButton*, bool>{panel->ui->ConnectButton, c.connectBefore}}) {
            const bool was = button->blockSignals(true);
            button->setChecked(checked);
            button->blockSignals(was);
        }
        // The checked connect button stands for a link the host connected.
        Fields(*host).linkOn = c.connectBefore;
        // The Button Guard never asks inside a call report.
        panel->buttonGuard = true;
        Fields(*host).state.store(LiveLinkLive);
        Fields(*host).transmitting.store(true);
        BoxLog boxes;
        boxes.answer = QMessageBox::No;
        panel->UpdateCall(QString::fromUtf8(c.caller), c.state);
        Fields(*host).state.store(LiveLinkIdle);
        Fields(*host).transmitting.store(false);
        EXPECT_TRUE(panel->buttonGuard) << "restored";
        // Releasing the transmit button runs its handler: it releases the
        // connect button too and shows the station's name again.
        // The connect button's handler shows the station's name too.
        const bool released = c.micBefore && !c.micAfter;
        const bool connectAfter = released ? false : c.connectAfter;
        const bool nameBack = released || (c.connectBefore && !connectAfter);
        EXPECT_EQ(panel->ui->MicButton->isChecked(), c.micAfter);
        EXPECT_EQ(panel->ui->ConnectButton->isChecked(), connectAfter);
        EXPECT_EQ(panel->ui->Station->text().toStdString(),
                  c.station ? c.station : nameBack ? "test station 33" : "before");
        if (c.text) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].icon, c.icon);
            EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Connect error"));
            EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.text));
            EXPECT_EQ(boxes.boxes[0].format, Qt::PlainText) << "caller names are shown as they are";
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
}

TEST_F(LiveWindowTest, NothingComingBackIsSaidOnTheStationLineWhileTheCallStaysUp)
{
    // A studio that stops sending, and one that never sent.
    const struct {
        CallState state;
        const char* notice;
    } cases[] = {
        {CallReturnMissing, "Time out. No input stream anymore."},
        {CallNothingReceived, "Nothing received from the studio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        MakeOnLoopback();
        const QString notice = QString::fromUtf8(c.notice);
        BoxLog boxes;
        // Before transmit is on, and queued from before it went off: nothing said.
        panel->UpdateCall(QString(), c.state);
        EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
        Click(panel->ui->MicButton);
        ASSERT_TRUE(Fields(*host).transmitting.load());
        panel->UpdateCall(QStringLiteral("Studio B"), CallTransmitting);

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            panel->UpdateCall(QString(), c.state);
            EXPECT_EQ(panel->ui->Station->text(), notice);
            panel->UpdateCall(QString(), c.state);
            EXPECT_EQ(panel->ui->Station->text(), notice);
            EXPECT_TRUE(panel->ui->MicButton->isChecked()) << "the call stays up";
            EXPECT_TRUE(Fields(*host).transmitting.load());
            EXPECT_EQ(panel->stateFlags, LiveConnected | LiveTransmitting);
            panel->UpdateCall(QString(), CallReturnResumed);
            EXPECT_EQ(panel->ui->Station->text(), QStringLiteral("Studio B")) << "what it showed before";
        }
        EXPECT_TRUE(boxes.boxes.empty());

        // Transmit off while it is said: the station's name, and nothing after.
        panel->UpdateCall(QString(), c.state);
        Click(panel->ui->MicButton);
        EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
        panel->UpdateCall(QString(), c.state);
        panel->UpdateCall(QString(), CallReturnResumed);
        EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
        TearDown();
        host = std::make_unique<CLiveLib>();
    }
}

// Microphone audio the host cut as too old for the air (the program was
// stopped, a lid closed) is said on the station line for a while, the
// station's name after it; a second gap while the first is said takes its
// place.
TEST_F(LiveWindowTest, AGapOnAirIsSaidOnTheStationLineForAWhile)
{
    MakeOnLoopback();
    const QString name = panel->ui->Station->text();
    ASSERT_FALSE(name.isEmpty());
    Q_EMIT host->InputGap(29750);
    const QString first = QStringLiteral("Gap on air: 29.8 s of the microphone left out");
    EXPECT_TRUE(hosttest::WaitFor([&] {
        QCoreApplication::processEvents();
        return panel->ui->Station->text() == first;
    })) << panel->ui->Station->text().toStdString();
    Q_EMIT host->InputGap(600);
    EXPECT_TRUE(hosttest::WaitFor([&] {
        QCoreApplication::processEvents();
        return panel->ui->Station->text() == QStringLiteral("Gap on air: 0.6 s of the microphone left out");
    })) << panel->ui->Station->text().toStdString();
    EXPECT_TRUE(hosttest::WaitFor([&] {
        QCoreApplication::processEvents();
        return panel->ui->Station->text() == name;
    }, 30000)) << panel->ui->Station->text().toStdString();
}

TEST_F(LiveWindowTest, AHoldAndAFormatChangeAreSaidOnTheStationLine)
{
    MakeOnLoopback();
    const QString hold = QStringLiteral("Call on hold");
    const QString changed = QStringLiteral("Format changed to G711-A");
    BoxLog boxes;
    Click(panel->ui->MicButton);
    ASSERT_TRUE(Fields(*host).transmitting.load());
    panel->UpdateCall(QStringLiteral("Studio B"), CallTransmitting);

    panel->UpdateCall(QString(), CallHeld);
    EXPECT_EQ(panel->ui->Station->text(), hold);
    // A format change is said for a while, then the hold again.
    panel->UpdateCall(QStringLiteral("G711-A"), CallFormatChanged);
    EXPECT_EQ(panel->ui->Station->text(), changed);
    EXPECT_TRUE(hosttest::WaitFor([&] { return panel->ui->Station->text() == hold; }, 20000));
    panel->UpdateCall(QString(), CallResumed);
    EXPECT_EQ(panel->ui->Station->text(), QStringLiteral("Studio B")) << "what it showed before";
    // Without a hold the change gives way to what was shown before.
    panel->UpdateCall(QStringLiteral("G711-A"), CallFormatChanged);
    EXPECT_EQ(panel->ui->Station->text(), changed);
    EXPECT_TRUE(hosttest::WaitFor([&] { return panel->ui->Station->text() == QStringLiteral("Studio B"); }, 20000));
    EXPECT_TRUE(panel->ui->MicButton->isChecked()) << "the call stays up";
    EXPECT_TRUE(boxes.boxes.empty());

    // The call's end ends what was said.
    panel->UpdateCall(QString(), CallHeld);
    Click(panel->ui->MicButton);
    EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
    panel->UpdateCall(QString(), CallResumed);
    EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
}

// Another source sending to the call is said before a hold, gives way to
// it when it stops, and is forgotten with the call.
TEST_F(LiveWindowTest, AnotherSourceSendingToTheCallIsSaidOnTheStationLine)
{
    MakeOnLoopback();
    const QString hold = QStringLiteral("Call on hold");
    const QString otherSource = QStringLiteral("Another source is sending to this call");
    BoxLog boxes;
    Click(panel->ui->MicButton);
    ASSERT_TRUE(Fields(*host).transmitting.load());
    panel->UpdateCall(QStringLiteral("Studio B"), CallTransmitting);

    panel->UpdateCall(QString(), CallOtherSourceSending);
    EXPECT_EQ(panel->ui->Station->text(), otherSource);
    panel->UpdateCall(QString(), CallOtherSourceGone);
    EXPECT_EQ(panel->ui->Station->text(), QStringLiteral("Studio B")) << "what it showed before";
    panel->UpdateCall(QString(), CallHeld);
    panel->UpdateCall(QString(), CallOtherSourceSending);
    EXPECT_EQ(panel->ui->Station->text(), otherSource);
    panel->UpdateCall(QString(), CallOtherSourceGone);
    EXPECT_EQ(panel->ui->Station->text(), hold);
    panel->UpdateCall(QString(), CallResumed);
    EXPECT_EQ(panel->ui->Station->text(), QStringLiteral("Studio B"));
    EXPECT_TRUE(panel->ui->MicButton->isChecked()) << "the call stays up";
    EXPECT_TRUE(boxes.boxes.empty());

    // The call's end ends what was said.
    panel->UpdateCall(QString(), CallOtherSourceSending);
    Click(panel->ui->MicButton);
    EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
    panel->UpdateCall(QString(), CallOtherSourceGone);
    EXPECT_EQ(panel->ui->Station->text(), QString::fromUtf8(chosen.name));
}

// The host's words on the station line: a registration lost and retried
// (no box, the station keeps waiting), said until it holds again; a call
// the studio ended.
TEST_F(LiveWindowTest, ALostRegistrationAndACallTheStudioEndedAreSaidOnTheStationLine)
{
    MakeOnLoopback();
    const QString name = panel->ui->Station->text();
    ASSERT_FALSE(name.isEmpty());
    BoxLog boxes;
    const bool connected = panel->ui->ConnectButton->isChecked();
    const QString lost = QStringLiteral("Registration lost (503): trying again");
    panel->UpdateCall(lost, CallRegistrationLost);
    EXPECT_EQ(panel->ui->Station->text(), lost);
    EXPECT_EQ(panel->ui->ConnectButton->isChecked(), connected) << "the station keeps waiting";
    panel->UpdateCall(QString(), CallRegistrationRegained);
    EXPECT_EQ(panel->ui->Station->text(), name);

    const QString ended = QStringLiteral("The studio ended the call.");
    panel->UpdateCall(QString(), CallIdle);
    panel->UpdateCall(ended, CallEndedByPeer);
    EXPECT_EQ(panel->ui->Station->text(), ended);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LiveWindowTest, UpdateCallImagesAndAlternations)
{
    Make();
    Choose(hosttest::Station(ProtocolUdp, "127.0.0.1:9"));
    const QString prefix = QStringLiteral("Incoming call from: ");
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        panel->UpdateCall(QStringLiteral("Studio"), CallIncoming);
        texts << panel->ui->Station->text();
    }
    // The counter is the process's: the first of these three may be an even report.
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_EQ(texts[0], texts[2]);
    EXPECT_TRUE(texts.contains(prefix + "Studio"));
    EXPECT_TRUE(texts.contains("Studio"));

    // A call under way is not on air: the antenna stays dark.
    for (int i = 0; i < 2; ++i) {
        panel->UpdateCall(QString(), CallCalling);
        EXPECT_EQ(panel->ui->DisplayAntenna->styleSheet(), Image("DisplayAntennaOff"));
    }

    panel->UpdateCall(QString(), CallUp);
    EXPECT_EQ(panel->ui->MicButton->styleSheet(), Image("MicButtonOn"));
    EXPECT_EQ(panel->ui->ConnectButton->styleSheet(), Image("ConnectButtonOn"));
    EXPECT_EQ(panel->ui->DisplayAntenna->styleSheet(), Image("DisplayAntennaFull"));
    const QString before = panel->ui->MicButton->styleSheet() + panel->ui->Station->text();
    panel->UpdateCall(QStringLiteral("x"), CallGlobalFailure);
    panel->UpdateCall(QStringLiteral("x"), CallPlaced);
    EXPECT_EQ(panel->ui->MicButton->styleSheet() + panel->ui->Station->text(), before);
}

TEST_F(LiveWindowTest, LedPresenceAndStatus)
{
    Make();
    const std::pair<ReceiveLinkState, const char*> leds[] = {
        {LinkQuiet, "LEDGreen"},  {LinkWaiting, "LEDGray"},  {LinkConcealed, "LEDAmber"},
        {LinkResynced, "LEDRed"}, {LinkNoReturn, "LEDGray"}, {ReceiveLinkState(7), "LEDGray"}};
    for (auto [value, image] : leds) {
        panel->DrawLED(value);
        EXPECT_EQ(panel->ui->_LED->styleSheet(), Image(image)) << value;
    }
    const std::pair<int, const char*> presences[] = {
        {1, ":/PresenceAvailable"}, {2, ":/PresenceBusy"}, {3, ":/PresenceAway"}, {4, ":/PresenceAway"},
        {5, ":/PresenceOnthephone"}, {0, ":/PresenceOffline"}, {7, ":/PresenceOffline"}, {9, ":/PresenceOffline"},
        {10, ":/PresenceOffline"}};
    for (auto [state, icon] : presences) {
        panel->setPresenceLiveWindow(state);
        EXPECT_TRUE(panel->ui->stationPresence->isVisible()) << state;
        EXPECT_EQ(panel->ui->stationPresence->property("presenceIcon").toString(), QLatin1String(icon)) << state;
    }
    // 6 and 8 leave the icon as it was.
    panel->setPresenceLiveWindow(1);
    for (int keeps : {6, 8}) {
        panel->setPresenceLiveWindow(keeps);
        EXPECT_EQ(panel->ui->stationPresence->property("presenceIcon").toString(), ":/PresenceAvailable") << keeps;
    }
    // Past 10, negative values included, the icon goes.
    for (int hides : {11, -1}) {
        panel->setPresenceLiveWindow(1);
        panel->setPresenceLiveWindow(hides);
        EXPECT_FALSE(panel->ui->stationPresence->isVisible()) << hides;
    }

    // An event text from the network is never read as markup.
    Q_EMIT host->UpdateStatusLabel(QStringLiteral("<b>peer</b>"));
    EXPECT_TRUE(hosttest::WaitFor([&] { return panel->ui->status_label->text() == "<b>peer</b>"; }));
    EXPECT_EQ(panel->ui->status_label->textFormat(), Qt::PlainText);
}

// --- Idle: no poll ticks and nothing repaints ------------------------------

namespace {

// Counts the paint events of every widget it watches, by object name.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* top)
    {
        watched.push_back(top);
        for (QWidget* child : top->findChildren<QWidget*>())
            watched.push_back(child);
        for (QWidget* widget : watched)
            widget->installEventFilter(this);
    }
    ~PaintCounter() override
    {
        for (QWidget* widget : watched)
            if (widget)
                widget->removeEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted[object->objectName()] += 1;
        return false;
    }
    int Total() const
    {
        int total = 0;
        for (int count : painted)
            total += count;
        return total;
    }
    std::string Names() const
    {
        QStringList names;
        for (auto it = painted.begin(); it != painted.end(); ++it)
            names << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        return names.join(QStringLiteral(", ")).toStdString();
    }
    std::vector<QPointer<QWidget>> watched;
    QMap<QString, int> painted;
};

} // namespace

TEST_F(LiveWindowTest, AnIdlePanelNeitherTicksNorRepaintsAndALinkWakesItsPolls)
{
    MakeOnLoopback();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    LevelMeter* meter = panel->ui->_LevelMeter;
    auto loopTicks = [&] { return Fields(*host).datagramThread && Fields(*host).datagramThread->Running(); };
    auto idle = [&] {
        return !meter->Polling() && !loopTicks() && !PollRunning() && !host->Playback().Ticking()
            && !host->Recorder().Flushing();
    };
    EXPECT_TRUE(hosttest::WaitFor(idle)) << "meter " << meter->Polling() << ", loop " << loopTicks();
    // What the show and the station left pending is painted before counting.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    {
        PaintCounter paints(panel.get());
        QTest::qWait(1000); // a second in which nothing is to happen
        EXPECT_EQ(paints.Total(), 0) << paints.Names();
    }

    // A link: the engine's values, the loop and the link's poll tick.
    BoxLog boxes;
    Click(panel->ui->MicButton);
    ASSERT_TRUE(Fields(*host).transmitting.load());
    EXPECT_TRUE(meter->Polling());
    EXPECT_TRUE(loopTicks());
    EXPECT_TRUE(PollRunning());
    // The LED follows a change of the link's state at the next poll.
    Fields(*host).settings.linkState.store(2);
    EXPECT_TRUE(hosttest::WaitFor([&] { return panel->ui->_LED->styleSheet() == Image("LEDAmber"); }));
    {
        // The meter polls on, but unchanged values paint nothing.
        PaintCounter paints(meter);
        QTest::qWait(300);
        EXPECT_TRUE(meter->Polling());
        EXPECT_EQ(paints.Total(), 0) << paints.Names();
    }

    // The link ends: every poll stops again.
    Click(panel->ui->MicButton);
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_TRUE(hosttest::WaitFor(idle)) << "meter " << meter->Polling() << ", loop " << loopTicks();
    EXPECT_TRUE(boxes.boxes.empty());
}

// --- Faders, cue and mute ---------------------------------------------------

TEST_F(LiveWindowTest, FaderScales)
{
    Make();
    struct Case {
        bool level;
        int position;
        double db;
    };
    const Case cases[] = {
        {false, 0, -20}, {false, 20, 0}, {false, 40, 20}, {false, 55, 20}, {false, -3, -20},
        {true, 0, -60},  {true, 100, -30}, {true, 200, 0}, {true, 300, 10}, {true, 400, 20}, {true, 450, 20},
    };
    for (const Case& c : cases) {
        panel->faderAsLevel = c.level;
        EXPECT_NEAR(panel->FaderToMicDb(c.position), c.db, 1e-9) << c.level << " " << c.position;
    }
    panel->faderAsLevel = true;
    EXPECT_EQ(panel->MicDbToFader(-30), 100);
    EXPECT_EQ(panel->MicDbToFader(-100), 0);
    EXPECT_EQ(panel->MicDbToFader(50), 400);
    panel->faderAsLevel = false;
    EXPECT_EQ(panel->MicDbToFader(-30), 0);
    EXPECT_EQ(panel->MicDbToFader(30), 40);
    // Every position of both scales survives the way to dB and back
    // (73, 78, 83, 88 and 93 of the level scale lost a step in plain doubles).
    for (bool level : {false, true}) {
        panel->faderAsLevel = level;
        for (int position = 0; position <= (level ? 400 : 40); ++position)
            EXPECT_EQ(panel->MicDbToFader(panel->FaderToMicDb(position)), position) << level;
    }

    const std::pair<double, const char*> popups[] = {
        {-59.5, "-59.5dB"}, {-60, "-oo dB"}, {-100, "-oo dB"}, {-3, "-3dB"}, {2.5, "2.5dB"}, {0, "0dB"}};
    for (auto [db, text] : popups)
        EXPECT_EQ(LiveBase::LevelPopupText(db), QLatin1String(text)) << db;
}

TEST_F(LiveWindowTest, FadersSetTheHostAndShowTheirValue)
{
    host->StartEngine(EngineStartMake);
    Make();
    panel->ui->HeadPhoneLevel->setValue(0);
    EXPECT_EQ(Fields(*host).headphoneGainDb, -20);
    EXPECT_EQ(panel->ui->HeadPhoneLevel->toolTip(), QStringLiteral("Headphone level\n-20 dB"));
    panel->ui->HeadPhoneLevel->setValue(40);
    EXPECT_EQ(Fields(*host).headphoneGainDb, 20);
    EXPECT_EQ(panel->ui->HeadPhoneLevel->toolTip(), QStringLiteral("Headphone level\n 20 dB"));
    EXPECT_TRUE(panel->ui->labelHPdB->isVisible());
    EXPECT_EQ(panel->ui->labelHPdB->text(), QStringLiteral("20dB"));
    // Both pop-ups go 1500 ms after the last change.
    EXPECT_TRUE(hosttest::WaitFor([&] { return !panel->ui->labelHPdB->isVisible(); }));

    // Keys move the faders as the main window's shortcuts do.
    panel->ui->MicLevel->setValue(20);
    panel->LiveShortcutUp();
    EXPECT_EQ(Fields(*host).micGainDb, 1);
    EXPECT_EQ(panel->ui->MicLevel->toolTip(), QStringLiteral("Mic level\n1.0 dB"));
    panel->LiveShortcutDown();
    panel->LiveShortcutDown();
    EXPECT_EQ(Fields(*host).micGainDb, -1);
    panel->LiveShortcutLeft();
    EXPECT_EQ(panel->ui->HeadPhoneLevel->value(), 39);
    panel->LiveShortcutRight();
    EXPECT_EQ(panel->ui->HeadPhoneLevel->value(), 40);

    // Switching scales keeps the gain.
    panel->ui->MicLevel->setValue(27);
    panel->SetMicFaderAsLevel(true);
    EXPECT_EQ(panel->ui->MicLevel->maximum(), 400);
    EXPECT_EQ(panel->ui->MicLevel->value(), 270);
    EXPECT_NEAR(Fields(*host).micGainDb, 7, 1e-9);
    panel->ui->MicLevel->setValue(0);
    EXPECT_EQ(panel->ui->MicLevel->toolTip(), QStringLiteral("Mic level\n-oo dB"));

    // Stored when the panel hides, read by the next one.
    panel->ui->MicLevel->setValue(150);
    panel->hide();
    EXPECT_EQ(store->value("Buttons/MicLevel").toInt(), 150);
    EXPECT_EQ(store->value("Buttons/HPLevel").toInt(), 40);
}

TEST_F(LiveWindowTest, CueAndMuteExcludeEachOther)
{
    Make();
    struct Case {
        bool muteNotCue;
        bool fixed;
        bool muted;
        double cueBefore;
        const char* action; // "cue" or "mute" with its argument
        bool argument;
        bool mutedAfter;
        double cueAfter;
        bool buttonChecked;
    };
    const Case cases[] = {
        {false, false, false, -100, "cue", true, false, -200, true},
        {false, true, false, -100, "cue", true, false, -17, true},
        {false, false, false, -17, "cue", false, false, -100, false},
        // Asking for one while the other is on switches the other off, and
        // leaves the first off too.
        {false, false, false, -17, "mute", true, false, -100, false},
        {false, false, true, -100, "cue", true, false, -100, false},
        {true, false, false, -100, "mute", true, true, -100, true},
        {true, false, true, -100, "mute", false, false, -100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.argument ? " on" : " off"));
        panel->muteNotCue = c.muteNotCue;
        store->setValue("Buttons/FixedCue", c.fixed);
        Fields(*host).micMuted = c.muted;
        Fields(*host).outputGainDb = c.cueBefore;
        if (QLatin1String(c.action) == QLatin1String("cue"))
            panel->on_Cue(c.argument);
        else
            panel->on_Mute(c.argument);
        EXPECT_EQ(Fields(*host).micMuted, c.mutedAfter);
        EXPECT_EQ(Fields(*host).outputGainDb, c.cueAfter);
        EXPECT_EQ(panel->ui->CueButton->isChecked(), c.buttonChecked);
    }
    // The cue button's images with the microphone muted.
    panel->muteNotCue = false;
    Fields(*host).outputGainDb = -100;
    panel->on_Mute(true);
    EXPECT_EQ(panel->ui->CueButton->styleSheet(),
              "QPushButton::checked{border-image: url(:/CueOnMute);} QPushButton{border-image: url(:/CueOffMute);}");
    EXPECT_EQ(panel->ui->CueButton->toolTip(), "Switch Cue On/Off");
    // A click on the cue button cues (and unmutes first).
    panel->on_Mute(false);
    Click(panel->ui->CueButton);
    EXPECT_TRUE(MicPopup::CueOn(Fields(*host).outputGainDb));
    Click(panel->ui->CueButton);
    EXPECT_FALSE(MicPopup::CueOn(Fields(*host).outputGainDb));
}

// --- Names, guard and timers -------------------------------------------------

TEST_F(LiveWindowTest, RecordDisplayNames)
{
    Make();
    struct Case {
        const char* nameTemplate;
        const char* base;
        int number;
        const char* shown;
    };
    const Case cases[] = {
        {"%b_%n", "Interview", 7, "Interview (007)"}, {"%s_%b", "News", 1, "(..) News"},
        {"%b_%n", "News", 123, "News (123)"},         {"%n_%b", "News", 2, "(002) News"},
        {"%b_%s", "News", 2, "News (..)"},            {"%i-%n", "Talk", 1234, "Talk-1234"},
    };
    for (const Case& c : cases) {
        Fields(*host).recordTemplate = QString::fromUtf8(c.nameTemplate);
        Fields(*host).recordBaseName = QString::fromUtf8(c.base);
        Fields(*host).recordNumber = c.number;
        EXPECT_EQ(panel->RecordDisplayName(), QString::fromUtf8(c.shown)) << c.nameTemplate;
    }
}

TEST_F(LiveWindowTest, NewRecordNamesAndFolder)
{
    Make();
    const QString folder = scratch.filePath("recordings/today");
    panel->SetRecordFolder(folder);
    EXPECT_TRUE(QDir(folder).exists()) << "made on the first call";
    EXPECT_TRUE(Fields(*host).recordBaseName.isEmpty()) << "the first call only stores and makes the folder";

    panel->NewRecordName(QStringLiteral("Interview"), QString());
    EXPECT_EQ(Fields(*host).recordBaseName, QStringLiteral("Interview"));
    EXPECT_EQ(Fields(*host).recordFolder, folder);
    EXPECT_EQ(panel->ui->RecordFile->text(), QStringLiteral("Interview (001)"));
    EXPECT_EQ(store->value("Files/Record").toString(), QStringLiteral("Interview"));
    EXPECT_EQ(store->value("Files/RecordNr").toInt(), Fields(*host).recordNumber);

    // The same name and folder make no new recorder; the dialog still goes.
    panel->RecordFileClicked();
    ASSERT_TRUE(panel->nameDialog);
    QPointer<ChooseName> dialog = panel->nameDialog.data();
    Fields(*host).recordNumber = 5;
    panel->NewRecordName(QStringLiteral("Interview"), QString());
    EXPECT_FALSE(dialog);
    EXPECT_EQ(Fields(*host).recordNumber, 5);

    // No new recorder while a recording runs: the box, and the name stays.
    Fields(*host).recording.store(true);
    {
        BoxLog boxes;
        panel->NewRecordName(QStringLiteral("Elsewhere"), QString());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
        EXPECT_EQ(boxes.boxes[0].text, "Error\nA file for recording can not be created at this location:\n" + folder +
                                           "/Elsewhere\nPlease create new recordings in your Music folder.");
    }
    Fields(*host).recording.store(false);
    EXPECT_EQ(panel->ui->RecordFile->text(), QStringLiteral("Interview (001)"));
    EXPECT_EQ(Fields(*host).recordBaseName, QStringLiteral("Interview"));

    // A recording that cannot start says why and releases the button.
    QFile blocker(scratch.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    panel->recordFolder = scratch.filePath("file");
    panel->NewRecordName(QStringLiteral("Nowhere"), QString());
    {
        BoxLog boxes;
        panel->ui->RecordButton->setChecked(true);
        EXPECT_FALSE(panel->ui->RecordButton->isChecked());
        EXPECT_EQ(panel->stateFlags & LiveRecording, 0);
        EXPECT_FALSE(Fields(*host).recording.load());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Recording error"));
        EXPECT_EQ(boxes.boxes[0].text, Fields(*host).recordProblem);
        EXPECT_FALSE(Fields(*host).recordProblem.isEmpty());
    }

    // updateWithJSON names recordings too.
    panel->recordFolder = folder;
    panel->updateWithJSON(QJsonObject{{"opt_rec_name", "Report"}});
    EXPECT_EQ(Fields(*host).recordBaseName, QStringLiteral("Report"));
}

TEST_F(LiveWindowTest, ButtonGuardCodes)
{
    Make();
    struct Case {
        LiveLinkState state;
        bool flag;
        bool setting;
        bool exempt;
        int code;
        bool asks;
    };
    const Case cases[] = {
        {LiveLinkWaiting, true, true, false, GuardClose, false},
        {LiveLinkLive, false, true, false, GuardClose, false},
        {LiveLinkLive, true, false, false, GuardConnectButton, false},
        {LiveLinkLive, true, false, false, GuardTransmitButton, false},
        {LiveLinkLive, true, false, false, GuardClose, true},
        {LiveLinkLive, true, true, false, GuardConnectButton, true},
        {LiveLinkLive, true, true, true, GuardTransmitButton, false},
        {LiveLinkLive, true, true, true, GuardConnectButton, true},
    };
    for (const Case& c : cases) {
        for (int answer : {int(QMessageBox::Yes), int(QMessageBox::No)}) {
            Fields(*host).state.store(c.state);
            Fields(*host).receiving.store(c.flag);
            panel->buttonGuard = c.setting;
            panel->micGuardExempt = c.exempt;
            BoxLog boxes;
            boxes.answer = answer;
            const bool goOn = panel->ButtonGuard(c.code);
            EXPECT_EQ(boxes.boxes.size(), c.asks ? 1u : 0u) << c.code;
            EXPECT_EQ(goOn, !c.asks || answer == QMessageBox::Yes);
            if (c.asks) {
                EXPECT_EQ(boxes.boxes[0].title, "Button Guard");
                EXPECT_EQ(boxes.boxes[0].text, "This will stop the Live Stream.\n\nDisconnect ?");
            }
        }
    }
    Fields(*host).receiving.store(false);
    Fields(*host).state.store(LiveLinkIdle);
}

// A chosen station's kind and compatibility mode, as the phonebook stores
// their numbers, tell the panel whether it is a relay station and whether its
// transmit button passes the Button Guard (the mode whose link stays up
// across transmit off).
TEST_F(LiveWindowTest, AStationsKindAndModeSetRelayAndGuardExemption)
{
    Make();
    const struct {
        int32_t protocol;
        uint8_t compMode;
        bool relay;
        bool exempt;
    } cases[] = {
        {37, 0, true, false}, {37, 3, true, true}, {34, 3, false, true}, {32, 1, false, false},
        {32, 2, false, false}, {0, 0, false, false}, {39, 0, false, false},
    };
    BoxLog boxes; // a relay station without an account says so when it connects
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << " mode " << int(c.compMode));
        StationProfile station = hosttest::Station(c.protocol, "studio");
        station.compMode = c.compMode;
        Choose(station);
        EXPECT_EQ(panel->relayStation, c.relay);
        EXPECT_EQ(panel->micGuardExempt, c.exempt);
    }
}

TEST_F(LiveWindowTest, TimerRequests)
{
    host->StartEngine(EngineStartMake);
    Make();
    // The poll: 0 stops without telling the host; 100 polls every 100 ms.
    Fields(*host).pollIntervalMs = 33;
    panel->StartStopLibTimer(0);
    EXPECT_FALSE(PollRunning());
    EXPECT_EQ(Fields(*host).pollIntervalMs, 33);
    panel->StartStopLibTimer(100);
    EXPECT_TRUE(PollRunning());
    EXPECT_EQ(PollMs(), 100);
    EXPECT_EQ(Fields(*host).pollIntervalMs, 100);
}

// Ending the link runs the event loop (the toolkit's audio streams do as
// they stop), while the panel goes. What that loop brings the panel must find
// it whole, and deaf: nothing runs on what is freed, the link is not polled,
// and nothing the host queued before acts on the link that is ending.
TEST_F(LiveWindowTest, TheLinksEndFindsThePanelWholeAndDeaf)
{
    enum Armed { MeterTick, ClockTick, QueuedCallState };
    const struct {
        const char* what;
        Armed armed;
    } cases[] = {
        {"the meter's tick, which reads the host", MeterTick},
        {"the clock's tick", ClockTick},
        {"a call state the host queued just before (connect off)", QueuedCallState},
    };
    // Longer than every timer of the panel (the clock's 200 ms the longest).
    constexpr int kLoopMs = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        link.reset();
        host = std::make_unique<CLiveLib>();
        MakeOnLoopback();
        // As the main window wires it.
        QObject::connect(host.get(), &CLiveLib::UpdateCall, panel.get(), &LiveBase::UpdateCall,
                         Qt::QueuedConnection);
        BoxLog boxes;
        Click(panel->ui->MicButton);
        ASSERT_TRUE(Fields(*host).transmitting.load());
        ASSERT_TRUE(panel->ui->_LevelMeter->Polling());
        ASSERT_TRUE(PollRunning());
        if (c.armed == ClockTick)
            panel->ShowClock(true);
        link = std::make_unique<hosttest::ScriptedLink>(*host);
        bool polledWhileEnding = true;
        link->onConnectOff = [&] {
            hosttest::RunLoopAsStoppingStreamsDo(kLoopMs);
            polledWhileEnding = host->Call().PollRunning();
        };
        if (c.armed == QueuedCallState)
            Q_EMIT host->UpdateCall(QString(), CallConnectOff);
        const int connects = link->connectOns;
        panel.reset();
        EXPECT_EQ(link->connectOffs, 1) << "the link's end ran once, not again from inside itself";
        EXPECT_EQ(link->connectOns, connects);
        EXPECT_FALSE(polledWhileEnding);
        EXPECT_FALSE(Fields(*host).transmitting.load());
        EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);
        EXPECT_FALSE(host->EngineRuns());
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(LiveWindowTest, StationButtonAndRelayStation)
{
    Make();
    QSignalSpy choose(panel.get(), &LiveBase::ChooseStations);
    Click(panel->ui->Station);
    EXPECT_EQ(choose.size(), 1);
    panel->stateFlags = LiveTransmitting;
    Click(panel->ui->Station);
    EXPECT_EQ(choose.size(), 1) << "nothing while transmitting";
    panel->relayStation = true;
    Click(panel->ui->Station);
    EXPECT_EQ(choose.size(), 2) << "a relay station may be changed";
    panel->stateFlags = 0;
}

// A relay station connects by itself as soon as it is chosen (at start-up
// too, before the main window shows): without a relay account that connect
// stays off without a box, and the transmit button says why.
TEST_F(LiveWindowTest, RelayStationWithoutAccountSaysSoOnTransmit)
{
    BoxLog log;
    Make();
    Choose(hosttest::Station(ProtocolRelay, "studio"));
    EXPECT_TRUE(log.boxes.empty()) << (log.boxes.empty() ? QString() : log.boxes.front().text).toStdString();
    EXPECT_FALSE(panel->ui->ConnectButton->isChecked());
    EXPECT_EQ(panel->stateFlags & LiveConnected, 0);
    EXPECT_EQ(Fields(*host).state.load(), LiveLinkIdle);

    Click(panel->ui->MicButton);
    ASSERT_EQ(log.boxes.size(), 1u);
    EXPECT_EQ(log.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(log.boxes[0].title, "Mic error");
    EXPECT_EQ(log.boxes[0].text, HostLink::RelayAccountText());
    EXPECT_EQ(log.boxes[0].text, "No relay account.\nPlease fill in the relay user in the settings.");
    EXPECT_FALSE(panel->ui->MicButton->isChecked());
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_FALSE(Fields(*host).audioRunning.load()) << "no device started for it";
}

// The host reports a lost input device (its JACK server went away) during
// a live call: transmit goes off without the Button Guard's question, the
// audio stops and the panel says the device is disconnected.
TEST_F(LiveWindowTest, ALostInputDeviceTurnsTransmitOffAndSaysSo)
{
    MakeOnLoopback();
    QObject::connect(host.get(), &CLiveLib::OnAudioError, panel.get(), &LiveBase::OnAudioError);
    Click(panel->ui->MicButton);
    ASSERT_TRUE(Fields(*host).transmitting.load());
    Fields(*host).state.store(LiveLinkLive);
    panel->buttonGuard = true;
    BoxLog boxes;
    boxes.answer = QMessageBox::No; // a question would keep transmit on

    Q_EMIT host->OnAudioError(LostAudioInput);
    EXPECT_FALSE(panel->ui->MicButton->isChecked());
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_FALSE(Fields(*host).audioRunning.load());
    EXPECT_EQ(panel->stateFlags & LiveTransmitting, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.boxes[0].title, "Audio Disconnected");
    EXPECT_EQ(boxes.boxes[0].text, "The used audio input device is disconnected");
    EXPECT_TRUE(panel->buttonGuard) << "restored";
}

TEST_F(LiveWindowTest, PushToTalk)
{
    MakeOnLoopback(true);
    EXPECT_EQ(panel->micImageBase, "ConnectButton");
    EXPECT_EQ(panel->ui->MicButton->styleSheet(), Image("ConnectButtonOff"));
    Click(panel->ui->MicButton);
    ASSERT_TRUE(Fields(*host).transmitting.load());
    EXPECT_TRUE(Fields(*host).micMuted) << "starts muted";
    EXPECT_TRUE(panel->ui->PushToTalk->isVisible());
    EXPECT_FALSE(panel->ui->CueButton->isEnabled());

    QTest::mousePress(panel->ui->PushToTalk, Qt::LeftButton);
    EXPECT_FALSE(Fields(*host).micMuted);
    EXPECT_EQ(Fields(*host).headphoneMuted, 1);
    EXPECT_TRUE(panel->ui->HeadPhoneButton->isChecked());
    EXPECT_EQ(panel->ui->PushToTalk->styleSheet(), "border-image: url(:/TalkBackOn);");
    // Timed from before the release: the panel's delay starts inside it, and
    // the rest of the handler (style sheets under a sanitizer) can take a while.
    QElapsedTimer released;
    released.start();
    QTest::mouseRelease(panel->ui->PushToTalk, Qt::LeftButton);
    EXPECT_TRUE(Fields(*host).micMuted);
    EXPECT_EQ(Fields(*host).headphoneMuted, 1) << "the headphones come back later";
    EXPECT_TRUE(hosttest::WaitFor([&] { return Fields(*host).headphoneMuted == 0; }));
    EXPECT_GE(released.elapsed(), 290);
    EXPECT_FALSE(panel->ui->HeadPhoneButton->isChecked());

    // The space bar toggles talking while the button shows.
    QTest::keyClick(panel.get(), Qt::Key_Space);
    EXPECT_FALSE(Fields(*host).micMuted);
    QTest::keyClick(panel.get(), Qt::Key_Space);
    EXPECT_TRUE(Fields(*host).micMuted);
    Click(panel->ui->MicButton);
    EXPECT_FALSE(panel->ui->PushToTalk->isVisible());
    EXPECT_FALSE(Fields(*host).micMuted);
}

TEST_F(LiveWindowTest, TheCueTestOfTheAudioChooser)
{
    MakeOnLoopback();
    EXPECT_TRUE(panel->on_MicAndCue(true));
    EXPECT_TRUE(Fields(*host).transmitting.load());
    EXPECT_FALSE(PollRunning()) << "the connect handler stayed out";
    EXPECT_EQ(panel->stateFlags & LiveConnected, 0);
    EXPECT_TRUE(MicPopup::CueOn(Fields(*host).outputGainDb));
    EXPECT_FALSE(panel->ui->HeadPhoneButton->isChecked());
    EXPECT_TRUE(panel->on_MicAndCue(false));
    EXPECT_FALSE(Fields(*host).transmitting.load());
    EXPECT_FALSE(MicPopup::CueOn(Fields(*host).outputGainDb));
}

// --- Pictures ---------------------------------------------------------------

TEST_F(LiveWindowTest, Pictures)
{
    MakeOnLoopback();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QDir().mkpath("screenshots");
    auto keep = [&](const char* name) {
        const QPixmap picture = panel->grab();
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QStringLiteral("screenshots/livewindow-%1.png").arg(name), "PNG")) << name;
    };
    keep("idle");
    QTimer::singleShot(10, [&] { keep("trying"); });
    Click(panel->ui->MicButton);
    panel->UpdateCall(QString(), CallUp);
    panel->DrawLED(LinkQuiet);
    keep("live");
    Click(panel->ui->MicButton);
    panel->UpdateCall(QStringLiteral("Studio B"), CallIncoming);
    keep("ringing");
    EXPECT_TRUE(QFile::exists("screenshots/livewindow-trying.png"));
}

} // namespace
