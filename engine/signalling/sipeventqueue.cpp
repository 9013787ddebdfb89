/*
 * A bounded first-in, first-out queue of SIP events that, when full, drops its least important
 * event instead of refusing the new one. Events live in a fixed slot array. The order array holds
 * slot indices from oldest to newest, and freeSlots is a stack of unused slots, so a push or a pop
 * copies one event and shifts only indices. Create must succeed before any other call, Clear
 * empties the queue, and Destroy frees it and leaves it zeroed.
 */
#include "engine/signalling/sipeventqueue.h"

#include <cstdlib>
#include <cstring>

// Decisive events are registration results, call start, answer, failure and end. Course events are
// progress, re-INVITE and in-call message results. Any other type is Droppable.
SipEventWeight SipEventWeightOf(int32_t type)
{
    switch (type) {
    case SipRegistrationSuccess:
    case SipRegistrationFailure:
    case SipCallInvite:
    case SipCallNoAnswer:
    case SipCallAnswered:
    case SipCallRedirected:
    case SipCallRequestFailure:
    case SipCallServerFailure:
    case SipCallGlobalFailure:
    case SipCallAck:
    case SipCallCancelled:
    case SipCallClosed:
    case SipCallReleased:
        return SipEventDecisive;
    case SipCallReinvite:
    case SipCallProceeding:
    case SipCallRinging:
    case SipCallMessageProceeding:
    case SipCallMessageAnswered:
    case SipCallMessageRedirected:
    case SipCallMessageRequestFailure:
    case SipCallMessageServerFailure:
    case SipCallMessageGlobalFailure:
        return SipEventCourse;
    default:
        return SipEventDroppable;
    }
}

bool SipEventQueueCreate(SipEventQueue* q, int32_t capacity)
{
    // Zeroed first so that Destroy on any failure path frees only null or allocated pointers, and
    // a failed queue keeps capacity 0, which Push refuses.
    std::memset(q, 0, sizeof(*q));
    if (capacity < 1)
        return false;
    q->slots = static_cast<SipEvent*>(std::calloc(size_t(capacity), sizeof(SipEvent)));
    q->order = static_cast<int32_t*>(std::calloc(size_t(capacity), sizeof(int32_t)));
    q->freeSlots = static_cast<int32_t*>(std::calloc(size_t(capacity), sizeof(int32_t)));
    if (!q->slots || !q->order || !q->freeSlots) {
        SipEventQueueDestroy(q);
        return false;
    }
    q->capacity = capacity;
    SipEventQueueClear(q);
    return true;
}

void SipEventQueueDestroy(SipEventQueue* q)
{
    std::free(q->slots);
    std::free(q->order);
    std::free(q->freeSlots);
    std::memset(q, 0, sizeof(*q));
}

void SipEventQueueClear(SipEventQueue* q)
{
    q->count = 0;
    q->freeCount = q->capacity;
    // The free slots are stacked in descending order, so the first pushes take slots 0, 1, 2 and
    // so on.
    for (int32_t i = 0; i < q->capacity; ++i)
        q->freeSlots[i] = q->capacity - 1 - i;
}

// Takes the event at place `at` of the order out; its slot is free again.
static void Remove(SipEventQueue* q, int32_t at, SipEvent* out)
{
    const int32_t slot = q->order[at];
    if (out)
        std::memcpy(out, &q->slots[slot], sizeof(SipEvent));
    // Shifts the later indices down by one so that order stays oldest first; removing the last one
    // moves nothing.
    std::memmove(q->order + at, q->order + at + 1, size_t(q->count - at - 1) * sizeof(int32_t));
    --q->count;
    q->freeSlots[q->freeCount++] = slot;
}

bool SipEventQueuePush(SipEventQueue* q, const SipEvent* event, SipEvent* dropped)
{
    if (q->capacity < 1)
        return false;
    bool madeRoom = false;
    if (q->freeCount == 0) {
        // The oldest of the least weight goes; with equal weights the queued
        // one, as the newer event says more of the same.
        int32_t lightest = 0;
        SipEventWeight least = SipEventWeightOf(q->slots[q->order[0]].type);
        // The scan stops at the first Droppable event, since nothing weighs less. For example,
        // with [Course, Decisive, Course] queued, it settles on place 0 with weight Course.
        for (int32_t at = 1; at < q->count && least > SipEventDroppable; ++at) {
            const SipEventWeight weight = SipEventWeightOf(q->slots[q->order[at]].type);
            if (weight < least) {
                least = weight;
                lightest = at;
            }
        }
        ++q->dropped;
        madeRoom = true;
        // A newcomer lighter than every queued event is the one lost: it is copied to dropped, the
        // queue is unchanged, and the drop is still counted.
        if (SipEventWeightOf(event->type) < least) {
            if (dropped)
                std::memcpy(dropped, event, sizeof(SipEvent));
            return true;
        }
        Remove(q, lightest, dropped);
    }
    const int32_t slot = q->freeSlots[--q->freeCount];
    std::memcpy(&q->slots[slot], event, sizeof(SipEvent));
    q->order[q->count++] = slot;
    // True when an event was dropped to make room for this push, false for a plain append.
    return madeRoom;
}

bool SipEventQueuePop(SipEventQueue* q, SipEvent* event)
{
    if (q->count == 0)
        return false;
    Remove(q, 0, event);
    return true;
}
