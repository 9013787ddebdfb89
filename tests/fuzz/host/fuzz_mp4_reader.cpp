// Hostile MP4 files for the companion-video reader (any ".mp4" beside a
// recording is opened): the input is written to a file of its own, parsed,
// and its video samples read back as the player does. What was read never
// holds more than the file: tables, parameter sets and the NAL units read.
#include "host/mp4/mp4file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_mp4_reader_" + std::to_string(getpid()) + ".mp4";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    Mp4File file;
    file.Open(path);
    for (const auto& entry : file.Movie().tracks) {
        const Mp4Track& track = entry.second;
        Check(track.timeToSample.size() <= size / 8);
        Check(track.sampleSizes.size() <= size / 4);
        Check(track.chunkOffsets.size() <= size / 4);
        Check(track.sampleToChunk.size() <= size / 12);
        for (const auto& set : track.avc.sps)
            Check(set.size() <= size);
        for (const auto& set : track.avc.pps)
            Check(set.size() <= size);
    }
    file.VideoOffsetAt(1000);
    if (file.OpenRead()) {
        uint64_t bytesRead = 0;
        // Each unit read takes its 4-byte length and at least two bytes of
        // the file, so the units end before the file does.
        for (;;) {
            std::vector<uint8_t> unit = file.ReadNal();
            if (unit.empty())
                break;
            bytesRead += unit.size() + 4;
            Check(bytesRead <= size);
            Check(file.Sps().size() <= size && file.Pps().size() <= size);
            file.FrameDuration();
        }
        file.CloseRead();
    }
    return 0;
}
