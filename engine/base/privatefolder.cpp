#include "engine/base/privatefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

} // namespace

bool IsPrivateFolder(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 07777) == kPrivateFolderMode;
}

bool TakePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), kPrivateFolderMode) == 0) {
        // The process's umask may have taken bits: set them as meant.
        return chmod(path.c_str(), kPrivateFolderMode) == 0;
    }
    return errno == EEXIST && IsPrivateFolder(path);
}

bool KeepPrivateFolder(const std::string& path)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        return false;
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // An existing folder answers EEXIST (or EACCES above the user's
        // home); only a folder made here is set, the last one below.
        if (mkdir(part.c_str(), kPrivateFolderMode) == 0 && chmod(part.c_str(), kPrivateFolderMode) != 0)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    return (info.st_mode & 07777) == kPrivateFolderMode || chmod(folder.c_str(), kPrivateFolderMode) == 0;
}
