/*
 * Speaks HTTP/1.1 over one QSslSocket and hands back StoryChunkReply objects that finish like the
 * network manager's replies. Post builds the whole request in one buffer and reuses the open
 * socket when host, port and scheme still match; otherwise Connect opens a new one, and Write
 * sends the buffer once the socket is connected (or encrypted, for https). ReadAnswer gathers
 * bytes in answer until the headers and a complete body are in, then finishes the pending reply,
 * while Broken fails it and drops the socket. Only one reply is pending at a time, and pending,
 * answer and retried are shared by these steps and the socket's signal handlers.
 */
#include "upload/story/storychunkclient.h"

#include <QSslSocket>

#include <cstring>

namespace {

// Only reached for statuses of 400 and above (see Finish). Unlisted statuses split by range: 502
// gives UnknownServerError, while 400 or 429 gives UnknownContentError.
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

// RemoteHostClosedError is listed, but the errorOccurred handler in Connect returns before calling
// this for it, leaving that case to the disconnected handler.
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
    // Only the first colon splits, and the name is trimmed and lower-cased before the compare, so
    // name must be passed in lower case. The lines still end in "\r" after the split on "\n", and
    // trimmed removes it: "Content-Length: 42\r" gives "42".
    const int colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed().toLower() != QByteArray(name))
        return false;
    *value = line.mid(colon + 1).trimmed();
    return true;
}

} // namespace

StoryChunkReply::StoryChunkReply(const QUrl& address, QObject* parent) : QNetworkReply(parent)
{
    // URL and operation are set as the manager's replies have them, for code that inspects the
    // reply; open makes readData reachable through read and readAll.
    setUrl(address);
    setOperation(QNetworkAccessManager::PostOperation);
    open(QIODevice::ReadOnly);
}

void StoryChunkReply::abort()
{
    // A reply that has already finished keeps its status, body and error.
    if (!isFinished())
        Fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

qint64 StoryChunkReply::bytesAvailable() const
{
    // Unread bytes of the body plus anything QIODevice itself still buffers.
    return content.size() - readPosition + QIODevice::bytesAvailable();
}

qint64 StoryChunkReply::readData(char* data, qint64 maxSize)
{
    // Reads continue from readPosition: with 10 bytes of content, readPosition 6 and maxSize 8, it
    // copies 4 and moves readPosition to 10.
    const qint64 count = std::min<qint64>(maxSize, content.size() - readPosition);
    // -1 marks the end only once the reply is finished; before Finish the content is empty and a
    // read gives 0, meaning "nothing yet".
    if (count <= 0)
        return isFinished() ? -1 : 0;
    std::memcpy(data, content.constData() + readPosition, size_t(count));
    readPosition += count;
    return count;
}

void StoryChunkReply::Finish(int status, const QByteArray& reason, const QByteArray& body)
{
    // The body is stored before setFinished, so a slot on finished can read it; the client emits
    // the signals after this returns.
    content = body;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, reason);
    if (status >= 400)
        setError(ErrorOfStatus(status), QStringLiteral("Server replied: %1").arg(QString::fromLatin1(reason)));
    setFinished(true);
}

void StoryChunkReply::Fail(QNetworkReply::NetworkError code, const QString& text)
{
    setError(code, text);
    setFinished(true);
}

StoryChunkClient::StoryChunkClient(QObject* parent) : QObject(parent) {}

StoryChunkClient::~StoryChunkClient()
{
    DropSocket();
}

QNetworkReply* StoryChunkClient::Post(const QUrl& address, const QList<QPair<QByteArray, QByteArray>>& headers,
                                      const QByteArray& body)
{
    // Broken also drops the socket, so a request that replaces an unfinished one always goes out
    // on a fresh connection.
    if (pending)
        Broken(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    const bool secure = address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const int port = address.port(secure ? 443 : 80);
    QByteArray host = address.host(QUrl::FullyEncoded).toUtf8();
    // An IPv6 literal such as ::1 needs brackets in the Host header, giving "Host: [::1]:8080".
    if (host.contains(':'))
        host = '[' + host + ']';
    QByteArray target = address.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (address.hasQuery())
        target += '?' + address.query(QUrl::FullyEncoded).toUtf8();
    // Headers and body go into one buffer so Write sends the request in a single write.
    // Content-Length is the body's byte count, and the Host header always carries the port, even
    // the default one.
    QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: " + host + ':' + QByteArray::number(port) +
                         "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto& header : headers)
        request += header.first + ": " + header.second + "\r\n";
    request += "\r\n" + body;

    auto* reply = new StoryChunkReply(address, this);
    pending = reply;
    pendingAddress = address;
    pendingRequest = request;
    // Bytes left from an earlier answer must not be parsed as this request's answer; retried
    // allows one reconnect per request.
    answer.clear();
    retried = false;
    // A kept-alive socket is reused only if it is still connected to the same host, port and
    // scheme and, for https, has finished its handshake. socketReused lets the disconnected
    // handler try once more when the server had closed it meanwhile.
    if (socket && socket->state() == QAbstractSocket::ConnectedState && socketHost == address.host() &&
        socketPort == port && socketSecure == secure && (!secure || socket->isEncrypted())) {
        socketReused = true;
        Write();
    } else {
        Connect();
    }
    return reply;
}

void StoryChunkClient::Connect()
{
    // A stale socket's signals must not reach the handlers connected below.
    DropSocket();
    const bool secure = pendingAddress.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    socket = new QSslSocket(this);
    socket->setProxy(proxy_);
    socketHost = pendingAddress.host();
    socketSecure = secure;
    socketPort = pendingAddress.port(secure ? 443 : 80);
    socketReused = false;
    // The certificate is checked against the process's trusted authorities;
    // an error is never ignored and ends the request.
    connect(socket, &QSslSocket::readyRead, this, &StoryChunkClient::ReadAnswer);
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
        // An answer whose body lasts until the connection closes is complete only now; ReadAnswer
        // finishes it, and if the request is still pending it fails.
        ReadAnswer();
        if (pending)
            Broken(QNetworkReply::RemoteHostClosedError, QStringLiteral("Connection closed"));
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (!pending || error == QAbstractSocket::RemoteHostClosedError)
            return; // the disconnection decides
        Broken(ErrorOfSocket(error), socket->errorString());
    });
    // Write is tied to encrypted for TLS and to connected for plain HTTP, so the request never
    // leaves before the handshake is done.
    if (secure) {
        connect(socket, &QSslSocket::encrypted, this, &StoryChunkClient::Write);
        socket->connectToHostEncrypted(socketHost, quint16(socketPort));
    } else {
        connect(socket, &QAbstractSocket::connected, this, &StoryChunkClient::Write);
        socket->connectToHost(socketHost, quint16(socketPort));
    }
}

void StoryChunkClient::Write()
{
    if (!pending || !socket)
        return;
    // LowDelayOption turns Nagle's algorithm off, so the request is not held back waiting for an
    // acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->write(pendingRequest);
}

void StoryChunkClient::ReadAnswer()
{
    if (!socket)
        return;
    // Bytes that arrive while nothing is pending stay in answer only until the next Post clears
    // it.
    answer += socket->readAll();
    if (!pending)
        return;
    const int headerEnd = answer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        // Without a header end, the answer may grow only up to the header limit before the request
        // fails.
        if (answer.size() > kStoryAnswerHeaderLimit)
            Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Answer headers too long"));
        return;
    }
    const QList<QByteArray> lines = answer.left(headerEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool numeric = false;
    // "HTTP/1.1 200 OK" splits into three words, giving status 200; a missing or non-numeric code
    // leaves numeric false and the answer is refused.
    const int status = statusLine.size() >= 2 ? statusLine.at(1).toInt(&numeric) : 0;
    if (!statusLine.first().startsWith("HTTP/1.") || !numeric || status < 100 || status > 599) {
        Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid answer"));
        return;
    }
    // The reason phrase is every word after the code, so "HTTP/1.1 404 Not Found" gives "Not
    // Found".
    const QByteArray reason = lines.first().trimmed().split(' ').mid(2).join(' ');
    qint64 length = -1;
    bool chunked = false;
    // HTTP/1.0 closes by default. A Connection header of "close" forces closing, "keep-alive"
    // keeps the socket open, and any other value leaves the default: an HTTP/1.0 answer with
    // "Connection: keep-alive" is kept open.
    bool closeAfter = statusLine.first() == "HTTP/1.0";
    for (const QByteArray& line : lines.mid(1)) {
        QByteArray value;
        if (HeaderValue(line, "content-length", &value)) {
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok || length < 0 || length > kStoryAnswerBodyLimit) {
                Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid answer length"));
                return;
            }
        } else if (HeaderValue(line, "transfer-encoding", &value)) {
            // Chunked transfer is tested before Content-Length below, so it wins when both are
            // sent.
            chunked = value.toLower().contains("chunked");
        } else if (HeaderValue(line, "connection", &value)) {
            closeAfter = value.toLower() == "close" || (closeAfter && value.toLower() != "keep-alive");
        }
    }
    const QByteArray rest = answer.mid(headerEnd + 4);
    QByteArray body;
    // 204 and 304 carry no body whatever the headers say.
    if (status == 204 || status == 304) {
        // No body.
    } else if (chunked) {
        // Worked case: rest "5\r\nhello\r\n0\r\n\r\n". The first size line ends at 1, and size 5
        // needs at least 1+2+5+2 = 10 bytes; the body becomes "hello" and at moves to 10. The next
        // size is 0, the empty trailer ends at 11, and the loop breaks. Any shortfall returns and
        // waits for more bytes, and the loop restarts from the beginning of rest on the next read.
        int at = 0;
        for (;;) {
            const int lineEnd = rest.indexOf("\r\n", at);
            // A size line or a trailer that never ends would grow the
            // answer without bound.
            if (lineEnd < 0) {
                if (rest.size() - at > kStoryAnswerHeaderLimit)
                    Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid answer chunk"));
                return; // more to come
            }
            bool ok = false;
            // Chunk extensions after ";" are ignored and the size is hexadecimal: "1a;x=1" gives
            // 26.
            const qint64 size = rest.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
            // Compared with what is left, so a huge size cannot overflow the sum.
            if (!ok || size < 0 || size > kStoryAnswerBodyLimit - body.size()) {
                Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid answer chunk"));
                return;
            }
            if (size == 0) {
                if (rest.indexOf("\r\n\r\n", lineEnd) < 0 && rest.mid(lineEnd, 4) != "\r\n\r\n") {
                    if (rest.size() - lineEnd > kStoryAnswerHeaderLimit)
                        Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Invalid answer chunk"));
                    return; // the trailer is still to come
                }
                break;
            }
            if (rest.size() < lineEnd + 2 + size + 2)
                return;
            body += rest.mid(lineEnd + 2, int(size));
            at = int(lineEnd + 2 + size + 2);
        }
    } else if (length >= 0) {
        if (rest.size() < length)
            return;
        // Bytes past Content-Length are dropped.
        body = rest.left(int(length));
    } else {
        // Until the server closes the connection.
        if (rest.size() > kStoryAnswerBodyLimit) {
            Broken(QNetworkReply::ProtocolFailure, QStringLiteral("Answer too long"));
            return;
        }
        // Called from the disconnected handler too; only once the socket has left the connected
        // state is the body known to be complete.
        if (socket->state() == QAbstractSocket::ConnectedState)
            return;
        body = rest;
        closeAfter = true;
    }
    StoryChunkReply* reply = pending;
    // pending and answer are cleared before the signals, so a slot on finished can call Post for
    // the next request. A socket that must close is dropped first, so that Post reconnects.
    pending = nullptr;
    answer.clear();
    if (closeAfter)
        DropSocket();
    reply->Finish(status, reason, body);
    Q_EMIT reply->finished();
    Q_EMIT finished(reply);
}

void StoryChunkClient::Broken(QNetworkReply::NetworkError code, const QString& text)
{
    // Even with nothing pending the socket is dropped, so the next Post starts on a new
    // connection.
    StoryChunkReply* reply = pending;
    pending = nullptr;
    answer.clear();
    // The connection's state is unknown after a broken answer.
    DropSocket();
    if (!reply)
        return;
    reply->Fail(code, text);
    // Signals go in the manager's order: the reply's errorOccurred, then its finished, then the
    // client's finished.
    Q_EMIT reply->errorOccurred(code);
    Q_EMIT reply->finished();
    Q_EMIT finished(reply);
}

void StoryChunkClient::DropSocket()
{
    if (!socket)
        return;
    // Disconnecting first keeps the signals that abort raises away from the handlers; deleteLater
    // is used because this may run inside one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    socket = nullptr;
}
