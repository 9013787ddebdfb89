// The views' YUV to RGB32 conversions: the BT.601 points and their clamping,
// the chroma orders of NV12/NV21 and YUYV/UYVY, bottom-up rows, the
// decimation choice and decimated output, and swscale's conversion of the
// same picture as the reference.
#include "video/convert/yuvtorgb.h"

#include "swscalereference.h"
#include "testpictures.h"

extern "C" {
#include <x264.h>
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace videotest;

namespace {

// Channels as plain ints, so EXPECT_NEAR can compare them with a tolerance.
struct Rgb {
    int r, g, b;
};

// Red comes from bits 16–23, green from 8–15 and blue from 0–7; the top byte is dropped and
// checked on its own. For example, 0xFF102030 gives r 16, g 32, b 48.
Rgb Split(uint32_t pixel)
{
    return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
}

// An RGB picture backed by its own vector. Every pixel starts as 0xDEADBEEF, so a pixel the
// conversion never writes shows up as a mismatch.
struct Output {
    std::vector<uint32_t> pixels;
    RgbPicture picture;
    Output(int width, int height, bool bottomUp = false) : pixels(size_t(width) * height, 0xDEADBEEF)
    {
        // The picture points into the vector, so the Output must outlive any conversion that
        // writes through it.
        picture.pixels = reinterpret_cast<uint8_t*>(pixels.data());
        picture.width = width;
        picture.height = height;
        // Rows are packed, four bytes per pixel and no padding.
        picture.bytesPerLine = width * 4;
        picture.bottomUp = bottomUp;
    }
    // Reads the stored row, not the displayed one; for bottom-up pictures the caller flips the row
    // itself.
    uint32_t At(int x, int y) const { return pixels[size_t(y) * picture.width + x]; }
};

} // namespace

TEST(YuvToRgb, Bt601Points)
{
    // The four grey points with neutral chroma must match exactly; 235 gives 254 rather than 255,
    // and 255 and 0 clamp. The coloured points may be off by one in each channel.
    const struct {
        int y, u, v;
        Rgb rgb;
    } cases[] = {
        {16, 128, 128, {0, 0, 0}},      {235, 128, 128, {254, 254, 254}}, {255, 128, 128, {255, 255, 255}},
        {0, 128, 128, {0, 0, 0}},       {82, 90, 240, {254, 0, 0}},       {41, 240, 110, {0, 0, 254}},
        {144, 54, 34, {0, 254, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "," << c.u << "," << c.v);
        const uint32_t pixel = Bt601ToRgb32(c.y, c.u, c.v);
        // Alpha is always full in the top byte.
        EXPECT_EQ(pixel >> 24, 0xFFu);
        const Rgb rgb = Split(pixel);
        EXPECT_NEAR(rgb.r, c.rgb.r, c.y == 16 || c.y == 235 || c.y == 255 || c.y == 0 ? 0 : 1);
        EXPECT_NEAR(rgb.g, c.rgb.g, c.y == 16 || c.y == 235 || c.y == 255 || c.y == 0 ? 0 : 1);
        EXPECT_NEAR(rgb.b, c.rgb.b, c.y == 16 || c.y == 235 || c.y == 255 || c.y == 0 ? 0 : 1);
    }
}

TEST(YuvToRgb, DecimationChoice)
{
    // Each case expects the larger whole ratio of frame to target, lowered until it divides the
    // frame width. For 1920 x 1080 into 320 x 240, the ratios are 6 and 4 (from 4.5), so 6.
    const struct {
        int frameW, frameH, targetW, targetH, d;
    } cases[] = {
        {1920, 1080, 640, 480, 3},  // max(3, 2) = 3 divides 1920
        {1000, 750, 320, 240, 2},   // 3 does not divide 1000, 2 does
        {1920, 1080, 320, 240, 6},  // the viewfinder's 320 x 180 picture
        {640, 480, 800, 300, 1},    // larger than the frame across
        {640, 480, 300, 600, 1},    // larger than the frame down
        {640, 480, 640, 480, 1},
        {1001, 750, 320, 240, 1},   // 3 and 2 do not divide 1001: down to 1
        {640, 480, 0, 240, 0},      // a zero side keeps the current factor
        {640, 480, 320, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseDecimation(c.frameW, c.frameH, c.targetW, c.targetH), c.d)
            << c.frameW << "x" << c.frameH << " into " << c.targetW << "x" << c.targetH;
}

// With 4:2:0 chroma, the single chroma row of this 4 x 2 picture serves both luma rows.
TEST(YuvToRgb, ChromaOrdersAndBottomUpRows)
{
    // 4 x 2 pixels: luma 50, 100, 150, 200 on row 0 and 60, 110, 160, 210 on
    // row 1; chroma pairs (U 90, V 240) and (U 200, V 30).
    const uint8_t luma[8] = {50, 100, 150, 200, 60, 110, 160, 210};
    const uint8_t nv12[4] = {90, 240, 200, 30}, nv21[4] = {240, 90, 30, 200};
    // Pixels 0 and 1 take the first chroma pair and pixels 2 and 3 the second, on either row.
    auto expected = [&](int x, int y) {
        const int u = x < 2 ? 90 : 200, v = x < 2 ? 240 : 30;
        return Bt601ToRgb32(luma[y * 4 + x], u, v);
    };
    // A bottom-up picture stores source row y in row 1 - y, so each check reads the flipped row.
    for (bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        const struct {
            const char* name;
            std::vector<uint8_t> packed;
            PackedYuvOrder order;
        } packedCases[] = {
            {"YUYV", {50, 90, 100, 240, 150, 200, 200, 30, 60, 90, 110, 240, 160, 200, 210, 30}, PackedYuvOrder::Yuyv},
            {"UYVY", {90, 50, 240, 100, 200, 150, 30, 200, 90, 60, 240, 110, 200, 160, 30, 210}, PackedYuvOrder::Uyvy},
        };
        for (const auto& c : packedCases) {
            Output out(4, 2, bottomUp);
            // Eight source bytes per row (four pixels, two bytes each), decimation factor 1.
            PackedToRgb32(c.packed.data(), 8, 4, 2, c.order, 1, out.picture);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(out.At(x, bottomUp ? 1 - y : y), expected(x, y)) << c.name << " " << x << "," << y;
        }
        // The NV21 buffer is the NV12 one with each U/V pair swapped, so both must give the same
        // pixels.
        for (const auto& c : {std::make_pair(ChromaOrder::Uv, nv12), std::make_pair(ChromaOrder::Vu, nv21)}) {
            Output out(4, 2, bottomUp);
            SemiPlanarToRgb32(luma, c.second, 4, 4, 2, c.first, 1, out.picture);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(out.At(x, bottomUp ? 1 - y : y), expected(x, y))
                        << (c.first == ChromaOrder::Uv ? "NV12 " : "NV21 ") << x << "," << y;
        }
        const uint8_t u[2] = {90, 200}, v[2] = {240, 30};
        Output out(4, 2, bottomUp);
        // Luma stride 4 and a stride of 2 for each chroma plane.
        PlanarToRgb32(luma, 4, u, v, 2, 4, 2, 1, out.picture);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(out.At(x, bottomUp ? 1 - y : y), expected(x, y)) << "planar " << x << "," << y;
    }
}

TEST(YuvToRgb, DecimatedPicturesTakeEveryDthSample)
{
    const PlanarPicture pic = MakePicture(1920, 1080, 2);
    ASSERT_EQ(ChooseDecimation(1920, 1080, 640, 480), 3);
    ASSERT_EQ(ChooseDecimation(1920, 1080, 320, 240), 6);
    struct Case {
        int csp;
        ChromaOrder order;
        int d;
    };
    // Odd and even factors (an odd one reads both columns of chroma pairs),
    // rows of more and fewer than 256 pixels, both chroma orders.
    for (const Case& c : {Case{X264_CSP_NV12, ChromaOrder::Uv, 3}, Case{X264_CSP_NV21, ChromaOrder::Vu, 3},
                          Case{X264_CSP_NV12, ChromaOrder::Uv, 5}, Case{X264_CSP_NV12, ChromaOrder::Uv, 6},
                          Case{X264_CSP_NV21, ChromaOrder::Vu, 6}}) {
        const std::vector<uint8_t> frame = PackPicture(pic, c.csp, false);
        // A factor of 5 checks a side that is not a whole multiple of another case: 1920 / 5 =
        // 384, 1080 / 5 = 216.
        Output out(DecimatedSide(1920, c.d), DecimatedSide(1080, c.d));
        ASSERT_EQ(out.picture.width, 1920 / c.d);
        ASSERT_EQ(out.picture.height, 1080 / c.d);
        SemiPlanarToRgb32(frame.data(), frame.data() + 1920 * 1080, 1920, 1920, 1080, c.order, c.d, out.picture);
        int wrong = 0;
        for (int r = 0; r < out.picture.height; ++r)
            for (int col = 0; col < out.picture.width; ++col) {
                // Output pixel (col, r) must be source sample (col × d, r × d) with the chroma
                // sample covering it. With d = 3, col 1 reads x 3, the second column of chroma
                // pair 1.
                const int x = col * c.d, y = r * c.d;
                const uint32_t expected =
                    Bt601ToRgb32(pic.y[size_t(y) * 1920 + x], pic.u[size_t(y / 2) * 960 + x / 2],
                                 pic.v[size_t(y / 2) * 960 + x / 2]);
                // Only the first three mismatches are reported one by one; the count still fails
                // the case.
                if (out.At(col, r) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "factor " << c.d << " pixel " << col << "," << r;
            }
        EXPECT_EQ(wrong, 0) << "factor " << c.d;
    }
}

TEST(YuvToRgb, OutputNeverLargerThanItsPicture)
{
    const PlanarPicture pic = MakePicture(64, 32, 0);
    const std::vector<uint8_t> nv12 = PackPicture(pic, X264_CSP_NV12, false);
    // Room for 16 x 8 pixels and a guard row.
    std::vector<uint32_t> pixels(16 * 9, 0x12345678);
    RgbPicture small;
    small.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    small.width = 16;
    small.height = 8;
    // 64 bytes per line is 16 pixels. The 64 x 32 source must be cut to the 16 x 8 picture,
    // leaving the ninth, guard row untouched.
    small.bytesPerLine = 64;
    SemiPlanarToRgb32(nv12.data(), nv12.data() + 64 * 32, 64, 64, 32, ChromaOrder::Uv, 1, small);
    for (int i = 16 * 8; i < 16 * 9; ++i)
        EXPECT_EQ(pixels[size_t(i)], 0x12345678u);
}

TEST(YuvToRgb, MatchesSwscale)
{
    const int w = 320, h = 240;
    const PlanarPicture pic = MakePicture(w, h, 4);
    const std::vector<uint8_t> nv12 = PackPicture(pic, X264_CSP_NV12, false);
    std::vector<uint8_t> reference;
    // swscale's bgra bytes B, G, R, A match the uint32 pixels read as bytes on a little-endian
    // machine.
    ASSERT_TRUE(SwscaleConvert(nv12, "nv12", "bgra", w, h, size_t(w) * h * 4, &reference));
    Output out(w, h);
    SemiPlanarToRgb32(nv12.data(), nv12.data() + w * h, w, w, h, ChromaOrder::Uv, 1, out.picture);
    const auto* ours = reinterpret_cast<const uint8_t*>(out.pixels.data());
    // swscale interpolates chroma between samples where the views repeat
    // it; a flat-chroma picture would agree closer, this one bounds both.
    int worst = 0;
    long total = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        // Every fourth byte is alpha and is skipped.
        if (i % 4 == 3)
            continue;
        const int difference = std::abs(int(ours[i]) - int(reference[i]));
        worst = std::max(worst, difference);
        total += difference;
    }
    EXPECT_LE(worst, 12);
    // The mean difference over all colour bytes, 320 × 240 × 3 of them.
    EXPECT_LT(double(total) / (w * h * 3), 2.0);
}
