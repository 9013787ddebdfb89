// Mp4Stream: one of the files an Mp4File works on (the MP4 file, the raw
// video source, the audio side file), with big-endian reads and writes and
// 64-bit positions. Owned by its Mp4File; used by one thread at a time.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class Mp4Stream {
public:
    Mp4Stream() = default;
    ~Mp4Stream() { Close(); }
    Mp4Stream(const Mp4Stream&) = delete;
    Mp4Stream& operator=(const Mp4Stream&) = delete;

    void SetPath(const std::string& path) { path_ = path; }
    const std::string& Path() const { return path_; }

    bool OpenRead();
    bool OpenWrite();            // created or truncated
    bool OpenReadWrite();        // an existing file, not truncated
    bool CreateExclusive();      // a new file; never through an existing file or link
    // Closes the file; false when data written before could not be stored.
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }

    int64_t Position() const;
    bool Seek(int64_t position);
    int64_t Size() const;        // -1 when not open
    bool AtEnd();
    // Drops everything after `size` bytes (the file is flushed first).
    bool Truncate(int64_t size);

    size_t Write(const void* data, size_t length);
    size_t Read(void* data, size_t length);
    bool WriteBe32(uint32_t value);
    bool WriteBe64(uint64_t value);
    // Reads a big-endian word; false at the end of the file.
    bool ReadBe16(uint16_t* value);
    bool ReadBe32(uint32_t* value);
    bool ReadBe64(uint64_t* value);
    // True when a write failed since the file was opened.
    bool Failed() const { return failed_; }

private:
    bool Adopt(FILE* file);

    std::string path_;
    FILE* file_ = nullptr;
    bool failed_ = false;
};
