#include "engine/codecs/g711.h"

#include "engine/codecs/enginesample.h"

#include <cstring>

namespace {

// The even bits of an A-law code are inverted on the line.
constexpr uint8_t kALawInversion = 0x55;
// µ-law works on the magnitude plus this bias (33 in the 14-bit domain).
constexpr int32_t kMuLawBias = 132;
constexpr int32_t kMuLawBiasedLimit = 32512;

// Negative samples are coded by their one's complement (-x - 1), so the two
// halves of the scale are symmetric around -0.5.
inline int32_t OnesComplementMagnitude(int16_t x)
{
    return x < 0 ? -int32_t(x) - 1 : x;
}

} // namespace

uint8_t G711ALawEncodeSample(int16_t linear)
{
    int32_t ix = OnesComplementMagnitude(linear) >> 4;
    if (ix > 15) {
        int32_t exponent = 1;
        while (ix > 16 + 15) {
            ix >>= 1;
            ++exponent;
        }
        ix = ix - 16 + (exponent << 4);
    }
    if (linear >= 0)
        ix |= 0x80;
    return uint8_t(ix ^ kALawInversion);
}

uint8_t G711MuLawEncodeSample(int16_t linear)
{
    int32_t biased = OnesComplementMagnitude(linear) + kMuLawBias;
    if (biased > kMuLawBiasedLimit)
        biased = kMuLawBiasedLimit;
    // Segment: position of the highest set bit above bit 7 (biased >= 132).
    int32_t exponent = 0;
    for (int32_t v = biased >> 8; v != 0; v >>= 1)
        ++exponent;
    int32_t mantissa = (biased >> (exponent + 3)) & 0x0F;
    int32_t code = (exponent << 4) | mantissa;
    if (linear >= 0)
        code |= 0x80;
    // The line carries the complement of sign, segment and step, except that
    // the sign bit ends up set for non-negative samples.
    return uint8_t(code ^ 0x7F);
}

int16_t G711ALawDecodeSample(uint8_t code)
{
    int32_t ix = (code ^ kALawInversion) & 0x7F;
    int32_t exponent = ix >> 4;
    int32_t mantissa = ix & 0x0F;
    if (exponent > 0)
        mantissa += 16;
    mantissa = (mantissa << 4) + 8;
    if (exponent > 1)
        mantissa <<= exponent - 1;
    return int16_t(code & 0x80 ? mantissa : -mantissa);
}

int16_t G711MuLawDecodeSample(uint8_t code)
{
    int32_t inverted = ~code & 0xFF;
    int32_t exponent = (inverted >> 4) & 0x07;
    int32_t mantissa = inverted & 0x0F;
    int32_t magnitude = (((mantissa << 3) + kMuLawBias) << exponent) - kMuLawBias;
    return int16_t(code & 0x80 ? magnitude : -magnitude);
}

G7xxDecimator* G711EncoderCreate()
{
    return G7xxDecimatorCreate(G7xxDecimatorG711);
}

int32_t G711Encode(int32_t law, int32_t* samples, int32_t frames, G7xxDecimator* decimator)
{
    if (!samples || !decimator || (law != G711ALaw && law != G711MuLaw))
        return -1;
    // Code k is written at byte k, never past input sample 6k still to read.
    auto* codes = reinterpret_cast<uint8_t*>(samples);
    int32_t written = 0;
    for (int32_t i = 0; i < frames; ++i) {
        int16_t narrow;
        if (!G7xxDecimatorPush(decimator, samples[i], &narrow))
            continue;
        codes[written++] = law == G711MuLaw ? G711MuLawEncodeSample(narrow) : G711ALawEncodeSample(narrow);
    }
    return written;
}

int32_t G711Decode(const uint8_t* codes, int32_t count, int32_t* out, int32_t outCapacity, int32_t law)
{
    if (count <= 0)
        return 0;
    if (!codes || !out || (law != G711ALaw && law != G711MuLaw))
        return -1;
    int32_t n = count < outCapacity ? count : outCapacity;
    for (int32_t i = 0; i < n; ++i) {
        int16_t v = law == G711MuLaw ? G711MuLawDecodeSample(codes[i]) : G711ALawDecodeSample(codes[i]);
        out[i] = int32_t(uint32_t(int32_t(v)) << 16);
    }
    return n < 0 ? 0 : n;
}
