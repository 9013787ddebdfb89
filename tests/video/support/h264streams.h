// H.264 streams for the decoder tests and benchmark: made by the project's
// encoder session or by ffmpeg (libx264), split into NAL units with their
// times, written as Annex B, and decoded by the ffmpeg program for
// reference.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace videotest {

struct TimedNal {
    std::vector<uint8_t> bytes; // header byte first, no start code
    int64_t time = 0;           // 90 kHz
};

// `count` pictures of MakePicture at 25 fps through the encoder session
// (ultrafast, zero latency, keyframes every keyframeMs); times 3600 apart.
// extraOptions: libx264 option name/value pairs. Empty on failure.
std::vector<TimedNal> EncodeWithSession(int width, int height, int count, int keyframeMs = 1000,
                                        const std::vector<std::pair<std::string, std::string>>& extraOptions = {},
                                        bool noise = false);

// Annex B bytes: NAL units split at start codes (3 or 4 bytes).
std::vector<std::vector<uint8_t>> SplitAnnexB(const std::vector<uint8_t>& bytes);
// NAL units with times: a new picture (time + step) begins at each slice
// whose first_mb_in_slice is 0, parameter sets and SEI carry the time of the
// picture that follows them.
std::vector<TimedNal> TimeUnits(const std::vector<std::vector<uint8_t>>& nals, int64_t step);
std::vector<uint8_t> JoinAnnexB(const std::vector<TimedNal>& nals);

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// ffmpeg's own decode of an Annex B file (-threads 1, yuv420p frames one
// after another); false when ffmpeg failed.
bool FfmpegDecode(const std::string& h264Path, std::vector<uint8_t>* yuv420p);

} // namespace videotest
