// Test signals and quality measures shared by the codec tests.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace codectest {

constexpr double kPi = 3.14159265358979323846;

// amplitude x sin(2 pi f n / rate + phase), rounded.
inline double Sine(double amplitude, double frequency, double rate, int64_t n, double phase = 0)
{
    return amplitude * std::sin(2 * kPi * frequency * double(n) / rate + phase);
}

// Signal-to-noise ratio in dB of output against the reference, sample by
// sample (any delay or gain change of the codec counts as noise), from
// sample `skip` on.
inline double AlignedSnrDb(const std::vector<double>& reference, const std::vector<double>& output,
                           size_t skip)
{
    double signal = 0, noise = 0;
    for (size_t i = skip; i < output.size() && i < reference.size(); ++i) {
        signal += reference[i] * reference[i];
        noise += (output[i] - reference[i]) * (output[i] - reference[i]);
    }
    return 10 * std::log10(signal / noise);
}

// Signal-to-noise ratio in dB of a sine of known frequency: the best-fitting
// sine (amplitude, phase and offset by least squares) is the signal, the rest
// is noise. Blind to a codec's delay and gain; sees its added noise.
inline double FittedSineSnrDb(const std::vector<double>& output, double frequency, double rate,
                              size_t skip)
{
    double m[3][4] = {};
    for (size_t i = skip; i < output.size(); ++i) {
        double t = 2 * kPi * frequency * double(i) / rate;
        double basis[3] = {std::sin(t), std::cos(t), 1};
        for (int a = 0; a < 3; ++a) {
            m[a][3] += basis[a] * output[i];
            for (int b = 0; b < 3; ++b)
                m[a][b] += basis[a] * basis[b];
        }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            double f = m[j][i] / m[i][i];
            for (int k = i; k < 4; ++k)
                m[j][k] -= f * m[i][k];
        }
    double x[3];
    for (int i = 2; i >= 0; --i) {
        double s = m[i][3];
        for (int k = i + 1; k < 3; ++k)
            s -= m[i][k] * x[k];
        x[i] = s / m[i][i];
    }
    double signal = 0, noise = 0;
    for (size_t i = skip; i < output.size(); ++i) {
        double t = 2 * kPi * frequency * double(i) / rate;
        double fit = x[0] * std::sin(t) + x[1] * std::cos(t) + x[2];
        signal += fit * fit;
        noise += (output[i] - fit) * (output[i] - fit);
    }
    return 10 * std::log10(signal / noise);
}

} // namespace codectest
