// The video views' conversions of YUV pictures to RGB32 (bytes B, G, R, 255)
// with fixed-point BT.601 studio-range arithmetic, reduced by an integer
// decimation factor d: output column c comes from source column c x d,
// output row r from source row r x d, and the output is (width / d) x
// (height / d) pixels. With bottomUp the output rows are written in reverse.
// Plain functions, any thread; the caller owns both buffers and their sizes.
#pragma once
#include "video/convert/yuvlayout.h"

#include <cstdint>

// Where a conversion writes: width x height pixels of 4 bytes, rows
// bytesPerLine apart.
struct RgbPicture {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int bytesPerLine = 0;
    bool bottomUp = false;
};

// One pixel as the 32-bit value 0xFFRRGGBB (its bytes B, G, R, 255 in memory).
inline uint32_t Bt601ToRgb32(int y, int u, int v)
{
    const int luma = y < 16 ? 0 : 1192 * (y - 16);
    const int du = u - 128, dv = v - 128;
    // Each sum is held in 0 ... 0x3FFFF (18 bits) before the 10-bit shift.
    auto limit = [](int sum) { return uint32_t((sum < 0 ? 0 : sum > 0x3FFFF ? 0x3FFFF : sum) >> 10); };
    const uint32_t b = limit(luma + 2066 * du);
    const uint32_t g = limit(luma - 833 * dv - 400 * du);
    const uint32_t r = limit(luma + 1634 * dv);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The factor that brings a frame down to a target: 0 when either target
// side is 0 (keep the current factor); when the target is smaller than the
// frame both ways, the larger of the two integer ratios, lowered until it
// divides the frame width; otherwise 1.
int ChooseDecimation(int frameWidth, int frameHeight, int targetWidth, int targetHeight);

// The output's size for a frame and a factor (d below 1 counts as 1).
inline int DecimatedSide(int side, int d)
{
    return d > 1 ? side / d : side;
}

// NV12 (Uv) or NV21 (Vu): luma rows `stride` apart, the chroma plane's rows
// the same stride apart, one row per two luma rows.
void SemiPlanarToRgb32(const uint8_t* luma, const uint8_t* chroma, int stride, int width, int height,
                       ChromaOrder order, int d, const RgbPicture& out);

// YUYV or UYVY, rows `stride` apart.
void PackedToRgb32(const uint8_t* data, int stride, int width, int height, PackedYuvOrder order, int d,
                   const RgbPicture& out);

// 4:2:0 planar: luma rows lumaStride apart; the U and V planes' rows
// chromaStride apart, one row per two luma rows.
void PlanarToRgb32(const uint8_t* luma, int lumaStride, const uint8_t* u, const uint8_t* v, int chromaStride,
                   int width, int height, int d, const RgbPicture& out);
