// LinkStatus: the state of the link (a LiveLinkState) and whether the
// microphone transmits. One part owns it and moves it: the call control
// (host/call/), which holds the only writable LinkStatus and decides every
// move in one table (host/call/linkmoves.h) from a LinkEvent. Every other
// part reads it through a const LinkStatus&; the link part, which learns of
// the link's course first (a connect, a listening link's peer, a
// registration, the end), reports what happened through LinkCourse and
// never names the state that follows.
//
// Threads: read on any thread (the audio slots, the datagram loop, the video
// hook); moved on the GUI thread, except LinkEvent::PeerLearned on the
// datagram loop's. A move is a compare-and-swap of the state it was decided
// from, so the two threads never lose each other's move.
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

    // The owner's: moves from `from` to `next` unless another thread moved
    // the state first (`from` then holds the state it moved to).
    bool MoveFrom(int32_t& from, int32_t next) { return state_.compare_exchange_strong(from, next); }
    void SetTransmitting(bool on) { transmitting_.store(on); }

private:
    std::atomic<int32_t> state_{LiveLinkIdle};
    std::atomic<bool> transmitting_{false};

    // Tests set up the state (tests/host/support/hosttestaccess.h).
    friend class HostTestAccess;
};

// What happened on the link or to its call: the link part reports the
// first group, the call control the second; the call control's table
// (host/call/linkmoves.h) decides the state each leads to.
enum class LinkEvent {
    // The link part's reports.
    EngineLinkSends,    // the engine's own link connected and sends at once (streams, raw UDP, SRT send)
    EngineLinkReceives, // the engine's own link connected and waits for its sender (SRT receive)
    RelayLinked,        // the relay's socket set is open (its keep-alives start now)
    RtpConnectBegins,   // a connect of the RTP kinds (SIP among them) starts
    ListeningOpened,    // a listening link's port is open and the engine linked
    RegistrationStarts, // a SIP link chose its media port; its registration goes out
    SipUsable,          // a SIP link without an account is usable at once (the registration's countdown starts)
    PeerLearned,        // the datagram loop's thread: a listening link accepted its first sender
    PeerGone,           // a listening link's peer stopped: the next sender is learned afresh
    RelayEnds,          // the relay link ends
    SipEnds,            // a SIP link ends: its call first, then its registration
    LinkEnded,          // any link ended
    // The call control's own course.
    CallPlaced,         // an outgoing call (SIP) or call request (relay) is under way
    CallNotPlaced,      // the engine did not take the outgoing call
    WentLive,           // the call or the link went live
    CallDismissed,      // an incoming call was refused
    SipCallRings,       // an incoming SIP call (taken only on a ready link)
    RelayCallRings,     // a relay call request (taken only when no call is under way)
    RelayRingGone,      // a relay call request stopped before it was answered
    RelayTransmitEnds,  // transmit off ended the relay's call
    Registered,         // the registration succeeded (acted on only while registering)
    CallHangingUp,      // our side hangs up a SIP call; the registration stays
    CallEnded,          // a SIP call is over: hung up, cancelled or closed by the peer (the last event)
};

// What the link part tells the link state's owner, the call control, of the
// link's course, and what it asks of the call on it. GUI thread unless said.
class LinkCourse {
public:
    // Something happened on the link (one of the link part's LinkEvents);
    // the owner decides the state it leads to. PeerLearned comes on the
    // datagram loop's thread, and the datagrams that follow on that thread
    // see the state it leads to.
    virtual void LinkReported(LinkEvent event) = 0;
    // The datagram loop's thread: a datagram of the peer was accepted (the
    // relay's silence and the return watch start over).
    virtual void DatagramAccepted() = 0;
    // The datagram loop's thread: a SIP call refused a datagram of another
    // stream than the one it holds (another source sends to its port).
    virtual void OtherStreamRefused() = 0;
    // A relay connect begins (the cue test's mode ends).
    virtual void RelayConnectBegins() = 0;
    // A SIP link handed its registration to the engine (`sent`: the engine
    // took it): the registration's countdown.
    virtual void RegistrationHandedOver(bool sent) = 0;
    // The call on the link: it goes live (empty, or the link's words when it
    // could not), an outgoing SIP call is placed (0 or the engine's code),
    // the call notifier hears that the call went.
    virtual QString GoLive() = 0;
    virtual int PlaceCall() = 0;
    virtual void EndCallNotification() = 0;

protected:
    ~LinkCourse() = default;
};
