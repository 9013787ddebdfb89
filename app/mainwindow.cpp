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
#include "app/restart.h"
#include "app/xplatform.h"
#include "editor/edit.h"
#include "host/credentials/credentials.h"
#include "host/livehost.h"
#include "host/useragent.h"
#include "host/video/videodecoder.h"
#include "stations/addstation.h"
#include "stations/backuparchive.h"
#include "stations/chooseaudioio.h"
#include "stations/choosestation.h"
#include "stations/chooseurl.h"
#include "stations/machineidentifier.h"
#include "stations/options.h"
#include "stations/provisioningrequester.h"
#include "stations/swupdate.h"
#include "stations/uploadservices.h"
#include "ui_mainwindow.h"
#include "upload/upload.h"
#include "video/choosevideoio.h"
#include "video/previewwindow.h"
#include "video/showviewfinder.h"
#include "video/viewfinder.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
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

namespace {

// What SIGNAL() and SLOT() put before a signature.
constexpr char kSignalCode = '2';
constexpr char kSlotCode = '1';

constexpr int kEnglish = QLocale::English; // 31, the language built into the program
const char kWindowTitle[] = "ZUVO LIVE SE";
const char kGeometryKey[] = "Geometry/MainWindow";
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
        Wire(screen, SIGNAL(availableGeometryChanged(QRect)), this, SLOT(availableGeometryChanged(QRect)));

    UserAgent = ProgramUserAgent();

    // Second starts hand their arguments over to this instance. A failure to
    // listen is not shown; second starts then start on their own once this
    // instance has ended.
    localServer = new QLocalServer(this);
    Wire(localServer, SIGNAL(newConnection()), this, SLOT(receiveICPMessage()));
    if (!start_.serverName.isEmpty() && !ListenForHandOver(localServer, start_.serverName))
        qWarning("Second starts cannot hand over: %s", qPrintable(localServer->errorString()));

    // The built-in English until the settings name another language.
    language = kEnglish;
    translator = nullptr;

    // The form, and its menu entries wired to what they open.
    ui->setupUi(this);
    Wire(ui->actionOpen_file_for_playing, SIGNAL(triggered()), this, SLOT(FileForPlaying()));
    Wire(ui->actionChoose_file_for_recording, SIGNAL(triggered()), this, SLOT(FileForRecording()));
    Wire(ui->actionFrom_file, SIGNAL(triggered()), this, SLOT(PhonebookFromFile()));
    Wire(ui->actionFrom_internet, SIGNAL(triggered()), this, SLOT(PhonebookFromInternetMenu()));
    Wire(ui->actionAdd_Station, SIGNAL(triggered()), this, SLOT(AddStation()));
    Wire(ui->actionExit, SIGNAL(triggered()), this, SLOT(close()));
    Wire(ui->actionAudio_Editor, SIGNAL(triggered()), this, SLOT(AddEditor()));
    for (const UploadService& service : kUploadServices)
        Wire(ToolsAction(service), SIGNAL(triggered()), this, UploadMember(kSlotCode, "Show", service, "()"));
    Wire(ui->actionSelect_a_station, SIGNAL(triggered()), this, SLOT(ChooseStations()));
    Wire(ui->actionSelect_audio_I_O, SIGNAL(triggered()), this, SLOT(SelectAudioIO()));
    Wire(ui->actionSelect_video_I_O, SIGNAL(triggered()), this, SLOT(SelectVideoIO()));
    Wire(ui->actionOptions, SIGNAL(triggered()), this, SLOT(ShowOptions()));
    Wire(ui->actionAbout, SIGNAL(triggered()), this, SLOT(ShowAboutWindow()));

    // "Neo Sans" is drawn by a free family of like shape; Arial's metrics
    // come from Liberation Sans through the system's font configuration.
    QFont::insertSubstitutions(QStringLiteral("Neo Sans"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    ApplicationFontPixelSize = ApplicationFontSize(qApp->devicePixelRatio());
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(ApplicationFontPixelSize));
    QApplication::setFont(font);

    setWindowTitle(QLatin1String(kWindowTitle));

    // The system's proxies, asked once for every HTTP client of the program.
    SystemProxyList =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QLatin1String(kProxyQueryAddress))));

    aboutBox = new about(nullptr);
    Wire(aboutBox, SIGNAL(SwitchToLive()), this, SLOT(ShowLiveWindow()));

    // The audio and video device choosers.
    audioChooser = new chooseaudioio(this, host_, settingsStore);
    videoChooser = new choosevideoio(settingsStore, this);

    // The settings dialog, filled from the store; it hands back what it accepts.
    options = new Options(settingsStore, this);
    Wire(options, SIGNAL(NewOptions()), this, SLOT(NewOptions()));
    Wire(options, SIGNAL(hideme()), this, SLOT(HideOptions()), Qt::QueuedConnection);
    Wire(options, SIGNAL(signalBackupData(QString)), this, SLOT(doBackupData(QString)), Qt::QueuedConnection);
    Wire(options, SIGNAL(signalRestoreData(QString)), this, SLOT(doRestoreData(QString)), Qt::QueuedConnection);
    Wire(options, SIGNAL(NewPbURL(QString)), this, SLOT(NewPhonebookURL(QString)), Qt::QueuedConnection);

    // The settings reach the host now; the windows made below take theirs
    // from the later calls.
    ApplyOptions();

    // The audio editor's entry is held off; presence and the uploads follow
    // the settings.
    ui->actionAudio_Editor->setVisible(false);
    ui->menuPresence->menuAction()->setVisible(options->presence);
    for (const UploadService& service : kUploadServices)
        ToolsAction(service)->setVisible(options->*service.on);

    // The upload entries' names and keys.
    for (const UploadService& service : kUploadServices) {
        if (service.shownName)
            ToolsAction(service)->setText(QLatin1String(service.shownName));
        if (service.toolsShortcut)
            ToolsAction(service)->setShortcut(QKeySequence(QLatin1String(service.toolsShortcut)));
    }

    // The station list, wired to the settings, the engine host and this window.
    stationList = new choosestation(settingsStore, this);
    Wire(stationList, SIGNAL(PhonebookFromInternet(QString)), this, SLOT(PhonebookFromInternet(QString)));
    Wire(stationList, SIGNAL(AskToCall(QString)), this, SLOT(AskToCall(QString)));
    Wire(stationList, SIGNAL(GetPhonebookCredentials(QString&, QString*, QString*)), options,
         SLOT(GetPhonebookCredentials(QString&, QString*, QString*)), Qt::DirectConnection);
    Wire(host_, SIGNAL(getSubscriptionNames(QStringList*, QString)), stationList,
         SLOT(getSubscriptionNames(QStringList*, QString)), Qt::DirectConnection);
    Wire(host_, SIGNAL(displayPresence(presence*, int)), stationList, SLOT(displayPresence(presence*, int)),
         Qt::DirectConnection);
    Wire(host_, SIGNAL(ShowVideoPlay(bool)), this, SLOT(ShowVideoPlay(bool)));
    Wire(stationList, SIGNAL(EditStation(StationProfile*, int, int)), this,
         SLOT(EditStation(StationProfile*, int, int)));
    Wire(stationList, SIGNAL(AddNewStation()), this, SLOT(AddStation()));
    Wire(stationList, SIGNAL(AddFromFile()), this, SLOT(PhonebookFromFile()));
    Wire(stationList, SIGNAL(hideme()), this, SLOT(HideChooseStation()), Qt::QueuedConnection);
    Wire(host_, SIGNAL(LiveActive(bool)), this, SLOT(LiveActive(bool)));
    // The engine host takes every station the list makes current.
    Wire(stationList, SIGNAL(NewProfile(StationProfile*, int)), host_, SLOT(NewProfile(StationProfile*)));
    // A provisioning object reaches the settings and the station list at once.
    provisioning = new ProvisioningRequester(this);
    Wire(options, SIGNAL(reloadConfig()), provisioning, SLOT(requestConfig()));
    Wire(provisioning, SIGNAL(updateWithJSON(QJsonObject)), options, SLOT(updateWithJSON(QJsonObject)),
         Qt::DirectConnection);
    Wire(provisioning, SIGNAL(updateWithJSON(QJsonObject)), stationList, SLOT(updateWithJSON(QJsonObject)),
         Qt::DirectConnection);
    ApplyOptions();

    // A stored rectangle from a screen that is gone is brought back.
    windowRect = settingsStore.value(QLatin1String(kGeometryKey), frameGeometry()).toRect();
    if (windowRect != frameGeometry())
        FitRectToScreen(this, windowRect);

    // The page stack in the window's middle; the live panel is its first page.
    stack = new QStackedWidget(nullptr);
    stack->setStyleSheet(QStringLiteral("QStackedWidget{background-color: #202020;}"));
    setCentralWidget(stack);

    CreateLiveWindow();

    // The update check, which runs at start when the settings ask for it.
    updateWindow = new swupdate(this, settingsStore, options->autoCheckUpdates);
    Wire(updateWindow, SIGNAL(hideme()), this, SLOT(HideSWUpdate()), Qt::QueuedConnection);
    Wire(updateWindow, SIGNAL(quitmain()), this, SLOT(close()));
    Wire(options, SIGNAL(CheckForUpdates()), updateWindow, SLOT(CheckForUpdates()));

    // The desktop's call notifier opens this window, dismisses or picks up a call.
    if (start_.notifier) {
        Wire(start_.notifier, SIGNAL(Open()), this, SLOT(ActivateMainWindow()));
        Wire(start_.notifier, SIGNAL(Dismiss()), host_, SLOT(CallDismiss()));
        Wire(start_.notifier, SIGNAL(Pickup(QString)), this, SLOT(Pickup(QString)), Qt::QueuedConnection);
        xplatform* notifier = start_.notifier;
        connect(host_, &CLiveLib::CallNotification, notifier,
                [notifier](int type, QString caller, int protocol) { notifier->ShowNotification(type, caller, protocol); });
    }

    stack->show();

    // A "zuvo:" link on the first start adds its station now.
    CheckCommandLine(start_.argumentMessage);

    // Once more, for the live panel made above.
    ApplyOptions();

    // The play and record file entries are held off.
    ui->actionOpen_file_for_playing->setVisible(false);
    ui->actionChoose_file_for_recording->setVisible(false);

    CheckOld32BitInstall();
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
    delete ftpUpload;
    delete aftUpload;
    delete diraUpload;
    delete ftUpload;
    delete storyUpload;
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

bool MainWindow::Wire(const QObject* sender, const char* signal, const QObject* receiver, const char* slot,
                      Qt::ConnectionType type)
{
    WiredConnection row;
    row.sender = ObjectLabel(sender);
    row.signal = QByteArray(signal ? signal + 1 : "");
    row.receiver = ObjectLabel(receiver);
    row.slot = QByteArray(slot ? slot + 1 : "");
    row.type = type;
    row.made = sender && receiver && bool(connect(sender, signal, receiver, slot, type));
    if (!row.made)
        qWarning("MainWindow: no connection %s::%s -> %s::%s", qPrintable(row.sender), row.signal.constData(),
                 qPrintable(row.receiver), row.slot.constData());
    connections_.append(row);
    return row.made;
}

void MainWindow::Unwire(const QObject* sender, const char* signal, const QObject* receiver, const char* slot)
{
    if (sender && receiver)
        disconnect(sender, signal, receiver, slot);
}

QStringList MainWindow::FailedConnections() const
{
    QStringList failed;
    for (const WiredConnection& row : connections_)
        if (!row.made)
            failed << row.sender + QLatin1String("::") + QString::fromLatin1(row.signal) + QLatin1String(" -> ") +
                          row.receiver + QLatin1String("::") + QString::fromLatin1(row.slot);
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

    Wire(qApp, SIGNAL(applicationStateChanged(Qt::ApplicationState)), live,
         SLOT(applicationStateChanged(Qt::ApplicationState)));
    Wire(live, SIGNAL(SetOnThePhone(bool)), this, SLOT(SetOnThePhone(bool)));
    Wire(live, SIGNAL(LiveWindowShown()), this, SLOT(OnLiveWindowShown()), Qt::QueuedConnection);
    Wire(live, SIGNAL(UpdateLastUsed()), stationList, SLOT(UpdateLastUsed()));
    Wire(live, SIGNAL(SwitchToABout()), this, SLOT(ShowAboutWindow()));
    Wire(live, SIGNAL(ChooseStations()), this, SLOT(ChooseStations()));
    Wire(live, SIGNAL(AudioEditor()), this, SLOT(AddEditor()));
    for (const UploadService& service : kUploadServices)
        Wire(live, UploadMember(kSignalCode, "Show", service, "Upload()"), this,
             UploadMember(kSlotCode, "Show", service, "()"));
    Wire(live, SIGNAL(ActivateMainWindow()), this, SLOT(ActivateMainWindow()));
    Wire(live, SIGNAL(SettingsClicked(QRect)), this, SLOT(SettingsClicked(QRect)));
    Wire(live, SIGNAL(CheckStationPinCode(QString, QString)), this, SLOT(CheckStationPinCode(QString, QString)),
         Qt::QueuedConnection);
    Wire(live, SIGNAL(CheckStationPinCodeNow(QString, QString)), this, SLOT(CheckStationPinCode(QString, QString)),
         Qt::DirectConnection);
    Wire(live, SIGNAL(ChooseFile(const QObject*, const char*, QString, QString, QString, int)), this,
         SLOT(ChooseFile(const QObject*, const char*, QString, QString, QString, int)));
    Wire(live, SIGNAL(EnableMenu(bool)), ui->menuFile, SLOT(setEnabled(bool)));
    Wire(live, SIGNAL(EnableMenu(bool)), ui->menuTools, SLOT(setEnabled(bool)));
    Wire(host_, SIGNAL(PlayListFileNrUpdated(int)), live, SLOT(PlayListFileNrUpdated(int)));
    Wire(host_, SIGNAL(UpdateCall(QString, int)), live, SLOT(UpdateCall(QString, int)), Qt::QueuedConnection);
    Wire(host_, SIGNAL(StopPlay()), live, SLOT(StopPlay()));
    Wire(host_, SIGNAL(redrawPlay()), live, SLOT(redrawPlay()));
    Wire(host_, SIGNAL(redrawRecord()), live, SLOT(redrawRecord()));
    Wire(host_, SIGNAL(RecordFileIncremented(int)), live, SLOT(RecordFileIncremented(int)));
    Wire(host_, SIGNAL(OnAudioError(int)), live, SLOT(OnAudioError(int)));
    Wire(stationList, SIGNAL(NewProfile(StationProfile*, int)), live, SLOT(NewProfile(StationProfile*, int)));
    Wire(stationList, SIGNAL(PhonebookWarning(QString)), live, SLOT(UpdateStatusLabel(QString)));

    const Qt::Key keys[4] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
    const char* slots[4] = {SLOT(LiveShortcutUp()), SLOT(LiveShortcutDown()), SLOT(LiveShortcutLeft()),
                            SLOT(LiveShortcutRight())};
    for (int i = 0; i < 4; ++i) {
        delete LiveShortcuts[i];
        LiveShortcuts[i] = new QShortcut(QKeySequence(keys[i]), this);
        LiveShortcuts[i]->setObjectName(QStringLiteral("LiveShortcut%1").arg(i));
        Wire(LiveShortcuts[i], SIGNAL(activated()), live, slots[i]);
    }

    Wire(audioChooser, SIGNAL(live_cue(bool)), live, SLOT(on_MicAndCue(bool)), Qt::DirectConnection);
    if (ftpUpload)
        Wire(live, SIGNAL(UpdateUploadFile(QString)), ftpUpload, SLOT(init(QString)));
    if (askToCall)
        Wire(askToCall, SIGNAL(Call(bool)), live, SLOT(StartStopMicConnect(bool)));
    if (editor) {
        Wire(editor, SIGNAL(EditPlay(qlonglong)), live, SLOT(StartEditPlay(qlonglong)));
        Wire(editor, SIGNAL(EditStop()), live, SLOT(StopPlay()));
        Wire(live, SIGNAL(StopEditPlay()), editor, SLOT(EditStopped()));
        Wire(live, SIGNAL(DisableEditWindow()), editor, SLOT(DisableEditWindow()));
        Wire(editor, SIGNAL(NewPlayFile(QString)), live, SLOT(NewPlayName(QString)), Qt::QueuedConnection);
    }
    // The presence of the current station as the list learns it.
    Wire(stationList, SIGNAL(setPresenceLiveWindow(int)), live, SLOT(setPresenceLiveWindow(int)));

    live->SetRecordFolder(options->defaultRecordingFolder);
    live->buttonGuard = options->buttonGuard;
    live->muteNotCue = options->micMuteNotCue;
    live->SetMicLevelDisabled(options->micSliderLock);
    live->SetMicFaderAsLevel(options->micFaderAsLevel);
    live->ShowClock(options->showClock);

    stationList->SelectStation(stationList->currentPhonebook, stationList->currentStation);

    stack->insertWidget(0, live);
    stack->setCurrentIndex(0);
}

void MainWindow::ApplyOptions()
{
    host_->SetShowLinkQuality(options->showConnectionQuality);
    host_->SetRecordingOptions(options->returnStreamRecording, options->autoLoadRecording);
    host_->SetDefaultUser(options->defaultUser, options->defaultPassword, options->sipDisplayName);
    host_->SetRelayUser(options->relayUser, options->relayPassword, options->relayDisplayName);
    host_->SelectInterface(options->nic);
    host_->SetXTalkCompensation(options->xTalkCompensation);
    host_->SetCallForward(options->autoCallForward, options->cfNumber, options->cfNumberOff);
    host_->SetNetworkOptions(options->rtpPort, options->defaultSipServer, options->enableIPv6, options->sipDscp,
                             options->sipSessionTimer, options->sipTransport, options->identityList);
    host_->SetSipOptions(options->sipTlsAnyCertificate, options->presence, options->autoAnswer);
    host_->SetRtpTimeOut(options->rtpTimeOut);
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
    if (ftpUpload)
        ftpUpload->Retranslate();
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

QByteArray MainWindow::UploadMember(char code, const char* prefix, const UploadService& service, const char* suffix)
{
    return QByteArray(1, code) + prefix + service.name + suffix;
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
    settingsStore.setValue(QLatin1String(kGeometryKey), windowRect);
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

// ---- activation and sub-windows ----

void MainWindow::ActivateMe()
{
    delete settingsPopup;
    settingsPopup = nullptr;
    if (updateWindow && !updateWindow->isHidden()) {
        updateWindow->raise();
        return;
    }
    CheckVideoInUpdate();
    repaint();
    activateWindow();
    if (stack && stack->currentWidget())
        stack->currentWidget()->setFocus();
}

void MainWindow::ActivateMainWindow()
{
    if (!editor)
        ActivateMe();
}

void MainWindow::ShowLiveWindow()
{
    aboutBox->hide();
    ActivateMe();
}

void MainWindow::ShowAboutWindow()
{
    aboutBox->show();
}

void MainWindow::ChooseStations()
{
    stationList->show();
}

void MainWindow::SelectAudioIO()
{
    audioChooser->show();
}

void MainWindow::SelectVideoIO()
{
    videoChooser->show();
}

void MainWindow::ShowOptions(int tab)
{
    options->ShowTab(tab);
    options->show();
    options->raise();
}

void MainWindow::ShowOptions()
{
    ShowOptions(-1);
}

void MainWindow::HideOptions()
{
    options->hide();
    ActivateMe();
}

void MainWindow::HideChooseStation()
{
    stationList->hide();
    ActivateMe();
}

void MainWindow::HideSWUpdate()
{
    updateWindow->hide();
    ActivateMe();
}

void MainWindow::HideAddStation()
{
    if (stationEditor)
        stationEditor->hide();
    if (stationList->isVisible()) {
        stationList->repaint();
        stationList->activateWindow();
    } else {
        ActivateMe();
    }
}

void MainWindow::HideChooseURL()
{
    delete phonebookUrlDialog;
    phonebookUrlDialog = nullptr;
    ActivateMe();
}

void MainWindow::HideEditor()
{
    ReleaseEditorPreview();
    delete editor;
    editor = nullptr;
    ActivateMe();
}

namespace {
void HideThenReturn(QWidget* window, Edit* editor, MainWindow* main)
{
    if (window)
        window->hide();
    if (editor)
        editor->raise();
    else
        main->ActivateMe();
}
} // namespace

void MainWindow::HideFTPUpload()
{
    HideThenReturn(ftpUpload, editor, this);
}

void MainWindow::HideAFTUpload()
{
    HideThenReturn(aftUpload, editor, this);
}

void MainWindow::HideDIRAUpload()
{
    HideThenReturn(diraUpload, editor, this);
}

void MainWindow::HideFTUpload()
{
    HideThenReturn(ftUpload, editor, this);
}

void MainWindow::HideSTORYUpload()
{
    HideThenReturn(storyUpload, editor, this);
}

void MainWindow::HideChooseFile()
{
    HideThenReturn(fileChooser, editor, this);
}

void MainWindow::HideAskToCall()
{
    if (!askToCall)
        return;
    askToCall->hide();
    ActivateMe();
}

void MainWindow::HideSettings()
{
    delete settingsPopup;
    settingsPopup = nullptr;
}

void MainWindow::LiveActive(bool active)
{
    stationList->setLiveActive(active);
    if (!active && !heldCallOffer_.isEmpty()) {
        const QString name = heldCallOffer_;
        heldCallOffer_.clear();
        AskToCall(name);
    }
}

void MainWindow::FileForPlaying()
{
    if (liveWindow)
        liveWindow->PlayFileClicked();
}

void MainWindow::FileForRecording()
{
    if (liveWindow)
        liveWindow->RecordFileClicked();
}

void MainWindow::Pickup(QString)
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    if (liveWindow)
        liveWindow->StartStopMic(true);
}

bool MainWindow::CheckStationPinCode(QString, QString)
{
    return true;
}

void MainWindow::OnLiveWindowShown()
{
    if (liveWindowShownOnce_)
        return;
    liveWindowShownOnce_ = true;
    stationList->reloadDefaultUrl();
}

void MainWindow::newURL(QString url)
{
    if (stationList)
        stationList->AddStationFromURI(url);
}

void MainWindow::onReceiveIntentInfo(QString uri)
{
    if (uri.isEmpty())
        return;
    if (uri.startsWith(QLatin1String("zuvo:"))) {
        if (stationList)
            stationList->AddStationFromURI(uri);
    } else if (uri.contains(QLatin1String("Backup")) && uri.contains(QLatin1String(".zip"))) {
        doRestoreData(uri);
    }
}

void MainWindow::NewOptions()
{
    ApplyOptions();
    ui->menuPresence->menuAction()->setVisible(options->presence);
    ApplyUploadMenus();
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
    Wire(editor, SIGNAL(EditShow(qlonglong)), host_, SLOT(PlayShow(qlonglong)));
    Wire(editor, SIGNAL(EditPlay(qlonglong)), liveWindow, SLOT(StartEditPlay(qlonglong)));
    Wire(editor, SIGNAL(EditStop()), liveWindow, SLOT(StopPlay()));
    Wire(liveWindow, SIGNAL(StopEditPlay()), editor, SLOT(EditStopped()));
    Wire(liveWindow, SIGNAL(DisableEditWindow()), editor, SLOT(DisableEditWindow()));
    Wire(editor, SIGNAL(NewPlaylistStart(int)), host_, SLOT(NewPlaylistStart(int)), Qt::DirectConnection);
    Wire(editor, SIGNAL(NewPlayFile(QString)), liveWindow, SLOT(NewPlayName(QString)), Qt::QueuedConnection);
    for (const UploadService& service : kUploadServices)
        if (service.editorButton)
            Wire(editor, UploadMember(kSignalCode, "Open", service, "(QString,int)"), this,
                 UploadMember(kSlotCode, "Open", service, "(QString,int)"));
    Wire(host_, SIGNAL(newPlayingSample(int)), editor, SLOT(newPlayingSample(int)));
    Wire(editor, SIGNAL(ChooseNewFile()), this, SLOT(FileForPlaying()));
    Wire(editor, SIGNAL(ChooseFile(const QObject*, const char*, QString, QString, QString, int)), this,
         SLOT(ChooseFile(const QObject*, const char*, QString, QString, QString, int)));
    Wire(editor, SIGNAL(hideme()), this, SLOT(HideEditor()), Qt::QueuedConnection);
    Wire(host_, SIGNAL(NewPlayFileEditor(QString, int)), editor, SLOT(newfileselected(QString, int)));
    Wire(host_, SIGNAL(PlayListFileNrUpdated(int)), editor, SLOT(PlayListFileNrUpdated(int)));
    if (xplatform* notifier = start_.notifier) {
        QPointer<xplatform> sharer(notifier);
        editor->shareHook = [sharer](QString file, QString mimeType) {
            if (sharer)
                sharer->ShareFile(file, mimeType);
        };
    }
    editor->SetBrowsePath(options->defaultRecordingFolder);
    editor->newfileselected(host_->PlayFile(), host_->PlayIndex());
    for (const UploadService& service : kUploadServices)
        if (service.editorButton)
            editor->SetUploadVisible(service, options->*service.on);
    editor->show();
    editor->raise();
}

void MainWindow::AddStation()
{
    if (!stationEditor) {
        stationEditor = new addstation(settingsStore, this);
        Wire(stationEditor, SIGNAL(AddLocalStation(StationProfile, int, int)), stationList,
             SLOT(AddLocalStation(StationProfile, int, int)));
        Wire(stationEditor, SIGNAL(hideme()), this, SLOT(HideAddStation()), Qt::QueuedConnection);
    }
    stationEditor->show();
    stationEditor->NewStation(&stationList->station);
}

void MainWindow::EditStation(StationProfile* profile, int pb, int index)
{
    AddStation();
    stationEditor->EditStation(profile, pb, index);
}

void MainWindow::PhonebookFromFile()
{
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Add phonebook from a file"), QString(), tr("csv Files (*.csv)"));
    stationList->AddPhonebookFromFile(file);
    ActivateMe();
}

void MainWindow::PhonebookFromInternet(QString url)
{
    if (!phonebookUrlDialog) {
        phonebookUrlDialog = new ChooseURL(settingsStore, this);
        Wire(phonebookUrlDialog, SIGNAL(NewURL(QString)), this, SLOT(NewPhonebookURL(QString)),
             Qt::QueuedConnection);
        Wire(phonebookUrlDialog, SIGNAL(hideme()), this, SLOT(HideChooseURL()), Qt::QueuedConnection);
    }
    if (url.isEmpty())
        phonebookUrlDialog->show();
    else
        phonebookUrlDialog->ShowURL(url);
}

void MainWindow::PhonebookFromInternetMenu()
{
    PhonebookFromInternet(QString());
}

void MainWindow::NewPhonebookURL(QString url)
{
    Wire(stationList, SIGNAL(PhonebookFromInternetOk()), this, SLOT(PhonebookFromInternetOk()));
    const bool failed = stationList->DownloadPhonebook(url);
    if (phonebookUrlDialog)
        phonebookUrlDialog->Finish(failed);
    Unwire(stationList, SIGNAL(PhonebookFromInternetOk()), this, SLOT(PhonebookFromInternetOk()));
}

void MainWindow::PhonebookFromInternetOk()
{
    QMessageBox box(QMessageBox::Information, tr("Load PhoneBook"), tr("Phone book loaded succesfully"));
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

void MainWindow::OpenFTP(QString file, int update)
{
    if (update != 0) {
        if (ftpUpload)
            ftpUpload->init(file);
        return;
    }
    if (!ftpUpload) {
        ftpUpload = new Upload(settingsStore, this);
        Wire(ftpUpload, SIGNAL(hideme()), this, SLOT(HideFTPUpload()), Qt::QueuedConnection);
        Wire(ftpUpload, SIGNAL(GetUploadCredentials(QString*, QString*)), options,
             SLOT(GetFTPUploadCredentials(QString*, QString*)), Qt::DirectConnection);
        Wire(liveWindow, SIGNAL(UpdateUploadFile(QString)), ftpUpload, SLOT(init(QString)));
    }
    ftpUpload->init(file);
    ftpUpload->show();
}

void MainWindow::ShowFTP()
{
    if (options->uploadFTP)
        OpenFTP(host_->PlayFile(), 0);
}

// The AFT, DIRA, FT and STORY uploaders have no window in this program.
void MainWindow::ShowAFT() {}
void MainWindow::ShowFT() {}
void MainWindow::ShowDIRA() {}
void MainWindow::ShowSTORY() {}
void MainWindow::OpenAFT(QString, int) {}
void MainWindow::OpenDIRA(QString, int) {}
void MainWindow::OpenFT(QString, bool) {}
void MainWindow::OpenSTORY(QString, bool) {}
void MainWindow::NewPlayFile(QString) {}
void MainWindow::EditPlay(qlonglong) {}
void MainWindow::EditStop() {}
void MainWindow::LiveShortcut(int) {}
void MainWindow::SettingsClicked(QRect) {}
void MainWindow::availableGeometryChanged(QRect) {}
// No file chooser window exists to set up; requests are ignored.
void MainWindow::ChooseFile(const QObject*, const char*, QString, QString, QString, int) {}

void MainWindow::AskToCall(QString name)
{
    if (!askToCall) {
        askToCall = new asktocall(this);
        Wire(askToCall, SIGNAL(Call(bool)), liveWindow, SLOT(StartStopMicConnect(bool)));
        Wire(askToCall, SIGNAL(hideme()), this, SLOT(HideAskToCall()));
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

// ---- video windows ----

void MainWindow::CheckVideoInUpdate()
{
    const StationProfile& station = stationList->station;
    const int32_t sizeWord = int32_t(StationVideoSizeWord(station));
    videoIn = sizeWord > 0;
    if (videoIn) {
        if (!viewFinderWindow) {
            viewFinderWindow = new ShowViewFinder(settingsStore, this);
            Wire(host_, SIGNAL(VideoInputOn(bool, void*)), viewFinderWindow->viewFinder(),
                 SLOT(VideoInputOn(bool, void*)), Qt::DirectConnection);
            Wire(viewFinderWindow->viewFinder(), SIGNAL(ShowVideoIn(bool)), this, SLOT(ShowVideoIn(bool)),
                 Qt::DirectConnection);
            // A camera that fails while it runs is said by the link.
            Wire(viewFinderWindow->viewFinder(), SIGNAL(CameraFailed()), host_, SLOT(VideoInputLost()));
            viewFinderWindow->viewFinder()->SetTimeMarks(host_->VideoClockMark(), host_->FirstVideoMark());
        }
        viewFinderWindow->viewFinder()->SetVideoParams(sizeWord, station.videoBitrate, station.videoFrameRate,
                                                       station.videoKeyInterval);
    } else if (viewFinderWindow) {
        viewFinderWindow->hide();
        delete viewFinderWindow;
        viewFinderWindow = nullptr;
    }
}

void MainWindow::ShowVideoIn(bool on)
{
    if (!viewFinderWindow)
        return;
    viewFinderWindow->setVisible(on);
    if (!on)
        return; // also from inside a failing camera's error signal: nothing else runs here
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ActivateMe();
}

void MainWindow::ShowVideoPlay(bool on)
{
    DecoderPreviewIF* sink = nullptr;
    if (editor) {
        sink = on ? editor->preview : nullptr;
    } else if (on) {
        if (!videoPlayWindow)
            videoPlayWindow = new PreviewWindow(settingsStore, this);
        videoPlayWindow->setVisible(true);
        ActivateMe();
        sink = videoPlayWindow;
    } else if (videoPlayWindow) {
        videoPlayWindow->setVisible(false);
        delete videoPlayWindow;
        videoPlayWindow = nullptr;
    }
    host_->SetVideoPreview(sink);
}

void MainWindow::ReleaseEditorPreview()
{
    // The decoder thread must be done with the editor's preview before the
    // editor (and the preview with it) is deleted.
    if (editor && editor->preview && host_->VideoPreview() == editor->preview)
        host_->SetVideoPreview(nullptr);
}

// ---- backup and restore ----

void MainWindow::doBackupData(QString filename)
{
    if (filename.isEmpty())
        return;
    BackupArchive archive(QStringLiteral("*.ini;*.csv;"));
    archive.DataDirectory = DataDirectory;
    archive.SettingsStore = &settingsStore;
    const bool done = archive.Backup(filename);
    QMessageBox box(done ? QMessageBox::Information : QMessageBox::Critical,
                    done ? tr("Backup data done") : tr("Backup data error"),
                    done ? tr("All Data Saved to:\n%1").arg(filename) : archive.errorText);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

void MainWindow::doRestoreData(QString filename)
{
    if (filename.isEmpty())
        return;
    QMessageBox ask(QMessageBox::Question, tr("Restore data"),
                    tr("Are you sure to restore all data from:\n%1").arg(filename), QMessageBox::Yes | QMessageBox::No);
    PrepareMessageBox(&ask);
    if (RunMessageBox(&ask) != QMessageBox::Yes)
        return;
    BackupArchive archive(QStringLiteral("*.ini;*.csv;"));
    archive.DataDirectory = DataDirectory;
    archive.SettingsStore = &settingsStore;
    if (!archive.Restore(filename)) {
        // What was restored may still need the user (credentials to enter again).
        QString text = archive.errorText;
        if (!archive.noticeText.isEmpty())
            text += QStringLiteral("\n\n") + archive.noticeText;
        QMessageBox box(QMessageBox::Critical, tr("Restore data error"), text);
        PrepareMessageBox(&box);
        RunMessageBox(&box);
        return;
    }
    // What was skipped comes before the restart.
    QString done = tr("All Data Restored\n\nApplication needs to restart");
    if (!archive.noticeText.isEmpty())
        done = archive.noticeText + QStringLiteral("\n\n") + done;
    QMessageBox box(QMessageBox::Information, tr("Restore data done"), done);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
    QCoreApplication::quit();
    StartRestartedProgram(QCoreApplication::applicationFilePath());
}
