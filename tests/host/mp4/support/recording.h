// A recording as the recorder drives Mp4File, with a clock the test moves:
// each access unit arrives at a given time of day.
#pragma once
#include "boxtree.h"
#include "host/mp4/mp4file.h"
#include "x264units.h"

#include <memory>
#include <string>
#include <vector>

namespace mp4test {

// A NAL unit of `type` with reference indication `refIdc` and `size` bytes.
inline std::vector<uint8_t> Nal(uint8_t type, uint8_t refIdc, size_t size, uint8_t fill = 0x5A)
{
    std::vector<uint8_t> nal(size, fill);
    nal[0] = uint8_t((refIdc << 5) | type);
    return nal;
}

struct Recording {
    explicit Recording(const std::string& path, uint64_t max32 = kMp4Max32)
        : file(new Mp4File(&clock, max32)), path(path)
    {
    }

    bool Start(uint32_t rateValue = 25000, uint16_t width = 160, uint16_t height = 96)
    {
        file->SetFileName(path);
        file->SetVideoFormat(width, height, rateValue, 90000);
        file->SetAudioFormat(2, 16, 48000);
        return file->StartWriting();
    }

    // One access unit arriving at `atUs` microseconds after the start.
    void Feed(const std::vector<uint8_t>& unit, int64_t atUs, int64_t ptsUs = 0)
    {
        clock.timeOfDayUs = startOfDayUs + atUs;
        file->WriteAccessUnit(unit.data(), int(unit.size()), ptsUs);
    }

    // Every unit of an encoded run at `framesPerSecond` (fractional times kept).
    void FeedAll(const std::vector<AccessUnit>& units, double framesPerSecond)
    {
        for (size_t i = 0; i < units.size(); ++i)
            Feed(units[i].bytes, int64_t(double(i) * 1e6 / framesPerSecond));
    }

    TestClock clock;
    std::unique_ptr<Mp4File> file;
    std::string path;
    int64_t startOfDayUs = 10 * 3600 * 1000000ll;
};

// The slices of encoded units: what a recording stores as its samples.
inline std::vector<std::vector<uint8_t>> Slices(const std::vector<AccessUnit>& units)
{
    std::vector<std::vector<uint8_t>> slices;
    for (const AccessUnit& unit : units)
        for (const std::vector<uint8_t>& nal : unit.nals) {
            uint8_t type = nal[0] & 0x1F;
            if (type == 1 || type == 5)
                slices.push_back(nal);
        }
    return slices;
}

} // namespace mp4test
