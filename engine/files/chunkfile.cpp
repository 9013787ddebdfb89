/*
 * Reads and updates RIFF WAVE files through one ChunkFile record. ChunkFileParse walks every chunk
 * through a table of readers that record the format, data position, cue points, playlist segments
 * and stored peaks. It then checks the format, turns segments into parts, and computes and appends
 * a levl chunk when the file has none. ChunkFileRewind opens the file at the audio, and
 * ChunkFileReadBlock then decodes blocks into a ring of slots as 32-bit samples.
 * ChunkFileWriteParts reparses a file and stores parts as cue and plst chunks, either in place or
 * appended.
 */
#include "engine/files/chunkfile.h"

#include "engine/base/byteorder.h"
#include "engine/base/trace.h"
#include "engine/files/bwfheader.h"
#include "engine/files/levelruns.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unistd.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kFmtMinBytes = 16;
constexpr int kFmtExtensibleBytes = 40;
constexpr int kLevelFieldBytes = 120;   // "levl" header bytes after ID and size
constexpr int kCuePointBytes = 24;
constexpr int kSegmentBytes = 12;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

bool IdIs(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Seeks, then reads; a failed seek or a short read gives false.
bool ReadAt(FILE* f, int64_t offset, void* buffer, size_t bytes)
{
    if (fseeko(f, offset, SEEK_SET) != 0)
        return false;
    return fread(buffer, 1, bytes, f) == bytes;
}

bool WriteAt(FILE* f, int64_t offset, const void* buffer, size_t bytes)
{
    if (fseeko(f, offset, SEEK_SET) != 0)
        return false;
    return fwrite(buffer, 1, bytes, f) == bytes;
}

// The size field of the chunk whose ID is at offset; -1 when unreadable.
int64_t ChunkSizeAt(FILE* f, int64_t offset)
{
    uint8_t size[4];
    return ReadAt(f, offset + 4, size, 4) ? int64_t(ReadLe32(size)) : -1;
}

// Leaves the file position at the end, which ChunkFileWriteParts relies on when it appends right
// after this call.
int64_t FileLength(FILE* f)
{
    if (fseeko(f, 0, SEEK_END) != 0)
        return -1;
    return ftello(f);
}

// Closes any open handle, frees each parsed array and resets every parsed field so the record can
// be parsed again; the path, slots and rawBuffer stay.
void ForgetResults(ChunkFile* cf)
{
    ChunkFileClose(cf);
    delete[] cf->peaks;
    delete[] cf->cues;
    delete[] cf->segments;
    delete[] cf->parts;
    cf->peaks = nullptr;
    cf->cues = nullptr;
    cf->segments = nullptr;
    cf->parts = nullptr;
    cf->peakBytes = cf->peakCount = cf->cueCount = cf->segmentCount = cf->partCount = 0;
    cf->hasLevels = false;
    cf->appendable = false;
    cf->cueChunkOffset = cf->plstChunkOffset = -1;
    cf->dataOffset = cf->dataBytes = 0;
    cf->riffSize = 0;
    cf->formatTag = 0;
    cf->isFloat = false;
    cf->totalFrames = cf->blockAlign = cf->containerBytes = 0;
    cf->channels = cf->bitsPerSample = cf->sampleRate = 0;
    cf->error = ChunkFileOk;
    cf->readFrame = 0;
}

// For example, -5 becomes 0 and 3000000000 becomes INT32_MAX.
int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, INT32_MAX)); }

// One sample of the file widened to 32 bits with the audio in the top bits;
// Container bytes a sample, fixed per call so the loops below stay free of
// the format switch.
template <int Container>
inline int32_t DecodeSample(const uint8_t* p, bool isFloat)
{
    if constexpr (Container == 1) {
        // Unsigned 8-bit audio is recentred: 0x80 gives 0, 0xFF gives 0x7F000000 and 0x00 gives
        // INT32_MIN.
        return int32_t(uint32_t(p[0] ^ 0x80) << 24);
    } else if constexpr (Container == 2) {
        return int32_t(uint32_t(ReadLe16(p)) << 16);
    } else if constexpr (Container == 3) {
        // The three little-endian bytes land in bits 8 to 31 with a zero low byte, so the sign
        // comes from the top byte.
        return int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24));
    } else {
        uint32_t word = ReadLe32(p);
        if (!isFloat)
            return int32_t(word);
        float value;
        std::memcpy(&value, &word, 4);
        // Full scale 1.0 maps to 2^31, so 0.5 becomes 1073741824. Values at or beyond plus or
        // minus 1.0 clamp to the int32 limits, and NaN, the only value unequal to itself, gives 0.
        double scaled = double(value) * 2147483648.0;
        if (!(scaled == scaled))
            return 0;
        if (scaled >= 2147483647.0)
            return INT32_MAX;
        if (scaled <= -2147483648.0)
            return INT32_MIN;
        return int32_t(scaled);
    }
}

template <int Container>
void DecodeFramesOf(const ChunkFile* cf, const uint8_t* raw, int frames, int32_t* out, int outChannels)
{
    const int channels = cf->channels;
    const bool isFloat = cf->isFloat;
    const size_t stride = size_t(cf->blockAlign);
    if (outChannels == channels) {
        // Frames follow each other without gaps: one run of samples.
        const size_t count = size_t(frames) * size_t(channels);
        size_t i = 0;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Unpacking puts the zero vector in the low 16 bits and each sample in the high 16 bits of
        // every 32-bit lane, the same result as DecodeSample<2>. The direct load needs a
        // little-endian host. The scalar loop after it finishes the last count % 8 samples.
        if constexpr (Container == 2) {
            // Eight 16-bit samples at a time, each under a zero low half.
            const __m128i zero = _mm_setzero_si128();
            for (; i + 8 <= count; i += 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + 2 * i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(zero, v));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(zero, v));
            }
        }
#endif
        for (; i < count; ++i)
            out[i] = DecodeSample<Container>(raw + i * Container, isFloat);
    } else if (outChannels == 1) {
        for (int i = 0; i < frames; ++i) {
            const uint8_t* frame = raw + size_t(i) * stride;
            // This branch sees only files of two or more channels. Each of the first two samples
            // is halved before the sum so full scale cannot overflow: INT32_MAX twice gives
            // 2147483646.
            out[i] = (DecodeSample<Container>(frame, isFloat) >> 1) + (DecodeSample<Container>(frame + Container, isFloat) >> 1);
        }
    } else if (channels == 1) {
        for (int i = 0; i < frames; ++i)
            out[2 * i] = out[2 * i + 1] = DecodeSample<Container>(raw + size_t(i) * Container, isFloat);
    } else {
        // Here the source has more than two channels; stepping by the frame stride skips every
        // channel after the second.
        for (int i = 0; i < frames; ++i) {
            const uint8_t* frame = raw + size_t(i) * stride;
            out[2 * i] = DecodeSample<Container>(frame, isFloat);
            out[2 * i + 1] = DecodeSample<Container>(frame + Container, isFloat);
        }
    }
}

// Widens frames of raw file bytes into out with outChannels per frame: the
// same channels, the first two mixed at half level into one, one doubled
// into two, or the first two of more.
void DecodeFrames(const ChunkFile* cf, const uint8_t* raw, int frames, int32_t* out, int outChannels)
{
    // After a successful parse, containerBytes lies between 1 and 4 (8 to 32 bits), so the default
    // case serves 4.
    switch (cf->containerBytes) {
    case 1:
        DecodeFramesOf<1>(cf, raw, frames, out, outChannels);
        break;
    case 2:
        DecodeFramesOf<2>(cf, raw, frames, out, outChannels);
        break;
    case 3:
        DecodeFramesOf<3>(cf, raw, frames, out, outChannels);
        break;
    default:
        DecodeFramesOf<4>(cf, raw, frames, out, outChannels);
        break;
    }
}

bool IsLinearFormat(const ChunkFile* cf, uint16_t subFormat)
{
    // An extensible format is judged by its sub-format, which stays 0 without a full extension and
    // is then rejected.
    uint16_t tag = cf->formatTag == kFormatExtensible ? subFormat : uint16_t(cf->formatTag);
    // Float is accepted only at 32 bits; PCM at any depth, whose range FormatFault checks.
    if (tag == kFormatFloat)
        return cf->bitsPerSample == 32;
    return tag == kFormatPcm;
}

void BuildParts(ChunkFile* cf)
{
    if (cf->segmentCount <= 0)
        return;
    // The array is sized for one part per segment. Segments whose cue ID matches no cue are
    // skipped, so partCount may be smaller, even zero with the array still allocated.
    cf->parts = new FilePart[size_t(cf->segmentCount)];
    int count = 0;
    for (int s = 0; s < cf->segmentCount; ++s) {
        const PlaylistSegment& segment = cf->segments[s];
        for (int c = 0; c < cf->cueCount; ++c) {
            if (cf->cues[c].id != segment.cueId)
                continue;
            int64_t start = cf->cues[c].sampleOffset;
            int64_t end = start + segment.length;
            // A negative length swaps the ends: a cue at 1000 with length -200 gives the part 800
            // to 1000.
            if (end < start)
                std::swap(start, end);
            cf->parts[count].start = ClampToInt32(start);
            cf->parts[count].end = ClampToInt32(end);
            ++count;
            break;
        }
    }
    cf->partCount = count;
}

// What the walk over a file's chunks keeps from one chunk to the next.
struct ChunkWalk {
    FILE* f;
    int64_t fileLength;
    bool riffHeader = false;
    // Once set, this stays true for the rest of the walk and makes the file non-appendable.
    bool overran = false;   // a chunk claimed more than the file holds
    bool fmtFound = false;
    bool dataFound = false;
    // Read from byte 24 of a 40-byte fmt chunk; otherwise it stays 0.
    uint16_t subFormat = 0; // of an extensible format
};

// One chunk: where its ID starts, where its body starts, its size as the
// file says it and as far as the file holds it.
struct Chunk {
    int64_t position;
    int64_t body;
    uint32_t size;
    // Never negative: a chunk is built only when its 8 header bytes fit in the file.
    int64_t bounded;
};

// The chunk readers take what the record keeps of their chunk; each gives
// false when the file could not be read.

// The first "fmt " chunk long enough for the basic fields; its extension
// only for the extensible format.
bool ReadFormatChunk(ChunkFile* cf, ChunkWalk* walk, const Chunk& chunk)
{
    // A short fmt chunk is skipped and the walk goes on, so a later full one can still supply the
    // format.
    if (chunk.size < kFmtMinBytes || chunk.bounded < kFmtMinBytes) {
        TraceLog(1, "fmt chunk of %u bytes ignored", chunk.size);
        return true;
    }
    if (walk->fmtFound)
        return true;
    uint8_t head[kFmtExtensibleBytes];
    // Reads at most the 40 bytes of the extensible layout, and fewer when the file ends sooner.
    size_t want = size_t(std::min<int64_t>(chunk.bounded, kFmtExtensibleBytes));
    if (!ReadAt(walk->f, chunk.body, head, want))
        return false;
    walk->fmtFound = true;
    cf->formatTag = ReadLe16(head);
    cf->channels = ReadLe16(head + 2);
    // The rate is clamped so it fits int32; FormatFault then rejects it as out of range.
    cf->sampleRate = int32_t(std::min<uint32_t>(ReadLe32(head + 4), INT32_MAX));
    cf->bitsPerSample = ReadLe16(head + 14);
    if (cf->formatTag == kFormatExtensible && want >= size_t(kFmtExtensibleBytes))
        walk->subFormat = ReadLe16(head + 24);
    return true;
}

// The first "data" chunk: where the audio lies.
bool ReadDataChunk(ChunkFile* cf, ChunkWalk* walk, const Chunk& chunk)
{
    if (!walk->dataFound) {
        walk->dataFound = true;
        cf->dataOffset = chunk.body;
        // This is the declared size, not the bounded one: FormatFault compares it with what the
        // file holds after dataOffset.
        cf->dataBytes = chunk.size;
    }
    return true;
}

// The cue points, as many as the chunk holds (and the record takes).
bool ReadCueChunk(ChunkFile* cf, ChunkWalk* walk, const Chunk& chunk)
{
    TraceLog(3, "found cue chunk at:%lld", static_cast<long long>(chunk.position));
    // A later "cue " chunk replaces an earlier one: fresh ones are appended.
    delete[] cf->cues;
    cf->cues = nullptr;
    cf->cueCount = 0;
    // The offset is recorded even for a chunk with no points, so ChunkFileWriteParts can rewrite
    // or retire it.
    cf->cueChunkOffset = chunk.position;
    if (chunk.size < 5 || chunk.bounded <= 4)
        return true;
    // The count comes from the bytes present, not from the count field: a bounded size of 52 holds
    // (52 - 4) / 24 = 2 points, and a trailing partial point is dropped.
    int count = int(std::min<int64_t>((chunk.bounded - 4) / kCuePointBytes, kChunkFileMaxCuePoints));
    std::vector<uint8_t> bytes(size_t(count) * kCuePointBytes);
    if (count > 0 && !ReadAt(walk->f, chunk.body + 4, bytes.data(), bytes.size()))
        return false;
    if (count > 0) {
        cf->cues = new CuePoint[size_t(count)];
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = bytes.data() + i * kCuePointBytes;
            // Bytes 8 to 11 of each point, the referenced chunk ID, are not kept.
            cf->cues[i].id = ReadLe32(p);
            cf->cues[i].position = ReadLe32(p + 4);
            cf->cues[i].chunkStart = ReadLe32(p + 12);
            cf->cues[i].blockStart = ReadLe32(p + 16);
            cf->cues[i].sampleOffset = ReadLe32(p + 20);
        }
        cf->cueCount = count;
    }
    return true;
}

// The playlist segments, as many as the chunk holds (and the record takes).
bool ReadPlaylistChunk(ChunkFile* cf, ChunkWalk* walk, const Chunk& chunk)
{
    TraceLog(3, "found playlist chunk at:%lld", static_cast<long long>(chunk.position));
    delete[] cf->segments;
    cf->segments = nullptr;
    cf->segmentCount = 0;
    cf->plstChunkOffset = chunk.position;
    if (chunk.size < 5 || chunk.bounded <= 4)
        return true;
    // The 12-byte segments are counted the same way and share the cue point cap.
    int count = int(std::min<int64_t>((chunk.bounded - 4) / kSegmentBytes, kChunkFileMaxCuePoints));
    std::vector<uint8_t> bytes(size_t(count) * kSegmentBytes);
    if (count > 0 && !ReadAt(walk->f, chunk.body + 4, bytes.data(), bytes.size()))
        return false;
    if (count > 0) {
        cf->segments = new PlaylistSegment[size_t(count)];
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = bytes.data() + i * kSegmentBytes;
            cf->segments[i].cueId = ReadLe32(p);
            // The length is read as signed, so BuildParts can swap the ends of a negative one.
            cf->segments[i].length = int32_t(ReadLe32(p + 4));
            cf->segments[i].loops = ReadLe32(p + 8);
        }
        cf->segmentCount = count;
    }
    return true;
}

// The first "levl" chunk: its peak values behind the header fields.
bool ReadLevelChunk(ChunkFile* cf, ChunkWalk* walk, const Chunk& chunk)
{
    if (cf->hasLevels)
        return true;
    TraceLog(3, "found level chunk");
    // This is set before the size check, so even a levl chunk with no values stops ChunkFileParse
    // from computing levels.
    cf->hasLevels = true;
    if (chunk.bounded <= kLevelFieldBytes)
        return true;
    // Everything after the 120 header bytes is taken as peak values, capped at INT32_MAX bytes.
    int64_t bytes = std::min<int64_t>(chunk.bounded - kLevelFieldBytes, INT32_MAX);
    cf->peaks = new uint8_t[size_t(bytes)];
    const bool readFailed = !ReadAt(walk->f, chunk.body + kLevelFieldBytes, cf->peaks, size_t(bytes));
    // After a failed read, peakBytes stays 0 and the false result stops the walk with the read
    // error.
    cf->peakBytes = readFailed ? 0 : int32_t(bytes);
    return !readFailed;
}

// One row per chunk the reader keeps something of; every other chunk is passed over.
struct ChunkReader {
    const char* id;
    bool (*read)(ChunkFile* cf, ChunkWalk* walk, const Chunk& chunk);
};

const ChunkReader kChunkReaders[] = {
    {"fmt ", ReadFormatChunk}, {"data", ReadDataChunk},  {"cue ", ReadCueChunk},
    {"plst", ReadPlaylistChunk}, {"levl", ReadLevelChunk},
};

// Walks the chunks from the RIFF header on, each by its reader, up to the
// end of the file or the first chunk that does not fit; gives where the walk
// stopped. A failed read of the file sets the read error and stops it.
int64_t WalkChunks(ChunkFile* cf, ChunkWalk* walk)
{
    FILE* f = walk->f;
    const int64_t fileLength = walk->fileLength;
    int64_t position = 0;
    uint8_t head[4];
    // An ID needs four bytes; a shorter tail ends the walk before the file's end, which leaves the
    // file non-appendable.
    while (position + 4 <= fileLength) {
        if (!ReadAt(f, position, head, 4)) {
            cf->error = ChunkFileReadError;
            break;
        }
        // RIFF is recognised only at offset 0 and WAVE only at 8 after it. A file without them is
        // walked as bare chunks from 0, and riffHeader stays false.
        if (position == 0 && IdIs(head, "RIFF")) {
            if (position + 8 > fileLength || !ReadAt(f, 4, head, 4))
                break;
            cf->riffSize = ReadLe32(head);
            walk->riffHeader = true;
            position = 8;
            continue;
        }
        if (position == 8 && walk->riffHeader && IdIs(head, "WAVE")) {
            position = 12;
            continue;
        }
        // A tail holding an ID but no size ends the walk.
        if (position + 8 > fileLength)
            break;
        uint8_t id[4];
        std::memcpy(id, head, 4);
        if (!ReadAt(f, position + 4, head, 4)) {
            cf->error = ChunkFileReadError;
            break;
        }
        Chunk chunk;
        chunk.position = position;
        chunk.size = ReadLe32(head);
        chunk.body = position + 8;
        // A chunk at 12 claiming 1000 bytes in a 500-byte file is bounded to 500 - 20 = 480.
        chunk.bounded = std::min<int64_t>(chunk.size, fileLength - chunk.body);
        walk->overran = walk->overran || chunk.bounded < int64_t(chunk.size);
        bool readFailed = false;
        // The IDs in the table differ, so at most one reader runs per chunk.
        for (const ChunkReader& reader : kChunkReaders)
            if (IdIs(id, reader.id))
                readFailed = !reader.read(cf, walk, chunk);
        if (readFailed) {
            cf->error = ChunkFileReadError;
            break;
        }

        // The next chunk starts no later than the file length, so an overrunning chunk ends the
        // walk. Every chunk advances at least 8 bytes, so the loop ends.
        int64_t next = chunk.body + chunk.bounded;
        // Other software pads an odd-sized chunk with a zero byte; this
        // program does not. A zero where the next ID should start is a pad.
        if ((chunk.size & 1) && chunk.bounded == int64_t(chunk.size) && next < fileLength) {
            uint8_t pad;
            if (ReadAt(f, next, &pad, 1) && pad == 0)
                ++next;
        }
        position = next;
    }
    // The returned position equals the file length only when the chunks cover the file exactly.
    return position;
}

// The first fault of the format the walk found (ChunkFileOk: none).
int32_t FormatFault(const ChunkFile* cf, const ChunkWalk& walk)
{
    // The checks run in this order and only the first fault is returned; a missing fmt chunk reads
    // as a bad rate.
    if (!walk.fmtFound || cf->sampleRate < kMinRate || cf->sampleRate > kMaxRate)
        return ChunkFileBadRate;
    if (cf->bitsPerSample < 8 || cf->bitsPerSample > 32 || !IsLinearFormat(cf, walk.subFormat))
        return ChunkFileBadSampleSize;
    if (cf->channels < 1 || cf->channels > kChunkFileMaxChannels)
        return ChunkFileBadChannels;
    // A file with no data chunk also lands here, since dataBytes stays 0.
    if (cf->dataBytes == 0)
        return ChunkFileEmptyData;
    if (cf->dataBytes > walk.fileLength - cf->dataOffset) {
        TraceLog(1, "Can not load file.datachunk size=%lld,according to filesize:%lld",
                 static_cast<long long>(cf->dataBytes), static_cast<long long>(walk.fileLength));
        return ChunkFileDataBeyondEnd;
    }
    return ChunkFileOk;
}

} // namespace

ChunkFile* ChunkFileCreate(const char* path)
{
    // Allocated once for the record's life: the slot buffers, and a raw buffer of
    // kChunkBlockSamples x 4 bytes, one block of samples at the widest container.
    ChunkFile* cf = new ChunkFile;
    for (RenderBlock& slot : cf->slots) {
        slot.data = new int32_t[kChunkSlotSamples];
        slot.capacity = kChunkSlotSamples;
    }
    cf->rawBuffer = new uint8_t[size_t(kChunkBlockSamples) * 4];
    // Without a path, the record stays empty until ChunkFileParse is called.
    if (path)
        ChunkFileParse(cf, path);
    return cf;
}

void ChunkFileDestroy(ChunkFile* cf)
{
    if (!cf)
        return;
    // ForgetResults also closes any open handle.
    ForgetResults(cf);
    for (RenderBlock& slot : cf->slots)
        delete[] slot.data;
    delete[] cf->rawBuffer;
    delete cf;
}

void ChunkFileClose(ChunkFile* cf)
{
    if (cf->file) {
        fclose(cf->file);
        cf->file = nullptr;
    }
}

int32_t ChunkFileParse(ChunkFile* cf, const char* path)
{
    // This drops everything from an earlier parse, including an open read handle.
    ForgetResults(cf);
    // A path too long, a file that cannot be opened or an empty one: no
    // frames, and the read error rather than "ok".
    cf->error = ChunkFileReadError;
    // The scan is bounded by the buffer size: a path of sizeof path characters or more is
    // rejected, so the copy below fits with its terminator.
    if (!path || strnlen(path, sizeof cf->path) >= sizeof cf->path) {
        cf->path[0] = 0;
        return cf->error;
    }
    std::memcpy(cf->path, path, strlen(path) + 1);
    TraceLog(2, "parsing header of:%s", path);

    FILE* f = fopen(path, "rb");
    if (!f)
        return cf->error;
    const int64_t fileLength = FileLength(f);
    if (fileLength <= 0) {
        fclose(f);
        return cf->error;
    }
    // From here on, error reflects only failed reads during the walk.
    cf->error = ChunkFileOk;
    ChunkWalk walk{f, fileLength};
    const int64_t end = WalkChunks(cf, &walk);
    fclose(f);
    // Chunks may be appended only when the walk ended exactly at the file's end, began with RIFF
    // and saw no chunk claim more than the file held; then a later walk finds an appended chunk.
    cf->appendable = end == fileLength && walk.riffHeader && !walk.overran;

    if (cf->error != ChunkFileOk)
        return cf->error;
    // Parts are built before the format check and discarded on a fault, so a faulty file reports
    // no parts.
    BuildParts(cf);
    cf->error = FormatFault(cf, walk);
    if (cf->error != ChunkFileOk) {
        delete[] cf->parts;
        cf->parts = nullptr;
        cf->partCount = 0;
        return cf->error;
    }

    cf->isFloat = (cf->formatTag == kFormatExtensible ? walk.subFormat : cf->formatTag) == kFormatFloat;
    // For 16-bit stereo, the container is 2 bytes and the block align is 4, so 1000000 data bytes
    // give 250000 frames; 24-bit samples take 3 bytes each.
    cf->containerBytes = (cf->bitsPerSample + 7) / 8;
    cf->blockAlign = cf->containerBytes * cf->channels;
    cf->totalFrames = ClampToInt32(cf->dataBytes / cf->blockAlign);
    // Stored levl values hold one byte per channel per peak frame.
    cf->peakCount = cf->peakBytes / cf->channels;
    TraceLog(3, "TotalSamples:%d", cf->totalFrames);
    // With no playlist part, the whole file becomes a single part from 0 to totalFrames. The array
    // freed first may be one BuildParts left without any matched part.
    if (cf->partCount == 0 && cf->totalFrames > 0) {
        delete[] cf->parts;
        cf->parts = new FilePart[1];
        cf->parts[0].start = 0;
        cf->parts[0].end = cf->totalFrames;
        cf->partCount = 1;
    }
    if (!cf->hasLevels)
        ChunkFileAddLevels(cf);
    return cf->error;
}

bool ChunkFileRewind(ChunkFile* cf, bool forUpdate)
{
    // The file is opened from the stored path on first use; an already open handle is reused
    // whatever forUpdate asks.
    if (!cf->file) {
        if (!cf->path[0])
            return false;
        cf->file = fopen(cf->path, forUpdate ? "rb+" : "rb");
        if (!cf->file)
            return false;
    }
    cf->readFrame = 0;
    // Reset to the first audio byte; ChunkFileReadBlock reads sequentially from here.
    return fseeko(cf->file, cf->dataOffset, SEEK_SET) == 0;
}

void ChunkFileSeek(ChunkFile* cf, int32_t frame)
{
    // Clamps to 0..totalFrames and seeks to that frame's first byte: frame 1000 at block align 4
    // lies 4000 bytes into the data. Without an open file, only readFrame changes.
    cf->readFrame = std::clamp(frame, 0, cf->totalFrames);
    if (cf->file)
        fseeko(cf->file, cf->dataOffset + int64_t(cf->readFrame) * cf->blockAlign, SEEK_SET);
}

int32_t ChunkFileOutputChannels(const ChunkFile* cf, int32_t channelMode)
{
    if (channelMode == ChunkChannelsToMono)
        return 1;
    if (channelMode == ChunkChannelsToStereo)
        return 2;
    return cf->channels;
}

RenderBlock* ChunkFileReadBlock(ChunkFile* cf, int32_t channelMode, int32_t maxFrames)
{
    RenderBlock* slot = &cf->slots[cf->nextSlot];
    // Slots are used round robin. While the next slot is still marked in use, the call returns
    // null without advancing, so blocks come out in file order. This file only ever sets the flag.
    if (slot->inUse.load(std::memory_order_acquire))
        return nullptr;
    cf->nextSlot = (cf->nextSlot + 1) % kChunkSlotCount;
    // A slot returned with size 0 means there is no open file, no frames are left, or the read
    // brought nothing.
    slot->size = 0;
    if (cf->file && cf->blockAlign > 0 && cf->channels > 0) {
        // The block's sample budget is shared among the channels, then limited by maxFrames when
        // it is positive and by the frames left before totalFrames.
        int32_t frames = kChunkBlockSamples / cf->channels;
        if (maxFrames > 0)
            frames = std::min(frames, maxFrames);
        frames = std::min(frames, cf->totalFrames - cf->readFrame);
        if (frames > 0) {
            // A short read decodes and counts only the frames that arrived, so readFrame keeps
            // pace with the file position.
            size_t got = fread(cf->rawBuffer, size_t(cf->blockAlign), size_t(frames), cf->file);
            int outChannels = ChunkFileOutputChannels(cf, channelMode);
            DecodeFrames(cf, cf->rawBuffer, int(got), slot->data, outChannels);
            cf->readFrame += int32_t(got);
            slot->size = int32_t(got);
        }
    }
    // The release store follows the sample writes, so a reader that loads the flag with acquire
    // sees the decoded data.
    slot->inUse.store(1, std::memory_order_release);
    return slot;
}

void ChunkFileAddLevels(ChunkFile* cf)
{
    if (cf->hasLevels || cf->error != ChunkFileOk || cf->totalFrames <= 0 || !cf->path[0])
        return;
    const int channels = cf->channels;
    // One value per channel per 256-frame block, plus one: 250000 frames give 976 + 1 = 977.
    const int32_t count = cf->totalFrames / kLevelBlockFrames + 1;
    const size_t valueBytes = size_t(count) * size_t(channels);

    // Read-write access is tried first so the result can be appended; a read-only file still gets
    // levels in memory.
    FILE* f = fopen(cf->path, "rb+");
    const bool writable = f != nullptr;
    if (!f)
        f = fopen(cf->path, "rb");
    if (!f)
        return;

    // The values start at zero, so blocks never read stay zero.
    uint8_t* values = new uint8_t[valueBytes]();
    std::vector<int32_t> samples(static_cast<size_t>(kChunkBlockSamples));
    static_assert(kLevelRunsMaxChannels >= kChunkFileMaxChannels, "a run for every channel a file may have");
    LevelRuns runs;
    // Whole frames that fit the sample buffer are read through cf->rawBuffer, the same buffer
    // ChunkFileReadBlock uses.
    const int32_t blockFrames = kChunkBlockSamples / channels;
    int32_t frame = 0, group = 0;
    bool readOk = fseeko(f, cf->dataOffset, SEEK_SET) == 0;
    while (readOk && frame < cf->totalFrames) {
        int32_t frames = std::min(blockFrames, cf->totalFrames - frame);
        size_t got = fread(cf->rawBuffer, size_t(cf->blockAlign), size_t(frames), f);
        if (got == 0)
            break;
        DecodeFrames(cf, cf->rawBuffer, int(got), samples.data(), channels);
        // The runs and group are carried from one block to the next.
        AddLevelRuns(&runs, samples.data(), int32_t(got), channels, values, count, &group);
        frame += int32_t(got);
    }

    // The chunk is written only to a file opened writable that the parse judged appendable;
    // otherwise the levels live only in this record.
    if (writable && cf->appendable) {
        LevelHeader header;
        header.channels = uint32_t(channels);
        header.count = uint32_t(count);
        uint8_t headerBytes[kLevelHeaderBytes];
        WriteLevelHeader(headerBytes, header);
        bool ok = fseeko(f, 0, SEEK_END) == 0 && fwrite(headerBytes, 1, sizeof headerBytes, f) == sizeof headerBytes &&
                  fwrite(values, 1, valueBytes, f) == valueBytes;
        int64_t length = ok ? ftello(f) : -1;
        uint8_t riffId[4];
        // The RIFF size is raised to cover the new chunk (length - 8, capped at 32 bits); a file
        // not starting with RIFF keeps its bytes.
        if (ok && length > 8 && ReadAt(f, 0, riffId, 4) && IdIs(riffId, "RIFF")) {
            uint8_t sizeBytes[4];
            WriteLe32(sizeBytes, uint32_t(std::min<int64_t>(length - 8, 0xFFFFFFFF)));
            ok = WriteAt(f, 4, sizeBytes, 4);
            cf->riffSize = ReadLe32(sizeBytes);
        }
        // A failure is only logged; the computed levels are still installed below.
        if (!ok)
            TraceLog(1, "could not append the level chunk to %s", cf->path);
    }
    fclose(f);

    delete[] cf->peaks;
    cf->peaks = values;
    cf->peakBytes = int32_t(std::min<size_t>(valueBytes, INT32_MAX));
    cf->peakCount = count;
    cf->hasLevels = true;
}

bool ChunkFileWriteParts(ChunkFile* cf, const PlaylistItem* item)
{
    if (!item)
        return false;
    // Reparsing resets the record and closes its handle. Parts are written only for a file that
    // parses without fault and has audio.
    if (ChunkFileParse(cf, item->path) != ChunkFileOk || cf->totalFrames <= 0)
        return false;
    // Each part takes two cue points, so the count is capped at half the cue limit; a null parts
    // array writes none.
    int32_t count = item->parts ? std::clamp(item->partCount, 0, kChunkFileMaxCuePoints / 2) : 0;

    std::vector<uint8_t> cueBytes(size_t(count) * 2 * kCuePointBytes);
    std::vector<uint8_t> segmentBytes(size_t(count) * kSegmentBytes);
    // For parts 100..500 and 800..900, the cues are 1 at 100, 2 at 500, 3 at 800 and 4 at 900, and
    // the segments are (1, 400) and (3, 100). Reading back matches each segment to its start cue.
    for (int32_t k = 0; k < count; ++k) {
        const FilePart& part = item->parts[k];
        // Negative edges are written as 0, while the segment length below uses the unclamped ends.
        const int32_t edges[2] = {std::max(part.start, 0), std::max(part.end, 0)};
        for (int e = 0; e < 2; ++e) {
            uint8_t* p = cueBytes.data() + size_t(2 * k + e) * kCuePointBytes;
            // Each cue carries its edge both as position and as sample offset, with a chunk ID of
            // "data" and zero chunk and block starts.
            WriteLe32(p, uint32_t(2 * k + e + 1));
            WriteLe32(p + 4, uint32_t(edges[e]));
            std::memcpy(p + 8, "data", 4);
            WriteLe32(p + 12, 0);
            WriteLe32(p + 16, 0);
            WriteLe32(p + 20, uint32_t(edges[e]));
            TraceLog(3, "new cue:%d", edges[e]);
        }
        uint8_t* s = segmentBytes.data() + size_t(k) * kSegmentBytes;
        WriteLe32(s, uint32_t(2 * k + 1));
        WriteLe32(s + 4, uint32_t(part.end - part.start));
        WriteLe32(s + 8, 0);
    }

    FILE* f = fopen(cf->path, "rb+");
    if (!f)
        return false;
    // In place only over chunks that hold exactly the new points and
    // segments: an entry left over from the old chunks (a segment naming a
    // point the new parts reuse) would read back as a part of its own.
    const bool rewrite = cf->cueChunkOffset < 0 || cf->plstChunkOffset < 0 ||
                         ChunkSizeAt(f, cf->cueChunkOffset) != int64_t(4 + cueBytes.size()) ||
                         ChunkSizeAt(f, cf->plstChunkOffset) != int64_t(4 + segmentBytes.size());
    // A change of size needs an appendable file; otherwise the call fails before anything is
    // written.
    if (rewrite && !cf->appendable) {
        fclose(f);
        return false;
    }
    bool ok = true;
    if (rewrite) {
        // Fresh chunks go to the end first; only when they are written do the
        // old ones become "JUNK" (keeping their sizes, so the file stays
        // walkable). A failed append is cut off again: nothing is lost.
        const int64_t oldLength = FileLength(f);
        uint8_t head[12];
        std::memcpy(head, "cue ", 4);
        WriteLe32(head + 4, uint32_t(4 + cueBytes.size()));
        WriteLe32(head + 8, uint32_t(2 * count));
        ok = oldLength > 0 && fwrite(head, 1, 12, f) == 12 &&
             fwrite(cueBytes.data(), 1, cueBytes.size(), f) == cueBytes.size();
        std::memcpy(head, "plst", 4);
        WriteLe32(head + 4, uint32_t(4 + segmentBytes.size()));
        WriteLe32(head + 8, uint32_t(count));
        ok = ok && fwrite(head, 1, 12, f) == 12 &&
             fwrite(segmentBytes.data(), 1, segmentBytes.size(), f) == segmentBytes.size() && fflush(f) == 0;
        if (!ok) {
            // Cutting back to the old length removes whatever part of the new chunks reached the
            // file.
            if (oldLength > 0 && ftruncate(fileno(f), oldLength) != 0)
                TraceLog(1, "could not cut off a failed part write in %s", cf->path);
        } else {
            int64_t length = FileLength(f);
            uint8_t riffId[4];
            // The RIFF size grows by the appended chunks; a file without RIFF at 0 keeps its
            // bytes.
            if (length > 8 && ReadAt(f, 0, riffId, 4) && IdIs(riffId, "RIFF")) {
                uint8_t sizeBytes[4];
                WriteLe32(sizeBytes, uint32_t(std::min<int64_t>(length - 8, 0xFFFFFFFF)));
                ok = WriteAt(f, 4, sizeBytes, 4);
            }
            if (ok && cf->cueChunkOffset >= 0)
                ok = WriteAt(f, cf->cueChunkOffset, "JUNK", 4);
            if (ok && cf->plstChunkOffset >= 0)
                ok = WriteAt(f, cf->plstChunkOffset, "JUNK", 4);
        }
    } else {
        // The count fields are written too: they may have claimed otherwise.
        TraceLog(3, "Cuechunkp:%llX", static_cast<unsigned long long>(cf->cueChunkOffset));
        uint8_t cueCount[4];
        uint8_t segmentCount[4];
        WriteLe32(cueCount, uint32_t(2 * count));
        WriteLe32(segmentCount, uint32_t(count));
        // In place, the count fields at +8 and the entries from +12 are overwritten; the chunk
        // sizes already match.
        ok = WriteAt(f, cf->cueChunkOffset + 8, cueCount, 4) &&
             WriteAt(f, cf->cueChunkOffset + 12, cueBytes.data(), cueBytes.size()) &&
             WriteAt(f, cf->plstChunkOffset + 8, segmentCount, 4) &&
             WriteAt(f, cf->plstChunkOffset + 12, segmentBytes.data(), segmentBytes.size());
    }
    // fclose also flushes buffered bytes, so its failure counts as a failed write.
    if (fclose(f) != 0)
        ok = false;
    if (!ok)
        TraceLog(1, "fwrite error cue chunk:%d", count);
    return ok;
}
