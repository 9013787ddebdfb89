/*
 * Wraps one stdio FILE with a path, opened in one of four modes that all end in Adopt, which
 * closes any earlier file, clears the failure flag and gives the stream a large full buffer. Each
 * short write sets failed_, and Close reports it after fclose, so a file whose buffered data could
 * not be stored closes as false. Positions and sizes are 64-bit through ftello, fseeko and fstat,
 * and the big-endian readers and writers build on Read and Write.
 */
#include "host/mp4/mp4stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Samples go out in many small writes (a length word, then the unit); a large
// stdio buffer turns them into few system calls.
constexpr size_t kStreamBufferBytes = 1 << 20;

} // namespace

// A null file from a failed fopen or fdopen still closes the earlier file and returns false;
// setvbuf comes before any read or write on the new stream, as stdio requires.
bool Mp4Stream::Adopt(FILE* file)
{
    Close();
    if (!file)
        return false;
    file_ = file;
    failed_ = false;
    setvbuf(file_, nullptr, _IOFBF, kStreamBufferBytes);
    return true;
}

bool Mp4Stream::OpenRead()
{
    return !path_.empty() && Adopt(fopen(path_.c_str(), "rb"));
}

bool Mp4Stream::OpenWrite()
{
    return !path_.empty() && Adopt(fopen(path_.c_str(), "wb"));
}

bool Mp4Stream::OpenReadWrite()
{
    return !path_.empty() && Adopt(fopen(path_.c_str(), "r+b"));
}

bool Mp4Stream::CreateExclusive()
{
    if (path_.empty())
        return false;
    // O_CREAT with O_EXCL fails when the name already exists, and O_NOFOLLOW refuses a final
    // symbolic link, so only a file made by this call is opened.
    int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    FILE* file = fdopen(fd, "w+b");
    // The file was just created here, so it is removed again when it cannot be wrapped in a
    // stream.
    if (!file) {
        close(fd);
        unlink(path_.c_str());
        return false;
    }
    return Adopt(file);
}

bool Mp4Stream::Close()
{
    if (!file_)
        return true;
    // fclose runs even after a failed write so the file is released; either failure makes the
    // result false.
    bool stored = fclose(file_) == 0 && !failed_;
    file_ = nullptr;
    return stored;
}

int64_t Mp4Stream::Position() const
{
    return file_ ? int64_t(ftello(file_)) : -1;
}

bool Mp4Stream::Seek(int64_t position)
{
    return file_ && position >= 0 && fseeko(file_, off_t(position), SEEK_SET) == 0;
}

int64_t Mp4Stream::Size() const
{
    if (!file_)
        return -1;
    // Buffered writes are flushed first so that fstat counts them.
    fflush(file_);
    struct stat info;
    if (fstat(fileno(file_), &info) != 0)
        return -1;
    return int64_t(info.st_size);
}

bool Mp4Stream::AtEnd()
{
    if (!file_)
        return true;
    // Peeks one byte and pushes it back, so the read position is unchanged when the end is not
    // reached.
    int c = fgetc(file_);
    if (c == EOF)
        return true;
    ungetc(c, file_);
    return false;
}

bool Mp4Stream::Truncate(int64_t size)
{
    // Flushing first keeps buffered bytes from being written past `size` after the cut.
    return file_ && fflush(file_) == 0 && ftruncate(fileno(file_), off_t(size)) == 0;
}

size_t Mp4Stream::Write(const void* data, size_t length)
{
    // An empty box body comes with no buffer at all (fwrite's pointer must
    // not be null even for no bytes).
    if (!file_ || length == 0)
        return 0;
    size_t written = fwrite(data, 1, length, file_);
    if (written != length)
        failed_ = true;
    return written;
}

size_t Mp4Stream::Read(void* data, size_t length)
{
    return file_ ? fread(data, 1, length, file_) : 0;
}

bool Mp4Stream::WriteBe32(uint32_t value)
{
    uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    return Write(bytes, 4) == 4;
}

bool Mp4Stream::WriteBe64(uint64_t value)
{
    return WriteBe32(uint32_t(value >> 32)) && WriteBe32(uint32_t(value));
}

bool Mp4Stream::ReadBe16(uint16_t* value)
{
    uint8_t bytes[2];
    if (Read(bytes, 2) != 2)
        return false;
    *value = uint16_t((bytes[0] << 8) | bytes[1]);
    return true;
}

bool Mp4Stream::ReadBe32(uint32_t* value)
{
    uint8_t bytes[4];
    if (Read(bytes, 4) != 4)
        return false;
    *value = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    return true;
}

bool Mp4Stream::ReadBe64(uint64_t* value)
{
    uint32_t high, low;
    if (!ReadBe32(&high) || !ReadBe32(&low))
        return false;
    *value = (uint64_t(high) << 32) | low;
    return true;
}
