/*
 * Implements an in-memory capture card behind the card layer's COM-style interfaces. The card's
 * iterator hands out one device object per configured device, and each device hands out an input
 * or an output object. Every object is reference counted, and the card tracks how many are alive.
 * Inputs run a delivery thread that fills one reused frame at the mode's rate. Outputs keep a
 * queue of scheduled frames that a timer thread completes. Schedules, enables, starts and stops
 * are recorded on the card under its mutex so tests can read them back.
 */
#include "video/decklink/decklinkvirtual.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>

#include <pthread.h>

using namespace decklink;

namespace {

using Clock = std::chrono::steady_clock;

// Reference counting and the card's count of live objects.
template <typename Interface>
class Counted : public Interface {
public:
    // A new object starts with one reference, owned by its creator, and counts itself into the
    // card's live objects until it is deleted.
    explicit Counted(VirtualDeckLink* card) : card(card) { card->live.fetch_add(1); }
    // No object here answers a plain interface query. Only VirtualDevice overrides this, to hand
    // out its input and output.
    HResult QueryInterface(const Guid&, void** out) override
    {
        if (!out)
            return kInvalidArg;
        *out = nullptr;
        return kNoInterface;
    }
    uint32_t AddRef() override { return references.fetch_add(1) + 1; }
    uint32_t Release() override
    {
        // fetch_sub returns the count before the decrement, so subtracting one gives what remains.
        // The object deletes itself on the last release.
        const uint32_t left = references.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    // The destructor is protected so that only Release frees an object, and freeing it drops the
    // card's live count.
    ~Counted() override { card->live.fetch_sub(1); }
    VirtualDeckLink* card;

private:
    std::atomic<uint32_t> references{1};
};

// Linear search of the device's modes by code; the returned pointer points into the device's list.
const VirtualDeckLinkMode* FindMode(const VirtualDeckLinkDevice& device, uint32_t code)
{
    for (const VirtualDeckLinkMode& mode : device.modes)
        if (mode.code == code)
            return &mode;
    return nullptr;
}

class VirtualMode : public Counted<DisplayMode> {
public:
    VirtualMode(VirtualDeckLink* card, const VirtualDeckLinkMode& mode) : Counted(card), mode(mode) {}
    long GetWidth() override { return mode.width; }
    long GetHeight() override { return mode.height; }
    uint32_t GetDisplayMode() override { return mode.code; }
    uint32_t GetFieldDominance() override { return mode.fieldDominance; }
    // The frame rate is the duration over the time scale; for example, 1000 / 25000 is one frame
    // every 40 ms.
    HResult GetFrameRate(int64_t* duration, int64_t* timeScale) override
    {
        *duration = mode.duration;
        *timeScale = mode.timeScale;
        return kOk;
    }

private:
    VirtualDeckLinkMode mode;
};

class VirtualModeIterator : public Counted<DisplayModeIterator> {
public:
    VirtualModeIterator(VirtualDeckLink* card, const VirtualDeckLinkDevice& device) : Counted(card), device(device) {}
    // Each call makes a new VirtualMode from a copy of the next mode, and the caller owns its one
    // reference. After the last mode it returns kFalse with a null mode.
    HResult Next(DisplayMode** mode) override
    {
        if (next >= device.modes.size()) {
            *mode = nullptr;
            return kFalse;
        }
        *mode = new VirtualMode(card, device.modes.at(next++));
        return kOk;
    }

private:
    // This refers into the card's device list, so that list must outlive the iterator.
    const VirtualDeckLinkDevice& device;
    int next = 0;
};

class VirtualFrame : public Counted<VideoInputFrame> {
public:
    // An output's frame is left unset, as a card's frame memory is: the
    // program fills each one before it schedules it (its pre-roll of 32
    // full-HD frames is 128 MB a start, which zeroing first made twice the
    // work). The capture frame is zeroed: a source may leave a row's padding.
    enum class Memory { Zeroed, Unset };
    // The buffer is rowBytes x height bytes. Only Memory::Zeroed value-initialises it.
    VirtualFrame(VirtualDeckLink* card, int width, int height, int rowBytes, uint32_t format, int number,
                 Memory memory)
        : Counted(card), width(width), height(height), rowBytes(rowBytes), format(format), number(number),
          size(size_t(rowBytes) * size_t(height)),
          bytes(memory == Memory::Zeroed ? new uint8_t[size]() : new uint8_t[size])
    {
    }
    long GetWidth() override { return width; }
    long GetHeight() override { return height; }
    long GetRowBytes() override { return rowBytes; }
    uint32_t GetPixelFormat() override { return format; }
    HResult GetBytes(void** out) override
    {
        *out = bytes.get();
        return kOk;
    }
    // Converts from the mode's scale to the caller's. For example, frame 3 with duration 1000 at
    // scale 25000, asked in 90000, gives time 3000 x 90000 / 25000 = 10800 and duration 3600.
    HResult GetStreamTime(int64_t* time, int64_t* duration, int64_t timeScale) override
    {
        *time = streamTime * timeScale / modeScale;
        *duration = modeDuration * timeScale / modeScale;
        return kOk;
    }

    int width, height, rowBytes;
    uint32_t format;
    int number;
    size_t size;
    std::unique_ptr<uint8_t[]> bytes;
    // Deliver sets these for input frames; output frames keep the defaults.
    int64_t streamTime = 0, modeDuration = 1, modeScale = 1;
};

// Moving vertical bars in any card format.
void DrawBars(uint32_t format, int width, int height, int number, uint8_t* bytes, int rowBytes)
{
    for (int row = 0; row < height; ++row) {
        uint8_t* line = bytes + size_t(row) * size_t(rowBytes);
        for (int x = 0; x < width; ++x) {
            // Bars are 16 pixels wide and shift 4 pixels per frame. There are 8 grey steps, from
            // 16 to 7 x 28 + 16 = 212.
            const uint8_t level = uint8_t(((x + 4 * number) / 16 % 8) * 28 + 16);
            if (format == kFormat8BitYUV) {
                // In '2vuy' each pixel takes two bytes. The even byte is chroma, alternating
                // between two row-dependent values, and the odd byte is luma.
                line[2 * x] = (x & 1) ? uint8_t(96 + row % 64) : uint8_t(160 - row % 64);
                line[2 * x + 1] = level;
            } else {
                uint8_t* pixel = line + 4 * x;
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = level;
                // All four bytes get the level, then the alpha byte is set opaque: byte 0 for
                // ARGB, byte 3 otherwise.
                pixel[format == kFormat8BitARGB ? 0 : 3] = 255;
            }
        }
    }
}

// Capture side: enable a mode and format, start streams, and the delivery thread calls the
// callback once per frame period.
class VirtualInput : public Counted<Input> {
public:
    VirtualInput(VirtualDeckLink* card, const VirtualDeckLinkDevice& device) : Counted(card), device(device) {}
    // Streams are stopped before the callback is released, so the delivery thread is joined before
    // the callback goes away.
    ~VirtualInput() override
    {
        StopStreams();
        ReleaseAndClear(callback);
    }
    HResult DoesSupportVideoMode(uint32_t code, uint32_t format, uint32_t, int32_t* support) override
    {
        const VirtualDeckLinkMode* mode = FindMode(device, code);
        *support = mode && mode->formats.contains(format) ? 1 : 0;
        return kOk;
    }
    HResult GetDisplayModeIterator(DisplayModeIterator** iterator) override
    {
        *iterator = new VirtualModeIterator(card, device);
        return kOk;
    }
    // The callback is replaced only while stopped, so the delivery thread reads it without a lock.
    // The new callback is referenced before the old one is released, which keeps re-setting the
    // same one working.
    HResult SetCallback(InputCallbackInterface* replacement) override
    {
        if (running)
            return kFail;
        if (replacement)
            replacement->AddRef();
        ReleaseAndClear(callback);
        callback = replacement;
        return kOk;
    }
    // Enabling fails for an unknown mode, a format the mode does not list, or while running. It
    // copies the mode, so later changes to the device do not affect it.
    HResult EnableVideoInput(uint32_t code, uint32_t format, uint32_t) override
    {
        const VirtualDeckLinkMode* found = FindMode(device, code);
        if (!found || !found->formats.contains(format) || running)
            return kFail;
        mode = *found;
        cardFormat = format;
        enabled = true;
        return kOk;
    }
    HResult DisableVideoInput() override
    {
        if (running)
            return kFail;
        enabled = false;
        return kOk;
    }
    // stopAsked is cleared before the thread starts, so a stop left from an earlier run does not
    // end it at once.
    HResult StartStreams() override
    {
        if (!enabled || running)
            return kFail;
        stopAsked = false;
        running = true;
        card->inputThreads.fetch_add(1);
        deliverer = std::thread([this] { Deliver(); });
        return kOk;
    }
    // Stopping when not running is allowed. The stop flag is set under the mutex so the waiting
    // predicate sees it, and the thread is joined before running is cleared.
    HResult StopStreams() override
    {
        if (!running)
            return kOk;
        {
            std::lock_guard<std::mutex> lock(stopMutex);
            stopAsked = true;
        }
        stopCondition.notify_all();
        deliverer.join();
        running = false;
        card->inputThreads.fetch_sub(1);
        return kOk;
    }

private:
    void Deliver()
    {
        pthread_setname_np(pthread_self(), "card input");
        const int rowBytes = mode.width * VirtualDeckLinkBytesPerPixel(cardFormat);
        VirtualFrame* frame = new VirtualFrame(card, mode.width, mode.height, rowBytes, cardFormat, 0, VirtualFrame::Memory::Zeroed);
        frame->modeDuration = mode.duration;
        frame->modeScale = mode.timeScale;
        // The picture source is copied once per start, so SetPictureSource takes effect from the
        // next StartStreams.
        const VirtualDeckLink::PictureSource source = card->Source();
        // For example, 1000 / 25000 gives 40,000,000 ns.
        const auto period = std::chrono::nanoseconds(mode.duration * 1000000000 / mode.timeScale);
        // The first wait ends at once, so frame 0 arrives immediately on start.
        Clock::time_point next = Clock::now();
        for (int number = 0;; ++number) {
            {
                std::unique_lock<std::mutex> lock(stopMutex);
                // The wait returns true only when a stop was asked, which ends delivery between
                // frames. It never ends in the middle of filling one.
                if (stopCondition.wait_until(lock, next, [this] { return stopAsked; }))
                    break;
            }
            // Stream times count from 0 in the mode's scale: frame n is at n x duration.
            frame->streamTime = int64_t(number) * mode.duration;
            frame->number = number;
            if (source)
                source(cardFormat, mode.width, mode.height, number, frame->bytes.get(), rowBytes);
            else
                DrawBars(cardFormat, mode.width, mode.height, number, frame->bytes.get(), rowBytes);
            if (callback)
                callback->VideoInputFrameArrived(frame, nullptr);
            card->delivered.fetch_add(1);
            // Adding to the previous deadline rather than to now keeps the rate from drifting when
            // a callback runs long.
            next += period;
        }
        // Drops the thread's reference to the reused frame; a callback that kept its own reference
        // keeps the frame alive.
        frame->Release();
    }

    const VirtualDeckLinkDevice& device;
    InputCallbackInterface* callback = nullptr;
    VirtualDeckLinkMode mode;
    uint32_t cardFormat = 0;
    bool enabled = false;
    bool running = false; // the caller's thread only
    std::thread deliverer;
    std::mutex stopMutex;
    std::condition_variable stopCondition;
    bool stopAsked = false;
};

// Playout side: frames are created, scheduled into a queue with their times in the mode's scale,
// and completed by a timer thread once playback starts.
class VirtualOutput : public Counted<Output> {
public:
    VirtualOutput(VirtualDeckLink* card, const VirtualDeckLinkDevice& device) : Counted(card), device(device) {}
    // Freeing the output stops its timer and releases every frame still queued.
    ~VirtualOutput() override
    {
        int64_t stoppedAt = 0;
        StopScheduledPlayback(0, &stoppedAt, 0);
    }
    // Only '2vuy' is supported for a known mode.
    HResult DoesSupportVideoMode(uint32_t code, uint32_t format, uint32_t flags, int32_t* support,
                                 DisplayMode** modeOut) override
    {
        const VirtualDeckLinkMode* mode = FindMode(device, code);
        *support = mode && format == kFormat8BitYUV ? 1 : 0;
        if (modeOut)
            *modeOut = *support && (flags & kOutputModeFlags) ? new VirtualMode(card, *mode) : nullptr;
        return kOk;
    }
    HResult EnableVideoOutput(uint32_t code, uint32_t) override
    {
        const VirtualDeckLinkMode* found = FindMode(device, code);
        if (!found)
            return kFail;
        mode = *found;
        card->RecordEnable(code);
        return kOk;
    }
    HResult DisableVideoOutput() override
    {
        card->RecordEnable(0);
        return kOk;
    }
    // Rows must hold at least 2 bytes per pixel, as '2vuy' needs.
    HResult CreateVideoFrame(int32_t width, int32_t height, int32_t rowBytes, uint32_t format, uint32_t,
                             VideoFrame** frame) override
    {
        if (width <= 0 || height <= 0 || rowBytes < width * 2 || format != kFormat8BitYUV) {
            *frame = nullptr;
            return kFail;
        }
        *frame = new VirtualFrame(card, width, height, rowBytes, format, framesMade++, VirtualFrame::Memory::Unset);
        return kOk;
    }
    HResult SetScheduledFrameCompletionCallback(OutputCallbackInterface* replacement) override
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        callback = replacement;
        return kOk;
    }
    // The display time is recorded as given and queued after conversion to the mode's scale.
    HResult ScheduleVideoFrame(VideoFrame* frame, int64_t displayTime, int64_t, int64_t timeScale) override
    {
        auto* own = static_cast<VirtualFrame*>(frame);
        if (!own)
            return kInvalidArg;
        // The queue holds its own reference, dropped when the frame completes or is flushed.
        own->AddRef();
        card->RecordSchedule(displayTime, timeScale, own->number, own->bytes.get(), own->size);
        std::lock_guard<std::mutex> lock(queueMutex);
        // For example, 80 at scale 1000 in a 25000 mode queues at 2000. A time scale of 0 or less
        // is treated as 1.
        queue.push_back({own, displayTime * mode.timeScale / std::max<int64_t>(timeScale, 1)});
        return kOk;
    }
    HResult StartScheduledPlayback(int64_t startTime, int64_t timeScale, double speed) override
    {
        // It refuses to start twice, and refuses non-positive scales, which the conversion below
        // divides by.
        if (playing || mode.timeScale <= 0 || timeScale <= 0)
            return kFail;
        card->RecordStart(startTime, timeScale, speed);
        // The start time is converted to the mode's scale the same way scheduled times are.
        playbackTime = startTime * mode.timeScale / timeScale;
        stopAsked = false;
        playing = true;
        timer = std::thread([this] { Tick(); });
        return kOk;
    }
    // Counts frames still queued, not those already completed.
    HResult GetBufferedVideoFrameCount(uint32_t* count) override
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        *count = uint32_t(queue.size());
        return kOk;
    }
    // The timer is joined before the queue is flushed, so no completion runs during the flush.
    // Flushed frames are released without a callback, and the reported stop time is always 0.
    HResult StopScheduledPlayback(int64_t, int64_t* actualStopTime, int64_t) override
    {
        if (playing) {
            {
                std::lock_guard<std::mutex> lock(queueMutex);
                stopAsked = true;
            }
            stopCondition.notify_all();
            timer.join();
            playing = false;
            card->RecordStop();
        }
        // The frames are swapped out under the lock and released after it, so no release runs
        // while the lock is held.
        std::deque<Queued> flushed;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            flushed.swap(queue);
        }
        for (Queued& entry : flushed)
            entry.frame->Release();
        if (actualStopTime)
            *actualStopTime = 0;
        return kOk;
    }

private:
    struct Queued {
        VirtualFrame* frame;
        int64_t time; // in the mode's time scale
    };

    // One frame period per tick: the frames whose display time has passed
    // are completed, earliest first, each with a call of the callback made
    // outside the lock (it schedules again).
    void Tick()
    {
        // Names the timer thread "card output".
        pthread_setname_np(pthread_self(), "card output");
        const auto period = std::chrono::nanoseconds(mode.duration * 1000000000 / mode.timeScale);
        // The first tick comes one period after playback starts.
        Clock::time_point next = Clock::now() + period;
        bool shown = false;
        for (;;) {
            std::vector<Queued> done;
            OutputCallbackInterface* target = nullptr;
            {
                std::unique_lock<std::mutex> lock(queueMutex);
                if (stopCondition.wait_until(lock, next, [this] { return stopAsked; }))
                    break;
                // The time advances before the comparison, so a frame at the start time completes
                // on the first tick. For example, with start 0 and duration 1000, tick 1 sets 1000
                // and completes frames before 1000.
                playbackTime += mode.duration;
                // Frames may be scheduled out of order. Sorting before taking keeps completions
                // earliest first, and stability keeps equal times in scheduling order.
                std::stable_sort(queue.begin(), queue.end(),
                                 [](const Queued& a, const Queued& b) { return a.time < b.time; });
                while (!queue.empty() && queue.front().time < playbackTime) {
                    done.push_back(queue.front());
                    queue.pop_front();
                }
                // A tick counts as starved only after something was shown, with nothing completing
                // and nothing queued.
                if (done.empty() && queue.empty() && shown)
                    card->starved.fetch_add(1);
                // The callback is read under the lock, then called without it, because it
                // schedules again and ScheduleVideoFrame takes queueMutex.
                target = callback;
            }
            for (Queued& entry : done) {
                shown = true;
                card->completions.fetch_add(1);
                if (target)
                    target->ScheduledFrameCompleted(entry.frame, CompletionResult::Completed);
                entry.frame->Release();
            }
            next += period;
        }
    }

    const VirtualDeckLinkDevice& device;
    VirtualDeckLinkMode mode;
    int framesMade = 0;
    bool playing = false; // the caller's thread only
    std::thread timer;
    int64_t playbackTime = 0; // the timer thread's, once started
    std::mutex queueMutex;    // the queue, callback and stop request
    std::condition_variable stopCondition;
    bool stopAsked = false;
    std::deque<Queued> queue;
    OutputCallbackInterface* callback = nullptr;
};

// A device hands out a new input or output object for each query, if the configured device has
// one.
class VirtualDevice : public Counted<Device> {
public:
    VirtualDevice(VirtualDeckLink* card, const VirtualDeckLinkDevice& device) : Counted(card), device(device) {}
    HResult QueryInterface(const Guid& iid, void** out) override
    {
        if (!out)
            return kInvalidArg;
        *out = nullptr;
        // The returned object carries its one reference for the caller.
        if (iid == kInputInterface && device.input)
            *out = static_cast<Input*>(new VirtualInput(card, device));
        else if (iid == kOutputInterface && device.output)
            *out = static_cast<Output*>(new VirtualOutput(card, device));
        return *out ? kOk : kNoInterface;
    }
    HResult GetDisplayName(QString* name) override
    {
        *name = device.displayName;
        return kOk;
    }
    HResult GetModelName(QString* name) override
    {
        *name = device.modelName;
        return kOk;
    }

private:
    const VirtualDeckLinkDevice& device;
};

class VirtualIterator : public Counted<Iterator> {
public:
    explicit VirtualIterator(VirtualDeckLink* card) : Counted(card) {}
    // Devices are visited in the card's list order; each call makes a new VirtualDevice that
    // refers into that list.
    HResult Next(Device** device) override
    {
        if (next >= card->Devices().size()) {
            *device = nullptr;
            return kFalse;
        }
        *device = new VirtualDevice(card, card->Devices().at(next++));
        return kOk;
    }

private:
    int next = 0;
};

// 64-bit FNV-1a with its standard offset basis and prime.
uint64_t Fnv1a(const uint8_t* bytes, size_t size)
{
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

} // namespace

// Any format other than '2vuy' is taken to be 4 bytes per pixel.
int VirtualDeckLinkBytesPerPixel(uint32_t cardFormat)
{
    return cardFormat == kFormat8BitYUV ? 2 : 4;
}

VirtualDeckLink::VirtualDeckLink(QList<VirtualDeckLinkDevice> list) : devices(std::move(list)) {}

VirtualDeckLink::~VirtualDeckLink() = default;

HResult VirtualDeckLink::CreateInstance(const Guid& classId, const Guid& interfaceId, void** out)
{
    if (!out)
        return kInvalidArg;
    *out = nullptr;
    // Only the iterator class with the iterator interface can be made; anything else returns
    // kNoInterface with a null out.
    if (!(classId == kIteratorClass) || !(interfaceId == kIteratorInterface))
        return kNoInterface;
    *out = static_cast<Iterator*>(new VirtualIterator(this));
    return kOk;
}

// A running input keeps the source it copied at start.
void VirtualDeckLink::SetPictureSource(PictureSource replacement)
{
    std::lock_guard<std::mutex> lock(mutex);
    source = std::move(replacement);
}

VirtualDeckLink::PictureSource VirtualDeckLink::Source() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return source;
}

void VirtualDeckLink::SetKeep(Keep value)
{
    std::lock_guard<std::mutex> lock(mutex);
    keep = value;
}

// Returns a copy of the records, taken under the lock.
std::vector<VirtualScheduledFrame> VirtualDeckLink::Scheduled() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return scheduled;
}

size_t VirtualDeckLink::ScheduledCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return scheduled.size();
}

uint32_t VirtualDeckLink::EnabledOutputMode() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return enabledMode;
}

bool VirtualDeckLink::PlaybackStarted() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return started;
}

int64_t VirtualDeckLink::PlaybackStartTime() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return startTime;
}

int64_t VirtualDeckLink::PlaybackTimeScale() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return startScale;
}

double VirtualDeckLink::PlaybackSpeed() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return speed;
}

// Each record is appended when the frame is scheduled, so the order is the calling order, not
// display order.
void VirtualDeckLink::RecordSchedule(int64_t displayTime, int64_t timeScale, int frameNumber, const uint8_t* bytes,
                                     size_t size)
{
    std::lock_guard<std::mutex> lock(mutex);
    VirtualScheduledFrame record;
    record.displayTime = displayTime;
    record.timeScale = timeScale;
    record.frameNumber = frameNumber;
    // The hash is left at 0 with Keep::Nothing; bytes are copied only with Keep::Bytes.
    if (keep != Keep::Nothing)
        record.hash = Fnv1a(bytes, size);
    if (keep == Keep::Bytes)
        record.bytes.assign(bytes, bytes + size);
    scheduled.push_back(std::move(record));
}

// 0 is what DisableVideoOutput records.
void VirtualDeckLink::RecordEnable(uint32_t mode)
{
    std::lock_guard<std::mutex> lock(mutex);
    enabledMode = mode;
}

// Times are stored as the caller gave them, not converted to the mode's scale.
void VirtualDeckLink::RecordStart(int64_t time, int64_t timeScale, double playbackSpeed)
{
    std::lock_guard<std::mutex> lock(mutex);
    started = true;
    startTime = time;
    startScale = timeScale;
    speed = playbackSpeed;
}

// Only the started flag is cleared; the start time, scale and speed keep their last values.
void VirtualDeckLink::RecordStop()
{
    std::lock_guard<std::mutex> lock(mutex);
    started = false;
}
