#include "video/convert/yuvtorgb.h"

#include "video/convert/prefetch.h"

#include <algorithm>

namespace {

uint32_t* OutputRow(const RgbPicture& out, int r)
{
    const int row = out.bottomUp ? out.height - 1 - r : r;
    return reinterpret_cast<uint32_t*>(out.pixels + int64_t(row) * out.bytesPerLine);
}

// The output's size: the decimated frame, never more than the picture holds.
bool OutputSize(int width, int height, int d, const RgbPicture& out, int* columns, int* rows)
{
    if (!out.pixels || width <= 0 || height <= 0)
        return false;
    *columns = DecimatedSide(width, d);
    *rows = DecimatedSide(height, d);
    if (*columns > out.width)
        *columns = out.width;
    if (*rows > out.height)
        *rows = out.height;
    return *columns > 0 && *rows > 0 && out.bytesPerLine >= *columns * 4;
}

inline uint32_t Limit(int sum)
{
    return uint32_t(std::min(std::max(sum, 0), 0x3FFFF) >> 10);
}

// One pixel from its luma and the chroma terms of its pair: the same
// arithmetic as Bt601ToRgb32 without branches, so the row loop below runs
// as vector code.
inline uint32_t PixelOf(int y, int blueTerm, int greenTerm, int redTerm)
{
    const int luma = 1192 * std::max(y - 16, 0);
    return 0xFF000000u | (Limit(luma + redTerm) << 16) | (Limit(luma + greenTerm) << 8) | Limit(luma + blueTerm);
}

// A full-size row (no decimation): one chroma pair serves two pixels; the
// pair's U and V lie chromaStep bytes apart from one pair to the next.
template <int chromaStep>
void FullRow(const uint8_t* __restrict lumaRow, const uint8_t* __restrict uRow, const uint8_t* __restrict vRow,
             int columns, uint32_t* __restrict target)
{
    const int pairs = columns / 2;
    for (int k = 0; k < pairs; ++k) {
        const int du = uRow[k * chromaStep] - 128, dv = vRow[k * chromaStep] - 128;
        const int blue = 2066 * du, green = -833 * dv - 400 * du, red = 1634 * dv;
        target[2 * k] = PixelOf(lumaRow[2 * k], blue, green, red);
        target[2 * k + 1] = PixelOf(lumaRow[2 * k + 1], blue, green, red);
    }
    if (columns % 2)
        target[columns - 1] = Bt601ToRgb32(lumaRow[columns - 1], uRow[pairs * chromaStep], vRow[pairs * chromaStep]);
}

// A decimated row: output column c from source column c x step, its chroma
// from the pair holding that column, whose U and V lie chromaStep bytes
// apart from one pair to the next. The samples are gathered first, so that
// the arithmetic runs as vector code over contiguous arrays.
template <int chromaStep>
void DecimatedRow(const uint8_t* __restrict lumaRow, const uint8_t* __restrict uRow, const uint8_t* __restrict vRow,
                  int columns, int step, uint32_t* __restrict target)
{
    constexpr int kBlock = 256;
    uint8_t ys[kBlock], us[kBlock], vs[kBlock];
    for (int first = 0; first < columns; first += kBlock) {
        const int count = std::min(kBlock, columns - first);
        for (int i = 0; i < count; ++i) {
            const int x = (first + i) * step;
            const int pair = (x >> 1) * chromaStep;
            ys[i] = lumaRow[x];
            us[i] = uRow[pair];
            vs[i] = vRow[pair];
        }
        uint32_t* __restrict block = target + first;
        for (int i = 0; i < count; ++i) {
            const int du = us[i] - 128, dv = vs[i] - 128;
            block[i] = PixelOf(ys[i], 2066 * du, -833 * dv - 400 * du, 1634 * dv);
        }
    }
}

} // namespace

int ChooseDecimation(int frameWidth, int frameHeight, int targetWidth, int targetHeight)
{
    if (targetWidth <= 0 || targetHeight <= 0)
        return 0;
    if (targetWidth >= frameWidth || targetHeight >= frameHeight)
        return 1;
    int d = frameWidth / targetWidth;
    const int byHeight = frameHeight / targetHeight;
    if (byHeight > d)
        d = byHeight;
    while (d > 1 && frameWidth % d != 0)
        --d;
    return d < 1 ? 1 : d;
}

void SemiPlanarToRgb32(const uint8_t* luma, const uint8_t* chroma, int stride, int width, int height,
                       ChromaOrder order, int d, const RgbPicture& out)
{
    int columns, rows;
    if (!luma || !chroma || stride < width || !OutputSize(width, height, d, out, &columns, &rows))
        return;
    const int step = d > 1 ? d : 1;
    const int uAt = order == ChromaOrder::Uv ? 0 : 1;
    if (step == 1) {
        for (int r = 0; r < rows; ++r) {
            const uint8_t* chromaRow = chroma + int64_t(r / 2) * stride;
            FullRow<2>(luma + int64_t(r) * stride, chromaRow + uAt, chromaRow + 1 - uAt, columns, OutputRow(out, r));
        }
        return;
    }
    // Rows this far ahead are fetched while the current one is converted.
    constexpr int kAhead = 2;
    const int lastColumnBytes = (columns - 1) * step + 2;
    for (int r = 0; r < rows; ++r) {
        const int y = r * step;
        if (r + kAhead < rows) {
            const int64_t ahead = int64_t(y) + int64_t(kAhead) * step;
            PrefetchBytes(luma + ahead * stride, lastColumnBytes);
            PrefetchBytes(chroma + (ahead / 2) * stride, lastColumnBytes);
        }
        const uint8_t* chromaRow = chroma + int64_t(y / 2) * stride;
        DecimatedRow<2>(luma + int64_t(y) * stride, chromaRow + uAt, chromaRow + 1 - uAt, columns, step,
                        OutputRow(out, r));
    }
}

void PackedToRgb32(const uint8_t* data, int stride, int width, int height, PackedYuvOrder order, int d,
                   const RgbPicture& out)
{
    int columns, rows;
    if (!data || stride < width * 2 || !OutputSize(width, height, d, out, &columns, &rows))
        return;
    const int step = d > 1 ? d : 1;
    // Offsets inside a 4-byte group of two pixels.
    const int y0 = order == PackedYuvOrder::Yuyv ? 0 : 1;
    const int uAt = order == PackedYuvOrder::Yuyv ? 1 : 0;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = data + int64_t(r) * step * stride;
        uint32_t* target = OutputRow(out, r);
        int u = 128, v = 128;
        for (int c = 0; c < columns; ++c) {
            const int x = c * step;
            // The chroma pair is read for every second output pixel and
            // serves the next one too.
            if ((c & 1) == 0) {
                const uint8_t* group = row + 2 * (x & ~1);
                u = group[uAt];
                v = group[uAt + 2];
            }
            target[c] = Bt601ToRgb32(row[2 * x + y0], u, v);
        }
    }
}

void PlanarToRgb32(const uint8_t* luma, int lumaStride, const uint8_t* u, const uint8_t* v, int chromaStride,
                   int width, int height, int d, const RgbPicture& out)
{
    int columns, rows;
    if (!luma || !u || !v || lumaStride < width || chromaStride < (width + 1) / 2 ||
        !OutputSize(width, height, d, out, &columns, &rows))
        return;
    const int step = d > 1 ? d : 1;
    if (step == 1) {
        for (int r = 0; r < rows; ++r)
            FullRow<1>(luma + int64_t(r) * lumaStride, u + int64_t(r / 2) * chromaStride,
                       v + int64_t(r / 2) * chromaStride, columns, OutputRow(out, r));
        return;
    }
    for (int r = 0; r < rows; ++r) {
        const int y = r * step;
        const uint8_t* lumaRow = luma + int64_t(y) * lumaStride;
        const uint8_t* uRow = u + int64_t(y / 2) * chromaStride;
        const uint8_t* vRow = v + int64_t(y / 2) * chromaStride;
        uint32_t* target = OutputRow(out, r);
        for (int c = 0; c < columns; ++c) {
            const int x = c * step;
            target[c] = Bt601ToRgb32(lumaRow[x], uRow[x / 2], vRow[x / 2]);
        }
    }
}
