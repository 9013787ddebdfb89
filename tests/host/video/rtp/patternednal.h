// A NAL unit for the H.264 RTP tests: its header byte, then a pattern that
// shows misplaced bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace h264rtptest {

inline std::vector<uint8_t> Nal(uint8_t header, size_t length)
{
    std::vector<uint8_t> nal(length);
    nal[0] = header;
    for (size_t i = 1; i < length; ++i)
        nal[i] = uint8_t(i * 7 + i / 251);
    return nal;
}

} // namespace h264rtptest
