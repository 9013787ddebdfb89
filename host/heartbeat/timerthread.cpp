#include "host/heartbeat/timerthread.h"

#include <chrono>

namespace {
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
    WakeSleep();
    if (OnOwnThread())
        return; // a tick cannot join its own thread; the loop ends after it
    std::lock_guard<std::mutex> joinLock(joinMutex_);
    if (thread_.joinable())
        thread_.join();
}

void TimerThread::stopSoon()
{
    interval_.store(0, std::memory_order_release);
    WakeSleep();
}

void TimerThread::WakeSleep()
{
    // Through the sleep's lock: a loop between its check of the interval and
    // its wait cannot miss the wake. The loop never holds it while it ticks.
    { std::lock_guard<std::mutex> lock(sleepMutex_); }
    sleepWake_.notify_all();
}

void TimerThread::Run()
{
    OwnTimer = this;
    for (;;) {
        const uint32_t interval = interval_.load(std::memory_order_acquire);
        {
            // One wait for the whole interval; a stop ends it at once. A new
            // interval from start() applies from the next tick.
            std::unique_lock<std::mutex> lock(sleepMutex_);
            sleepWake_.wait_for(lock, std::chrono::milliseconds(interval),
                                [this] { return interval_.load(std::memory_order_acquire) == 0; });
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
