/*
 * Turns captured pictures in RGB32, packed 4:2:2, NV12/NV21 or three-plane 4:2:0 into one
 * padding-free 4:2:0 buffer of Yuv420Bytes size: a width × height luma plane first, with chroma
 * right after it. Each public function works in the same order. It checks the size, the output
 * buffer and the planes through UsableSize and PlaneFits or PlanesFit, and answers 0 before
 * writing anything if a check fails. It then writes row by row and answers the byte count.
 * CopyRows serves the conversions that keep their layout, and InterleaveRow builds NV12 chroma
 * from separate U and V planes.
 */
#include "video/convert/capturetonv12.h"

#include "video/convert/prefetch.h"

#include <cstring>

namespace {

// For example, 16384 × 16384 gives width × 4 = 65536 and width × height = 268435456, both within
// int.
bool UsableSize(int width, int height)
{
    // 4:2:0 needs whole chroma pairs; the bound keeps every product in range.
    return width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0 && width <= 16384 && height <= 16384;
}

// The planes a 4:2:0 layout needs, each checked against the block.
bool PlanesFit(const PicturePlanes& in, int width, int height, int planes)
{
    if (in.planeCount < planes)
        return false;
    if (!PlaneFits(in, in.plane[0], in.bytesPerLine[0], width, height))
        return false;
    // Two planes mean interleaved chroma pairs, so a chroma row holds width bytes; three planes
    // mean separate U and V rows of width / 2 bytes each, e.g. 640 wide gives 640 or 320.
    const int chromaRowBytes = planes == 2 ? width : width / 2;
    for (int p = 1; p < planes; ++p)
        if (!PlaneFits(in, in.plane[p], in.bytesPerLine[p], chromaRowBytes, height / 2))
            return false;
    return true;
}

// Padded rows are copied one by one, and the row ends break the
// hardware's own prefetching of the stream: the rows this far ahead are
// asked for while the current one is copied.
constexpr int kRowsAhead = 4;

void CopyRows(const uint8_t* from, int stride, int rowBytes, int rows, uint8_t* to)
{
    // Unpadded rows form one contiguous run, so the whole plane goes in one memcpy, e.g. 640-byte
    // rows × 480 give 307200 bytes.
    if (stride == rowBytes) {
        std::memcpy(to, from, size_t(rowBytes) * size_t(rows));
        return;
    }
    for (int r = 0; r < rows; ++r) {
        // The guard keeps the prefetch inside the plane, up to its last row.
        if (r + kRowsAhead < rows)
            PrefetchBytes(from + size_t(r + kRowsAhead) * size_t(stride), rowBytes);
        std::memcpy(to + size_t(r) * size_t(rowBytes), from + size_t(r) * size_t(stride), size_t(rowBytes));
    }
}

// One NV12 chroma row from a U and a V row of `half` samples each.
void InterleaveRow(const uint8_t* __restrict u, const uint8_t* __restrict v, int half, uint8_t* __restrict pairs)
{
    for (int x = 0; x < half; ++x) {
        pairs[2 * x] = u[x];
        pairs[2 * x + 1] = v[x];
    }
}

inline uint8_t LumaOf(int b, int g, int r)
{
    // Integer BT.601 studio range: black (0, 0, 0) gives 16, and white gives (220 × 255 + 128) >>
    // 8 = 219, plus 16, which is 235.
    return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

} // namespace

size_t Yuv420Bytes(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Luma w × h plus two quarter-size chroma planes: 1920 × 1080 gives 2073600 + 1036800 =
    // 3110400.
    return size_t(width) * size_t(height) * 3 / 2;
}

size_t Rgb32ToNv12(const PicturePlanes& in, int width, int height, uint8_t* out, size_t outSize)
{
    const size_t bytes = Yuv420Bytes(width, height);
    // Each pixel takes 4 bytes, so the block must hold rows of width × 4 bytes.
    if (!UsableSize(width, height) || !out || outSize < bytes || in.planeCount < 1 ||
        !PlaneFits(in, in.plane[0], in.bytesPerLine[0], width * 4, height))
        return 0;
    // Chroma starts right after the luma plane; its rows are width bytes of U, V pairs, one row
    // per two luma rows.
    uint8_t* chroma = out + size_t(width) * size_t(height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = in.plane[0] + size_t(y) * size_t(in.bytesPerLine[0]);
        uint8_t* luma = out + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + 4 * x;
            luma[x] = LumaOf(p[0], p[1], p[2]);
        }
        // Chroma is sampled from even rows only, so odd rows add only luma; for example, row 4
        // fills chroma row 2.
        if (y % 2 != 0)
            continue;
        uint8_t* pairs = chroma + size_t(y / 2) * size_t(width);
        for (int x = 0; x < width; x += 2) {
            const uint8_t* even = row + 4 * x;
            const uint8_t* odd = even + 4;
            // Arithmetic shifts of signed values, as the studio-range formula is written.
            pairs[x] = uint8_t(((112 * even[0] - 74 * even[1] - 38 * even[2] + 128) >> 8) + 128);
            // The V value takes the odd column's pixel; gray (128, 128, 128) gives 112 − 94 − 18 =
            // 0, so (0 + 128) >> 8 = 0, plus 128, which is 128.
            pairs[x + 1] = uint8_t(((112 * odd[2] - 94 * odd[1] - 18 * odd[0] + 128) >> 8) + 128);
        }
    }
    return bytes;
}

size_t PackedYuvToNv12(const PicturePlanes& in, int width, int height, PackedYuvOrder order, uint8_t* out,
                       size_t outSize)
{
    const size_t bytes = Yuv420Bytes(width, height);
    if (!UsableSize(width, height) || !out || outSize < bytes || in.planeCount < 1 ||
        !PlaneFits(in, in.plane[0], in.bytesPerLine[0], width * 2, height))
        return 0;
    // YUYV holds luma at even bytes and UYVY at odd bytes; chroma sits in the other byte of each
    // pixel.
    const int lumaAt = order == PackedYuvOrder::Yuyv ? 0 : 1;
    const int chromaAt = 1 - lumaAt;
    const size_t stride = size_t(in.bytesPerLine[0]);
    uint8_t* chroma = out + size_t(width) * size_t(height);
    // Two source rows are read per pass: both give luma, and each chroma byte is the sum of the
    // two rows' halved bytes, e.g. 201 and 201 give 100 + 100 = 200.
    for (int y = 0; y < height; y += 2) {
        const uint8_t* upper = in.plane[0] + size_t(y) * stride;
        const uint8_t* lower = upper + stride;
        uint8_t* lumaUpper = out + size_t(y) * size_t(width);
        uint8_t* lumaLower = lumaUpper + width;
        uint8_t* pairs = chroma + size_t(y / 2) * size_t(width);
        for (int x = 0; x < width; ++x) {
            lumaUpper[x] = upper[2 * x + lumaAt];
            lumaLower[x] = lower[2 * x + lumaAt];
        }
        // Byte chromaAt of each pixel is U for even pixels and V for odd ones.
        for (int x = 0; x < width; ++x)
            pairs[x] = uint8_t((upper[2 * x + chromaAt] >> 1) + (lower[2 * x + chromaAt] >> 1));
    }
    return bytes;
}

size_t RepackSemiPlanar(const PicturePlanes& in, int width, int height, uint8_t* out, size_t outSize)
{
    const size_t bytes = Yuv420Bytes(width, height);
    if (!UsableSize(width, height) || !out || outSize < bytes || !PlanesFit(in, width, height, 2))
        return 0;
    // The chroma plane is copied as width-byte rows of pairs, so NV21's V, U order passes through
    // unchanged.
    CopyRows(in.plane[0], in.bytesPerLine[0], width, height, out);
    CopyRows(in.plane[1], in.bytesPerLine[1], width, height / 2, out + size_t(width) * size_t(height));
    return bytes;
}

size_t RepackPlanar(const PicturePlanes& in, int width, int height, uint8_t* out, size_t outSize)
{
    const size_t bytes = Yuv420Bytes(width, height);
    if (!UsableSize(width, height) || !out || outSize < bytes || !PlanesFit(in, width, height, 3))
        return 0;
    const size_t lumaBytes = size_t(width) * size_t(height);
    CopyRows(in.plane[0], in.bytesPerLine[0], width, height, out);
    // The second and third planes keep their input order; each is (width / 2) × (height / 2), so
    // the third starts lumaBytes / 4 after the second.
    CopyRows(in.plane[1], in.bytesPerLine[1], width / 2, height / 2, out + lumaBytes);
    CopyRows(in.plane[2], in.bytesPerLine[2], width / 2, height / 2, out + lumaBytes + lumaBytes / 4);
    return bytes;
}

size_t I420ToNv12(const PicturePlanes& in, int width, int height, uint8_t* out, size_t outSize)
{
    const size_t bytes = Yuv420Bytes(width, height);
    if (!UsableSize(width, height) || !out || outSize < bytes || !PlanesFit(in, width, height, 3))
        return 0;
    CopyRows(in.plane[0], in.bytesPerLine[0], width, height, out);
    uint8_t* chroma = out + size_t(width) * size_t(height);
    const int half = width / 2;
    // Each of the height / 2 chroma rows interleaves half U samples and half V samples into width
    // bytes of pairs.
    for (int y = 0; y < height / 2; ++y) {
        // Both chroma planes are prefetched kRowsAhead rows ahead while that row is still inside
        // the plane.
        if (y + kRowsAhead < height / 2) {
            PrefetchBytes(in.plane[1] + size_t(y + kRowsAhead) * size_t(in.bytesPerLine[1]), half);
            PrefetchBytes(in.plane[2] + size_t(y + kRowsAhead) * size_t(in.bytesPerLine[2]), half);
        }
        InterleaveRow(in.plane[1] + size_t(y) * size_t(in.bytesPerLine[1]),
                      in.plane[2] + size_t(y) * size_t(in.bytesPerLine[2]), half, chroma + size_t(y) * size_t(width));
    }
    return bytes;
}
