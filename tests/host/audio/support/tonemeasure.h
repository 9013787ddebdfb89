// A tone's frequency from its rising zero crossings and its RMS level in dB
// of full scale, over a run of mono 32-bit samples from `skip` on: what the
// audio tests read from a sink's monitor.
#pragma once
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
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = skip; i < mono.size(); ++i) {
        const double v = mono[i] / 2147483648.0;
        sum += v * v;
        if (i > skip && mono[i - 1] < 0 && mono[i] >= 0) {
            if (!crossings)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings > 1)
        t.hz = double(crossings - 1) * rate / double(last - first);
    t.rmsDb = 10 * std::log10(sum / double(mono.size() - skip) + 1e-30);
    return t;
}

} // namespace testaudio
