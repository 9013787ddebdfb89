// The thread toolkit audio's streams live on (and, at normal priority, the
// one its device lists are made on): an event loop of its own, at the
// raised priority the own client's thread gets, so that nothing the
// window's thread does (a dialog that lists devices, the editor loading a
// file, a window being drawn) holds up the blocks the streams hand over and
// take. The toolkit's streams, their I/O devices and their timers are made,
// used and ended on it; the GUI thread reaches them only through Run (which
// waits for the work) and Post (which does not). Work on this thread never
// waits for the GUI thread: what it tells goes there as a queued call.
//
// A plain joinable thread that runs a Qt event loop (Qt adopts it), not a
// QThread: Qt 5 ends a QThread through its own wait condition after run()
// has returned, so its wait() is no join a race detector can see.
//
// Threads: made, started, run into and ended on the GUI thread (the end
// quits the loop, deletes what the work left there and joins the thread);
// Run and Post from the thread itself run the work at once.
#pragma once
#include <QSocketNotifier>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class QEvent;
class QEventLoop;
class QObject;

// Work handed to the thread that made the queue: each Post queues the work
// under a lock and wakes that thread's event loop through an event counter
// of the kernel's (eventfd), whose notifier runs what is queued there, in
// order. Nothing of the toolkit's own (its posted-event lists, which its
// threads share under a lock a race detector cannot see) is touched by the
// posting thread, and the lock orders the work's data.
//
// Threads: made and ended on the thread the work runs on, which runs an
// event loop; Post from any thread.
class WorkQueue final : public QSocketNotifier {
public:
    WorkQueue();
    ~WorkQueue() override;
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;
    void Post(std::function<void()> work);
    // Whether a post wakes the thread (the kernel gave the counter).
    bool Wakes() const { return wake_ >= 0; }

protected:
    bool event(QEvent* event) override;

private:
    int wake_; // the eventfd, made with the queue; closed under lock_
    std::mutex lock_;
    std::deque<std::function<void()>> work_; // under lock_
};

class ToolkitStreamThread {
public:
    // realtime: at the raised priority of an audio thread (the streams'),
    // else at the normal one (one that lists devices); name: the thread's.
    explicit ToolkitStreamThread(bool realtime = true, const char* name = "zuvo-tkaudio")
        : wantRealtime_(realtime), name_(name)
    {
    }
    // Ends the loop and joins the thread, if it was started.
    ~ToolkitStreamThread();
    ToolkitStreamThread(const ToolkitStreamThread&) = delete;
    ToolkitStreamThread& operator=(const ToolkitStreamThread&) = delete;

    // Starts the thread once (more calls are harmless); false when it cannot
    // start.
    bool Start();
    // Runs `work` on the thread and returns once it is done (at once, when
    // called on the thread). Starts the thread first if need be; when it
    // cannot start, runs the work here.
    void Run(const std::function<void()>& work);
    // Queues `work` to the thread without waiting; dropped when the thread
    // does not run.
    void Post(std::function<void()> work);
    // The object the thread's work is queued to: objects made on the thread
    // may take it as their context (null while the thread does not run).
    QObject* Context() const { return context_; }
    // Whether the thread runs.
    bool Running() const { return context_ != nullptr; }
    // Whether the caller is this thread.
    bool OnThread() const { return std::this_thread::get_id() == threadId_; }
    // Whether the system granted the raised priority.
    bool Realtime() const { return realtime_; }

private:
    void Body();

    const bool wantRealtime_;
    const char* const name_;
    std::thread thread_;
    // Set by the thread before Start returns, cleared after the join: read
    // by the GUI thread (and the thread itself) only in between.
    WorkQueue* context_ = nullptr;
    QEventLoop* loop_ = nullptr;
    std::thread::id threadId_;
    bool realtime_ = false;
};
