#include "host/timerthread.h"

#include <chrono>

namespace {
// Sleeps are cut into slices so that stop() never waits a whole long interval.
constexpr uint32_t kSleepSliceMs = 5;
// The timer whose loop runs on this thread, if any.
thread_local const TimerThread* OwnTimer = nullptr;
} // namespace

TimerThread::TimerThread(QObject* parent) : QObject(parent) {}

TimerThread::~TimerThread()
{
    stop();
}

bool TimerThread::OnOwnThread() const
{
    return OwnTimer == this;
}

void TimerThread::start(int ms)
{
    if (ms <= 0) {
        stop();
        return;
    }
    if (OnOwnThread()) {
        interval_.store(uint32_t(ms), std::memory_order_release); // a tick: the loop runs on
        return;
    }
    std::lock_guard<std::mutex> joinLock(joinMutex_);
    std::lock_guard<std::mutex> lock(loopMutex_);
    interval_.store(uint32_t(ms), std::memory_order_release);
    if (looping_)
        return; // the loop takes the new interval at its next tick
    // A thread that decided to end may still be finishing: join it (it takes
    // loopMutex_ no more), then start afresh.
    if (thread_.joinable())
        thread_.join();
    looping_ = true;
    running_.store(true, std::memory_order_release);
    thread_ = std::thread([this] { Run(); });
}

void TimerThread::stop()
{
    interval_.store(0, std::memory_order_release);
    if (OnOwnThread())
        return; // a tick cannot join its own thread; the loop ends after it
    std::lock_guard<std::mutex> joinLock(joinMutex_);
    if (thread_.joinable())
        thread_.join();
}

void TimerThread::stopSoon()
{
    interval_.store(0, std::memory_order_release);
}

void TimerThread::Run()
{
    OwnTimer = this;
    for (;;) {
        const uint32_t interval = interval_.load(std::memory_order_acquire);
        uint32_t slept = 0;
        while (slept < interval) {
            const uint32_t slice = interval - slept < kSleepSliceMs ? interval - slept : kSleepSliceMs;
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
            slept += slice;
            if (interval_.load(std::memory_order_acquire) == 0)
                break;
        }
        {
            std::lock_guard<std::mutex> lock(loopMutex_);
            if (interval_.load(std::memory_order_acquire) == 0) {
                looping_ = false;
                break;
            }
        }
        Q_EMIT timeout();
    }
    Q_EMIT finished();
    OwnTimer = nullptr;
    running_.store(false, std::memory_order_release);
}
