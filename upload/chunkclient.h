// The HTTP/1.1 client of the uploads' chunk requests (the story's chunks
// and completion, the AFT service's chunks): one kept-alive connection (TLS
// for https) with Nagle's algorithm off, each request written in one piece.
// The toolkit's network access manager writes a POST's headers and its body
// apart, so every 16 KiB chunk met the server's delayed acknowledgement
// (40 ms a chunk on loopback, about one round trip on a real link); the
// requests sent once per transfer (login, tokens, lists, registration) still
// go through the manager.
//
// A request gives a QNetworkReply of its own, finished like the manager's:
// status code and reason phrase as attributes, an error for every status of
// 400 and above, for a refused certificate (never ignored) and for a broken
// answer. One request at a time; a new one ends the one before. Aborting a
// reply ends its request at once, as the manager does: the reply and the
// client both signal finished with OperationCanceledError, and the
// connection, its state unknown, is dropped. A server that takes a request
// and then neither reads nor answers for the answer limit (30 s) ends it
// with TimeoutError, and so does one whose request has not ended within its
// overall deadline (60 s, and a second more for every 2000 bytes the
// request sends: a server that trickles its answer); one that closes the
// connection ends it at once with RemoteHostClosedError.
//
// Threads: GUI thread.
#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

class ChunkClient;
class AnswerLimit;
class QSslSocket;

// The most header bytes and body bytes an answer may have.
constexpr int kChunkAnswerHeaderLimit = 16 * 1024;
constexpr int kChunkAnswerBodyLimit = 1024 * 1024;

class ChunkReply : public QNetworkReply {
    Q_OBJECT
public:
    explicit ChunkReply(const QUrl& address, ChunkClient* client);
    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

    void Finish(int status, const QByteArray& reason, const QByteArray& body);
    void Fail(QNetworkReply::NetworkError code, const QString& text);

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    QPointer<ChunkClient> client_;
    QByteArray content;
    qint64 readPosition = 0;
};

class ChunkClient : public QObject {
    Q_OBJECT
public:
    explicit ChunkClient(QObject* parent = nullptr);
    ~ChunkClient() override;

    void SetProxy(const QNetworkProxy& proxy) { proxy_ = proxy; }
    // The answer limit (tests shorten it).
    void SetAnswerLimit(int ms);
    // The overall deadline before what a request sends adds to it (tests
    // shorten it).
    void SetAnswerDeadline(int ms);
    // POSTs body to address with the headers (name, value) given.
    QNetworkReply* Post(const QUrl& address, const QList<QPair<QByteArray, QByteArray>>& headers,
                        const QByteArray& body);

Q_SIGNALS:
    void finished(QNetworkReply* reply);

private:
    friend class ChunkReply;
    void Cancel(ChunkReply* reply);
    void Connect();
    void Write();
    void ReadAnswer();
    void Broken(QNetworkReply::NetworkError code, const QString& text);
    void Done();
    void DropSocket();

    QNetworkProxy proxy_{QNetworkProxy::DefaultProxy};
    QSslSocket* socket = nullptr;
    QString socketHost;
    int socketPort = 0;
    bool socketSecure = false;
    bool socketReused = false;
    QPointer<ChunkReply> pending;
    QUrl pendingAddress;
    QByteArray pendingRequest;
    QByteArray answer;
    bool retried = false;
    AnswerLimit* answerLimit = nullptr; // child
};
