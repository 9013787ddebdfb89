/*
 * Tests that AddLevelRuns reduces interleaved 32-bit samples to one byte per channel for each run
 * of kLevelBlockFrames frames: the run's largest magnitude shifted right by 23 and capped at 255,
 * however the frames are split across calls. A LevelRuns value carries the incomplete run from one
 * call to the next in its fill count. The output is checked against a reference built one sample
 * at a time, and bytes past the expected runs must keep their fill value.
 */
#include "engine/files/levelruns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Samples that reach every corner of a run's peak: both signs, the most
// negative sample (whose magnitude is 2^31, above the largest positive one),
// quiet stretches and single loud frames at the edges of a run.
int32_t SampleAt(int32_t frame, int32_t channel)
{
    // The kind of sample changes every 300 frames and with the channel, so a run can straddle two
    // kinds.
    const uint32_t mixed = uint32_t(frame * 7919 + channel * 104729) * 2654435761u;
    switch ((frame / 300 + channel) % 4) {
    case 0:
        // The arithmetic shift keeps the sign and gives each channel a different level.
        return int32_t(mixed) >> (channel % 9);
    case 1:
        // INT32_MIN falls on the last frame of each 256-frame stretch, and case 2 puts INT32_MAX
        // on the first.
        return frame % 256 == 255 ? INT32_MIN : int32_t(mixed) >> 12;
    case 2:
        return frame % 256 == 0 ? INT32_MAX : 0;
    default:
        // mixed >> 20 is at most 4095, so this gives a quiet, never-positive stretch.
        return -int32_t(mixed >> 20);
    }
}

// The envelope by its rule, one sample at a time.
std::vector<uint8_t> ExpectedValues(int32_t frames, int32_t channels, int32_t count)
{
    std::vector<uint8_t> values;
    // Runs past count and a trailing incomplete run give no values.
    for (int32_t run = 0; run < std::min(frames / kLevelBlockFrames, count); ++run) {
        for (int32_t c = 0; c < channels; ++c) {
            int64_t largest = 0;
            for (int32_t i = run * kLevelBlockFrames; i < (run + 1) * kLevelBlockFrames; ++i)
                largest = std::max(largest, std::abs(int64_t(SampleAt(i, c))));
            values.push_back(uint8_t(std::min<int64_t>(largest >> 23, 255)));
        }
    }
    return values;
}

TEST(LevelRuns, PeaksPerChannelAndRunWhateverTheCallsCarry)
{
    struct Case {
        int32_t channels, frames, count;
        std::vector<int32_t> calls; // frames per call, repeated
    } cases[] = {
        {1, 256 * 9 + 100, 1000, {256}},
        {1, 256 * 9 + 100, 1000, {1, 255, 300, 17}},
        {2, 256 * 12 + 5, 1000, {441}},
        {2, 256 * 12 + 5, 1000, {7, 1000, 3}},
        {2, 256 * 12, 4, {300}},              // runs beyond count are dropped
        {3, 256 * 6 + 255, 1000, {97}},
        {32, 256 * 3, 1000, {100, 256, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.frames << " frames, first call "
                                        << c.calls[0]);
        std::vector<int32_t> samples(size_t(c.frames) * size_t(c.channels));
        for (int32_t i = 0; i < c.frames; ++i)
            for (int32_t ch = 0; ch < c.channels; ++ch)
                samples[size_t(i) * size_t(c.channels) + size_t(ch)] = SampleAt(i, ch);
        // There is room for one run more than the complete ones, so a stray extra write would
        // overwrite a 0xA5 byte.
        const size_t room = size_t(c.frames / kLevelBlockFrames + 1) * size_t(c.channels);
        std::vector<uint8_t> values(room, 0xA5);
        LevelRuns runs;
        int32_t written = 0;
        for (int32_t done = 0, call = 0; done < c.frames; ++call) {
            // The last call is trimmed to the frames left.
            const int32_t n = std::min(c.calls[size_t(call) % c.calls.size()], c.frames - done);
            AddLevelRuns(&runs, samples.data() + size_t(done) * size_t(c.channels), n, c.channels, values.data(),
                         c.count, &written);
            done += n;
        }
        const std::vector<uint8_t> expected = ExpectedValues(c.frames, c.channels, c.count);
        EXPECT_EQ(written, int32_t(expected.size()) / c.channels);
        EXPECT_EQ(std::vector<uint8_t>(values.begin(), values.begin() + ptrdiff_t(expected.size())), expected);
        // Nothing written past the runs given room.
        for (size_t i = expected.size(); i < values.size(); ++i)
            ASSERT_EQ(values[i], 0xA5) << i;
        // The incomplete run waits for its last frames.
        EXPECT_EQ(runs.fill, c.frames % kLevelBlockFrames);
    }
}

TEST(LevelRuns, ChannelCountsItCannotHoldWriteNothing)
{
    std::vector<int32_t> samples(64 * 256, INT32_MAX);
    std::vector<uint8_t> values(64, 0);
    // This covers zero channels, a negative count and one more than the largest count held.
    for (int32_t channels : {0, -1, kLevelRunsMaxChannels + 1}) {
        LevelRuns runs;
        int32_t written = 0;
        AddLevelRuns(&runs, samples.data(), 256, channels, values.data(), 1, &written);
        EXPECT_EQ(written, 0);
        EXPECT_EQ(runs.fill, 0);
        EXPECT_EQ(values, std::vector<uint8_t>(64, 0));
    }
}

} // namespace
