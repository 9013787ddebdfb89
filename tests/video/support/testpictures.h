// Synthetic moving pictures for the encoder tests and benchmark: a
// textured luma and two chroma planes that differ from each other and
// from their mirror images, so swapped chroma or a missed flip shows.
#pragma once
#include <cstdint>
#include <vector>

namespace videotest {

// One picture as three planes, 4:2:0, top row first.
struct PlanarPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> y, u, v;
};

PlanarPicture MakePicture(int width, int height, int number);

// The picture in the layout the "buffer" input expects for an X264_CSP_*
// 4:2:0 colour space (I420, YV12, NV12, NV21), rows bottom-up with flip.
std::vector<uint8_t> PackPicture(const PlanarPicture& picture, int csp, bool flip);

// Peak signal to noise ratio of two planes of equal size, in dB (99 when equal).
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

} // namespace videotest
