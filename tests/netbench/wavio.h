// Minimal WAV reading and writing for the bench: PCM of 16, 24 or 32 bits,
// samples held as the engine holds them (int32, the value in the upper bits).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace netbench {

struct WavAudio {
    int32_t rate = 0;
    int32_t channels = 0;
    std::vector<int32_t> samples; // interleaved, engine scale
};

// Reads a PCM WAV file (16, 24 or 32 bits); false when it is not one.
bool ReadWav(const std::string& path, WavAudio* audio);
// Writes samples as PCM of `bits` (16, 24 or 32) bits, the upper bits of each.
bool WriteWav(const std::string& path, const WavAudio& audio, int32_t bits);

} // namespace netbench
