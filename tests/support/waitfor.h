// Waiting on a condition with a deadline: while Qt's events keep running
// (WaitUntil), or, in a program without Qt's event loop, asleep between
// looks (WaitUntilSleeping).
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#if __has_include(<QTest>)
#include <QElapsedTimer>
#include <QTest>
#endif

namespace testsupport {

// True once condition holds; false if it still does not after deadlineMs.
// The calling thread sleeps pollMs between looks.
inline bool WaitUntilSleeping(const std::function<bool()>& condition, int deadlineMs, int pollMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

#if __has_include(<QTest>)
// True once condition holds; false if it still does not after deadlineMs.
inline bool WaitUntil(const std::function<bool()>& condition, int deadlineMs, int pollMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > deadlineMs)
            return false;
        QTest::qWait(pollMs);
    }
    return true;
}
#endif

} // namespace testsupport
