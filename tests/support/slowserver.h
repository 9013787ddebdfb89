// A loopback TCP server in the test's own process that answers as a server
// a client must give up on does: not at all, a byte at a time, or with a
// first part and then nothing. Each connection gets, once the client has
// sent `startAfter` (empty: at once), `whole` in one write, then `trickled`
// a byte every `intervalMs` (0: nothing more), and then holds the
// connection open. It counts the connections the client has closed.
//
// Threads: the GUI thread (its sockets' events run in the test's waits).
#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace testsupport {

class SlowServer : public QObject {
public:
    SlowServer(QByteArray wholePart, QByteArray trickledPart, int trickleIntervalMs, QByteArray startMarker = {})
        : whole(std::move(wholePart)), trickled(std::move(trickledPart)), intervalMs(trickleIntervalMs),
          startAfter(std::move(startMarker))
    {
        listening = server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                Take(socket);
        });
    }

    quint16 Port() const { return server.serverPort(); }

    bool listening = false;
    int connections = 0;
    int closedByClient = 0;
    int trickledBytes = 0;

private:
    void Take(QTcpSocket* socket)
    {
        ++connections;
        auto received = std::make_shared<QByteArray>();
        auto started = std::make_shared<bool>(false);
        auto* timer = new QTimer(socket);
        timer->setInterval(intervalMs);
        auto next = std::make_shared<int>(0);
        connect(timer, &QTimer::timeout, socket, [this, socket, timer, next] {
            if (*next >= trickled.size()) {
                timer->stop();
                return;
            }
            socket->write(trickled.constData() + *next, 1);
            socket->flush();
            ++*next;
            ++trickledBytes;
        });
        auto start = [this, socket, timer, started] {
            if (*started)
                return;
            *started = true;
            if (!whole.isEmpty()) {
                socket->write(whole);
                socket->flush();
            }
            if (intervalMs > 0 && !trickled.isEmpty())
                timer->start();
        };
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, start] {
            *received += socket->readAll();
            if (!startAfter.isEmpty() && received->contains(startAfter))
                start();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++closedByClient;
            socket->deleteLater();
        });
        if (startAfter.isEmpty())
            start();
    }

    QTcpServer server;
    QByteArray whole;
    QByteArray trickled;
    int intervalMs;
    QByteArray startAfter;
};

} // namespace testsupport
