/*
 * Converts and mixes interleaved blocks between one and two channels, halving each operand before
 * adding so that no sum overflows int32.
 */
#include "engine/dsp/channels.h"

#include <cstring>

namespace {

// Both operands are shifted right before the add, so the sum stays in int32 range; odd low bits
// are dropped, e.g. HalfSum(3, 3) = 1 + 1 = 2.
inline int32_t HalfSum(int32_t a, int32_t b)
{
    return (a >> 1) + (b >> 1);
}

// Writes nothing when either count is 0 or negative.
void Silence(int32_t* dst, int32_t channels, int32_t frames)
{
    if (channels > 0 && frames > 0)
        std::memset(dst, 0, sizeof(int32_t) * static_cast<size_t>(channels) * frames);
}

} // namespace

void ConvertChannels(int32_t* dst, int32_t dstChannels, const int32_t* src, int32_t srcChannels,
                     int32_t frames)
{
    if (frames <= 0)
        return;
    // memmove because dst and src may overlap.
    if (dstChannels == srcChannels && dstChannels > 0) {
        std::memmove(dst, src, sizeof(int32_t) * static_cast<size_t>(dstChannels) * frames);
    } else if (srcChannels == 1 && dstChannels == 2) {
        // Backwards so that dst may start where src does.
        for (int32_t i = frames - 1; i >= 0; --i) {
            int32_t s = src[i];
            dst[2 * i] = s;
            dst[2 * i + 1] = s;
        }
    } else if (srcChannels == 2 && dstChannels == 1) {
        // Runs forward so that dst may start where src does: dst[i] is written only after src[2i]
        // and src[2i+1], both at or past i, have been read.
        for (int32_t i = 0; i < frames; ++i)
            dst[i] = HalfSum(src[2 * i], src[2 * i + 1]);
    } else {
        Silence(dst, dstChannels, frames);
    }
}

void MixHalf(int32_t* dst, int32_t dstChannels, const int32_t* src, int32_t srcChannels,
             int32_t frames)
{
    if (frames <= 0)
        return;
    if (dstChannels == srcChannels && dstChannels > 0) {
        int32_t samples = dstChannels * frames;
        for (int32_t i = 0; i < samples; ++i)
            dst[i] = HalfSum(dst[i], src[i]);
    } else if (srcChannels == 1 && dstChannels == 2) {
        for (int32_t i = 0; i < frames; ++i) {
            dst[2 * i] = HalfSum(dst[2 * i], src[i]);
            dst[2 * i + 1] = HalfSum(dst[2 * i + 1], src[i]);
        }
    } else if (srcChannels == 2 && dstChannels == 1) {
        // Weights of 1/2 for dst and 1/4 for each source channel.
        for (int32_t i = 0; i < frames; ++i)
            dst[i] = (dst[i] >> 1) + (src[2 * i] >> 2) + (src[2 * i + 1] >> 2);
    } else {
        Silence(dst, dstChannels, frames);
    }
}

// Reads both dst channels before the right one is overwritten. srcChannels other than 2 is read as
// mono, and dst is taken as stereo without a check.
void SplitMix(int32_t* dst, const int32_t* src, int32_t srcChannels, int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i) {
        dst[2 * i] = HalfSum(dst[2 * i], dst[2 * i + 1]);
        dst[2 * i + 1] = srcChannels == 2 ? HalfSum(src[2 * i], src[2 * i + 1]) : src[i];
    }
}
