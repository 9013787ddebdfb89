/*
 * Implements the upload flow every service dialog shares. Both the network manager and the chunk
 * client deliver finished replies to replyFinished, which hands them to the subclass's RouteReply.
 * Showing the dialog logs in unless a login is known or pending. Send moves Idle to Rendering,
 * saves the form, renders the transfer file and calls Rendered. StartUpload opens that file and
 * moves to Uploading; each accepted chunk reply sends the next chunk from the file's current
 * position until the file is at its end, and then ChunksSent runs. Failures and EndChunks remove
 * the transfer file and return to Idle.
 */
#include "upload/servicedialog.h"

#include "engine/base/codectable.h"
#include "upload/chunkclient.h"
#include "upload/serviceform.h"
#include "upload/transferfile.h"
#include "upload/xmlreply.h"
#include "windowbase/processvalues.h"
#include "windowbase/replysize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>

namespace {

// A short pause before rendering and before the first chunk, so the
// disabled Send button and the new status are painted first.
constexpr int kSendPauseMs = 40;

} // namespace

ServiceDialog::ServiceDialog(const ServiceFlow& flow, QSettings& settings, QWidget* parent)
    : QDialog(parent), flow_(flow), settingsStore(settings)
{
    network_ = std::make_unique<QNetworkAccessManager>();
    ApplySystemProxy(network_.get());
    connect(network_.get(), &QNetworkAccessManager::finished, this, &ServiceDialog::replyFinished);
    chunkClient_ = std::make_unique<ChunkClient>();
    // Read after ApplySystemProxy has run on the manager, so the chunk client gets whatever proxy
    // the manager now has.
    chunkClient_->SetProxy(network_->proxy());
    // Both reply sources share one slot, so RouteReply has to tell chunk replies apart from the
    // others.
    connect(chunkClient_.get(), &ChunkClient::finished, this, &ServiceDialog::replyFinished);
    privateFolder_ = MakeTransferFolder(QLatin1String(flow_.folderPrefix));
    // Without it, rendering fails with its own status: the file cannot be created.
    transferFolder_ = privateFolder_->isValid() ? privateFolder_->path() : QString();
}

ServiceDialog::~ServiceDialog()
{
    // The order matters. Listening stops first so the replies aborted next cannot reach
    // replyFinished. The replies are aborted and deleted while their managers still exist, and the
    // transfer file goes last.
    StopListening();
    DropReplies({versionReply_, loginReply_, historyReply_, chunkReply_});
    network_.reset();
    chunkClient_.reset();
    RemoveTransferFile();
}

void ServiceDialog::StopListening()
{
    // No reply may come back into a dialog being taken apart.
    network_->disconnect(this);
    // disconnect(this) removes only the connections that lead into this dialog.
    chunkClient_->disconnect(this);
}

void ServiceDialog::SetAnswerLimit(int ms)
{
    chunkClient_->SetAnswerLimit(ms);
}

void ServiceDialog::SetAnswerDeadline(int ms)
{
    chunkClient_->SetAnswerDeadline(ms);
}

QString ServiceDialog::Text(const char* source) const
{
    // metaObject() is virtual, so the class name is the most-derived one, and every text is looked
    // up in the subclass's context.
    return QCoreApplication::translate(metaObject()->className(), source);
}

void ServiceDialog::MakeCommonParts(int historyColumns)
{
    // Passing this makes the layout the dialog's own. FinishForm later fetches it through layout()
    // and casts it back to QVBoxLayout.
    auto* outer = new QVBoxLayout(this);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    outer->addWidget(tabWidget);
    filename = NamedWidget<QLineEdit>("filename");
    bwf = NamedWidget<QCheckBox>("bwf");
    codec = NamedWidget<QComboBox>("codec");
    // Entries are added in table order, so the box index equals the codec table entry.
    for (int entry = 0; entry < kUploadCodecCount; ++entry)
        codec->addItem(QLatin1String(UploadCodecName(entry)));
    bitrate = NamedWidget<QComboBox>("bitrate");
    progress = NamedWidget<QProgressBar>("progressBar");
    status = NamedWidget<QLabel>("status");
    Exit = NamedWidget<QPushButton>("Exit");
    Send = NamedWidget<QPushButton>("Send");
    Stop = NamedWidget<QPushButton>("Stop");
    // Stop stays disabled until a stoppable render or an upload enables it.
    Stop->setEnabled(false);
    history = NamedWidget<QTreeWidget>("history");
    history->setColumnCount(historyColumns);
}

void ServiceDialog::FinishForm(QWidget* sendPage)
{
    // The send page must be tab 0 and the history tab 1, because RetranslateCommonParts sets the
    // tab texts by those indices.
    tabWidget->addTab(sendPage, QString());
    tabWidget->addTab(history, QString());
    AddDialogFoot(static_cast<QVBoxLayout*>(layout()), progress, status, Exit, Stop, Send);
}

void ServiceDialog::RetranslateCommonParts()
{
    tabWidget->setTabText(0, Text("Send"));
    tabWidget->setTabText(1, Text("History"));
    bwf->setText(Text("BWF file"));
    Exit->setText(Text("Done"));
    Send->setText(Text("Send"));
    Stop->setText(Text("Stop"));
}

void ServiceDialog::showEvent(QShowEvent* event)
{
    // A null event skips the base handler, but the login check still runs.
    if (event)
        QDialog::showEvent(event);
    ShowHandling();
}

// Logs in when no login is known: a cleared expiry forces a new one.
void ServiceDialog::ShowHandling()
{
    UpdateSendButton();
    // A non-empty expiry or a pending login reply means no new login is sent, so clearing
    // loginExpiry_ is what forces one on the next show.
    if (!loginExpiry_.isEmpty() || loginReply_)
        return;
    // The address is read from the settings on every attempt. An unusable address only sets the
    // status, and no request is made.
    service_ = ReadServiceAddress(SettingValue(settingsStore, flow_.addressKey).toString());
    if (!service_.Usable()) {
        status->setText(Text("Can not log in"));
        return;
    }
    QString user, password;
    Q_EMIT GetUploadCredentials(&user, &password);
    // The old account is dropped before the new login. TakeLogin sets it again from the reply's
    // Id.
    accountId_.clear();
    SendLogin(user, password);
    if (service_.plain)
        status->setText(Text("Warning: plain HTTP sends the user name and password without encryption"));
}

void ServiceDialog::TakeLogin(const QByteArray& reply)
{
    ReadXmlReply(reply, {QStringLiteral("Id"), QStringLiteral("ValidUntil")}, {},
                 [this](const QString& name, const QString& text) {
                     // Every name other than ValidUntil is taken as the Id. Each one sets the
                     // account, refreshes Send and calls LoggedIn.
                     if (name == QLatin1String("ValidUntil")) {
                         loginExpiry_ = text;
                         return;
                     }
                     accountId_ = text;
                     UpdateSendButton();
                     LoggedIn();
                 });
}

bool ServiceDialog::LoadSource(const QString& path)
{
    // The source cannot change while a render or upload is under way.
    if (state_ != Idle)
        return false;
    if (path.isEmpty()) {
        filename->clear();
        Send->setEnabled(false);
        return false;
    }
    // The source's base name becomes the name the transfer file is rendered under.
    source_.Load(path);
    fileName_ = source_.BaseName();
    return true;
}

void ServiceDialog::on_Exit_clicked()
{
    Q_EMIT hideme();
}

void ServiceDialog::SetIdle()
{
    state_ = Idle;
    UpdateSendButton();
}

void ServiceDialog::on_Send_clicked()
{
    // Nothing happens unless the dialog is Idle and the source holds at least one item.
    if (state_ != Idle || source_.ItemCount() < 1)
        return;
    state_ = Rendering;
    progress->setValue(0);
    Send->setEnabled(false);
    if (flow_.stoppableRender)
        Stop->setEnabled(true);
    Send->repaint();
    QThread::msleep(kSendPauseMs);
    QCoreApplication::processEvents();
    // The form is saved before DescribeTransfer, so the transfer is described from the stored
    // values.
    Save();
    TransferFormat format;
    if (!DescribeTransfer(&format)) {
        SetIdle();
        return;
    }
    if (RenderTransfer(format))
        Rendered();
}

bool ServiceDialog::RenderTransfer(TransferFormat format)
{
    // The codec, bitrate and BWF choice come from the members, overriding whatever
    // DescribeTransfer put in the format.
    format.codec = codec_;
    format.bitrate = bitrate_;
    format.bwf = bwf_;
    format.origination = QDateTime::currentDateTime();
    TransferHooks hooks;
    hooks.started = [this](const QString& remoteName) {
        uploadFileName_ = remoteName;
        status->setText(Text("Creating the file: ") + remoteName);
    };
    hooks.progress = [this](int64_t done, int64_t total) {
        // QProgressBar takes int, so 64-bit sizes are pinned at INT_MAX. For example, a total of
        // 3,000,000,000 becomes 2,147,483,647.
        progress->setRange(0, int(qMin<int64_t>(total, INT_MAX)));
        progress->setValue(int(qMin<int64_t>(done, INT_MAX)));
        if (flow_.stoppableRender)
            QCoreApplication::processEvents();
    };
    if (flow_.stoppableRender)
        hooks.stopRequested = [this] { return state_ != Rendering; };
    const TransferFile made = RenderTransferFile(source_.request, format, transferFolder_, fileName_, hooks);
    if (made.result == TransferFile::CannotCreate) {
        status->setText(Text("Can not create the file to transfer"));
        Stop->setEnabled(false);
        SetIdle();
        return false;
    }
    // Checking state_ as well catches a stop that arrived during the last block, after the
    // renderer had already finished.
    if (made.result == TransferFile::Stopped || state_ != Rendering) {
        QFile::remove(made.localPath);
        status->setText(Text("Stopped"));
        progress->setValue(0);
        Stop->setEnabled(false);
        SetIdle();
        return false;
    }
    // The result's remote name replaces the one the started hook set.
    uploadFileName_ = made.remoteName;
    transferFile_.setFileName(made.localPath);
    if (afterRender_)
        afterRender_(made.localPath);
    return true;
}

void ServiceDialog::RemoveTransferFile()
{
    // The file is closed before removal. Clearing the name makes a second call do nothing, so the
    // failure paths and the destructor can all call this.
    transferFile_.close();
    if (!transferFile_.fileName().isEmpty())
        QFile::remove(transferFile_.fileName());
    transferFile_.setFileName(QString());
}

bool ServiceDialog::StartUpload()
{
    // If the file cannot be opened, the state stays as it was and the caller decides what to show.
    if (!transferFile_.open(QIODevice::ReadOnly))
        return false;
    state_ = Uploading;
    Stop->setEnabled(true);
    QThread::msleep(kSendPauseMs);
    QCoreApplication::processEvents();
    status->setText(Text("Connecting"));
    // The range is the file size, pinned at INT_MAX like the render progress.
    progress->setRange(0, int(qMin<qint64>(transferFile_.size(), INT_MAX)));
    chunkIndex_ = 0;
    ChunksStarted();
    SendChunk();
    // SendChunk only posts the request, so Uploading is shown while the first chunk is still on
    // its way.
    status->setText(Text("Uploading"));
    return true;
}

void ServiceDialog::SendChunk()
{
    const qint64 offset = transferFile_.pos();
    // Each chunk is read from the current position, at most chunkBytes long. With a size of
    // 2,500,000 and chunkBytes of 1,000,000, the chunks start at offsets 0, 1,000,000 and
    // 2,000,000 and are 1,000,000, 1,000,000 and 500,000 bytes long.
    const QByteArray chunk = transferFile_.read(qMin<qint64>(transferFile_.size() - offset, flow_.chunkBytes));
    // The offset is taken before the read, so it is where this chunk starts.
    const QNetworkRequest request = ChunkRequest(offset);
    // The client writes the length itself.
    QList<QPair<QByteArray, QByteArray>> headers;
    for (const QByteArray& name : request.rawHeaderList())
        headers.append({name, request.rawHeader(name)});
    chunkReply_ = chunkClient_->Post(request.url(), headers, chunk);
}

QString ServiceDialog::NetworkFailure(QNetworkReply* reply) const
{
    const QString code = Text("Error at upload:%1, status:%2").arg(int(reply->error())).arg(HttpStatus(reply));
    // An oversized answer is explained by its size; any other failure is put into words by
    // WithFailureReason.
    return ReplyTooLarge(reply, kChunkAnswerBodyLimit) ? WithSizeReason(code, reply) : WithFailureReason(code, reply);
}

QNetworkReply* ServiceDialog::Limited(QNetworkReply* reply) const
{
    LimitReplySize(reply, kChunkAnswerBodyLimit);
    return reply;
}

bool ServiceDialog::AnswerFailed(QNetworkReply* reply) const
{
    // A reply can be given up for its size while still reporting NoError, so both conditions are
    // checked.
    return reply->error() != QNetworkReply::NoError || ReplyTooLarge(reply, kChunkAnswerBodyLimit);
}

QString ServiceDialog::WithSizeReason(const QString& failure, QNetworkReply* reply) const
{
    if (!ReplyTooLarge(reply, kChunkAnswerBodyLimit))
        return failure;
    return failure + QLatin1Char('\n') + Text("Answer too long");
}

void ServiceDialog::HandleChunk(QNetworkReply* reply)
{
    // A network error takes precedence; otherwise the subclass may still refuse the chunk from its
    // body, and an empty text means accepted.
    const QString failure = reply->error() != QNetworkReply::NoError ? NetworkFailure(reply) : ChunkRefusal(reply);
    if (!failure.isEmpty()) {
        status->setText(failure);
        EndChunks(true);
        return;
    }
    // The file position after the last read decides whether another chunk follows.
    if (!transferFile_.atEnd()) {
        ++chunkIndex_;
        ChunkTaken();
        SendChunk();
        return;
    }
    progress->setValue(progress->maximum());
    ChunksSent();
}

void ServiceDialog::EndChunks(bool failed)
{
    // ChunksStopped runs while state_ is still Uploading and the transfer file still exists.
    ChunksStopped();
    RemoveTransferFile();
    state_ = Idle;
    // On success, Stop is left as it is.
    if (failed)
        Stop->setEnabled(false);
    UpdateSendButton();
}

void ServiceDialog::replyFinished(QNetworkReply* reply)
{
    // deleteLater keeps the reply valid through RouteReply and its handlers; it is deleted once
    // control returns to the event loop.
    reply->deleteLater();
    RouteReply(reply);
}
