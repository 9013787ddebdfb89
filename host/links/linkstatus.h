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
#include "host/links/linkstate.h"

#include <QString>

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

// What the link part tells the link state's owner, the call control, of the
// link's course, and what it asks of the call on it. GUI thread unless said.
class LinkCourse {
public:
    // The link moved to `next` (connecting, waiting for its peer,
    // registering, ready, live, or ended: LiveLinkIdle).
    virtual void LinkMoved(LiveLinkState next) = 0;
    // The datagram loop's thread: a listening link accepted its first
    // sender as its peer; the link is live. The datagrams that follow on
    // this thread see the state it sets.
    virtual void PeerLearned() = 0;
    // The datagram loop's thread: a datagram of the peer was accepted (the
    // relay's silence and the return watch start over).
    virtual void DatagramAccepted() = 0;
    // The datagram loop's thread: a SIP call refused a datagram of another
    // stream than the one it holds (another source sends to its port).
    virtual void OtherStreamRefused() = 0;
    // A relay connect begins (the cue test's mode ends), and the relay
    // linked (its keep-alives start now).
    virtual void RelayConnectBegins() = 0;
    virtual void RelayLinked() = 0;
    // A SIP link handed its registration to the engine (`sent`: the engine
    // took it), or is usable without one: the registration's countdown.
    virtual void RegistrationHandedOver(bool sent) = 0;
    virtual void SipLinkUsable() = 0;
    // The call on the link: it goes live (empty, or the link's words when it
    // could not), an outgoing SIP call is placed (0 or the engine's code),
    // the call notifier hears that the call went.
    virtual QString GoLive() = 0;
    virtual int PlaceCall() = 0;
    virtual void EndCallNotification() = 0;

protected:
    ~LinkCourse() = default;
};
