// A test signal whose every sample says where it stands: channel c carries a
// ramp rising by c + 1 steps of 1/32768 a frame, wrapping within +-0.5. The
// values are exact in float and in the driver's 32-bit integers, so a signal
// that went through the driver and the host unchanged is still a clean ramp
// of its step: a lost, repeated or silenced frame, or a channel from the
// wrong source, breaks it.
#pragma once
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
// not continue it counts once). A cycle the server itself missed (an xrun it
// reports) may break a recording in up to two places: where the period was
// lost, skipped or repeated, and where the ramp picks up again.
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

} // namespace asiotest
