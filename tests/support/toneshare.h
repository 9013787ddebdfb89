// How much of a stretch of decoded audio is one tone: the Goertzel power at
// the tone against the stretch's energy (Parseval).
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace testsupport {

// The share of the energy of `frames` interleaved frames of `channels`
// channels (only the first is read) at `hz`: near 1 for a clean tone, near 0
// without it.
inline double ToneShare(const int32_t* samples, size_t frames, int channels, int rate, double hz)
{
    const double w = 2 * M_PI * hz / rate;
    double s1 = 0, s2 = 0, energy = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double x = samples[i * size_t(channels)] / 65536.0;
        energy += x * x;
        const double s = x + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return energy > 0 ? 2 * power / (double(frames) * energy) : 0;
}

} // namespace testsupport
