/*
 * Checks the engine's channel helpers against exact interleaved results. ConvertChannels writes a
 * new layout, MixHalf averages a source into an existing destination, and SplitMix puts the
 * destination's own downmix on the left of each stereo frame and the source's downmix on the
 * right. The expected values show that each pair is halved before it is added, so two INT32_MAX
 * samples give INT32_MAX - 1 instead of overflowing.
 */
#include "engine/dsp/channels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Samples = std::vector<int32_t>;

TEST(Channels, ConvertChannels)
{
    struct Case {
        int32_t dstChannels, srcChannels;
        Samples src, expected;
    } cases[] = {
        {1, 1, {1, -2, 3}, {1, -2, 3}},
        {2, 2, {1, -2, 3, 4}, {1, -2, 3, 4}},
        {2, 1, {7, -9}, {7, 7, -9, -9}},
        {1, 2, {100, 50, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {75, INT32_MIN, INT32_MAX - 1}},
        {2, 6, {1, 2, 3, 4, 5, 6}, {0, 0}}, // not an engine layout: silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcChannels << " -> " << c.dstChannels);
        int32_t frames = static_cast<int32_t>(c.src.size()) / c.srcChannels;
        // Filled with 0x5555 so that any sample the conversion leaves unwritten fails the
        // comparison, including in the six-channel case, which must write silence.
        Samples dst(static_cast<size_t>(frames) * c.dstChannels, 0x5555);
        ConvertChannels(dst.data(), c.dstChannels, c.src.data(), c.srcChannels, frames);
        EXPECT_EQ(dst, c.expected);
    }
    // One channel into two in place (dst starting where src does).
    Samples inPlace = {5, 6, 0, 0};
    // Source and destination share one buffer here, so the result matches only if each mono sample
    // is read before the stereo frames overwrite it.
    ConvertChannels(inPlace.data(), 2, inPlace.data(), 1, 2);
    EXPECT_EQ(inPlace, (Samples{5, 5, 6, 6}));
}

TEST(Channels, MixHalf)
{
    struct Case {
        int32_t dstChannels, srcChannels;
        Samples dst, src, expected;
    } cases[] = {
        {1, 1, {100, INT32_MIN}, {20, INT32_MIN}, {60, INT32_MIN}},
        {2, 2, {100, 200}, {-100, 0}, {0, 100}},
        {2, 1, {100, 200}, {40}, {70, 120}},
        {1, 2, {100}, {40, 80}, {80}},
        {2, 2, {INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX}, {INT32_MAX - 1, INT32_MAX - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcChannels << " into " << c.dstChannels);
        Samples dst = c.dst;
        MixHalf(dst.data(), c.dstChannels, c.src.data(), c.srcChannels,
                static_cast<int32_t>(c.dst.size()) / c.dstChannels);
        EXPECT_EQ(dst, c.expected);
    }
}

TEST(Channels, SplitMixPutsOwnLeftAndReceivedRight)
{
    struct Case {
        int32_t srcChannels;
        Samples src, expected;
    } cases[] = {
        {1, {-7, 9}, {150, -7, 0, 9}},
        {2, {10, 30, -40, 0}, {150, 20, 0, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.srcChannels);
        // Frame 0 sums to 300 and frame 1 to 0, giving left values of 150 and 0 for either source
        // layout.
        Samples dst = {100, 200, 1000, -1000};
        SplitMix(dst.data(), c.src.data(), c.srcChannels, 2);
        EXPECT_EQ(dst, c.expected);
    }
}

} // namespace
