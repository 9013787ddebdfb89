#include "host/call/linkmoves.h"

#include <limits>

namespace {

constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

// The states an event is acted on in, as a range of the state's values: the
// values rise with the link's course (idle, connecting, registering, ready,
// then the calls and the live link above it).
struct From {
    int32_t low;
    int32_t high;
};
constexpr From kAny{kLowest, kHighest};
constexpr From kReadyOrAbove{LiveLinkReady, kHighest};
constexpr From kAboveReady{LiveLinkReady + 1, kHighest};
constexpr From kReadyOrBelow{kLowest, LiveLinkReady};
constexpr From Only(LiveLinkState state) { return {state, state}; }

struct LinkMove {
    LinkEvent event;
    From from;
    LiveLinkState to;
};

constexpr LinkMove kMoves[] = {
    {LinkEvent::EngineLinkSends, kAny, LiveLinkLive},
    {LinkEvent::EngineLinkReceives, kAny, LiveLinkWaiting},
    {LinkEvent::RelayLinked, kAny, LiveLinkReady},
    {LinkEvent::RtpConnectBegins, kAny, LiveLinkConnecting},
    {LinkEvent::ListeningOpened, kAny, LiveLinkWaiting},
    {LinkEvent::RegistrationStarts, kAny, LiveLinkRegistering},
    {LinkEvent::SipUsable, kAny, LiveLinkReady},
    {LinkEvent::PeerLearned, kAny, LiveLinkLive},
    // Only a live link has a peer to lose; a link still waiting keeps waiting.
    {LinkEvent::PeerGone, Only(LiveLinkLive), LiveLinkWaiting},
    // A relay or SIP link that never got ready has no call to end.
    {LinkEvent::RelayEnds, kReadyOrAbove, LiveLinkIdle},
    {LinkEvent::SipEnds, kReadyOrAbove, LiveLinkRegistering},
    {LinkEvent::LinkEnded, kAny, LiveLinkIdle},

    {LinkEvent::CallPlaced, kAny, LiveLinkCalling},
    {LinkEvent::CallNotPlaced, kAny, LiveLinkReady},
    {LinkEvent::WentLive, kAny, LiveLinkLive},
    {LinkEvent::CallDismissed, kAny, LiveLinkReady},
    // A second call while one rings, is placed or is live is not taken.
    {LinkEvent::SipCallRings, Only(LiveLinkReady), LiveLinkRinging},
    {LinkEvent::RelayCallRings, kReadyOrBelow, LiveLinkRinging},
    {LinkEvent::RelayRingGone, kAny, LiveLinkReady},
    {LinkEvent::RelayTransmitEnds, kAboveReady, LiveLinkReady},
    // A registration refreshed while ready or in a call changes nothing.
    {LinkEvent::Registered, Only(LiveLinkRegistering), LiveLinkReady},
    {LinkEvent::CallHangingUp, kAny, LiveLinkRegistering},
    {LinkEvent::CallEnded, kAny, LiveLinkReady},
};

} // namespace

std::optional<LiveLinkState> NextLinkState(int32_t now, LinkEvent event)
{
    for (const LinkMove& move : kMoves)
        if (move.event == event)
            return now >= move.from.low && now <= move.from.high ? std::optional<LiveLinkState>(move.to)
                                                                 : std::nullopt;
    return std::nullopt;
}
