// Small WAV fixtures for the file tests: a strict chunk walker that checks
// what the program writes (every chunk exactly its size, no pad bytes, the
// last chunk ending at the end of the file), and a builder of little WAV
// files with the chunks a test needs.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace wavfixture {

struct Chunk {
    std::string id;
    int64_t offset = 0;  // of the chunk ID
    uint32_t size = 0;
};

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
inline uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

inline void PutLe32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutLe16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Walks the chunks after "RIFF" size "WAVE" strictly by their sizes. Fails
// (with a gtest failure) when the header is wrong, a chunk runs past the end,
// bytes are left over, or the RIFF size is not the file length - 8.
inline std::vector<Chunk> WalkChunks(const std::vector<uint8_t>& bytes)
{
    std::vector<Chunk> chunks;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        ADD_FAILURE() << "no RIFF WAVE header";
        return chunks;
    }
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8) << "RIFF size";
    size_t at = 12;
    while (at < bytes.size()) {
        if (at + 8 > bytes.size()) {
            ADD_FAILURE() << "partial chunk header at " << at;
            break;
        }
        Chunk c;
        c.id.assign(reinterpret_cast<const char*>(bytes.data() + at), 4);
        c.offset = int64_t(at);
        c.size = Le32(bytes, at + 4);
        if (at + 8 + c.size > bytes.size()) {
            ADD_FAILURE() << "chunk " << c.id << " at " << at << " runs past the end";
            break;
        }
        chunks.push_back(c);
        at += 8 + c.size;
    }
    return chunks;
}

inline const Chunk* Find(const std::vector<Chunk>& chunks, const std::string& id)
{
    for (const Chunk& c : chunks)
        if (c.id == id)
            return &c;
    return nullptr;
}

inline int Count(const std::vector<Chunk>& chunks, const std::string& id)
{
    int n = 0;
    for (const Chunk& c : chunks)
        n += c.id == id;
    return n;
}

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string TempPath(const std::string& name)
{
    static int serial = 0;
    return ::testing::TempDir() + "zuvo_files_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + "_" + name;
}

// A raw chunk: ID, size as given (may lie), body, optional pad byte.
inline void PutChunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& body, bool pad = false,
                     int64_t sizeOverride = -1)
{
    b.insert(b.end(), id, id + 4);
    PutLe32(b, sizeOverride >= 0 ? uint32_t(sizeOverride) : uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && (body.size() & 1))
        b.push_back(0);
}

inline std::vector<uint8_t> FmtBody(uint16_t tag, int channels, int rate, int bits, int containerBytes = 0)
{
    if (containerBytes == 0)
        containerBytes = (bits + 7) / 8;
    std::vector<uint8_t> f;
    PutLe16(f, tag);
    PutLe16(f, uint16_t(channels));
    PutLe32(f, uint32_t(rate));
    PutLe32(f, uint32_t(rate * channels * containerBytes));
    PutLe16(f, uint16_t(channels * containerBytes));
    PutLe16(f, uint16_t(bits));
    return f;
}

// "RIFF" with a correct size around the given chunks.
inline std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks)
{
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    PutLe32(b, uint32_t(chunks.size() + 4));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// Sets the RIFF size to the length of the bytes - 8.
inline void FixRiffSize(std::vector<uint8_t>& b)
{
    uint32_t size = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + size_t(i)] = uint8_t(size >> (8 * i));
}

// 16-bit PCM samples (interleaved) as "data" bytes.
inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> d;
    for (int16_t s : samples)
        PutLe16(d, uint16_t(s));
    return d;
}

// A plain 16-bit WAV file of frames frames with sample(frame, channel).
template <typename F>
inline std::vector<uint8_t> Wav16(int channels, int rate, int frames, F sample)
{
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(int16_t(sample(i, c)));
    std::vector<uint8_t> chunks;
    PutChunk(chunks, "fmt ", FmtBody(1, channels, rate, 16));
    PutChunk(chunks, "data", Pcm16(s));
    return Riff(chunks);
}

} // namespace wavfixture
