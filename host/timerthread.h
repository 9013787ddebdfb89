// A thread that emits timeout() every `interval` milliseconds until its
// interval is set to 0. The host's datagram loop runs on one (10 ms, its
// tick connected directly, so the slot runs on this thread); the live panel
// runs its play and record timers on two more.
//
// Stopping: stop() (or the destructor) sets the interval to 0 and waits for
// the thread to end, so nothing the tick touches is freed under it. The
// thread's last tick happens-before stop() returns.
//
// Starting against a thread that is just ending: start() and the loop's
// decision to end take one lock, so a start either reaches the running loop
// or waits for the ended thread and starts it afresh; it is never lost.
#pragma once
#include <QThread>

#include <atomic>
#include <cstdint>
#include <mutex>

class TimerThread : public QThread {
    Q_OBJECT
public:
    explicit TimerThread(QObject* parent = nullptr);
    // Stops and joins the thread (Qt aborts when a running QThread is deleted).
    ~TimerThread() override;

    // Milliseconds between ticks; 0 while stopped. Read by the thread itself.
    uint32_t Interval() const { return interval_.load(std::memory_order_acquire); }

Q_SIGNALS:
    void timeout();

public Q_SLOTS:
    // Sets the interval and starts the thread (normal priority) when it does
    // not run yet; a running thread takes the new interval at its next tick.
    // A value of 0 or below stops it as stop() does.
    void start(int ms);
    // Interval 0, then waits until the thread has ended. Not from the
    // thread's own tick.
    void stop();

protected:
    void run() override;

private:
    std::atomic<uint32_t> interval_{0};
    // Set by run() at its very end, read after wait(): a handshake the race
    // detector sees, beside QThread's own.
    std::atomic<int32_t> ended_{0};
    // Guards looping_: whether the loop runs and has not decided to end.
    std::mutex loopMutex_;
    bool looping_ = false;
};
