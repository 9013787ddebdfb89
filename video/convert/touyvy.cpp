/*
 * Writes UYVY output rows, outRowBytes apart, from NV12 or YUYV sources read at the caller's
 * width, and fills frames with UYVY black.
 */
#include "video/convert/touyvy.h"

#include <cstring>

void Nv12ToUyvy(const uint8_t* luma, const uint8_t* chroma, int width, int chromaRows, int columns, int rows,
                uint8_t* out, int outRowBytes)
{
    const int pairs = columns / 2;
    for (int i = 0; i < rows; ++i) {
        // Two output rows share one chroma row, and clamping reuses the last one; with chromaRows
        // 0, k becomes −1 and nothing is written.
        int k = i / 2;
        if (k >= chromaRows)
            k = chromaRows - 1;
        if (k < 0)
            return;
        const uint8_t* y = luma + size_t(i) * size_t(width);
        const uint8_t* uv = chroma + size_t(k) * size_t(width);
        uint8_t* o = out + size_t(i) * size_t(outRowBytes);
        for (int p = 0; p < pairs; ++p) {
            o[4 * p] = uv[2 * p];
            o[4 * p + 1] = y[2 * p];
            o[4 * p + 2] = uv[2 * p + 1];
            o[4 * p + 3] = y[2 * p + 1];
        }
    }
}

void YuyvToUyvy(const uint8_t* yuyv, int width, int columns, int rows, uint8_t* out, int outRowBytes)
{
    const int pairs = columns / 2;
    for (int i = 0; i < rows; ++i) {
        const uint8_t* in = yuyv + size_t(i) * 2 * size_t(width);
        uint8_t* o = out + size_t(i) * size_t(outRowBytes);
        for (int p = 0; p < pairs; ++p) {
            // Inside each 4-byte group the bytes swap pairwise, so Y0 U Y1 V becomes U Y0 V Y1.
            o[4 * p] = in[4 * p + 1];
            o[4 * p + 1] = in[4 * p];
            o[4 * p + 2] = in[4 * p + 3];
            o[4 * p + 3] = in[4 * p + 2];
        }
    }
}

void FillUyvyBlack(uint8_t* out, size_t bytes)
{
    static const uint8_t kBlack[4] = {0x80, 0x00, 0x80, 0x00};
    size_t i = 0;
    for (; i + 4 <= bytes; i += 4)
        std::memcpy(out + i, kBlack, 4);
    // A 1 to 3 byte tail gets the pattern's first bytes, so 6 bytes end with 80 00.
    for (size_t j = 0; i < bytes; ++i, ++j)
        out[i] = kBlack[j];
}
