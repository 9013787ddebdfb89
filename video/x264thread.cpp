#include "video/x264thread.h"

#include "video/encoder/h264session.h"

#include <QCoreApplication>

#include <pthread.h>

#include <chrono>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kSlots = x264thread::kMaxWaiting + 1;
// How often an idle encoder thread looks for pictures.
constexpr auto kIdleLook = std::chrono::milliseconds(10);

int EncodeWithSession(void*, const uint8_t* picture, int, int64_t time)
{
    return EncoderEncodeFrame(picture, time);
}

} // namespace

x264thread::x264thread() : encode(EncodeWithSession) {}

x264thread::~x264thread()
{
    Stop();
    // Pictures queued while no thread ran are freed with their slots.
}

void x264thread::SetEncodeFunction(EncodeFunction function, void* context)
{
    encode = function ? function : EncodeWithSession;
    encodeContext = context;
}

void x264thread::Start()
{
    if (worker.joinable())
        return;
    running.store(true, std::memory_order_release);
    worker = std::thread([this] { run(); });
    pthread_setname_np(worker.native_handle(), "x264thread");
    // Best effort: under the default time-sharing policy there is no higher
    // priority to ask for, and a real-time policy could starve the desktop
    // behind a large picture, so the thread keeps the default.
}

void x264thread::Stop()
{
    running.store(false, std::memory_order_release);
    wake.notify_one();
    if (worker.joinable())
        worker.join();
}

bool x264thread::IsRunning() const
{
    return running.load(std::memory_order_acquire);
}

int x264thread::Waiting() const
{
    return int((tail.load(std::memory_order_acquire) + kSlots - head.load(std::memory_order_acquire)) % kSlots);
}

uint8_t* x264thread::Reserve(int length)
{
    if (length <= 0)
        return nullptr;
    const uint32_t at = tail.load(std::memory_order_relaxed);
    const int waiting = int((at - head.load(std::memory_order_acquire) + kSlots) % kSlots);
    if (waiting >= kMaxWaiting) {
        status.store(StatusQueueFull, std::memory_order_relaxed);
        return nullptr;
    }
    if (waiting >= 2) {
        statusCount.store(waiting, std::memory_order_relaxed);
        status.store(StatusEnqueued, std::memory_order_relaxed);
    }
    // The slot at the tail is the producer's until it is committed: the
    // consumer reads only the slots before it.
    EncodeQueueItem& item = queue[at];
    if (item.capacity < size_t(length)) {
        item.bytes.reset(new (std::nothrow) uint8_t[size_t(length)]);
        item.capacity = item.bytes ? size_t(length) : 0;
        if (!item.bytes) {
            status.store(StatusNoMemory, std::memory_order_relaxed);
            return nullptr;
        }
    }
    return item.bytes.get();
}

void x264thread::Commit(int length, int64_t time)
{
    const uint32_t at = tail.load(std::memory_order_relaxed);
    EncodeQueueItem& item = queue[at];
    if (length <= 0 || size_t(length) > item.capacity)
        return;
    item.length = length;
    item.time = time;
    tail.store((at + 1) % kSlots, std::memory_order_release);
    wake.notify_one();
}

bool x264thread::Enqueue(const uint8_t* data, int length, int64_t time)
{
    if (!data)
        return false;
    uint8_t* slot = Reserve(length);
    if (!slot)
        return false;
    std::memcpy(slot, data, size_t(length));
    Commit(length, time);
    return true;
}

bool x264thread::EncodeOne()
{
    const uint32_t at = head.load(std::memory_order_relaxed);
    if (at == tail.load(std::memory_order_acquire))
        return false;
    EncodeQueueItem& item = queue[at];
    encode(encodeContext, item.bytes.get(), item.length, item.time);
    head.store((at + 1) % kSlots, std::memory_order_release);
    return true;
}

void x264thread::run()
{
    while (running.load(std::memory_order_acquire)) {
        if (EncodeOne())
            continue;
        std::unique_lock<std::mutex> lock(wakeMutex);
        wake.wait_for(lock, kIdleLook);
    }
    // Stopped: every picture queued by now is encoded, oldest first. Only
    // those: a camera still delivering faster than the encoder takes its
    // pictures would otherwise hold the thread here, and the stop that joins
    // it, for as long as it delivers.
    for (int left = Waiting(); left > 0 && EncodeOne(); --left) {
    }
    status.store(StatusNone, std::memory_order_relaxed);
}

QString x264thread::StatusText() const
{
    switch (status.load(std::memory_order_relaxed)) {
    case StatusEnqueued:
        return QCoreApplication::translate("x264thread", "x264thread enqueued %1")
            .arg(statusCount.load(std::memory_order_relaxed));
    case StatusQueueFull:
        return QCoreApplication::translate("x264thread", "Queue too large to catch up");
    case StatusNoMemory:
        return QCoreApplication::translate("x264thread", "Cannot allocate buffer");
    default:
        return QString();
    }
}
