/*
 * Rounds int32 samples to 16 bits with dither drawn from the caller's DitherState, either sample
 * for sample or split from interleaved frames into planes.
 */
#include "engine/codecs/adapters/dither.h"

namespace {

// xorshift32: uniform enough for a dither byte, no shared state.
inline uint32_t NextRandom(DitherState* state)
{
    uint32_t x = state->seed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // A zero seed would stay zero through every xorshift step, so the seed must never be zero.
    state->seed = x;
    return x;
}

inline int16_t Dithered(DitherState* state, int32_t sample)
{
    // The top 8 random bits times 512 add 0..130560, just under two output steps. Example: sample
    // 0x18000 gives (98304 + 32768) >> 16 = 2 with no dither, and up to 3 with the largest dither.
    int64_t value = (int64_t(NextRandom(state) >> 24) * 512 + sample + 32768) >> 16; // floor: rounds negatives too
    if (value > 32767)
        value = 32767;
    if (value < -32768)
        value = -32768;
    return int16_t(value);
}

} // namespace

void DitherTo16(DitherState* state, const int32_t* in, int16_t* out, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        out[i] = Dithered(state, in[i]);
}

void DitherToPlanes16(DitherState* state, const int32_t* in, int32_t frames, int32_t channels,
                      int16_t* left, int16_t* right)
{
    // Any channel count other than 2 is read as mono.
    if (channels == 2) {
        for (int32_t i = 0; i < frames; i++) {
            left[i] = Dithered(state, in[2 * i]);
            right[i] = Dithered(state, in[2 * i + 1]);
        }
    } else {
        for (int32_t i = 0; i < frames; i++)
            left[i] = Dithered(state, in[i]);
    }
}
