#include "app/mainwindow.h"

#include "app/about.h"
#include "app/argumentmessage.h"
#include "app/asktocall.h"
#include "app/handoverreader.h"
#include "app/installmode.h"
#include "app/livebase.h"
#include "app/livewindow.h"
#include "app/singleinstance.h"
#include "app/stylesheet.h"
#include "app/xplatform.h"
#include "editor/edit.h"
#include "host/credentials/credentials.h"
#include "host/livehost.h"
#include "host/useragent.h"
#include "stations/addstation.h"
#include "stations/chooseaudioio.h"
#include "stations/choosestation.h"
#include "stations/chooseurl.h"
#include "stations/machineidentifier.h"
#include "stations/options.h"
#include "stations/provisioningrequester.h"
#include "stations/swupdate.h"
#include "stations/uploadservices.h"
#include "ui_mainwindow.h"
#include "upload/uploadwindow.h"
#include "video/choosevideoio.h"
#include "video/previewwindow.h"
#include "video/showviewfinder.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QTranslator>

#include <iterator>

namespace {

constexpr int kEnglish = QLocale::English; // 31, the language built into the program
const char kWindowTitle[] = "ZUVO LIVE SE";
// The address whose system proxy the program's HTTP clients use.
const char kProxyQueryAddress[] = "http://www.morvansquellith.com/";
// The shared arrow-key shortcuts of the live panel (Up, Down, Left, Right).
QShortcut* LiveShortcuts[4] = {nullptr, nullptr, nullptr, nullptr};

QString ObjectLabel(const QObject* object)
{
    if (!object)
        return QStringLiteral("(none)");
    const QString name = object->objectName();
    return QString::fromLatin1(object->metaObject()->className()) +
           (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

} // namespace

MainWindow::MainWindow(const MainWindowStart& start, QWidget* parent)
    : QMainWindow(parent), start_(start), settingsStore(*start.settings)
{
    // The form record, then the engine host before any other window,
    // both on the store main() made for the install mode.
    ui = new Ui::MainWindow;
    DataDirectory = DataDirectoryForMode(start_.installMode);
    // The per-machine key first: the host decodes its stored echo-test
    // password with it, the settings dialog every stored credential.
    MachineIdentifier();
    host_ = new CLiveLib(start_.settings, this);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        Wire(screen, &QScreen::availableGeometryChanged, this, &MainWindow::availableGeometryChanged);

    UserAgent = ProgramUserAgent();
    ListenForSecondStarts();

    // The built-in English until the settings name another language.
    language = kEnglish;
    translator = nullptr;

    MakeFormAndMenus();
    SetProgramFont();
    setWindowTitle(QLatin1String(kWindowTitle));

    // The system's proxies, asked once for every HTTP client of the program.
    SystemProxyList =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QLatin1String(kProxyQueryAddress))));

    MakeDialogs();
    // The settings reach the host now; the windows made below take theirs
    // from the later calls.
    ApplyOptions();
    ShowMenuEntries();
    MakeStationList();
    ApplyOptions();

    // A stored rectangle from a screen that is gone is brought back.
    windowRect = settingsStore.value(QLatin1String(GeometryKey::MainWindow), frameGeometry()).toRect();
    if (windowRect != frameGeometry())
        FitRectToScreen(this, windowRect);

    // The page stack in the window's middle; the live panel is its first page.
    stack = new QStackedWidget(nullptr);
    stack->setStyleSheet(QStringLiteral("QStackedWidget{background-color: #202020;}"));
    setCentralWidget(stack);

    CreateLiveWindow();
    MakeUpdateCheck();
    WireCallNotifier();

    stack->show();

    // A "zuvo:" link on the first start adds its station now.
    CheckCommandLine(start_.argumentMessage);

    // Once more, for the live panel made above.
    ApplyOptions();

    // The play and record file entries are held off.
    ui->actionOpen_file_for_playing->setVisible(false);
    ui->actionChoose_file_for_recording->setVisible(false);

    CheckOld32BitInstall();
    TellUnreadableSettings();
}

void MainWindow::TellUnreadableSettings()
{
    if (start_.unreadableSettings.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, tr("Settings not read"),
                    tr("The settings file\n%1\ncan not be read: it may belong to another user, after a start "
                       "with sudo.\n\nThis run starts with the settings of a first start and keeps none of its "
                       "changes; the file is left as it is. Give the file back to your user to use it again.")
                        .arg(start_.unreadableSettings),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

void MainWindow::ListenForSecondStarts()
{
    // Second starts hand their arguments over to this instance. A failure to
    // listen is not shown; second starts then start on their own once this
    // instance has ended.
    localServer = new QLocalServer(this);
    Wire(localServer, &QLocalServer::newConnection, this, &MainWindow::receiveICPMessage);
    if (!start_.serverName.isEmpty() && !ListenForHandOver(localServer, start_.serverName))
        qWarning("Second starts cannot hand over: %s", qPrintable(localServer->errorString()));
}

void MainWindow::MakeFormAndMenus()
{
    // The form, and its menu entries wired to what they open.
    ui->setupUi(this);
    Wire(ui->actionOpen_file_for_playing, &QAction::triggered, this, &MainWindow::FileForPlaying);
    Wire(ui->actionChoose_file_for_recording, &QAction::triggered, this, &MainWindow::FileForRecording);
    Wire(ui->actionFrom_file, &QAction::triggered, this, &MainWindow::PhonebookFromFile);
    Wire(ui->actionFrom_internet, &QAction::triggered, this, &MainWindow::PhonebookFromInternetMenu);
    Wire(ui->actionAdd_Station, &QAction::triggered, this, &MainWindow::AddStation);
    Wire(ui->actionExit, &QAction::triggered, this, &MainWindow::close);
    Wire(ui->actionAudio_Editor, &QAction::triggered, this, &MainWindow::AddEditor);
    for (const UploadService& service : kUploadServices) {
        const QString name = QLatin1String(service.name);
        Wire(ToolsAction(service), &QAction::triggered, this, [this, name] { ShowUpload(name); });
    }
    Wire(ui->actionSelect_a_station, &QAction::triggered, this, &MainWindow::ChooseStations);
    Wire(ui->actionSelect_audio_I_O, &QAction::triggered, this, &MainWindow::SelectAudioIO);
    Wire(ui->actionSelect_video_I_O, &QAction::triggered, this, &MainWindow::SelectVideoIO);
    Wire(ui->actionOptions, &QAction::triggered, this, qOverload<>(&MainWindow::ShowOptions));
    Wire(ui->actionAbout, &QAction::triggered, this, &MainWindow::ShowAboutWindow);
    Wire(ui->actionUser_guide, &QAction::triggered, this, &MainWindow::ShowUserGuide);
    // Alt and a menu's underlined letter open that menu (the menu bar does
    // it); F10 opens the first.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    Wire(menuKey, &QShortcut::activated, this, &MainWindow::OpenFirstMenu);
}

void MainWindow::SetProgramFont()
{
    // "Neo Sans" is drawn by a free family of like shape; Arial's metrics
    // come from Liberation Sans through the system's font configuration.
    QFont::insertSubstitutions(QStringLiteral("Neo Sans"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    ApplicationFontPixelSize = ApplicationFontSize(qApp->devicePixelRatio());
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(ApplicationFontPixelSize));
    QApplication::setFont(font);
}

void MainWindow::MakeDialogs()
{
    aboutBox = new about(nullptr);
    Wire(aboutBox, &about::SwitchToLive, this, &MainWindow::ShowLiveWindow);

    // The audio and video device choosers.
    audioChooser = new chooseaudioio(this, host_, settingsStore);
    videoChooser = new choosevideoio(settingsStore, this);

    // The settings dialog, filled from the store; it hands back what it accepts.
    options = new Options(settingsStore, this);
    Wire(options, &Options::NewOptions, this, &MainWindow::NewOptions);
    Wire(options, &Options::hideme, this, &MainWindow::HideOptions, Qt::QueuedConnection);
    Wire(options, &Options::signalBackupData, this, &MainWindow::doBackupData, Qt::QueuedConnection);
    Wire(options, &Options::signalRestoreData, this, &MainWindow::doRestoreData, Qt::QueuedConnection);
    Wire(options, &Options::NewPbURL, this, &MainWindow::NewPhonebookURL, Qt::QueuedConnection);
}

void MainWindow::ShowMenuEntries()
{
    // The audio editor's entry is held off; presence and the uploads follow
    // the settings.
    ui->actionAudio_Editor->setVisible(false);
    ui->menuPresence->menuAction()->setVisible(options->presence);
    for (const UploadService& service : kUploadServices)
        ToolsAction(service)->setVisible(options->*service.on);

    // The upload entries' names and keys.
    for (const UploadService& service : kUploadServices) {
        if (service.shownName)
            ToolsAction(service)->setText(QLatin1Char('&') + QLatin1String(service.shownName));
        if (service.toolsShortcut)
            ToolsAction(service)->setShortcut(QKeySequence(QLatin1String(service.toolsShortcut)));
    }
}

void MainWindow::MakeStationList()
{
    // The station list, wired to the settings, the engine host and this window.
    stationList = new choosestation(settingsStore, this);
    Wire(stationList, &choosestation::PhonebookFromInternet, this, &MainWindow::PhonebookFromInternet);
    Wire(stationList, &choosestation::AskToCall, this, &MainWindow::AskToCall);
    Wire(stationList, &choosestation::GetPhonebookCredentials, options, &Options::GetPhonebookCredentials,
         Qt::DirectConnection);
    Wire(host_, &CLiveLib::getSubscriptionNames, stationList, &choosestation::getSubscriptionNames,
         Qt::DirectConnection);
    Wire(host_, &CLiveLib::displayPresence, stationList, &choosestation::displayPresence, Qt::DirectConnection);
    Wire(host_, &CLiveLib::ShowVideoPlay, this, &MainWindow::ShowVideoPlay);
    Wire(stationList, &choosestation::EditStation, this, &MainWindow::EditStation);
    Wire(stationList, &choosestation::AddNewStation, this, &MainWindow::AddStation);
    Wire(stationList, &choosestation::AddFromFile, this, &MainWindow::PhonebookFromFile);
    Wire(stationList, &choosestation::hideme, this, &MainWindow::HideChooseStation, Qt::QueuedConnection);
    Wire(host_, &CLiveLib::LiveActive, this, &MainWindow::LiveActive);
    // Every station the list makes current: the engine host takes it, then
    // the live panel shows it (its name, PIN and Button Guard exemption).
    Wire(stationList, &choosestation::NewProfile, this, &MainWindow::NewProfile);
    // A provisioning object reaches the settings and the station list at once.
    provisioning = new ProvisioningRequester(this);
    Wire(options, &Options::reloadConfig, provisioning, &ProvisioningRequester::requestConfig);
    Wire(provisioning, &ProvisioningRequester::updateWithJSON, options, &Options::updateWithJSON,
         Qt::DirectConnection);
    Wire(provisioning, &ProvisioningRequester::updateWithJSON, stationList, &choosestation::updateWithJSON,
         Qt::DirectConnection);
}

void MainWindow::MakeUpdateCheck()
{
    // The update check, which runs at start when the settings ask for it.
    updateWindow = new swupdate(this, settingsStore, options->autoCheckUpdates);
    Wire(updateWindow, &swupdate::hideme, this, &MainWindow::HideSWUpdate, Qt::QueuedConnection);
    Wire(updateWindow, &swupdate::quitmain, this, &MainWindow::close);
    Wire(options, &Options::CheckForUpdates, updateWindow, &swupdate::CheckForUpdates);
}

void MainWindow::WireCallNotifier()
{
    // The desktop's call notifier opens this window, dismisses or picks up a call.
    if (start_.notifier) {
        Wire(start_.notifier, &xplatform::Open, this, &MainWindow::ActivateMainWindow);
        Wire(start_.notifier, &xplatform::Dismiss, host_, &CLiveLib::CallDismiss);
        Wire(start_.notifier, &xplatform::Pickup, this, &MainWindow::Pickup, Qt::QueuedConnection);
        xplatform* notifier = start_.notifier;
        connect(host_, &CLiveLib::CallNotification, notifier,
                [notifier](CallNotice notice, QString caller, ProtocolCode protocol) {
                    notifier->ShowNotification(notice, caller, protocol);
                });
    }
}

bool MainWindow::CheckOld32BitInstall()
{
    return false;
}

MainWindow::~MainWindow()
{
    // No second start hands a link over while the windows go: its reading
    // ends in the station list.
    delete localServer;
    localServer = nullptr;
    qDeleteAll(findChildren<HandOverReader*>(QString(), Qt::FindDirectChildrenOnly));
    // The live session ends before any window goes: ending it stops the
    // audio devices, whose toolkit streams run the event loop as they go,
    // and what that loop delivers may reach any window.
    if (liveWindow)
        liveWindow->EndSession();
    // Windows that may still write settings (their rectangles, above all)
    // go before the settings store.
    qDeleteAll(uploadWindows);
    uploadWindows.clear();
    ReleaseEditorPreview();
    delete editor;
    delete updateWindow;
    delete settingsPopup;
    delete stationList;
    delete audioChooser;
    delete phonebookUrlDialog;
    delete liveWindow;
    delete aboutBox;
    delete stationEditor;
    delete options;
    delete fileChooser;
    delete askToCall;
    for (QShortcut*& shortcut : LiveShortcuts) {
        delete shortcut;
        shortcut = nullptr;
    }
    delete stack;
    delete viewFinderWindow;
    delete videoPlayWindow;
    delete videoChooser;
    viewFinderWindow = nullptr;
    videoPlayWindow = nullptr;
    videoChooser = nullptr;
    // Every window that may write settings is gone: the store is written out
    // now; it holds credentials, so its file is its owner's alone (a first
    // start may only now make the file). main() deletes it after the window.
    KeepSettingsPrivate(settingsStore);
    delete ui;
}

bool MainWindow::Record(WiredConnection row, const QObject* sender, const QObject* receiver)
{
    row.sender = ObjectLabel(sender);
    row.receiver = ObjectLabel(receiver);
    const bool made = row.made;
    if (!made)
        qWarning("MainWindow: no connection %s::%s -> %s", qPrintable(row.sender),
                 row.signal.methodSignature().constData(), qPrintable(row.receiver));
    connections_.append(std::move(row));
    return made;
}

QStringList MainWindow::FailedConnections() const
{
    QStringList failed;
    for (const WiredConnection& row : connections_)
        if (!row.made)
            failed << row.sender + QLatin1String("::") + QString::fromLatin1(row.signal.methodSignature()) +
                          QLatin1String(" -> ") + row.receiver;
    return failed;
}

void MainWindow::CreateLiveWindow()
{
    if (liveWindow) {
        stack->removeWidget(liveWindow);
        delete liveWindow;
        liveWindow = nullptr;
    }
    liveWindow = new LiveWindow(*host_, settingsStore, this);
    LiveBase* live = liveWindow;

    Wire(qApp, &QGuiApplication::applicationStateChanged, live, &LiveBase::applicationStateChanged);
    Wire(live, &LiveBase::SetOnThePhone, this, &MainWindow::SetOnThePhone);
    Wire(live, &LiveBase::LiveWindowShown, this, &MainWindow::OnLiveWindowShown, Qt::QueuedConnection);
    Wire(live, &LiveBase::UpdateLastUsed, stationList, &choosestation::UpdateLastUsed);
    Wire(live, &LiveBase::SwitchToABout, this, &MainWindow::ShowAboutWindow);
    Wire(live, &LiveBase::ChooseStations, this, &MainWindow::ChooseStations);
    Wire(live, &LiveBase::EditCurrentStation, this, &MainWindow::EditCurrentStation);
    Wire(live, &LiveBase::AudioEditor, this, &MainWindow::AddEditor);
    Wire(live, &LiveBase::ShowUpload, this, &MainWindow::ShowUpload);
    Wire(live, &LiveBase::ActivateMainWindow, this, &MainWindow::ActivateMainWindow);
    Wire(live, &LiveBase::SettingsClicked, this, &MainWindow::SettingsClicked);
    Wire(live, &LiveBase::CheckStationPinCode, this, &MainWindow::CheckStationPinCode, Qt::QueuedConnection);
    Wire(live, &LiveBase::CheckStationPinCodeNow, this, &MainWindow::CheckStationPinCode, Qt::DirectConnection);
    Wire(live, &LiveBase::ChooseFile, this, &MainWindow::ChooseFile);
    Wire(live, &LiveBase::EnableMenu, ui->menuFile, &QWidget::setEnabled);
    Wire(live, &LiveBase::EnableMenu, ui->menuTools, &QWidget::setEnabled);
    Wire(host_, &CLiveLib::PlayListFileNrUpdated, live, &LiveBase::PlayListFileNrUpdated);
    Wire(host_, &CLiveLib::UpdateCall, live, &LiveBase::UpdateCall, Qt::QueuedConnection);
    Wire(host_, &CLiveLib::StopPlay, live, &LiveBase::StopPlay);
    Wire(host_, &CLiveLib::redrawPlay, live, &LiveBase::redrawPlay);
    Wire(host_, &CLiveLib::redrawRecord, live, &LiveBase::redrawRecord);
    Wire(host_, &CLiveLib::RecordFileIncremented, live, &LiveBase::RecordFileIncremented);
    Wire(host_, &CLiveLib::OnAudioError, live, &LiveBase::OnAudioError);
    Wire(stationList, &choosestation::PhonebookWarning, live, &LiveBase::UpdateStatusLabel);

    const Qt::Key keys[4] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
    void (LiveBase::*const moves[4])() = {&LiveBase::LiveShortcutUp, &LiveBase::LiveShortcutDown,
                                          &LiveBase::LiveShortcutLeft, &LiveBase::LiveShortcutRight};
    for (int i = 0; i < 4; ++i) {
        delete LiveShortcuts[i];
        LiveShortcuts[i] = new QShortcut(QKeySequence(keys[i]), this);
        LiveShortcuts[i]->setObjectName(QStringLiteral("LiveShortcut%1").arg(i));
        Wire(LiveShortcuts[i], &QShortcut::activated, live, moves[i]);
    }

    Wire(audioChooser, &chooseaudioio::live_cue, live, &LiveBase::on_MicAndCue, Qt::DirectConnection);
    for (UploadWindow* window : qAsConst(uploadWindows))
        Wire(live, &LiveBase::UpdateUploadFile, window, &UploadWindow::init);
    if (askToCall)
        Wire(askToCall, &asktocall::Call, live, &LiveBase::StartStopMicConnect);
    if (editor) {
        Wire(editor, &Edit::EditPlay, live, &LiveBase::StartEditPlay);
        Wire(editor, &Edit::EditStop, live, &LiveBase::StopPlay);
        Wire(live, &LiveBase::StopEditPlay, editor, &Edit::EditStopped);
        Wire(live, &LiveBase::DisableEditWindow, editor, &Edit::DisableEditWindow);
        Wire(editor, &Edit::NewPlayFile, live, &LiveBase::NewPlayName, Qt::QueuedConnection);
    }
    // The presence of the current station as the list learns it.
    Wire(stationList, &choosestation::setPresenceLiveWindow, live, &LiveBase::setPresenceLiveWindow);

    live->SetRecordFolder(options->defaultRecordingFolder);
    live->buttonGuard = options->buttonGuard;
    live->muteNotCue = options->micMuteNotCue;
    live->SetMicLevelDisabled(options->micSliderLock);
    live->SetMicFaderAsLevel(options->micFaderAsLevel);
    live->ShowClock(options->showClock);

    stationList->SelectStation(stationList->currentPhonebook, stationList->currentStation);
    // Said at start rather than first at the press: a missing sound server
    // is no problem of the station's sample rate.
    live->ShowAudioAbsence(host_->Audio().AbsenceText());

    stack->insertWidget(0, live);
    stack->setCurrentIndex(0);
}

void MainWindow::ApplyOptions()
{
    host_->SetShowLinkQuality(options->showConnectionQuality);
    host_->SetRecordingOptions(options->returnStreamRecording, options->autoLoadRecording);
    host_->SetDefaultUser(options->defaultUser, options->defaultPassword, options->sipDisplayName);
    host_->SetRelayUser(options->relayUser, options->relayPassword, options->relayDisplayName);
    host_->Links().SelectInterface(options->nic);
    host_->SetXTalkCompensation(options->xTalkCompensation);
    host_->SetCallForward(options->autoCallForward, options->cfNumber, options->cfNumberOff);
    host_->SetNetworkOptions(options->rtpPort, options->defaultSipServer, options->enableIPv6, options->sipDscp,
                             options->sipSessionTimer, options->sipTransport, options->identityList);
    host_->SetSipOptions(options->sipTlsAnyCertificate, options->presence, options->autoAnswer);
    host_->SetRefuseDirectCalls(options->refuseDirectCalls);
    host_->SetRtpTimeOut(options->rtpTimeOut);
    host_->SetSipIntervals(options->sipKeepAlive, options->sipRegisterInterval);
    if (stationList) {
        stationList->setSipServer(options->defaultSipServer, options->defaultUser);
        stationList->setPresence(options->presence, options->presenceMax);
    }
    if (liveWindow) {
        liveWindow->SetRecordFolder(options->defaultRecordingFolder);
        liveWindow->buttonGuard = options->buttonGuard;
        liveWindow->muteNotCue = options->micMuteNotCue;
        liveWindow->SetMicLevelDisabled(options->micSliderLock);
        liveWindow->SetMicFaderAsLevel(options->micFaderAsLevel);
        liveWindow->ShowClock(options->showClock);
    }
    if (editor)
        editor->SetBrowsePath(options->defaultRecordingFolder);

    if (options->languageSet == language)
        return;
    language = options->languageSet;
    LoadTranslation(language == 0 ? TranslationLanguage(QLocale::system()) : language);

    ui->retranslateUi(this);
    setWindowTitle(QLatin1String(kWindowTitle));
    if (liveWindow)
        liveWindow->Retranslate();
    if (aboutBox)
        aboutBox->Retranslate();
    if (stationList)
        stationList->Retranslate();
    if (videoChooser)
        videoChooser->Retranslate();
    options->Retranslate();
    if (updateWindow)
        updateWindow->Retranslate();
    if (audioChooser)
        audioChooser->Retranslate();
    if (editor)
        editor->Retranslate();
    for (UploadWindow* window : qAsConst(uploadWindows))
        window->Retranslate();
}

int TranslationLanguage(const QLocale& system)
{
    // The C locale (LANG=C) is the toolkit's English; taken as a language
    // of its own it has no translation, and every apply would retry it.
    return system.language() == QLocale::C ? int(QLocale::English) : int(system.language());
}

void MainWindow::LoadTranslation(int newLanguage)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (newLanguage == kEnglish)
        return;
    const QLocale locale(QLocale::Language(newLanguage), QLocale::AnyCountry);
    translator = new QTranslator(this);
    if (translator->load(QStringLiteral(":/translation_%1.qm").arg(locale.bcp47Name()))) {
        QCoreApplication::installTranslator(translator);
        return;
    }
    if (language != 0) {
        QMessageBox box(QMessageBox::Warning, tr("Language"),
                        tr("Cannot find %1 Translation Resource").arg(QLocale::languageToString(locale.language())));
        PrepareMessageBox(&box);
        RunMessageBox(&box);
    }
    language = kEnglish;
    delete translator;
    translator = nullptr;
}

QAction* MainWindow::ToolsAction(const UploadService& service) const
{
    return findChild<QAction*>(QLatin1String("action") + QLatin1String(service.name));
}

void MainWindow::ApplyUploadMenus()
{
    for (const UploadService& service : kUploadServices)
        if (service.toolsFollowSettings)
            ToolsAction(service)->setVisible(options->*service.on);
    if (!editor)
        return;
    for (const UploadService& service : kUploadServices)
        if (service.editorButton && service.editorFollowsSettings)
            editor->SetUploadVisible(service, options->*service.on);
}

// ---- hand-over from a second start ----

void MainWindow::receiveICPMessage()
{
    while (QLocalSocket* socket = localServer->nextPendingConnection()) {
        auto* reader = new HandOverReader(socket, kHandOverTimeoutMs, this);
        connect(reader, &HandOverReader::Finished, this, &MainWindow::HandOverFinished);
    }
}

void MainWindow::HandOverFinished(QByteArray message)
{
    if (message.isEmpty() || !CheckCommandLine(message)) {
        activateWindow();
        raise();
        // The link's call offer was shown while the link was read: it stays
        // above the window that has just come forward.
        if (askToCall && askToCall->isVisible()) {
            askToCall->activateWindow();
            askToCall->raise();
        }
    }
}

bool MainWindow::CheckCommandLine(QByteArray message)
{
    QString argument;
    if (!stationList || !FirstArgumentOfMessage(message, &argument))
        return true;
    return stationList->AddStationFromURI(argument);
}

// ---- window events ----

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!liveWindow || liveWindow->ConfirmStop())
        event->accept();
    else
        event->ignore();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    // The frame rectangle, as FitRectToScreen places it at the next start
    // (the inner rectangle would move the window down by its title bar each time).
    windowRect = frameGeometry();
    settingsStore.setValue(QLatin1String(GeometryKey::MainWindow), windowRect);
    QMainWindow::hideEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    ActivateMe();
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
}

// ---- presence ----

void MainWindow::SetOwnPresence(int value)
{
    host_->SetOwnPresence(value);
}

namespace {
void CheckOnly(QAction* chosen, const QList<QAction*>& all)
{
    for (QAction* action : all)
        action->setChecked(action == chosen);
}
} // namespace

void MainWindow::on_actionAvailable_triggered()
{
    CheckOnly(ui->actionAvailable, ui->menuPresence->actions());
    SetOwnPresence(OwnAvailable);
}

void MainWindow::on_actionBusy_triggered()
{
    CheckOnly(ui->actionBusy, ui->menuPresence->actions());
    SetOwnPresence(OwnBusy);
}

void MainWindow::on_actionAway_triggered()
{
    CheckOnly(ui->actionAway, ui->menuPresence->actions());
    SetOwnPresence(OwnAway);
}

void MainWindow::on_actionOn_the_phone_triggered()
{
    CheckOnly(ui->actionOn_the_phone, ui->menuPresence->actions());
    SetOwnPresence(OwnOnThePhone);
}

void MainWindow::on_actionOffline_triggered()
{
    CheckOnly(ui->actionOffline, ui->menuPresence->actions());
    SetOwnPresence(OwnOffline);
}

void MainWindow::SetOnThePhone(bool on)
{
    ui->menuPresence->setEnabled(!on);
    if (on) {
        SetOwnPresence(OwnOnThePhone);
        return;
    }
    const std::pair<QAction*, int> order[] = {{ui->actionAvailable, OwnAvailable},
                                              {ui->actionAway, OwnAway},
                                              {ui->actionBusy, OwnBusy},
                                              {ui->actionOffline, OwnOffline},
                                              {ui->actionOn_the_phone, OwnOnThePhone}};
    for (const auto& entry : order) {
        if (entry.first->isChecked()) {
            SetOwnPresence(entry.second);
            return;
        }
    }
}

// ---- windows made on first use ----

void MainWindow::AddEditor()
{
    if (!ui->menuTools->isEnabled())
        return;
    if (editor) {
        editor->show();
        return;
    }
    editor = new Edit(settingsStore, this, host_);
    Wire(editor, &Edit::EditShow, host_, &CLiveLib::PlayShow);
    Wire(editor, &Edit::EditPlay, liveWindow, &LiveBase::StartEditPlay);
    Wire(editor, &Edit::EditStop, liveWindow, &LiveBase::StopPlay);
    Wire(liveWindow, &LiveBase::StopEditPlay, editor, &Edit::EditStopped);
    Wire(liveWindow, &LiveBase::DisableEditWindow, editor, &Edit::DisableEditWindow);
    Wire(editor, &Edit::NewPlaylistStart, host_, &CLiveLib::NewPlaylistStart, Qt::DirectConnection);
    Wire(editor, &Edit::NewPlayFile, liveWindow, &LiveBase::NewPlayName, Qt::QueuedConnection);
    Wire(editor, &Edit::OpenUpload, this, &MainWindow::OpenUpload);
    Wire(host_, &CLiveLib::newPlayingSample, editor, &Edit::newPlayingSample);
    Wire(editor, &Edit::ChooseNewFile, this, &MainWindow::FileForPlaying);
    Wire(editor, &Edit::ChooseFile, this, &MainWindow::ChooseFile);
    Wire(editor, &Edit::hideme, this, &MainWindow::HideEditor, Qt::QueuedConnection);
    Wire(host_, &CLiveLib::NewPlayFileEditor, editor, &Edit::newfileselected);
    Wire(host_, &CLiveLib::PlayListFileNrUpdated, editor, &Edit::PlayListFileNrUpdated);
    if (xplatform* notifier = start_.notifier) {
        QPointer<xplatform> sharer(notifier);
        editor->shareHook = [sharer](QString file, QString mimeType) {
            if (sharer)
                sharer->ShareFile(file, mimeType);
        };
    }
    editor->SetBrowsePath(options->defaultRecordingFolder);
    editor->newfileselected(host_->Playback().PlayFile(), host_->Playback().PlayIndex());
    // The window's events run while the editor reads its file: it may have
    // been closed meanwhile.
    if (!editor)
        return;
    for (const UploadService& service : kUploadServices)
        if (service.editorButton)
            editor->SetUploadVisible(service, options->*service.on);
    editor->show();
    editor->raise();
}

void MainWindow::AskToCall(QString name)
{
    if (!askToCall) {
        askToCall = new asktocall(this);
        Wire(askToCall, &asktocall::Call, liveWindow, &LiveBase::StartStopMicConnect);
        Wire(askToCall, &asktocall::hideme, this, &MainWindow::HideAskToCall);
    }
    // A call offered during a broadcast waits until the link ends: the
    // answer would start a call while one is on air.
    if (stationList && stationList->liveActive()) {
        heldCallOffer_ = name;
        return;
    }
    askToCall->setWindowTitle(QLatin1String(kWindowTitle));
    QString text = tr("Added to station list:\n") + name;
    if (const Phonebook* links = stationList ? stationList->PhonebookAt(kLinkPhonebook) : nullptr) {
        const int index = links->Find(name.toUtf8());
        if (index >= 0) {
            const StationProfile& offered = links->stations[size_t(index)];
            text += QLatin1Char('\n') + QString::fromUtf8(offered.server, int(strnlen(offered.server, kStationTextSize))) +
                    QLatin1String(" (") + ProtocolDisplayName(offered.protocol) + QLatin1Char(')');
        }
    }
    askToCall->SetMessage(text);
    askToCall->showNormal();
    askToCall->activateWindow();
    askToCall->raise();
}

