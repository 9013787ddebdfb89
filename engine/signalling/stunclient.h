// The STUN client: the classic RFC 3489 NAT-type test over two UDP sockets,
// and the mapping of one local port through a STUN server. Calls block their
// caller: the NAT test for up to about 5 seconds, a mapping for up to 1 second
// (StunWaits below).
// Answers are accepted only when their transaction id matches a request of
// this call exactly and, for the tests that report the mapping, only from
// the address the request went to; so no other host can choose the address
// that goes into the SDP.
#pragma once
#include "engine/signalling/stunmessage.h"

#include <atomic>
#include <cstdint>

enum NatType : int32_t {
    NatUndetermined = 0,      // not returned by the test; callers treat it as failure
    NatOpenInternet = 1,      // no NAT, the server could answer from another address
    NatFullCone = 2,
    NatRestrictedCone = 3,
    NatPortRestrictedCone = 4,
    NatSymmetric = 5,
    NatSymmetricFirewall = 6, // no NAT, but answers from another address do not arrive
    NatBlocked = 7,           // no answer to test 1
    NatFailure = 8,           // sockets cannot be opened, or waiting on them fails
};

// How long the client waits for answers. The defaults are the program's; a
// test whose answering server shares a loaded machine gives it longer (the
// NAT test ends as soon as every probe is answered, so a long wait costs
// nothing when the answers come).
struct StunWaits {
    int answerMs = 500;   // one round of the NAT test: its probes are sent again after it
    int emptyRounds = 3;  // rounds without an answer (counted from the mapping, or the start) that end the NAT test
    int testMs = 5000;    // the whole NAT test at most
    int mappingMs = 1000; // the answer to a mapping
    // Set by another thread when the caller no longer wants the answer: every
    // wait then ends within kStunStopCheckMs. Null: the waits run out.
    const std::atomic<bool>* stop = nullptr;
};

// How often a wait looks at StunWaits::stop: short enough that whoever gave
// up (a link ending) joins the waiting thread without a pause anyone sees.
constexpr int kStunStopCheckMs = 20;

// Sends one Binding Request for test 1, 5, 10 or 11 (plain), 2 or 4 (change
// IP) or 3 (change port) from socket to server, then pauses 10 ms. The
// request carries transactionId (byte 0 should name the test; null = a fresh
// random id). False for other test numbers or when sending fails.
bool StunSendProbe(int socket, StunAddress server, const char* username, const char* password, int test,
                   const uint8_t* transactionId = nullptr);

// Maps a local port through the server: opens a socket on local->port (0 =
// a random port 16384..32767) and local->address, sends one probe with the
// given test number and waits up to waits.mappingMs for its answer from the
// server's address. mapped := the answer's XOR-MAPPED-ADDRESS, else its MAPPED-ADDRESS;
// changed := its CHANGED-ADDRESS (zero when absent); local->port := the port
// used. 0 on success; -1 when nothing usable arrived or the socket failed.
int StunMapAddress(StunAddress server, int test, StunAddress* local, StunAddress* mapped, StunAddress* changed,
                   const StunWaits& waits = StunWaits());

// The RFC 3489 NAT-type test from local port localPort (0 = random; sockets
// on localPort and localPort + 1). preservePort: the mapping kept the local
// port; hairpin: a request to the own mapped address came back. local (may
// be null): in, the local address to bind (0 = any); out, the mapped address
// found by test 1. Ends when every probe is answered, after waits.emptyRounds
// rounds without an answer, or after waits.testMs.
NatType StunDetectNatType(StunAddress server, bool* preservePort, bool* hairpin, int localPort,
                          StunAddress* local, const StunWaits& waits = StunWaits());
