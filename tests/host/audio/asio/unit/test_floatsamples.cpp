// JACK's float samples as the driver's 32-bit integers and back.
#include "host/audio/asio/floatsamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One input sample and the integer the conversion must return for it.
struct ToIntCase {
    float sample;
    int32_t expected;
};

TEST(FloatSamples, FloatToIntScalesAndSaturates)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The scale is 2^31: 0.5 gives 2^30, and 1/32768 = 2^-15 gives 2^16. 0.99999994 is 1 − 2^-24,
    // so it gives 2^31 − 2^7 = 2147483520. Full scale or beyond and both infinities clamp to the
    // int32 limits, and NaN gives 0.
    const ToIntCase cases[] = {
        {0.0f, 0},
        {0.5f, 1 << 30},
        {-0.5f, -(1 << 30)},
        {-1.0f, INT32_MIN},
        {1.0f, INT32_MAX},        // full scale itself does not fit: saturates
        {0.99999994f, 2147483520}, // the largest float below 1.0
        {1.5f, INT32_MAX},
        {-1.5f, INT32_MIN},
        {inf, INT32_MAX},
        {-inf, INT32_MIN},
        {std::nanf(""), 0},
        {1.0f / 32768, 1 << 16},
    };
    for (const ToIntCase& c : cases) {
        EXPECT_EQ(FloatToInt32Sample(c.sample), c.expected) << "sample " << c.sample;
    }
}

TEST(FloatSamples, IntToFloatIsTheInverseWithinRange)
{
    // Each value has at most 24 significant bits, so a float holds it exactly and converting back
    // must return it unchanged.
    const int32_t cases[] = {0, 1 << 16, -(1 << 16), 1 << 30, INT32_MIN, 123456 << 8, -(98765 << 8)};
    for (int32_t c : cases) {
        const float sample = Int32ToFloatSample(c);
        EXPECT_EQ(FloatToInt32Sample(sample), c) << c;
    }
    EXPECT_FLOAT_EQ(Int32ToFloatSample(INT32_MIN), -1.0f);
    EXPECT_FLOAT_EQ(Int32ToFloatSample(1 << 30), 0.5f);
}

TEST(FloatSamples, BlocksConvertEverySample)
{
    // ±2.0 clamps to the int32 limits. Back as floats they read ±1.0, with INT32_MAX landing
    // within float precision of 1.
    const float in[4] = {0.25f, -0.25f, 2.0f, -2.0f};
    int32_t ints[4] = {};
    FloatsToInt32(in, ints, 4);
    EXPECT_EQ(ints[0], 1 << 29);
    EXPECT_EQ(ints[1], -(1 << 29));
    EXPECT_EQ(ints[2], INT32_MAX);
    EXPECT_EQ(ints[3], INT32_MIN);
    float out[4] = {};
    Int32ToFloats(ints, out, 4);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_FLOAT_EQ(out[3], -1.0f);
}

} // namespace
