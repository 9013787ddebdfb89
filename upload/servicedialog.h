// ServiceDialog: the flow an upload service's dialog shares. The dialog
// renders a recording or a playlist into one transfer file in a folder of its
// own and sends it in chunks to a service that wants a login first; what
// differs between services (the form, the login request, the steps before
// and after the chunks, the history's shape) is the subclass's.
//
// Owns: the network manager for the service's small requests, the chunk
// client (each chunk written in one piece, given up when the server stops
// answering), the transfer file and its private folder, the source.
//
// The flow: showing the dialog logs in (ShowHandling: the address from the
// service's setting, the account from GetUploadCredentials, then the
// service's own login request); Send saves the form, renders the transfer file
// and hands over to the service's first request (Rendered); the service starts
// the chunks (StartUpload), each taken chunk sends the next, and the last one
// hands over to the service's closing step (ChunksSent).
//
// The texts shown here keep the subclass's translation context, so each
// dialog's translations stay its own.
//
// Threads: GUI thread.
#pragma once
#include "upload/servicewire.h"
#include "upload/uploadsource.h"

#include <QDialog>
#include <QFile>
#include <QNetworkRequest>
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
class QProgressBar;
class QPushButton;
class QSettings;
class QTabWidget;
class QTemporaryDir;
class QTreeWidget;
struct TransferFormat;

// What sets one service's flow apart besides its steps.
struct ServiceFlow {
    const char* folderPrefix; // names the private transfer folder
    const char* addressKey;   // the setting that holds the service's address
    qint64 chunkBytes;
    // Events run after each rendered block, so Stop stays live; otherwise
    // the window waits while the file is made.
    bool stoppableRender;
};

class ServiceDialog : public QDialog {
    Q_OBJECT
public:
    // Registering: the AFT service's last step, after the chunks.
    enum State { Idle = 0, Rendering = 1, Uploading = 2, Registering = 3 };

    ~ServiceDialog() override;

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
    // How long a chunk may take in all, before what it sends adds to it
    // (tests shorten it).
    void SetAnswerDeadline(int ms);

Q_SIGNALS:
    void hideme();
    void GetUploadCredentials(QString* user, QString* pw);

public Q_SLOTS:
    void on_Exit_clicked();
    void on_Send_clicked();
    void replyFinished(QNetworkReply* reply);

protected:
    ServiceDialog(const ServiceFlow& flow, QSettings& settings, QWidget* parent);

    void showEvent(QShowEvent* event) override;

    // The dialog's layout with its tabs, and the parts every service form
    // has, made without a parent: the subclass lays them out in its send
    // page and then calls FinishForm.
    void MakeCommonParts(int historyColumns);
    // The send page and the history as tabs, above the dialog's foot.
    void FinishForm(QWidget* sendPage);
    // The tab, history and button texts of every service form.
    void RetranslateCommonParts();
    // source in the dialog's own translation context.
    QString Text(const char* source) const;

    // Logs in when no login is known or under way.
    void ShowHandling();
    // A login reply's "Id" and "ValidUntil"; LoggedIn follows the account.
    void TakeLogin(const QByteArray& reply);
    void SetIdle();
    // The transfer file is removed, whatever state it is in.
    void RemoveTransferFile();
    // Opens the transfer file and sends the first chunk; false when it
    // cannot be opened.
    bool StartUpload();
    void SendChunk();
    // The chunk phase is over: the transfer file goes and the dialog is idle.
    void EndChunks(bool failed);
    // "Error at upload:error, status:status" with the reason in words.
    QString NetworkFailure(QNetworkReply* reply) const;
    // The answers to the requests outside the chunks are given up once they
    // pass kChunkAnswerBodyLimit: Limited watches reply (call it right after
    // the request is made), AnswerFailed is true for a failed or given-up
    // answer, and WithSizeReason adds "Answer too long" to failure under a
    // given-up one.
    QNetworkReply* Limited(QNetworkReply* reply) const;
    bool AnswerFailed(QNetworkReply* reply) const;
    QString WithSizeReason(const QString& failure, QNetworkReply* reply) const;

    // Stops listening for replies: a subclass's destructor calls it before
    // dropping its own replies.
    void StopListening();
    // The common start of init: false when nothing is to be loaded.
    bool LoadSource(const QString& path);

    // What the service adds.
    virtual void SendLogin(const QString& user, const QString& password) = 0;
    virtual void LoggedIn() = 0;
    virtual void UpdateSendButton() = 0;
    virtual void Save() = 0;
    // The transfer's metadata and rate; false when there is nothing to send.
    virtual bool DescribeTransfer(TransferFormat* format) = 0;
    // The transfer file is made: the service's first request.
    virtual void Rendered() = 0;
    // Routes a finished reply to its handler (HandleChunk for a chunk).
    virtual void RouteReply(QNetworkReply* reply) = 0;
    virtual QNetworkRequest ChunkRequest(qint64 offset) const = 0;
    // A chunk's reply refused in its body: the status text, or empty.
    virtual QString ChunkRefusal(QNetworkReply*) const { return QString(); }
    // A chunk is taken and the next follows.
    virtual void ChunkTaken() {}
    // The chunks start or end.
    virtual void ChunksStarted() {}
    virtual void ChunksStopped() {}
    // Every chunk is taken: the service's closing step.
    virtual void ChunksSent() = 0;

    void HandleChunk(QNetworkReply* reply);

    // The common parts of the form.
    QTabWidget* tabWidget = nullptr;
    QLineEdit* filename = nullptr;
    QCheckBox* bwf = nullptr;
    QComboBox* codec = nullptr;
    QComboBox* bitrate = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* status = nullptr;
    QPushButton* Exit = nullptr;
    QPushButton* Send = nullptr;
    QPushButton* Stop = nullptr;
    QTreeWidget* history = nullptr;

    std::unique_ptr<QNetworkAccessManager> network_;
    // The chunks go through a client of their own: the manager's two writes
    // a request cost each chunk the server's delayed acknowledgement.
    std::unique_ptr<ChunkClient> chunkClient_;
    QNetworkReply* versionReply_ = nullptr;
    QNetworkReply* loginReply_ = nullptr;
    QNetworkReply* historyReply_ = nullptr;
    QNetworkReply* chunkReply_ = nullptr;
    UploadSource source_;
    QString fileName_;
    ServiceAddress service_;
    int32_t codec_ = 3;
    int32_t bitrate_ = 64000;
    bool bwf_ = false;
    int state_ = Idle;
    int chunkIndex_ = 0;
    QString loginExpiry_;
    QString accountId_;
    QFile transferFile_;
    // The transfer's name at the service (file name and extension).
    QString uploadFileName_;

private:
    // False when the transfer file could not be made or rendering stopped
    // (the status says which).
    bool RenderTransfer(TransferFormat format);

    const ServiceFlow flow_;
    std::unique_ptr<QTemporaryDir> privateFolder_;
    QString transferFolder_;
    std::function<void(const QString&)> afterRender_;

protected:
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
