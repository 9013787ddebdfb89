// Requests the user agent never serves, answered without a transaction.
//
// The stack keeps a server transaction for every request it answers, for
// 32 s over UDP, to answer the peer's retransmissions. For what the port
// serves that is right; for what it does not (a REGISTER or PUBLISH, which
// it refuses 405, and a NOTIFY of no subscription of its own, 481), anyone
// who reaches the port could make it keep one per request and grow without
// end at a few thousand requests a second. These are answered at once from
// the message, before any transaction is made, and dropped: a
// retransmission is simply answered again.
//
// The answer sits between the stack's transports and its transaction
// layer: the receiving function the transaction layer hands its transports
// is wrapped when the transports are made (on the stack's thread), and
// what passes goes on unchanged.
#pragma once

// What the port's Allow header names (also the answer to a refused method).
extern const char kSipAllowedMethods[];

struct sip_s;
struct nta_agent_s;
// The status a request is answered with, without a transaction; 0: it goes
// on to the stack. `agent` tells whether a NOTIFY belongs to a dialog of
// its own (null: every NOTIFY goes on).
int SipStatelessStatus(const struct sip_s* sip, const struct nta_agent_s* agent);
