// The datagram lock: guards the host's two socket sets, every destination
// list, peerAddress and peerPort.
//
// - Changes (GUI thread: opening, closing, Relisten; the datagram loop when a
//   listening link learns its peer) take it exclusively. The exclusive side
//   is recursive on its owner thread, because the connect code calls the
//   opening and closing functions while it holds it.
// - Walks take it shared: the datagram loop blocks for it (it is no real-time
//   thread); the send path only tries, and drops the packet when a change is
//   under way, so an audio or encoder thread never waits on the GUI thread.
//   A sender on the thread that holds it exclusively goes ahead (the engine
//   sends its stop packet from inside the connect code).
// Walks never block each other: the loop's read, the audio thread and the
// encoder thread may all be inside at once.
// - The end of a change (the owner's last unlock) calls the change hook, if
//   one is set: the datagram loop, asleep on the sockets of the sets as they
//   were, looks at them again.
#pragma once
#include <atomic>
#include <shared_mutex>
#include <thread>

class LinkSetLock {
public:
    void lock()
    {
        if (owner_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            ++depth_;
            return;
        }
        mutex_.lock();
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        depth_ = 1;
    }
    void unlock()
    {
        if (--depth_ > 0)
            return;
        owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
        if (changed_)
            changed_(changedContext_);
    }
    // Set once, before any thread but its maker takes the lock.
    void SetChangeHook(void (*changed)(void*), void* context)
    {
        changed_ = changed;
        changedContext_ = context;
    }
    bool HeldHere() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

    void lock_shared() { mutex_.lock_shared(); }
    void unlock_shared() { mutex_.unlock_shared(); }
    bool try_lock_shared() { return mutex_.try_lock_shared(); }

private:
    std::shared_mutex mutex_;
    // Only the owner thread compares equal to its own id, so relaxed loads
    // are enough: another thread never sees its own id here by accident.
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0; // owner thread only
    void (*changed_)(void*) = nullptr;
    void* changedContext_ = nullptr;
};

// A walk of the sets by the send path: never waits. ok() is false while
// another thread changes the sets (the packet is dropped then).
class LinkSetSendWalk {
public:
    explicit LinkSetSendWalk(LinkSetLock& lock)
        : lock_(lock), owned_(lock.HeldHere()), shared_(!owned_ && lock.try_lock_shared())
    {
    }
    ~LinkSetSendWalk()
    {
        if (shared_)
            lock_.unlock_shared();
    }
    LinkSetSendWalk(const LinkSetSendWalk&) = delete;
    LinkSetSendWalk& operator=(const LinkSetSendWalk&) = delete;
    bool ok() const { return owned_ || shared_; }

private:
    LinkSetLock& lock_;
    bool owned_;
    bool shared_;
};
