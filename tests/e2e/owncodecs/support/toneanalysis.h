// Measuring a received test tone: where it plays, its frequency, its level
// and how much else is in the signal besides it.
#pragma once
#include "signalcheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace owncodecs {

// One channel as values of full scale 1, and where a tone plays: the shared
// peer-test measurements.
using e2e::ChannelOf;
using e2e::Span;
inline Span ToneSpan(const std::vector<double>& signal, int rate)
{
    return e2e::ActiveSpan(signal, rate);
}

struct ToneMeasure {
    double frequencyHz = 0; // from the zero crossings, refined by the fitted phase's drift
    double levelDb = -999;  // the fitted sine's amplitude against full scale
    double snrDb = -999;    // the fitted sine's power against the rest of the signal
    double worstBlockSnrDb = -999; // the same in the worst 20 ms block (shows clicks and gaps)
};

// Measures the tone in signal[span] (used as given): its frequency, then the
// least-squares fit of a sine of that frequency with a DC term; nominalHz is
// fitted when no frequency can be found. At least about 2.5 samples a period.
ToneMeasure MeasureTone(const std::vector<double>& signal, int rate, double nominalHz, Span span);

// A span shortened by `trimSeconds` at both ends (empty when nothing is left).
inline Span Trimmed(Span span, int rate, double trimSeconds)
{
    return e2e::Shrunk(span, rate, trimSeconds);
}

} // namespace owncodecs
