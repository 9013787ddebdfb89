#include "upload/ftpput.h"

#include "upload/answerlimit.h"

#include <QHostAddress>
#include <QIODevice>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

constexpr quint16 kFtpPort = 21;
// A control line longer than this is no FTP reply.
constexpr int kControlLineLimit = 64 * 1024;
// The file goes out in pieces of this size, with at most this much queued.
constexpr qint64 kPieceBytes = 256 * 1024;
constexpr qint64 kQueuedBytes = 4 * kPieceBytes;
// A report for every piece the socket took had the progress bar repaint a
// few hundred times a put, on the thread that feeds the socket.
constexpr qint64 kProgressIntervalMs = 100;

bool HasLineBreak(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n');
}

} // namespace

FtpPut::FtpPut(QObject* parent)
    : QObject(parent), answerLimit_(new AnswerLimit([this] { Fail(tr("The server stopped answering.")); }, this))
{
}

FtpPut::~FtpPut()
{
    step_ = Step::Idle;
    for (QTcpSocket* socket : {control_, data_})
        if (socket) {
            socket->disconnect(this);
            socket->abort();
        }
}

void FtpPut::SetAnswerLimit(int ms)
{
    answerLimit_->SetLimit(ms);
}

void FtpPut::SetAnswerDeadline(int ms)
{
    answerLimit_->SetDeadline(ms);
}

void FtpPut::Start(const QUrl& url, QIODevice* source)
{
    if (step_ != Step::Idle)
        Abort();
    url_ = url;
    source_ = source;
    error_.clear();
    controlIn_.clear();
    taken_ = 0;
    progressClock_.invalidate();
    total_ = source ? source->size() : 0;
    dataDone_ = false;
    step_ = Step::Greeting;
    answerLimit_->Start();

    QString refused;
    const QString scheme = url.scheme();
    if (scheme.compare(QLatin1String("ftp"), Qt::CaseInsensitive) != 0)
        refused = tr("Protocol \"%1\" is unknown").arg(scheme);
    else if (url.host().isEmpty())
        refused = tr("The server's address is empty");
    else if (!source || !source->isReadable())
        refused = tr("The file to transfer cannot be read");
    else if (HasLineBreak(url.userName(QUrl::FullyDecoded).toUtf8()) ||
             HasLineBreak(url.password(QUrl::FullyDecoded).toUtf8()) ||
             HasLineBreak(url.path(QUrl::FullyDecoded).toUtf8()))
        refused = tr("A line break in the name, user or password");
    if (!refused.isEmpty()) {
        // The end comes from the event loop, as every other end does.
        QMetaObject::invokeMethod(
            this, [this, refused] { Fail(refused); }, Qt::QueuedConnection);
        return;
    }

    control_ = new QTcpSocket(this);
    connect(control_, &QTcpSocket::readyRead, this, &FtpPut::ReadControl);
    connect(control_, &QTcpSocket::bytesWritten, this, [this] { answerLimit_->Progressed(); });
    connect(control_, &QTcpSocket::disconnected, this, [this] {
        ReadControl();
        Fail(tr("The server closed the connection."));
    });
    connect(control_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError && control_)
            Fail(control_->errorString());
    });
    control_->connectToHost(url.host(), quint16(url.port(kFtpPort)));
}

void FtpPut::Abort()
{
    Fail(tr("Operation canceled"));
}

void FtpPut::Command(const QByteArray& line)
{
    // Each command's exchange has a deadline of its own; the store's grows
    // with the file, which goes out before its answer.
    answerLimit_->Start(step_ == Step::Store ? total_ : 0);
    if (control_)
        control_->write(line + "\r\n");
}

void FtpPut::ReadControl()
{
    if (!control_ || step_ == Step::Idle)
        return;
    controlIn_ += control_->readAll();
    answerLimit_->Progressed();
    for (;;) {
        const int end = controlIn_.indexOf('\n');
        if (end < 0) {
            if (controlIn_.size() > kControlLineLimit)
                Fail(tr("The server's answer is not FTP."));
            return;
        }
        const QByteArray line = controlIn_.left(end).trimmed();
        controlIn_.remove(0, end + 1);
        // The last line of a reply is its code and a space (or the code
        // alone); the lines before it, "code-" and free text, are skipped.
        bool numeric = false;
        const int code = line.left(3).toInt(&numeric);
        if (!numeric || line.size() < 3 || (line.size() > 3 && line.at(3) != ' '))
            continue;
        Reply(code, line);
        if (step_ == Step::Idle)
            return;
    }
}

void FtpPut::Reply(int code, const QByteArray& line)
{
    const QString said = QString::fromUtf8(line);
    if (code >= 100 && code < 200) {
        if (step_ == Step::Store) {
            step_ = Step::Sending;
            SendData();
        }
        return;
    }
    const bool positive = code >= 200 && code < 300;
    switch (step_) {
    case Step::Greeting:
        if (code != 220)
            return Fail(said);
        step_ = Step::User;
        Command("USER " + (url_.userName().isEmpty() ? QByteArray("anonymous")
                                                     : url_.userName(QUrl::FullyDecoded).toUtf8()));
        return;
    case Step::User:
        if (code == 331) {
            step_ = Step::Password;
            Command("PASS " + url_.password(QUrl::FullyDecoded).toUtf8());
            return;
        }
        [[fallthrough]];
    case Step::Password:
        if (code != 230 && code != 202)
            return Fail(said);
        step_ = Step::Type;
        Command("TYPE I");
        return;
    case Step::Type:
        if (!positive)
            return Fail(said);
        step_ = Step::Passive;
        Command(control_->peerAddress().protocol() == QAbstractSocket::IPv6Protocol ? "EPSV" : "PASV");
        return;
    case Step::Passive:
        if (code != 227 && code != 229)
            return Fail(said);
        OpenData(line);
        return;
    case Step::Store:
    case Step::Sending:
        // The file is whole only once every byte went out and the data
        // connection closed (the reply may overtake our own close's end);
        // a positive end before that is a broken put.
        if (positive && dataDone_)
            return Succeed();
        return Fail(said);
    case Step::Stored:
        if (!positive)
            return Fail(said);
        return Succeed();
    case Step::Idle:
        return;
    }
}

void FtpPut::OpenData(const QByteArray& line)
{
    int port = 0;
    const QString text = QString::fromLatin1(line);
    if (line.startsWith("227")) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)")).match(text);
        const int high = match.hasMatch() ? match.captured(5).toInt() : -1;
        const int low = match.hasMatch() ? match.captured(6).toInt() : -1;
        if (high >= 0 && high <= 255 && low >= 0 && low <= 255)
            port = high * 256 + low;
    } else {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\(\\|\\|\\|(\\d+)\\|\\)")).match(text);
        port = match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    if (port <= 0 || port > 65535)
        return Fail(QString::fromUtf8(line));
    data_ = new QTcpSocket(this);
    connect(data_, &QTcpSocket::connected, this, [this] {
        step_ = Step::Store;
        Command("STOR " + url_.path(QUrl::FullyDecoded).toUtf8());
    });
    connect(data_, &QTcpSocket::bytesWritten, this, &FtpPut::DataSent);
    connect(data_, &QTcpSocket::disconnected, this, [this] {
        if (step_ == Step::Sending && source_ && source_->atEnd() && data_ && data_->bytesToWrite() == 0 &&
            dataDone_) {
            step_ = Step::Stored;
            return;
        }
        // The server's reply on the control connection says why, when it
        // has one; the reply comes first when it is already there.
        ReadControl();
        Fail(tr("The server closed the data connection."));
    });
    connect(data_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError && data_)
            Fail(data_->errorString());
    });
    data_->connectToHost(control_->peerAddress(), quint16(port));
}

void FtpPut::SendData()
{
    if (step_ != Step::Sending || !data_ || !source_ || dataDone_)
        return;
    while (data_->bytesToWrite() < kQueuedBytes && !source_->atEnd()) {
        const QByteArray piece = source_->read(kPieceBytes);
        if (piece.isEmpty() && !source_->atEnd())
            return Fail(tr("The file to transfer cannot be read"));
        if (data_->write(piece) != piece.size())
            return Fail(data_->errorString());
    }
    if (source_->atEnd()) {
        // Every byte is queued: the socket closes once they are out, and
        // the server's reply then says whether the file is whole.
        dataDone_ = true;
        data_->disconnectFromHost();
    }
}

void FtpPut::DataSent(qint64 bytes)
{
    taken_ += bytes;
    answerLimit_->Progressed();
    if (taken_ >= total_ || !progressClock_.isValid() || progressClock_.hasExpired(kProgressIntervalMs)) {
        progressClock_.start();
        Q_EMIT progress(taken_, total_);
    }
    SendData();
}

void FtpPut::Fail(const QString& text)
{
    if (step_ == Step::Idle)
        return;
    error_ = text.isEmpty() ? tr("Unknown error") : text;
    End();
}

void FtpPut::Succeed()
{
    if (step_ == Step::Idle)
        return;
    error_.clear();
    Command("QUIT");
    End();
}

void FtpPut::End()
{
    step_ = Step::Idle;
    answerLimit_->Stop();
    if (data_) {
        data_->disconnect(this);
        data_->abort();
        data_->deleteLater();
        data_ = nullptr;
    }
    if (control_) {
        control_->disconnect(this);
        // A QUIT written just before goes out; nothing more is read.
        control_->disconnectFromHost();
        control_->deleteLater();
        control_ = nullptr;
    }
    source_ = nullptr;
    Q_EMIT finished();
}
