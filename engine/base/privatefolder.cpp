#include "engine/base/privatefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr mode_t kPrivateFolderMode = 0700;
} // namespace

bool IsPrivateFolder(const char* path)
{
    struct stat info {};
    return lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 07777) == kPrivateFolderMode;
}

bool TakePrivateFolder(const char* path)
{
    if (mkdir(path, kPrivateFolderMode) == 0) {
        // The process's umask may have taken bits: set them as meant.
        return chmod(path, kPrivateFolderMode) == 0;
    }
    return errno == EEXIST && IsPrivateFolder(path);
}
