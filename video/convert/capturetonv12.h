// The camera path's conversions into the encoder's input: every accepted
// capture format becomes one contiguous picture, planes back to back without
// row padding, in NV12 (or, for NV21 and YV12, in their own layout, which
// the encoder is opened with).
//
// Each function reads the picture's planes by their own row lengths, checks
// them against the mapped block first, and writes at most outSize bytes:
// it answers the bytes written, or 0 when the picture was refused (odd or
// empty size, a row length shorter than a row, planes missing or running
// past the mapped block, an output buffer too small). Plain functions, any
// thread; nothing is allocated.
#pragma once
#include "video/convert/pictureplanes.h"
#include "video/convert/yuvlayout.h"

#include <cstddef>
#include <cstdint>

// Bytes of a 4:2:0 picture without padding: width x height x 3 / 2.
size_t Yuv420Bytes(int width, int height);

// RGB32/ARGB32 (bytes B, G, R, A) to NV12 with BT.601 studio-range integer
// coefficients: Y for every pixel; on even rows, U from each even column's
// pixel and V from each odd column's pixel.
size_t Rgb32ToNv12(const PicturePlanes& in, int width, int height, uint8_t* out, size_t outSize);

// YUYV or UYVY to NV12: luma as it is, each chroma value the sum of the two
// halved values of its row pair.
size_t PackedYuvToNv12(const PicturePlanes& in, int width, int height, PackedYuvOrder order, uint8_t* out,
                       size_t outSize);

// NV12 or NV21 (two planes) with its rows packed, chroma order unchanged.
size_t RepackSemiPlanar(const PicturePlanes& in, int width, int height, uint8_t* out, size_t outSize);

// YV12 or YUV420P (three planes) with its rows packed, plane order unchanged.
size_t RepackPlanar(const PicturePlanes& in, int width, int height, uint8_t* out, size_t outSize);

// YUV420P (Y, U, V planes) to NV12.
size_t I420ToNv12(const PicturePlanes& in, int width, int height, uint8_t* out, size_t outSize);
