// A test signal whose every sample says where it stands: channel c carries a
// ramp rising by c + 1 steps of 1/32768 a frame, wrapping within +-0.5. The
// values are exact in float and in the driver's 32-bit integers, so a signal
// that went through the driver and the host unchanged is still a clean ramp
// of its step: a lost, repeated or silenced frame, or a channel from the
// wrong source, breaks it.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace asiotest {

constexpr int kRampSteps = 32768;

inline float RampSample(int channel, uint64_t frame)
{
    const int64_t value = int64_t((frame * uint64_t(channel + 1)) % kRampSteps) - kRampSteps / 2;
    return float(value) / float(2 * kRampSteps);
}

// How many frames of `signal` (from the first) continue the ramp of `step`
// frame after frame; signal.size() when all do.
inline size_t RampRun(const std::vector<float>& signal, int step)
{
    for (size_t i = 1; i < signal.size(); ++i) {
        const int64_t previous = std::lround(double(signal[i - 1]) * 2 * kRampSteps);
        const int64_t current = std::lround(double(signal[i]) * 2 * kRampSteps);
        if (((current - previous) % kRampSteps + kRampSteps) % kRampSteps != step) {
            return i;
        }
    }
    return signal.size();
}

// How many separate places break the ramp of `step` (a run of frames that do
// not continue it counts once): what a failure message reports.
inline int RampBreaks(const std::vector<float>& signal, int step)
{
    int breaks = 0;
    bool inBreak = false;
    for (size_t i = 1; i < signal.size(); ++i) {
        const int64_t previous = std::lround(double(signal[i - 1]) * 2 * kRampSteps);
        const int64_t current = std::lround(double(signal[i]) * 2 * kRampSteps);
        const bool continues = ((current - previous) % kRampSteps + kRampSteps) % kRampSteps == step;
        if (!continues && !inBreak)
            ++breaks;
        inBreak = !continues;
    }
    return breaks;
}

// Whether a recording of `frames` frames carries the ramp of `step` whole.
// The tests' servers run synchronously (jackserver.h), so a loaded machine
// delays cycles but never runs one past a client: every break is the
// driver's or the host's.
inline ::testing::AssertionResult RampCarried(const std::vector<float>& recording, size_t frames, int step)
{
    if (recording.size() != frames)
        return ::testing::AssertionFailure() << recording.size() << " frames recorded, not " << frames;
    const size_t run = RampRun(recording, step);
    if (run == frames)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the ramp breaks at frame " << run << " (" << RampBreaks(recording, step)
                                         << " breaks)";
}

} // namespace asiotest
