// The tone measurements the end-to-end tests rely on, on synthetic signals
// with a known frequency, level and noise: a measuring fault would otherwise
// pass a broken codec path or fail a sound one.
#include "toneanalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace owncodecs;

namespace {

// A tone of `levelDb` peak with white noise `snrDb` below its power, between
// `silence` seconds of nothing at either end, as interleaved engine samples.
std::vector<int32_t> Tone(int rate, double hz, double levelDb, double snrDb, double seconds, double silence,
                          int channels = 1)
{
    const double amplitude = std::pow(10.0, levelDb / 20);
    const double noiseRms = amplitude / std::sqrt(2.0) * std::pow(10.0, -snrDb / 20);
    std::mt19937 random(uint32_t(rate + hz));
    std::normal_distribution<double> noise(0.0, noiseRms);
    const size_t quiet = size_t(silence * rate), frames = size_t(seconds * rate);
    std::vector<int32_t> out((2 * quiet + frames) * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        const double x = amplitude * std::sin(2 * M_PI * hz * double(i) / rate + 0.3) + noise(random);
        for (int ch = 0; ch < channels; ++ch)
            out[(quiet + i) * size_t(channels) + size_t(ch)] = int32_t(std::lround(x * 2147483647.0 * (ch ? -1 : 1)));
    }
    return out;
}

} // namespace

TEST(ToneAnalysis, MeasuresFrequencyLevelAndNoiseOfKnownTones)
{
    struct Case {
        int rate;
        double hz, levelDb, snrDb;
        double frequencyTolerance;
    };
    // Down to 2.7 samples a period (6 kHz at 16 kHz), where single zero
    // crossings are misplaced by a tenth of a sample.
    const Case cases[] = {
        {48000, 997.3, -6, 50, 0.005}, {48000, 440.0, -70, 28, 0.005}, {16000, 6000.2, -6, 26, 0.01},
        {8000, 997.0, -6, 38, 0.005},  {48000, 1000.4, -12, 65, 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.rate << " Hz, " << c.snrDb << " dB SNR");
        const std::vector<double> x = ChannelOf(Tone(c.rate, c.hz, c.levelDb, c.snrDb, 1.0, 0.3), 1, 0);
        const Span span = ToneSpan(x, c.rate);
        // The tone's 10 ms blocks, and nothing of the silence around it.
        EXPECT_NEAR(double(span.begin), 0.3 * c.rate, c.rate / 100.0);
        EXPECT_NEAR(double(span.length()), 1.0 * c.rate, c.rate / 50.0);
        // Measured over a span off by its nominal frequency by the offset.
        const ToneMeasure m = MeasureTone(x, c.rate, std::round(c.hz), Trimmed(span, c.rate, 0.05));
        EXPECT_NEAR(m.frequencyHz, c.hz, c.frequencyTolerance);
        EXPECT_NEAR(m.levelDb, c.levelDb, 0.1);
        EXPECT_NEAR(m.snrDb, c.snrDb, 1.0);
        EXPECT_NEAR(m.worstBlockSnrDb, c.snrDb, 3.0);
    }
}

TEST(ToneAnalysis, GapsClicksAndWrongChannelsShow)
{
    std::vector<int32_t> stereo = Tone(48000, 1000, -6, 70, 1.0, 0.2, 2);
    std::vector<double> left = ChannelOf(stereo, 2, 0), right = ChannelOf(stereo, 2, 1);
    const Span span = Trimmed(ToneSpan(left, 48000), 48000, 0.05);
    // The right channel is the left inverted: same level and quality.
    const ToneMeasure l = MeasureTone(left, 48000, 1000, span), r = MeasureTone(right, 48000, 1000, span);
    EXPECT_NEAR(l.levelDb, r.levelDb, 0.01);
    EXPECT_GT(r.snrDb, 65);

    // One packet (10 ms) played as silence, one sample of a click, half a
    // period slipped: each brings a 20 ms block far below the clean 70 dB.
    // A gap or a click does not move the measured frequency.
    std::vector<double> gap = left, click = left, slip = left;
    std::fill(gap.begin() + 28800, gap.begin() + 29280, 0.0);
    click[33600] = 0.9;
    slip.erase(slip.begin() + 24000, slip.begin() + 24024);
    struct Fault {
        const char* name;
        const std::vector<double>* signal;
        bool keepsFrequency;
    };
    for (const Fault& f : {Fault{"gap", &gap, true}, Fault{"click", &click, true}, Fault{"slip", &slip, false}}) {
        SCOPED_TRACE(f.name);
        const ToneMeasure m = MeasureTone(*f.signal, 48000, 1000, span);
        EXPECT_LT(m.worstBlockSnrDb, 30);
        if (f.keepsFrequency) {
            EXPECT_NEAR(m.frequencyHz, 1000, 0.001);
        }
    }
    // A tone off by a few hertz is measured as such, not as the nominal one.
    const std::vector<double> off = ChannelOf(Tone(48000, 1003.5, -6, 60, 1.0, 0), 1, 0);
    EXPECT_NEAR(MeasureTone(off, 48000, 1000, Span{0, off.size()}).frequencyHz, 1003.5, 0.01);
    // Silence has no span.
    EXPECT_EQ(ToneSpan(std::vector<double>(48000, 0.0), 48000).length(), 0u);
}
