// The datagram loop's thread: it sleeps in poll() on the link's sockets and
// an eventfd, and runs its read step when a socket has a datagram or the
// sockets changed, so a link that carries nothing costs no wake-up. A link
// whose datagrams do not come through the watched sockets (the engine's own
// transport) asks for a timeout instead, and the read step then runs at that
// interval as well.
//
// Threads
// - The loop's own thread: Watch and Read (given at construction) run there.
// - Any other thread: Start, StopSoon, Stop, Wake, LetGo. Stop joins the
//   thread; LetGo waits until the loop is out of poll().
// Wake (and Start on a running loop) makes the loop call Watch again before
// it sleeps: whoever changes what Watch reports calls it after the change,
// so a poll never outlasts a closed socket. Only then (and on the first
// round, and after a failed wait) does the loop call Watch: after a datagram
// or a timeout it waits on the descriptors Watch gave last. A descriptor
// that is not open, or that still reports a hang-up or an error without data
// after a read step, is polled no more until Watch runs again: those states
// end every wait at once.
//
// Starting against a loop that is just ending: Start and the loop's decision
// to end take one lock, so a start either reaches the running loop or joins
// the ended thread and starts it afresh; it is never lost.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class SocketWaitThread {
public:
    struct Watch {
        std::vector<int> descriptors; // readable ones end the wait
        int timeoutMs = -1;           // -1: no timeout
    };
    using WatchFn = std::function<void(Watch*)>;
    using ReadFn = std::function<void()>;

    SocketWaitThread(WatchFn watch, ReadFn read);
    // Stops and joins the thread.
    ~SocketWaitThread();
    SocketWaitThread(const SocketWaitThread&) = delete;
    SocketWaitThread& operator=(const SocketWaitThread&) = delete;

    // Starts the loop when it does not run; a running loop looks at its
    // watch again. False when no thread or eventfd could be made.
    bool Start();
    // The loop ends after its current wait or read; no join (the caller may
    // hold what a read waits for). The next Start or the destructor joins.
    void StopSoon();
    // As StopSoon, then joins the thread (from the loop's own read step it
    // only asks the loop to end).
    void Stop();
    // The watch changed: the loop looks at it again before it sleeps.
    void Wake();
    // Returns once the loop waits on none of the descriptors an earlier
    // Watch gave, and wakes it to call Watch again. A socket that a poll()
    // waits on stays open in the kernel (bound to its port) until that
    // poll() returns, although its descriptor is closed: whoever closes a
    // watched socket calls this first, while it holds what Watch takes, so
    // the port is free at once (a socket reopened on it gets it). Never from
    // the loop's own thread's Watch or Read (it returns at once there).
    void LetGo();
    // True from a start until the loop's last act.
    bool Running() const { return running_.load(std::memory_order_acquire); }

private:
    void Run();
    // Run's steps, on the loop's thread. ReadWatch: the wake-up taken, then
    // the watch read into what is polled; false when the loop is to end.
    // EnterPoll: false when a LetGo came since (the watch is read first);
    // LeavePoll tells LetGo the poll() ended. KeepPollable: descriptors
    // stuck in an error state dropped; whether the read step runs.
    struct PollSet;
    bool ReadWatch(PollSet* set);
    bool EnterPoll(PollSet* set);
    void LeavePoll();
    static bool KeepPollable(PollSet* set, int ready);
    bool OnOwnThread() const;

    WatchFn watch_;
    ReadFn read_;
    int wakeFd_ = -1; // eventfd
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    // Taken by Start and Stop (never by the loop) around the join and the
    // spawn of thread_.
    std::mutex joinMutex_;
    std::thread thread_;
    // Guards looping_: whether the loop runs and has not decided to end.
    std::mutex loopMutex_;
    bool looping_ = false;
    // Guards polling_ (the loop is inside poll()) and letGoRequests_ (LetGo
    // calls so far); pollEnded_ tells a LetGo that the poll() ended.
    std::mutex pollMutex_;
    std::condition_variable pollEnded_;
    bool polling_ = false;
    uint64_t letGoRequests_ = 0;
};
