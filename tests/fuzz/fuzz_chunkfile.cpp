// Hostile WAV files for the chunk file reader and the renderer on top of it.
// The input is written to a file of its own and parsed; then every promise
// the reader makes is checked: blocks give exactly the file's frames, a
// second parse never grows the file again, parts written are read back, and
// a render to 16-bit WAV at 48 kHz delivers exactly the data its header
// announces.
#include "engine/base/codectable.h"
#include "engine/files/chunkfile.h"
#include "engine/files/renderer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Any broken promise aborts the process, which the fuzzer reports as a crash together with the
// input that caused it.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

int64_t FileSize(const char* path)
{
    struct stat st;
    // A failed stat gives -1, so two failed calls still compare equal in the size check after the
    // second parse.
    return stat(path, &st) == 0 ? int64_t(st.st_size) : -1;
}

// Rewinds the reader, reads blocks until one comes back empty, and requires their frame counts to
// add up to totalFrames; the file is closed afterwards, but cf itself stays alive for the later
// parses.
void CheckBlocks(ChunkFile* cf, int32_t mode)
{
    if (!ChunkFileRewind(cf, false))
        return;
    int64_t frames = 0;
    // The guard bounds the loop at 100000 reads, so a reader that never returns an empty block
    // cannot hang the run.
    for (int guard = 0; guard < 100000; ++guard) {
        // The third argument is 100 on reads 3, 10, 17 and so on, and 0 on every other read, so
        // one pass exercises both values.
        RenderBlock* block = ChunkFileReadBlock(cf, mode, guard % 7 == 3 ? 100 : 0);
        Check(block != nullptr);
        // The size counts frames while the capacity counts values, so frames times the mode's
        // output channels must fit.
        Check(block->size >= 0 && block->size * ChunkFileOutputChannels(cf, mode) <= block->capacity);
        // The block is marked free at once, since nothing here keeps it past its checks.
        block->inUse.store(0);
        if (block->size == 0)
            break;
        frames += block->size;
    }
    Check(frames == cf->totalFrames);
    ChunkFileClose(cf);
}

// Renders the file as a one-item playlist to 16-bit WAV at 48 kHz and compares the bytes delivered
// with the data size in the header.
void CheckRender(const char* path)
{
    PlaylistItem item;
    std::snprintf(item.path, sizeof item.path, "%s", path);
    RenderRequest q;
    q.codec = CodecL16;
    q.outputRate = 48000;
    q.currentItem = -1;
    q.startMs = -1;
    q.fadeIn = FadeWord(10, FadeQuadratic);
    q.fadeOut = FadeWord(20, FadeLogarithmic);
    q.itemCount = 1;
    q.items = &item;
    Renderer* r = nullptr;
    RenderOpen(&r, &q);
    int32_t length = 0;
    char extension[8];
    const uint8_t* header = RenderHeader(&r, &length, extension, true);
    if (header) {
        // A canonical WAV header is 44 bytes, with the data chunk's size stored little-endian at
        // offsets 40 to 43; for example, bytes 10 27 00 00 announce 10000 bytes.
        Check(length == 44);
        const uint32_t announced = uint32_t(header[40]) | (uint32_t(header[41]) << 8) | (uint32_t(header[42]) << 16) |
                                   (uint32_t(header[43]) << 24);
        uint64_t delivered = 0;
        int blocks = 0;
        while (RenderBlock* block = RenderNextBlock(&r, true)) {
            // Here the size is a byte count, and it is compared with the header's byte count.
            Check(block->size > 0 && block->size <= block->capacity * 4);
            delivered += uint64_t(block->size);
            // The block count is capped, so a renderer that never ends aborts instead of running
            // forever.
            Check(++blocks < 1000000);
        }
        Check(delivered == announced);
        int32_t levelLength = 0;
        RenderLevelChunk(&r, &levelLength);
    }
    RenderClose(&r);
    PlaylistItemClear(&item);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id keeps parallel fuzzing jobs off one another's file, and static builds the
    // name only once.
    static const std::string path = "/tmp/fuzz_chunkfile_" + std::to_string(getpid()) + ".wav";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ChunkFile* cf = ChunkFileCreate(path.c_str());
    // Even a rejected file must report an error code inside the known range.
    Check(cf->error >= ChunkFileOk && cf->error <= ChunkFileBadChannels);
    if (cf->error == ChunkFileOk) {
        Check(cf->totalFrames >= 0);
        Check(cf->channels >= 1 && cf->channels <= kChunkFileMaxChannels);
        Check(cf->peakBytes >= 0 && (cf->peakBytes == 0 || cf->peaks != nullptr));
        for (int32_t k = 0; k < cf->partCount; ++k)
            Check(cf->parts[k].start <= cf->parts[k].end && cf->parts[k].start >= 0);
        // size % 3 spreads the inputs over modes 0, 1 and 2; for example, a 10-byte input uses
        // mode 1.
        CheckBlocks(cf, int32_t(size % 3));
    }

    // Opening the file again never appends a second level chunk.
    const int64_t afterFirst = FileSize(path.c_str());
    // This runs on every input, including ones the first parse rejected, and it reuses the same cf
    // after CheckBlocks closed it.
    ChunkFileParse(cf, path.c_str());
    Check(FileSize(path.c_str()) == afterFirst);

    if (cf->error == ChunkFileOk && cf->totalFrames > 0) {
        PlaylistItem item;
        std::snprintf(item.path, sizeof item.path, "%s", path.c_str());
        FilePart parts[2];
        parts[0].start = 0;
        // With totalFrames 9, the parts are [0,4] and [3,9]; size % 2 decides whether one or both
        // are written.
        parts[0].end = cf->totalFrames / 2;
        parts[1].start = cf->totalFrames / 3;
        parts[1].end = cf->totalFrames;
        item.parts = parts;
        item.partCount = 1 + int32_t(size % 2);
        // Only a write that reports success is checked, and the parts must come back in the same
        // order with the same bounds.
        if (ChunkFileWriteParts(cf, &item)) {
            ChunkFileParse(cf, path.c_str());
            Check(cf->error == ChunkFileOk);
            Check(cf->partCount == item.partCount);
            for (int32_t k = 0; k < item.partCount; ++k)
                Check(cf->parts[k].start == parts[k].start && cf->parts[k].end == parts[k].end);
        }
        // item.parts points into the local array, so it is detached before the item is dropped.
        item.parts = nullptr;
        item.partCount = 0;
    }
    ChunkFileDestroy(cf);

    // The render runs for every input, whether or not the reader accepted it.
    CheckRender(path.c_str());
    return 0;
}
