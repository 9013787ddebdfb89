// The main window's other windows: activating and hiding them, those made on
// first use (the station editor, the phonebook address, the uploads), the
// video windows, and backup and restore. The editor and the question whether
// to call, wired like the upload entries, are made beside that wiring.
#include "app/mainwindow.h"

#include "app/about.h"
#include "app/asktocall.h"
#include "app/handoverreader.h"
#include "app/livebase.h"
#include "app/livewindow.h"
#include "app/restart.h"
#include "app/userguide.h"
#include "app/xplatform.h"
#include "editor/edit.h"
#include "host/livehost.h"
#include "host/video/videodecoder.h"
#include "stations/addstation.h"
#include "stations/backuparchive.h"
#include "stations/chooseaudioio.h"
#include "stations/choosestation.h"
#include "stations/chooseurl.h"
#include "stations/options.h"
#include "stations/provisioningrequester.h"
#include "stations/swupdate.h"
#include "stations/uploadservices.h"
#include "ui_mainwindow.h"
#include "upload/uploadwindow.h"
#include "video/choosevideoio.h"
#include "video/previewwindow.h"
#include "video/showviewfinder.h"
#include "video/viewfinder.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>

#include <iterator>

// ---- activation and sub-windows ----

void MainWindow::ActivateMe()
{
    // Any open settings pop-up is deleted first, so each activation closes it; while the update
    // window is showing, it is raised instead and nothing else here runs, not even the video
    // check.
    delete settingsPopup;
    settingsPopup = nullptr;
    if (updateWindow && !updateWindow->isHidden()) {
        updateWindow->raise();
        return;
    }
    // The viewfinder is made, updated or deleted to match the current station's video size before
    // the window repaints and takes focus.
    CheckVideoInUpdate();
    repaint();
    activateWindow();
    // Focus goes to the stack's current page so its keys work at once; with no stack or no page,
    // focus stays where it is.
    if (stack && stack->currentWidget())
        stack->currentWidget()->setFocus();
}

void MainWindow::ActivateMainWindow()
{
    // While the editor exists, activation requests are ignored, so the editor keeps the front.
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

void MainWindow::ShowUserGuide()
{
    OpenUserGuide(this);
}

void MainWindow::OpenFirstMenu()
{
    // Walks the menu bar in order and opens the first entry that is visible, enabled and has a
    // menu; a bar with none does nothing.
    for (QAction* action : menuBar()->actions()) {
        if (action->isVisible() && action->isEnabled() && action->menu()) {
            menuBar()->setActiveAction(action);
            return;
        }
    }
}

void MainWindow::ChooseStations()
{
    stationList->show();
}

void MainWindow::EditCurrentStation()
{
    // The editor opens on whatever phonebook and station the list last made current.
    stationList->EditStationAt(stationList->currentPhonebook, stationList->currentStation);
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
    // The tab is chosen before the dialog shows; the overload below passes -1 on to ShowTab
    // unchanged.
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
    // Focus returns to the station list when it is showing, since the editor is reached from it;
    // otherwise to the main window.
    if (stationList->isVisible()) {
        stationList->repaint();
        stationList->activateWindow();
    } else {
        ActivateMe();
    }
}

void MainWindow::HideChooseURL()
{
    // The address dialog is deleted rather than hidden, so PhonebookFromInternet makes it and
    // wires it anew on the next request.
    delete phonebookUrlDialog;
    phonebookUrlDialog = nullptr;
    ActivateMe();
}

void MainWindow::HideEditor()
{
    // The decoder lets go of the editor's preview before the editor is deleted; deleting first
    // would leave the decoder holding a deleted sink. Nulling editor lets ActivateMainWindow act
    // again.
    ReleaseEditorPreview();
    delete editor;
    editor = nullptr;
    ActivateMe();
}

namespace {
// The shared end of hiding a window: while the editor is open it is raised instead of the main
// window, the same rule ActivateMainWindow keeps.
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

void MainWindow::HideUploadWindow()
{
    // sender() is the upload window whose hideme arrived; for a sender that is not a widget, or a
    // direct call, the cast gives null and only focus moves.
    HideThenReturn(qobject_cast<QWidget*>(sender()), editor, this);
}

void MainWindow::HideChooseFile()
{
    HideThenReturn(fileChooser, editor, this);
}

void MainWindow::HideAskToCall()
{
    // Nothing to hide before the question has been made.
    if (!askToCall)
        return;
    askToCall->hide();
    ActivateMe();
}

void MainWindow::HideSettings()
{
    // Deleting a null pointer does nothing, so this also works with no pop-up open.
    delete settingsPopup;
    settingsPopup = nullptr;
}

void MainWindow::LiveActive(bool active)
{
    stationList->setLiveActive(active);
    // The held offer is copied and cleared before AskToCall runs, so it is asked once and the
    // field is free for a later offer.
    if (!active && !heldCallOffer_.isEmpty()) {
        const QString name = heldCallOffer_;
        heldCallOffer_.clear();
        AskToCall(name);
    }
}

void MainWindow::NewProfile(StationProfile* profile, int presence)
{
    // The host takes the profile before the panel, so the panel updates with the host already on
    // the new station.
    host_->NewProfile(profile);
    if (liveWindow)
        liveWindow->NewProfile(profile, presence);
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
    // Only the minimized bit is cleared, keeping a maximized state; picking up then turns the
    // microphone on.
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
    // Only the first show of the live panel reloads the list's default address.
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
    // A URI with the station scheme prefix adds a station; one naming both "Backup" and ".zip" is
    // taken as an archive to restore, which still asks first; any other URI is ignored.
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
    // The Presence menu follows its option, after ApplyOptions has applied the rest.
    ui->menuPresence->menuAction()->setVisible(options->presence);
    ApplyUploadMenus();
}

// ---- windows made on first use ----

void MainWindow::AddStation()
{
    // Made on first use and kept, so its signals are wired only once; hideme is queued, so
    // HideAddStation runs after the editor's emitting code has returned.
    if (!stationEditor) {
        stationEditor = new addstation(settingsStore, this);
        Wire(stationEditor, &addstation::AddLocalStation, stationList, &choosestation::AddLocalStation);
        Wire(stationEditor, &addstation::hideme, this, &MainWindow::HideAddStation, Qt::QueuedConnection);
    }
    stationEditor->show();
    // The editor starts from a copy source of the list's current station.
    stationEditor->NewStation(&stationList->station);
}

void MainWindow::EditStation(StationProfile* profile, int pb, int index)
{
    // AddStation makes and shows the editor as for a new station; EditStation then puts the given
    // profile of phonebook pb, position index, in its place.
    AddStation();
    stationEditor->EditStation(profile, pb, index);
}

void MainWindow::PhonebookFromFile()
{
    // A cancelled dialog gives an empty name, which is still handed to AddPhonebookFromFile.
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Add phonebook from a file"), QString(), tr("csv Files (*.csv)"));
    stationList->AddPhonebookFromFile(file);
    ActivateMe();
}

void MainWindow::PhonebookFromInternet(QString url)
{
    if (!phonebookUrlDialog) {
        phonebookUrlDialog = new ChooseURL(settingsStore, this);
        Wire(phonebookUrlDialog, &ChooseURL::NewURL, this, &MainWindow::NewPhonebookURL, Qt::QueuedConnection);
        Wire(phonebookUrlDialog, &ChooseURL::hideme, this, &MainWindow::HideChooseURL, Qt::QueuedConnection);
    }
    // An empty url (the menu's case) shows the dialog for typing; a given url is handed to
    // ShowURL.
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
    // The success message is wired only around this download and unwired after it, so list signals
    // at other times show nothing; each call adds a row to Connections().
    Wire(stationList, &choosestation::PhonebookFromInternetOk, this, &MainWindow::PhonebookFromInternetOk);
    const bool failed = stationList->DownloadPhonebook(url);
    // The dialog is told whether the download failed, if it still exists.
    if (phonebookUrlDialog)
        phonebookUrlDialog->Finish(failed);
    Unwire(stationList, &choosestation::PhonebookFromInternetOk, this, &MainWindow::PhonebookFromInternetOk);
}

void MainWindow::PhonebookFromInternetOk()
{
    QMessageBox box(QMessageBox::Information, tr("Load PhoneBook"), tr("Phone book loaded successfully"));
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

void MainWindow::OpenUpload(QString service, QString file, int update)
{
    // An unlisted service name does nothing.
    const UploadService* row = FindUploadService(service);
    if (!row)
        return;
    UploadWindow* window = uploadWindows.value(service);
    // A nonzero update only gives a file to a window that already exists; it never makes or shows
    // one.
    if (update != 0) {
        if (window)
            window->init(file);
        return;
    }
    if (!window) {
        window = MakeUploadWindow(*row, settingsStore, this);
        // A service without a window in this program opens nothing.
        if (!window)
            return;
        uploadWindows.insert(service, window);
        // Wired only when the window is made; credentials use a direct connection, so the Options
        // slot runs inside the emit and its answer is there when the emit returns.
        Wire(window, &UploadWindow::hideme, this, &MainWindow::HideUploadWindow, Qt::QueuedConnection);
        if (row->credentials)
            Wire(window, &UploadWindow::GetUploadCredentials, options, row->credentials, Qt::DirectConnection);
        // New files from the live panel reach the window's init; with no live panel this row is
        // recorded as not made.
        Wire(liveWindow, &LiveBase::UpdateUploadFile, window, &UploadWindow::init);
    }
    window->init(file);
    window->show();
}

void MainWindow::ShowUpload(QString service)
{
    const UploadService* row = FindUploadService(service);
    // row->on names an Options member; options->*row->on reads that service's switch, and while it
    // is off nothing opens.
    if (row && options->*row->on)
        OpenUpload(service, host_->Playback().PlayFile(), 0);
}

void MainWindow::NewPlayFile(QString) {}
void MainWindow::EditPlay(qlonglong) {}
void MainWindow::EditStop() {}
void MainWindow::LiveShortcut(int) {}
void MainWindow::SettingsClicked(QRect) {}
void MainWindow::availableGeometryChanged(QRect) {}
// No file chooser window exists to set up; requests are ignored.
void MainWindow::ChooseFile(const QObject*, const char*, QString, QString, QString, int) {}

// ---- video windows ----

void MainWindow::CheckVideoInUpdate()
{
    const StationProfile& station = stationList->station;
    // A positive size word means the station sends video; zero or less deletes any viewfinder.
    const int32_t sizeWord = int32_t(StationVideoSizeWord(station));
    videoIn = sizeWord > 0;
    if (videoIn) {
        if (!viewFinderWindow) {
            viewFinderWindow = new ShowViewFinder(settingsStore, this);
            ViewFinder* camera = viewFinderWindow->viewFinder();
            Wire(host_, &CLiveLib::VideoInputOn, camera, &ViewFinder::VideoInputOn, Qt::DirectConnection);
            Wire(camera, &ViewFinder::ShowVideoIn, this, &MainWindow::ShowVideoIn, Qt::DirectConnection);
            // A camera that fails while it runs is said by the link.
            Wire(camera, &ViewFinder::CameraFailed, host_, &CLiveLib::VideoInputLost);
            // Time marks are set once, when the viewfinder is made; the video parameters below are
            // set on every call.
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
    // Pending events of the viewfinder just shown run, without user input, before ActivateMe takes
    // focus.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ActivateMe();
}

void MainWindow::ShowVideoPlay(bool on)
{
    DecoderPreviewIF* sink = nullptr;
    // With the editor open, its preview is the sink and no separate window is made; otherwise on
    // makes and shows the preview window and off deletes it. The sink stays null in every off
    // case.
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
    host_->Playback().SetVideoPreview(sink);
}

void MainWindow::ReleaseEditorPreview()
{
    // The decoder thread must be done with the editor's preview before the
    // editor (and the preview with it) is deleted.
    if (editor && editor->preview && host_->Playback().VideoPreview() == editor->preview)
        host_->Playback().SetVideoPreview(nullptr);
}

// ---- backup and restore ----

void MainWindow::doBackupData(QString filename)
{
    if (filename.isEmpty())
        return;
    // The same pattern of file kinds is used for backup and restore.
    BackupArchive archive(QStringLiteral("*.ini;*.csv;"));
    archive.DataDirectory = DataDirectory;
    archive.SettingsStore = &settingsStore;
    const bool done = archive.Backup(filename);
    // One box for both outcomes: success names the file, failure shows the archive's error text.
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
    // Restoring always asks first; any answer but Yes returns with nothing touched.
    QMessageBox ask(QMessageBox::Question, tr("Restore data"),
                    tr("Are you sure to restore all data from:\n%1").arg(filename), QMessageBox::Yes | QMessageBox::No);
    PrepareMessageBox(&ask);
    if (RunMessageBox(&ask) != QMessageBox::Yes)
        return;
    BackupArchive archive(QStringLiteral("*.ini;*.csv;"));
    archive.DataDirectory = DataDirectory;
    archive.SettingsStore = &settingsStore;
    // On failure the error and any notice are shown, and no restart follows.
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
    // QCoreApplication::quit only asks the event loop to end, so the restart below still starts
    // before this slot returns.
    QCoreApplication::quit();
    StartRestartedProgram(QCoreApplication::applicationFilePath());
}
