// Reference conversions by ffmpeg's swscale, through the ffmpeg program: a
// raw picture in one pixel format in, the same picture in another out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace videotest {

// ffmpeg's pixel format names ("bgra", "nv12", "yuyv422", ...). False when
// ffmpeg failed or gave a picture of another length than expectedBytes.
bool SwscaleConvert(const std::vector<uint8_t>& in, const std::string& fromFormat, const std::string& toFormat,
                    int width, int height, size_t expectedBytes, std::vector<uint8_t>* out);

} // namespace videotest
