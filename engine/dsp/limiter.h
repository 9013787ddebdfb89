// Peak limiting of the engine's 24-bit processing domain, and the stages of
// the return path built on it: gain-and-limit of decoded audio and the
// two-source output mixers.
//
// A sample v of the 24-bit domain is the engine sample v × 256 (full scale
// 0x800000). The limiter's envelope follows |v| with an immediate attack and a
// release of e >> 13 per sample (8192 samples, 171 ms at 48 kHz); above the
// threshold 0x7E0000 the sample is scaled by LimiterTable so that the output
// stays near the ceiling 0x7C0000.
#pragma once
#include <cstdint>

constexpr int32_t kLimiterTableSize = 4096;
constexpr int32_t kLimiterThreshold = 0x7E0000;
constexpr int32_t kLimiterCeiling = 0x7C0000;

// The shared read-only gain table (Q31): entry k = (0x3E0000 / (126 + 4k)) << 16,
// the gain for an envelope from 0x7E0000 + k × 2^18 to the next step. Built
// once per process on first use; BuildLimiterTable forces the build.
const int32_t* LimiterTable();
void BuildLimiterTable();

// One limiter envelope; each stage that limits owns one. Touched only by the
// thread that runs the stage.
struct Limiter {
    int32_t envelope = 0;
};

// Gain and limit of decoded audio: out = limit((gain × in) >> 32) << 8 with Q24
// gains (2^24 = 0 dB). The stereo form follows one envelope over the larger of
// |left| and |right| and applies the same table gain to both (linked stereo).
// out may be in.
void GainLimitMono(Limiter* limiter, int32_t* out, const int32_t* in, int32_t frames, int32_t gain);
void GainLimitStereo(Limiter* limiter, int32_t* out, const int32_t* in, int32_t frames,
                     int32_t leftGain, int32_t rightGain);

// Output mixers: out = limit(gainA × a + gainB × b) per sample with Q24 gains.
// Either source may be null (it adds nothing); out may be a.
void MixMono(Limiter* limiter, const int32_t* a, const int32_t* b, int32_t* out, int32_t frames,
             int32_t gainA, int32_t gainB);
void MixStereo(Limiter* limiter, const int32_t* a, const int32_t* b, int32_t* out, int32_t frames,
               int32_t gainALeft, int32_t gainARight, int32_t gainBLeft, int32_t gainBRight);

// Shared helpers of the limiting stages (also used by the send processing).
// Magnitude of a 24-bit domain value as a 64-bit number (defined for INT32_MIN).
inline int64_t Magnitude(int64_t v)
{
    return v < 0 ? -v : v;
}

inline int32_t SaturateToInt32(int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Advances an envelope by one sample of magnitude `level` and returns the
// table gain (Q31) to apply, or 0 when the envelope is below the threshold
// (no limiting). Envelopes beyond the table (about 129 times full scale) take
// ceiling / envelope, so the ceiling holds for any gain. The table steps are
// 2^18 wide, so a limited sample stays below 0x800000 (full scale), about
// 0x7C0000 to 0x7FF000 depending on where the envelope lies in its step.
inline int32_t LimiterStep(int32_t* envelope, const int32_t* table, int64_t level)
{
    int64_t e = *envelope;
    if (level > e)
        e = level > INT32_MAX ? INT32_MAX : level;
    else
        e -= e >> 13;
    *envelope = static_cast<int32_t>(e);
    if (e <= kLimiterThreshold)
        return 0;
    int64_t k = (e - kLimiterThreshold) >> 18;
    if (k >= kLimiterTableSize) // far above full scale (large gains): the exact gain
        return static_cast<int32_t>((static_cast<int64_t>(kLimiterCeiling) << 31) / e);
    return table[k];
}

// Applies a table gain from LimiterStep (0 = none) and returns the engine
// sample (v << 8), saturated.
inline int32_t LimiterApply(int64_t v, int32_t tableGain)
{
    if (tableGain != 0)
        v = ((v * tableGain) >> 32) * 2;
    return SaturateToInt32(v * 256);
}
