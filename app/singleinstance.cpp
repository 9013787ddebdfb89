#include "app/singleinstance.h"

#include "host/ownfolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

QString InstanceKey(const QString& basePath)
{
    if (basePath.isEmpty())
        return QLatin1String(kInstanceKey);
    const QByteArray hash = QCryptographicHash::hash(basePath.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QLatin1String(kInstanceKey) + QLatin1Char('-') + QString::fromLatin1(hash.left(16));
}

namespace {

// How many names the fallback folder tries before it makes one of a random
// name (a second start then finds no instance to hand over to).
constexpr int kFallbackFolderNames = 8;
} // namespace

QString InstanceFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QString::fromLocal8Bit(runtime);
    // The shared temporary folder is only used through a folder named for
    // this user that is the user's own and owner-only: a folder another user
    // made first (or opened up) would hand them the next start's link with
    // its password. Such a name is passed over for the next one, which every
    // start tries in the same order.
    const QString base = QDir::tempPath() + QStringLiteral("/zuvolive-") + QString::number(getuid());
    for (int i = 0; i < kFallbackFolderNames; ++i) {
        const QString folder = i == 0 ? base : base + QLatin1Char('-') + QString::number(i);
        if (TakeOwnFolder(folder))
            return folder;
    }
    QByteArray made = QFile::encodeName(base) + "-XXXXXX";
    if (mkdtemp(made.data()))
        return QFile::decodeName(made);
    return QString();
}

SingleInstanceGuard::SingleInstanceGuard(const QString& key, const QString& folder)
    : key_(key), folder_(folder),
      lock_(std::make_unique<QLockFile>(folder + QLatin1Char('/') + key + QStringLiteral(".lock")))
{
    // No age limit: a lock is stale only when its owner's process is gone.
    lock_->setStaleLockTime(0);
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

bool SingleInstanceGuard::TryLock()
{
    held_ = lock_->tryLock(0);
    return held_;
}

StartDecision SingleInstanceGuard::Start(const QByteArray& message)
{
    if (TryLock())
        return StartDecision::First;
    if (HandOverMessage(ServerName(), message))
        return StartDecision::HandedOver;
    if (TryLock())
        return StartDecision::First;
    return StartDecision::Unanswered;
}

QString SingleInstanceGuard::ServerName() const
{
    return folder_ + QLatin1Char('/') + key_;
}

bool ListenForHandOver(QLocalServer* server, const QString& name)
{
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    return server->listen(name);
}

bool HandOverMessage(const QString& serverName, const QByteArray& message, int timeoutMs)
{
    QLocalSocket socket;
    // The running instance takes its lock before it listens (it builds its
    // application object in between), so a refused or missing server is
    // tried again until the connect time is up.
    QDeadlineTimer connectDeadline(timeoutMs);
    for (;;) {
        socket.connectToServer(serverName, QIODevice::WriteOnly);
        if (socket.waitForConnected(int(qMax<qint64>(0, connectDeadline.remainingTime()))))
            break;
        socket.abort();
        if (connectDeadline.hasExpired())
            return false;
        QThread::msleep(kHandOverRetryMs);
    }
    qint64 written = 0;
    while (written < message.size()) {
        const qint64 n = socket.write(message.constData() + written, message.size() - written);
        if (n < 0)
            return false;
        written += n;
    }
    bool delivered = true;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) {
            delivered = false;
            break;
        }
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return delivered;
}
