// Archives handed to the restore, read as a restore reads them: the
// directory (no more entries than asked for), then each entry, extracted
// and checked against the size and CRC the directory gives. An entry never
// yields more than its size, and one called whole yields exactly that. The
// reader reads the input in memory (minizip's own file functions would
// cost a seek and a read of the disk at every block).
#include "stations/zipentries.h"

#include <QIODevice>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The restore takes no more entries than this, and no entry larger.
constexpr int kMaxEntries = 4096;
constexpr quint64 kMaxEntryBytes = 16ull * 1024 * 1024;

// Takes every byte and keeps none.
class Sink : public QIODevice {
public:
    Sink() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override { return length; }
};

// The input as the file the reader opens.
struct MemoryFile {
    const uint8_t* data;
    uint64_t size;
    uint64_t at = 0;
};

voidpf ZCALLBACK OpenMemory(voidpf, const void* file, int mode)
{
    return (mode & ZLIB_FILEFUNC_MODE_READ) ? const_cast<void*>(file) : nullptr;
}

uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void* buffer, uLong length)
{
    auto* file = static_cast<MemoryFile*>(stream);
    const uint64_t left = file->size - file->at;
    const uLong got = uLong(length < left ? length : left);
    if (got > 0)
        std::memcpy(buffer, file->data + file->at, got);
    file->at += got;
    return got;
}

uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryFile*>(stream)->at;
}

long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<MemoryFile*>(stream);
    uint64_t from = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        from = file->at;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        from = file->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (offset > file->size - from)
        return -1;
    file->at = from + offset;
    return 0;
}

int ZCALLBACK CloseMemory(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK NoError(voidpf, voidpf)
{
    return 0;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// Qt keeps a few objects of its own for the whole process: not the
// reader's allocations.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Core.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file{data, size};
    zlib_filefunc64_def functions{OpenMemory, ReadMemory, WriteNothing, TellMemory, SeekMemory,
                                  CloseMemory, NoError, nullptr};
    unzFile archive = unzOpen2_64(&file, &functions);
    if (!archive)
        return 0;
    QVector<ZipEntry> entries;
    const ZipDirectory directory = UnzReadDirectory(archive, kMaxEntries, &entries);
    Check(entries.size() <= kMaxEntries);
    Check(directory != ZipDirectory::TooMany || entries.isEmpty());
    int step = unzGoToFirstFile(archive);
    for (const ZipEntry& entry : entries) {
        if (step != UNZ_OK)
            break;
        if (entry.size <= kMaxEntryBytes) {
            Sink sink;
            quint64 extracted = 0;
            const ZipExtract result = UnzExtractCurrent(archive, entry, &sink, &extracted);
            Check(extracted <= entry.size);
            Check(result != ZipExtract::Whole || extracted == entry.size);
        }
        step = unzGoToNextFile(archive);
    }
    unzClose(archive);
    return 0;
}
