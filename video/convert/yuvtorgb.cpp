#include "video/convert/yuvtorgb.h"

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
    for (int r = 0; r < rows; ++r) {
        const int y = r * step;
        const uint8_t* lumaRow = luma + int64_t(y) * stride;
        const uint8_t* chromaRow = chroma + int64_t(y / 2) * stride;
        uint32_t* target = OutputRow(out, r);
        for (int c = 0; c < columns; ++c) {
            const int x = c * step;
            const uint8_t* pair = chromaRow + (x & ~1);
            target[c] = Bt601ToRgb32(lumaRow[x], pair[uAt], pair[1 - uAt]);
        }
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
