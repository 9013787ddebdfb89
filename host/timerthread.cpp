#include "host/timerthread.h"

#include <chrono>
#include <thread>

namespace {
// Sleeps are cut into slices so that stop() never waits a whole long interval.
constexpr uint32_t kSleepSliceMs = 5;
} // namespace

TimerThread::TimerThread(QObject* parent) : QThread(parent) {}

TimerThread::~TimerThread()
{
    stop();
}

void TimerThread::start(int ms)
{
    if (ms <= 0) {
        stop();
        return;
    }
    std::lock_guard<std::mutex> lock(loopMutex_);
    interval_.store(uint32_t(ms), std::memory_order_release);
    if (looping_)
        return; // the loop takes the new interval at its next tick
    // A thread that decided to end may still be finishing: join it first
    // (it takes loopMutex_ no more), then start afresh.
    wait();
    ended_.store(0, std::memory_order_relaxed);
    looping_ = true;
    QThread::start(QThread::NormalPriority);
}

void TimerThread::stop()
{
    interval_.store(0, std::memory_order_release);
    if (QThread::currentThread() == this)
        return; // a tick cannot join its own thread; run() ends after it
    wait();
    (void)ended_.load(std::memory_order_acquire);
}

void TimerThread::run()
{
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
    ended_.store(1, std::memory_order_release);
}
