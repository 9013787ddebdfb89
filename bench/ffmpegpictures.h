// ffmpeg's own time for a conversion of raw pictures, the reference the
// video benchmarks compare their conversions with: ffmpeg -threads 1
// converts kFfmpegPictures copies of one raw picture (its time includes its
// start and reading the file), best of three runs.
#pragma once
#include "tests/support/runprogram.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace benchvideo {

constexpr int kFfmpegPictures = 60;

inline double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ffmpeg's seconds per width x height picture converting kFfmpegPictures
// copies of `raw` from one pixel format to another (ffmpeg's names);
// 0 when ffmpeg failed.
inline double FfmpegPerPicture(const std::vector<uint8_t>& raw, const std::string& from, const std::string& to,
                               int width, int height, const std::vector<std::string>& filter = {})
{
    const std::string path = "/tmp/zuvo_bench_video_" + std::to_string(getpid()) + ".raw";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    for (int n = 0; n < kFfmpegPictures; ++n)
        fwrite(raw.data(), 1, raw.size(), file);
    fclose(file);
    std::vector<std::string> command = {"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-f", "rawvideo",
                                        "-pix_fmt", from, "-s", std::to_string(width) + "x" + std::to_string(height),
                                        "-i", path};
    command.insert(command.end(), filter.begin(), filter.end());
    for (const char* tail : {"-pix_fmt", "", "-f", "null", "-"})
        command.push_back(tail);
    command[command.size() - 4] = to;
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = Now();
        if (testsupport::RunProgram(command).status != 0) {
            best = 0;
            break;
        }
        best = std::min(best, Now() - start);
    }
    unlink(path.c_str());
    return best > 0 && best < 1e9 ? best / kFfmpegPictures : 0;
}

} // namespace benchvideo
