#include "engine/codecs/dide.h"

#include "engine/codecs/dideblock.h"
#include "engine/codecs/didesdecimator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kModeOff = 0;
constexpr int32_t kModeOn = 7;
constexpr int32_t kModeStart = 1; // counts as on for the first decision

inline int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// Encodes one channel of one block: x holds the block's n input samples.
// Writes the channel's first value, step code, mode and codes 1..n-1.
void EncodeChannel(int32_t member, const DideMemberInfo& info, const int32_t* x, int32_t n,
                   DideChannelState& state, int32_t channel, DideBlockFields& out)
{
    // The emphasis decision from the block's peak and largest difference.
    int64_t peak = 0;
    int64_t difference = 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        int64_t a = Abs64(x[i]);
        int64_t d = Abs64(int64_t(x[i + 1]) - x[i]);
        if (a > peak)
            peak = a;
        if (d > difference)
            difference = d;
    }
    bool wasOff = state.emphasisMode == kModeOff;
    bool emphasisOff;
    if (member == DideS) {
        float factor = wasOff ? 1.25f : 0.75f;
        emphasisOff = float(peak) < float(difference) * factor;
    } else {
        emphasisOff = peak < difference * (wasOff ? 10 : 1);
    }
    int32_t mode = emphasisOff ? kModeOff : kModeOn;

    // Pre-emphasis; the carried error goes into the first value.
    int64_t y[kDideSBlockSamples];
    int64_t previous = state.previousInput;
    for (int32_t i = 0; i < n; ++i) {
        y[i] = x[i] + (x[i] - previous) * mode;
        previous = x[i];
    }
    state.previousInput = x[n - 1];
    y[0] += state.carriedError;
    int64_t err = 0;

    // The step from the largest pre-emphasised difference.
    int64_t dy = 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        int64_t d = Abs64(y[i + 1] - y[i]);
        if (d > dy)
            dy = d;
    }
    int64_t step;
    if (member == DideS)
        step = (dy >> 4) + (mode == kModeOn ? dy >> 6 : dy >> 5);
    else
        step = (dy >> 3) + (mode == kModeOn ? dy >> 5 : dy >> 4);
    if (step > info.stepMax)
        step = info.stepMax;
    int64_t q = step + 1;
    int64_t half = q >> 1;

    // The first value must fit its field. A value that would overflow
    // (full-scale high-frequency input) is clamped, and the reconstruction
    // starts from the clamped value exactly as every decoder will.
    int64_t fieldMax = (int64_t(1) << (info.firstValueBits - 1)) - 1;
    int64_t first = DideClamp64(y[0], -fieldMax - 1, fieldMax);
    out.firstValue[channel] = int32_t(first);
    out.stepCode[channel] = int32_t(step);
    out.mode[channel] = mode;

    // Noise-feedback quantisation; the carried error enters with weight 1.5.
    int64_t r = first;
    for (int32_t i = 1; i < n; ++i) {
        int64_t c = (err + (err >> 1) + y[i] + half - r) / q;
        c = DideClamp64(c, info.codeMin, info.codeMax);
        r += q * c;
        err += y[i] - r;
        out.codes[channel][i] = int8_t(c);
    }
    state.carriedError = int32_t(DideClamp64(err, INT32_MIN, INT32_MAX));
    state.emphasisMode = mode;
}

// Encodes the whole blocks of sampleCount interleaved samples, read(i) giving
// sample i in the member's input domain, and packs them at out. The samples
// and out may share a buffer as long as out never overtakes the samples
// still to be read: each block is read whole before it is written.
template <typename Reader>
int32_t EncodeBlocks(DideEncoder* encoder, int32_t sampleCount, uint8_t* out, Reader read)
{
    const DideMemberInfo* info = DideMemberLookup(encoder->member);
    int32_t channels = info->channels;
    int32_t n = info->blockFrames;
    int32_t blocks = sampleCount / (n * channels);
    int32_t written = 0;
    for (int32_t b = 0; b < blocks; ++b) {
        int32_t x[2][kDideSBlockSamples];
        int64_t start = int64_t(b) * n * channels;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t c = 0; c < channels; ++c)
                x[c][i] = read(start + i * channels + c);
        DideBlockFields fields{};
        for (int32_t c = 0; c < channels; ++c)
            EncodeChannel(encoder->member, *info, x[c], n, encoder->channel[c], c, fields);
        DidePackBlock(encoder->member, fields, out + written);
        written += info->blockBytes;
    }
    return written;
}

DideEncoder* NewEncoder(int32_t member)
{
    const DideMemberInfo* info = DideMemberLookup(member);
    auto* encoder = static_cast<DideEncoder*>(std::malloc(sizeof(DideEncoder)));
    if (!encoder)
        return nullptr;
    *encoder = DideEncoder{};
    encoder->member = member;
    encoder->channels = info->channels;
    encoder->blockFrames = info->blockFrames;
    encoder->blockBytes = info->blockBytes;
    encoder->channel[0].emphasisMode = kModeStart;
    // DIDE-s has one channel; its second mode memory stays 0, unused.
    encoder->channel[1].emphasisMode = member == DideS ? 0 : kModeStart;
    DideSDecimatorReset(&encoder->decimator);
    return encoder;
}

} // namespace

int32_t DideBlockBytes(int32_t member)
{
    const DideMemberInfo* info = DideMemberLookup(member);
    return info ? info->blockBytes : 0;
}

int32_t DideBlockFrames(int32_t member)
{
    const DideMemberInfo* info = DideMemberLookup(member);
    return info ? info->blockFrames : 0;
}

DideEncoder* DideEncoderCreate(int32_t channels, int32_t bits)
{
    if (channels != 1 && channels != 2)
        return nullptr;
    if (bits == 24)
        return NewEncoder(channels == 1 ? DideMono24 : DideStereo24);
    return NewEncoder(channels == 1 ? DideMono16 : DideStereo16);
}

DideEncoder* DideSEncoderCreate()
{
    return NewEncoder(DideS);
}

void DideEncoderFree(DideEncoder* encoder)
{
    std::free(encoder);
}

int32_t DideEncode16(int16_t* buffer, int32_t sampleCount, DideEncoder* encoder)
{
    if (!buffer || !encoder ||
        (encoder->member != DideMono16 && encoder->member != DideStereo16 && encoder->member != DideS))
        return -1;
    return EncodeBlocks(encoder, sampleCount, reinterpret_cast<uint8_t*>(buffer),
                        [buffer](int64_t i) { return int32_t(buffer[i]); });
}

int32_t DideEncode24(int32_t* buffer, int32_t sampleCount, DideEncoder* encoder)
{
    if (!buffer || !encoder || (encoder->member != DideMono24 && encoder->member != DideStereo24))
        return -1;
    return EncodeBlocks(encoder, sampleCount, reinterpret_cast<uint8_t*>(buffer),
                        [buffer](int64_t i) { return buffer[i] >> 8; });
}

int32_t DideSEncode(int32_t* buffer, int32_t sampleCount, DideEncoder* encoder)
{
    if (!buffer || !encoder || encoder->member != DideS)
        return -1;
    // Decimated sample j goes to bytes 2j..2j+1, below group j's input at
    // bytes 20j..20j+19, so the decimation runs in place.
    auto* bytes = reinterpret_cast<uint8_t*>(buffer);
    int32_t decimated = sampleCount / kDideSDecimation;
    for (int32_t j = 0; j < decimated; ++j) {
        int32_t group[kDideSDecimation];
        std::memcpy(group, bytes + int64_t(j) * sizeof(group), sizeof(group));
        int16_t v = DideSDecimateGroup(&encoder->decimator, group);
        std::memcpy(bytes + int64_t(j) * sizeof(int16_t), &v, sizeof(v));
    }
    return EncodeBlocks(encoder, decimated, bytes, [bytes](int64_t i) {
        int16_t v;
        std::memcpy(&v, bytes + i * int64_t(sizeof(v)), sizeof(v));
        return int32_t(v);
    });
}
