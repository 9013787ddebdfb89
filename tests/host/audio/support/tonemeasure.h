// A tone's frequency from its rising zero crossings and its RMS level in dB
// of full scale, over a run of mono 32-bit samples from `skip` on, and the
// gaps in it: what the audio tests read from a sink's monitor.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace testaudio {

struct Tone {
    double hz = 0;
    double rmsDb = -999;
};

inline Tone MeasureTone(const std::vector<int32_t>& mono, int rate, size_t skip = 0)
{
    Tone t;
    if (mono.size() <= skip + 2)
        return t;
    double sum = 0;
    // Rising zero crossings, placed between their two samples.
    std::vector<double> crossings;
    for (size_t i = skip; i < mono.size(); ++i) {
        const double v = mono[i] / 2147483648.0;
        sum += v * v;
        if (i > skip && mono[i - 1] < 0 && mono[i] >= 0) {
            const double before = double(mono[i - 1]);
            crossings.push_back(double(i - 1) + before / (before - double(mono[i])));
        }
    }
    t.rmsDb = 10 * std::log10(sum / double(mono.size() - skip) + 1e-30);
    if (crossings.size() < 3)
        return t;
    // The frequency from the periods near the median one: a period that
    // spans a dropout (a device thread late on a loaded machine) says
    // nothing about the tone's frequency, while a wrong rate moves them all.
    std::vector<double> periods;
    for (size_t i = 1; i < crossings.size(); ++i)
        periods.push_back(crossings[i] - crossings[i - 1]);
    std::vector<double> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    constexpr double kPeriodTolerance = 0.05;
    double kept = 0;
    int count = 0;
    for (const double period : periods) {
        if (std::fabs(period - median) <= kPeriodTolerance * median) {
            kept += period;
            ++count;
        }
    }
    if (count > 0)
        t.hz = rate * count / kept;
    return t;
}

// A sample this close to zero is silence: -66 dB of full scale.
constexpr int32_t kNearZero = 1 << 20;

inline bool NearZero(int32_t sample)
{
    // Compared both ways: std::abs of the most negative sample overflows.
    return sample > -kNearZero && sample < kNearZero;
}

// The longest run of samples near zero after `skip`: a tone crosses zero in
// microseconds, so anything near a millisecond is a gap in the stream.
inline size_t LongestSilence(const std::vector<int32_t>& mono, size_t skip = 0)
{
    size_t longest = 0, run = 0;
    for (size_t i = skip; i < mono.size(); ++i) {
        run = NearZero(mono[i]) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// `mono` from `skip` on without its gaps (runs of `gap` samples or more near
// zero): the level measured on it is the gain alone, the gaps are judged on
// their own.
inline std::vector<int32_t> WithoutGaps(const std::vector<int32_t>& mono, size_t skip, size_t gap)
{
    std::vector<int32_t> kept;
    size_t runStart = skip;
    for (size_t i = skip; i <= mono.size(); ++i) {
        const bool silent = i < mono.size() && NearZero(mono[i]);
        if (silent)
            continue;
        // [runStart, i) is a run of silence (maybe empty), then mono[i].
        if (i - runStart < gap)
            kept.insert(kept.end(), mono.begin() + long(runStart), mono.begin() + long(i));
        if (i < mono.size())
            kept.push_back(mono[i]);
        runStart = i + 1;
    }
    return kept;
}

} // namespace testaudio
