// How long the machine held a thread up while a test or benchmark ran: one
// watch thread per CPU this process may run on, pinned there at the
// scheduling asked for (round-robin real time at `priority`; an ordinary
// thread for 0 or where the system refuses), wakes every tick and notes how
// late it woke. A virtual machine's host that does not run one of its CPUs
// for a tenth of a second stops every thread queued on that CPU, real-time
// or not; the watch on that CPU wakes that much late.
//
// Threads: the watch threads write their own atomics; any thread reads
// longest(). The destructor stops and joins them.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <time.h>
#include <vector>

namespace testsupport {

class HoldUpWatch {
public:
    explicit HoldUpWatch(int priority)
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
            return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                watches_.push_back(std::make_unique<Watch>());
        }
        size_t next = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && next < watches_.size(); ++cpu) {
            if (!CPU_ISSET(cpu, &allowed))
                continue;
            Watch* w = watches_[next++].get();
            w->thread = std::thread([this, w, cpu, priority] { run(*w, cpu, priority); });
        }
    }
    ~HoldUpWatch()
    {
        stop_.store(true);
        for (auto& w : watches_)
            w->thread.join();
    }
    HoldUpWatch(const HoldUpWatch&) = delete;
    HoldUpWatch& operator=(const HoldUpWatch&) = delete;

    // The longest any watch woke late since the start.
    std::chrono::microseconds longest() const
    {
        int64_t us = 0;
        for (const auto& w : watches_)
            us = std::max(us, w->longestUs.load());
        return std::chrono::microseconds(us);
    }

private:
    // A tick short beside the hold-ups that matter (tens of milliseconds)
    // and long beside a wake-up's cost.
    static constexpr int64_t kTickNs = 2000000;

    struct Watch {
        std::thread thread;
        std::atomic<int64_t> longestUs{0};
    };

    static int64_t Now()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    void run(Watch& w, int cpu, int priority)
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        sched_param param{};
        param.sched_priority = priority;
        pthread_setschedparam(pthread_self(), SCHED_RR, &param); // stays ordinary where refused
        int64_t due = Now() + kTickNs;
        while (!stop_.load()) {
            const timespec at{time_t(due / 1000000000), long(due % 1000000000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
            }
            const int64_t now = Now();
            const int64_t lateUs = (now - due) / 1000;
            if (lateUs > w.longestUs.load())
                w.longestUs.store(lateUs);
            due = std::max(due + kTickNs, now + kTickNs / 2);
        }
    }

    std::atomic<bool> stop_{false};
    std::vector<std::unique_ptr<Watch>> watches_;
};

} // namespace testsupport
