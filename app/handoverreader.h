// HandOverReader: collects one second start's ArgumentMessage from a local
// socket without blocking the GUI thread. It reads until the peer
// disconnects, a whole maximal message (2051 bytes) has arrived, or 1000 ms
// have passed, then emits Finished once with what arrived (possibly nothing)
// and deletes itself and the socket later. Lives on the GUI thread.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QTimer>

class QLocalSocket;

class HandOverReader : public QObject {
    Q_OBJECT
public:
    // Takes ownership of socket.
    HandOverReader(QLocalSocket* socket, int timeoutMs, QObject* parent = nullptr);

Q_SIGNALS:
    void Finished(QByteArray message);

private Q_SLOTS:
    void ReadAvailable();
    void Finish();

private:
    QLocalSocket* socket_;
    QTimer deadline_;
    QByteArray message_;
    bool finished_ = false;
};
