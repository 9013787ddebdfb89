// The link-quality read-outs of LiveLibGetStats: the receiver's eight
// link statistics (level meter and status line) and the two values the peer
// reports about the own stream. The host reads them by these indexes.
#pragma once
#include <cstdint>

// The eight link-quality values of the level meter and the status line.
enum LinkStatIndex : int32_t {
    StatJitterPercent = 0,   // max jitter x 100 / latency target ms (0 when the target is 0)
    StatSequenceErrors = 1,
    StatLatencyTargetMs = 2,
    StatDuplicates = 3,      // extra copies of the reference packet in the last counting window
    StatBlocksPerSecond = 4,
    StatBuffered = 5,        // stored packets + ready blocks
    StatLostPackets = 6,
    StatCurrentLatencyMs = 7,// base jitter + dynamic latency
};
constexpr int32_t kLinkStatCount = 8;
struct LinkStats {
    int32_t values[kLinkStatCount];
};

// LiveLibGetStats out[]: what the peer reports in its "LS" header extension.
enum PeerStatIndex : int32_t {
    PeerStatJitterPerMille = 0,  // -1 when unknown
    PeerStatSequenceErrors = 1,  // 0 when unknown
};
constexpr int32_t kPeerStatCount = 2;
