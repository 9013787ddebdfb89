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
    interval_.store(uint32_t(ms), std::memory_order_release);
    if (!isRunning()) {
        ended_.store(0, std::memory_order_relaxed);
        QThread::start(QThread::NormalPriority);
    }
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
    while (uint32_t interval = interval_.load(std::memory_order_acquire)) {
        uint32_t slept = 0;
        while (slept < interval) {
            const uint32_t slice = interval - slept < kSleepSliceMs ? interval - slept : kSleepSliceMs;
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
            slept += slice;
            if (interval_.load(std::memory_order_acquire) == 0)
                break;
        }
        if (interval_.load(std::memory_order_acquire) != 0)
            Q_EMIT timeout();
    }
    ended_.store(1, std::memory_order_release);
}
