/*
 * Rebuilds audio from DIDE payloads. DecodeBlocks unpacks each whole block that fits the output,
 * DecodeChannel rebuilds a channel from its first value plus step-scaled codes, and the member's
 * filter de-emphasises and smooths those values into interleaved samples. Only the per-channel
 * de-emphasis and smoothing values in the decoder carry across blocks and calls; both start at
 * zero.
 */
#include "engine/codecs/dide.h"

#include "engine/codecs/dideblock.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Output smoothing: a one-pole low-pass with coefficient K / 256.
constexpr int64_t kSmoothing16 = 215;
constexpr int64_t kSmoothingS = 255;
constexpr int64_t kSmoothing24 = 215;
// This is 32767 x 4096, so the 16-bit output (s + 2048) >> 12 stays within -32767..32767, and
// DIDE-24 output stays within ±(2^23 - 256) x 16.
constexpr int64_t kSmoothingLimit = 0x7FFF000;

// The reconstruction of a hostile payload can run far outside anything an
// encoder produces; it is clamped where the de-emphasis state would leave
// 32 bits (16 x r for the 16-bit members, r for DIDE-24).
constexpr int64_t kReconstruction16Limit = (int64_t(1) << 27) - 1;
constexpr int64_t kReconstruction24Limit = INT32_MAX;


// Rebuilds one channel of one block, calling emit(i, r) with each
// reconstructed value in order.
template <typename Emit>
void DecodeChannel(const DideBlockFields& f, int32_t c, int32_t n, int64_t limit, Emit emit)
{
    int64_t q = int64_t(f.stepCode[c]) + 1;
    int64_t r = f.firstValue[c];
    for (int32_t i = 0; i < n; ++i) {
        // The first value needs no clamp, since every first-value field is narrower than the
        // member's limit.
        if (i > 0)
            r = DideClamp64(r + q * f.codes[c][i], -limit, limit);
        emit(i, r);
    }
}

template <typename Out, typename Filter>
int32_t DecodeBlocks(DideDecoder* decoder, const uint8_t* data, int32_t length, Out* out,
                     int32_t outCapacity, Filter filter)
{
    int32_t channels = decoder->channels;
    int32_t n = decoder->blockFrames;
    // For example, DIDE stereo with 100 bytes and room for 4096 samples gives 100 / 41 = 2 blocks
    // (18 bytes ignored) and fit = 64, so 64 frames. A negative length or capacity makes the count
    // negative, and it then becomes 0.
    int32_t blocks = length / decoder->blockBytes;
    int32_t fit = outCapacity / (n * channels);
    if (blocks > fit)
        blocks = fit;
    if (blocks < 0)
        blocks = 0;
    for (int32_t b = 0; b < blocks; ++b) {
        DideBlockFields fields;
        DideUnpackBlock(decoder->member, data + int64_t(b) * decoder->blockBytes, fields);
        Out* block = out + int64_t(b) * n * channels;
        for (int32_t c = 0; c < channels; ++c)
            filter(fields, c, n, [&](int32_t i, Out v) { block[i * channels + c] = v; });
    }
    return blocks * n;
}

// DIDE and DIDE-s: de-emphasis of 16 x r, smoothing with K, 16-bit output.
template <int64_t K>
struct Filter16 {
    DideDecoder* decoder;
    template <typename Store>
    void operator()(const DideBlockFields& f, int32_t c, int32_t n, Store store) const
    {
        int64_t d = decoder->deemphasis[c];
        int64_t s = decoder->smoothing[c];
        // A mode field has 4 bits (3 for DIDE-s), so the divisor is 1..16 on any input. Mode 0
        // sets d to 16 r; mode 7 moves d an eighth of the way there, undoing the encoder's y = 8x
        // - 7 x_prev.
        int64_t divisor = int64_t(f.mode[c]) + 1;
        DecodeChannel(f, c, n, kReconstruction16Limit, [&](int32_t i, int64_t r) {
            d += (16 * r - d) / divisor;
            // In steady state d = s >> 8, so s nears 4096 r and the output rounds back to r:
            // constant r = 100 in mode 0 gives d = 1600, s = 409600, output 100.
            s = DideClamp64(s + (d - (s >> 8)) * K, -kSmoothingLimit, kSmoothingLimit);
            store(i, int16_t((s + 2048) >> 12));
        });
        // d stays between its old value and 16 r, within ±16 x (2^27 - 1), so it fits the int32
        // state.
        decoder->deemphasis[c] = int32_t(d);
        decoder->smoothing[c] = int32_t(s);
    }
};

// DIDE-24: de-emphasis of r, smoothing in 64 bits (the product overflows 32
// bits on valid full-scale input), output the 24-bit sample times 16.
struct Filter24 {
    DideDecoder* decoder;
    template <typename Store>
    void operator()(const DideBlockFields& f, int32_t c, int32_t n, Store store) const
    {
        int64_t d = decoder->deemphasis[c];
        int64_t s = decoder->smoothing[c];
        int64_t divisor = int64_t(f.mode[c]) + 1;
        DecodeChannel(f, c, n, kReconstruction24Limit, [&](int32_t i, int64_t r) {
            d += (r - d) / divisor;
            // In steady state s = 16 d; shifting the product by 4 keeps the step fraction at 215 /
            // 256.
            s = DideClamp64(s + (((d - (s >> 4)) * kSmoothing24) >> 4), -kSmoothingLimit, kSmoothingLimit);
            store(i, int32_t(s));
        });
        decoder->deemphasis[c] = int32_t(d);
        decoder->smoothing[c] = int32_t(s);
    }
};

DideDecoder* NewDecoder(int32_t member)
{
    const DideMemberInfo* info = DideMemberLookup(member);
    // This is only called with enum members, so info is never null; value-initialising zeros both
    // filter states.
    auto* decoder = static_cast<DideDecoder*>(std::malloc(sizeof(DideDecoder)));
    if (!decoder)
        return nullptr;
    *decoder = DideDecoder{};
    decoder->member = member;
    decoder->channels = info->channels;
    decoder->blockFrames = info->blockFrames;
    decoder->blockBytes = info->blockBytes;
    return decoder;
}

} // namespace

DideDecoder* DideDecoderCreate(int32_t channels, int32_t bits)
{
    if (channels != 1 && channels != 2)
        return nullptr;
    if (bits == 24)
        return NewDecoder(channels == 1 ? DideMono24 : DideStereo24);
    return NewDecoder(channels == 1 ? DideMono16 : DideStereo16);
}

DideDecoder* DideSDecoderCreate()
{
    return NewDecoder(DideS);
}

void DideDecoderFree(DideDecoder* decoder)
{
    std::free(decoder);
}

int32_t DideDecode16(const uint8_t* data, int32_t length, int16_t* out, int32_t outCapacity,
                     DideDecoder* decoder)
{
    if (!data || !out || !decoder || (decoder->member != DideMono16 && decoder->member != DideStereo16))
        return -1;
    return DecodeBlocks(decoder, data, length, out, outCapacity, Filter16<kSmoothing16>{decoder});
}

int32_t DideDecode24(const uint8_t* data, int32_t length, int32_t* out, int32_t outCapacity,
                     DideDecoder* decoder)
{
    if (!data || !out || !decoder || (decoder->member != DideMono24 && decoder->member != DideStereo24))
        return -1;
    return DecodeBlocks(decoder, data, length, out, outCapacity, Filter24{decoder});
}

int32_t DideSDecode(const uint8_t* data, int32_t length, int16_t* out, int32_t outCapacity,
                    DideDecoder* decoder)
{
    if (!data || !out || !decoder || decoder->member != DideS)
        return -1;
    return DecodeBlocks(decoder, data, length, out, outCapacity, Filter16<kSmoothingS>{decoder});
}
