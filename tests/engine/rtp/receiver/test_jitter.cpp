// The jitter estimator: smoothing, the held maximum, sequence errors and the
// dynamic latency within its range.
#include "engine/rtp/jitterestimator.h"

#include <gtest/gtest.h>

namespace {

// Feeds packets in sequence at the given arrival times.
void Feed(JitterEstimator* e, int32_t* sequence, std::initializer_list<int64_t> times, int32_t base, int32_t range)
{
    for (int64_t t : times)
        JitterUpdate(e, (*sequence)++, t, base, range);
}

TEST(JitterEstimator, RegularPacketsShowNoJitterAndAVariationIsFollowed)
{
    JitterEstimator e;
    JitterReset(&e);
    EXPECT_EQ(e.maxJitter, -1);
    int32_t seq = 100;
    Feed(&e, &seq, {0, 20, 40, 60, 80}, 20, 100);
    EXPECT_EQ(e.jitter, 0);
    EXPECT_EQ(e.maxJitter, 0);
    EXPECT_EQ(e.dynamicLatency, 0);
    // A packet 30 ms late: intervals 50 then 10; the largest step is taken at once.
    Feed(&e, &seq, {130, 140}, 20, 100);
    EXPECT_EQ(e.jitter, 40); // |10 - 50|
    EXPECT_EQ(e.maxJitter, 40);
    // (max jitter - base) x 256, in 24.8 fixed point
    EXPECT_EQ(e.dynamicLatency, (40 - 20) << kDynamicLatencyShift);
    // Smaller variations pull the jitter down by 1/20 of the difference per packet.
    Feed(&e, &seq, {150}, 20, 100); // interval 10: d = 0
    EXPECT_EQ(e.jitter, 40 - 40 / 20);
    EXPECT_EQ(e.maxJitter, 40);
    // After a second without a new peak the maximum falls to the jitter.
    int64_t t = 150;
    for (int i = 0; i < 60; ++i)
        JitterUpdate(&e, seq++, t += 20, 20, 100);
    EXPECT_LT(e.maxJitter, 40);
    EXPECT_EQ(e.maxJitter, e.jitter);
}

TEST(JitterEstimator, DynamicLatencyIsCappedByTheRangeAndDecaysSlowly)
{
    JitterEstimator e;
    JitterReset(&e);
    int32_t seq = 0;
    Feed(&e, &seq, {0, 20, 240, 260}, 10, 50); // jitter jumps to 220 - 20 = 200
    EXPECT_EQ(e.maxJitter, 200);
    EXPECT_EQ(e.dynamicLatency, 50 << kDynamicLatencyShift);

    JitterReset(&e);
    seq = 0;
    Feed(&e, &seq, {0, 20, 60, 80}, 10, 0); // fixed buffer: no dynamic part
    EXPECT_EQ(e.dynamicLatency, 0);

    JitterReset(&e);
    seq = 0;
    Feed(&e, &seq, {0, 20, 70, 90}, 0, 500); // jitter 30
    const int32_t peak = e.dynamicLatency;
    EXPECT_EQ(peak, 30 << kDynamicLatencyShift);
    // Afterwards it decays by 1/256 of itself at most once per 1001 ms (while the
    // maximum is still held it may return to the held value once).
    int64_t t = 90;
    int64_t lastDecay = -1;
    int32_t value = peak;
    int decays = 0;
    while (t < 6000) {
        JitterUpdate(&e, seq++, t += 20, 0, 500);
        if (e.dynamicLatency < value) {
            EXPECT_EQ(e.dynamicLatency, value - (value >> 8)) << "at " << t;
            if (lastDecay >= 0) {
                EXPECT_GE(t - lastDecay, 1001);
            }
            lastDecay = t;
            ++decays;
        } else if (e.dynamicLatency > value) {
            EXPECT_EQ(e.dynamicLatency, peak) << "at " << t;
        }
        value = e.dynamicLatency;
    }
    EXPECT_GE(decays, 4);
    EXPECT_LT(value, peak);
}

TEST(JitterEstimator, OutOfSequencePacketsAreCountedNotMeasured)
{
    JitterEstimator e;
    JitterReset(&e);
    JitterUpdate(&e, 65534, 0, 0, 0);
    JitterUpdate(&e, 65535, 20, 0, 0);
    JitterUpdate(&e, 0, 40, 0, 0); // the wrap is in sequence
    EXPECT_EQ(e.sequenceErrors, 0);
    JitterUpdate(&e, 0, 45, 0, 0); // the same packet again: nothing
    EXPECT_EQ(e.sequenceErrors, 0);
    JitterUpdate(&e, 5, 60, 0, 0); // a gap
    JitterUpdate(&e, 3, 80, 0, 0); // reordered
    EXPECT_EQ(e.sequenceErrors, 2);
    EXPECT_EQ(e.lastSequence, 3);
    EXPECT_EQ(e.jitter, 0) << "gaps must not be measured as jitter";
}

} // namespace
