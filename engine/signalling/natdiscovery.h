// NAT discovery on a thread of its own: the RFC 3489 NAT-type test through
// the station's STUN server and the mapping of the local media ports. Both
// block for up to several seconds (a server that answers slowly or not at
// all), so the SIP user agent, which runs on the GUI thread, starts one and
// takes its result at a later poll instead of waiting for it.
//
// Owner: the SIP context (Rovad) that starts it; it ends it with
// NatDiscoveryEnd. Threads: every function is called from the owner's
// thread. The discovery's thread writes the result, then sets its finished
// flag (release); the owner reads the result only once it has seen the flag
// set (acquire), so nothing else crosses between the two.
#pragma once
#include "engine/signalling/stunclient.h"

#include <cstdint>

constexpr int kNatStunServerSize = 512;
constexpr int kNatAddressSize = 16; // dotted IPv4 with its terminator

struct NatDiscoveryRequest {
    char stunServer[kNatStunServerSize]; // host with optional port (default 3478)
    uint32_t localAddress;               // host byte order, 0 = any
    int32_t mediaPorts[2];               // local media ports to map; the second 0 when none
    StunWaits waits;                     // its `stop` is the discovery's own
};

struct NatDiscoveryResult {
    int32_t natType;                     // NatType of the last test run, NatUndetermined when none ran
    char mappedAddress[kNatAddressSize]; // public address of the last mapping that succeeded, empty when none
    int32_t mappedPorts[2];              // the public port of each media port, 0 when not mapped
};

struct NatDiscovery;

// Starts the discovery; null when its thread cannot be made (out of memory).
NatDiscovery* NatDiscoveryStart(const NatDiscoveryRequest* request);
// Whether the result is there to take.
bool NatDiscoveryFinished(const NatDiscovery* discovery);
// The result; only once NatDiscoveryFinished has said so.
void NatDiscoveryTakeResult(const NatDiscovery* discovery, NatDiscoveryResult* out);
// Stops what still waits (within kStunStopCheckMs), joins the thread and
// frees the discovery. Null is allowed.
void NatDiscoveryEnd(NatDiscovery* discovery);
