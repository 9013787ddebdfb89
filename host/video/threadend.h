// The end of a QThread's run(), as the thread sanitizer sees it.
//
// Qt 5's join (QThread::wait) looks at a finished thread under Qt's own lock,
// which the thread sanitizer cannot see: a delete, or a new start, right
// after it would read as racing the thread's last steps. The thread marks
// its end in an atomic of ours as the last thing run() does, and the join
// waits for that mark too.
#pragma once

#include <QThread>

#include <atomic>

class ThreadEnd {
public:
    // Declared first in run(), so it is destroyed last.
    class Mark {
    public:
        explicit Mark(ThreadEnd& end) : end_(end) {}
        ~Mark() { end_.ended_.store(true, std::memory_order_release); }
        Mark(const Mark&) = delete;
        Mark& operator=(const Mark&) = delete;

    private:
        ThreadEnd& end_;
    };

    // Before every start() of the thread.
    void Starting() { ended_.store(false, std::memory_order_relaxed); }
    // Qt's join, then the thread's own mark; at once when it never started.
    void Join(QThread& thread)
    {
        thread.wait();
        while (!ended_.load(std::memory_order_acquire))
            QThread::yieldCurrentThread();
    }

private:
    std::atomic<bool> ended_{true};
};
