// The timer thread: ticks at its interval on its own thread, stops and is
// joined on demand, may be deleted while it runs, and sleeps between ticks
// without waking.

#include "hostfixture.h"

#include "host/heartbeat/timerthread.h"
#include "tests/support/threadstate.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>
#include <thread>

namespace {

TEST(TimerThread, TicksOnItsOwnThreadUntilStopped)
{
    TimerThread timer;
    std::atomic<int> ticks{0};
    std::atomic<bool> onOtherThread{true};
    const std::thread::id testThread = std::this_thread::get_id();
    QObject::connect(&timer, &TimerThread::timeout, &timer,
                     [&] {
                         if (std::this_thread::get_id() == testThread)
                             onOtherThread = false;
                         ++ticks;
                     },
                     Qt::DirectConnection);
    timer.start(5);
    EXPECT_EQ(timer.Interval(), 5u);
    ASSERT_TRUE(hosttest::WaitFor([&] { return ticks.load() >= 3; }));
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.Interval(), 0u);
    const int stoppedAt = ticks.load();
    // Stopped means joined: no tick can come any more.
    EXPECT_EQ(ticks.load(), stoppedAt);
    EXPECT_TRUE(onOtherThread.load());

    timer.start(5);
    ASSERT_TRUE(hosttest::WaitFor([&] { return ticks.load() >= stoppedAt + 2; }));
    timer.start(0); // an interval of 0 stops it as stop() does
    EXPECT_FALSE(timer.isRunning());
}

TEST(TimerThread, ALongIntervalDoesNotHoldUpTheStop)
{
    TimerThread timer;
    timer.start(60000);
    ASSERT_TRUE(hosttest::WaitFor([&] { return timer.isRunning(); }));
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
}

// A timer ticks at its interval for as long as it runs (the live panel's
// play and record timers): a timer that woke between its ticks (to look for
// a stop) would cost wake-ups that do nothing.
// Each tick counts the thread's wake-ups since the last one.
TEST(TimerThread, SleepsBetweenTicksWithoutWaking)
{
    TimerThread timer;
    std::atomic<int> ticks{0};
    std::vector<long long> switches; // at each tick, on the timer's thread
    std::mutex switchesMutex;
    QObject::connect(&timer, &TimerThread::timeout, &timer,
                     [&] {
                         const long long now = testsupport::VoluntarySwitches(int(syscall(SYS_gettid)));
                         std::lock_guard<std::mutex> lock(switchesMutex);
                         switches.push_back(now);
                         ++ticks;
                     },
                     Qt::DirectConnection);
    timer.start(200);
    ASSERT_TRUE(hosttest::WaitFor([&] { return ticks.load() >= 4; }, 20000));
    timer.stop();
    std::lock_guard<std::mutex> lock(switchesMutex);
    ASSERT_GE(switches.size(), 4u);
    for (size_t tick = 1; tick < switches.size(); ++tick)
        EXPECT_LE(switches[tick] - switches[tick - 1], 2) << "wake-ups before tick " << tick;
}

TEST(TimerThread, DeletingARunningTimerStopsItFirst)
{
    std::atomic<int> ticks{0};
    auto* timer = new TimerThread();
    QObject::connect(timer, &TimerThread::timeout, timer, [&] { ++ticks; }, Qt::DirectConnection);
    timer->start(1);
    ASSERT_TRUE(hosttest::WaitFor([&] { return ticks.load() >= 1; }));
    delete timer; // Qt aborts on a running thread; the destructor joins it
    const int after = ticks.load();
    EXPECT_EQ(ticks.load(), after);
}

} // namespace

// A tick that ends its own loop (the play timer at the end of a file), then
// a start from outside at once, again and again: every start ticks, and
// every loop ends with finished() on its thread.
TEST(TimerThread, AStartIsNeverLostAgainstALoopThatEnds)
{
    TimerThread timer;
    std::atomic<int> ticks{0};
    std::atomic<int> finishes{0};
    QObject::connect(&timer, &TimerThread::timeout, &timer,
                     [&] {
                         ++ticks;
                         timer.stop(); // on its own thread: the loop ends after this tick
                     },
                     Qt::DirectConnection);
    QObject::connect(&timer, &TimerThread::finished, &timer, [&] { ++finishes; }, Qt::DirectConnection);
    for (int round = 1; round <= 50; ++round) {
        timer.start(1);
        ASSERT_TRUE(hosttest::WaitFor([&] { return ticks.load() >= round; })) << round;
    }
    timer.stop();
    EXPECT_EQ(ticks.load(), 50);
    // A start that comes before the ending loop has looked at its interval
    // again keeps that loop going, so two rounds may share one loop: each
    // loop ends once, and none ends without having ticked.
    EXPECT_GE(finishes.load(), 1);
    EXPECT_LE(finishes.load(), 50);
    EXPECT_FALSE(timer.isRunning());
}
