// The provisioning requester's reply handlers fed real replies: a small HTTP
// server on 127.0.0.1 answers each GET the test sends with a canned status
// and body.
#include "stations/provisioningrequester.h"
#include "tests/support/slowserver.h"
#include "tests/support/waitfor.h"
#include "windowbase/replysize.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers every request with one status line and body, then closes.
class CannedHttpServer : public QObject {
public:
    // Port 0 asks the system for a free port, and Url() reads the chosen one back, so tests never
    // depend on a fixed port.
    CannedHttpServer()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the loop drains
            // them all.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Bytes collect in request_ until the blank line that ends the headers
                    // arrives; a GET carries no body, so that line completes the request.
                    request_ += socket->readAll();
                    if (!request_.contains("\r\n\r\n"))
                        return;
                    // Cleared so that the next request's headers are searched from nothing.
                    request_.clear();
                    // status and body are read when the answer is written, so a test may change
                    // them between requests. Content-Length is the body's byte count: for
                    // {"sip_srv":"sip.test"} it is 22.
                    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Closing after the answer, together with Connection: close, keeps the manager
                    // from reusing this socket for the next case.
                    socket->disconnectFromHost();
                });
                // The socket is the context of its lambdas, so they go with it when it deletes
                // itself after the disconnect.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Tests assert this before sending anything; false means the bind failed.
        listening = server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
    }
    // The path is never checked; every path gets the same answer.
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/config").arg(server_.serverPort())); }

    bool listening = false;
    QByteArray status = "200 OK";
    // An empty body is sent with Content-Length: 0.
    QByteArray body;

private:
    QTcpServer server_;
    QByteArray request_;
};

// Which of the requester's three reply handlers a case feeds.
enum class Handler { Config, ConfigOld, ConfigCommon };

// Lets the case table choose a handler by value.
void Handle(ProvisioningRequester& requester, Handler handler, QNetworkReply* reply)
{
    switch (handler) {
    case Handler::Config:
        requester.replyFinishedConfig(reply);
        break;
    case Handler::ConfigOld:
        requester.replyFinishedConfigOld(reply);
        break;
    case Handler::ConfigCommon:
        requester.replyFinishedConfigCommon(reply);
        break;
    }
}

// Each case sends one request and feeds its reply to one handler. It then checks the emitted
// object, lastConfig, the status text, the wait cursor and the reply's deletion.
TEST(ProvisioningRequester, RepliesBecomeObjectsOrNone)
{
    const struct {
        Handler handler;
        QByteArray status;
        QByteArray body;
        // The ConfigCommon failures expect no signal. Every Config and ConfigOld case expects one,
        // with an empty object on failure.
        bool emitted;
        QByteArray object; // compact JSON of the emitted object
        QString statusText;
    } cases[] = {
        {Handler::Config, "200 OK", R"({"sip_srv":"sip.test"})", true, R"({"sip_srv":"sip.test"})",
         "Downloaded configuration successfully"},
        {Handler::ConfigOld, "200 OK", R"({"pb_url":"x"})", true, R"({"pb_url":"x"})",
         "Downloaded configuration successfully"},
        {Handler::Config, "200 OK", "{}", true, "{}", "No configuration available"},
        {Handler::Config, "200 OK", "[1,2]", true, "{}", "No configuration available"},
        {Handler::Config, "200 OK", "{not json", true, "{}", "No configuration available"},
        {Handler::Config, "404 Not Found", R"({"sip_srv":"sip.test"})", true, "{}", "No configuration available"},
        {Handler::ConfigOld, "500 Internal Server Error", "", true, "{}", "No configuration available"},
        {Handler::ConfigCommon, "200 OK", R"({"SIP":{"Server":"s"}})", true, R"({"SIP":{"Server":"s"}})",
         "Downloaded configuration successfully"},
        // More than any configuration: given up, not read, whatever it holds.
        {Handler::Config, "200 OK", QByteArray(kMaxWebFileBytes + 1, ' ') + R"({"sip_srv":"sip.test"})", true, "{}",
         "No configuration available"},
        {Handler::ConfigCommon, "404 Not Found", "", false, "", ""},
        {Handler::ConfigCommon, "200 OK", "[]", false, "", ""},
    };
    // One server serves every case; its status and body are swapped before each request.
    CannedHttpServer server;
    ASSERT_TRUE(server.listening);
    QNetworkAccessManager manager;
    for (const auto& c : cases) {
        server.status = c.status;
        server.body = c.body;
        // A fresh requester per case, so lastConfig and statusText start empty.
        ProvisioningRequester requester;
        QSignalSpy emitted(&requester, &ProvisioningRequester::updateWithJSON);
        QNetworkReply* reply = manager.get(QNetworkRequest(server.Url()));
        // Await records the reply the requester waits for and sets the wait cursor, which the next
        // line expects.
        requester.Await(reply);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        // The event loop does not run between the get and this spy, so the finished signal cannot
        // be missed.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The last 40 body bytes name the failing case; for the oversized body they show the JSON
        // after the spaces.
        ASSERT_TRUE(finished.wait(10000)) << c.body.right(40).constData();
        // Connected before the handler runs, so the deletion the handler schedules is seen once
        // the event loop runs.
        QSignalSpy destroyed(reply, &QObject::destroyed);
        Handle(requester, c.handler, reply);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor goes";
        ASSERT_EQ(emitted.count(), c.emitted ? 1 : 0) << c.status.constData() << " " << c.body.right(40).constData();
        if (c.emitted) {
            // The signal's first argument is the object. Compact JSON gives a byte-exact
            // comparison with the table.
            const QJsonObject object = emitted.at(0).at(0).value<QJsonObject>();
            EXPECT_EQ(QJsonDocument(object).toJson(QJsonDocument::Compact), c.object);
            // lastConfig is compared only for non-empty objects.
            if (!object.isEmpty()) {
                EXPECT_EQ(requester.lastConfig, object);
            }
        }
        EXPECT_EQ(requester.statusText, c.statusText) << c.body.right(40).constData();
        // A deleteLater takes effect only when the event loop runs, which this wait provides.
        EXPECT_TRUE(destroyed.wait(5000)) << "the reply is scheduled for deletion";
    }
}

TEST(ProvisioningRequester, AReplyNotWaitedForIsIgnored)
{
    CannedHttpServer server;
    ASSERT_TRUE(server.listening);
    server.body = R"({"sip_srv":"sip.test"})";
    QNetworkAccessManager manager;
    ProvisioningRequester requester;
    QSignalSpy emitted(&requester, &ProvisioningRequester::updateWithJSON);
    QNetworkReply* waited = manager.get(QNetworkRequest(server.Url()));
    // The stray reply is never awaited; the test owns it and deletes it at the end of the scope.
    std::unique_ptr<QNetworkReply> stray(manager.get(QNetworkRequest(server.Url())));
    requester.Await(waited);
    QSignalSpy strayFinished(stray.get(), &QNetworkReply::finished);
    ASSERT_TRUE(strayFinished.wait(10000));
    // The stray reply is finished and valid, yet it is passed over because it is not the awaited
    // one.
    requester.replyFinishedConfig(stray.get());
    EXPECT_EQ(emitted.count(), 0);
    EXPECT_TRUE(requester.statusText.isEmpty());
    // The waited reply may already have finished while the stray one was awaited; a spy made
    // afterwards would then wait in vain.
    if (!waited->isFinished()) {
        QSignalSpy finished(waited, &QNetworkReply::finished);
        ASSERT_TRUE(finished.wait(10000));
    }
    // Only the awaited reply emits, exactly once.
    requester.replyFinishedConfig(waited);
    EXPECT_EQ(emitted.count(), 1);
    // The request slots send nothing in this program.
    requester.requestConfig();
    requester.requestConfigOld();
    requester.requestConfigCommon();
    // Handling the awaited reply removed the cursor, and the request slots set none.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(emitted.count(), 1);
}

} // namespace

// A server that never answers, one that trickles its answer a byte every
// 200 ms, and one that sends its headers and then nothing: the request ends
// at its deadline (shortened here), as a failed request is said ("No
// configuration available"), and the connection goes.
TEST(ProvisioningRequester, ASlowServerIsGivenUpAtTheDeadline)
{
    // Shortened so that all three cases end within seconds.
    constexpr int kDeadlineMs = 1000;
    const QByteArray body = R"({"SIP":{"Server":"s"}})";
    // The headers promise the whole body. At a byte every 200 ms the trickled case would need 18.6
    // s: 71 header bytes plus 22 body bytes, 93 in all. The stalled case never completes. Only the
    // deadline can end either one.
    const QByteArray headers = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                               QByteArray::number(body.size()) + "\r\n\r\n";
    const struct {
        const char* name;
        QByteArray whole;
        QByteArray trickled;
    } cases[] = {
        {"silent", "", ""},
        {"trickled", "", headers + body},
        {"headers, then nothing", headers, ""},
    };
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SlowServer server(c.whole, c.trickled, 200, "\r\n\r\n");
        ASSERT_TRUE(server.listening);
        ProvisioningRequester requester;
        requester.deadlineMs = kDeadlineMs;
        // Here the manager's finished signal drives the handler. The requester is the receiver
        // context, so this connection ends when the requester is destroyed at the end of the
        // iteration.
        QObject::connect(&manager, &QNetworkAccessManager::finished, &requester,
                         &ProvisioningRequester::replyFinishedConfig);
        QSignalSpy emitted(&requester, &ProvisioningRequester::updateWithJSON);
        QElapsedTimer clock;
        clock.start();
        requester.Await(manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/config").arg(server.Port())))));
        // Waits up to 20 s for the single emission that the deadline should bring.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return emitted.count() > 0; }, 20000, 10)) << "still waiting after 20 s";
        // At least a second elapsed, so the deadline, not the server, ended the request.
        EXPECT_GE(clock.elapsed(), kDeadlineMs);
        // A failed request emits an empty object.
        EXPECT_EQ(emitted.at(0).at(0).value<QJsonObject>(), QJsonObject());
        EXPECT_EQ(requester.statusText, "No configuration available");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor goes";
        // Exactly one close by the client shows that the abandoned connection was dropped, not
        // left open.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return server.closedByClient == 1; }, 10000, 10))
            << "the connection stayed";
    }
}
