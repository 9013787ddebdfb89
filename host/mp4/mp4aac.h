// AAC figures shared by the ADTS import and the "esds" writer: the sampling
// frequency table of ADTS headers and the AudioSpecificConfig a decoder needs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kAacRateCount = 13;
constexpr uint32_t kAacRates[kAacRateCount] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                               22050, 16000, 12000, 11025, 8000,  7350};
constexpr uint8_t kAacLowComplexity = 2;   // audio object type of AAC LC
constexpr uint8_t kAacRateEscape = 15;     // index meaning "rate in the next 24 bits"

// The AudioSpecificConfig for an object type, a rate and a channel
// configuration: two bytes for a rate of the table, five for any other.
inline std::vector<uint8_t> AacSpecificConfig(uint8_t objectType, uint32_t sampleRate, uint16_t channels)
{
    uint32_t index = kAacRateEscape;
    for (int i = 0; i < kAacRateCount; ++i)
        if (kAacRates[i] == sampleRate)
            index = uint32_t(i);
    uint64_t bits = 0;
    int count = 0;
    auto put = [&](uint64_t value, int width) {
        bits = (bits << width) | (value & ((1ull << width) - 1));
        count += width;
    };
    put(objectType > 0 && objectType < 31 ? objectType : kAacLowComplexity, 5);
    put(index, 4);
    if (index == kAacRateEscape)
        put(sampleRate, 24);
    put(channels < 7 ? channels : channels == 8 ? 7 : 0, 4);  // 7.1 is configuration 7
    put(0, 3);  // 1024-sample frames, no core coder, no extension
    std::vector<uint8_t> config(size_t(count / 8));
    for (size_t i = 0; i < config.size(); ++i)
        config[i] = uint8_t(bits >> (8 * (config.size() - 1 - i)));
    return config;
}
