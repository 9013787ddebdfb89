// The link state's course through the table of moves: each link's and each
// call's events in the order they come, with the state after each, and the
// events a state does not act on, which leave it as it is.
#include "host/call/linkmoves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    LinkEvent event;
    int32_t after; // the state after the event
};

struct Course {
    const char* name;
    int32_t start;
    std::vector<Step> steps;
};

// The state an event leaves, as the call control moves it.
int32_t After(int32_t now, LinkEvent event)
{
    const std::optional<LiveLinkState> next = NextLinkState(now, event);
    return next ? int32_t(*next) : now;
}

TEST(LinkMoves, EachLinksAndEachCallsCourse)
{
    using E = LinkEvent;
    const Course courses[] = {
        {"a listening link learns, loses and learns its peer again", LiveLinkIdle,
         {{E::RtpConnectBegins, LiveLinkConnecting},
          {E::ListeningOpened, LiveLinkWaiting},
          {E::PeerGone, LiveLinkWaiting},
          {E::PeerLearned, LiveLinkLive},
          {E::PeerGone, LiveLinkWaiting},
          {E::PeerLearned, LiveLinkLive},
          {E::LinkEnded, LiveLinkIdle}}},
        {"a failed connect stays connecting until its end", LiveLinkIdle,
         {{E::RtpConnectBegins, LiveLinkConnecting}, {E::LinkEnded, LiveLinkIdle}}},
        {"the engine's own links", LiveLinkIdle,
         {{E::EngineLinkSends, LiveLinkLive},
          {E::LinkEnded, LiveLinkIdle},
          {E::EngineLinkReceives, LiveLinkWaiting},
          {E::LinkEnded, LiveLinkIdle}}},
        {"a SIP link registers, takes a call that the studio ends, and ends", LiveLinkIdle,
         {{E::RtpConnectBegins, LiveLinkConnecting},
          {E::RegistrationStarts, LiveLinkRegistering},
          {E::SipCallRings, LiveLinkRegistering},
          {E::Registered, LiveLinkReady},
          {E::Registered, LiveLinkReady},
          {E::SipCallRings, LiveLinkRinging},
          {E::SipCallRings, LiveLinkRinging},
          {E::WentLive, LiveLinkLive},
          {E::SipCallRings, LiveLinkLive},
          {E::Registered, LiveLinkLive},
          {E::CallEnded, LiveLinkReady},
          {E::SipEnds, LiveLinkRegistering},
          {E::LinkEnded, LiveLinkIdle}}},
        {"a SIP link without an account places a call, hangs up, refuses one", LiveLinkConnecting,
         {{E::SipUsable, LiveLinkReady},
          {E::CallPlaced, LiveLinkCalling},
          {E::WentLive, LiveLinkLive},
          {E::CallHangingUp, LiveLinkRegistering},
          {E::CallEnded, LiveLinkReady},
          {E::CallPlaced, LiveLinkCalling},
          {E::CallNotPlaced, LiveLinkReady},
          {E::SipCallRings, LiveLinkRinging},
          {E::CallDismissed, LiveLinkReady}}},
        {"a SIP link that ends while still registering keeps registering until its end", LiveLinkRegistering,
         {{E::SipEnds, LiveLinkRegistering}, {E::LinkEnded, LiveLinkIdle}}},
        {"the relay rings, its ring goes, it calls, goes live, and transmit off ends its call", LiveLinkIdle,
         {{E::RelayLinked, LiveLinkReady},
          {E::RelayCallRings, LiveLinkRinging},
          {E::RelayCallRings, LiveLinkRinging},
          {E::RelayRingGone, LiveLinkReady},
          {E::RelayTransmitEnds, LiveLinkReady},
          {E::CallPlaced, LiveLinkCalling},
          {E::RelayCallRings, LiveLinkCalling},
          {E::WentLive, LiveLinkLive},
          {E::RelayTransmitEnds, LiveLinkReady},
          {E::RelayEnds, LiveLinkIdle},
          {E::RelayEnds, LiveLinkIdle}}},
        {"a relay request rings before the relay is linked", LiveLinkIdle, {{E::RelayCallRings, LiveLinkRinging}}},
    };
    for (const Course& course : courses) {
        SCOPED_TRACE(course.name);
        int32_t now = course.start;
        for (size_t i = 0; i < course.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            now = After(now, course.steps[i].event);
            EXPECT_EQ(now, course.steps[i].after);
        }
    }
}

// An event a state does not act on is said so (the call control then skips
// what goes with the move), also where the state it would lead to is the
// present one.
TEST(LinkMoves, AnEventNotActedOnIsSaid)
{
    struct Case {
        int32_t now;
        LinkEvent event;
        bool acted;
    };
    const Case cases[] = {
        {LiveLinkReady, LinkEvent::Registered, false},
        {LiveLinkRegistering, LinkEvent::Registered, true},
        {LiveLinkReady, LinkEvent::RelayTransmitEnds, false},
        {LiveLinkRinging, LinkEvent::RelayTransmitEnds, true},
        {LiveLinkWaiting, LinkEvent::PeerGone, false},
        {LiveLinkLive, LinkEvent::PeerGone, true},
        {LiveLinkConnecting, LinkEvent::RelayEnds, false},
        {LiveLinkReady, LinkEvent::RelayEnds, true},
        {LiveLinkRinging, LinkEvent::SipCallRings, false},
        {LiveLinkReady, LinkEvent::CallEnded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.now) + " event " + std::to_string(int(c.event)));
        EXPECT_EQ(NextLinkState(c.now, c.event).has_value(), c.acted);
    }
}

} // namespace

namespace {

// An event added without a row of the table would never move the state.
TEST(LinkMoves, EveryEventMovesTheStateFromSomeState)
{
    const int32_t states[] = {LiveLinkIdle,    LiveLinkConnecting, LiveLinkRegistering, LiveLinkReady,
                              LiveLinkRinging, LiveLinkCalling,    LiveLinkWaiting,     LiveLinkLive};
    for (int event = 0; event <= int(LinkEvent::CallEnded); ++event) {
        SCOPED_TRACE("event " + std::to_string(event));
        bool acted = false;
        for (int32_t state : states)
            acted = acted || NextLinkState(state, LinkEvent(event)).has_value();
        EXPECT_TRUE(acted);
    }
}

} // namespace
