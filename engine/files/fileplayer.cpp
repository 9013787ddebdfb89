#include "engine/files/fileplayer.h"

#include "engine/base/clock.h"
#include "engine/base/trace.h"
#include "engine/dsp/channels.h"
#include "engine/dsp/resampler.h"
#include "engine/files/renderer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

struct FilePlayer {
    PlayRequest info;

    // Rendered blocks. Producer: FilePlayerTimer (play timer thread; the GUI
    // thread while Init has the timer shut out). Consumer: PlayerRead
    // (capture thread), which frees each block by clearing its in-use flag.
    RenderBlock* ring[kPlayerRingSize] = {};
    std::atomic<uint32_t> writeIndex{0};
    std::atomic<uint32_t> readIndex{0};
    int32_t readOffset = 0;              // frames used of the head block (capture thread)

    std::atomic<bool> playing{false};
    std::atomic<int32_t> readerBusy{0};  // the capture thread is inside PlayerRead
    std::atomic<bool> timerAllowed{false};
    std::atomic<int32_t> timerBusy{0};   // the timer thread is inside FilePlayerTimer
    std::atomic<int64_t> framesPlayed{0};

    // Rate conversion (capture thread): file frames with the output's
    // channels wait in source until the converter consumes them.
    int32_t* source = nullptr;
    int32_t sourceFill = 0;              // frames
    SrcState* converter = nullptr;

    // Set by Init while both other threads are shut out.
    int32_t outputChannels = 1;
    int32_t sourceChannels = 1;
    int32_t fileRate = 44100;
    int32_t audioRate = 44100;
    Renderer* renderer = nullptr;
};

namespace {

// Shuts the capture and timer threads out of the player and waits until
// neither is inside it. Both sides announce themselves before they look at
// the flags (sequentially consistent), so after this returns neither touches
// the player until the flags are set again.
void ShutOut(FilePlayer* p)
{
    p->playing.store(false);
    p->timerAllowed.store(false);
    while (p->readerBusy.load() != 0 || p->timerBusy.load() != 0)
        SleepMs(1);
}

// Queues the renderer's next block. 1 queued, 0 the renderer has none now.
int32_t QueueNextBlock(FilePlayer* p)
{
    RenderBlock* block = RenderNextBlock(&p->renderer, false);
    if (!block)
        return 0;
    block->inUse.store(1, std::memory_order_relaxed);
    const uint32_t write = p->writeIndex.load(std::memory_order_relaxed);
    p->ring[write % kPlayerRingSize] = block;
    p->writeIndex.store(write + 1, std::memory_order_release);
    return 1;
}

// Copies up to frames frames from the queued blocks into out (output
// channels); the rest of out becomes silence. Returns the frames copied.
int32_t DirectRead(FilePlayer* p, int32_t* out, int32_t frames)
{
    const int32_t outCh = p->outputChannels;
    int32_t done = 0;
    while (done < frames) {
        const uint32_t read = p->readIndex.load(std::memory_order_relaxed);
        if (read == p->writeIndex.load(std::memory_order_acquire))
            break;
        RenderBlock* block = p->ring[read % kPlayerRingSize];
        const int32_t take = std::min(block->size - p->readOffset, frames - done);
        if (take > 0) {
            ConvertChannels(out + size_t(done) * outCh, outCh, block->data + size_t(p->readOffset) * p->sourceChannels,
                            p->sourceChannels, take);
            done += take;
            p->readOffset += take;
        }
        if (p->readOffset >= block->size) {
            block->inUse.store(0, std::memory_order_release);
            p->readIndex.store(read + 1, std::memory_order_release);
            p->readOffset = 0;
        }
    }
    if (done < frames) {
        std::memset(out + size_t(done) * outCh, 0, sizeof(int32_t) * size_t(frames - done) * size_t(outCh));
        p->readOffset = 0;
    }
    return done;
}

} // namespace

FilePlayer* FilePlayerCreate()
{
    FilePlayer* p = new FilePlayer;
    p->source = new int32_t[kPlayerSourceSamples]();
    p->converter = SrcCreate();
    p->timerAllowed.store(true);
    return p;
}

void FilePlayerDestroy(FilePlayer* p)
{
    if (!p)
        return;
    ShutOut(p);
    RenderClose(&p->renderer);
    SrcDestroy(p->converter);
    delete[] p->source;
    delete p;
}

bool FilePlayerInit(FilePlayer* p, const PlayRequest& request, int32_t outputChannels, int32_t audioRate)
{
    ShutOut(p);
    RenderClose(&p->renderer);
    p->info = request;
    p->outputChannels = std::clamp(outputChannels, 1, 2);
    p->sourceChannels = p->outputChannels;
    p->audioRate = audioRate > 0 ? audioRate : 44100;
    p->fileRate = request.sampleRate > 0 ? request.sampleRate : 44100;
    p->writeIndex.store(0);
    p->readIndex.store(0);
    p->readOffset = 0;
    p->sourceFill = 0;
    p->framesPlayed.store(0);
    std::memset(p->ring, 0, sizeof p->ring);
    TraceLog(2, "Init play,FileFs=%d,AudioFs=%d", p->fileRate, p->audioRate);

    bool started = false;
    if (request.items && request.itemCount > 0) {
        RenderRequest render;
        render.mode = RenderModePlain;
        render.codec = kRenderNoEncoding;
        render.fileRate = render.outputRate = p->fileRate;
        render.channels = p->outputChannels;
        render.items = request.items;
        render.itemCount = request.itemCount;
        render.currentItem = request.firstItem;
        render.startMs = request.startMs;
        RenderOpen(&p->renderer, &render);
        TraceLog(2, "total samples=%d", render.totalSamples);
        if (render.totalSamples > 0) {
            // The renderer reports the rate and channels it really delivers.
            p->fileRate = render.fileRate;
            p->sourceChannels = render.channels;
            RenderRequest* progress = RenderProgress(&p->renderer);
            p->info.length = request.firstItem < 0 ? render.totalSamples : progress->partLength;
            p->info.sampleRate = p->fileRate;
            QueueNextBlock(p);
            QueueNextBlock(p);
            started = true;
        } else {
            RenderClose(&p->renderer);
            p->info.length = 0;
        }
    }
    if (p->fileRate != p->audioRate) {
        SrcSetup(p->converter, p->fileRate, p->audioRate);
        TraceLog(2, "init with fs=%d, chns=%d", p->fileRate, p->outputChannels);
    }
    p->timerAllowed.store(true);
    return started;
}

int32_t FilePlayerTimer(FilePlayer* p)
{
    if (!p)
        return 0;
    p->timerBusy.store(1);
    if (!p->timerAllowed.load()) {
        p->timerBusy.store(0);
        return 1;  // a new play is being set up
    }
    int32_t result = 1;
    if (!p->renderer) {
        result = 0;
    } else {
        // Top up to at least two blocks and kPlayerAheadMs of the file (as
        // far as the file's read slots go): a block of a 192 kHz stereo file
        // lasts less than one 50 ms timer period, and a timer held back on a
        // loaded machine must not leave the capture thread without audio.
        // The queued blocks' sizes are this thread's own writes.
        const uint32_t write = p->writeIndex.load(std::memory_order_relaxed);
        const uint32_t read = p->readIndex.load(std::memory_order_acquire);
        uint32_t queued = write - read;
        int64_t queuedFrames = 0;
        for (uint32_t i = read; i != write; ++i)
            queuedFrames += p->ring[i % kPlayerRingSize]->size;
        const int64_t aheadFrames = int64_t(p->fileRate) * kPlayerAheadMs / 1000;
        bool fetched = false;
        while (queued < uint32_t(kPlayerRingSize) && (queued < 2 || queuedFrames < aheadFrames) &&
               QueueNextBlock(p) == 1) {
            queuedFrames += p->ring[(read + queued) % kPlayerRingSize]->size;
            ++queued;
            fetched = true;
        }
        if (!fetched && queued == 0 && RenderFinished(&p->renderer))
            result = 0;
    }
    p->timerBusy.store(0);
    return result;
}

int64_t FilePlayerPosition(const FilePlayer* p) { return p ? p->framesPlayed.load(std::memory_order_relaxed) : 0; }

PlayRequest* FilePlayerInfo(FilePlayer* p)
{
    if (!p || !p->renderer)
        return nullptr;
    RenderRequest* progress = RenderProgress(&p->renderer);
    p->info.currentItem = progress->currentItem;
    p->info.partPosition = progress->partPosition;
    p->info.partLength = progress->partLength;
    p->info.samplesDone = progress->samplesDone;
    p->info.sampleRate = p->fileRate;
    p->info.channels = p->outputChannels;
    return &p->info;
}

void FilePlayerSetPlaying(FilePlayer* p, bool on)
{
    if (p)
        p->playing.store(on);
}

bool FilePlayerIsPlaying(const FilePlayer* p) { return p && p->playing.load(); }

void PlayerRead(FilePlayer* p, int32_t* block, int32_t frames)
{
    if (!p || !block || frames <= 0)
        return;
    p->readerBusy.store(1);
    if (!p->playing.load()) {
        p->readerBusy.store(0);
        return;
    }
    const bool nothingQueued =
        p->readIndex.load(std::memory_order_relaxed) == p->writeIndex.load(std::memory_order_acquire);
    if (!nothingQueued) {
        if (p->fileRate == p->audioRate) {
            DirectRead(p, block, frames);
        } else {
            const int32_t ch = p->outputChannels;
            const int32_t capacity = kPlayerSourceSamples / ch;
            int32_t done = 0;
            while (done < frames) {
                // Output in pieces whose input fits the source buffer.
                int32_t piece = frames - done;
                while (piece > 1 && SrcInputFrames(p->converter, piece) > capacity)
                    piece /= 2;
                const int32_t need = std::min(SrcInputFrames(p->converter, piece), capacity);
                if (p->sourceFill < need) {
                    DirectRead(p, p->source + size_t(p->sourceFill) * ch, need - p->sourceFill);
                    p->sourceFill = need;
                }
                int32_t* out = block + size_t(done) * ch;
                int32_t consumed = ch == 1 ? SrcConvertMono(p->source, out, piece, p->converter)
                                           : SrcConvertStereo(p->source, out, piece, p->converter);
                consumed = std::clamp(consumed, 0, p->sourceFill);
                std::memmove(p->source, p->source + size_t(consumed) * ch, sizeof(int32_t) * size_t(p->sourceFill - consumed) * ch);
                p->sourceFill -= consumed;
                done += piece;
            }
        }
        p->framesPlayed.fetch_add(frames, std::memory_order_relaxed);
    }
    p->readerBusy.store(0);
}
