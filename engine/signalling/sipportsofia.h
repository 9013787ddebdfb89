// The SIP port on sofia-sip's user agent library (nua). The stack runs its
// own thread from start to stop; its events are taken over only inside
// WaitEvent, on the caller's thread, which must be the thread that called
// start. Transactions, retransmissions, ACKs of 2xx, answers to OPTIONS and
// the refreshes of registrations, subscriptions and session timers are the
// stack's; this port maps its events onto the numbering of sipport.h.
//
// Anyone who reaches the SIP port may flood it, so what it hands on stays
// bounded: a request the stack has answered by itself (OPTIONS, INFO,
// MESSAGE, UPDATE, unknown methods) makes no event, a new INVITE while a
// call is under way is answered 486 here, and the events that remain wait in
// a queue of kSipEventQueueCapacity (sipeventqueue.h says what makes room);
// a SUBSCRIBE that has to make room is refused 503. While requests come
// faster than any peer sends them, the stack keeps what it has answered for
// a short time only.
#pragma once
#include "engine/signalling/sipport.h"

// A new port, not started; freed by its ops->destroy (after stop).
SipPort* SipPortSofiaCreate();

// Whether a challenge's stale parameter (a token or a quoted string, in any
// case) says only the nonce was renewed, not the credentials refused.
bool SipChallengeStale(const char* value);
