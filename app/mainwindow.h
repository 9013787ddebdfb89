// MainWindow: the program's one top-level window and the owner of every
// other window. Its constructor makes the engine host first, then the
// process-wide values, the form, the dialogs in a fixed order and the live
// panel, and wires them to each other and to the engine host; it receives a
// second start's command line on its local server. Its destructor deletes
// every window that may still write settings before the settings store.
// GUI thread only.
#pragma once
#include "app/installmode.h"
#include "engine/phonebook/stationprofile.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QMainWindow>
#include <QMetaMethod>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>
#include <typeinfo>

class BackupArchive;
class CLiveLib;
class ChooseURL;
class Edit;
class LiveBase;
class Options;
class PreviewWindow;
class ProvisioningRequester;
class QLocalServer;
class QSettings;
class QShortcut;
class QStackedWidget;
class QTranslator;
class ShowViewFinder;
class UploadWindow;
struct UploadService;
class about;
class addstation;
class asktocall;
class chooseaudioio;
class choosestation;
class choosevideoio;
class swupdate;
class xplatform;

namespace Ui {
class MainWindow;
}

// What main() hands the main window: the process's own ArgumentMessage, the
// name of the hand-over server whose guard main() holds, the notifier, the
// install mode main() decided and the settings store it made for that mode
// (OpenSettingsStore), never null. The store outlives the window; the window
// hands it to the host and to every window it makes.
struct MainWindowStart {
    QByteArray argumentMessage;
    QString serverName;
    xplatform* notifier = nullptr;
    InstallMode installMode;
    QSettings* settings = nullptr;
    // The settings file this user cannot read (the store is then one of
    // this run alone), said at start; empty when it was read.
    QString unreadableSettings;
};

// One connection the window made, as a test or a trace may list it: the
// sender and receiver by class and object name, the signal, and the slot as
// the member it names (a lambda's slot names none).
struct WiredConnection {
    QString sender;
    QMetaMethod signal;
    QString receiver;
    Qt::ConnectionType type = Qt::AutoConnection;
    bool made = false;

    template <typename Slot>
    void SetSlot(Slot slot)
    {
        if constexpr (std::is_member_function_pointer_v<Slot>) {
            slotMember_ = std::make_shared<const Slot>(slot);
            slotType_ = &typeid(Slot);
        }
    }
    // Whether the slot is the member slot.
    template <typename Slot>
    bool SlotIs(Slot slot) const
    {
        static_assert(std::is_member_function_pointer_v<Slot>, "a slot is named by its member");
        return slotType_ && *slotType_ == typeid(Slot) && *static_cast<const Slot*>(slotMember_.get()) == slot;
    }

private:
    std::shared_ptr<const void> slotMember_;
    const std::type_info* slotType_ = nullptr;
};

// The language a translation is loaded for when the system's language is
// chosen (the C locale counts as English).
int TranslationLanguage(const QLocale& system);

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowStart& start, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Every connection made so far, failed ones included.
    // An older 32-bit installation to offer to uninstall: none exists on
    // this platform, so false, touching no setting and starting nothing.
    bool CheckOld32BitInstall();

    const QList<WiredConnection>& Connections() const { return connections_; }

    // The engine host the window made, which it hands to the windows it makes.
    CLiveLib& Host() const { return *host_; }
    // The settings store main() handed the window, which it hands on too.
    QSettings& Settings() const { return settingsStore; }
    QStringList FailedConnections() const;

    QRect windowRect;
    LiveBase* liveWindow = nullptr;
    about* aboutBox = nullptr;
    choosestation* stationList = nullptr;
    chooseaudioio* audioChooser = nullptr;
    choosevideoio* videoChooser = nullptr;
    addstation* stationEditor = nullptr;
    ChooseURL* phonebookUrlDialog = nullptr;
    QStackedWidget* stack = nullptr;
    Ui::MainWindow* ui = nullptr;
    QWidget* settingsPopup = nullptr;
    Options* options = nullptr;
    ProvisioningRequester* provisioning = nullptr;
    swupdate* updateWindow = nullptr;
    Edit* editor = nullptr;
    QWidget* fileChooser = nullptr;
    // The upload services' windows made so far, by the service's name.
    QHash<QString, UploadWindow*> uploadWindows;
    QLocalServer* localServer = nullptr;
    asktocall* askToCall = nullptr;
    int language = 31;
    QTranslator* translator = nullptr;
    bool videoIn = false;
    ShowViewFinder* viewFinderWindow = nullptr;
    PreviewWindow* videoPlayWindow = nullptr;

public Q_SLOTS:
    void newURL(QString url);
    void onReceiveIntentInfo(QString uri);
    void ActivateMe();
    void SetOnThePhone(bool on);
    void Pickup(QString);
    void LiveActive(bool);
    // A station the list made current: the host takes it first, then the
    // live panel shows it.
    void NewProfile(StationProfile* profile, int presence);
    void ShowAboutWindow();
    // Help > User guide (F1): the guide in the desktop's browser.
    void ShowUserGuide();
    // F10: the first menu of the menu bar shown open, as desktop programs do.
    void OpenFirstMenu();
    void ShowLiveWindow();
    void ChooseStations();
    // The station editor on the current station (the panel's request, for a
    // station without an address).
    void EditCurrentStation();
    void AddEditor();
    void SelectAudioIO();
    void SelectVideoIO();
    void PhonebookFromFile();
    void PhonebookFromInternet(QString url);
    void PhonebookFromInternetMenu();
    void AddStation();
    void EditStation(StationProfile* profile, int pb, int index);
    void FileForPlaying();
    void FileForRecording();
    void NewPhonebookURL(QString url);
    void PhonebookFromInternetOk();
    void SettingsClicked(QRect s);
    void LiveShortcut(int key);
    void HideAddStation();
    void HideChooseStation();
    void HideChooseURL();
    void HideEditor();
    // Hides the upload window that asks it.
    void HideUploadWindow();
    void OnLiveWindowShown();
    void ShowOptions(int tab);
    void ShowOptions();
    void HideOptions();
    void NewOptions();
    void ActivateMainWindow();
    void HideSWUpdate();
    void HideChooseFile();
    void HideSettings();
    void ChooseFile(const QObject* receiver, const char* method, QString root, QString name, QString filter,
                    int type);
    void EditPlay(qlonglong ms);
    void EditStop();
    void NewPlayFile(QString Path);
    // The listed upload service of that name: its window made when needed,
    // given file and shown (update 0), or only given file if it is made.
    void OpenUpload(QString service, QString file, int update);
    // Opens the service on the playing file while its switch is on.
    void ShowUpload(QString service);
    void receiveICPMessage();
    bool CheckCommandLine(QByteArray message);
    void AskToCall(QString name);
    void HideAskToCall();
    void on_actionAway_triggered();
    void on_actionOn_the_phone_triggered();
    void on_actionBusy_triggered();
    void on_actionOffline_triggered();
    void on_actionAvailable_triggered();
    void availableGeometryChanged(QRect gr);
    bool CheckStationPinCode(QString name, QString seed);
    void CheckVideoInUpdate();
    void ShowVideoIn(bool on);
    void ShowVideoPlay(bool on);
    void doBackupData(QString filename);
    void doRestoreData(QString filename);

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Clears the video decoder's sink when it is the editor's preview.
    void ReleaseEditorPreview();
    // The constructor's steps, in its order: second starts handed over
    // through the local server; the form with its menu entries wired; the
    // program's font; the about box, device choosers and settings dialog;
    // the menu entries the settings show; the station list and provisioning;
    // the update check; the desktop's call notifier.
    void ListenForSecondStarts();
    void MakeFormAndMenus();
    void SetProgramFont();
    void MakeDialogs();
    void ShowMenuEntries();
    void MakeStationList();
    void MakeUpdateCheck();
    void WireCallNotifier();
    void CreateLiveWindow();
    void ApplyOptions();
    void LoadTranslation(int newLanguage);
    // Shows the upload services' Tools entries and editor buttons that follow
    // the settings.
    void ApplyUploadMenus();
    // The Tools entry of a listed upload service.
    QAction* ToolsAction(const UploadService& service) const;
    void SetOwnPresence(int value);
    void HandOverFinished(QByteArray message);
    // A settings file this user cannot read is said, by its name.
    void TellUnreadableSettings();
    // Connects signal to slot with type (a null end makes no connection)
    // and records the connection, made or not.
    template <typename Sender, typename Signal, typename Receiver, typename Slot>
    bool Wire(const Sender* sender, Signal signal, const Receiver* receiver, Slot slot,
              Qt::ConnectionType type = Qt::AutoConnection)
    {
        WiredConnection row;
        row.signal = QMetaMethod::fromSignal(signal);
        row.SetSlot(slot);
        row.type = type;
        row.made = sender && receiver && bool(connect(sender, signal, receiver, slot, type));
        return Record(std::move(row), sender, receiver);
    }
    template <typename Sender, typename Signal, typename Receiver, typename Slot>
    void Unwire(const Sender* sender, Signal signal, const Receiver* receiver, Slot slot)
    {
        if (sender && receiver)
            disconnect(sender, signal, receiver, slot);
    }
    // Keeps row (warning when it was not made); whether it was made.
    bool Record(WiredConnection row, const QObject* sender, const QObject* receiver);

    MainWindowStart start_;
    QSettings& settingsStore;
    // Made first, a child of this window: the windows it is handed to are
    // deleted before it (see the destructor).
    CLiveLib* host_ = nullptr;
    QList<WiredConnection> connections_;
    bool liveWindowShownOnce_ = false;
    // The call offer of a link that arrived while live: shown when the link ends.
    QString heldCallOffer_;
};
