// The measuring tools of the end-to-end tests on signals whose answers are
// known: a tone in noise of known power, a noise burst moved by a known lag.
#include "signalcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace e2e;

namespace {

// Gaussian white noise of the given RMS; a fixed seed makes each call with the same arguments
// return the same samples.
std::vector<double> Noise(size_t n, double rms, uint32_t seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, rms);
    std::vector<double> out(n);
    for (double& v : out)
        v = normal(random);
    return out;
}

} // namespace

TEST(SignalCheck, ToneInNoiseIsMeasured)
{
    struct Case {
        double hz, levelDb, snrDb;
        int rate;
    } cases[] = {
        {1000.0, -10.0, 40.0, 48000},
        {997.3, -23.5, 20.0, 44100},
        {62.5, -3.0, 60.0, 16000},
        {14250.7, -30.0, 30.0, 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        const size_t n = size_t(c.rate); // one second
        const double amplitude = std::pow(10.0, c.levelDb / 20);
        // A sine's RMS is its amplitude over √2, so this puts the noise `snrDb` below the tone:
        // for -10 dB and 40 dB, 0.316 / 1.414 / 100 ≈ 0.00224.
        const double noiseRms = amplitude / std::sqrt(2.0) / std::pow(10.0, c.snrDb / 20);
        // 2000 extra samples leave 1000 on each side of the fitted span 1000 to 1000 + n.
        std::vector<double> x = Noise(n + 2000, noiseRms, 7);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += amplitude * std::sin(2 * M_PI * c.hz * double(i) / c.rate + 0.3) + 0.01;
        const ToneFit fit = FitTone(x, Span{1000, 1000 + n}, c.rate);
        EXPECT_NEAR(fit.frequencyHz, c.hz, 0.02);
        EXPECT_NEAR(fit.levelDb, c.levelDb, 0.1);
        EXPECT_NEAR(fit.snrDb, c.snrDb, 0.5);
    }
}

TEST(SignalCheck, ActiveSpanFindsWhereTheSignalPlays)
{
    const int rate = 48000;
    std::vector<double> x(3 * size_t(rate), 0.0);
    for (size_t i = 48000; i < 96000; ++i)
        x[i] = 0.5 * std::sin(2 * M_PI * 1000 * double(i) / rate);
    const Span span = ActiveSpan(x, rate);
    EXPECT_EQ(span.begin, 48000u);
    EXPECT_EQ(span.end, 96000u);
    // Shrinking by 0.1 s takes 4800 frames off each end: 48000 - 2 × 4800.
    EXPECT_EQ(Shrunk(span, rate, 0.1).length(), 48000u - 9600u);
    // A silent signal has no active span, so its length is 0.
    EXPECT_EQ(ActiveSpan(std::vector<double>(4800, 0.0), rate).length(), 0u);
}

TEST(SignalCheck, WorstBlockShowsAShortGap)
{
    const int rate = 48000;
    std::vector<double> x(static_cast<size_t>(rate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.3 * std::sin(2 * M_PI * 1000 * double(i) / rate);
    const Span all{0, x.size()};
    EXPECT_GT(WorstBlockSnrDb(x, all, rate, 0.1), 100.0);
    // 5 ms of silence in the middle of one block.
    std::fill(x.begin() + 30000, x.begin() + 30240, 0.0);
    EXPECT_GT(FitTone(x, all, rate).snrDb, 20.0); // the whole second hides it
    EXPECT_LT(WorstBlockSnrDb(x, all, rate, 0.1), 15.0);
}

TEST(SignalCheck, LagAndSnrOfAShiftedCopy)
{
    const std::vector<double> reference = Noise(30000, 0.1, 11);
    // 0.1 / 10^(40/20) = 0.001, an RMS 40 dB below the reference's.
    const std::vector<double> extra = Noise(60000, 0.1 / std::pow(10.0, 40.0 / 20), 12);
    for (long shift : {0L, 1234L, -777L}) {
        SCOPED_TRACE(shift);
        // signal[n + shift] = reference[n] plus noise 40 dB down.
        std::vector<double> signal(reference.size() + 3000, 0.0);
        for (size_t n = 0; n < reference.size(); ++n) {
            const long at = long(n) + shift;
            // Samples shifted outside the signal are dropped, not wrapped.
            if (at >= 0 && at < long(signal.size()))
                signal[size_t(at)] = reference[n] + extra[n];
        }
        const long lag = BestLag(reference, signal);
        EXPECT_EQ(lag, shift);
        const Span inside{1000, 25000};
        EXPECT_NEAR(AlignedSnrDb(reference, signal, lag, inside), 40.0, 0.5);
        // One sample off is a large error on white noise.
        EXPECT_LT(AlignedSnrDb(reference, signal, lag + 1, inside), 1.0);
    }
    // 20 × log10(0.1) = -20 dB, the RMS the reference noise was drawn with.
    EXPECT_NEAR(RmsDb(reference, Span{0, reference.size()}), -20.0, 0.1);
}
