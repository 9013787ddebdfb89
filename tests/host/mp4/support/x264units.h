// Encoded pictures for the MP4 tests, made by libx264 from synthetic frames
// the way the camera's encoder hands them over: one slice per picture, each
// NAL unit behind its 4-byte big-endian length, SPS and PPS repeated at the
// head of every IDR picture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mp4test {

struct AccessUnit {
    std::vector<uint8_t> bytes;          // length-prefixed NAL units
    std::vector<uint8_t> annexB;         // the same units behind start codes
    std::vector<std::vector<uint8_t>> nals;  // each unit without length or start code
    bool keyframe = false;
};

struct EncodeSettings {
    int width = 160;
    int height = 96;
    int framesPerSecond = 25;
    int keyframeInterval = 25;  // pictures from one IDR to the next
    int frames = 50;
    int quantizer = 30;
    bool noise = false;        // pictures of noise (large units) instead of a moving gradient
};

// Encodes moving synthetic pictures; empty when the encoder cannot be opened.
std::vector<AccessUnit> EncodeX264(const EncodeSettings& settings);

// Splits an Annex B byte stream (3- or 4-byte start codes) into NAL units.
std::vector<std::vector<uint8_t>> SplitAnnexB(const uint8_t* data, size_t length);
// NAL units behind 4-byte big-endian lengths.
std::vector<uint8_t> LengthPrefixed(const std::vector<std::vector<uint8_t>>& nals);

} // namespace mp4test
