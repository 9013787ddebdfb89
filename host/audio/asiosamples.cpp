/*
 * Converts samples between an ASIO driver's channel buffers and the engine's 32-bit work samples,
 * which hold the value in their upper bits. Small readers assemble big- or little-endian words
 * byte by byte, so the host's own byte order never matters. convertIn and convertOut walk the
 * frames and call a per-type lambda for each sample, and the two exported functions pick that
 * lambda by sample type. Input handles the integer, integer-in-32-bit and float types. Output
 * handles five integer types and leaves the caller's cleared buffers untouched for every other
 * type.
 */
#include "host/audio/asiosamples.h"

#include "host/audio/asio/floatsamples.h"

#include <cmath>
#include <cstring>

namespace {

using Bytes = const uint8_t*;

uint32_t bigEndian32(Bytes b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

uint32_t littleEndian32(Bytes b)
{
    return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | uint32_t(b[0]);
}

uint64_t bigEndian64(Bytes b)
{
    return uint64_t(bigEndian32(b)) << 32 | bigEndian32(b + 4);
}

uint64_t littleEndian64(Bytes b)
{
    return uint64_t(littleEndian32(b + 4)) << 32 | littleEndian32(b);
}

float asFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Scales a double in [-1, 1) by 2^31, so 0.5 gives 1073741824. NaN gives 0, and values at or
// beyond full scale are clamped, so 1.0 (2147483648 after scaling) gives INT32_MAX.
int32_t fromDouble(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    const double scaled = value * 2147483648.0;
    if (std::isnan(scaled)) {
        return 0;
    }
    // The clamps come before the cast because converting an out-of-range double to int32_t is
    // undefined. The cast truncates toward zero.
    if (scaled >= 2147483647.0) {
        return INT32_MAX;
    }
    if (scaled <= -2147483648.0) {
        return INT32_MIN;
    }
    return int32_t(scaled);
}

// Reads sample i of a buffer as a work sample.
template <typename Read>
void convertIn(Bytes left, Bytes right, int channels, int32_t* work, long frames, int bytes, Read read)
{
    // There are three layouts. A right buffer gives interleaved stereo. Without one, channels 2
    // gives the left sample in both places of each frame, and any other value gives packed mono,
    // so `work` must hold 2 * frames or frames samples.
    if (right) {
        for (long i = 0; i < frames; ++i) {
            work[2 * i] = read(left + i * bytes);
            work[2 * i + 1] = read(right + i * bytes);
        }
    } else if (channels == 2) {
        for (long i = 0; i < frames; ++i) {
            work[2 * i] = work[2 * i + 1] = read(left + i * bytes);
        }
    } else {
        for (long i = 0; i < frames; ++i) {
            work[i] = read(left + i * bytes);
        }
    }
}

// Writes work samples as samples of `bytes` bytes each.
template <typename Write>
void convertOut(const int32_t* work, int channels, uint8_t* left, uint8_t* right, long frames, int bytes,
                Write write)
{
    // Frame i's samples start at work[i * channels]. The left buffer takes the first of them and
    // the right buffer the next.
    for (long i = 0; i < frames; ++i) {
        write(left + i * bytes, work[i * channels]);
        if (right) {
            write(right + i * bytes, work[i * channels + 1]);
        }
    }
}

void putBigEndian(uint8_t* to, uint32_t value, int bytes)
{
    for (int b = 0; b < bytes; ++b) {
        to[b] = uint8_t(value >> (24 - 8 * b));
    }
}

// Writes the low `bytes` bytes of the value, least significant first.
void putLittleEndian(uint8_t* to, uint32_t value, int bytes)
{
    for (int b = 0; b < bytes; ++b) {
        to[b] = uint8_t(value >> (8 * b));
    }
}

} // namespace

long AsioOutputBufferBytes(ASIOSampleType type, long frames, long previous)
{
    const int bytes = AsioSampleBytes(type);
    // AsioSampleBytes gives 0 for a code it does not know. For example, 512 frames of a 3-byte
    // type give 1536 bytes.
    return bytes == 0 ? previous : bytes * frames;
}

void AsioInputToWork(ASIOSampleType type, const void* leftBuffer, const void* rightBuffer, int channels,
                     int32_t* work, long frames)
{
    const auto left = static_cast<Bytes>(leftBuffer);
    const auto right = static_cast<Bytes>(rightBuffer);
    const int bytes = AsioSampleBytes(type);
    // A 32-bit word holding a value of `bits` bits in its low bits.
    auto aligned = [](uint32_t word, int bits) { return int32_t(word << (32 - bits)); };
    switch (type) {
    case ASIOSTInt16MSB:
        // The two bytes fill bits 31..16 and the low half stays zero, so 0x12 0x34 reads as
        // 0x12340000.
        return convertIn(left, right, channels, work, frames, bytes,
                         [](Bytes b) { return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16); });
    case ASIOSTInt24MSB:
        return convertIn(left, right, channels, work, frames, bytes, [](Bytes b) {
            return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8);
        });
    case ASIOSTInt32MSB:
        return convertIn(left, right, channels, work, frames, bytes, [](Bytes b) { return int32_t(bigEndian32(b)); });
    case ASIOSTInt16LSB:
        // This is the same as the MSB case with the byte order swapped: b[1] is the high byte.
        return convertIn(left, right, channels, work, frames, bytes,
                         [](Bytes b) { return int32_t(uint32_t(b[1]) << 24 | uint32_t(b[0]) << 16); });
    case ASIOSTInt24LSB:
        return convertIn(left, right, channels, work, frames, bytes, [](Bytes b) {
            return int32_t(uint32_t(b[2]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[0]) << 8);
        });
    case ASIOSTInt32LSB:
        return convertIn(left, right, channels, work, frames, bytes, [](Bytes b) { return int32_t(littleEndian32(b)); });
    case ASIOSTInt32LSB24: case ASIOSTInt32LSB20: case ASIOSTInt32LSB18: case ASIOSTInt32LSB16: {
        // `aligned` shifts left by 32 minus the valid bits. For LSB24, the word 0x00123456 becomes
        // 0x12345600, bits above the valid ones fall off, and the top valid bit becomes the sign.
        const int bits = type == ASIOSTInt32LSB24 ? 24 : type == ASIOSTInt32LSB20 ? 20 : type == ASIOSTInt32LSB18 ? 18 : 16;
        return convertIn(left, right, channels, work, frames, bytes,
                         [&](Bytes b) { return aligned(littleEndian32(b), bits); });
    }
    case ASIOSTInt32MSB24: case ASIOSTInt32MSB20: case ASIOSTInt32MSB18: case ASIOSTInt32MSB16: {
        const int bits = type == ASIOSTInt32MSB24 ? 24 : type == ASIOSTInt32MSB20 ? 20 : type == ASIOSTInt32MSB18 ? 18 : 16;
        return convertIn(left, right, channels, work, frames, bytes,
                         [&](Bytes b) { return aligned(bigEndian32(b), bits); });
    }
    case ASIOSTFloat32LSB:
        return convertIn(left, right, channels, work, frames, bytes,
                         [](Bytes b) { return FloatToInt32Sample(asFloat(littleEndian32(b))); });
    case ASIOSTFloat32MSB:
        return convertIn(left, right, channels, work, frames, bytes,
                         [](Bytes b) { return FloatToInt32Sample(asFloat(bigEndian32(b))); });
    case ASIOSTFloat64LSB:
        return convertIn(left, right, channels, work, frames, bytes, [](Bytes b) { return fromDouble(littleEndian64(b)); });
    case ASIOSTFloat64MSB:
        return convertIn(left, right, channels, work, frames, bytes, [](Bytes b) { return fromDouble(bigEndian64(b)); });
    default:
        // Clears as many samples as convertIn would have written for this layout.
        std::memset(work, 0, sizeof(int32_t) * size_t(frames) * size_t(right || channels == 2 ? 2 : 1));
        return;
    }
}

void AsioWorkToOutput(ASIOSampleType type, const int32_t* work, int channels, void* leftBuffer, void* rightBuffer,
                      long frames)
{
    const auto left = static_cast<uint8_t*>(leftBuffer);
    const auto right = static_cast<uint8_t*>(rightBuffer);
    const int bytes = AsioSampleBytes(type);
    switch (type) {
    // `bytes` is 2, 3 or 4 for these types, so each writes that many of the sample's top bytes.
    case ASIOSTInt16MSB: case ASIOSTInt24MSB: case ASIOSTInt32MSB: // the upper bytes, truncated
        return convertOut(work, channels, left, right, frames, bytes,
                          [bytes](uint8_t* to, int32_t s) { putBigEndian(to, uint32_t(s), bytes); });
    case ASIOSTInt24LSB:
        return convertOut(work, channels, left, right, frames, bytes,
                          [](uint8_t* to, int32_t s) { putLittleEndian(to, uint32_t(s) >> 8, 3); });
    case ASIOSTInt32LSB:
        return convertOut(work, channels, left, right, frames, bytes,
                          [](uint8_t* to, int32_t s) { putLittleEndian(to, uint32_t(s), 4); });
    case ASIOSTInt16LSB:
        // Rounded: half a 16-bit step added before the upper bits are taken;
        // the values that would overflow give the largest one.
        return convertOut(work, channels, left, right, frames, bytes, [](uint8_t* to, int32_t s) {
            // For example, 0x12348000 plus 0x8000 is 0x12350000, which gives 0x1235. The guard
            // keeps the addition from passing INT32_MAX.
            const int32_t rounded = s >= 0x7FFF8000 ? 32767 : (s + 0x8000) >> 16;
            putLittleEndian(to, uint32_t(rounded), 2);
        });
    case ASIOSTInt32LSB24:
        return convertOut(work, channels, left, right, frames, bytes,
                          [](uint8_t* to, int32_t s) { putLittleEndian(to, uint32_t(s >> 8), 4); });
    default:
        return; // no conversion: the cleared buffers play silence
    }
}
