// What the recorder tests read back: a recording file taken apart byte by
// byte (header fields, the audio, the "levl" chunk right after it), the
// expected bytes and peaks of given samples, and samples with every sign
// and both full-scale ends in them.
#pragma once
#include <QString>

#include <cstdint>
#include <vector>

namespace rectest {

struct Recording {
    bool ok = false;               // the file exists and its chunks are where they belong
    uint64_t fileSize = 0;
    uint32_t riffSize = 0;
    uint32_t bextSize = 0;
    std::string date;              // OriginationDate
    std::string time;              // OriginationTime
    uint64_t timeReference = 0;
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    uint32_t byteRate = 0;
    int blockAlign = 0;
    int bits = 0;
    uint32_t dataSize = 0;
    std::vector<uint8_t> audio;
    bool hasLevel = false;
    uint64_t levelAt = 0;          // offset of "levl"
    uint32_t levelSize = 0;
    uint32_t levelVersion = 0, levelFormat = 0, pointsPerValue = 0, blockSize = 0;
    uint32_t levelChannels = 0, peakFrames = 0, peakOfPeaks = 0, offsetToPeaks = 0;
    std::string levelStamp;
    std::vector<uint8_t> peaks;
};

Recording ReadRecording(const QString& path);

// Interleaved samples: a pseudo-random walk with both full-scale ends and
// values around every 2^23 step.
std::vector<int32_t> TestSamples(uint64_t frames, int channels, uint32_t seed);
// The upper 24 bits of each sample, little-endian.
std::vector<uint8_t> Bytes24(const std::vector<int32_t>& samples);
// One byte per channel for each complete group of 256 frames: the largest
// magnitude shifted right by 23, at most 255.
std::vector<uint8_t> ExpectedPeaks(const int32_t* samples, uint64_t frames, int channels);

} // namespace rectest
