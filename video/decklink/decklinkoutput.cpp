#include "video/decklink/decklinkoutput.h"

#include "video/convert/touyvy.h"
#include "video/decklink/decklinkapi.h"
#include "video/decklink/decklinkdevices.h"

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace decklink;

namespace {

// 100 ns units per second: the decoder's picture times.
constexpr int64_t kTimeUnitsPerSecond = 10000000;

class OutputCallback;

struct RingEntry {
    VideoFrame* frame = nullptr;
    uint8_t* bytes = nullptr;
    std::atomic<int64_t> displayTime{0}; // in the mode's time scale
};

// The process's one playout. Open, close and put hold `mutex` (put only
// tries it); the completion callback never takes it: close stops playback,
// which returns when no callback runs, before it frees anything.
struct Playout {
    std::mutex mutex;
    Iterator* iterator = nullptr;
    Device* device = nullptr;
    Output* output = nullptr;
    OutputCallback* callback = nullptr;
    RingEntry ring[kPlayoutRingFrames];
    // The putting thread writes `write`; the read index belongs to the
    // putting thread until playback starts and to the completion thread
    // after.
    std::atomic<int> write{0};
    std::atomic<int> read{0};
    int putCount = 0;
    int64_t prerollStart = 0;
    std::atomic<int64_t> lastScheduled{0};
    std::atomic<bool> stopping{false};
    int64_t frameDuration = 0;
    int64_t timeScale = 0;
    int modeWidth = 0, modeHeight = 0;
    int rowBytes = 0;
    uint32_t displayMode = 0;
    bool open = false;

    void ScheduleNextFrame();
    void Completed();
    void CloseLocked();
};

Playout playout;

class OutputCallback : public OutputCallbackInterface {
public:
    explicit OutputCallback(Playout* owner) : owner(owner) {}
    ~OutputCallback() override = default;
    HResult QueryInterface(const Guid&, void** out) override
    {
        if (out)
            *out = nullptr;
        return kNoInterface;
    }
    // Owned by the playout, which deletes it after playback stopped.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HResult ScheduledFrameCompleted(VideoFrame*, CompletionResult) override
    {
        owner->Completed();
        return kOk;
    }
    HResult ScheduledPlaybackHasStopped() override { return kOk; }

private:
    Playout* owner;
};

void Playout::ScheduleNextFrame()
{
    const int r = read.load(std::memory_order_relaxed);
    if (r == write.load(std::memory_order_acquire))
        return;
    const int64_t time = ring[r].displayTime.load(std::memory_order_relaxed);
    // Pictures that come too early for the frame already scheduled are skipped.
    if (time > lastScheduled.load(std::memory_order_relaxed) + frameDuration / 2) {
        output->ScheduleVideoFrame(ring[r].frame, time, 0, timeScale);
        lastScheduled.store(time, std::memory_order_relaxed);
    }
    read.store((r + 1) % kPlayoutRingFrames, std::memory_order_release);
}

void Playout::Completed()
{
    if (stopping.load(std::memory_order_acquire))
        return;
    uint32_t buffered = 0;
    while (Succeeded(output->GetBufferedVideoFrameCount(&buffered)) && buffered <= uint32_t(kPlayoutMinimumBuffered)) {
        const int r = read.load(std::memory_order_relaxed);
        if (r == write.load(std::memory_order_acquire)) {
            // No new picture: the last one shown again, one frame later. The
            // slot at the read index is the one the decoder fills next (or
            // one 32 pictures old), so it is not the one repeated.
            const int last = (r + kPlayoutRingFrames - 1) % kPlayoutRingFrames;
            const int64_t time = lastScheduled.load(std::memory_order_relaxed) + frameDuration;
            lastScheduled.store(time, std::memory_order_relaxed);
            if (!Succeeded(output->ScheduleVideoFrame(ring[last].frame, time, 0, timeScale)))
                break;
        } else {
            ScheduleNextFrame();
        }
    }
}

void Playout::CloseLocked()
{
    if (output) {
        stopping.store(true, std::memory_order_release);
        if (open) {
            int64_t stoppedAt = 0;
            output->StopScheduledPlayback(0, &stoppedAt, 0);
            output->DisableVideoOutput();
        }
        output->SetScheduledFrameCompletionCallback(nullptr);
    }
    for (RingEntry& entry : ring) {
        ReleaseAndClear(entry.frame);
        entry.bytes = nullptr;
        entry.displayTime.store(0, std::memory_order_relaxed);
    }
    ReleaseAndClear(output);
    ReleaseAndClear(device);
    ReleaseAndClear(iterator);
    delete callback;
    callback = nullptr;
    write.store(0);
    read.store(0);
    putCount = 0;
    prerollStart = 0;
    lastScheduled.store(0);
    frameDuration = timeScale = 0;
    modeWidth = modeHeight = rowBytes = 0;
    displayMode = 0;
    open = false;
}

bool Supports(Output* output, uint32_t mode, DisplayMode** modeOut)
{
    int32_t support = 0;
    DisplayMode* answered = nullptr;
    const HResult result = output->DoesSupportVideoMode(mode, kFormat8BitYUV, kOutputModeFlags, &support, &answered);
    const bool supported = Succeeded(result) && support != 0;
    if (modeOut && supported)
        *modeOut = answered;
    else if (answered)
        answered->Release();
    return supported;
}

} // namespace

uint32_t ChooseDeckLinkOutputMode(int width, int frameRate, const std::function<bool(uint32_t)>& supported)
{
    if (width == 352 || width == 640)
        return kModeHD720p60;
    if (width == 1280)
        return frameRate == 30 ? kModeHD720p60 : kModeHD720p50;
    if (frameRate == 30)
        return supported(kModeHD1080p60) ? kModeHD1080p60 : kModeHD1080p30;
    return supported(kModeHD1080p50) ? kModeHD1080p50 : kModeHD1080p25;
}

int DeckLinkOpenOutput(int width, int, int frameRate, const QString& deviceName)
{
    std::lock_guard<std::mutex> lock(playout.mutex);
    playout.CloseLocked();
    playout.stopping.store(false);
    InitCom();
    if (CreateDeckLinkIterator(&playout.iterator) != kOk)
        return 1;
    // The device is matched by its display name among the iterator's devices.
    Device* device = nullptr;
    while (playout.iterator->Next(&device) == kOk && device) {
        QString name;
        device->GetDisplayName(&name);
        if (!playout.device && name == deviceName)
            playout.device = device;
        else
            device->Release();
        device = nullptr;
    }
    if (!playout.device ||
        !Succeeded(playout.device->QueryInterface(kOutputInterface, reinterpret_cast<void**>(&playout.output))) ||
        !playout.output) {
        playout.output = nullptr;
        playout.CloseLocked();
        return 1;
    }
    playout.callback = new OutputCallback(&playout);

    Output* output = playout.output;
    const uint32_t mode =
        ChooseDeckLinkOutputMode(width, frameRate, [output](uint32_t m) { return Supports(output, m, nullptr); });
    DisplayMode* modeObject = nullptr;
    if (!Supports(output, mode, &modeObject) || !modeObject) {
        playout.CloseLocked();
        return 1;
    }
    playout.modeWidth = int(modeObject->GetWidth());
    playout.modeHeight = int(modeObject->GetHeight());
    modeObject->GetFrameRate(&playout.frameDuration, &playout.timeScale);
    modeObject->Release();
    playout.rowBytes = playout.modeWidth * 2;
    playout.displayMode = mode;
    if (playout.modeWidth <= 0 || playout.modeHeight <= 0 || playout.frameDuration <= 0 || playout.timeScale <= 0 ||
        !Succeeded(output->EnableVideoOutput(mode, kOutputModeFlags))) {
        playout.CloseLocked();
        return 1;
    }
    playout.open = true;
    const size_t frameBytes = size_t(playout.rowBytes) * size_t(playout.modeHeight);
    for (RingEntry& entry : playout.ring) {
        void* bytes = nullptr;
        if (!Succeeded(output->CreateVideoFrame(playout.modeWidth, playout.modeHeight, playout.rowBytes,
                                                kFormat8BitYUV, 0, &entry.frame)) ||
            !entry.frame || !Succeeded(entry.frame->GetBytes(&bytes)) || !bytes) {
            playout.CloseLocked();
            return 1;
        }
        entry.bytes = static_cast<uint8_t*>(bytes);
        FillUyvyBlack(entry.bytes, frameBytes);
    }
    playout.write.store(0);
    playout.read.store(0);
    playout.putCount = 0;
    playout.lastScheduled.store(0);
    if (!Succeeded(output->SetScheduledFrameCompletionCallback(playout.callback))) {
        playout.CloseLocked();
        return 1;
    }
    return 0;
}

void DeckLinkCloseOutput()
{
    std::lock_guard<std::mutex> lock(playout.mutex);
    playout.CloseLocked();
}

void DeckLinkPutFrame(int width, int height, const uint8_t* luma, int64_t time, const uint8_t* chroma)
{
    std::unique_lock<std::mutex> lock(playout.mutex, std::try_to_lock);
    if (!lock.owns_lock() || !playout.open || !luma || width <= 0 || height <= 0)
        return;
    const int w = playout.write.load(std::memory_order_relaxed);
    RingEntry& entry = playout.ring[w];
    if (!entry.frame)
        return;
    // Centred, bounded by both the frame and the picture; whole pixel pairs.
    const int rows = std::min(playout.modeHeight, height);
    const int columns = std::min(playout.modeWidth, width) & ~1;
    const int left = ((playout.modeWidth - columns) / 2) & ~1;
    const int top = (playout.modeHeight - rows) / 2;
    uint8_t* target = entry.bytes + size_t(top) * size_t(playout.rowBytes) + size_t(left) * 2;
    if (chroma)
        Nv12ToUyvy(luma, chroma, width, height / 2, columns, rows, target, playout.rowBytes);
    else
        YuyvToUyvy(luma, width, columns, rows, target, playout.rowBytes);

    // Split so that a long-running time cannot overflow the product.
    const int64_t displayTime = time / kTimeUnitsPerSecond * playout.timeScale +
                                time % kTimeUnitsPerSecond * playout.timeScale / kTimeUnitsPerSecond;
    if (playout.putCount == 0)
        playout.prerollStart = displayTime;
    entry.displayTime.store(displayTime, std::memory_order_relaxed);
    playout.write.store((w + 1) % kPlayoutRingFrames, std::memory_order_release);

    // The first pictures are only stored; the next two are scheduled by this
    // thread, and the second of them starts playback at the first's time.
    // From then on the completion callback schedules.
    if (playout.putCount > kPlayoutPreroll && playout.putCount < kPlayoutPreroll + 3) {
        playout.ScheduleNextFrame();
        if (playout.putCount == kPlayoutPreroll + 2)
            playout.output->StartScheduledPlayback(playout.prerollStart, playout.timeScale, 1.0);
    }
    if (playout.putCount < kPlayoutPreroll + 3)
        ++playout.putCount;
}
