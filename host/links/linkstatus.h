// LinkStatus: the state of the link (a LiveLinkState) and whether the
// microphone transmits. One part owns it and moves it: the call control
// (host/call/), which holds the only writable LinkStatus. Every other part
// reads it through a const LinkStatus&; the link part, which learns of the
// link's course first (a connect, a listening link's peer, a registration,
// the end), tells the owner through LinkCourse and the owner moves it.
//
// Threads: read on any thread (the audio slots, the datagram loop, the video
// hook); moved on the GUI thread, except PeerLearned on the datagram loop's.
#pragma once
#include "host/linkstate.h"

#include <atomic>
#include <cstdint>

class LinkStatus {
public:
    // A LiveLinkState.
    int32_t State(std::memory_order order = std::memory_order_seq_cst) const { return state_.load(order); }
    bool Transmitting(std::memory_order order = std::memory_order_seq_cst) const
    {
        return transmitting_.load(order);
    }

    // The owner's.
    void MoveTo(LiveLinkState next, std::memory_order order = std::memory_order_seq_cst)
    {
        state_.store(next, order);
    }
    void SetTransmitting(bool on) { transmitting_.store(on); }

private:
    std::atomic<int32_t> state_{LiveLinkIdle};
    std::atomic<bool> transmitting_{false};

    // Tests set up the state (tests/host/support/hosttestaccess.h).
    friend class HostTestAccess;
};

// What the link part tells the link state's owner of the link's course.
class LinkCourse {
public:
    // GUI thread: the link moved to `next` (connecting, waiting for its
    // peer, registering, ready, live, or ended: LiveLinkIdle).
    virtual void LinkMoved(LiveLinkState next) = 0;
    // The datagram loop's thread: a listening link accepted its first
    // sender as its peer; the link is live. The datagrams that follow on
    // this thread see the state it sets.
    virtual void PeerLearned() = 0;

protected:
    ~LinkCourse() = default;
};
