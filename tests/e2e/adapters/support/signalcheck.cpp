/*
 * Measures test audio held as doubles of full scale 1. ActiveSpan and Shrunk find where a tone
 * plays. FitTone locates the tone's frequency from a zero-padded FFT, refines it on the DTFT, then
 * least-squares fits amplitude and DC to get level and SNR. BestLag aligns two recordings by FFT
 * cross-correlation, and AlignedSnrDb and RmsDb compare or measure spans. Results of -999 and 999
 * mark silence or a perfect fit.
 */
#include "signalcheck.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace e2e {

namespace {

using Complex = std::complex<double>;

// A ratio of zero or below maps to -999 so log10 never sees zero.
double Db(double powerRatio) { return powerRatio > 0 ? 10 * std::log10(powerRatio) : -999; }

// For example, n=100 gives 128, while n=0 or 1 gives 1.
size_t PowerOfTwoAtLeast(size_t n)
{
    size_t size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

// In-place iterative radix-2 FFT; inverse without the 1/N scaling.
void Fft(std::vector<Complex>& a, bool inverse)
{
    const size_t n = a.size();
    // The bit-reversal permutation assumes n is a power of two, which every caller ensures; j
    // tracks i with its bits reversed, so for n=8, i=1 pairs with j=4.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        // The sign of the twiddle angle selects the forward (negative) or inverse transform.
        const double angle = 2 * M_PI / double(length) * (inverse ? 1 : -1);
        const Complex step(std::cos(angle), std::sin(angle));
        for (size_t start = 0; start < n; start += length) {
            Complex w(1, 0);
            for (size_t k = 0; k < length / 2; ++k) {
                const Complex u = a[start + k];
                const Complex v = a[start + k + length / 2] * w;
                a[start + k] = u + v;
                a[start + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// |sum x[n] e^{-j w n}| of an already windowed segment.
double DtftMagnitude(const std::vector<double>& x, double w)
{
    Complex sum(0, 0);
    Complex phasor(1, 0);
    const Complex step(std::cos(w), -std::sin(w));
    for (size_t n = 0; n < x.size(); ++n) {
        sum += x[n] * phasor;
        phasor *= step;
        if ((n & 1023) == 1023)
            phasor /= std::abs(phasor); // keeps the recursion on the unit circle
    }
    return std::abs(sum);
}

// Solves the 3x3 system m x = v (Gaussian elimination with pivoting).
bool Solve3(double m[3][3], double v[3], double x[3])
{
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col]))
                pivot = r;
        // A near-zero pivot means the system is singular, and the caller then keeps its default
        // result.
        if (std::fabs(m[pivot][col]) < 1e-300)
            return false;
        std::swap(m[col], m[pivot]);
        std::swap(v[col], v[pivot]);
        for (int r = col + 1; r < 3; ++r) {
            const double f = m[r][col] / m[col][col];
            for (int c = col; c < 3; ++c)
                m[r][c] -= f * m[col][c];
            v[r] -= f * v[col];
        }
    }
    // Back substitution runs from the last row up, on the triangular system left by elimination.
    for (int row = 2; row >= 0; --row) {
        double sum = v[row];
        for (int c = row + 1; c < 3; ++c)
            sum -= m[row][c] * x[c];
        x[row] = sum / m[row][row];
    }
    return true;
}

} // namespace

std::vector<double> ChannelOf(const std::vector<int32_t>& interleaved, int channels, int channel)
{
    std::vector<double> out;
    // An impossible channel layout yields an empty vector.
    if (channels < 1 || channel < 0 || channel >= channels)
        return out;
    out.reserve(interleaved.size() / size_t(channels));
    for (size_t i = size_t(channel); i < interleaved.size(); i += size_t(channels))
        out.push_back(interleaved[i] / 2147483648.0);
    return out;
}

Span ActiveSpan(const std::vector<double>& signal, int rate)
{
    // Blocks are 10 ms, for example 480 samples at 48 kHz, and at least 1 sample; a trailing
    // partial block is ignored.
    const size_t block = size_t(std::max(1, rate / 100));
    const size_t blocks = signal.size() / block;
    std::vector<double> rms(blocks);
    for (size_t b = 0; b < blocks; ++b) {
        double sum = 0;
        for (size_t i = b * block; i < (b + 1) * block; ++i)
            sum += signal[i] * signal[i];
        rms[b] = std::sqrt(sum / double(block));
    }
    const double loudest = blocks ? *std::max_element(rms.begin(), rms.end()) : 0;
    Span span;
    if (loudest <= 0)
        return span;
    size_t first = blocks, last = 0;
    for (size_t b = 0; b < blocks; ++b) {
        // A quarter of the loudest RMS is about -12 dB; quieter blocks between the first and last
        // loud ones still fall inside the span.
        if (rms[b] >= loudest / 4) {
            first = std::min(first, b);
            last = b;
        }
    }
    span.begin = first * block;
    span.end = (last + 1) * block;
    return span;
}

Span Shrunk(Span span, int rate, double seconds)
{
    const size_t cut = size_t(seconds * rate);
    // At 48 kHz, cutting 0.05 s removes 2400 samples each end, so the span must exceed 4800
    // samples.
    if (span.length() <= 2 * cut)
        return Span{};
    return Span{span.begin + cut, span.end - cut};
}

ToneFit FitTone(const std::vector<double>& signal, Span span, int rate)
{
    ToneFit fit;
    span.end = std::min(span.end, signal.size());
    const size_t n = span.length();
    // A span that is too short keeps the default fit of 0 Hz and -999 dB.
    if (n < 64 || rate <= 0)
        return fit;

    // The strongest peak of the Hann-windowed spectrum, then its position
    // refined between the neighbouring bins by golden-section search.
    double mean = 0;
    for (size_t i = span.begin; i < span.end; ++i)
        mean += signal[i];
    mean /= double(n);
    std::vector<double> windowed(n);
    for (size_t i = 0; i < n; ++i)
        windowed[i] = (signal[span.begin + i] - mean) * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1)));
    // Zero-padding to at least twice n halves the bin spacing; n=48000 gives 131072.
    const size_t size = PowerOfTwoAtLeast(2 * n);
    std::vector<Complex> spectrum(size);
    for (size_t i = 0; i < n; ++i)
        spectrum[i] = windowed[i];
    Fft(spectrum, false);
    // The search starts at bin 1 to skip DC and stops below Nyquist.
    size_t peak = 1;
    for (size_t k = 1; k < size / 2; ++k)
        if (std::abs(spectrum[k]) > std::abs(spectrum[peak]))
            peak = k;
    const double bin = 2 * M_PI / double(size);
    // The bracket spans one bin on each side of the peak, where the magnitude is taken to have a
    // single maximum.
    double low = (double(peak) - 1) * bin, high = (double(peak) + 1) * bin;
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double a = high - golden * (high - low), b = low + golden * (high - low);
    double fa = DtftMagnitude(windowed, a), fb = DtftMagnitude(windowed, b);
    // Each of the 48 steps shrinks the bracket by 0.618, leaving about 1e-10 of its width.
    for (int i = 0; i < 48; ++i) {
        // The side with the larger magnitude is kept, because this search maximises.
        if (fa < fb) {
            low = a;
            a = b;
            fa = fb;
            b = low + golden * (high - low);
            fb = DtftMagnitude(windowed, b);
        } else {
            high = b;
            b = a;
            fb = fa;
            a = high - golden * (high - low);
            fa = DtftMagnitude(windowed, a);
        }
    }
    const double w = (low + high) / 2;
    // For example, w = π/24 at 48 kHz gives 1000 Hz.
    fit.frequencyHz = w * rate / (2 * M_PI);

    // Least squares over the unwindowed span: signal ~ s sin + c cos + d.
    double m[3][3] = {}, v[3] = {};
    // The normal equations are accumulated over the unwindowed samples, with phase counted from
    // span.begin.
    for (size_t i = 0; i < n; ++i) {
        const double basis[3] = {std::sin(w * double(i)), std::cos(w * double(i)), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += basis[r] * basis[c];
            v[r] += basis[r] * signal[span.begin + i];
        }
    }
    double x[3] = {};
    if (!Solve3(m, v, x))
        return fit;
    // The peak amplitude is sqrt(s²+c²); a -6 dB tone fits at about 0.501.
    const double amplitude = std::hypot(x[0], x[1]);
    fit.levelDb = amplitude > 0 ? 20 * std::log10(amplitude) : -999;
    double residual = 0;
    for (size_t i = 0; i < n; ++i) {
        const double e =
            signal[span.begin + i] - (x[0] * std::sin(w * double(i)) + x[1] * std::cos(w * double(i)) + x[2]);
        residual += e * e;
    }
    // The sine's power is amplitude²/2, set against the mean squared residual; a zero residual
    // gives 999.
    fit.snrDb = residual > 0 ? Db((amplitude * amplitude / 2) / (residual / double(n))) : 999;
    return fit;
}

double WorstBlockSnrDb(const std::vector<double>& signal, Span span, int rate, double blockSeconds)
{
    const size_t block = size_t(blockSeconds * rate);
    span.end = std::min(span.end, signal.size());
    double worst = 999;
    // A trailing partial block is skipped; if no block fits, the result stays 999.
    for (size_t at = span.begin; block > 0 && at + block <= span.end; at += block)
        worst = std::min(worst, FitTone(signal, Span{at, at + block}, rate).snrDb);
    return worst;
}

long BestLag(const std::vector<double>& reference, const std::vector<double>& signal)
{
    if (reference.empty() || signal.empty())
        return 0;
    // Padding to the combined length keeps the circular correlation from folding positive lags
    // onto negative ones.
    const size_t size = PowerOfTwoAtLeast(reference.size() + signal.size());
    std::vector<Complex> r(size), s(size);
    for (size_t i = 0; i < reference.size(); ++i)
        r[i] = reference[i];
    for (size_t i = 0; i < signal.size(); ++i)
        s[i] = signal[i];
    Fft(r, false);
    Fft(s, false);
    // Multiplying by the conjugate of the reference gives cross-correlation; the unscaled inverse
    // does not change which peak wins.
    for (size_t k = 0; k < size; ++k)
        s[k] *= std::conj(r[k]);
    Fft(s, true);
    // Index L holds sum reference[n] signal[n + L]; negative lags wrap to the top.
    long best = 0;
    double bestValue = -1e300;
    for (size_t k = 0; k < size; ++k) {
        // With size 8 and a 5-sample signal, k=7 stands for lag -1.
        const long lag = k < signal.size() ? long(k) : long(k) - long(size);
        // At lags of -reference.size() or below, the two signals do not overlap at all.
        if (lag <= -long(reference.size()))
            continue;
        // Strict > keeps the lowest index on ties.
        if (s[k].real() > bestValue) {
            bestValue = s[k].real();
            best = lag;
        }
    }
    return best;
}

double AlignedSnrDb(const std::vector<double>& reference, const std::vector<double>& signal, long lag, Span span)
{
    span.end = std::min(span.end, reference.size());
    double power = 0, error = 0;
    for (size_t i = span.begin; i < span.end; ++i) {
        const long at = long(i) + lag;
        // Samples outside the shifted signal count as zero, so the whole reference power there
        // becomes error.
        const double other = at >= 0 && at < long(signal.size()) ? signal[size_t(at)] : 0.0;
        power += reference[i] * reference[i];
        error += (reference[i] - other) * (reference[i] - other);
    }
    // A perfect match gives 999, and a silent reference gives -999.
    if (error <= 0)
        return power > 0 ? 999 : -999;
    return Db(power / error);
}

double RmsDb(const std::vector<double>& signal, Span span)
{
    span.end = std::min(span.end, signal.size());
    if (span.length() == 0)
        return -999;
    double sum = 0;
    for (size_t i = span.begin; i < span.end; ++i)
        sum += signal[i] * signal[i];
    // A full-scale sine measures about -3.01 dB here.
    return Db(sum / double(span.length()));
}

} // namespace e2e
