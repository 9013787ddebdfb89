// The chunks' HTTP client against canned answers from a loopback server in
// this process: what it sends, and how it reads answers of every shape a
// server may give, the broken ones included.
#include "storyfixture.h"
#include "tests/support/slowserver.h"
#include "upload/chunkclient.h"

#include <QElapsedTimer>

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace storyfixture;

namespace {

// Answers every whole request with the canned bytes, then closes the
// connection when asked to.
class CannedServer : public QObject {
public:
    // Listening without a port lets the system choose a free one on localhost, and Address reads
    // that port back, so the cases can run one after another.
    CannedServer(QByteArray cannedAnswer, bool closeAfter) : answer(std::move(cannedAnswer)), close(closeAfter)
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // Takes every pending connection. The connections count lets the tests tell a kept
            // connection from new ones.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                // Each socket has its own buffer, shared with the lambda, so the bytes of a
                // request that arrives over several reads add up until the request is whole.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    const int end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // The length comes from the first "Content-Length: " header, which is 16
                    // characters long; "Content-Length: 6\r\n" gives 6. The client's requests
                    // carry this header, as OneRequestAsSentAndTheConnectionKept checks.
                    const int lengthAt = buffer->indexOf("Content-Length: ");
                    const int length = buffer->mid(lengthAt + 16, buffer->indexOf("\r\n", lengthAt) - lengthAt - 16).toInt();
                    // If the headers are complete but the body is short, the handler waits for
                    // more reads.
                    if (buffer->size() < end + 4 + length)
                        return;
                    requests << buffer->left(end + 4 + length);
                    // Removing the request just read lets the next request on the same kept
                    // connection start at the front of the buffer.
                    buffer->remove(0, end + 4 + length);
                    // The same canned bytes answer every request. An empty answer leaves the
                    // request pending, which the abort test relies on.
                    socket->write(answer);
                    socket->flush();
                    if (close)
                        socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl Address() const
    {
        // The path keeps its doubled slash, and the request-line check expects the client to send
        // it unchanged.
        return QUrl(QStringLiteral("http://127.0.0.1:%1//upload/api/auth/upload").arg(server.serverPort()));
    }

    QTcpServer server;
    QByteArray answer;
    bool close;
    int connections = 0;
    // Each whole request as it arrived, headers and body together, in order of arrival.
    QList<QByteArray> requests;
};

QNetworkReply* Post(ChunkClient& client, const QUrl& address, const QByteArray& body = "chunk bytes")
{
    // The reply is returned even if it has not finished within 10 s: the failed EXPECT reports the
    // timeout, and the caller's own checks still run.
    QNetworkReply* reply = client.Post(address, {{"X-VINDO-CHUNK-ID", "3"}, {"Content-Type", "application/octet-stream"}},
                                       body);
    EXPECT_TRUE(WaitFor([&] { return reply->isFinished(); }, 10000));
    return reply;
}

TEST(ChunkClient, AnswersOfEveryShape)
{
    // A status of 0 skips the status check, and the body is compared only when the expected error
    // is NoError.
    const struct {
        const char* name;
        QByteArray answer;
        bool close;
        QNetworkReply::NetworkError error;
        int status;
        QByteArray body;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", false, QNetworkReply::NoError, 200, "{}"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n3;x=1\r\nefg\r\n0\r\n\r\n", false,
         QNetworkReply::NoError, 200, "abcdefg"},
        {"until close", "HTTP/1.0 200 OK\r\n\r\nhello", true, QNetworkReply::NoError, 200, "hello"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, QNetworkReply::NoError, 204, ""},
        {"unavailable", "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n", false,
         QNetworkReply::ServiceUnavailableError, 503, ""},
        {"refused MAC", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", false, QNetworkReply::ContentAccessDenied,
         403, ""},
        {"not HTTP", "garbage\r\n\r\n", false, QNetworkReply::ProtocolFailure, 0, ""},
        {"status out of range", "HTTP/1.1 999 What\r\nContent-Length: 0\r\n\r\n", false, QNetworkReply::ProtocolFailure,
         0, ""},
        {"endless headers", "HTTP/1.1 200 OK\r\nX: " + QByteArray(20000, 'a'), false, QNetworkReply::ProtocolFailure, 0,
         ""},
        {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\n\r\n", false, QNetworkReply::ProtocolFailure, 0,
         ""},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
         QNetworkReply::ProtocolFailure, 0, ""},
        {"chunk size past the limit after a chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n7fffffffffffffff\r\n", false,
         QNetworkReply::ProtocolFailure, 0, ""},
        {"endless chunk size line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray(20000, '1'),
         false, QNetworkReply::ProtocolFailure, 0, ""},
        {"endless trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: " + QByteArray(20000, 'a'), false,
         QNetworkReply::ProtocolFailure, 0, ""},
        {"closed mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true,
         QNetworkReply::RemoteHostClosedError, 0, ""},
    };
    // Each case gets its own server and client, so no connection carries over from one shape to
    // the next. The broken shapes all end in ProtocolFailure with no status: no status line,
    // status 999, 20 000 bytes of header, chunk-size line or trailer with no end, a 2 000 000-byte
    // length, and a chunk size that is not hex or is 7fffffffffffffff.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CannedServer server(c.answer, c.close);
        ChunkClient client;
        // NoProxy keeps any proxy set in the environment out of the way of these loopback
        // requests.
        client.SetProxy(QNetworkProxy::NoProxy);
        QNetworkReply* reply = Post(client, server.Address());
        EXPECT_EQ(reply->error(), c.error) << reply->errorString().toStdString();
        if (c.status) {
            EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status);
        }
        if (c.error == QNetworkReply::NoError) {
            EXPECT_EQ(reply->readAll(), c.body);
        }
    }
}

TEST(ChunkClient, OneRequestAsSentAndTheConnectionKept)
{
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", false);
    ChunkClient client;
    client.SetProxy(QNetworkProxy::NoProxy);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Post(client, server.Address(), "body " + QByteArray::number(i))->error(), QNetworkReply::NoError);
    // Three requests over one connection show that the client keeps its connection after an answer
    // that carries a Content-Length.
    EXPECT_EQ(server.connections, 1);
    ASSERT_EQ(server.requests.size(), 3);
    const QByteArray& request = server.requests[2];
    EXPECT_TRUE(request.startsWith("POST //upload/api/auth/upload HTTP/1.1\r\n")) << request.toStdString();
    EXPECT_TRUE(request.contains(QStringLiteral("\r\nHost: 127.0.0.1:%1\r\n").arg(server.server.serverPort()).toUtf8()));
    // "body 2" is 6 bytes long, hence Content-Length 6 in the third request.
    EXPECT_TRUE(request.contains("\r\nContent-Length: 6\r\n"));
    EXPECT_TRUE(request.contains("\r\nX-VINDO-CHUNK-ID: 3\r\n"));
    EXPECT_TRUE(request.endsWith("\r\n\r\nbody 2"));
}

// A request far larger than the kernel takes from a socket at once: what it
// does not take goes out as the socket drains, whole and in order.
TEST(ChunkClient, ARequestLargerThanTheSocketTakesArrivesWholeAndInOrder)
{
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", false);
    ChunkClient client;
    client.SetProxy(QNetworkProxy::NoProxy);
    // 12 * 1024 * 1024 + 5 = 12 582 917 bytes, the length checked below. A patterned body shows
    // reordering as well as loss, which a constant body would not.
    const QByteArray body = Pattern(12 * 1024 * 1024 + 5, 3);
    QNetworkReply* reply = client.Post(server.Address(), {{"X-VINDO-CHUNK-ID", "0"}}, body);
    ASSERT_TRUE(WaitFor([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray& request = server.requests[0];
    EXPECT_TRUE(request.contains("\r\nContent-Length: 12582917\r\n"));
    EXPECT_TRUE(request.endsWith("\r\n\r\n" + body)) << "the body arrived cut, or out of order";
}

TEST(ChunkClient, AServerThatClosesAfterEachAnswerGetsANewConnection)
{
    // Because the server closes after each answer, each of the three posts has to open a new
    // connection, hence 3.
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}", true);
    ChunkClient client;
    client.SetProxy(QNetworkProxy::NoProxy);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Post(client, server.Address())->error(), QNetworkReply::NoError);
    EXPECT_EQ(server.connections, 3);
}

// Abort ends the request in flight at once, as the manager's replies do; the
// next request goes out on a fresh connection.
TEST(ChunkClient, AbortEndsTheRequestAndTheNextOneGoesThrough)
{
    // An empty canned answer keeps the request pending for as long as the test wants.
    CannedServer silent("", false);
    ChunkClient client;
    client.SetProxy(QNetworkProxy::NoProxy);
    int finished = 0;
    QObject::connect(&client, &ChunkClient::finished, [&finished] { ++finished; });
    QNetworkReply* reply = client.Post(silent.Address(), {}, "held");
    // Waiting until the server holds the whole request makes the abort hit a request that has
    // already been sent.
    ASSERT_TRUE(WaitFor([&] { return silent.requests.size() == 1; }, 10000));
    reply->abort();
    // Abort finishes the reply at once: OperationCanceledError is set and the client's finished
    // signal has fired exactly once before control returns.
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    EXPECT_EQ(finished, 1);

    // The server still holds the first socket open, so a count of 2 connections shows the aborted
    // connection was not reused.
    silent.answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    EXPECT_EQ(Post(client, silent.Address())->error(), QNetworkReply::NoError);
    EXPECT_EQ(silent.connections, 2);
    EXPECT_EQ(finished, 2);
}

// A header with a line break in it never reaches the server.
TEST(ChunkClient, AHeaderWithALineBreakIsNotSent)
{
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", false);
    ChunkClient client;
    client.SetProxy(QNetworkProxy::NoProxy);
    // Three kinds of line break are tried: a CR LF pair that would add a header, a bare LF and a
    // bare CR.
    for (const QByteArray& value : {QByteArray("a.wav\r\nX-Extra: 1"), QByteArray("a.wav\nX"), QByteArray("a\r")}) {
        SCOPED_TRACE(value.toStdString());
        QNetworkReply* reply = client.Post(server.Address(), {{"mbFilename", value}}, "body");
        // The error arrives after Post returns, not during it, so a caller that connects to the
        // reply after Post still sees it finish.
        EXPECT_FALSE(reply->isFinished());
        ASSERT_TRUE(WaitFor([&] { return reply->isFinished(); }, 10000));
        EXPECT_EQ(reply->error(), QNetworkReply::ProtocolInvalidOperationError);
    }
    EXPECT_EQ(Post(client, server.Address())->error(), QNetworkReply::NoError);
    // Only the last, clean request reached the server; none of the three refused requests wrote
    // anything.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_FALSE(server.requests[0].contains("mbFilename"));
}

TEST(ChunkClient, NobodyListening)
{
    QTcpServer closed;
    // Taking a free port and closing it again leaves a port where nobody listens, so the connect
    // is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ChunkClient client;
    client.SetProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = Post(client, QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)));
    EXPECT_EQ(reply->error(), QNetworkReply::ConnectionRefusedError);
    EXPECT_FALSE(reply->errorString().isEmpty());
}

} // namespace

// A server that never answers, one that trickles its answer a byte every
// 200 ms (each byte would start the no-progress limit again), and one that
// sends its headers and then nothing: each request ends at its overall
// deadline (shortened here; the no-progress limit stays at 30 s) with
// TimeoutError, and the connection goes. The deadline grows with what the
// request sends: 4000 bytes add two seconds.
TEST(ChunkClient, ASlowServerEndsTheRequestAtItsDeadline)
{
    // Hides the fixture's 30 s default inside this test only.
    constexpr int kDeadlineMs = 1000;
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    // The answer is 40 bytes, so at 200 ms a byte the trickle needs 8 s, and the doubled answer 16
    // s; both run past every deadline. The 4000-byte body raises the deadline to 1000 + 2000 =
    // 3000 ms, the lower bound checked below.
    const struct {
        const char* name;
        QByteArray whole;
        QByteArray trickled;
        int bodyBytes;
        int atLeastMs;
    } cases[] = {
        {"silent", "", "", 10, kDeadlineMs},
        {"trickled", "", answer, 10, kDeadlineMs},
        {"headers, then nothing", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n", "", 10, kDeadlineMs},
        {"trickled, a larger request", "", answer + answer, 4000, kDeadlineMs + 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SlowServer server(c.whole, c.trickled, 200, "\r\n\r\n");
        ASSERT_TRUE(server.listening);
        ChunkClient client;
        client.SetProxy(QNetworkProxy::NoProxy);
        // Sets the overall deadline only; the no-progress limit keeps its 30 s.
        client.SetAnswerDeadline(kDeadlineMs);
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* reply =
            client.Post(QUrl(QStringLiteral("http://127.0.0.1:%1/upload").arg(server.Port())), {}, QByteArray(c.bodyBytes, 'x'));
        ASSERT_TRUE(WaitFor([&] { return reply->isFinished(); }, 20000)) << "still waiting after 20 s";
        // Only a lower bound is checked: the request must not end before its deadline.
        EXPECT_GE(clock.elapsed(), c.atLeastMs);
        EXPECT_EQ(reply->error(), QNetworkReply::TimeoutError) << reply->errorString().toStdString();
        // closedByClient reaching 1 shows that the client dropped the connection instead of
        // leaving it open.
        EXPECT_TRUE(WaitFor([&] { return server.closedByClient == 1; }, 10000)) << "the connection stayed";
    }
}
