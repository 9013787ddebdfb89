#include "stations/writefailure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Room beyond the file's old size that a new version of it may need.
constexpr qint64 kProbeSlackBytes = 4096;
} // namespace

QString WriteFailureReason(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QCoreApplication::translate("WriteFailure", "the disk is full");
    return QString::fromLocal8Bit(std::strerror(error));
}

int ProbeWrite(const QString& folder, qint64 bytes)
{
    QByteArray path = QFile::encodeName(folder) + "/.write-probe-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return errno;
    int error = 0;
    const QByteArray block(4096, '\0');
    for (qint64 left = bytes; left > 0 && error == 0;) {
        const ssize_t written = write(fd, block.constData(), size_t(qMin<qint64>(left, block.size())));
        if (written < 0 && errno != EINTR)
            error = errno;
        else if (written > 0)
            left -= written;
    }
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    close(fd);
    unlink(path.constData());
    return error;
}

SettingsWriteCheck::SettingsWriteCheck(const QSettings& store) : store_(store)
{
    errorBefore_ = store.status() != QSettings::NoError;
    struct stat info {};
    existed_ = stat(QFile::encodeName(store.fileName()).constData(), &info) == 0;
    inode_ = quint64(info.st_ino);
    size_ = qint64(info.st_size);
}

int SettingsWriteCheck::Result() const
{
    if (store_.status() == QSettings::NoError)
        return 0;
    const QString path = store_.fileName();
    struct stat info {};
    const bool exists = stat(QFile::encodeName(path).constData(), &info) == 0;
    if (errorBefore_ && exists && (!existed_ || quint64(info.st_ino) != inode_))
        return 0; // replaced: the error is an old one
    // The file's size again and a page: the room a new version needs.
    const int error = ProbeWrite(QFileInfo(path).absolutePath(), size_ + kProbeSlackBytes);
    if (errorBefore_ && error == 0)
        return 0; // nothing was left to write, and the disk has room
    return error != 0 ? error : EIO;
}
