// The SIP events that wait for the host's poll: a fixed number of them,
// oldest first, so that whatever anyone sends to the SIP port, what waits
// takes no more memory than the queue was made with.
//
// When the queue is full, the oldest event of the least weight makes room
// (the new one included: a new event lighter than everything queued is the
// one left out). Presence and message events weigh least, the course of a
// call (ringing, a new offer, answers to requests inside it) more, and what
// decides the state of the link (a registration's outcome, a new call, the
// answer to the own INVITE, its ACK, a CANCEL, the peer's BYE, the end of
// the call) most. Only the own requests and the one call the port lets in
// make events of those two weights, so they stay far below the capacity and
// are not dropped while the host polls.
//
// Owner: the SIP port that made it. Threads: the one that steps the SIP
// stack (the host's GUI thread) pushes and pops.
#pragma once
#include "engine/signalling/sipport.h"

#include <cstdint>

enum SipEventWeight : int32_t {
    SipEventDroppable = 0,   // presence and messages: a later one says as much
    SipEventCourse = 1,      // the course of a call, answers to requests inside it
    SipEventDecisive = 2,    // what changes the state of the link
};

SipEventWeight SipEventWeightOf(int32_t type);

struct SipEventQueue {
    SipEvent* slots;         // capacity events, owned
    int32_t* order;          // slot numbers of the queued events, oldest first
    int32_t* freeSlots;      // slot numbers not in use (a stack)
    int32_t capacity;
    int32_t count;           // queued
    int32_t freeCount;
    int64_t dropped;         // events that made room since the queue was made
};

// Allocates the slots; false (and nothing held) when out of memory or
// capacity is below 1.
bool SipEventQueueCreate(SipEventQueue* queue, int32_t capacity);
void SipEventQueueDestroy(SipEventQueue* queue);
// Queues a copy of event. True when an event had to make room: it is
// copied to *dropped (a record other than event; it may hold a copy of
// event itself) and counted.
bool SipEventQueuePush(SipEventQueue* queue, const SipEvent* event, SipEvent* dropped);
// Takes the oldest event; false when none waits.
bool SipEventQueuePop(SipEventQueue* queue, SipEvent* event);
// Forgets every queued event (the count of dropped ones stays).
void SipEventQueueClear(SipEventQueue* queue);
