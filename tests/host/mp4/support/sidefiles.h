// Audio side files for complete MP4 files: ADTS AAC from libfdk-aac and
// RIFF WAVE files with the program's own WAV header (and a "levl" chunk after
// the audio, as recordings have).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mp4test {

struct AdtsFile {
    size_t frames = 0;
    std::vector<size_t> payloadSizes;  // each frame less its header (and CRC)
};

// A sine tone as ADTS AAC LC; `crc` makes every frame carry its CRC.
AdtsFile WriteAdts(const std::string& path, int sampleRate, int channels, double seconds, bool crc = false);

// A sine tone as a PCM WAV file of `bits` (16, 24) followed by a small
// "levl" chunk; `claimedExtraBytes` makes the header's data size larger than
// the data written. Gives the audio bytes written.
uint64_t WriteWav(const std::string& path, int sampleRate, int channels, int bits, double seconds,
                  uint64_t claimedExtraBytes = 0);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void AppendBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace mp4test
