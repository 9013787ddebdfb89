// What waits for the host's poll: a fixed number of events, oldest first;
// when full, the oldest of the least weight makes room (the new one
// included), so presence and messages go before the course of a call, and
// that before what decides the link's state (the peer's BYE, a CANCEL, the
// answer), which a flood of lighter events never pushes out.
#include "engine/signalling/sipeventqueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SipEvent Event(int32_t type, int32_t id)
{
    SipEvent e;
    SipEventClear(&e);
    e.type = type;
    e.callId = id;
    return e;
}

// The queue's events as "type/id", oldest first; it is empty afterwards.
std::vector<std::string> Drain(SipEventQueue* q)
{
    std::vector<std::string> taken;
    SipEvent e;
    while (SipEventQueuePop(q, &e))
        taken.push_back(std::to_string(e.type) + "/" + std::to_string(e.callId));
    return taken;
}

struct Pushed {
    int32_t type;
    int32_t id;
};

TEST(SipEventQueue, WhatMakesRoomWhenFull)
{
    struct Case {
        const char* name;
        int32_t capacity;
        std::vector<Pushed> pushed;
        std::vector<std::string> dropped;  // in the order they made room
        std::vector<std::string> left;     // what the poll then takes, in order
    };
    const Case cases[] = {
        {"room for all keeps the order",
         3,
         {{SipCallRinging, 1}, {SipSubscriptionNotify, 2}, {SipCallAnswered, 1}},
         {},
         {"6/1", "37/2", "7/1"}},
        {"a flood of presence keeps the peer's BYE and the newest presence",
         3,
         {{SipSubscriptionNotify, 1}, {SipCallClosed, 9}, {SipSubscriptionNotify, 2}, {SipSubscriptionNotify, 3},
          {SipInSubscriptionNew, 4}, {SipSubscriptionNotify, 5}},
         {"37/1", "37/2", "37/3"},
         {"21/9", "38/4", "37/5"}},
        {"the course of a call makes room for its end",
         2,
         {{SipCallProceeding, 1}, {SipCallRinging, 1}, {SipCallCancelled, 1}},
         {"5/1"},
         {"6/1", "13/1"}},
        {"a lighter newcomer is the one left out",
         2,
         {{SipCallAnswered, 1}, {SipCallAck, 1}, {SipCallReinvite, 1}, {SipSubscriptionNotify, 2}},
         {"3/1", "37/2"},
         {"7/1", "12/1"}},
        {"only decisive events: the oldest goes",
         2,
         {{SipRegistrationSuccess, 1}, {SipCallAnswered, 2}, {SipCallClosed, 2}},
         {"0/1"},
         {"7/2", "21/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SipEventQueue q;
        ASSERT_TRUE(SipEventQueueCreate(&q, c.capacity));
        std::vector<std::string> dropped;
        for (const Pushed& p : c.pushed) {
            const SipEvent e = Event(p.type, p.id);
            SipEvent out;
            if (SipEventQueuePush(&q, &e, &out))
                dropped.push_back(std::to_string(out.type) + "/" + std::to_string(out.callId));
            EXPECT_LE(q.count, c.capacity);
        }
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(q.dropped, int64_t(c.dropped.size()));
        EXPECT_EQ(Drain(&q), c.left);
        SipEventQueueDestroy(&q);
    }
}

TEST(SipEventQueue, ALongFloodStaysWithinTheCapacityAndKeepsTheCallsEvents)
{
    // What a call brings while a flood of presence runs: every call event
    // comes out, in its order, whatever was dropped around it.
    SipEventQueue q;
    ASSERT_TRUE(SipEventQueueCreate(&q, kSipEventQueueCapacity));
    const int32_t callEvents[] = {SipCallInvite, SipCallAck, SipCallReinvite, SipCallClosed, SipCallReleased};
    std::vector<std::string> taken;
    int pushed = 0;
    int popped = 0;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 1000; ++i, ++pushed) {
            const SipEvent flood = Event(i % 2 ? SipSubscriptionNotify : SipInSubscriptionNew, 1000 + pushed);
            SipEvent out;
            SipEventQueuePush(&q, &flood, &out);
        }
        const SipEvent e = Event(callEvents[round], 7);
        SipEvent out;
        SipEventQueuePush(&q, &e, &out);
        ++pushed;
        ASSERT_EQ(q.count, kSipEventQueueCapacity);
        // The poll takes a few between the rounds.
        SipEvent taking;
        for (int i = 0; i < 10 && SipEventQueuePop(&q, &taking); ++i, ++popped)
            if (taking.callId == 7)
                taken.push_back(std::to_string(taking.type));
    }
    const std::vector<std::string> left = Drain(&q);
    popped += int(left.size());
    for (const std::string& event : left)
        if (event.size() > 2 && event.compare(event.size() - 2, 2, "/7") == 0)
            taken.push_back(event.substr(0, event.size() - 2));
    EXPECT_EQ(taken, (std::vector<std::string>{"2", "12", "3", "21", "22"}));
    EXPECT_EQ(q.dropped, pushed - popped) << "every event is either taken or counted as dropped";
    SipEventQueueDestroy(&q);
}

} // namespace
