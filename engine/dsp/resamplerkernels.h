// The rate converter's inner loops, shared by the converter's entry points
// (engine/dsp/resampler.cpp) and the vector loops built for one instruction
// set each (resamplerx86.cpp). Not for use outside the converter.
//
// A run produces `count` output frames from input frame `frame` at phase
// `phase` on, stepping as the converter steps; the caller has made sure that
// each of those output frames finds a whole padded row (state->taps frames)
// of input from its first frame, so a run reads the zero-padded rows without
// looking at how many taps the phase really has.
//
// One output frame is, per channel, the sum over the row of
// (coefficient × sample) >> 32, each product rounded down on its own, the
// sum clipped to ±kSrcClip and scaled by 32. Every loop gives that exactly.
#pragma once
#include "engine/dsp/resampler.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t kSrcClip = 0x3FFFFFF;
constexpr int32_t kSrcOutputShift = 5;

using SrcRun = void (*)(const SrcState* state, const int32_t* in, int32_t frame, int32_t phase, int32_t count,
                        int32_t* out);

// The loops of one instruction set. Input whose samples all have a clear low
// half (16-bit audio) has loops of its own: a coefficient c is
// v × 4096 with |v| < 2^15, so for x = s × 65536 the rounded product
// (c × x) >> 32 is (v × s) >> 4, a 16 × 16-bit product.
struct SrcVectorLoops {
    SrcRun mono;
    SrcRun stereo;
    SrcRun mono16;
    SrcRun stereo16;
    bool (*sixteenBit)(const int32_t* samples, size_t count); // every low half clear
};

// The AVX2 loops (null where the build has none); the caller checks
// SrcKernelSupported and vectorSafe first.
extern const SrcVectorLoops* const kSrcAvx2Loops;
bool SrcProcessorHasAvx2();
