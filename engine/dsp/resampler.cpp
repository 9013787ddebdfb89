#include "engine/dsp/resampler.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kSrcCentre = 3840;
// Entries between two zero crossings of the sinc: 480 × 48000 / 44100.
constexpr double kSrcZeroCrossing = 480.0 * 48000.0 / 44100.0;
// Peak of the prototype: entries 3839..3841 hold 27658.
constexpr double kSrcAmplitude = 27658.7;
constexpr int32_t kSrcClip = 0x3FFFFFF;

struct Prototype {
    int32_t entry[kSrcTableSize];
};

// The prototype's rule at `k` entries from its centre (a fraction when the
// kernel is drawn at finer steps), integer part.
int32_t PrototypeAt(double k)
{
    const double pi = 3.14159265358979323846;
    double x = k / kSrcZeroCrossing;
    double sinc = k == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
    double window = 0.5 + 0.5 * std::cos(2.0 * pi * k / kSrcKernelSpan);
    return static_cast<int32_t>(kSrcAmplitude * sinc * window);
}

Prototype BuildPrototype()
{
    Prototype p;
    for (int32_t n = 0; n < kSrcTableSize; ++n)
        p.entry[n] = PrototypeAt(n - kSrcCentre);
    return p;
}

// Output rate (in hundreds) whose kernel an up-conversion to a higher rate
// keeps: its cut-off lies at 0.459 of the input rate.
constexpr int32_t kSrcUpIndex = kSrcKernelSpan / kSrcUpKernelFrames; // 480

bool RateValid(int32_t rate)
{
    return rate >= kSrcMinRate && rate <= kSrcMaxRate;
}

int32_t Setup(SrcState* state, int32_t inRate, int32_t outRate, bool scaled)
{
    state->phase = 0;
    state->inRate = inRate;
    state->outRate = outRate;
    if (!RateValid(inRate) || !RateValid(outRate)) {
        state->index = 0;
        state->step = 0;
        state->span = 0;
        std::memset(state->table, 0, sizeof state->table);
        return -1;
    }
    state->index = outRate / 100;
    state->step = inRate / 100;
    if (state->index > kSrcUpIndex && state->step < state->index) {
        // Up above 48 kHz: the 48 kHz kernel, index / 480 entries for each of
        // the prototype's, scaled as SrcSetup scales for 48000 Hz out.
        state->span = kSrcUpKernelFrames * state->index;
        const int32_t centre = state->span / 2;
        const double entriesPerStep = static_cast<double>(kSrcUpIndex) / state->index;
        for (int32_t n = 0; n <= state->span; ++n) {
            int64_t v = PrototypeAt((n - centre) * entriesPerStep);
            v = int64_t{kSrcUpIndex * 100} * v / 44100; // truncates toward zero
            state->table[n] = static_cast<int32_t>(v * 4096);
        }
        return 0;
    }
    if (state->step > kSrcUpIndex && state->index < state->step) {
        // Down from above 48 kHz: the prototype's table would keep the cut-off
        // at 0.459 × outRate × inRate / 48000, above the output's Nyquist
        // frequency. Draw the kernel of 48000 Hz to outRate in output terms
        // instead: stretched by step / 480 (step / 480 entries for each of
        // the prototype's, 16 output frames long), so the cut-off lies at
        // 0.459 of the output rate, with that conversion's gain: 441 / index
        // from the unscaled table for outputs above 32000 Hz up to 48000 Hz
        // (-0.74 dB at 48000), unity for the scaled table up to 32000 Hz and
        // for outputs above 48000 Hz.
        state->span = kSrcUpKernelFrames * state->step;
        const int32_t centre = state->span / 2;
        const double entriesPerStep = static_cast<double>(kSrcUpIndex) / state->step;
        const bool unity = scaled || state->index > kSrcUpIndex;
        const int64_t gainNum = unity ? int64_t{kSrcUpIndex * 100} * state->index : kSrcUpIndex;
        const int64_t gainDen = unity ? int64_t{44100} * state->step : state->step;
        for (int32_t n = 0; n <= state->span; ++n) {
            int64_t v = PrototypeAt((n - centre) * entriesPerStep);
            v = gainNum * v / gainDen; // truncates toward zero
            state->table[n] = static_cast<int32_t>(v * 4096);
        }
        return 0;
    }
    state->span = kSrcKernelSpan;
    const int32_t* proto = SrcPrototype();
    for (int32_t n = 0; n < kSrcTableSize; ++n) {
        int64_t v = proto[n];
        if (scaled)
            v = static_cast<int64_t>(outRate) * v / 44100; // truncates toward zero
        state->table[n] = static_cast<int32_t>(v * 4096);
    }
    return 0;
}

// One output frame: the kernel at the given phase over the input frames from
// `in` on, one accumulator per channel.
template <int Channels>
inline void KernelFrame(const int32_t* table, int32_t index, int32_t span, int32_t phase, const int32_t* in,
                        int32_t* out)
{
    int64_t acc[Channels] = {};
    const int32_t* x = in;
    for (int32_t position = index - phase; position < span; position += index) {
        int64_t c = table[position];
        for (int ch = 0; ch < Channels; ++ch)
            acc[ch] += (c * x[ch]) >> 32;
        x += Channels;
    }
    for (int ch = 0; ch < Channels; ++ch) {
        int64_t v = acc[ch];
        if (v > kSrcClip)
            v = kSrcClip;
        else if (v < -kSrcClip)
            v = -kSrcClip;
        out[ch] = static_cast<int32_t>(v * 32);
    }
}

template <int Channels>
int32_t Convert(const int32_t* in, int32_t* out, int32_t outFrames, SrcState* state)
{
    if (outFrames <= 0)
        return 0;
    const int32_t index = state->index;
    if (index <= 0) {
        std::memset(out, 0, sizeof(int32_t) * Channels * static_cast<size_t>(outFrames));
        return 0;
    }
    const int32_t whole = state->step / index;
    const int32_t fraction = state->step % index;
    int32_t phase = state->phase;
    int32_t frame = 0;
    for (int32_t i = 0; i < outFrames; ++i) {
        KernelFrame<Channels>(state->table, index, state->span, phase, in + frame * Channels,
                              out + i * Channels);
        frame += whole;
        phase += fraction;
        if (phase >= index) {
            phase -= index;
            ++frame;
        }
    }
    state->phase = phase;
    return frame;
}

template <int Channels>
int32_t Drain(const int32_t* in, int32_t* out, int32_t inFrames, int32_t outCapacity,
              int32_t* produced, SrcState* state)
{
    int32_t count = 0;
    int32_t frame = 0;
    const int32_t index = state->index;
    if (index > 0) {
        const int32_t reserve = SrcReserveFrames(state);
        const int32_t whole = state->step / index;
        const int32_t fraction = state->step % index;
        int32_t phase = state->phase;
        while (count < outCapacity && frame + reserve <= inFrames) {
            KernelFrame<Channels>(state->table, index, state->span, phase, in + frame * Channels,
                                  out + count * Channels);
            ++count;
            frame += whole;
            phase += fraction;
            if (phase >= index) {
                phase -= index;
                ++frame;
            }
        }
        state->phase = phase;
    }
    if (produced)
        *produced = count;
    return frame;
}

} // namespace

const int32_t* SrcPrototype()
{
    static const Prototype prototype = BuildPrototype();
    return prototype.entry;
}

SrcState* SrcCreate()
{
    return new SrcState();
}

void SrcDestroy(SrcState* state)
{
    delete state;
}

int32_t SrcSetup(SrcState* state, int32_t inRate, int32_t outRate)
{
    return Setup(state, inRate, outRate, outRate <= 32000);
}

int32_t SrcSetupReceive(SrcState* state, int32_t inRate, int32_t outRate)
{
    return Setup(state, inRate, outRate, outRate <= 32000);
}

int32_t SrcReserveFrames(const SrcState* state)
{
    if (state->index <= 0)
        return 0;
    return (state->span + state->index - 1) / state->index + 1;
}

int32_t SrcInputFrames(const SrcState* state, int32_t outFrames)
{
    const int32_t index = state->index;
    if (outFrames <= 0 || index <= 0)
        return 0;
    int64_t last = state->phase + static_cast<int64_t>(outFrames - 1) * state->step;
    int64_t lastFrame = last / index;
    int64_t lastPhase = last % index;
    int64_t span = state->span - index + lastPhase; // entries past the first tap
    int64_t taps = span > 0 ? (span + index - 1) / index : 0;
    int64_t consumed = (state->phase + static_cast<int64_t>(outFrames) * state->step) / index;
    int64_t needed = lastFrame + taps;
    return static_cast<int32_t>(needed > consumed ? needed : consumed);
}

int32_t SrcMaxOutputFrames(const SrcState* state, int32_t inFrames)
{
    if (state->index <= 0 || state->step <= 0)
        return 0;
    int64_t usable = static_cast<int64_t>(inFrames) - SrcReserveFrames(state) + 1;
    if (usable <= 0)
        return 0;
    return static_cast<int32_t>((usable * state->index + state->step - 1) / state->step);
}

int32_t SrcConvertMono(const int32_t* in, int32_t* out, int32_t outFrames, SrcState* state)
{
    return Convert<1>(in, out, outFrames, state);
}

int32_t SrcConvertStereo(const int32_t* in, int32_t* out, int32_t outFrames, SrcState* state)
{
    return Convert<2>(in, out, outFrames, state);
}

int32_t SrcDrainMono(const int32_t* in, int32_t* out, int32_t inFrames, int32_t outCapacity,
                     int32_t* produced, SrcState* state)
{
    return Drain<1>(in, out, inFrames, outCapacity, produced, state);
}

int32_t SrcDrainStereo(const int32_t* in, int32_t* out, int32_t inFrames, int32_t outCapacity,
                       int32_t* produced, SrcState* state)
{
    return Drain<2>(in, out, inFrames, outCapacity, produced, state);
}
