// A thread that emits timeout() every `interval` milliseconds until its
// interval is set to 0. The host's player and recorder run their heartbeats
// on one each (their ticks connected directly, so they run on the thread).
//
// Stopping: stop() (or the destructor) sets the interval to 0 and joins the
// thread, so nothing the tick touches is freed under it. The thread's last
// tick, and its finished() (its last act, emitted on the thread), happen
// before stop() returns. A plain thread rather than a QThread: a QThread
// ends through its own wait condition, whose last wake a join cannot order
// before the object is freed.
//
// Starting against a thread that is just ending: start() and the loop's
// decision to end take one lock, so a start either reaches the running loop
// or joins the ended thread and starts it afresh; it is never lost.
#pragma once
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TimerThread : public QObject {
    Q_OBJECT
public:
    explicit TimerThread(QObject* parent = nullptr);
    // Stops and joins the thread.
    ~TimerThread() override;

    // Milliseconds between ticks; 0 while stopped. Read by the thread itself.
    uint32_t Interval() const { return interval_.load(std::memory_order_acquire); }
    // True from a start until the thread's last act.
    bool isRunning() const { return running_.load(std::memory_order_acquire); }

Q_SIGNALS:
    void timeout();
    // The loop ended (on the thread, as its last act).
    void finished();

public Q_SLOTS:
    // Sets the interval and starts the thread when its loop does not run; a
    // running loop takes the new interval at its next tick. A value of 0 or
    // below stops it as stop() does.
    void start(int ms);
    // Interval 0, then joins the thread. From the thread's own tick it only
    // sets the interval: the loop ends after that tick.
    void stop();
    // Interval 0 without the join: the loop ends after its current sleep or
    // tick, and the next start() or the destructor joins it. For a caller
    // that may hold what a tick waits for; a start() after it is never lost.
    void stopSoon();

private:
    void Run();
    bool OnOwnThread() const;
    // Ends the loop's sleep early (after the interval went to 0).
    void WakeSleep();

    std::atomic<uint32_t> interval_{0};
    std::atomic<bool> running_{false};
    // Taken by start() and stop() (never by the thread) around the join
    // and the spawn of thread_.
    std::mutex joinMutex_;
    std::thread thread_;
    // Guards looping_: whether the loop runs and has not decided to end.
    std::mutex loopMutex_;
    bool looping_ = false;
    // The loop sleeps its interval in one wait on sleepWake_ (no slices: a
    // waiting timer costs one wake-up per tick); a stop wakes it.
    std::mutex sleepMutex_;
    std::condition_variable sleepWake_;
};
