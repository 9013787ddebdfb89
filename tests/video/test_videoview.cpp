// The video views: pictures in the toolkit's image formats copied row by row
// (padded rows, bottom-up rows), YUV pictures converted at the decimation
// chosen for the item's size, the mirror and flip of setVideoSize, the
// picture drawn fitted into the view, and a click on the scene.
#include "video/convert/yuvtorgb.h"
#include "video/videoitem.h"
#include "video/videoscene.h"
#include "video/videoview.h"

#include "testframes.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVideoFrame>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace videotest;

namespace {

// An RGB32 picture: left half red, right half blue, row r's green = r.
std::vector<uint8_t> Halves(int width, int height, int stride)
{
    // The fill value 0x33 sets the padding bytes past width x 4 in each row apart from every real
    // pixel byte.
    std::vector<uint8_t> bytes(size_t(stride) * height, 0x33);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Bytes are B, G, R, A in memory, which RGB32 reads as 0xAARRGGBB. So x 3 in row 5 is
            // 0xFFFF0500, and the green channel holds the row number, which only fits for heights
            // up to 256.
            uint8_t* p = bytes.data() + size_t(y) * stride + 4 * x;
            const bool left = x < width / 2;
            p[0] = left ? 0 : 255, p[1] = uint8_t(y), p[2] = left ? 255 : 0, p[3] = 255;
        }
    return bytes;
}

} // namespace

// Each case lays out a 64 x 48 picture with a different stride or row order; the copy must skip
// the padding and, when bottom-up, reverse the rows.
TEST(VideoItem, ImageFormatsAreCopiedRowByRow)
{
    const struct {
        const char* name;
        int stride;
        bool bottomUp;
    } cases[] = {
        {"rows exactly width x 4", 64 * 4, false},
        {"stride above width x 4", 64 * 4 + 40, false},
        {"bottom-up", 64 * 4 + 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoItem item;
        item.SetBottomUp(c.bottomUp);
        const std::vector<uint8_t> bytes = Halves(64, 48, c.stride);
        item.SetFrame(bytes.data(), 64, 48, c.stride, QVideoFrame::Format_RGB32);
        const QImage picture = item.Picture();
        ASSERT_EQ(picture.size(), QSize(64, 48));
        ASSERT_EQ(picture.format(), QImage::Format_RGB32);
        for (int y = 0; y < 48; ++y) {
            // With bottom-up rows, picture row y comes from source row 47 - y, so row 0 shows
            // green 47.
            const int source = c.bottomUp ? 47 - y : y;
            ASSERT_EQ(qGreen(picture.pixel(3, y)), source) << "row " << y;
            // Column 3 is in the red left half and column 60 in the blue right half; masking off
            // alpha leaves red or blue plus the row's green.
            ASSERT_EQ(picture.pixel(3, y) & 0xFFFFFF, QRgb(0xFF0000 | source << 8)) << "row " << y;
            ASSERT_EQ(picture.pixel(60, y) & 0xFFFFFF, QRgb(0x0000FF | source << 8)) << "row " << y;
        }
        EXPECT_EQ(item.Decimation(), 1) << "image formats are never decimated";
    }
}

TEST(VideoItem, YuvPicturesAreDecimatedForTheItemSize)
{
    // The expected sizes are the frame divided by a single factor: 1920 x 1080 by 3 gives 640 x
    // 360, and 1000 x 750 by 2 gives 500 x 375. Frames that already fit the item, or only exceed
    // it in width, are kept whole.
    const struct {
        int frameW, frameH, itemW, itemH;
        QSize picture;
    } cases[] = {
        {1920, 1080, 640, 480, QSize(640, 360)},
        {1000, 750, 320, 240, QSize(500, 375)},
        {640, 480, 800, 600, QSize(640, 480)},
        {640, 480, 320, 600, QSize(640, 480)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH << " in " << c.itemW << "x" << c.itemH);
        for (QVideoFrame::PixelFormat format :
             {QVideoFrame::Format_NV12, QVideoFrame::Format_YUYV, QVideoFrame::Format_YUV420P}) {
            VideoItem item;
            item.ChooseDecimation(c.itemW, c.itemH);
            // FrameLayout() gives the default plane layout, and only the first plane's stride is
            // passed to SetFrame.
            const FrameBytes frame = LayOut(MakePicture(c.frameW, c.frameH, 1), format, FrameLayout());
            item.SetFrame(frame.bytes.data(), c.frameW, c.frameH, frame.stride[0], format);
            // FrameSize reports the incoming frame size whatever the decimation, while Picture()
            // has the decimated size.
            EXPECT_EQ(item.FrameSize(), QSize(c.frameW, c.frameH));
            EXPECT_EQ(item.Picture().size(), c.picture) << format;
        }
    }
}

TEST(VideoItem, Nv12PicturesMatchThePointConversion)
{
    // The expected colour of each pixel comes from Bt601ToRgb32, fed with the luma at (x, y) and
    // the chroma at (x / 2, y / 2) of the 32-wide chroma planes. For x 7 and y 5, that is chroma
    // index 2 x 32 + 3 = 67.
    const PlanarPicture pic = MakePicture(64, 32, 3);
    const FrameBytes frame = LayOut(pic, QVideoFrame::Format_NV12, FrameLayout());
    for (bool bottomUp : {false, true}) {
        VideoItem item;
        item.SetBottomUp(bottomUp);
        // The interleaved chroma plane starts at offset[1] of the laid-out bytes.
        item.SetNV12(frame.bytes.data(), frame.bytes.data() + frame.offset[1], 64, 32);
        const QImage picture = item.Picture();
        ASSERT_EQ(picture.size(), QSize(64, 32));
        for (int y : {0, 5, 31})
            for (int x : {0, 7, 63}) {
                // In bottom-up mode, source row y appears at picture row 31 - y.
                const int row = bottomUp ? 31 - y : y;
                EXPECT_EQ(picture.pixel(x, row),
                          Bt601ToRgb32(pic.y[size_t(y) * 64 + x], pic.u[size_t(y / 2) * 32 + x / 2],
                                       pic.v[size_t(y / 2) * 32 + x / 2]));
            }
    }
}

TEST(VideoView, SetVideoSizeMirrorsFlipsAndKeepsThePreferredSize)
{
    VideoView view;
    view.resize(320, 240);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The view has no preferred size until setVideoSize is first called.
    EXPECT_FALSE(view.preferredSize().isValid()) << "invalid until the first size";

    const std::vector<uint8_t> bytes = Halves(320, 240, 320 * 4);
    const struct {
        const char* name;
        QSizeF size;
        bool mirror, upsideDown;
    } cases[] = {
        {"plain", QSizeF(320, 240), false, false},
        {"mirrored", QSizeF(320, 240), true, false},
        {"upside down", QSizeF(320, 240), false, true},
        {"an empty size changes the flags only", QSizeF(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty-size case must reset preferredSize to an invalid size while keeping the 320 x
        // 240 frame size from before, and still apply the mirror and flip flags.
        view.setVideoSize(c.size, c.mirror, c.upsideDown);
        EXPECT_EQ(view.preferredSize(), c.size.toSize());
        EXPECT_EQ(view.pictureItem()->FrameSize(), QSize(320, 240)) << "kept from the last non-empty size";
        EXPECT_EQ(view.pictureItem()->BottomUp(), c.upsideDown);
        view.ShowFrame(bytes.data(), 320, 240, 320 * 4, QVideoFrame::Format_RGB32);
        QApplication::processEvents();
        const QImage shown = view.grab().toImage();
        ASSERT_EQ(shown.size(), QSize(320, 240));
        // The left edge shows red unless mirrored; the top row's green is 0
        // unless flipped.
        const QRgb topLeft = shown.pixel(4, 0);
        // Left column 4 shows red normally, and blue when mirrored. The top row's green is 239
        // when flipped, since the bottom source row is shown there, and 0 otherwise.
        EXPECT_EQ(qRed(topLeft) > 200, !c.mirror) << std::hex << topLeft;
        EXPECT_EQ(qBlue(topLeft) > 200, c.mirror) << std::hex << topLeft;
        EXPECT_EQ(qGreen(topLeft) > 200, c.upsideDown) << std::hex << topLeft;
    }
}

// In a 320 x 240 view, 640 x 240 is halved to 320 x 120 with (240 - 120) / 2 = 60 above it. 160 x
// 480 is halved to 80 x 240 with 120 at each side. 300 x 60 is not enlarged and sits at (10, 90).
TEST(VideoView, PicturesAreFittedIntoTheView)
{
    VideoView view;
    view.resize(320, 240);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const struct {
        const char* name;
        int width, height;
        QRect drawn; // where the picture lands in the view
    } cases[] = {
        {"wider: fitted across, centred down", 640, 240, QRect(0, 60, 320, 120)},
        {"taller: fitted down, centred across", 160, 480, QRect(120, 0, 80, 240)},
        {"smaller and wider than high: unscaled, centred", 300, 60, QRect(10, 90, 300, 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> white(size_t(c.width) * c.height * 4, 0xFF);
        view.ShowFrame(white.data(), c.width, c.height, c.width * 4, QVideoFrame::Format_RGB32);
        QApplication::processEvents();
        const QImage shown = view.grab().toImage();
        const QRect d = c.drawn;
        // Three points just inside the drawn rectangle must be white, and the points two pixels
        // outside must be black. Sides that touch the view's edge are skipped.
        EXPECT_EQ(shown.pixel(d.center()) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(shown.pixel(d.left() + 1, d.top() + 1) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(shown.pixel(d.right() - 1, d.bottom() - 1) & 0xFFFFFF, 0xFFFFFFu);
        if (d.left() > 2)
            EXPECT_EQ(shown.pixel(d.left() - 2, d.center().y()) & 0xFFFFFF, 0u) << "black beside";
        if (d.top() > 2)
            EXPECT_EQ(shown.pixel(d.center().x(), d.top() - 2) & 0xFFFFFF, 0u) << "black above";
    }
}

TEST(VideoView, ResizingChoosesTheDecimationAgain)
{
    VideoView view;
    view.resize(640, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A 1920 x 1080 video in a 640 x 480 view gets decimation 3, giving a 640 x 360 picture.
    view.setVideoSize(QSizeF(1920, 1080), false, false);
    EXPECT_EQ(view.pictureItem()->Decimation(), 3);
    // After a resize the item's rectangle follows the view and the decimation is chosen again. At
    // 320 x 240 the factor is 6, which gives 320 x 180; at 1920 x 1200 the whole frame fits, so
    // the factor is 1.
    view.resize(320, 240);
    QApplication::processEvents();
    EXPECT_EQ(view.pictureItem()->Decimation(), 6);
    EXPECT_EQ(view.pictureItem()->rect(), QRectF(0, 0, 320, 240));
    view.resize(1920, 1200);
    QApplication::processEvents();
    EXPECT_EQ(view.pictureItem()->Decimation(), 1);
}

TEST(VideoView, AClickOnThePictureIsReported)
{
    VideoView view;
    view.resize(320, 240);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicks(&view, &VideoView::sceneclicked);
    // One left click on the viewport at (100, 100) must emit sceneclicked exactly once.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(clicks.count(), 1);
}
