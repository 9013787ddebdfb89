// uploadAFT: renders a recording or a playlist into one transfer file and
// sends it, with its metadata, to an AFT upload service (XML over HTTPS).
// Showing the dialog logs in (the account from GetUploadCredentials, the
// address from "Upload/URL"); the login starts the chain of definition lists
// the form's boxes are filled from. Send renders the file, asks for a
// transaction identifier, sends the file in chunks of 16384 bytes and
// registers the upload with an UploadData document.
//
// The login is an XML document posted to "Login" (user name and password);
// its reply carries "Id" and "ValidUntil". The account goes only to an https
// address or to one set explicitly to "http://" (with a warning).
//
// Threads: GUI thread. Rendering runs in the Send handler block by block and
// lets events run after each block, so Stop stays live.
#pragma once
#include "upload/servicewire.h"
#include "upload/uploadsource.h"

#include <QDialog>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QSslError>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class ChunkClient;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTemporaryDir;
class QTreeWidget;

// The namespace of the AFT service's UploadData document.
constexpr char kAftNamespace[] = "urn:morvansquellith:aft:upload:1";
constexpr int kAftChunkBytes = 16384;

class uploadAFT : public QDialog {
    Q_OBJECT
public:
    enum State { Idle = 0, Rendering = 1, Uploading = 2, Registering = 3 };

    explicit uploadAFT(QWidget* parent = nullptr);
    ~uploadAFT() override;
    void Retranslate();

    int state() const { return state_; }
    const QString& accountId() const { return accountId_; }
    const UploadSource& source() const { return source_; }
    // Where transfer files are made: a folder of the dialog's own inside the
    // system's temporary folder, unless a test points it elsewhere.
    void SetTransferFolder(const QString& folder) { transferFolder_ = folder; }
    const QString& TransferFolder() const { return transferFolder_; }
    // Called with the transfer file once it is rendered, before it is sent:
    // a test gives it exact sizes.
    void SetAfterRender(std::function<void(const QString& path)> hook) { afterRender_ = std::move(hook); }
    // How long a chunk may go without the server reading or answering
    // (tests shorten it).
    void SetAnswerLimit(int ms);
    // The UploadData document of the current transaction (for the registration).
    QByteArray UploadDataDocument() const;

protected:
    void showEvent(QShowEvent* event) override;

Q_SIGNALS:
    void hideme();
    void GetUploadCredentials(QString* user, QString* pw);

public Q_SLOTS:
    void on_bwf_toggled(bool on);
    void on_bitrate_activated(QString text);
    void on_codec_activated(int index);
    void on_Exit_clicked();
    void on_Send_clicked();
    void on_Stop_clicked();
    void updateWithJSON(QJsonObject obj);
    void reLogIn();
    void init(QString path);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void replyFinished(QNetworkReply* reply);
    void on_tabWidget_currentChanged(int index);

private:
    void BuildForm();
    void ShowHandling();
    void FillFromSettings();
    void UpdateSendButton();
    void Save();
    void SetIdle();
    void RequestDefinitions(const QString& list, const QString& selector = QString());
    void StartUpload();
    void SendChunk(bool first);
    void RemoveTransferFile();
    void HandleLogin(QNetworkReply* reply);
    void HandleDefinitions(QNetworkReply* reply);
    void HandleTransaction(QNetworkReply* reply);
    void HandleChunk(QNetworkReply* reply);
    void HandleRegistration(QNetworkReply* reply);
    void HandleHistory(QNetworkReply* reply);
    QNetworkReply* Get(const QString& path);
    QString Setting(const char* key) const;

    // The form.
    QTabWidget* tabWidget = nullptr;
    QLineEdit* filename = nullptr;
    QComboBox* tables = nullptr;
    QLineEdit* title = nullptr;
    QComboBox* types = nullptr;
    QComboBox* themes = nullptr;
    QLineEdit* sourceField = nullptr;
    QLineEdit* informat = nullptr;
    QLineEdit* city = nullptr;
    QComboBox* language = nullptr;
    QComboBox* priority = nullptr;
    QComboBox* department = nullptr;
    QLineEdit* editorField = nullptr;
    QLineEdit* ownerField = nullptr;
    QPlainTextEdit* descriptionField = nullptr;
    QCheckBox* bwf = nullptr;
    QCheckBox* vsatBox = nullptr;
    QComboBox* codec = nullptr;
    QComboBox* bitrate = nullptr;
    QTreeWidget* replicators = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* status = nullptr;
    QPushButton* Exit = nullptr;
    QPushButton* Send = nullptr;
    QPushButton* Stop = nullptr;
    QTreeWidget* history = nullptr;
    QList<QLabel*> labels_;
    QLabel* descriptionLabel_ = nullptr;

    std::unique_ptr<QNetworkAccessManager> network_;
    // The chunks go through a client of their own: the manager's two writes
    // a request cost each chunk the server's delayed acknowledgement.
    std::unique_ptr<ChunkClient> chunkClient_;
    QNetworkReply* versionReply_ = nullptr;
    QNetworkReply* loginReply_ = nullptr;
    QNetworkReply* historyReply_ = nullptr;
    QNetworkReply* transactionReply_ = nullptr;
    QNetworkReply* chunkReply_ = nullptr;
    QNetworkReply* registrationReply_ = nullptr;
    QNetworkReply* definitionsReply_ = nullptr;
    QString definitionList_;
    std::unique_ptr<QTemporaryDir> privateFolder_;
    QString transferFolder_;
    UploadSource source_;
    QString fileName_;
    QString country_, organisation_, reporter_;
    QString description_, table_, type_, theme_, city_, sourceText_, informat_, language_, priority_, department_,
        editor_, owner_;
    QString dateOfRecording_, duration_;
    QString replicator_;
    QString replicationTargets_;
    ServiceAddress service_;
    bool vsat_ = false;
    QString title_;
    int32_t codec_ = 3;
    int32_t bitrate_ = 64000;
    bool bwf_ = false;
    int state_ = Idle;
    QString loginExpiry_;
    QString accountId_;
    QString transactionId_;
    QFile transferFile_;
    QString uploadFileName_;
    QByteArray body_;
    QString sslErrorList_;
    std::function<void(const QString&)> afterRender_;
};
