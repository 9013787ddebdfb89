#include "stations/zipentries.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// General-purpose bit 11: the entry's name is UTF-8.
constexpr uLong kUtf8NameFlag = 0x0800;
// "Made by" Unix, format version 2.0: other readers then take the name's
// bytes as they stand instead of converting them from a DOS code page, and
// the entry's mode from the high half of the external attributes.
constexpr uLong kMadeByUnix = (3 << 8) | 20;
// Sizes from this one on need the format's 64-bit extension.
constexpr qint64 kZip64FromSize = 0xffffffffLL;
// The DOS date of an entry covers 1980 to 2107.
constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;
constexpr int kCopyBlockBytes = 64 * 1024;

// minizip's file functions are stdio's; only the open is ours, so the
// archive's "path" is a pointer to the caller's descriptor.
voidpf ZCALLBACK OpenDescriptor(voidpf, const void* descriptor, int mode)
{
    if (!descriptor || !(mode & ZLIB_FILEFUNC_MODE_WRITE))
        return nullptr;
    const int copy = fcntl(*static_cast<const int*>(descriptor), F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return nullptr;
    FILE* stream = fdopen(copy, "wb");
    if (!stream)
        close(copy);
    return stream;
}

tm_zip EntryTime(const QDateTime& modified)
{
    const QDateTime local = modified.toLocalTime();
    const int year = qBound(kFirstDosYear, local.date().year(), kLastDosYear);
    tm_zip time{};
    time.tm_sec = uInt(local.time().second());
    time.tm_min = uInt(local.time().minute());
    time.tm_hour = uInt(local.time().hour());
    time.tm_mday = uInt(local.date().day());
    time.tm_mon = uInt(local.date().month() - 1);
    time.tm_year = uInt(year);
    return time;
}

} // namespace

zipFile ZipCreateOnDescriptor(int fd)
{
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = OpenDescriptor;
    return zipOpen2_64(&fd, APPEND_STATUS_CREATE, nullptr, &functions);
}

int ZipAddFile(zipFile archive, const QString& path, const QString& entryName)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return ZIP_ERRNO;
    zip_fileinfo info{};
    info.tmz_date = EntryTime(QFileInfo(source).lastModified());
    struct stat status {};
    if (fstat(source.handle(), &status) == 0)
        info.external_fa = uLong(status.st_mode & (S_IFMT | 07777)) << 16;
    const QByteArray name = QString(entryName).replace(QLatin1Char('\\'), QLatin1Char('/')).toUtf8();
    int error = zipOpenNewFileInZip4_64(archive, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                        nullptr, 0, kMadeByUnix, kUtf8NameFlag, source.size() >= kZip64FromSize ? 1 : 0);
    if (error != ZIP_OK)
        return error;
    std::vector<char> block(kCopyBlockBytes);
    for (;;) {
        const qint64 got = source.read(block.data(), qint64(block.size()));
        if (got < 0) {
            error = ZIP_ERRNO;
            break;
        }
        if (got == 0)
            break;
        error = zipWriteInFileInZip(archive, block.data(), unsigned(got));
        if (error != ZIP_OK)
            break;
    }
    const int closed = zipCloseFileInZip(archive);
    return error != ZIP_OK ? error : closed;
}

unzFile UnzOpenPath(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return unzOpen64(name.constData());
}

bool UnzCurrentEntry(unzFile archive, ZipEntry* entry)
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // The name's length is a 16-bit field of the entry's header.
    std::vector<char> bytes(info.size_filename + 1);
    if (unzGetCurrentFileInfo64(archive, &info, bytes.data(), uLong(bytes.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    const QByteArray raw(bytes.data(), int(info.size_filename));
    entry->name = (info.flag & kUtf8NameFlag) ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
    entry->size = info.uncompressed_size;
    return true;
}

ZipDirectory UnzReadDirectory(unzFile archive, int maxEntries, QVector<ZipEntry>* entries)
{
    entries->clear();
    // Counted while read: the count the directory claims is only a claim.
    int step = unzGoToFirstFile(archive);
    for (; step == UNZ_OK; step = unzGoToNextFile(archive)) {
        if (entries->size() == maxEntries) {
            entries->clear();
            return ZipDirectory::TooMany;
        }
        ZipEntry entry;
        if (!UnzCurrentEntry(archive, &entry))
            return ZipDirectory::Unreadable;
        entries->append(entry);
    }
    return step == UNZ_END_OF_LIST_OF_FILE ? ZipDirectory::Complete : ZipDirectory::Unreadable;
}

ZipExtract UnzExtractCurrent(unzFile archive, const ZipEntry& entry, QIODevice* target, quint64* extracted)
{
    quint64 written = 0;
    if (extracted)
        *extracted = 0;
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return ZipExtract::Unreadable;
    std::vector<char> block(kCopyBlockBytes);
    ZipExtract result = ZipExtract::Whole;
    for (;;) {
        const int got = unzReadCurrentFile(archive, block.data(), unsigned(block.size()));
        if (got < 0) {
            result = ZipExtract::Unreadable;
            break;
        }
        if (got == 0)
            break;
        // A short write (the disk filled up in the middle) is tried again
        // for the rest, which then fails with the device's own error.
        qint64 done = 0;
        while (done < got) {
            const qint64 more = target->write(block.data() + done, got - done);
            if (more <= 0)
                break;
            done += more;
        }
        written += quint64(done);
        if (done < got) {
            result = ZipExtract::TargetRefused;
            break;
        }
    }
    // The reader checks the CRC (zlib's CRC-32 of the bytes it inflated)
    // here when all the directory's bytes were read, which is what
    // EndsEarly leaves; its own error counts when nothing else went wrong
    // first.
    const int closed = unzCloseCurrentFile(archive);
    if (extracted)
        *extracted = written;
    if (result != ZipExtract::Whole)
        return result;
    if (written < entry.size)
        return ZipExtract::EndsEarly;
    if (closed == UNZ_CRCERROR)
        return ZipExtract::WrongChecksum;
    if (closed != UNZ_OK || written != entry.size)
        return ZipExtract::Unreadable;
    return ZipExtract::Whole;
}
