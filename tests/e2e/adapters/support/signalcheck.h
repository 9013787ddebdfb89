// Measuring what came out of a link: where a signal plays, the frequency,
// level and cleanliness of a tone, and how closely one recording follows
// another once the two are aligned by cross-correlation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace e2e {

// One channel of interleaved engine samples (int32, full scale 2^31) as
// values of full scale 1.
std::vector<double> ChannelOf(const std::vector<int32_t>& interleaved, int channels, int channel);

struct Span {
    size_t begin = 0;
    size_t end = 0;
    size_t length() const { return end > begin ? end - begin : 0; }
};

// Where a signal plays: from the first to one past the last 10 ms block
// whose RMS reaches a quarter of the loudest block's. Empty for silence.
Span ActiveSpan(const std::vector<double>& signal, int rate);
// The span with `seconds` cut off at both ends (empty when nothing is left).
Span Shrunk(Span span, int rate, double seconds);

struct ToneFit {
    double frequencyHz = 0; // of the strongest spectral peak, to a small fraction of a bin
    double levelDb = -999;  // amplitude of the fitted sine against full scale
    double snrDb = -999;    // the fitted sine's power against everything else in the span
};

// Finds the strongest sinusoid in signal[span] and fits it (with a DC term)
// by least squares.
ToneFit FitTone(const std::vector<double>& signal, Span span, int rate);

// The lowest tone SNR among consecutive blocks of blockSeconds in the span,
// each fitted on its own: a click, gap or jump shows in its block even when
// the whole span averages it away.
double WorstBlockSnrDb(const std::vector<double>& signal, Span span, int rate, double blockSeconds);

// The shift with the highest cross-correlation: signal[n + lag] lines up
// with reference[n].
long BestLag(const std::vector<double>& reference, const std::vector<double>& signal);

// Reference power over the power of (reference - shifted signal) across
// reference[span], in dB; samples the shifted signal does not cover count as
// errors.
double AlignedSnrDb(const std::vector<double>& reference, const std::vector<double>& signal, long lag, Span span);

// RMS of signal[span] in dB of full scale.
double RmsDb(const std::vector<double>& signal, Span span);

} // namespace e2e
