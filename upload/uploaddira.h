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
#include "upload/servicedialog.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QSettings;
class QTimer;

constexpr qint64 kDiraChunkBytes = 1048576;

class uploadDIRA : public ServiceDialog {
    Q_OBJECT
public:
    explicit uploadDIRA(QSettings& settings, QWidget* parent = nullptr);
    ~uploadDIRA() override;
    void Retranslate();

public Q_SLOTS:
    void on_bwf_toggled(bool on);
    void on_bitrate_activated(QString text);
    void on_codec_activated(int index);
    void on_Stop_clicked();
    void init(QString path);
    void on_tabWidget_currentChanged(int index);
    void progressCallback();

private:
    void BuildForm();
    QNetworkRequest Authorized(const QString& path, const QByteArray& contentType) const;
    QNetworkReply* PostJson(const QString& path, const QByteArray& body, bool put = false);
    // A delivery step that failed: the chunks (if any) end and the status says why.
    void FailDelivery(const QString& message);
    void HandleBox(QNetworkReply* reply);
    void HandleFile(QNetworkReply* reply);
    void HandleFinish(QNetworkReply* reply);
    void HandleHistory(QNetworkReply* reply);
    void HandleDestinations(QNetworkReply* reply);
    void HandleLogin(QNetworkReply* reply);
    void HandleBoxList(QNetworkReply* reply);
    void HandleVersion(QNetworkReply* reply);

    // The flow's steps of the DIRA service.
    void SendLogin(const QString& user, const QString& password) override;
    void LoggedIn() override;
    void UpdateSendButton() override;
    void Save() override;
    bool DescribeTransfer(TransferFormat* format) override;
    void Rendered() override;
    void RouteReply(QNetworkReply* reply) override;
    QNetworkRequest ChunkRequest(qint64 offset) const override;
    QString ChunkRefusal(QNetworkReply* reply) const override;
    void ChunksStarted() override;
    void ChunksStopped() override;
    void ChunksSent() override;

    // The form beyond the common parts.
    QLabel* version = nullptr;
    QComboBox* boxes = nullptr;
    QLineEdit* title = nullptr;
    QPlainTextEdit* description = nullptr;
    QLineEdit* remarks = nullptr;
    QLabel* bwfLabel = nullptr;
    QLabel* bitrateLabel = nullptr;
    QTreeWidget* destinations = nullptr;
    QList<QLabel*> labels_;

    QNetworkReply* boxReply_ = nullptr;
    QNetworkReply* fileReply_ = nullptr;
    QNetworkReply* boxListReply_ = nullptr;
    QNetworkReply* destinationsReply_ = nullptr;
    QNetworkReply* finishReply_ = nullptr;
    QString creationTime_;
    QString remarks_, country_, organisation_, author_, description_, box_, title_;
    QByteArray authorization_;
    QString destinations_;
    int32_t sourceRate_ = 48000;
    int chunkCount_ = 0;
    QString boxId_;
    QString fileId_;
    QTimer* progressTimer_ = nullptr;
};
