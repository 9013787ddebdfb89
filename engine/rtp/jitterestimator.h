// The network jitter estimator of the receive path: from the arrival times of
// packets in sequence it follows the variation of their spacing, keeps the
// largest recent value, and derives the dynamic latency that the receiver adds
// to its base jitter within the automatic range.
//
// Runs on the host's datagram thread only.
#pragma once
#include <cstdint>

// The dynamic latency is kept in 24.8 fixed point and used as ms >> 8.
constexpr int32_t kDynamicLatencyShift = 8;

struct JitterEstimator {
    bool started = false;       // a packet has been seen since the last reset
    int64_t lastArrivalMs = 0;
    int32_t maxJitter = -1;     // ms; -1 before the first packet
    int32_t jitter = 0;         // ms, smoothed (rounded from jitterSixteenths)
    int32_t jitterSixteenths = 0; // the smoothed value in 1/16 ms, so small values can still decay
    int32_t lastInterval = 0;   // ms between the last two packets in sequence
    bool intervalKnown = false; // lastInterval holds a measured interval
    int64_t maxTimeMs = 0;      // when the max jitter was last raised
    int64_t decayTimeMs = 0;    // when the dynamic latency last decayed
    int32_t lastSequence = 0;
    int32_t sequenceErrors = 0;
    int32_t dynamicLatency = 0; // ms in 24.8 fixed point
};

void JitterReset(JitterEstimator* estimator);

// One stored packet (not a duplicate) with its 16-bit sequence number, arrival
// time in ms, and the base jitter and automatic range in ms. Returns true when
// the dynamic latency changed.
bool JitterUpdate(JitterEstimator* estimator, int32_t sequence, int64_t nowMs, int32_t baseJitterMs,
                  int32_t rangeMs);
