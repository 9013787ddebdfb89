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
#include "upload/servicedialog.h"

#include <QJsonObject>
#include <QList>
#include <QSslError>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QSettings;

// The namespace of the AFT service's UploadData document.
constexpr char kAftNamespace[] = "urn:morvansquellith:aft:upload:1";
constexpr int kAftChunkBytes = 16384;

class uploadAFT : public ServiceDialog {
    Q_OBJECT
public:
    explicit uploadAFT(QSettings& settings, QWidget* parent = nullptr);
    ~uploadAFT() override;
    void Retranslate();

    // The UploadData document of the current transaction (for the registration).
    QByteArray UploadDataDocument() const;

public Q_SLOTS:
    void on_bwf_toggled(bool on);
    void on_bitrate_activated(QString text);
    void on_codec_activated(int index);
    void on_Stop_clicked();
    void updateWithJSON(QJsonObject obj);
    void reLogIn();
    void init(QString path);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void on_tabWidget_currentChanged(int index);

private:
    void BuildForm();
    void FillFromSettings();
    void RequestDefinitions(const QString& list, const QString& selector = QString());
    void HandleLogin(QNetworkReply* reply);
    void HandleDefinitions(QNetworkReply* reply);
    void HandleTransaction(QNetworkReply* reply);
    void HandleRegistration(QNetworkReply* reply);
    void HandleHistory(QNetworkReply* reply);
    QNetworkReply* Get(const QString& path);
    QString Setting(const char* key) const;

    // The flow's steps of the AFT service.
    void SendLogin(const QString& user, const QString& password) override;
    void LoggedIn() override;
    void UpdateSendButton() override;
    void Save() override;
    bool DescribeTransfer(TransferFormat* format) override;
    void Rendered() override;
    void RouteReply(QNetworkReply* reply) override;
    QNetworkRequest ChunkRequest(qint64 offset) const override;
    void ChunkTaken() override;
    void ChunksSent() override;

    // The form beyond the common parts.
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
    QCheckBox* vsatBox = nullptr;
    QTreeWidget* replicators = nullptr;
    QList<QLabel*> labels_;
    QLabel* descriptionLabel_ = nullptr;

    QNetworkReply* transactionReply_ = nullptr;
    QNetworkReply* registrationReply_ = nullptr;
    QNetworkReply* definitionsReply_ = nullptr;
    QString definitionList_;
    QString country_, organisation_, reporter_;
    QString description_, table_, type_, theme_, city_, sourceText_, informat_, language_, priority_, department_,
        editor_, owner_;
    QString dateOfRecording_, duration_;
    QString replicator_;
    QString replicationTargets_;
    bool vsat_ = false;
    QString title_;
    QString transactionId_;
    QByteArray body_;
    QString sslErrorList_;
};
