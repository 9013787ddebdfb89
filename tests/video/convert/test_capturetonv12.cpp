// The camera path's conversions into the encoder's layouts: the studio-range
// points, the chroma sampling and row-pair sums, padded rows and planes set
// apart, every refusal (and nothing written past the output), and swscale's
// conversions of the same pictures as the reference.
#include "video/convert/capturetonv12.h"
#include "video/convert/yuvtorgb.h"

#include "swscalereference.h"
#include "testpictures.h"

extern "C" {
#include <x264.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace videotest;

namespace {

// A packed picture (one plane) of rows `stride` apart.
struct Packed {
    // Rows lie stride bytes apart; anything past the pixels of a row is padding.
    std::vector<uint8_t> bytes;
    int stride = 0;
    // A one-plane view whose data and size cover the whole buffer, padding included; its pointers
    // stay valid only while bytes is neither resized nor destroyed.
    PicturePlanes Planes() const
    {
        PicturePlanes p;
        p.data = bytes.data();
        p.size = bytes.size();
        p.planeCount = 1;
        p.plane[0] = bytes.data();
        p.bytesPerLine[0] = stride;
        return p;
    }
};

// Pixels are written B, G, R, A in memory, and row padding keeps the marker 0x77.
Packed SolidRgb32(int width, int height, int stride, uint8_t r, uint8_t g, uint8_t b)
{
    Packed p;
    p.stride = stride;
    p.bytes.assign(size_t(stride) * height, 0x77);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* px = p.bytes.data() + size_t(y) * stride + 4 * x;
            px[0] = b, px[1] = g, px[2] = r, px[3] = 255;
        }
    return p;
}

// The picture as 32-bit BGRA pixels, chroma constant over each 2 x 2 block.
Packed RgbOf(const PlanarPicture& pic, int extra)
{
    Packed p;
    // extra adds padding bytes to each row, beyond width times 4.
    p.stride = pic.width * 4 + extra;
    p.bytes.assign(size_t(p.stride) * pic.height, 0);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            // Chroma is indexed at y / 2, x / 2, so all four pixels of a 2 x 2 block share U and
            // V. The 32-bit value is copied whole, so its byte order in the buffer is the host's.
            const uint32_t value = Bt601ToRgb32(pic.y[size_t(y) * pic.width + x],
                                                pic.u[size_t(y / 2) * (pic.width / 2) + x / 2],
                                                pic.v[size_t(y / 2) * (pic.width / 2) + x / 2]);
            std::memcpy(p.bytes.data() + size_t(y) * p.stride + 4 * x, &value, 4);
        }
    return p;
}

// Each 4-byte group holds two pixels that share one U and one V. YUYV orders them Y0 U Y1 V and
// UYVY orders them U Y0 V Y1. Both rows of a pair take their chroma from the same 4:2:0 row, and
// padding keeps 0xEE.
Packed Yuv422Of(const PlanarPicture& pic, bool yuyv, int extra)
{
    Packed p;
    p.stride = pic.width * 2 + extra;
    p.bytes.assign(size_t(p.stride) * pic.height, 0xEE);
    for (int y = 0; y < pic.height; ++y)
        for (int c = 0; c < pic.width / 2; ++c) {
            uint8_t* g = p.bytes.data() + size_t(y) * p.stride + 4 * c;
            const uint8_t y0 = pic.y[size_t(y) * pic.width + 2 * c], y1 = pic.y[size_t(y) * pic.width + 2 * c + 1];
            const uint8_t u = pic.u[size_t(y / 2) * (pic.width / 2) + c], v = pic.v[size_t(y / 2) * (pic.width / 2) + c];
            if (yuyv)
                g[0] = y0, g[1] = u, g[2] = y1, g[3] = v;
            else
                g[0] = u, g[1] = y0, g[2] = v, g[3] = y1;
        }
    return p;
}

// A planar or semi-planar picture with padded rows and gaps between planes.
struct Planes {
    // The planes' offsets into one buffer, with their strides, for up to three planes.
    std::vector<uint8_t> bytes;
    int offset[3] = {};
    int stride[3] = {};
    int count = 0;
    PicturePlanes View() const
    {
        PicturePlanes p;
        p.data = bytes.data();
        p.size = bytes.size();
        p.planeCount = count;
        for (int i = 0; i < count; ++i) {
            p.plane[i] = bytes.data() + offset[i];
            p.bytesPerLine[i] = stride[i];
        }
        return p;
    }
    // First appends gap bytes of 0xA5, then the plane's rows, each stride = rowBytes + extra bytes
    // long, with 0xEE in the padding. The offset is taken after the gap.
    void Add(const uint8_t* rows, int rowBytes, int height, int extra, int gap)
    {
        bytes.resize(bytes.size() + size_t(gap), 0xA5);
        offset[count] = int(bytes.size());
        stride[count] = rowBytes + extra;
        bytes.resize(bytes.size() + size_t(stride[count]) * height, 0xEE);
        for (int r = 0; r < height; ++r)
            std::memcpy(bytes.data() + offset[count] + size_t(r) * stride[count], rows + size_t(r) * rowBytes,
                        size_t(rowBytes));
        ++count;
    }
};

// PackPicture lays the planes out without padding, luma first at w * h bytes. NV12 and NV21 then
// have one interleaved chroma plane of w bytes by h / 2 rows; the others have two w / 2 by h / 2
// planes at w * h and at w * h * 5 / 4, for example 6144 and 7680 for 96 x 64. Luma gets no gap,
// so it starts at offset 0.
Planes PlanesOf(const PlanarPicture& pic, int csp, int extra, int gap)
{
    const std::vector<uint8_t> packed = PackPicture(pic, csp, false);
    const int w = pic.width, h = pic.height;
    Planes p;
    p.Add(packed.data(), w, h, extra, 0);
    if (csp == X264_CSP_NV12 || csp == X264_CSP_NV21) {
        p.Add(packed.data() + size_t(w) * h, w, h / 2, extra, gap);
    } else {
        p.Add(packed.data() + size_t(w) * h, w / 2, h / 2, extra, gap);
        p.Add(packed.data() + size_t(w) * h * 5 / 4, w / 2, h / 2, extra, gap);
    }
    return p;
}

// Largest absolute byte difference over the range from..to, with to excluded.
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t from, size_t to)
{
    int worst = 0;
    for (size_t i = from; i < to; ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

} // namespace

// White maps to 235, black to 16 and mid grey to 126, with chroma 128 for all three; the primaries
// hit the listed U and V. The stride of 16 equals 4 * 4, so these rows have no padding.
TEST(CaptureToNv12, StudioRangePointsOfRgb32)
{
    const struct {
        uint8_t r, g, b;
        int y, u, v;
    } cases[] = {
        {255, 255, 255, 235, 128, 128}, {0, 0, 0, 16, 128, 128},   {255, 0, 0, 82, 90, 240},
        {0, 255, 0, 144, 54, 34},       {0, 0, 255, 41, 240, 110}, {128, 128, 128, 126, 128, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        const Packed in = SolidRgb32(4, 2, 16, c.r, c.g, c.b);
        std::vector<uint8_t> out(12);
        // A 4 x 2 picture takes 8 luma bytes and one U, V pair for each of its two 2 x 2 blocks:
        // 12 bytes.
        ASSERT_EQ(Rgb32ToNv12(in.Planes(), 4, 2, out.data(), out.size()), 12u);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[i], c.y);
        EXPECT_EQ(out[8], c.u);
        EXPECT_EQ(out[9], c.v);
    }
}

TEST(CaptureToNv12, Rgb32ChromaComesFromEvenRowsEvenAndOddColumns)
{
    // Even columns blue, odd columns red on even rows; odd rows green, which
    // no chroma sample reads.
    Packed in = SolidRgb32(4, 2, 16, 0, 255, 0);
    for (int x = 0; x < 4; ++x) {
        uint8_t* px = in.bytes.data() + 4 * x;
        px[0] = x % 2 == 0 ? 255 : 0, px[1] = 0, px[2] = x % 2 == 0 ? 0 : 255;
    }
    std::vector<uint8_t> out(12);
    ASSERT_EQ(Rgb32ToNv12(in.Planes(), 4, 2, out.data(), out.size()), 12u);
    // Both blocks hold the same pattern, so the second pair matches the first.
    EXPECT_EQ(out[8], 240) << "U of the blue pixel";
    EXPECT_EQ(out[9], 240) << "V of the red pixel";
    EXPECT_EQ(out[10], 240);
    EXPECT_EQ(out[11], 240);
}

TEST(CaptureToNv12, Rgb32RowsWithAStrideAboveWidthTimesFour)
{
    const PlanarPicture pic = MakePicture(64, 48, 3);
    // 36 padding bytes per row must leave the output identical to the unpadded rows.
    const Packed tight = RgbOf(pic, 0), padded = RgbOf(pic, 36);
    std::vector<uint8_t> a(Yuv420Bytes(64, 48)), b(a.size());
    ASSERT_EQ(Rgb32ToNv12(tight.Planes(), 64, 48, a.data(), a.size()), a.size());
    ASSERT_EQ(Rgb32ToNv12(padded.Planes(), 64, 48, b.data(), b.size()), b.size());
    EXPECT_EQ(a, b);
}

// 640 x 480 gives 307200 luma bytes and 153600 chroma bytes.
TEST(CaptureToNv12, PackedYuv640x480SizesAndHalvedChromaSums)
{
    const int w = 640, h = 480;
    for (bool yuyv : {true, false}) {
        SCOPED_TRACE(yuyv ? "YUYV" : "UYVY");
        // Every pair of rows: upper U 201 V 77, lower U 100 V 3; luma counts up.
        Packed in;
        in.stride = 2 * w;
        in.bytes.resize(size_t(in.stride) * h);
        for (int y = 0; y < h; ++y)
            for (int c = 0; c < w / 2; ++c) {
                uint8_t* g = in.bytes.data() + size_t(y) * in.stride + 4 * c;
                // Luma at column x of row y is (x + y) mod 256; at 639, 479 that is 1118 mod 256 =
                // 94.
                const uint8_t y0 = uint8_t(2 * c + y), y1 = uint8_t(2 * c + 1 + y);
                const uint8_t u = y % 2 == 0 ? 201 : 100, v = y % 2 == 0 ? 77 : 3;
                if (yuyv)
                    g[0] = y0, g[1] = u, g[2] = y1, g[3] = v;
                else
                    g[0] = u, g[1] = y0, g[2] = v, g[3] = y1;
            }
        // The output is twice the NV12 size, filled with 0x5A, so a write past the picture would
        // show.
        std::vector<uint8_t> out(size_t(w) * h * 2, 0x5A);
        ASSERT_EQ(PackedYuvToNv12(in.Planes(), w, h, yuyv ? PackedYuvOrder::Yuyv : PackedYuvOrder::Uyvy, out.data(),
                                  out.size()),
                  size_t(307200 + 153600));
        for (int y : {0, 1, 479})
            for (int x : {0, 1, 638, 639})
                EXPECT_EQ(out[size_t(y) * w + x], uint8_t(x + y));
        for (size_t i = 307200; i < 307200 + 153600; i += 2) {
            // Each value is halved before the two rows are summed, dropping odd low bits: U = 100
            // + 50 = 150 and V = 38 + 1 = 39.
            ASSERT_EQ(out[i], (201 >> 1) + (100 >> 1)) << i;
            ASSERT_EQ(out[i + 1], (77 >> 1) + (3 >> 1)) << i;
        }
        EXPECT_EQ(out[307200 + 153600], 0x5A) << "nothing past the picture";
    }
}

TEST(CaptureToNv12, PlanarLayoutsRepackedFromPaddedRowsAndApartPlanes)
{
    const PlanarPicture pic = MakePicture(96, 64, 5);
    const struct {
        const char* name;
        int csp;      // the layout as it arrives
        int expected; // the layout it leaves in
        size_t (*convert)(const PicturePlanes&, int, int, uint8_t*, size_t);
    } cases[] = {
        {"NV12", X264_CSP_NV12, X264_CSP_NV12, RepackSemiPlanar},
        {"NV21", X264_CSP_NV21, X264_CSP_NV21, RepackSemiPlanar},
        {"YV12", X264_CSP_YV12, X264_CSP_YV12, RepackPlanar},
        {"YUV420P", X264_CSP_I420, X264_CSP_I420, RepackPlanar},
        {"YUV420P to NV12", X264_CSP_I420, X264_CSP_NV12, I420ToNv12},
    };
    for (const auto& c : cases)
        for (int extra : {0, 32, 7})
            for (int gap : {0, 4096}) {
                SCOPED_TRACE(testing::Message() << c.name << " extra " << extra << " gap " << gap);
                const Planes in = PlanesOf(pic, c.csp, extra, gap);
                std::vector<uint8_t> out(Yuv420Bytes(96, 64) + 16, 0x5A);
                // The converter is told 16 bytes less than the buffer holds, so it sees exactly
                // the picture's size; the 0x5A byte after it must survive.
                ASSERT_EQ(c.convert(in.View(), 96, 64, out.data(), out.size() - 16), Yuv420Bytes(96, 64));
                const std::vector<uint8_t> expected = PackPicture(pic, c.expected, false);
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
                EXPECT_EQ(out[Yuv420Bytes(96, 64)], 0x5A);
            }
}

TEST(CaptureToNv12, RefusedPicturesWriteNothing)
{
    const PlanarPicture pic = MakePicture(32, 16, 0);
    const Planes nv12 = PlanesOf(pic, X264_CSP_NV12, 8, 0);
    const Packed rgb = RgbOf(pic, 0);
    const size_t bytes = Yuv420Bytes(32, 16);
    struct Case {
        const char* name;
        PicturePlanes planes;
        int width, height;
        size_t outSize;
        bool semiPlanar;
    };
    PicturePlanes shortBlock = nv12.View();
    shortBlock.size -= 8 + 1; // past the padding: the last chroma row ends one byte past the block
    PicturePlanes narrowRows = nv12.View();
    // 31 bytes per row is less than the width of 32.
    narrowRows.bytesPerLine[0] = 31;
    PicturePlanes onePlane = nv12.View();
    onePlane.planeCount = 1;
    PicturePlanes outside = nv12.View();
    outside.plane[1] = outside.data + outside.size; // a plane that starts at the end
    PicturePlanes rgbShort = rgb.Planes();
    // RGB rows for 15 lines, one short of the 16 the height needs.
    rgbShort.size = size_t(rgb.stride) * 15;
    // For "RGB larger than its rows", width 34 needs 136 bytes per row against a stride of 128;
    // the doubled output size leaves only that check to refuse.
    const Case cases[] = {
        {"mapped block one byte short", shortBlock, 32, 16, bytes, true},
        {"row length below the width", narrowRows, 32, 16, bytes, true},
        {"chroma plane missing", onePlane, 32, 16, bytes, true},
        {"plane outside the block", outside, 32, 16, bytes, true},
        {"odd width", nv12.View(), 31, 16, bytes, true},
        {"odd height", nv12.View(), 32, 15, bytes, true},
        {"output too small", nv12.View(), 32, 16, bytes - 1, true},
        {"RGB rows past the block", rgbShort, 32, 16, bytes, false},
        {"RGB larger than its rows", rgb.Planes(), 34, 16, bytes * 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out(bytes * 2, 0x5A);
        const size_t written = c.semiPlanar ? RepackSemiPlanar(c.planes, c.width, c.height, out.data(), c.outSize)
                                            : Rgb32ToNv12(c.planes, c.width, c.height, out.data(), c.outSize);
        EXPECT_EQ(written, 0u);
        // A refusal must leave every byte of the output at 0x5A.
        EXPECT_EQ(std::count(out.begin(), out.end(), 0x5A), std::ptrdiff_t(out.size()));
    }
}

TEST(CaptureToNv12, MatchesSwscale)
{
    const int w = 320, h = 240;
    const PlanarPicture pic = MakePicture(w, h, 7);
    const size_t bytes = Yuv420Bytes(w, h);
    const struct {
        const char* ffmpegName;
        Packed in;
        int maxLuma, maxChroma;
    } cases[] = {
        // Chroma is constant over each 2 x 2 block, so the point sampling
        // and swscale's filtering agree but for rounding (the RGB picture
        // itself is a rounded conversion).
        {"bgra", RgbOf(pic, 0), 1, 3},
        {"yuyv422", Yuv422Of(pic, true, 0), 0, 1},
        {"uyvy422", Yuv422Of(pic, false, 0), 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ffmpegName);
        std::vector<uint8_t> reference;
        ASSERT_TRUE(SwscaleConvert(c.in.bytes, c.ffmpegName, "nv12", w, h, bytes, &reference));
        std::vector<uint8_t> ours(bytes);
        // The converter is picked by the ffmpeg format name.
        const bool rgb = std::string(c.ffmpegName) == "bgra";
        const size_t written =
            rgb ? Rgb32ToNv12(c.in.Planes(), w, h, ours.data(), ours.size())
                : PackedYuvToNv12(c.in.Planes(), w, h,
                                  std::string(c.ffmpegName) == "yuyv422" ? PackedYuvOrder::Yuyv : PackedYuvOrder::Uyvy,
                                  ours.data(), ours.size());
        ASSERT_EQ(written, bytes);
        // Luma is compared over the first w * h bytes and chroma over the rest, each with its own
        // bound.
        EXPECT_LE(MaxDifference(ours, reference, 0, size_t(w) * h), c.maxLuma);
        EXPECT_LE(MaxDifference(ours, reference, size_t(w) * h, bytes), c.maxChroma);
    }
    // The planar repack is a plain copy: swscale's I420 to NV12 exactly.
    const std::vector<uint8_t> i420 = PackPicture(pic, X264_CSP_I420, false);
    std::vector<uint8_t> reference;
    ASSERT_TRUE(SwscaleConvert(i420, "yuv420p", "nv12", w, h, bytes, &reference));
    // 16 bytes of row padding and 64-byte gaps between planes must still give swscale's output
    // byte for byte.
    const Planes in = PlanesOf(pic, X264_CSP_I420, 16, 64);
    std::vector<uint8_t> ours(bytes);
    ASSERT_EQ(I420ToNv12(in.View(), w, h, ours.data(), ours.size()), bytes);
    EXPECT_EQ(ours, reference);
}
