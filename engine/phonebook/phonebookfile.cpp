#include "engine/phonebook/phonebookfile.h"

#include "engine/base/trace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

bool WriteAll(int fd, const char* text, int32_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, text, size_t(length));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text += written;
        length -= int32_t(written);
    }
    return true;
}

// Syncs and closes fd; errno holds the first failure.
bool Finish(int fd, bool ok)
{
    int failure = ok ? 0 : (errno ? errno : EIO);
    if (failure == 0 && fsync(fd) != 0)
        failure = errno;
    if (close(fd) != 0 && failure == 0)
        failure = errno;
    errno = failure;
    return failure == 0;
}

} // namespace

int32_t SavePhonebookFile(const char* path, const char* text, int32_t length)
{
    if (!path || length < 0 || (length > 0 && !text)) {
        errno = EINVAL;
        return -1;
    }
    char temporary[4096];
    if (snprintf(temporary, sizeof temporary, "%s.tmp", path) >= int(sizeof temporary)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kOwnerOnly);
    if (fd < 0)
        return -1;
    // A temporary file left over from an earlier failure keeps its old mode.
    bool ok = fchmod(fd, kOwnerOnly) == 0 && WriteAll(fd, text, length);
    ok = Finish(fd, ok);
    if (ok && rename(temporary, path) == 0)
        return 0;
    const int savedErrno = errno;
    unlink(temporary);
    errno = savedErrno;
    return -1;
}

int32_t AppendPhonebookFile(const char* path, const char* text, int32_t length)
{
    if (!path || length < 0 || (length > 0 && !text)) {
        errno = EINVAL;
        return -1;
    }
    bool created = true;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    if (fd < 0)
        return -1;
    // A row the disk takes only in part (full, over quota, over the size
    // limit) is cut off again: the next load would read a station cut short,
    // and the next append would join onto it.
    const off_t oldLength = lseek(fd, 0, SEEK_END);
    const bool written = oldLength >= 0 && fchmod(fd, kOwnerOnly) == 0 && WriteAll(fd, text, length);
    if (Finish(fd, written))
        return 0;
    const int failure = errno;
    if (created)
        unlink(path);
    else if (oldLength >= 0 && truncate(path, oldLength) != 0)
        TraceLog(1, "could not cut a failed append off %s", path);
    errno = failure;
    return -1;
}
