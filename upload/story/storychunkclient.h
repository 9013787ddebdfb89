// The HTTP/1.1 client of the story's chunk and completion requests: one
// kept-alive connection (TLS for https) with Nagle's algorithm off, each
// request written in one piece. The toolkit's network access manager writes
// a POST's headers and its body apart, so every 16 KiB chunk met the
// server's delayed acknowledgement (40 ms a chunk on loopback, about one
// round trip on a real link); the token and account-list requests, one per
// transfer, still go through the manager.
//
// A request gives a QNetworkReply of its own, finished like the manager's:
// status code and reason phrase as attributes, an error for every status of
// 400 and above, for a refused certificate (never ignored) and for a broken
// answer. One request at a time; a new one ends the one before.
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

class QSslSocket;

// The most header bytes and body bytes an answer may have.
constexpr int kStoryAnswerHeaderLimit = 16 * 1024;
constexpr int kStoryAnswerBodyLimit = 1024 * 1024;

class StoryChunkReply : public QNetworkReply {
    Q_OBJECT
public:
    explicit StoryChunkReply(const QUrl& address, QObject* parent);
    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

    void Finish(int status, const QByteArray& reason, const QByteArray& body);
    void Fail(QNetworkReply::NetworkError code, const QString& text);

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    QByteArray content;
    qint64 readPosition = 0;
};

class StoryChunkClient : public QObject {
    Q_OBJECT
public:
    explicit StoryChunkClient(QObject* parent = nullptr);
    ~StoryChunkClient() override;

    void SetProxy(const QNetworkProxy& proxy) { proxy_ = proxy; }
    // POSTs body to address with the headers (name, value) given.
    QNetworkReply* Post(const QUrl& address, const QList<QPair<QByteArray, QByteArray>>& headers,
                        const QByteArray& body);

Q_SIGNALS:
    void finished(QNetworkReply* reply);

private:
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
    QPointer<StoryChunkReply> pending;
    QUrl pendingAddress;
    QByteArray pendingRequest;
    QByteArray answer;
    bool retried = false;
};
