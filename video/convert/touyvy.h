// Decoded pictures into the packed 4:2:2 layout of a card's output frames
// (UYVY: U Y0 V Y1 per pixel pair), and the black that fills the rest of a
// frame. The caller bounds the rows and columns by both the picture and the
// frame; these functions read and write exactly what they are told. Plain
// functions, any thread; nothing is allocated.
#pragma once
#include <cstddef>
#include <cstdint>

// rows x columns (columns even) of an NV12 picture whose luma and chroma
// rows are `width` bytes apart; chroma row k serves output rows 2k and
// 2k + 1, and rows past the last chroma row (an odd height) reuse it.
// chromaRows: the chroma plane's rows (height / 2).
void Nv12ToUyvy(const uint8_t* luma, const uint8_t* chroma, int width, int chromaRows, int columns, int rows,
                uint8_t* out, int outRowBytes);

// rows x columns (columns even) of a packed YUYV picture whose rows are
// 2 x width bytes apart.
void YuyvToUyvy(const uint8_t* yuyv, int width, int columns, int rows, uint8_t* out, int outRowBytes);

// Video black in UYVY: the bytes 80 00 80 00 (U 128, Y 0, V 128, Y 0)
// repeated; a trailing part of a group gets its bytes in that order.
void FillUyvyBlack(uint8_t* out, size_t bytes);
