/*
 * Applies per-channel gains, sums optional sources and limits the result sample by sample through
 * LimiterStep and LimiterApply, using a gain table built once. Each routine loads the limiter's
 * envelope into a local, updates it every frame and stores it back, so consecutive calls continue
 * one envelope. The stereo routines drive the step with the larger channel magnitude and apply the
 * same g to both channels.
 */
#include "engine/dsp/limiter.h"

namespace {

struct Table {
    int32_t gain[kLimiterTableSize];
};

// Entry k is 0x3E0000 / (126 + 4k), divided as integers and then shifted left by 16. k = 0 gives
// 32247 << 16 and k = 1 gives 31255 << 16, and the entries fall as k grows.
Table Build()
{
    Table t;
    for (int32_t k = 0; k < kLimiterTableSize; ++k)
        t.gain[k] = (0x3E0000 / (126 + 4 * k)) << 16;
    return t;
}

// Q24 gain times an engine sample gives the 24-bit domain: (gain × x) >> 32.
inline int64_t Scale(int32_t gain, int32_t x)
{
    return (static_cast<int64_t>(gain) * x) >> 32;
}

} // namespace

// The function-local static is built on the first call; C++ runs that initialisation only once,
// even when first calls come at the same time.
const int32_t* LimiterTable()
{
    static const Table table = Build();
    return table.gain;
}

// Calling this early builds the table before the first audio block instead of inside it.
void BuildLimiterTable()
{
    (void)LimiterTable();
}

void GainLimitMono(Limiter* limiter, int32_t* out, const int32_t* in, int32_t frames, int32_t gain)
{
    const int32_t* table = LimiterTable();
    int32_t envelope = limiter->envelope;
    for (int32_t i = 0; i < frames; ++i) {
        int64_t v = Scale(gain, in[i]);
        out[i] = LimiterApply(v, LimiterStep(&envelope, table, Magnitude(v)));
    }
    limiter->envelope = envelope;
}

void GainLimitStereo(Limiter* limiter, int32_t* out, const int32_t* in, int32_t frames,
                     int32_t leftGain, int32_t rightGain)
{
    const int32_t* table = LimiterTable();
    int32_t envelope = limiter->envelope;
    for (int32_t i = 0; i < frames; ++i) {
        int64_t l = Scale(leftGain, in[2 * i]);
        int64_t r = Scale(rightGain, in[2 * i + 1]);
        int64_t ml = Magnitude(l), mr = Magnitude(r);
        int32_t g = LimiterStep(&envelope, table, ml > mr ? ml : mr);
        out[2 * i] = LimiterApply(l, g);
        out[2 * i + 1] = LimiterApply(r, g);
    }
    limiter->envelope = envelope;
}

// A null a or b adds nothing, so a single source is gain-limited alone, and two nulls feed zero
// into the limiter.
void MixMono(Limiter* limiter, const int32_t* a, const int32_t* b, int32_t* out, int32_t frames,
             int32_t gainA, int32_t gainB)
{
    const int32_t* table = LimiterTable();
    int32_t envelope = limiter->envelope;
    for (int32_t i = 0; i < frames; ++i) {
        int64_t v = 0;
        if (a)
            v += Scale(gainA, a[i]);
        if (b)
            v += Scale(gainB, b[i]);
        out[i] = LimiterApply(v, LimiterStep(&envelope, table, Magnitude(v)));
    }
    limiter->envelope = envelope;
}

void MixStereo(Limiter* limiter, const int32_t* a, const int32_t* b, int32_t* out, int32_t frames,
               int32_t gainALeft, int32_t gainARight, int32_t gainBLeft, int32_t gainBRight)
{
    const int32_t* table = LimiterTable();
    int32_t envelope = limiter->envelope;
    for (int32_t i = 0; i < frames; ++i) {
        int64_t l = 0, r = 0;
        if (a) {
            l += Scale(gainALeft, a[2 * i]);
            r += Scale(gainARight, a[2 * i + 1]);
        }
        if (b) {
            l += Scale(gainBLeft, b[2 * i]);
            r += Scale(gainBRight, b[2 * i + 1]);
        }
        int64_t ml = Magnitude(l), mr = Magnitude(r);
        int32_t g = LimiterStep(&envelope, table, ml > mr ? ml : mr);
        out[2 * i] = LimiterApply(l, g);
        out[2 * i + 1] = LimiterApply(r, g);
    }
    limiter->envelope = envelope;
}
