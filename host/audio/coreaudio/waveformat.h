// The wave format record of the core-audio layer: what a stream carries, in
// the fields a device client works with. Samples are little-endian and
// interleaved; a sample of validBits in a larger container keeps its valid
// bits in the container's high bits.
#pragma once
#include <cstdint>

namespace coreaudio {

enum class SampleKind : uint8_t { Pcm, Float, Other };

struct WaveFormat {
    SampleKind kind = SampleKind::Pcm;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint32_t bytesPerSecond = 0;
    uint16_t blockAlign = 0;    // bytes a frame
    uint16_t containerBits = 0; // bits a sample takes in memory
    uint16_t validBits = 0;     // bits of a sample that carry the signal
    uint32_t channelMask = 0;   // speaker positions; see ChannelMaskFor
};

bool operator==(const WaveFormat& a, const WaveFormat& b);
inline bool operator!=(const WaveFormat& a, const WaveFormat& b) { return !(a == b); }

// Front centre for one channel, front left and right for two, none for more.
uint32_t ChannelMaskFor(uint16_t channels);

// An integer PCM record with block align and byte rate worked out.
WaveFormat PcmFormat(uint16_t channels, uint32_t rate, uint16_t validBits, uint16_t containerBits);

// Block align and byte rate follow channels, container bits and rate.
void UpdateDerivedFields(WaveFormat* format);

} // namespace coreaudio
