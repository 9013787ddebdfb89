// uploadDIRA: renders a recording or a playlist into one transfer file and
// delivers it to a DIRA production system (JSON over HTTPS, Basic
// authorization) as a box: the box is created with its destinations, the
// file's metadata posted into it, the bytes sent in chunks of 1 MiB
// ("Content-Range: index/count" when there is more than one, each through
// the chunk client, which writes a request in one piece and gives up on a
// server that stops answering), and the box marked as uploaded.
//
// Showing the dialog asks the service for its version ("Version", XML), logs
// in ("Login" with Basic authorization, XML "Id" and "ValidUntil"; the login
// then asks for the box list) and fetches the destinations ("destinations",
// a JSON array). The account goes only to an https address or to one set
// explicitly to "http://" (with a warning).
//
// Threads: GUI thread. The render loop lets no events run: the window waits
// while the transfer file is made.
#pragma once
#include "upload/servicewire.h"
#include "upload/uploadsource.h"

#include <QDialog>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

class ChunkClient;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTemporaryDir;
class QTimer;
class QTreeWidget;

constexpr qint64 kDiraChunkBytes = 1048576;

class uploadDIRA : public QDialog {
    Q_OBJECT
public:
    enum State { Idle = 0, Rendering = 1, Uploading = 2 };

    explicit uploadDIRA(QWidget* parent = nullptr);
    ~uploadDIRA() override;
    void Retranslate();

    int state() const { return state_; }
    const QString& accountId() const { return accountId_; }
    const UploadSource& source() const { return source_; }
    void SetTransferFolder(const QString& folder) { transferFolder_ = folder; }
    const QString& TransferFolder() const { return transferFolder_; }
    // Called with the transfer file once it is rendered, before it is sent:
    // a test gives it exact sizes.
    void SetAfterRender(std::function<void(const QString& path)> hook) { afterRender_ = std::move(hook); }
    // How long a chunk may go without the server reading or answering
    // (tests shorten it).
    void SetAnswerLimit(int ms);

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
    void init(QString path);
    void replyFinished(QNetworkReply* reply);
    void on_tabWidget_currentChanged(int index);
    void progressCallback();

private:
    void BuildForm();
    void ShowHandling();
    void Save();
    void UpdateSendButton();
    void Fail(const QString& message);
    void StartUpload();
    void SendChunk();
    void EndChunks(bool failed);
    QNetworkRequest Authorized(const QString& path, const QByteArray& contentType) const;
    QNetworkReply* PostJson(const QString& path, const QByteArray& body, bool put = false);
    static QString NetworkFailure(QNetworkReply* reply);
    void HandleBox(QNetworkReply* reply);
    void HandleFile(QNetworkReply* reply);
    void HandleChunk(QNetworkReply* reply);
    void HandleFinish(QNetworkReply* reply);
    void HandleHistory(QNetworkReply* reply);
    void HandleDestinations(QNetworkReply* reply);
    void HandleLogin(QNetworkReply* reply);
    void HandleBoxList(QNetworkReply* reply);
    void HandleVersion(QNetworkReply* reply);

    // The form.
    QTabWidget* tabWidget = nullptr;
    QLabel* version = nullptr;
    QLineEdit* filename = nullptr;
    QComboBox* boxes = nullptr;
    QLineEdit* title = nullptr;
    QPlainTextEdit* description = nullptr;
    QLineEdit* remarks = nullptr;
    QLabel* bwfLabel = nullptr;
    QCheckBox* bwf = nullptr;
    QComboBox* codec = nullptr;
    QLabel* bitrateLabel = nullptr;
    QComboBox* bitrate = nullptr;
    QTreeWidget* destinations = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* status = nullptr;
    QPushButton* Exit = nullptr;
    QPushButton* Send = nullptr;
    QPushButton* Stop = nullptr;
    QTreeWidget* history = nullptr;
    QList<QLabel*> labels_;

    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<ChunkClient> chunkClient_;
    QNetworkReply* versionReply_ = nullptr;
    QNetworkReply* loginReply_ = nullptr;
    QNetworkReply* historyReply_ = nullptr;
    QNetworkReply* boxReply_ = nullptr;
    QNetworkReply* chunkReply_ = nullptr;
    QNetworkReply* fileReply_ = nullptr;
    QNetworkReply* boxListReply_ = nullptr;
    QNetworkReply* destinationsReply_ = nullptr;
    QNetworkReply* finishReply_ = nullptr;
    UploadSource source_;
    QString fileName_;
    QString creationTime_;
    QString remarks_, country_, organisation_, author_, description_, box_, title_;
    QByteArray authorization_;
    ServiceAddress service_;
    QString destinations_;
    int32_t codec_ = 3;
    int32_t bitrate_ = 64000;
    int32_t sourceRate_ = 48000;
    bool bwf_ = false;
    int state_ = Idle;
    int chunkCount_ = 0;
    int chunkIndex_ = 0;
    QString loginExpiry_;
    QString accountId_;
    QString boxId_;
    QString fileId_;
    QFile transferFile_;
    std::unique_ptr<QTemporaryDir> privateFolder_;
    QString transferFolder_;
    QTimer* progressTimer_ = nullptr;
    std::function<void(const QString&)> afterRender_;
};
