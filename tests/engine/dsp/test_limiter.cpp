#include "engine/dsp/limiter.h"
#include "signals.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace dsptest;

namespace {

constexpr int32_t kUnity = 1 << 24; // Q24 0 dB

TEST(LimiterTable, EndPointsAndShape)
{
    const int32_t* t = LimiterTable();
    EXPECT_EQ(t[0], 2113339392);
    EXPECT_EQ(t[4095], 16121856);
    for (int32_t k = 1; k < kLimiterTableSize; ++k)
        ASSERT_LE(t[k], t[k - 1]) << k;
    // About the ceiling over the envelope at each step's start.
    for (int32_t k : {0, 100, 1000, 4095}) {
        double expected = 0x7C0000 / (0x7E0000 + k * 262144.0);
        EXPECT_NEAR(t[k] / 2147483648.0, expected, expected * 0.01) << k;
    }
}

TEST(GainLimit, QuietAudioPassesAtItsGain)
{
    struct Case {
        int32_t gain;
        double factor;
    } cases[] = {{kUnity, 1.0}, {kUnity / 2, 0.5}, {0, 0.0}, {2 * kUnity, 2.0}};
    std::vector<int32_t> in = Sine(0.2 * kFullScale, 1000, 48000, 480, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        Limiter mono, stereo;
        std::vector<int32_t> outMono(480), outStereo(960);
        std::vector<int32_t> left(480);
        for (int i = 0; i < 480; ++i)
            left[i] = in[2 * i];
        GainLimitMono(&mono, outMono.data(), left.data(), 480, c.gain);
        GainLimitStereo(&stereo, outStereo.data(), in.data(), 480, c.gain, kUnity);
        for (int i = 0; i < 480; ++i) {
            // The 24-bit domain drops the low 8 bits.
            ASSERT_NEAR(outMono[i], left[i] * c.factor, 256) << i;
            ASSERT_EQ(outStereo[2 * i], outMono[i]) << i;
            ASSERT_NEAR(outStereo[2 * i + 1], in[2 * i + 1], 256) << i;
        }
    }
}

// The stereo limiter is linked: a loud left channel pulls the right one down
// by the same table gain.
TEST(GainLimit, StereoLimiterIsLinked)
{
    Limiter limiter;
    std::vector<int32_t> in(2 * 480);
    for (int i = 0; i < 480; ++i) {
        in[2 * i] = INT32_MIN;   // negative full scale counts as loud
        in[2 * i + 1] = 0x10000000;
    }
    std::vector<int32_t> out(in.size());
    GainLimitStereo(&limiter, out.data(), in.data(), 480, 2 * kUnity, kUnity);
    for (int i = 0; i < 480; ++i) {
        ASSERT_LT(out[2 * i], 0);
        ASSERT_GT(out[2 * i], -0x7FF00000);
        double leftGain = out[2 * i] / (-2.0 * kFullScale);
        EXPECT_NEAR(out[2 * i + 1] / static_cast<double>(0x10000000), leftGain, 0.01) << i;
    }
}

TEST(Mix, SumsTwoSourcesThroughTheLimiter)
{
    const int32_t a[] = {0x10000000, -0x10000000, 0x70000000, INT32_MIN};
    const int32_t b[] = {0x10000000, 0x10000000, 0x70000000, INT32_MIN};
    struct Case {
        bool withA, withB;
        int32_t gainA, gainB;
        std::vector<int32_t> expected; // 0 = limited, checked by range below
    } cases[] = {
        {true, true, kUnity, kUnity, {0x20000000, 0, 0, 0}},
        {true, false, kUnity, kUnity, {0x10000000, -0x10000000, 0x70000000, 0}},
        {false, true, kUnity, kUnity / 2, {0x08000000, 0x08000000, 0x38000000, -0x40000000}},
        {false, false, kUnity, kUnity, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withA << c.withB);
        Limiter limiter;
        int32_t out[4];
        MixMono(&limiter, c.withA ? a : nullptr, c.withB ? b : nullptr, out, 4, c.gainA, c.gainB);
        for (int i = 0; i < 4; ++i) {
            if (c.expected[i] != 0 || (!c.withA && !c.withB) || (c.withA && c.withB && i == 1)) {
                EXPECT_NEAR(out[i], c.expected[i], 256) << i;
            }
        }
    }
    // Loud sums are limited below full scale with their sign kept.
    Limiter limiter;
    int32_t out[4];
    MixMono(&limiter, a, b, out, 4, kUnity, kUnity);
    EXPECT_GT(out[2], 0x78000000);
    EXPECT_LT(out[2], 0x7FF00000);
    EXPECT_LT(out[3], -0x78000000);
    EXPECT_GT(out[3], -0x7FF00000);
}

TEST(Mix, OutputMayBeTheFirstSourceAndStereoGainsArePerChannel)
{
    std::vector<int32_t> a = Sine(0.1 * kFullScale, 500, 48000, 256, 2);
    std::vector<int32_t> b = Sine(0.1 * kFullScale, 1500, 48000, 256, 2);
    std::vector<int32_t> separate(a.size()), inPlace = a;
    Limiter l1, l2;
    MixStereo(&l1, a.data(), b.data(), separate.data(), 256, kUnity, kUnity / 4, kUnity / 2, 0);
    MixStereo(&l2, inPlace.data(), b.data(), inPlace.data(), 256, kUnity, kUnity / 4, kUnity / 2, 0);
    EXPECT_EQ(separate, inPlace);
    for (int i = 0; i < 256; ++i) {
        ASSERT_NEAR(separate[2 * i], a[2 * i] + b[2 * i] / 2.0, 512) << i;
        ASSERT_NEAR(separate[2 * i + 1], a[2 * i + 1] / 4.0, 512) << i;
    }
}

TEST(Limiter, ReleasesWithItsTimeConstant)
{
    // After a loud burst the envelope falls by e >> 13 per sample: quiet audio
    // just under the threshold is reduced at first and passes whole once the
    // envelope has fallen below the threshold (8192 × ln(1.095) = 743 samples).
    Limiter limiter;
    std::vector<int32_t> burst(48, 0x45000000); // × 2: 0x8A0000, 1.095 × the threshold
    std::vector<int32_t> out(48);
    GainLimitMono(&limiter, out.data(), burst.data(), 48, 2 * kUnity);
    EXPECT_NEAR(limiter.envelope, 0x8A0000, 0x8A0000 / 100); // attack at once, then releasing
    std::vector<int32_t> quiet(2000, 0x70000000), after(2000);
    GainLimitMono(&limiter, after.data(), quiet.data(), 2000, kUnity);
    EXPECT_LT(after[0], 0x70000000 - 0x01000000);
    EXPECT_LT(after[600], 0x70000000 - 0x01000000);
    EXPECT_EQ(after[1999], 0x70000000);
}

} // namespace
