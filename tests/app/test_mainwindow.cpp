// The main window built as the program builds it: its form (menus, actions,
// shortcuts, texts), every connection, the process-wide values, the
// hand-over of a command line, the stored geometry and the exit order.
#include "app/about.h"
#include "app/argumentmessage.h"
#include "app/asktocall.h"
#include "app/callwarning.h"
#include "app/livebase.h"
#include "app/livewindow.h"
#include "engine/base/sipevent.h"
#include "host/livehost.h"
#include "ui_livewindow.h"
#include "app/installmode.h"
#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "app/xplatform.h"
#include "editor/edit.h"
#include "host/livehost.h"
#include "stations/addstation.h"
#include "stations/chooseaudioio.h"
#include "stations/choosestation.h"
#include "stations/chooseurl.h"
#include "stations/options.h"
#include "stations/provisioningrequester.h"
#include "stations/swupdate.h"
#include "stations/uploadservices.h"
#include "ui_mainwindow.h"
#include "upload/upload.h"
#include "video/previewwindow.h"
#include "video/showviewfinder.h"
#include "video/viewfinder.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "hostfixture.h"
#include "scriptedlink.h"
#include "testcamera.h"
#include "tests/app/livepanelsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QFile>
#include <QLocalSocket>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString SettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/Morvansquellith/ZuvoLive-SE.conf";
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PortableMode = false;
        RemovableDriveMode = false;
        InstallBasePath.clear();
    }
    std::unique_ptr<MainWindow> Make(const QByteArray& message = BuildArgumentMessage({"/p"}))
    {
        MainWindowStart start;
        start.argumentMessage = message;
        start.notifier = &notifier;
        start.settings = settings.get();
        return std::make_unique<MainWindow>(start);
    }
    xplatform notifier;
    // The installed mode's store, as main() makes it; it outlives each window.
    const std::unique_ptr<QSettings> settings = OpenSettingsStore(InstallMode{});
};

// The connections the window made from signal to slot (from a sender whose
// label ends with sender, when one is named), and their types.
template <typename Signal, typename Slot>
QList<Qt::ConnectionType> Wired(const MainWindow& window, Signal signal, Slot slot, const QString& sender = QString())
{
    const QMetaMethod wanted = QMetaMethod::fromSignal(signal);
    QList<Qt::ConnectionType> types;
    for (const WiredConnection& made : window.Connections())
        if (made.made && made.signal == wanted && made.SlotIs(slot) && (sender.isEmpty() || made.sender.endsWith(sender)))
            types << made.type;
    return types;
}

QStringList Titles(const QList<QAction*>& actions)
{
    QStringList titles;
    for (QAction* action : actions)
        titles << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return titles;
}

} // namespace

TEST_F(MainWindowTest, FormMenusAndActions)
{
    auto window = Make();
    Ui::MainWindow* ui = window->ui;
    EXPECT_EQ(window->objectName(), "MainWindow");
    EXPECT_EQ(window->windowTitle(), "ZUVO LIVE SE");
    EXPECT_EQ(window->minimumSize(), QSize(320, 482));
    EXPECT_EQ(window->maximumSize(), QSize(320, 482));
    EXPECT_EQ(window->size(), QSize(320, 482));
    EXPECT_FALSE(window->windowIcon().isNull());

    QStringList menus;
    for (QAction* action : window->menuBar()->actions())
        menus << action->menu()->objectName() + "=" + action->text();
    EXPECT_EQ(menus, QStringList({"menuFile=&File", "menuTools=&Tools", "menuPresence=&Presence", "menuHelp=&Help"}));
    EXPECT_EQ(ui->menuGet_Phonebook->title(), "Add Phone&book");

    EXPECT_EQ(Titles(ui->menuFile->actions()),
              QStringList({"actionOpen_file_for_playing", "actionChoose_file_for_recording", "-", "",
                           "actionAdd_Station", "-", "actionExit"}));
    EXPECT_EQ(ui->menuFile->actions().at(3)->menu(), ui->menuGet_Phonebook);
    EXPECT_EQ(Titles(ui->menuGet_Phonebook->actions()), QStringList({"actionFrom_file", "actionFrom_internet"}));
    EXPECT_EQ(Titles(ui->menuTools->actions()),
              QStringList({"actionAudio_Editor", "-", "actionAFT", "actionFTP", "actionFT", "actionDIRA",
                           "actionSTORY", "-", "actionSelect_a_station", "actionSelect_audio_I_O",
                           "actionSelect_video_I_O", "actionOptions", "-", "actionAbout"}));
    EXPECT_EQ(Titles(ui->menuPresence->actions()), QStringList({"actionAvailable", "actionBusy", "actionAway",
                                                                "actionOn_the_phone", "actionOffline"}));
    EXPECT_EQ(Titles(ui->menuHelp->actions()), QStringList({"actionUser_guide"}));

    // Texts, shortcuts and visibility after construction.
    struct Row {
        QAction* action;
        const char* text;
        const char* shortcut;
        const char* toolTip;
        bool visible;
    } rows[] = {
        {ui->actionOpen_file_for_playing, "&Open file for playing...", "L", nullptr, false},
        {ui->actionChoose_file_for_recording, "Choose file to &record to...", "", nullptr, false},
        {ui->actionFrom_file, "From a &file", "", nullptr, true},
        {ui->actionFrom_internet, "From the &internet", "", nullptr, true},
        {ui->actionAdd_Station, "&Add Station...", "", nullptr, true},
        {ui->actionExit, "E&xit", "", nullptr, true},
        {ui->actionAudio_Editor, "Audio &Editor", "E", nullptr, false},
        {ui->actionAFT, "&DigaMailbox", "D", nullptr, false},
        {ui->actionFTP, "FT&P", "F", nullptr, false},
        {ui->actionFT, "F&T", "T", "File Transfer", false},
        {ui->actionDIRA, "S&cotty", "I", nullptr, false},
        {ui->actionSTORY, "STO&RY", "T", "Story transfer", false},
        {ui->actionSelect_a_station, "Select a &station...", "S", nullptr, true},
        {ui->actionSelect_audio_I_O, "Select &audio I/O...", "A", nullptr, true},
        {ui->actionSelect_video_I_O, "Select &video ...", "V", "Select video", true},
        {ui->actionOptions, "&Options...", "", nullptr, true},
        {ui->actionAbout, "A&bout", "", nullptr, true},
        {ui->actionUser_guide, "&User guide", "F1", nullptr, true},
    };
    for (const Row& row : rows) {
        const std::string name = row.action->objectName().toStdString();
        EXPECT_EQ(row.action->text(), row.text) << name;
        EXPECT_EQ(row.action->shortcut().toString(), row.shortcut) << name;
        if (row.toolTip) {
            EXPECT_EQ(row.action->toolTip(), row.toolTip) << name;
        }
        EXPECT_EQ(row.action->isVisible(), row.visible) << name;
    }
    EXPECT_EQ(ui->actionExit->menuRole(), QAction::QuitRole);
    EXPECT_EQ(ui->actionOptions->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(ui->actionAbout->menuRole(), QAction::AboutRole);
    EXPECT_FALSE(ui->actionAbout->isIconVisibleInMenu());
    // Presence: shown only with presence on in the settings; "available" checked.
    EXPECT_FALSE(ui->menuPresence->menuAction()->isVisible());
    for (QAction* action : ui->menuPresence->actions()) {
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), action == ui->actionAvailable);
    }
    // The live panel is page 0 of the stack.
    EXPECT_EQ(window->centralWidget(), window->stack);
    EXPECT_EQ(window->stack->widget(0), window->liveWindow);
    EXPECT_EQ(window->stack->currentIndex(), 0);
    EXPECT_NE(qobject_cast<LiveWindow*>(window->liveWindow), nullptr);
}

TEST_F(MainWindowTest, TheLivePanelHearsTheHostAndTheMenus)
{
    auto window = Make();
    auto* live = qobject_cast<LiveWindow*>(window->liveWindow);
    ASSERT_NE(live, nullptr);
    // The call state arrives queued from the host.
    Q_EMIT window->Host().UpdateCall(QStringLiteral("Studio B"), CallTransmitting);
    EXPECT_NE(live->ui->Station->text(), QStringLiteral("Studio B"));
    QCoreApplication::processEvents();
    EXPECT_EQ(live->ui->Station->text(), QStringLiteral("Studio B"));
    // The LED too.
    Q_EMIT window->Host().DrawLED(LinkResynced);
    QCoreApplication::processEvents();
    EXPECT_EQ(live->ui->_LED->styleSheet(), LiveWindow::ButtonImage(QStringLiteral("LEDRed")));
    // The arrow keys move the faders through the main window's shortcuts.
    const int before = live->ui->MicLevel->value();
    auto* up = window->findChild<QShortcut*>(QStringLiteral("LiveShortcut0"));
    ASSERT_NE(up, nullptr);
    Q_EMIT up->activated();
    EXPECT_EQ(live->ui->MicLevel->value(), before + 1);
    // The panel's EnableMenu reaches the File and Tools menus.
    live->stateFlags = LiveConnected;
    live->UpdateDisplay();
    EXPECT_FALSE(window->ui->menuFile->isEnabled());
    live->stateFlags = 0;
    live->UpdateDisplay();
    EXPECT_TRUE(window->ui->menuFile->isEnabled());
}

TEST_F(MainWindowTest, PresenceActionsCheckOneAtATime)
{
    auto window = Make();
    Ui::MainWindow* ui = window->ui;
    ui->actionAway->trigger();
    for (QAction* action : ui->menuPresence->actions())
        EXPECT_EQ(action->isChecked(), action == ui->actionAway) << action->objectName().toStdString();
    ui->actionOffline->trigger();
    for (QAction* action : ui->menuPresence->actions())
        EXPECT_EQ(action->isChecked(), action == ui->actionOffline) << action->objectName().toStdString();
}

TEST_F(MainWindowTest, EveryConnectionMade)
{
    auto window = Make();
    EXPECT_TRUE(window->FailedConnections().isEmpty()) << window->FailedConnections().join("\n").toStdString();
    // The constructor's, the live panel's and the menus' rows.
    EXPECT_GE(window->Connections().size(), 70);

    // Windows made on first use wire their rows too.
    window->AddStation();
    window->PhonebookFromInternet(QString());
    window->AskToCall(QStringLiteral("Studio"));
    window->ui->menuTools->setEnabled(true);
    window->AddEditor();
    const int before = window->Connections().size();
    EXPECT_GT(before, 90);
    EXPECT_TRUE(window->FailedConnections().isEmpty()) << window->FailedConnections().join("\n").toStdString();
    EXPECT_EQ(window->askToCall->message(), "Added to station list:\nStudio");

    // Rows whose emitter needs the answer at once are direct; hide requests,
    // the call state and the editor's play file are queued; each is made once.
    using Types = QList<Qt::ConnectionType>;
    const Types queued{Qt::QueuedConnection}, direct{Qt::DirectConnection}, automatic{Qt::AutoConnection};
    const MainWindow& w = *window;
    EXPECT_EQ(Wired(w, &Options::hideme, &MainWindow::HideOptions), queued);
    EXPECT_EQ(Wired(w, &choosestation::hideme, &MainWindow::HideChooseStation), queued);
    EXPECT_EQ(Wired(w, &swupdate::hideme, &MainWindow::HideSWUpdate), queued);
    EXPECT_EQ(Wired(w, &Edit::hideme, &MainWindow::HideEditor), queued);
    EXPECT_EQ(Wired(w, &addstation::hideme, &MainWindow::HideAddStation), queued);
    EXPECT_EQ(Wired(w, &ChooseURL::hideme, &MainWindow::HideChooseURL), queued);
    EXPECT_EQ(Wired(w, &asktocall::hideme, &MainWindow::HideAskToCall), automatic);
    EXPECT_EQ(Wired(w, &Options::signalBackupData, &MainWindow::doBackupData), queued);
    EXPECT_EQ(Wired(w, &Options::signalRestoreData, &MainWindow::doRestoreData), queued);
    EXPECT_EQ(Wired(w, &Options::NewPbURL, &MainWindow::NewPhonebookURL), queued);
    EXPECT_EQ(Wired(w, &ChooseURL::NewURL, &MainWindow::NewPhonebookURL), queued);
    EXPECT_EQ(Wired(w, &CLiveLib::UpdateCall, &LiveBase::UpdateCall), queued);
    EXPECT_EQ(Wired(w, &Edit::NewPlayFile, &LiveBase::NewPlayName), queued);
    EXPECT_EQ(Wired(w, &xplatform::Pickup, &MainWindow::Pickup), queued);
    EXPECT_EQ(Wired(w, &LiveBase::LiveWindowShown, &MainWindow::OnLiveWindowShown), queued);
    EXPECT_EQ(Wired(w, &choosestation::GetPhonebookCredentials, &Options::GetPhonebookCredentials), direct);
    EXPECT_EQ(Wired(w, &CLiveLib::getSubscriptionNames, &choosestation::getSubscriptionNames), direct);
    EXPECT_EQ(Wired(w, &CLiveLib::displayPresence, &choosestation::displayPresence), direct);
    EXPECT_EQ(Wired(w, &LiveBase::CheckStationPinCodeNow, &MainWindow::CheckStationPinCode), direct);
    EXPECT_EQ(Wired(w, &LiveBase::CheckStationPinCode, &MainWindow::CheckStationPinCode), queued);
    EXPECT_EQ(Wired(w, &chooseaudioio::live_cue, &LiveBase::on_MicAndCue), direct);
    EXPECT_EQ(Wired(w, &Edit::NewPlaylistStart, &CLiveLib::NewPlaylistStart), direct);
    EXPECT_EQ(Wired(w, &ProvisioningRequester::updateWithJSON, &Options::updateWithJSON), direct);
    EXPECT_EQ(Wired(w, &ProvisioningRequester::updateWithJSON, &choosestation::updateWithJSON), direct);
    EXPECT_EQ(Wired(w, &about::SwitchToLive, &MainWindow::ShowLiveWindow), automatic);
    EXPECT_EQ(Wired(w, &swupdate::quitmain, &MainWindow::close), automatic);
    EXPECT_EQ(Wired(w, &Options::reloadConfig, &ProvisioningRequester::requestConfig), automatic);
    EXPECT_EQ(Wired(w, &LiveBase::EnableMenu, &QWidget::setEnabled), Types({Qt::AutoConnection, Qt::AutoConnection}));
    // A station made current is wired once, to the window that hands it to
    // the host and then to the live panel; neither is wired to it directly.
    EXPECT_EQ(Wired(w, &choosestation::NewProfile, &MainWindow::NewProfile), automatic);
    EXPECT_TRUE(Wired(w, &choosestation::NewProfile, &CLiveLib::NewProfile).isEmpty());
    EXPECT_TRUE(Wired(w, &choosestation::NewProfile, &LiveBase::NewProfile).isEmpty());
    EXPECT_EQ(Wired(w, &CLiveLib::OnAudioError, &LiveBase::OnAudioError), automatic);
}

TEST_F(MainWindowTest, SystemProxyForEveryManager)
{
    const QNetworkProxy http(QNetworkProxy::HttpProxy, "proxy.test", 3128);
    const QNetworkProxy none(QNetworkProxy::NoProxy);
    const QNetworkProxy preset(QNetworkProxy::Socks5Proxy, "preset.test", 1080);
    struct Case {
        const char* what;
        QList<QNetworkProxy> list;
        QNetworkProxy expected;
    } cases[] = {
        {"no system proxy leaves the manager as it was", {}, preset},
        {"a first entry of the no-proxy kind leaves it too", {none, http}, preset},
        {"the first entry is taken", {http, none}, http},
    };
    const QList<QNetworkProxy> saved = SystemProxyList;
    for (const Case& c : cases) {
        SystemProxyList = c.list;
        QNetworkAccessManager manager;
        manager.setProxy(preset);
        ApplySystemProxy(&manager);
        EXPECT_EQ(manager.proxy(), c.expected) << c.what;
    }
    ApplySystemProxy(nullptr);
    SystemProxyList = saved;
}

TEST(StyleSheet, MainWindowSetsTheApplicationFont)
{
    xplatform notifier;
    const std::unique_ptr<QSettings> settings = OpenSettingsStore(InstallMode{});
    MainWindowStart start;
    start.notifier = &notifier;
    start.settings = settings.get();
    const bool scaled = qApp->devicePixelRatio() > 1.0;
    {
        MainWindow window(start);
        EXPECT_EQ(ApplicationFontPixelSize, scaled ? 10.5f : 15.0f);
        EXPECT_EQ(QApplication::font().pixelSize(), scaled ? 10 : 15);
        EXPECT_EQ(QApplication::font().family(), "Arial");
    }
}

TEST_F(MainWindowTest, ProcessWideValues)
{
    qputenv("http_proxy", "http://proxy.test:3128");
    qunsetenv("no_proxy");
    auto window = Make();
    qunsetenv("http_proxy");
    ASSERT_FALSE(SystemProxyList.isEmpty());
    EXPECT_EQ(SystemProxyList.first().type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(SystemProxyList.first().hostName(), "proxy.test");
    EXPECT_EQ(SystemProxyList.first().port(), 3128);

    EXPECT_EQ(UserAgent, QByteArray("ZuvoLiveSE(_" ZUVO_VERSION_TEXT "_)Linux"));
    EXPECT_TRUE(DataDirectory.endsWith("/Morvansquellith/ZuvoLive-SE/")) << DataDirectory.toStdString();
    EXPECT_EQ(window->Settings().fileName(), SettingsFile());
    EXPECT_EQ(ApplicationFontPixelSize, 15.0f);
    EXPECT_EQ(window->language, 31);
}

TEST_F(MainWindowTest, CommandLineHandOver)
{
    auto window = Make();
    choosestation* list = window->stationList;
    const int links = list->StationCount(kLinkPhonebook);
    struct Case {
        const char* what;
        QByteArray message;
        bool result;
        int added;
    } cases[] = {
        {"program only", BuildArgumentMessage({"/p"}), true, 0},
        {"a link", BuildArgumentMessage({"/p", "zuvo:hand.example:5004?Name=Hand"}), false, 1},
        {"a link in capitals", BuildArgumentMessage({"/p", "ZUVO://caps.example"}), false, 1},
        {"not a link", BuildArgumentMessage({"/p", "--verbose"}), true, 0},
        {"a link without host", BuildArgumentMessage({"/p", "zuvo:?Name=x"}), true, 0},
        {"count 0x80", QByteArray("\0\x80/p\0zuvo:neg.example\0", 22), true, 0},
        {"no terminator after argument 0", QByteArray("\0\x02/p", 4), true, 0},
        {"empty", QByteArray(), true, 0},
    };
    int expected = links;
    for (const Case& c : cases) {
        EXPECT_EQ(window->CheckCommandLine(c.message), c.result) << c.what;
        expected += c.added;
        EXPECT_EQ(list->StationCount(kLinkPhonebook), expected) << c.what;
    }
    const StationProfile* hand = list->Station(kLinkPhonebook, links);
    ASSERT_NE(hand, nullptr);
    EXPECT_STREQ(hand->name, "Hand");
    EXPECT_STREQ(hand->server, "hand.example:5004");
    EXPECT_STREQ(list->station.server, "caps.example");
}

TEST_F(MainWindowTest, FirstStartWithALinkAddsItsStation)
{
    auto window = Make(BuildArgumentMessage({"/p", "zuvo:first.example?Name=First"}));
    choosestation* list = window->stationList;
    EXPECT_STREQ(list->station.name, "First");
    ASSERT_NE(window->askToCall, nullptr);
    EXPECT_EQ(window->askToCall->message(), "Added to station list:\nFirst\nfirst.example (RTP)");
}

TEST_F(MainWindowTest, ALinkDuringABroadcastIsOfferedWhenTheLinkEnds)
{
    auto window = Make();
    choosestation* list = window->stationList;
    const QByteArray before(list->station.name);
    window->LiveActive(true);
    EXPECT_FALSE(window->CheckCommandLine(BuildArgumentMessage({"/p", "zuvo:studio.example:5004?Name=Live&Protocol=34"})));
    // Stored, but neither current nor offered while the link is on air.
    EXPECT_GE(list->PhonebookAt(kLinkPhonebook)->Find("Live"), 0);
    EXPECT_EQ(QByteArray(list->station.name), before);
    EXPECT_TRUE(window->askToCall == nullptr || !window->askToCall->isVisible());
    window->LiveActive(false);
    EXPECT_STREQ(list->station.name, "Live");
    ASSERT_NE(window->askToCall, nullptr);
    EXPECT_TRUE(window->askToCall->isVisible());
    EXPECT_EQ(window->askToCall->message(), "Added to station list:\nLive\nstudio.example:5004 (SIP)");
}

TEST_F(MainWindowTest, StoredGeometryOnNoScreenComesBack)
{
    {
        QSettings settings(SettingsFile(), QSettings::NativeFormat);
        settings.setValue("Geometry/MainWindow", QRect(-9000, -9000, 320, 482));
    }
    auto window = Make();
    EXPECT_GE(window->frameGeometry().left(), 0);
    EXPECT_GE(window->frameGeometry().top(), 0);
    {
        QSettings settings(SettingsFile(), QSettings::NativeFormat);
        settings.remove("Geometry/MainWindow");
    }
}

TEST_F(MainWindowTest, TheSettingsFileIsItsOwnersAloneAfterAFirstStart)
{
    QFile::remove(SettingsFile());
    {
        auto window = Make();
        // A first start makes no file until something is stored, as here a window's place.
        window->Settings().setValue("Geometry/Probe", QRect(0, 0, 10, 10));
    }
    ASSERT_TRUE(QFile::exists(SettingsFile()));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(SettingsFile()) & others, QFile::Permissions());
    // The next start rewrites it and keeps the mode.
    {
        auto window = Make();
        window->Settings().remove("Geometry/Probe");
    }
    EXPECT_EQ(QFile::permissions(SettingsFile()) & others, QFile::Permissions());
}

TEST_F(MainWindowTest, StoredOptionsReachTheHost)
{
    {
        QSettings settings(SettingsFile(), QSettings::NativeFormat);
        settings.setValue("Options/SipTlsAnyCertificate", true);
        settings.setValue("Options/RefuseDirectCalls", true);
        settings.setValue("Options/RTPPort", 5010);
        // The loopback interface is there wherever the tests run.
        settings.setValue("Options/Nic", QNetworkInterface::interfaceIndexFromName(QStringLiteral("lo")));
    }
    {
        auto window = Make();
        ASSERT_NE(TheLiveLib, nullptr);
        EXPECT_TRUE(Fields(window->Host()).sipTlsAnyCertificate);
        EXPECT_TRUE(Fields(window->Host()).refuseDirectCalls);
        EXPECT_EQ(Fields(window->Host()).rtpPortOption, 5010);
        EXPECT_EQ(Fields(window->Host()).networkInterface.name(), QStringLiteral("lo"));
        window->Settings().remove("Options/SipTlsAnyCertificate");
        window->Settings().remove("Options/RefuseDirectCalls");
        window->Settings().remove("Options/RTPPort");
        window->Settings().remove("Options/Nic");
    }
    auto window = Make();
    EXPECT_FALSE(Fields(window->Host()).sipTlsAnyCertificate) << "off by default";
    EXPECT_FALSE(Fields(window->Host()).refuseDirectCalls) << "off by default: a studio calling directly gets through";
    EXPECT_FALSE(Fields(window->Host()).networkInterface.isValid()) << "the any-addresses by default";
}

// A provisioning object reaches the settings dialog and the station list at
// once, and the new values are applied to the host; the dialog's OK applies
// its values the same way.
TEST_F(MainWindowTest, ProvisioningAndTheSettingsDialogReachTheHost)
{
    auto window = Make();
    int listReached = 0;
    QObject::connect(window->provisioning, &ProvisioningRequester::updateWithJSON, window->stationList,
                     [&](QJsonObject) { ++listReached; });
    Q_EMIT window->provisioning->updateWithJSON(
        QJsonDocument::fromJson(R"({"sip_srv":"prov.sip.test","sip_rtp_port":5030})").object());
    EXPECT_EQ(listReached, 1);
    EXPECT_EQ(window->options->defaultSipServer, "prov.sip.test");
    EXPECT_EQ(window->stationList->sipServer, "prov.sip.test");
    EXPECT_EQ(Fields(window->Host()).rtpPortOption, 5030);

    window->ShowOptions();
    EXPECT_TRUE(window->options->isVisible());
    auto field = [&](const char* name) { return window->options->findChild<QLineEdit*>(name); };
    EXPECT_EQ(field("sipserveredit")->text(), "prov.sip.test");
    field("rtpportedit")->setText("5040");
    QTest::mouseClick(window->options->findChild<QPushButton*>("OK"), Qt::LeftButton);
    EXPECT_EQ(Fields(window->Host()).rtpPortOption, 5040);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->options->isVisible(); }, 5000)) << "hidden by the main window";
}

TEST_F(MainWindowTest, ExitWithCameraAndPreviewShown)
{
    {
        auto window = Make();
        window->show();
        // A station with a picture brings the camera window.
        StationProfile& station = window->stationList->station;
        SetStationVideoSizeWord(station, (1280u << 16) | 720u);
        window->ActivateMe();
        ASSERT_NE(window->viewFinderWindow, nullptr);
        window->ShowVideoIn(true);
        window->ShowVideoPlay(true);
        ASSERT_NE(window->videoPlayWindow, nullptr);
        EXPECT_TRUE(window->viewFinderWindow->isVisible());
        EXPECT_TRUE(window->videoPlayWindow->isVisible());
        window->viewFinderWindow->move(40, 50);
        window->videoPlayWindow->move(60, 70);
        // Closing the main window ends the program; it then goes.
        EXPECT_TRUE(window->close());
    }
    // Both windows wrote their places before the store was written out.
    QSettings settings(SettingsFile(), QSettings::NativeFormat);
    EXPECT_EQ(settings.value("Geometry/ShowViewFinder").toRect().topLeft(), QPoint(40, 50));
    EXPECT_EQ(settings.value("Geometry/VideoPreview").toRect().topLeft(), QPoint(60, 70));
    EXPECT_TRUE(settings.contains("Geometry/MainWindow"));
}

// Quitting while on air. Ending the link runs the event loop (the toolkit's
// audio streams do as they stop), and what that loop delivers may reach any
// window, so the live session ends before any window goes. Here the loop
// brings a hide request the station list queued just before, and a second
// start that tries to hand its link over: the list is still there for the
// one, and the other finds no server any more.
TEST_F(MainWindowTest, TheLiveSessionEndsBeforeAnyWindowGoes)
{
    QTemporaryDir folder;
    MainWindowStart start;
    start.argumentMessage = BuildArgumentMessage({"/p"});
    start.notifier = &notifier;
    start.settings = settings.get();
    start.serverName = folder.filePath("handover");
    auto window = std::make_unique<MainWindow>(start);
    window->show();
    auto* live = qobject_cast<LiveWindow*>(window->liveWindow);
    ASSERT_NE(live, nullptr);
    CLiveLib& host = window->Host();
    hosttest::PeerSocket peer;
    ASSERT_TRUE(peer.ok());
    char server[64];
    snprintf(server, sizeof server, "127.0.0.1:%d", int(peer.Port()));
    StationProfile station = hosttest::Station(ProtocolRtp, server);
    host.NewProfile(&station);
    live->NewProfile(&station, 1);
    // The audio devices count as running; they are not what this looks at.
    Fields(host).audioRunning.store(true);
    QTest::mouseClick(live->ui->MicButton, Qt::LeftButton);
    ASSERT_TRUE(Fields(host).transmitting.load());

    hosttest::ScriptedLink link(host);
    const QPointer<choosestation> list(window->stationList);
    bool listThere = false;
    bool handedOver = true;
    link.onConnectOff = [&] {
        QLocalSocket second;
        second.connectToServer(start.serverName);
        handedOver = second.waitForConnected(kHandOverTimeoutMs);
        if (handedOver) {
            second.write(BuildArgumentMessage({"/p", "zuvo:late.example?Name=Late"}));
            second.waitForBytesWritten(kHandOverTimeoutMs);
            second.disconnectFromServer();
        }
        hosttest::RunLoopAsStoppingStreamsDo(200);
        listThere = list && list->isHidden();
    };
    QMetaObject::invokeMethod(window.get(), "HideChooseStation", Qt::QueuedConnection);
    window.reset();
    EXPECT_EQ(link.connectOffs, 1);
    EXPECT_TRUE(listThere) << "the station list was gone when the link's end ran the loop";
    EXPECT_FALSE(handedOver) << "a second start reached a main window on its way out";
}

// A call rings in the prompt with who really calls: the name the caller
// gives with the address its INVITE came from, and, for a call that did not
// come through the provider, the mark beneath; the reporter refuses it with
// the prompt's Reject.
TEST_F(MainWindowTest, TheIncomingCallPromptShowsWhoReallyCallsAndMarksADirectCall)
{
    struct Case {
        const char* what;
        int32_t status;
        const char* caller;
        QString shown;
    };
    const Case cases[] = {
        {"through the provider", kSipNoStatus, "\"Studio\" (198.51.100.1)",
         QStringLiteral("Incoming call from:\n\"Studio\" (198.51.100.1)")},
        {"straight to the program", kSipCallDirect, "\"Studio\" (203.0.113.9)",
         QStringLiteral("Incoming call from:\n\"Studio\" (203.0.113.9)\nNot through your provider: a direct call")},
    };
    auto window = Make();
    window->show();
    CLiveLib& host = window->Host();
    StationProfile station = hosttest::Station(ProtocolSip, "WaitForCall");
    host.NewProfile(&station);
    host.StartEngine(EngineStartMake);
    ASSERT_NE(Fields(host).engine, nullptr);
    hosttest::ScriptedLink link(host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fields(host).state.store(LiveLinkReady);
        link.polls.push_back(hosttest::ScriptedPoll{SipEventCode(SipCallInvite, c.status), c.caller, {}});
        host.Poll();
        QCoreApplication::processEvents();
        callwarning* prompt = notifier.dialog();
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(prompt->isVisible());
        EXPECT_EQ(prompt->message(), c.shown);
        const int dismissed = link.dismisses;
        QPushButton* reject = prompt->findChild<QPushButton*>(QStringLiteral("reject"));
        ASSERT_NE(reject, nullptr);
        QTest::mouseClick(reject, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(prompt->isVisible());
        EXPECT_EQ(link.dismisses, dismissed + 1) << "Reject refuses the call through the engine";
    }
}

// Closing the main window ends the program, whatever else is shown: the
// incoming-call dialog of a call that rings does not keep it running.
TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgramWhileACallRings)
{
    const struct {
        const char* what;
        bool ringing;
    } cases[] = {{"nothing else shown", false}, {"a call ringing", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = Make();
        window->show();
        if (c.ringing) {
            notifier.ShowNotification(CallNoticeRing, QStringLiteral("Studio Hamburg"), ProtocolSip);
            ASSERT_TRUE(notifier.dialog() && notifier.dialog()->isVisible());
        }
        // The program's own loop, as main() runs it; one still running long
        // after the close is stuck.
        QTimer::singleShot(0, window.get(), [&window] { window->close(); });
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(60000);
        EXPECT_EQ(QApplication::exec(), 0);
        notifier.ShowNotification(CallNoticeEnded, QString(), ProtocolSip);
    }
}

// The camera window opens when the link turns the camera on and goes when
// the camera does not start (the capture-card driver without a card) or
// fails while it runs; a camera that fails is said by the link, once.
TEST_F(MainWindowTest, ACameraThatDoesNotStartOrFailsTakesItsWindowAndReachesTheLink)
{
    auto window = Make();
    window->show();
    StationProfile& station = window->stationList->station;
    SetStationVideoSizeWord(station, (160u << 16) | 96u);
    window->ActivateMe();
    ASSERT_NE(window->viewFinderWindow, nullptr);
    ShowViewFinder* cameraWindow = window->viewFinderWindow;
    QPointer<videotest::TestCamera> camera;
    cameraWindow->viewFinder()->SetCameraMaker([&](const QString& driver, const QString&, QCamera::Position*) {
        if (driver != QLatin1String("Test"))
            return static_cast<videotest::TestCamera*>(nullptr);
        videotest::TestCamera::Options options;
        options.frameLimit = 0;
        camera = new videotest::TestCamera(
            {videotest::TestCamera::Offer(160, 96, QVideoFrame::Format_YUYV, 30, 30)}, options);
        return camera.data();
    });
    StationProfile linkStation = hosttest::Station(ProtocolAvRtp);
    SetStationVideoSizeWord(linkStation, (160u << 16) | 96u);
    window->Host().NewProfile(&linkStation);
    std::vector<QString> told;
    QObject::connect(&window->Host(), &CLiveLib::VideoInputFailed, window.get(), [&](QString text) { told.push_back(text); },
                     Qt::DirectConnection);
    QStringList boxes;
    SetMessageBoxRunner([&](QMessageBox* box) {
        boxes << box->windowTitle() + "|" + box->text();
        return int(QMessageBox::Ok);
    });
    QSignalSpy shown(cameraWindow->viewFinder(), &ViewFinder::ShowVideoIn);

    const struct {
        const char* name;
        const char* driver;
        bool starts;
    } cases[] = {
        {"the capture-card driver without a card", "Blackmagic", false},
        {"a camera that runs and then fails", "Test", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        shown.clear();
        window->Settings().setValue("Video/InputDriver", c.driver);
        EXPECT_EQ(window->Host().StartVideo(), c.starts ? 0 : 1);
        ASSERT_GE(shown.count(), 1);
        EXPECT_TRUE(shown[0][0].toBool()) << "the window opens with the camera";
        if (c.starts) {
            EXPECT_TRUE(cameraWindow->isVisible());
            EXPECT_TRUE(Fields(window->Host()).videoInputOn);
            ASSERT_FALSE(camera.isNull());
            camera->Fail(QCamera::CameraError, "The camera was unplugged");
            camera->Fail(QCamera::CameraError, "The camera was unplugged");
            EXPECT_EQ(told, std::vector<QString>{QStringLiteral("Can not start video input, Maybe not connected ?")});
        }
        EXPECT_FALSE(Fields(window->Host()).videoInputOn);
        EXPECT_FALSE(cameraWindow->isVisible()) << "the window of a camera that shows nothing goes";
        EXPECT_EQ(window->viewFinderWindow, cameraWindow) << "kept for the next start";
        EXPECT_EQ(window->Host().StopVideo(), 0);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes, QStringList{"Camera error|Can not start video input, Maybe not connected ?"})
        << "the link's box for the failed camera, none of the camera's own";
    SetMessageBoxRunner(nullptr);
}

TEST_F(MainWindowTest, LanguageChangeReappliesTheForm)
{
    auto window = Make();
    Ui::MainWindow* ui = window->ui;
    Options* options = window->options;
    const struct {
        int language;
        const char* file;
        const char* exit;
        bool translated;
    } steps[] = {
        {QLocale::German, "&Datei", "&Beenden", true},
        {QLocale::French, "&Fichier", "&Quitter", true},
        {QLocale::English, "&File", "E&xit", false},
    };
    for (const auto& step : steps) {
        options->languageSet = step.language;
        window->NewOptions();
        EXPECT_EQ(window->language, step.language);
        EXPECT_EQ(window->translator != nullptr, step.translated) << step.file;
        EXPECT_EQ(ui->menuFile->title(), QString::fromUtf8(step.file));
        EXPECT_EQ(ui->actionExit->text(), QString::fromUtf8(step.exit));
        EXPECT_EQ(window->windowTitle(), "ZUVO LIVE SE");
        // The form's own texts and shortcuts come back with a new language.
        EXPECT_EQ(ui->actionAFT->text(), "A&FT");
        EXPECT_EQ(ui->actionAFT->shortcut().toString(), "U");
    }
}

TEST_F(MainWindowTest, LanguageWithoutTranslation)
{
    QStringList shown;
    SetMessageBoxRunner([&shown](QMessageBox* box) {
        shown << box->windowTitle() + "|" + box->text();
        return int(QMessageBox::Ok);
    });
    auto window = Make();
    Options* options = window->options;
    // Chosen explicitly: a warning, English stays, and the next apply tries again.
    options->languageSet = QLocale::Japanese;
    window->NewOptions();
    EXPECT_EQ(shown, QStringList({"Language|Cannot find Japanese Translation Resource"}));
    EXPECT_EQ(window->language, 31);
    EXPECT_EQ(window->translator, nullptr);
    window->NewOptions();
    EXPECT_EQ(shown.size(), 2);

    // The system's language: no warning; English (the C locale too) needs
    // nothing and stays chosen, one without a translation falls back.
    shown.clear();
    options->languageSet = 0;
    window->NewOptions();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(";").toStdString();
    const bool english = TranslationLanguage(QLocale::system()) == QLocale::English;
    EXPECT_EQ(window->language, english ? 0 : 31);
    EXPECT_EQ(window->translator, nullptr);
    if (english) { // a further apply leaves the form alone
        window->ui->actionAFT->setText("marker");
        window->NewOptions();
        EXPECT_EQ(window->ui->actionAFT->text(), "marker");
    }
    EXPECT_EQ(window->ui->menuFile->title(), "&File");
    SetMessageBoxRunner(nullptr);
}

TEST(Language, TheSystemsLanguageForATranslation)
{
    const struct {
        QLocale locale;
        int language;
    } cases[] = {
        {QLocale::c(), QLocale::English}, // LANG=C, as in CI
        {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::English},
        {QLocale(QLocale::German, QLocale::Austria), QLocale::German},
        {QLocale(QLocale::Japanese), QLocale::Japanese},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslationLanguage(c.locale), c.language) << c.locale.name().toStdString();
}

// The own presence each action sets, and what the end of a call sends back
// (the first checked action in the order available, away, busy, offline,
// on the phone; nothing when none is checked).
TEST_F(MainWindowTest, PresenceValuesAndOnThePhone)
{
    auto window = Make();
    Ui::MainWindow* ui = window->ui;
    ASSERT_NE(TheLiveLib, nullptr);
    const struct {
        QAction* action;
        int value;
    } actions[] = {{ui->actionOffline, 0}, {ui->actionAvailable, 1}, {ui->actionBusy, 2},
                   {ui->actionAway, 4}, {ui->actionOn_the_phone, 5}};
    for (const auto& a : actions) {
        Fields(window->Host()).ownPresence = -1;
        a.action->trigger();
        EXPECT_EQ(Fields(window->Host()).ownPresence, a.value) << a.action->objectName().toStdString();

        // A call: on the phone and the menu off; its end sends the choice again.
        window->SetOnThePhone(true);
        EXPECT_FALSE(ui->menuPresence->isEnabled());
        EXPECT_EQ(Fields(window->Host()).ownPresence, 5);
        window->SetOnThePhone(false);
        EXPECT_TRUE(ui->menuPresence->isEnabled());
        EXPECT_EQ(Fields(window->Host()).ownPresence, a.value) << a.action->objectName().toStdString();
    }
    // Nothing checked: the end of a call sends nothing.
    for (QAction* action : ui->menuPresence->actions())
        action->setChecked(false);
    window->SetOnThePhone(true);
    Fields(window->Host()).ownPresence = -1;
    window->SetOnThePhone(false);
    EXPECT_EQ(Fields(window->Host()).ownPresence, -1);
}

// Restore answered No does nothing; answered Yes with a damaged archive says
// so and the program runs on.
TEST_F(MainWindowTest, RestoreAnsweredNoOrFromADamagedArchive)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("Backup_damaged.zip");
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 not really an archive");
    file.close();
    auto window = Make();
    const struct {
        int answer;
        QStringList titles;
    } cases[] = {
        {QMessageBox::No, {"Restore data"}},
        {QMessageBox::Yes, {"Restore data", "Restore data error"}},
    };
    for (const auto& c : cases) {
        QStringList titles;
        SetMessageBoxRunner([&](QMessageBox* box) {
            titles << box->windowTitle();
            return box->windowTitle() == "Restore data" ? c.answer : int(QMessageBox::Ok);
        });
        window->onReceiveIntentInfo(archive);
        EXPECT_EQ(titles, c.titles);
    }
    SetMessageBoxRunner(nullptr);
    EXPECT_NE(window->liveWindow, nullptr) << "the program runs on";
}

// The editor is made only while the Tools menu is on.
TEST_F(MainWindowTest, EditorOnlyWithTheToolsMenu)
{
    auto window = Make();
    window->ui->menuTools->setEnabled(false);
    window->AddEditor();
    EXPECT_EQ(window->editor, nullptr);
    window->ui->menuTools->setEnabled(true);
    window->AddEditor();
    EXPECT_NE(window->editor, nullptr);
}

// The notifier's Pickup reaches the main window: it is shown and the panel
// asked to transmit.
TEST_F(MainWindowTest, APickupShowsTheWindow)
{
    auto window = Make();
    window->showMinimized();
    // The pickup switches the live panel's transmit on; without a station to
    // send to, the panel answers with its box.
    QStringList boxes;
    SetMessageBoxRunner([&boxes](QMessageBox* box) {
        boxes << box->windowTitle();
        return int(QMessageBox::Ok);
    });
    Q_EMIT notifier.Pickup(QString());
    QCoreApplication::processEvents(); // a queued connection
    SetMessageBoxRunner(nullptr);
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(window->isVisible());
    auto* live = qobject_cast<LiveWindow*>(window->liveWindow);
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(Fields(window->Host()).transmitting.load() || boxes.contains(QStringLiteral("Mic error")) ||
                boxes.contains(QStringLiteral("Transmit warning")))
        << boxes.join(", ").toStdString();
}

TEST_F(MainWindowTest, NoOlderInstallationToUninstall)
{
    auto window = Make();
    QStringList shown;
    SetMessageBoxRunner([&shown](QMessageBox* box) {
        shown << box->windowTitle();
        return int(QMessageBox::Ok);
    });
    const QStringList keys = window->Settings().allKeys();
    EXPECT_FALSE(window->CheckOld32BitInstall());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(";").toStdString();
    EXPECT_EQ(window->Settings().allKeys(), keys);
    SetMessageBoxRunner(nullptr);
}

// The FTP upload dialog: made on first use by OpenUpload, kept, fed by the live
// panel's new play files, hidden by its Done; ShowUpload only while
// FTP upload is on.
TEST_F(MainWindowTest, TheFtpUploadDialogsWiring)
{
    auto window = Make();
    window->options->uploadFTP = false;
    window->ShowUpload(QStringLiteral("FTP"));
    window->OpenUpload(QStringLiteral("FTP"), QStringLiteral("/recordings/first.wav"), 1);
    EXPECT_TRUE(window->uploadWindows.isEmpty());

    window->OpenUpload(QStringLiteral("FTP"), QStringLiteral("/recordings/first.take1.wav"), 0);
    auto* upload = qobject_cast<Upload*>(window->uploadWindows.value(QStringLiteral("FTP")));
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->parent(), window.get());
    EXPECT_TRUE(upload->isVisible());
    auto* fileName = upload->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text(), QStringLiteral("first"));

    Q_EMIT window->liveWindow->UpdateUploadFile(QStringLiteral("/recordings/second.wav"));
    EXPECT_EQ(fileName->text(), QStringLiteral("second"));
    window->OpenUpload(QStringLiteral("FTP"), QStringLiteral("/recordings/third.wav"), 1);
    EXPECT_EQ(fileName->text(), QStringLiteral("third"));

    // The account question reaches the settings dialog: the Default server's.
    window->options->ftpUser = QStringLiteral("rep");
    QString user, password;
    Q_EMIT upload->GetUploadCredentials(&user, &password);
    EXPECT_EQ(user, QStringLiteral("rep"));

    QTest::mouseClick(upload->findChild<QPushButton*>(QStringLiteral("Exit")), Qt::LeftButton);
    QCoreApplication::processEvents();  // a queued connection
    EXPECT_FALSE(upload->isVisible());

    window->options->uploadFTP = true;
    Fields(window->Host()).playFile = QStringLiteral("/recordings/playing.wav");
    window->ShowUpload(QStringLiteral("FTP"));
    EXPECT_EQ(window->uploadWindows.value(QStringLiteral("FTP")), upload);
    EXPECT_TRUE(upload->isVisible());
    EXPECT_EQ(fileName->text(), QStringLiteral("playing"));
    Fields(window->Host()).playFile.clear();
}

// Every listed upload service, end to end: its switch in the settings
// dialog, checked and confirmed with OK, shows its Tools entry (where the
// entry follows the settings) and its editor button; the live panel's and
// the editor's requests each reach one slot of the main window, with the
// service's name; the editor offers the
// services it lists in its Publish menu, each asking for the service with
// the current file, and nothing else.
TEST_F(MainWindowTest, EveryListedUploadServiceInTheSettingsAndTheMenus)
{
    QStringList shown;
    SetMessageBoxRunner([&shown](QMessageBox* box) {
        shown << box->text();
        return int(QMessageBox::Ok);
    });
    auto window = Make();
    Ui::MainWindow* ui = window->ui;
    Options* options = window->options;
    ui->menuTools->setEnabled(true);
    window->AddEditor();
    Edit* editor = window->editor;
    ASSERT_NE(editor, nullptr);
    // One request of the live panel and one of the editor serve every service.
    EXPECT_EQ(Wired(*window, &LiveBase::ShowUpload, &MainWindow::ShowUpload).size(), 1);
    EXPECT_EQ(Wired(*window, &Edit::OpenUpload, &MainWindow::OpenUpload).size(), 1);

    QList<QAction*> offered;
    for (const UploadService& service : kUploadServices) {
        SCOPED_TRACE(service.name);
        const QByteArray name(service.name);
        QAction* entry = window->findChild<QAction*>(QLatin1String("action" + name));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(ui->menuTools->actions().contains(entry));
        EXPECT_FALSE(entry->isVisible());
        auto* box = options->findChild<QCheckBox*>(QLatin1String(service.settingsBox));
        ASSERT_NE(box, nullptr);
        box->setChecked(true);
        if (!service.editorButton)
            continue;
        auto* button = editor->findChild<QToolButton*>(QLatin1String(service.editorButton));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isHidden());
        QAction* action = button->defaultAction();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), service.editorText);
        offered << action;
        QSignalSpy opened(editor, &Edit::OpenUpload);
        ASSERT_TRUE(opened.isValid());
        editor->currentPath = QStringLiteral("/recordings/take.wav");
        action->setEnabled(true);
        action->trigger();
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened[0][0].toString(), QLatin1String(service.name));
        EXPECT_EQ(opened[0][1].toString(), QStringLiteral("/recordings/take.wav"));
        EXPECT_EQ(opened[0][2].toInt(), 0);
    }
    QList<QAction*> publish = editor->publishMenu->actions();
    publish.erase(std::remove_if(publish.begin(), publish.end(),
                                 [&](QAction* action) { return !offered.contains(action); }),
                  publish.end());
    EXPECT_EQ(publish, offered);

    options->ftCredential = QStringLiteral("a key");  // FT is offered only with one
    auto* ok = options->findChild<QPushButton*>(QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(";").toStdString();
    for (const UploadService& service : kUploadServices) {
        SCOPED_TRACE(service.name);
        EXPECT_TRUE(options->*service.on);
        EXPECT_EQ(window->findChild<QAction*>(QLatin1String("action") + service.name)->isVisible(),
                  service.toolsFollowSettings);
        if (service.editorButton)
            EXPECT_EQ(!editor->findChild<QToolButton*>(QLatin1String(service.editorButton))->isHidden(),
                      service.editorFollowsSettings);
    }
    SetMessageBoxRunner(nullptr);
}

// Each listed upload service opened as a user opens it: its Tools entry and,
// where the editor offers it, the editor's button. FTP opens its upload
// window on the playing file (from the menu) or the editor's file; the other
// services open no window; with the service's switch off nothing opens.
TEST_F(MainWindowTest, EachUploadServiceOpensFromItsMenuEntryAndTheEditor)
{
    auto window = Make();
    window->ui->menuTools->setEnabled(true);
    window->AddEditor();
    Edit* editor = window->editor;
    ASSERT_NE(editor, nullptr);
    const auto dialogs = [&window] {
        QStringList shown;
        for (QDialog* dialog : window->findChildren<QDialog*>())
            if (dialog->isVisible())
                shown << QString::fromLatin1(dialog->metaObject()->className());
        return shown;
    };
    const auto fileShown = [&window] {
        const QList<Upload*> uploads = window->findChildren<Upload*>();
        if (uploads.size() != 1 || !uploads[0]->isVisible())
            return QStringLiteral("(no upload window)");
        return uploads[0]->findChild<QLineEdit*>(QStringLiteral("filename"))->text();
    };
    const struct {
        const char* service;
        bool OptionValues::*on;
        const char* editorButton; // nullptr: the editor does not offer it
        bool opensWindow;
    } cases[] = {
        {"FTP", &OptionValues::uploadFTP, "UploadFTP", true},
        {"AFT", &OptionValues::uploadAFT, "UploadAFT", false},
        {"DIRA", &OptionValues::uploadDIRA, "UploadDIRA", false},
        {"FT", &OptionValues::uploadFT, nullptr, false},
        {"STORY", &OptionValues::uploadSTORY, nullptr, false},
    };
    const QStringList before = dialogs();
    Fields(window->Host()).playFile = QStringLiteral("/recordings/playing.wav");
    editor->currentPath = QStringLiteral("/recordings/edited.wav");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        QAction* entry = window->findChild<QAction*>(QLatin1String("action") + QLatin1String(c.service));
        ASSERT_NE(entry, nullptr);
        QAction* button = nullptr;
        if (c.editorButton) {
            auto* tool = editor->findChild<QToolButton*>(QLatin1String(c.editorButton));
            ASSERT_NE(tool, nullptr);
            button = tool->defaultAction();
            ASSERT_NE(button, nullptr);
            button->setEnabled(true);
        }
        for (bool on : {false, true}) {
            SCOPED_TRACE(on ? "switched on" : "switched off");
            window->options->*c.on = on;
            entry->trigger();
            QCoreApplication::processEvents();
            if (c.opensWindow && on) {
                EXPECT_EQ(fileShown(), QStringLiteral("playing"));
                for (Upload* upload : window->findChildren<Upload*>())
                    upload->hide();
            } else {
                EXPECT_EQ(dialogs(), before);
            }
            if (!button)
                continue;
            button->trigger();
            QCoreApplication::processEvents();
            if (c.opensWindow) {
                // The editor's request opens the window whatever the switch.
                EXPECT_EQ(fileShown(), QStringLiteral("edited"));
                for (Upload* upload : window->findChildren<Upload*>())
                    upload->hide();
            } else {
                EXPECT_EQ(dialogs(), before);
            }
        }
    }
    Fields(window->Host()).playFile.clear();
}

// A station the station list makes current reaches the engine host and the
// live panel, each once.
TEST_F(MainWindowTest, AStationTheListMakesCurrentReachesTheHostAndThePanel)
{
    auto window = Make();
    StationProfile station = hosttest::Station(ProtocolRtp);
    qstrncpy(station.name, "Studio B", sizeof station.name);
    QStringList names;
    // The PIN question itself stays out: the panel's request is only counted.
    QObject::disconnect(window->liveWindow, &LiveBase::CheckStationPinCode, window.get(), nullptr);
    QObject::connect(window->liveWindow, &LiveBase::CheckStationPinCode, window.get(),
                     [&](QString name, QString) { names << name; }, Qt::DirectConnection);
    qstrncpy(station.secureSeed, "seed", sizeof station.secureSeed);
    Q_EMIT window->stationList->NewProfile(&station, 1);
    EXPECT_STREQ(Fields(window->Host()).stationProfile.name, "Studio B");
    EXPECT_EQ(window->liveWindow->stationName, QStringLiteral("Studio B"));
    EXPECT_EQ(names, QStringList{QStringLiteral("Studio B")}) << "the panel heard of it once";
}

// A built-in station without an address (its service not set): the press
// says which field of the editor takes the address, and leads there.
TEST_F(MainWindowTest, TransmitOnAStationWithoutAnAddressLeadsToItsEditor)
{
    auto window = Make();
    window->show();
    auto* live = qobject_cast<LiveWindow*>(window->liveWindow);
    ASSERT_NE(live, nullptr);
    choosestation* list = window->stationList;
    const Phonebook* local = list->PhonebookAt(kLocalPhonebook);
    ASSERT_NE(local, nullptr);
    const int echo = local->Find("Echo server");
    ASSERT_GE(echo, 0);
    ASSERT_EQ(local->stations[size_t(echo)].server[0], '\0') << "no echo service set";
    ASSERT_TRUE(list->SelectStation(kLocalPhonebook, echo));
    QCoreApplication::processEvents();
    ASSERT_STREQ(Fields(window->Host()).stationProfile.name, "Echo server");
    // The audio devices count as running; they are not what this looks at.
    Fields(window->Host()).audioRunning.store(true);
    QStringList texts;
    SetMessageBoxRunner([&](QMessageBox* box) {
        texts << box->text();
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("Edit station"))
                button->click();
        return 0;
    });
    QTest::mouseClick(live->ui->MicButton, Qt::LeftButton);
    SetMessageBoxRunner(nullptr);
    EXPECT_EQ(texts, QStringList{QStringLiteral("No server address filled in.\nPlease fill in the URL or ip-address in "
                                                "the station's destination field.")});
    EXPECT_FALSE(live->ui->MicButton->isChecked());
    EXPECT_FALSE(Fields(window->Host()).transmitting.load());
    ASSERT_TRUE(window->stationEditor && window->stationEditor->isVisible());
    EXPECT_EQ(window->stationEditor->windowTitle(), QStringLiteral("Edit station"));
    auto* name = window->stationEditor->findChild<QLineEdit*>(QStringLiteral("Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Echo server"));
    auto* destination = window->stationEditor->findChild<QLineEdit*>(QStringLiteral("Server"));
    ASSERT_NE(destination, nullptr);
    EXPECT_TRUE(destination->text().isEmpty());
    Fields(window->Host()).audioRunning.store(false);
}

// No sound server answers: the panel says so at start, and the press says
// it again in a box, not as a sample-rate problem.
TEST_F(MainWindowTest, NoSoundServerIsSaidAtStartAndAtThePress)
{
    const QByteArray before = qgetenv("PULSE_SERVER");
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    qputenv("PULSE_SERVER", QByteArray("unix:") + nowhere.filePath("no-server").toUtf8());
    {
        auto window = Make();
        window->show();
        auto* live = qobject_cast<LiveWindow*>(window->liveWindow);
        ASSERT_NE(live, nullptr);
        EXPECT_EQ(live->ui->Station->text(), QStringLiteral("No sound server was found."));
        EXPECT_EQ(live->ui->Station->toolTip(),
                  QStringLiteral("No sound server was found.\nStart the sound server (PulseAudio or PipeWire) and "
                                 "choose the audio devices again."));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        EXPECT_EQ(live->ui->Station->text(), QStringLiteral("No sound server was found."));
        EXPECT_TRUE(livetest::KeepPicture(window->grab(), QStringLiteral("mainwindow-no-sound-server.png")));
        StationProfile station = hosttest::Station(ProtocolRtp, "127.0.0.1:5004");
        window->Host().NewProfile(&station);
        live->NewProfile(&station, 1);
        EXPECT_EQ(live->ui->Station->text(), QString::fromUtf8(station.name)) << "a station shown ends it";
        QStringList boxes;
        SetMessageBoxRunner([&](QMessageBox* box) {
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            return int(QMessageBox::Ok);
        });
        QTest::mouseClick(live->ui->MicButton, Qt::LeftButton);
        SetMessageBoxRunner(nullptr);
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Mic error|No sound server was found.\nStart the sound server "
                                                    "(PulseAudio or PipeWire) and choose the audio devices again.")});
        EXPECT_FALSE(live->ui->MicButton->isChecked());
    }
    if (before.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", before);
}

// A settings file this user could not read is said at start, by its name.
TEST_F(MainWindowTest, AnUnreadableSettingsFileIsSaidAtStart)
{
    QStringList boxes;
    SetMessageBoxRunner([&](QMessageBox* box) {
        boxes << box->windowTitle() + QLatin1Char('|') + box->text();
        return int(QMessageBox::Ok);
    });
    MainWindowStart start;
    start.argumentMessage = BuildArgumentMessage({"/p"});
    start.notifier = &notifier;
    start.settings = settings.get();
    start.unreadableSettings = QStringLiteral("/home/reporter/.config/Morvansquellith/ZuvoLive-SE.conf");
    {
        MainWindow window(start);
    }
    start.unreadableSettings.clear();
    {
        MainWindow window(start);
    }
    SetMessageBoxRunner(nullptr);
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "Settings not read|The settings file\n/home/reporter/.config/Morvansquellith/ZuvoLive-SE.conf\n"
                         "can not be read: it may belong to another user, after a start with sudo.\n\nThis run starts "
                         "with the settings of a first start and keeps none of its changes; the file is left as it is. "
                         "Give the file back to your user to use it again.")});
}
