#include "toneanalysis.h"

#include <algorithm>
#include <cmath>

namespace owncodecs {

namespace {

// Solves the 3x3 system m x = v by Gaussian elimination with pivoting.
bool Solve3(double m[3][3], double v[3], double x[3])
{
    int order[3] = {0, 1, 2};
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(m[order[r]][col]) > std::fabs(m[order[pivot]][col]))
                pivot = r;
        std::swap(order[col], order[pivot]);
        const int p = order[col];
        if (std::fabs(m[p][col]) < 1e-300)
            return false;
        for (int r = col + 1; r < 3; ++r) {
            const int q = order[r];
            const double f = m[q][col] / m[p][col];
            for (int c = col; c < 3; ++c)
                m[q][c] -= f * m[p][c];
            v[q] -= f * v[p];
        }
    }
    for (int col = 2; col >= 0; --col) {
        const int p = order[col];
        double sum = v[p];
        for (int c = col + 1; c < 3; ++c)
            sum -= m[p][c] * x[c];
        x[col] = sum / m[p][col];
    }
    return true;
}

double Db(double ratio) { return ratio > 0 ? 10 * std::log10(ratio) : -999; }

// Least-squares fit of a sin(w t) + b cos(w t) + c to signal[begin, end),
// with t counted from `origin`.
struct SineFit {
    double a = 0, b = 0, c = 0;
    bool ok = false;
    double Amplitude() const { return std::hypot(a, b); }
    double At(double t, double w) const { return a * std::sin(w * t) + b * std::cos(w * t) + c; }
};

SineFit FitSine(const std::vector<double>& signal, size_t begin, size_t end, double w, size_t origin)
{
    double m[3][3] = {}, v[3] = {};
    for (size_t i = begin; i < end; ++i) {
        const double t = double(i) - double(origin);
        const double basis[3] = {std::sin(w * t), std::cos(w * t), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += basis[r] * basis[c];
            v[r] += basis[r] * signal[i];
        }
    }
    SineFit fit;
    double x[3] = {};
    fit.ok = Solve3(m, v, x);
    fit.a = x[0];
    fit.b = x[1];
    fit.c = x[2];
    return fit;
}

// Frequency from the rising zero crossings (about the DC `offset`), each
// counted once the signal has been below -amplitude/4 and then reaches
// +amplitude/4, so that noise near zero does not add crossings (and no
// period is missed down to about 2.5 samples a period). A gap or a slip
// counts as the whole periods it spans (by the median period), so that it
// does not pull the figure. Accurate to a fraction of a hertz; 0 when fewer
// than two crossings are found.
double CrossingFrequency(const std::vector<double>& signal, int rate, Span span, double offset, double amplitude)
{
    bool armed = false;
    double lastCrossing = -1;
    std::vector<double> crossings;
    for (size_t i = span.begin + 1; i < span.end; ++i) {
        const double previous = signal[i - 1] - offset;
        const double current = signal[i] - offset;
        if (previous < 0 && current >= 0)
            lastCrossing = double(i - 1) + previous / (previous - current);
        if (current < -amplitude / 4) {
            armed = true;
        } else if (armed && current > amplitude / 4 && lastCrossing >= 0) {
            armed = false;
            crossings.push_back(lastCrossing);
        }
    }
    if (crossings.size() < 2)
        return 0;
    std::vector<double> periods(crossings.size() - 1);
    for (size_t k = 1; k < crossings.size(); ++k)
        periods[k - 1] = crossings[k] - crossings[k - 1];
    std::vector<double> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    if (median <= 0)
        return 0;
    long cycles = 0;
    for (double period : periods)
        cycles += std::max(1L, std::lround(period / median));
    return double(cycles) * rate / (crossings.back() - crossings.front());
}

// The crossings give the frequency to a fraction of a hertz (linear
// interpolation between sparse samples misplaces single crossings); the
// drift of the fitted phase from the first to the last quarter of the span
// at that frequency then gives it exactly.
double ToneFrequency(const std::vector<double>& signal, int rate, Span span)
{
    double mean = 0, power = 0;
    for (size_t i = span.begin; i < span.end; ++i)
        mean += signal[i];
    mean /= double(span.length());
    for (size_t i = span.begin; i < span.end; ++i)
        power += (signal[i] - mean) * (signal[i] - mean);
    const double amplitude = std::sqrt(2 * power / double(span.length()));
    const double coarse = CrossingFrequency(signal, rate, span, mean, amplitude);
    const size_t quarter = span.length() / 4;
    if (coarse <= 0 || quarter < 2)
        return coarse;
    const double w = 2 * M_PI * coarse / rate;
    const SineFit head = FitSine(signal, span.begin, span.begin + quarter, w, span.begin);
    const SineFit tail = FitSine(signal, span.end - quarter, span.end, w, span.begin);
    if (!head.ok || !tail.ok)
        return coarse;
    const double drift = std::remainder(std::atan2(tail.b, tail.a) - std::atan2(head.b, head.a), 2 * M_PI);
    return coarse + drift / (2 * M_PI * double(span.length() - quarter) / rate);
}

} // namespace

ToneMeasure MeasureTone(const std::vector<double>& signal, int rate, double nominalHz, Span span)
{
    ToneMeasure measure;
    span.end = std::min(span.end, signal.size());
    if (span.end <= span.begin + 2 || rate <= 0)
        return measure;
    // Level and noise are measured at the tone's own frequency, so that a
    // small frequency error shows as such rather than as noise.
    measure.frequencyHz = ToneFrequency(signal, rate, span);
    const double w = 2 * M_PI * (measure.frequencyHz > 0 ? measure.frequencyHz : nominalHz) / rate;
    const SineFit fit = FitSine(signal, span.begin, span.end, w, span.begin);
    if (!fit.ok)
        return measure;
    const double amplitude = fit.Amplitude();
    measure.levelDb = amplitude > 0 ? 20 * std::log10(amplitude) : -999;
    const double sinePower = amplitude * amplitude / 2;

    const size_t block = size_t(std::max(1, rate / 50));
    double residual = 0, blockResidual = 0, worstBlock = 0;
    size_t inBlock = 0;
    for (size_t i = span.begin; i < span.end; ++i) {
        const double e = signal[i] - fit.At(double(i - span.begin), w);
        residual += e * e;
        blockResidual += e * e;
        if (++inBlock == block) {
            worstBlock = std::max(worstBlock, blockResidual / double(block));
            blockResidual = 0;
            inBlock = 0;
        }
    }
    measure.snrDb = Db(sinePower / (residual / double(span.end - span.begin)));
    measure.worstBlockSnrDb = worstBlock > 0 ? Db(sinePower / worstBlock) : measure.snrDb;
    return measure;
}

} // namespace owncodecs
