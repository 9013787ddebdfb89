/*
 * Turns packet arrival times into jitter figures: a packet one past the last measures an interval,
 * whose change from the previous one drives a smoothed jitter; its peak is held about a second,
 * and the dynamic latency jumps to the peak above the base jitter, decays slowly and is capped by
 * the range.
 */
#include "engine/rtp/jitterestimator.h"

#include "engine/base/trace.h"

#include <cstdlib>

namespace {

constexpr int32_t kIntervalCapMs = 20000;
constexpr int32_t kJitterSmoothing = 20;   // jitter follows a smaller variation by 1/20 per packet
constexpr int64_t kMaxHoldMs = 1000;       // the max jitter falls back after a second without a new peak
constexpr int64_t kDecayPeriodMs = 1001;   // the dynamic latency decays once per period ...
constexpr int32_t kDecayShift = 8;         // ... by 1/256 of itself

} // namespace

void JitterReset(JitterEstimator* estimator)
{
    *estimator = JitterEstimator();
}

bool JitterUpdate(JitterEstimator* e, int32_t sequence, int64_t nowMs, int32_t baseJitterMs, int32_t rangeMs)
{
    TraceLog(3, "tick:%d", int(nowMs));
    // Only the low 16 bits count, so 0 after 65535 is in sequence.
    sequence &= 0xFFFF;
    bool changed = false;
    if (!e->started) {
        e->started = true;
        e->maxJitter = -1;
        e->jitter = 0;
        e->jitterSixteenths = 0;
        e->lastInterval = 0;
        e->intervalKnown = false;
        e->sequenceErrors = 0;
        e->maxTimeMs = nowMs;
        e->decayTimeMs = nowMs;
        e->lastSequence = sequence;
    } else if (sequence == e->lastSequence) {
        // the same packet again: nothing to learn
    } else if (sequence == ((e->lastSequence + 1) & 0xFFFF)) {
        int64_t interval = nowMs - e->lastArrivalMs;
        if (interval < 0)
            interval = e->jitter; // the clock went back
        if (interval > kIntervalCapMs)
            interval = kIntervalCapMs;
        // The first interval has nothing to be compared with: it only sets the reference.
        const int32_t d = e->intervalKnown ? std::abs(int32_t(interval) - e->lastInterval) : 0;
        const int32_t dSixteenths = d * 16;
        // Rises jump at once; falls close 1/20 of the gap per packet: from 160 toward 0 the next
        // value is 152.
        if (dSixteenths > e->jitterSixteenths)
            e->jitterSixteenths = dSixteenths;
        else
            e->jitterSixteenths += (dSixteenths - e->jitterSixteenths) / kJitterSmoothing;
        // Rounds to the nearest ms: (152 + 8) / 16 = 10.
        e->jitter = (e->jitterSixteenths + 8) / 16;
        e->lastInterval = int32_t(interval);
        e->intervalKnown = true;
        if (e->maxJitter < e->jitter) {
            e->maxJitter = e->jitter;
            e->maxTimeMs = nowMs;
        } else if (nowMs - e->maxTimeMs > kMaxHoldMs) {
            e->maxJitter = e->jitter;
        }
        const int32_t before = e->dynamicLatency;
        // A peak of 30 ms over a base of 20 ms gives 10 << 8 = 2560; a peak below the base never
        // raises the latency.
        const int32_t target = (e->maxJitter - baseJitterMs) * (1 << kDynamicLatencyShift);
        if (e->dynamicLatency < target) {
            e->dynamicLatency = target;
        } else if (nowMs - e->decayTimeMs >= kDecayPeriodMs) {
            // 2560 loses 2560 >> 8 = 10, down to 2550, at most once per 1001 ms.
            e->dynamicLatency -= e->dynamicLatency >> kDecayShift;
            e->decayTimeMs = nowMs;
        }
        // A negative range caps the latency at 0.
        const int32_t cap = (rangeMs < 0 ? 0 : rangeMs) << kDynamicLatencyShift;
        if (e->dynamicLatency > cap)
            e->dynamicLatency = cap;
        if (e->dynamicLatency != before) {
            changed = true;
            TraceLog(3, "New dyn latency:%d", e->dynamicLatency >> kDynamicLatencyShift);
        }
        e->lastSequence = sequence;
    } else {
        // A jump either way becomes the new reference without measuring an interval; lastInterval
        // is kept for the next comparison.
        ++e->sequenceErrors;
        TraceLog(2, "sequence error,new:%d - old:%d", sequence, e->lastSequence);
        e->lastSequence = sequence;
        e->maxTimeMs = nowMs;
    }
    e->lastArrivalMs = nowMs;
    return changed;
}
