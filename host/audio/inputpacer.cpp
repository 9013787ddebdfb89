#include "host/audio/inputpacer.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int kChannels = 2;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

InputPacer::~InputPacer()
{
    Stop();
}

bool InputPacer::Start(int rate, Sink sink)
{
    Stop();
    if (rate <= 0 || !sink)
        return false;
    rate_ = rate;
    int64_t capacity = 1;
    while (capacity < int64_t(rate) * kRingSeconds)
        capacity <<= 1;
    if (capacity != capacity_ || !ring_) {
        ring_.reset(new int32_t[size_t(capacity) * kChannels]);
        capacity_ = capacity;
    }
    if (!piece_)
        piece_.reset(new int32_t[size_t(kPieceFrames) * kChannels]);
    sink_ = std::move(sink);
    written_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = false;
    }
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void InputPacer::Stop()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = true;
    }
    stopWake_.notify_all();
    thread_.join();
    sink_ = nullptr;
}

int InputPacer::Push(const int32_t* block, int frames)
{
    if (!ring_ || frames <= 0)
        return 0;
    const int64_t write = written_.load(std::memory_order_relaxed);
    const int64_t read = read_.load(std::memory_order_acquire);
    const int64_t room = capacity_ - (write - read);
    const int64_t n = std::min<int64_t>(frames, room);
    for (int64_t done = 0; done < n;) {
        const int64_t at = (write + done) & (capacity_ - 1);
        const int64_t run = std::min(n - done, capacity_ - at);
        std::memcpy(ring_.get() + at * kChannels, block + done * kChannels, size_t(run) * kChannels * sizeof(int32_t));
        done += run;
    }
    written_.store(write + n, std::memory_order_release);
    return int(n);
}

int64_t InputPacer::Waiting() const
{
    return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

void InputPacer::HandOver(int64_t frames)
{
    int64_t read = read_.load(std::memory_order_relaxed);
    while (frames > 0) {
        const int64_t at = read & (capacity_ - 1);
        const int n = int(std::min({frames, int64_t(kPieceFrames), capacity_ - at}));
        std::memcpy(piece_.get(), ring_.get() + at * kChannels, size_t(n) * kChannels * sizeof(int32_t));
        // The slot is free for the producer once copied out.
        read += n;
        read_.store(read, std::memory_order_release);
        sink_(piece_.get(), n);
        frames -= n;
    }
}

void InputPacer::Run()
{
    pthread_setname_np(pthread_self(), "zuvo-inpace");
    bool inRun = false;
    int64_t runStartNs = 0;
    int64_t runFrames = 0; // handed over since the run started, at pace
    int64_t dryNs = 0;     // when the last run went dry (0: none yet)
    int64_t cushionNs = 0; // the longest a block has come late so far
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(stopMutex_);
            stopWake_.wait_for(lock, std::chrono::milliseconds(kPassMs), [this] { return stopping_; });
            if (stopping_)
                return;
        }
        const int64_t waiting = Waiting();
        const int64_t now = NowNs();
        if (!inRun) {
            if (waiting <= 0)
                continue;
            // A block that came late once may come late again: each later
            // run starts that much later, so the hand-over keeps the frames
            // to bridge it (up to kMaxCushionMs).
            if (dryNs != 0)
                cushionNs = std::min(std::max(cushionNs, now - dryNs), int64_t(kMaxCushionMs) * 1000000);
            inRun = true;
            runStartNs = now + (dryNs != 0 ? cushionNs : 0);
            runFrames = 0;
            continue;
        }
        if (now < runStartNs)
            continue;
        const int64_t due = (now - runStartNs) * rate_ / 1000000000 - runFrames;
        const int64_t paced = std::max<int64_t>(std::min(due, waiting), 0);
        runFrames += paced;
        if (paced > 0)
            HandOver(paced);
        // Ran dry with frames still due: the run ends, the next block starts
        // the next one at its own time.
        if (due > waiting) {
            inRun = false;
            dryNs = now;
        }
    }
}
