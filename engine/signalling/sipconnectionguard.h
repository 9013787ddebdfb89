// What anyone may open towards the SIP port over TCP or TLS stays within
// the process's descriptors. The stack accepts every connection it is
// offered; a flood of connections that are held open would take every
// descriptor the process may have, and then the stack's accept fails at
// once each time it is called, for ever (the listening socket stays ready),
// while media sockets and files can no longer be opened at all.
//
// So, on the stack's own threads only: every accepted connection is kept
// in a table (sipinbound.h) with its address, and whether a whole message
// has come over it. A connection accepted while fewer than a reserve of
// descriptors remains free, or from an address that already holds its cap,
// makes room by ending the oldest connection (of any address, or of its
// own) that never brought a whole message; only when there is none is the
// newcomer closed at once (the peer sees it end; the backlog drains,
// nothing waits). A connection that brought one may carry the studio's
// call and is never ended for room. An accept that fails for want of
// descriptors is said once and followed by a short pause, so the stack's
// loop never spins.
//
// Connections the stack holds end when their peer closes them, when they
// carry what is not SIP (the stack would stop reading them and so never
// see their end: they are shut instead, and the stack closes them), and
// when they stay idle or half a message (the stack's transport timers, set
// by the port). A connection is ended by shutting it, never by closing a
// descriptor the stack still holds.
//
// The stack's own functions for this are taken over (the C library's
// accept and close, the stack's parser and its stall of a connection),
// each handing on to the one it stands for; a connection leaves the table
// as the stack closes it, so a descriptor in the table is always the
// connection it names.
//
// Threads: the stack's threads mark themselves, accept, parse and close;
// the table is guarded by a mutex of its own, held only for a look-up or a
// change; the counts are atomics any thread may read.
#pragma once
#include <cstdint>

// Marks the calling thread as one that runs a SIP stack.
void SipConnectionGuardMarkStackThread();
// Descriptors kept free for everything but inbound SIP connections, for a
// descriptor limit.
int64_t SipConnectionReserve(int64_t limit);
// Inbound connections closed at once for want of descriptors, and accepts
// that failed for it, since the process started.
int64_t SipConnectionsRefused();
int64_t SipAcceptsFailed();
// Connections ended to make room for a newcomer, and connections ended for
// bringing what is not SIP, since the process started.
int64_t SipConnectionsMadeRoom();
int64_t SipConnectionsOfJunk();
