// The rounding with a small random dither that turns the engine's int32
// samples (16-bit value in the upper half) into 16-bit samples for the MPEG
// Layer II and AAC encoders: (random byte × 512 + sample + 32768) / 65536,
// i.e. up to two least significant bits of dither above round-to-nearest.
// The random source belongs to the caller (one per encoder owner).
#pragma once
#include <cstdint>

struct DitherState {
    uint32_t seed = 0x2545F491u; // any non-zero start
};

// count samples, in and out may not overlap.
void DitherTo16(DitherState* state, const int32_t* in, int16_t* out, int32_t count);

// frames interleaved frames of channels (1 or 2) into one plane per channel;
// for one channel right is left untouched (may be null).
void DitherToPlanes16(DitherState* state, const int32_t* in, int32_t frames, int32_t channels,
                      int16_t* left, int16_t* right);
