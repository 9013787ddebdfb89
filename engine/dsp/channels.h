// Channel-count routines of the audio paths: copy between one and two
// channels and the half-level mixes of the recording modes. Engine blocks are
// interleaved int32 samples; counts are frames. Only one and two channels
// occur in the engine; any other pairing writes silence into dst.
#pragma once
#include <cstdint>

// Copy with equal counts; one to two duplicates the sample; two to one gives
// (L >> 1) + (R >> 1).
void ConvertChannels(int32_t* dst, int32_t dstChannels, const int32_t* src, int32_t srcChannels,
                     int32_t frames);

// Mixes src into dst at half level: equal counts dst = (dst >> 1) + (src >> 1);
// mono src into stereo dst: each channel (dst >> 1) + (src >> 1); stereo src
// into mono dst: (dst >> 1) + (L >> 2) + (R >> 2).
void MixHalf(int32_t* dst, int32_t dstChannels, const int32_t* src, int32_t srcChannels,
             int32_t frames);

// On a stereo dst in place: left = (L >> 1) + (R >> 1) of dst, right = the
// mono src sample or (L >> 1) + (R >> 1) of a stereo src.
void SplitMix(int32_t* dst, const int32_t* src, int32_t srcChannels, int32_t frames);
