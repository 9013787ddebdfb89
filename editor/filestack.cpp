/*
 * Checked file copies on POSIX calls, plus the work-file stack built on them. CopyDescriptor moves
 * the bytes, first by in-kernel copy_file_range and else by a read-and-write loop, and
 * CopyFileChecked wraps it with open, length and close checks. ReplaceFileChecked and
 * MoveFileChecked put a file in the target's place through rename, so the target is either the old
 * file or the whole new one. FileStack names entries from its pattern and depth: Push and
 * PushCopied fill a new slot, while Pop and RestoreFirst move an entry over currentFile.
 */
#include "editor/filestack.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// The read-and-write fallback's block, for file systems without in-kernel copy.
constexpr size_t kCopyBlockBytes = size_t(1) << 20;
// Most bytes one copy_file_range call is asked for.
constexpr size_t kCopyRangeBytes = size_t(1) << 30;

// Retries on EINTR and carries on after partial writes; any other zero or negative return is a
// failure, so a full disk ends the loop instead of spinning.
bool WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= size_t(n);
    }
    return true;
}

// Copies `length` bytes from the start of in to out; false on any short or
// failed transfer.
bool CopyDescriptor(int in, int out, off_t length)
{
    off_t done = 0;
    bool inKernel = true;
    while (inKernel && done < length) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr,
                                            size_t(std::min<off_t>(length - done, off_t(kCopyRangeBytes))), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // The fallback is taken only when the very first call fails as unsupported, so no byte has
        // moved yet and both descriptors still stand at offset 0 for the read loop.
        if (n < 0 && done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            inKernel = false;
            break;
        }
        // A zero before length is reached means the source holds fewer bytes than fstat reported,
        // which counts as a failure.
        if (n <= 0)
            return false;
        done += n;
    }
    if (inKernel)
        return done == length;
    std::vector<char> block(kCopyBlockBytes);
    while (done < length) {
        const ssize_t n = ::read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (!WriteAll(out, block.data(), size_t(n)))
            return false;
        done += n;
    }
    return done == length;
}

} // namespace

bool CopyFileChecked(const QString& source, const QString& target, bool sync)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info {};
    // Only regular files pass, because st_size gives the number of bytes to copy.
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    // A new target gets mode 0644; O_TRUNC drops any old contents before the copy.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = CopyDescriptor(in, out, info.st_size);
    if (ok && sync)
        ok = ::fsync(out) == 0;
    // close runs even after a failure, so the descriptor is always released, and its error also
    // fails the copy.
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (!ok)
        ::unlink(to.constData());
    return ok;
}

bool ReplaceFileChecked(const QString& source, const QString& target)
{
    const QFileInfo targetInfo(target);
    // The temporary file sits in target's own folder, so the rename below stays on one file
    // system; mkstemp fills in the Xs and creates the file, which CopyFileChecked then reopens and
    // truncates.
    QByteArray pattern = QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.zuvo-edit-XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    ::close(fd);
    const QString fresh = QFile::decodeName(pattern);
    bool ok = CopyFileChecked(source, fresh, true);
    if (ok) {
        struct stat info {};
        // The target's permission bits are copied only when a target exists; otherwise the file
        // keeps the mode mkstemp created it with.
        if (::stat(QFile::encodeName(target).constData(), &info) == 0)
            ::chmod(pattern.constData(), info.st_mode & 07777);
        ok = ::rename(pattern.constData(), QFile::encodeName(target).constData()) == 0;
    }
    if (!ok)
        ::unlink(pattern.constData());
    return ok;
}

bool MoveFileChecked(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // stat, chmod and fsync all act through this one descriptor, so they reach the same file that
    // is renamed below.
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        struct stat targetInfo {};
        if (::stat(to.constData(), &targetInfo) == 0)
            ::fchmod(fd, targetInfo.st_mode & 07777);
        ok = ::fsync(fd) == 0;
    }
    ::close(fd);
    if (!ok)
        return false;
    if (::rename(from.constData(), to.constData()) == 0)
        return true;
    // Only a cross-device rename falls back to copying; any other rename error returns false with
    // both files in place.
    if (errno != EXDEV)
        return false;
    // Another file system: the copy takes the target's place, then the
    // source goes.
    if (!ReplaceFileChecked(source, target))
        return false;
    ::unlink(from.constData());
    return true;
}

FileStack::~FileStack()
{
    Clear();
}

void FileStack::Init(const QString& folderPath, const QString& namePattern)
{
    folder.setPath(folderPath);
    if (!folder.exists())
        QDir().mkpath(folderPath);
    pattern = namePattern.isEmpty() ? QStringLiteral("temp_%1.bin") : namePattern;
}

QString FileStack::EntryPath(int depth) const
{
    QString name = pattern;
    // Every "%1" becomes the depth, so "temp_%1.bin" at depth 3 gives "temp_3.bin".
    name.replace(QStringLiteral("%1"), QString::number(depth));
    return folder.absolutePath() + QLatin1Char('/') + name;
}

void FileStack::NewSlot(QFile& file)
{
    // The depth is the current size, so the bottom entry is 0 and a stack of two entries gets
    // depth 2 next.
    const QString path = EntryPath(paths.size());
    file.setFileName(path);
    QFile::remove(path);
    paths.append(path);
}

bool FileStack::Push()
{
    QFile entry;
    NewSlot(entry);
    if (CopyFileChecked(currentFile, entry.fileName(), false))
        return true;
    // CopyFileChecked has already removed its partial file, so only the list entry remains to be
    // undone.
    paths.removeLast();
    errorText = QStringLiteral("push current failed");
    return false;
}

bool FileStack::PushCopied(const QString& copied)
{
    QFile entry;
    NewSlot(entry);
    // copied lies in the stack's folder, so this rename moves the file without copying its bytes.
    if (!copied.isEmpty() &&
        ::rename(QFile::encodeName(copied).constData(), QFile::encodeName(entry.fileName()).constData()) == 0)
        return true;
    // A copy that could not be renamed is deleted so it does not linger in the folder.
    if (!copied.isEmpty())
        QFile::remove(copied);
    if (CopyFileChecked(currentFile, entry.fileName(), false))
        return true;
    paths.removeLast();
    errorText = QStringLiteral("push current failed");
    return false;
}

bool FileStack::Pop()
{
    if (paths.isEmpty())
        return false;
    const QString top = paths.last();
    if (!QFileInfo::exists(top)) {
        paths.removeLast();
        errorText = QStringLiteral("copy top stack item none existing file");
        return false;
    }
    // On failure the entry stays on the stack so the undo can be tried again.
    if (!MoveFileChecked(top, currentFile)) {
        errorText = QStringLiteral("copy top stack item to the current failed");
        return false;
    }
    paths.removeLast();
    // Entries of a stack whose pattern has no depth share one file: it may
    // be a lower entry's too, which is then gone as well (as when NewSlot
    // reused the name).
    QFile::remove(top);
    return true;
}

bool FileStack::RestoreFirst()
{
    // Only an entry whose file went is passed over: a later version standing
    // in for the original because a copy failed (a full disk) would be
    // reported as the original, and the history that still holds it cleared.
    for (int i = 0; i < paths.size(); ++i) {
        if (!QFileInfo::exists(paths[i]))
            continue;
        // The first entry whose file exists ends the loop either way: success clears the whole
        // stack, and failure leaves it untouched.
        if (MoveFileChecked(paths[i], currentFile)) {
            Clear();
            return true;
        }
        errorText = QStringLiteral("copy last stack item to the current failed");
        return false;
    }
    // An empty stack, or one whose files are all gone, returns false without setting errorText.
    return false;
}

void FileStack::DropTop()
{
    if (paths.isEmpty())
        return;
    QFile::remove(paths.takeLast());
}

void FileStack::Clear()
{
    // Entries are deleted from the top down, in the order they are taken off the list.
    while (!paths.isEmpty())
        QFile::remove(paths.takeLast());
    errorText.clear();
}
