// Options: the settings dialog, the one owner of the settings groups
// "Options" and "Upload". It loads the option values once when it is made
// (converting older plain credentials), and writes them on OK and "Load now".
// The main window reads the values (this object is an OptionValues) after
// every NewOptions; credentials reach other windows only through the getter
// slots, connected directly, so they answer on the caller's thread at once.
//
// The form: ShowTab reads the keys read at every showing, and each showing
// copies the values into the widgets; OK copies the widgets into a copy of
// the values and hands it to CommitOk; Cancel only hides, so the next showing
// shows the values again. The edition built here hides several groups and
// holds their values off; the hidden widgets still exist, because
// provisioning writes them and OK reads them.
//
// Provisioning (updateWithJSON and its two relatives) changes the values, the
// widgets that show them and the store at once, shown or hidden, and ends with
// NewOptions. Everything runs on the GUI thread.
#pragma once
#include "stations/optionvalues.h"

#include <QDialog>
#include <QJsonObject>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class QComboBox;
class QLineEdit;
class QSettings;
struct ProtocolMenuRow;

namespace Ui {
class Options;
}

// The Ember+ group tag colours, one per colour button.
constexpr int kEmberColourCount = 13;

struct UploadService;

class Options : public QDialog, public OptionValues {
    Q_OBJECT
public:
    // protocols: the protocol list that decides the "ZUVO" and "SIP" pages;
    // null for the engine's default list.
    explicit Options(QSettings& settings, QWidget* parent = nullptr, const ProtocolMenuRow* protocols = nullptr);
    ~Options() override;

    void ShowTab(int tab);
    void Retranslate();

    // OK: takes edited (with the RTP port field's text) under the OK rules,
    // writes the store, then emits CheckForUpdates when the check went from
    // off to on, and NewOptions. 0, or the error number of the store's file
    // when the values did not reach it.
    int CommitOk(const OptionValues& edited, const QString& rtpPortField);
    // "Load now": stores the phonebook URL, user and password at once and
    // emits NewPbURL.
    void LoadPhonebookNow(const QString& url, const QString& user, const QString& password);

    // The form, for the main window's tests and pictures.
    Ui::Options* form() const { return ui.get(); }

    // How the dialog asks for a file or folder: the toolkit's file dialogs
    // unless a test answers them. An empty answer is Cancel.
    enum class FileQuestion { SaveFile, OpenFile, Folder };
    using FileAsker = std::function<QString(FileQuestion kind, const QString& title, const QString& start,
                                            const QString& filter)>;
    FileAsker askFile;

Q_SIGNALS:
    void hideme();
    void NewOptions();
    void SetXTalkCompensation(bool on);
    void CheckForUpdates();
    void ChooseFile(const QObject* receiver, const char* method, QString root, QString name, QString filter, int type);
    void reloadConfig();
    void signalBackupData(QString file);
    void signalRestoreData(QString file);
    void NewPbURL(QString url);

public Q_SLOTS:
    // The phonebook user and password when url is empty or the phonebook URL;
    // otherwise user and password stay as they are.
    void GetPhonebookCredentials(QString& url, QString* user, QString* pw);
    // A non-empty text (a scrambled field of an FTP server entry) becomes its
    // plain form; an empty one receives the "Default" server's credential.
    // Either pointer may be null.
    void GetFTPUploadCredentials(QString* user, QString* pw);
    void GetUploadCredentials(QString* user, QString* pw);
    void GetDIRAUploadCredentials(QString* user, QString* pw);
    void GetFTCredentials(QString* pw);

    // Provisioning: the general object, the broadcaster object, and the
    // object of a "SIP" object and an "FTP" array.
    void updateWithJSON(QJsonObject config);
    void updateWithJSON_Kwel(QJsonObject config);
    void updateWithJSON_GlobalData(QJsonObject config);

    void NewDefaultFolder(QString folder);
    void GetDefaultFolder(QString folder);
    void doBackupData(QString file);
    void doRestoreData(QString file);

private Q_SLOTS:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_servers_currentIndexChanged(int index);
    void on_FTPservername_textEdited(const QString& name);
    void on_FTPservername_editingFinished();
    void on_newServer_clicked();
    void on_removeServer_clicked();
    void on_extra_ids_currentIndexChanged(int index);
    void on_extra_id_name_textEdited(const QString& name);
    void on_add_id_clicked();
    void on_remove_id_clicked();
    void on_extra_id_on_toggled(bool on);
    void on_AutoCallForward_toggled(bool on);
    void on_presence_toggled(bool on);
    void on_BackupData_clicked();
    void on_RestoreData_clicked();
    void on_ChooseLocation_clicked();
    void on_StoryDir_clicked();
    void on_LoadPhonebook_clicked();
    void on_update_config_clicked();
    void on_uploadUser_textChanged(const QString&);
    void on_uploadPassword_textChanged(const QString&);
    void on_reporter_textChanged(const QString&);
    void on_organisation_textChanged(const QString&);
    void on_autoloadrec_clicked();
    void on_autoplayfile_clicked();
    void on_FTsurname_textChanged(const QString&);
    void on_FTtelphone_textChanged(const QString&);
    void on_SelectEmberTagColor();

protected:
    void showEvent(QShowEvent* event) override;
    // Hiding or closing stores the frame rectangle.
    void hideEvent(QHideEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Escape is Cancel.
    void reject() override;

private:
    void ApplyEdition();
    void FillLanguages();
    void FillInterfaces();
    void FillRecordingChoices();
    void ShowValues();
    void ShowEmberPage();
    // The FTP server editor.
    void FillServers();
    void CommitShownServer();
    void ShowServer(int index);
    void FillStoryDestinations();
    // An upload service's settings fields follow its switch; a fixed server
    // list keeps the FTP server editor hidden.
    void ShowServiceFields(const UploadService& service, bool on);
    // The identity editor.
    void FillIdentityEditor();
    void CommitShownIdentity();
    // True when one of fields holds a credential that cannot be stored; a
    // box names the first such field.
    bool RefuseUnstorableCredentials(const QList<QLineEdit*>& fields);
    // True, after a box, when a port field of a shown page holds no port
    // (1 to 65535; the RTP port may be empty for its default).
    bool RefuseUnusablePorts();
    QString CredentialFieldName(const QLineEdit* field) const;
    void ShowLastLoaded();
    void SetPortField(int port);
    // Provisioning.
    void RefuseEmptyConfig();
    void TakeSipAccount(const QJsonObject& config, bool withDisplayName);
    void TakeRecordingFolder(const QJsonObject& config);
    void StampProvisioning();
    void RefillListsIfVisible();
    void WriteKeys(std::initializer_list<const char*> keys);

    std::unique_ptr<Ui::Options> ui;
    QWidget* emberPage_ = nullptr;
    QRect windowRect_;
    int shownServer_ = -1;
    int shownIdentity_ = -1;
    bool shownBefore_ = false;
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
