/*
 * Gives monotonic time in microseconds and milliseconds, and sleeps whole milliseconds unless a
 * test hook, stored atomically, takes the sleep instead.
 */
#include "engine/base/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {
std::atomic<void (*)(int)> sleepHook{nullptr};
} // namespace

int64_t MonotonicUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t MonotonicMs()
{
    return MonotonicUs() / 1000;
}

void SleepMs(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (void (*hook)(int) = sleepHook.load(std::memory_order_acquire)) {
        hook(milliseconds);
        return;
    }
    timespec left{milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
    // After a signal, nanosleep leaves the unslept rest in left, so the loop sleeps only what
    // remains.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void ClockSetSleepHook(void (*sleep)(int milliseconds))
{
    sleepHook.store(sleep, std::memory_order_release);
}
