/*
 * A small HTTP/1.1 client that sends one POST at a time over a QSslSocket and hands the result out
 * as a ChunkReply, a QNetworkReply whose body it fills in. Post builds the whole request text and
 * either reuses the open connection, when host, port and scheme match, or connects afresh; Write
 * sends it once the socket is connected or encrypted. ReadAnswer gathers what arrives and parses
 * the status line, headers and a chunked, length-bound or close-bound body, then Finish completes
 * the reply. Broken ends the pending request with an error and drops the socket; the AnswerLimit
 * timers, cancels, socket errors and bad answers all lead there.
 */
#include "upload/chunkclient.h"

#include "upload/answerlimit.h"

#include <QSslSocket>

#include <cstring>

namespace {

// Finish calls this only for 400 and above; an unlisted status becomes UnknownServerError from 500
// up and UnknownContentError below, e.g. 502 and 418.
QNetworkReply::NetworkError ErrorOfStatus(int status)
{
    switch (status) {
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default: return status >= 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

// Every socket error without its own case becomes UnknownNetworkError.
QNetworkReply::NetworkError ErrorOfSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError: return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError: return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyNotFoundError: return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyAuthenticationRequiredError: return QNetworkReply::ProxyAuthenticationRequiredError;
    default: return QNetworkReply::UnknownNetworkError;
    }
}

// The value of a header line "Name: value" when its name is name (any case).
bool HeaderValue(const QByteArray& line, const char* name, QByteArray* value)
{
    // The name is lowercased before the comparison, so callers pass it in lowercase; trimming also
    // drops the '\r' that splitting the headers at '\n' leaves, e.g. "Content-Length: 12\r" gives
    // "12".
    const int colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed().toLower() != QByteArray(name))
        return false;
    *value = line.mid(colon + 1).trimmed();
    return true;
}

} // namespace

// The reply is a child of the client and opened read-only so that readers get the body through
// readData.
ChunkReply::ChunkReply(const QUrl& address, ChunkClient* client) : QNetworkReply(client), client_(client)
{
    setUrl(address);
    setOperation(QNetworkAccessManager::PostOperation);
    open(QIODevice::ReadOnly);
}

// A reply that is no longer pending is left alone by Cancel; without a client it fails by itself.
void ChunkReply::abort()
{
    if (isFinished())
        return;
    if (client_)
        client_->Cancel(this);
    else
        Fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

qint64 ChunkReply::bytesAvailable() const
{
    return content.size() - readPosition + QIODevice::bytesAvailable();
}

// Before Finish the content is empty, so 0 means more may come; -1 comes only once finished and
// read to the end.
qint64 ChunkReply::readData(char* data, qint64 maxSize)
{
    const qint64 count = std::min<qint64>(maxSize, content.size() - readPosition);
    if (count <= 0)
        return isFinished() ? -1 : 0;
    std::memcpy(data, content.constData() + readPosition, size_t(count));
    readPosition += count;
    return count;
}

// A status of 400 or more sets the error as well, yet the status, the reason and the body stay
// readable.
void ChunkReply::Finish(int status, const QByteArray& reason, const QByteArray& body)
{
    content = body;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, reason);
    if (status >= 400)
        setError(ErrorOfStatus(status), QStringLiteral("Server replied: %1").arg(QString::fromLatin1(reason)));
    setFinished(true);
}

void ChunkReply::Fail(QNetworkReply::NetworkError code, const QString& text)
{
    setError(code, text);
    setFinished(true);
}

// An expired limit only ends a request that is still pending, with TimeoutError.
ChunkClient::ChunkClient(QObject* parent) : QObject(parent)
{
    answerLimit = new AnswerLimit(
        [this] {
            if (pending)
                Broken(QNetworkReply::TimeoutError, QStringLiteral("The server did not answer"));
        },
        this);
}

void ChunkClient::SetAnswerLimit(int ms)
{
    answerLimit->SetLimit(ms);
}

void ChunkClient::SetAnswerDeadline(int ms)
{
    answerLimit->SetDeadline(ms);
}

ChunkClient::~ChunkClient()
{
    DropSocket();
}

QNetworkReply* ChunkClient::Post(const QUrl& address, const QList<QPair<QByteArray, QByteArray>>& headers,
                                      const QByteArray& body)
{
    // Only one request is pending at a time: an earlier one ends as canceled, which also drops its
    // socket.
    if (pending)
        Broken(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    const bool secure = address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const int port = address.port(secure ? 443 : 80);
    QByteArray host = address.host(QUrl::FullyEncoded).toUtf8();
    // An IPv6 literal needs brackets in the Host header, e.g. ::1 becomes [::1]:80.
    if (host.contains(':'))
        host = '[' + host + ']';
    QByteArray target = address.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (address.hasQuery())
        target += '?' + address.query(QUrl::FullyEncoded).toUtf8();
    QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: " + host + ':' + QByteArray::number(port) +
                         "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto& header : headers)
        request += header.first + ": " + header.second + "\r\n";
    request += "\r\n" + body;

    auto* reply = new ChunkReply(address, this);
    pending = reply;
    // The deadline grows with the whole request, e.g. 100000 bytes add 50 s at 2000 bytes per
    // second.
    answerLimit->Start(request.size());
    pendingAddress = address;
    // Kept so that a retry on a fresh connection can send it again.
    pendingRequest = request;
    answer.clear();
    retried = false;
    // A line break in a header (a file name typed or pasted in) would end
    // it early and let the rest pass as headers of its own: such a request
    // is never sent. Its end comes from the event loop, as every other's.
    for (const auto& header : headers) {
        // The reply is still returned, and its failure is queued so that the caller can connect to
        // its signals first; pending == reply guards against a later Post having replaced it.
        if (header.first.contains('\r') || header.first.contains('\n') || header.second.contains('\r') ||
            header.second.contains('\n')) {
            pendingRequest.clear();
            QMetaObject::invokeMethod(
                this,
                [this, reply] {
                    if (pending == reply)
                        Broken(QNetworkReply::ProtocolInvalidOperationError, QStringLiteral("Invalid header"));
                },
                Qt::QueuedConnection);
            return reply;
        }
    }
    // A secure connection is reused only once encrypted; a reused one allows a single retry if the
    // server closes it unanswered.
    if (socket && socket->state() == QAbstractSocket::ConnectedState && socketHost == address.host() &&
        socketPort == port && socketSecure == secure && (!secure || socket->isEncrypted())) {
        socketReused = true;
        Write();
    } else {
        Connect();
    }
    return reply;
}

void ChunkClient::Connect()
{
    // Any earlier socket is dropped before the new one is made.
    DropSocket();
    const bool secure = pendingAddress.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    socket = new QSslSocket(this);
    socket->setProxy(proxy_);
    socketHost = pendingAddress.host();
    socketSecure = secure;
    socketPort = pendingAddress.port(secure ? 443 : 80);
    socketReused = false;
    // Nagle's algorithm off for the connection's life (the handshake
    // included): every request goes out whole in one write.
    connect(socket, &QAbstractSocket::connected, this,
            [this] { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    // The certificate is checked against the process's trusted authorities;
    // an error is never ignored and ends the request.
    connect(socket, &QSslSocket::readyRead, this, &ChunkClient::ReadAnswer);
    // Bytes going out count as progress, as do bytes coming in (ReadAnswer).
    connect(socket, &QAbstractSocket::bytesWritten, this, [this] { answerLimit->Progressed(); });
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this] { answerLimit->Progressed(); });
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        if (!pending)
            return;
        // A kept-alive connection the server closed before our request: once
        // more on a fresh one.
        if (answer.isEmpty() && socketReused && !retried) {
            retried = true;
            Connect();
            return;
        }
        // A close-bound body ends here, because the socket is no longer connected when ReadAnswer
        // looks at it.
        ReadAnswer();
        if (pending)
            Broken(QNetworkReply::RemoteHostClosedError, QStringLiteral("Connection closed"));
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The disconnected handler decides on a closed connection, so it is not ended twice.
        if (!pending || error == QAbstractSocket::RemoteHostClosedError)
            return; // the disconnection decides
        Broken(ErrorOfSocket(error), socket->errorString());
    });
    // The request is written only after the handshake, or after the plain connect.
    if (secure) {
        connect(socket, &QSslSocket::encrypted, this, &ChunkClient::Write);
        socket->connectToHostEncrypted(socketHost, quint16(socketPort));
    } else {
        connect(socket, &QAbstractSocket::connected, this, &ChunkClient::Write);
        socket->connectToHost(socketHost, quint16(socketPort));
    }
}

void ChunkClient::Write()
{
    if (!pending || !socket)
        return;
    socket->write(pendingRequest);
    // Out now, not on the event loop's next turn: a turn per request
    // costs a small chunk a good part of its time.
    socket->flush();
}

void ChunkClient::ReadAnswer()
{
    if (!socket)
        return;
    // Bytes read with no request pending stay in answer until the next Post clears it.
    answer += socket->readAll();
    if (!pending)
        return;
    answerLimit->Progressed();
    const int headerEnd = answer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        // Without the blank line, an answer header larger than the limit ends the request instead
        // of growing answer further.
        if (answer.size() > kChunkAnswerHeaderLimit)
            Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Answer headers too long"));
        return;
    }
    const QList<QByteArray> lines = answer.left(headerEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool numeric = false;
    // E.g. "HTTP/1.1 201 Created" gives status 201 and reason "Created"; a status outside 100 to
    // 599 is refused.
    const int status = statusLine.size() >= 2 ? statusLine.at(1).toInt(&numeric) : 0;
    if (!statusLine.first().startsWith("HTTP/1.") || !numeric || status < 100 || status > 599) {
        Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid answer"));
        return;
    }
    const QByteArray reason = lines.first().trimmed().split(' ').mid(2).join(' ');
    qint64 length = -1;
    bool chunked = false;
    // HTTP/1.0 closes by default; "close" always closes, "keep-alive" keeps the connection, and
    // any other value leaves the default.
    bool closeAfter = statusLine.first() == "HTTP/1.0";
    for (const QByteArray& line : lines.mid(1)) {
        QByteArray value;
        if (HeaderValue(line, "content-length", &value)) {
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok || length < 0 || length > kChunkAnswerBodyLimit) {
                Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid answer length"));
                return;
            }
        } else if (HeaderValue(line, "transfer-encoding", &value)) {
            // Chunked is tested before the length, so it wins when both headers come.
            chunked = value.toLower().contains("chunked");
        } else if (HeaderValue(line, "connection", &value)) {
            closeAfter = value.toLower() == "close" || (closeAfter && value.toLower() != "keep-alive");
        }
    }
    const QByteArray rest = answer.mid(headerEnd + 4);
    QByteArray body;
    if (status == 204 || status == 304) {
        // No body.
    } else if (chunked) {
        // The body is rebuilt from the start of rest on every call, since answer keeps all that
        // has arrived.
        int at = 0;
        for (;;) {
            const int lineEnd = rest.indexOf("\r\n", at);
            // A size line or a trailer that never ends would grow the
            // answer without bound.
            if (lineEnd < 0) {
                if (rest.size() - at > kChunkAnswerHeaderLimit)
                    Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid answer chunk"));
                return; // more to come
            }
            bool ok = false;
            // Chunk extensions after ';' are dropped and the size is hex, e.g. "1a;x" gives 26.
            const qint64 size = rest.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
            // Compared with what is left, so a huge size cannot overflow the sum.
            if (!ok || size < 0 || size > kChunkAnswerBodyLimit - body.size()) {
                Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid answer chunk"));
                return;
            }
            if (size == 0) {
                // The last chunk needs its blank line (no trailer) or a trailer ended by one
                // before the answer is complete.
                if (rest.indexOf("\r\n\r\n", lineEnd) < 0 && rest.mid(lineEnd, 4) != "\r\n\r\n") {
                    if (rest.size() - lineEnd > kChunkAnswerHeaderLimit)
                        Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid answer chunk"));
                    return; // the trailer is still to come
                }
                break;
            }
            // E.g. "5\r\nhello\r\n" has lineEnd 1 and needs 1 + 2 + 5 + 2 = 10 bytes.
            if (rest.size() < lineEnd + 2 + size + 2)
                return;
            body += rest.mid(lineEnd + 2, int(size));
            at = int(lineEnd + 2 + size + 2);
        }
    } else if (length >= 0) {
        // Bytes beyond the length are ignored, since answer is cleared below.
        if (rest.size() < length)
            return;
        body = rest.left(int(length));
    } else {
        // Until the server closes the connection.
        if (rest.size() > kChunkAnswerBodyLimit) {
            Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Answer too long"));
            return;
        }
        // The disconnected handler calls back here once the server has closed.
        if (socket->state() == QAbstractSocket::ConnectedState)
            return;
        body = rest;
        closeAfter = true;
    }
    // Pending is cleared and the limits are stopped before the signals, so a slot that posts again
    // sees no pending request.
    ChunkReply* reply = pending;
    pending = nullptr;
    answerLimit->Stop();
    answer.clear();
    // Otherwise the socket stays open for the next Post to reuse.
    if (closeAfter)
        DropSocket();
    reply->Finish(status, reason, body);
    Q_EMIT reply->finished();
    Q_EMIT finished(reply);
}

void ChunkClient::Cancel(ChunkReply* reply)
{
    if (pending == reply)
        Broken(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

// Runs even with nothing pending, so a dead connection is always dropped.
void ChunkClient::Broken(QNetworkReply::NetworkError code, const QString& text)
{
    ChunkReply* reply = pending;
    pending = nullptr;
    answerLimit->Stop();
    answer.clear();
    // The connection's state is unknown after a broken answer.
    DropSocket();
    if (!reply)
        return;
    reply->Fail(code, text);
    Q_EMIT reply->errorOccurred(code);
    Q_EMIT reply->finished();
    Q_EMIT finished(reply);
}

void ChunkClient::DropSocket()
{
    if (!socket)
        return;
    // Signals are cut first so that abort's disconnected and error signals do not reach the
    // handlers; deleteLater because this may run inside one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    socket = nullptr;
}
