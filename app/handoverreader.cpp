/*
 * Reads one argument message from a local socket without blocking. ReadAvailable appends up to the
 * room left in the buffer. Finish runs on disconnect, on error, when the message is full or when
 * the deadline fires. It takes any last buffered bytes, detaches from the socket and aborts it,
 * emits Finished, and schedules deletion. finished_ turns every later call into a no-op, so
 * Finished is emitted once.
 */
#include "app/handoverreader.h"

#include "app/argumentmessage.h"

#include <QLocalSocket>

HandOverReader::HandOverReader(QLocalSocket* socket, int timeoutMs, QObject* parent)
    : QObject(parent), socket_(socket)
{
    // Parenting the socket to the reader deletes the socket when the reader deletes itself.
    socket_->setParent(this);
    message_.reserve(kArgumentMessageMaxSize);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &HandOverReader::Finish);
    connect(socket_, &QLocalSocket::readyRead, this, &HandOverReader::ReadAvailable);
    connect(socket_, &QLocalSocket::disconnected, this, &HandOverReader::Finish);
    connect(socket_, &QLocalSocket::errorOccurred, this,
            &HandOverReader::Finish);
    deadline_.start(timeoutMs);
    // Bytes (or the disconnect) may have come before the connections above.
    QMetaObject::invokeMethod(this, "ReadAvailable", Qt::QueuedConnection);
}

void HandOverReader::ReadAvailable()
{
    if (finished_)
        return;
    // Reading no more than the room left caps the buffer at kArgumentMessageMaxSize; bytes beyond
    // that are left unread and dropped by the abort in Finish.
    const int room = kArgumentMessageMaxSize - message_.size();
    if (room > 0)
        message_.append(socket_->read(room));
    // The state test catches a peer that disconnected before the disconnected signal was
    // connected.
    if (message_.size() >= kArgumentMessageMaxSize || socket_->state() == QLocalSocket::UnconnectedState)
        Finish();
}

void HandOverReader::Finish()
{
    if (finished_)
        return;
    // What arrived together with the disconnect is still in the buffer.
    const int room = kArgumentMessageMaxSize - message_.size();
    if (room > 0 && socket_->bytesAvailable() > 0)
        message_.append(socket_->read(room));
    finished_ = true;
    deadline_.stop();
    // Detaching before abort keeps the disconnected or error signals that abort may raise from
    // re-entering Finish.
    socket_->disconnect(this);
    socket_->abort();
    Q_EMIT Finished(message_);
    // deleteLater, not delete, because Finish runs inside a signal from the socket or the timer.
    deleteLater();
}
