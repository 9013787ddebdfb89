// Decoded pictures into a card frame's UYVY: NV12 and YUYV checked byte by
// byte against swscale's conversion of the same picture (luma and the
// packed reorder) and against the sampling rule (each chroma row serving
// its two luma rows), a region inside a wider frame left untouched around
// it, an odd height reusing the last chroma row, and video black.
#include "video/convert/touyvy.h"

#include "swscalereference.h"
#include "testpictures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace videotest;

namespace {

std::vector<uint8_t> Nv12Of(const PlanarPicture& pic)
{
    std::vector<uint8_t> nv12(pic.y);
    for (size_t i = 0; i < pic.u.size(); ++i) {
        nv12.push_back(pic.u[i]);
        nv12.push_back(pic.v[i]);
    }
    return nv12;
}

// YUYV with each chroma row of the 4:2:0 picture serving two rows.
std::vector<uint8_t> YuyvOf(const PlanarPicture& pic)
{
    std::vector<uint8_t> yuyv;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; x += 2) {
            const size_t c = size_t(y / 2) * size_t(pic.width / 2) + size_t(x / 2);
            yuyv.insert(yuyv.end(), {pic.y[size_t(y) * pic.width + x], pic.u[c], pic.y[size_t(y) * pic.width + x + 1],
                                     pic.v[c]});
        }
    return yuyv;
}

} // namespace

TEST(ToUyvy, FullPicturesAgainstSwscaleAndTheSamplingRule)
{
    constexpr int kW = 64, kH = 36;
    const PlanarPicture pic = MakePicture(kW, kH, 3);
    const std::vector<uint8_t> nv12 = Nv12Of(pic), yuyv = YuyvOf(pic);
    const size_t bytes = size_t(kW) * kH * 2;

    std::vector<uint8_t> fromNv12(bytes), fromYuyv(bytes);
    Nv12ToUyvy(nv12.data(), nv12.data() + kW * kH, kW, kH / 2, kW, kH, fromNv12.data(), kW * 2);
    YuyvToUyvy(yuyv.data(), kW, kW, kH, fromYuyv.data(), kW * 2);

    // The packed reorder is exact in swscale too.
    std::vector<uint8_t> reference;
    ASSERT_TRUE(SwscaleConvert(yuyv, "yuyv422", "uyvy422", kW, kH, bytes, &reference));
    EXPECT_EQ(fromYuyv, reference);
    // Both sources give the same frame: the YUYV was made by the rule.
    EXPECT_EQ(fromNv12, fromYuyv);
    // swscale keeps luma exactly from NV12 (its chroma is filtered vertically).
    ASSERT_TRUE(SwscaleConvert(nv12, "nv12", "uyvy422", kW, kH, bytes, &reference));
    for (size_t i = 1; i < bytes; i += 2)
        ASSERT_EQ(fromNv12[i], reference[i]) << "luma byte " << i;
    // The rule, byte by byte.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; x += 2) {
            const uint8_t* o = fromNv12.data() + size_t(y) * kW * 2 + size_t(x) * 2;
            const size_t c = size_t(y / 2) * size_t(kW / 2) + size_t(x / 2);
            ASSERT_EQ(o[0], pic.u[c]);
            ASSERT_EQ(o[1], pic.y[size_t(y) * kW + x]);
            ASSERT_EQ(o[2], pic.v[c]);
            ASSERT_EQ(o[3], pic.y[size_t(y) * kW + x + 1]);
        }
}

TEST(ToUyvy, ARegionInsideAWiderFrameAndAnOddHeight)
{
    constexpr int kW = 16, kH = 5, kFrameW = 24, kFrameH = 8;
    std::vector<uint8_t> luma(size_t(kW) * kH), chroma(size_t(kW) * (kH / 2));
    for (size_t i = 0; i < luma.size(); ++i)
        luma[i] = uint8_t(16 + i);
    for (size_t i = 0; i < chroma.size(); ++i)
        chroma[i] = uint8_t(100 + i);
    std::vector<uint8_t> frame(size_t(kFrameW) * 2 * kFrameH, 0xEE);
    const int left = 4, top = 1; // pixels, rows
    Nv12ToUyvy(luma.data(), chroma.data(), kW, kH / 2, kW, kH, frame.data() + top * kFrameW * 2 + left * 2,
               kFrameW * 2);
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x) {
            const uint8_t* o = frame.data() + size_t(y) * kFrameW * 2 + size_t(x) * 2;
            const bool inside = y >= top && y < top + kH && x >= left && x < left + kW;
            if (!inside) {
                ASSERT_EQ(o[0], 0xEE) << x << "," << y;
                ASSERT_EQ(o[1], 0xEE) << x << "," << y;
                continue;
            }
            const int sy = y - top, sx = x - left;
            const int chromaRow = sy / 2 < kH / 2 ? sy / 2 : kH / 2 - 1; // row 4 reuses chroma row 1
            ASSERT_EQ(o[1], luma[size_t(sy) * kW + sx]);
            ASSERT_EQ(o[0], chroma[size_t(chromaRow) * kW + (sx & ~1) + (sx & 1)]) << "U then V";
        }
}

TEST(ToUyvy, VideoBlack)
{
    for (size_t size : {size_t(0), size_t(3), size_t(8), size_t(11)}) {
        std::vector<uint8_t> out(size, 0x55);
        FillUyvyBlack(out.data(), out.size());
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(out[i], i % 2 == 0 ? 0x80 : 0x00) << i;
    }
}
