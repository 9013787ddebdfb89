#include "engine/dsp/resampler.h"

#include "engine/dsp/resamplerkernels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kSrcCentre = 3840;
// Entries between two zero crossings of the sinc: 480 × 48000 / 44100.
constexpr double kSrcZeroCrossing = 480.0 * 48000.0 / 44100.0;
// Peak of the prototype: entries 3839..3841 hold 27658.
constexpr double kSrcAmplitude = 27658.7;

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

// Working coefficient at kernel entry n (0..span) of a state set up for its
// rates; the same numbers the kernel always had, drawn entry by entry.
class WorkingKernel {
public:
    WorkingKernel(const SrcState* state, bool scaled) : state_(state), scaled_(scaled)
    {
        if (state->index > kSrcUpIndex && state->step < state->index) {
            // Up above 48 kHz: the 48 kHz kernel, index / 480 entries for each of
            // the prototype's, scaled as SrcSetup scales for 48000 Hz out.
            kind_ = Kind::Up;
            entriesPerStep_ = static_cast<double>(kSrcUpIndex) / state->index;
            gainNum_ = kSrcUpIndex * 100;
            gainDen_ = 44100;
        } else if (state->step > kSrcUpIndex && state->index < state->step) {
            // Down from above 48 kHz: the prototype's table would keep the cut-off
            // at 0.459 × outRate × inRate / 48000, above the output's Nyquist
            // frequency. Draw the kernel of 48000 Hz to outRate in output terms
            // instead: stretched by step / 480 (step / 480 entries for each of
            // the prototype's, 16 output frames long), so the cut-off lies at
            // 0.459 of the output rate, with that conversion's gain: 441 / index
            // from the unscaled table for outputs above 32000 Hz up to 48000 Hz
            // (-0.74 dB at 48000), unity for the scaled table up to 32000 Hz and
            // for outputs above 48000 Hz.
            kind_ = Kind::Down;
            entriesPerStep_ = static_cast<double>(kSrcUpIndex) / state->step;
            const bool unity = scaled || state->index > kSrcUpIndex;
            gainNum_ = unity ? int64_t{kSrcUpIndex * 100} * state->index : kSrcUpIndex;
            gainDen_ = unity ? int64_t{44100} * state->step : state->step;
        } else {
            kind_ = Kind::Prototype;
            prototype_ = SrcPrototype();
        }
    }
    int32_t Span() const
    {
        if (kind_ == Kind::Up)
            return kSrcUpKernelFrames * state_->index;
        if (kind_ == Kind::Down)
            return kSrcUpKernelFrames * state_->step;
        return kSrcKernelSpan;
    }
    int32_t At(int32_t n) const
    {
        int64_t v;
        if (kind_ == Kind::Prototype) {
            v = prototype_[n];
            if (scaled_)
                v = static_cast<int64_t>(state_->outRate) * v / 44100; // truncates toward zero
        } else {
            v = PrototypeAt((n - Span() / 2) * entriesPerStep_);
            v = gainNum_ * v / gainDen_; // truncates toward zero
        }
        return static_cast<int32_t>(v * 4096);
    }

private:
    enum class Kind { Prototype, Up, Down };
    const SrcState* state_;
    bool scaled_;
    Kind kind_ = Kind::Prototype;
    const int32_t* prototype_ = nullptr;
    double entriesPerStep_ = 0;
    int64_t gainNum_ = 1, gainDen_ = 1;
};

// Taps of phase p: the kernel entries index - p + k × index below span.
inline int32_t PhaseTaps(const SrcState* state, int32_t phase)
{
    return (state->span + phase - 1) / state->index;
}

void ClearSetup(SrcState* state)
{
    state->index = 0;
    state->step = 0;
    state->span = 0;
    state->taps = 0;
    state->vectorSafe = false;
}

int32_t Setup(SrcState* state, int32_t inRate, int32_t outRate, bool scaled)
{
    state->phase = 0;
    state->inRate = inRate;
    state->outRate = outRate;
    if (!RateValid(inRate) || !RateValid(outRate)) {
        ClearSetup(state);
        return -1;
    }
    state->index = outRate / 100;
    state->step = inRate / 100;
    const WorkingKernel kernel(state, scaled);
    state->span = kernel.Span();
    const int32_t mostTaps = PhaseTaps(state, state->index - 1);
    state->taps = (mostTaps + kSrcTapsMultiple - 1) / kSrcTapsMultiple * kSrcTapsMultiple;
    if (static_cast<int64_t>(state->index) * state->taps > kSrcPolyphaseSize) {
        ClearSetup(state); // cannot happen for valid rates (see kSrcPolyphaseSize)
        return -1;
    }
    // A product rounded down lies within ceil(|coefficient| / 2) + 1 of zero
    // for any 32-bit sample; the vector loops add in 32 bits and need the largest
    // possible sum to fit. Their 16-bit loops take each coefficient as a
    // 16-bit value << 12.
    int64_t largestSum = 0;
    bool sixteenBitValues = true;
    for (int32_t p = 0; p < state->index; ++p) {
        int32_t* row = state->rows + static_cast<size_t>(p) * state->taps;
        const int32_t count = PhaseTaps(state, p);
        int64_t sum = 0;
        int32_t* row16 = state->rows16 + static_cast<size_t>(p) * state->taps;
        for (int32_t k = 0; k < state->taps; ++k) {
            row[k] = k < count ? kernel.At(state->index - p + k * state->index) : 0;
            const int64_t magnitude = row[k] < 0 ? -int64_t{row[k]} : int64_t{row[k]};
            sixteenBitValues = sixteenBitValues && row[k] % 4096 == 0 && magnitude < (int64_t{1} << 27);
            row16[k] = static_cast<int32_t>(static_cast<uint32_t>(row[k]) << 4);
            sum += (magnitude + 1) / 2 + 1;
        }
        largestSum = std::max(largestSum, sum);
    }
    state->vectorSafe = largestSum <= INT32_MAX && sixteenBitValues;
    return 0;
}

// One output frame of the plain loop over `taps` taps of a row.
template <int Channels>
inline void PlainFrame(const int32_t* row, int32_t taps, const int32_t* in, int32_t* out)
{
    int64_t acc[Channels] = {};
    for (int32_t k = 0; k < taps; ++k) {
        const int64_t c = row[k];
        for (int ch = 0; ch < Channels; ++ch)
            acc[ch] += (c * in[k * Channels + ch]) >> 32;
    }
    for (int ch = 0; ch < Channels; ++ch)
        out[ch] = static_cast<int32_t>(std::clamp<int64_t>(acc[ch], -kSrcClip, kSrcClip) * (1 << kSrcOutputShift));
}

template <int Channels>
void PlainRun(const SrcState* state, const int32_t* in, int32_t frame, int32_t phase, int32_t count, int32_t* out)
{
    const int32_t index = state->index;
    const int32_t whole = state->step / index;
    const int32_t fraction = state->step % index;
    for (int32_t i = 0; i < count; ++i) {
        PlainFrame<Channels>(state->rows + static_cast<size_t>(phase) * state->taps, state->taps,
                             in + static_cast<size_t>(frame) * Channels, out + static_cast<size_t>(i) * Channels);
        frame += whole;
        phase += fraction;
        if (phase >= index) {
            phase -= index;
            ++frame;
        }
    }
}

// The loop for the selected kernel and the input it will read (`count`
// samples from `in`).
template <int Channels>
SrcRun SelectRun(const SrcState* state, const int32_t* in, size_t count)
{
    if (state->kernel == SrcKernelAvx2 && state->vectorSafe && kSrcAvx2Loops) {
        const SrcVectorLoops& loops = *kSrcAvx2Loops;
        if (loops.sixteenBit(in, count))
            return Channels == 1 ? loops.mono16 : loops.stereo16;
        return Channels == 1 ? loops.mono : loops.stereo;
    }
    return PlainRun<Channels>;
}

// Where a conversion stands: the next output's first input frame and phase,
// and the outputs made so far.
struct Position {
    int32_t frame = 0;
    int32_t phase = 0;
    int32_t count = 0;
};

// Outputs from `at` on, at most `limit`, whose first input frame stays at or
// below `lastFrame`.
int32_t OutputsUpTo(const SrcState* state, const Position& at, int64_t lastFrame, int32_t limit)
{
    if (lastFrame < at.frame || limit <= 0)
        return 0;
    // Output i starts at frame + (phase + i × step) / index.
    const int64_t span = (lastFrame - at.frame + 1) * state->index - at.phase;
    const int64_t n = (span + state->step - 1) / state->step;
    return static_cast<int32_t>(std::min<int64_t>(n, limit));
}

void Advance(const SrcState* state, Position* at, int32_t outputs)
{
    const int64_t position = static_cast<int64_t>(at->phase) + static_cast<int64_t>(outputs) * state->step;
    at->frame += static_cast<int32_t>(position / state->index);
    at->phase = static_cast<int32_t>(position % state->index);
    at->count += outputs;
}

// Makes `limit` outputs at most, none starting past `lastStart`, from `in`
// of `available` frames: whole padded rows through the selected loop while
// they fit the input, the rest one by one over the taps each phase has.
template <int Channels>
void Produce(SrcState* state, const int32_t* in, int32_t available, int64_t lastStart, int32_t limit, int32_t* out,
             Position* at)
{
    const int64_t lastPadded = std::min<int64_t>(lastStart, static_cast<int64_t>(available) - state->taps);
    const int32_t padded = OutputsUpTo(state, *at, lastPadded, limit);
    if (padded > 0) {
        const SrcRun run = SelectRun<Channels>(state, in, static_cast<size_t>(available) * Channels);
        run(state, in, at->frame, at->phase, padded, out);
        Advance(state, at, padded);
    }
    const int32_t rest = OutputsUpTo(state, *at, lastStart, limit - at->count);
    for (int32_t i = 0; i < rest; ++i) {
        PlainFrame<Channels>(state->rows + static_cast<size_t>(at->phase) * state->taps, PhaseTaps(state, at->phase),
                             in + static_cast<size_t>(at->frame) * Channels,
                             out + static_cast<size_t>(at->count) * Channels);
        Advance(state, at, 1);
    }
}

template <int Channels>
int32_t Convert(const int32_t* in, int32_t* out, int32_t outFrames, SrcState* state)
{
    if (outFrames <= 0)
        return 0;
    if (state->index <= 0) {
        std::memset(out, 0, sizeof(int32_t) * Channels * static_cast<size_t>(outFrames));
        return 0;
    }
    Position at;
    at.phase = state->phase;
    Produce<Channels>(state, in, SrcInputFrames(state, outFrames), INT32_MAX, outFrames, out, &at);
    state->phase = at.phase;
    return at.frame;
}

template <int Channels>
int32_t Drain(const int32_t* in, int32_t* out, int32_t inFrames, int32_t outCapacity, int32_t* produced,
              SrcState* state)
{
    Position at;
    if (state->index > 0) {
        at.phase = state->phase;
        const int64_t lastStart = static_cast<int64_t>(inFrames) - SrcReserveFrames(state);
        Produce<Channels>(state, in, inFrames, lastStart, outCapacity, out, &at);
        state->phase = at.phase;
    }
    if (produced)
        *produced = at.count;
    return at.frame;
}

} // namespace

const int32_t* SrcPrototype()
{
    static const Prototype prototype = BuildPrototype();
    return prototype.entry;
}

SrcState* SrcCreate()
{
    SrcState* state = new SrcState();
    if (SrcKernelSupported(SrcKernelAvx2))
        state->kernel = SrcKernelAvx2;
    return state;
}

bool SrcKernelSupported(int32_t kernel)
{
    if (kernel == SrcKernelPlain)
        return true;
    if (kernel == SrcKernelAvx2)
        return kSrcAvx2Loops && SrcProcessorHasAvx2();
    return false;
}

int32_t SrcSelectKernel(SrcState* state, int32_t kernel)
{
    if (!SrcKernelSupported(kernel))
        return -1;
    state->kernel = kernel;
    return 0;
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
