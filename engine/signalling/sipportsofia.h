// The SIP port on sofia-sip's user agent library (nua). The stack runs its
// own thread from start to stop; its events are taken over only inside
// WaitEvent, on the caller's thread, which must be the thread that called
// start. Transactions, retransmissions, ACKs of 2xx, answers to OPTIONS and
// the refreshes of registrations, subscriptions and session timers are the
// stack's; this port maps its events onto the numbering of sipport.h.
#pragma once
#include "engine/signalling/sipport.h"

// A new port, not started; freed by its ops->destroy (after stop).
SipPort* SipPortSofiaCreate();
