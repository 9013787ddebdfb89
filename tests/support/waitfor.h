// Waiting on a condition with a deadline while Qt's events keep running.
#pragma once
#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace testsupport {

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

} // namespace testsupport
