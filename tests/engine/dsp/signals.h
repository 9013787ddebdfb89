// Small signal helpers shared by the dsp tests.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace dsptest {

constexpr double kFullScale = 2147483648.0; // engine sample full scale (2^31)
constexpr double kPi = 3.14159265358979323846;

inline std::vector<int32_t> Sine(double amplitude, double frequency, int32_t rate, int32_t frames,
                                 int32_t channels = 1)
{
    std::vector<int32_t> v(static_cast<size_t>(frames) * channels);
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t ch = 0; ch < channels; ++ch)
            v[static_cast<size_t>(i) * channels + ch] =
                static_cast<int32_t>(amplitude * std::sin(2 * kPi * frequency * i / rate));
    return v;
}

// Amplitude of the component at `frequency` in channel `channel` of frames
// [start, start + count), by a Goertzel filter.
inline double ToneAmplitude(const std::vector<int32_t>& x, int32_t start, int32_t count,
                            double frequency, int32_t rate, int32_t channels = 1, int32_t channel = 0)
{
    double w = 2 * kPi * frequency / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (int32_t i = start; i < start + count; ++i) {
        double s = x[static_cast<size_t>(i) * channels + channel] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
    return 2 * std::sqrt(re * re + im * im) / count;
}

inline double Db(double ratio)
{
    return 20 * std::log10(ratio + 1e-15);
}

} // namespace dsptest
