// The capture surface with the test camera: RGB32 white and black, YUYV and
// UYVY sizes and chroma sums, YUV420P into NV12 and every accepted layout
// repacked from padded rows and apart planes; pictures that do not fit the
// encoder or their memory; the stamps and the host's clock marks; and every
// converted format through the real encoder to the hook, decoded back.
#include "capturefixture.h"
#include "video/convert/capturetonv12.h"
#include "video/encoder/h264session.h"
#include "video/videoitem.h"

#include "testpictures.h"

extern "C" {
#include <x264.h>
}

#include <QImage>
#include <QVideoSurfaceFormat>

#include <algorithm>
#include <cmath>

using namespace videotest;

std::mutex videotest::HookUnits::mutex;
std::vector<AccessUnit> videotest::HookUnits::units;

namespace {

constexpr int kW = 160, kH = 96;

// A time of day that only the test moves.
std::atomic<int64_t> testClockUs{0};
int64_t TestClock()
{
    return testClockUs.load();
}

// A probe whose camera is started but delivers nothing by itself: the test
// presents the pictures, and the encoder thread hands them to `queued`.
class Capture : public ::testing::Test {
protected:
    void Start(QVideoFrame::PixelFormat format, int width = kW, int height = kH, bool upsideDown = false,
               bool realEncoder = false)
    {
        TestCamera::Options options;
        options.frameLimit = 0;
        options.upsideDown = upsideDown;
        camera = std::make_unique<TestCamera>(
            QList<QCameraViewfinderSettings>{TestCamera::Offer(width, height, format, 25, 25)}, options);
        if (realEncoder)
            probe.encoderThread().SetEncodeFunction(nullptr, nullptr);
        else
            probe.encoderThread().SetEncodeFunction(QueuedPictures::Record, &queued);
        probe.SetCallback(HookUnits::Take);
        probe.SetEncoderParams(500, 1000);
        probe.SetTimeMarks(&clockMs, &firstMs);
        probe.SetClock(TestClock);
        probe.SetCamera(camera.get(), QCamera::BackFace);
        camera->setViewfinderSettings(camera->supportedViewfinderSettings().first());
        camera->load();
        camera->start();
        ASSERT_TRUE(probe.isActive());
        ASSERT_TRUE(probe.EncoderIsOpen());
    }
    // Stops the surface, which drains the queue.
    void Stop()
    {
        camera->stop();
        probe.stop();
        EXPECT_FALSE(probe.EncoderIsOpen());
    }
    void TearDown() override
    {
        if (camera)
            Stop();
        probe.SetCamera(nullptr, QCamera::BackFace);
        HookUnits::Clear();
    }

    VideoView preview;
    VideoRenderProbe probe{nullptr, &preview};
    std::unique_ptr<TestCamera> camera;
    QueuedPictures queued;
    std::atomic<int64_t> clockMs{-1}, firstMs{-1};
};

QVideoFrame SolidFrame(QRgb colour)
{
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(colour);
    return QVideoFrame(image);
}

} // namespace

TEST_F(Capture, Rgb32WhiteAndBlack)
{
    Start(QVideoFrame::Format_RGB32);
    probe.present(SolidFrame(qRgb(255, 255, 255)));
    probe.present(SolidFrame(qRgb(0, 0, 0)));
    Stop();
    ASSERT_EQ(queued.pictures.size(), 2u);
    const struct {
        uint8_t y;
    } expected[] = {{235}, {16}};
    for (int i = 0; i < 2; ++i) {
        const std::vector<uint8_t>& picture = queued.pictures[size_t(i)].first;
        ASSERT_EQ(picture.size(), Yuv420Bytes(kW, kH)) << "1.5 x width x height bytes";
        EXPECT_EQ(std::count(picture.begin(), picture.begin() + kW * kH, expected[i].y), kW * kH);
        EXPECT_EQ(std::count(picture.begin() + kW * kH, picture.end(), 128), kW * kH / 2);
    }
    EXPECT_EQ(preview.pictureItem()->Picture().pixel(5, 5) & 0xFFFFFF, 0u) << "the last picture previewed";
}

TEST_F(Capture, PackedYuv640x480SizesAndHalvedChromaSums)
{
    for (QVideoFrame::PixelFormat format : {QVideoFrame::Format_YUYV, QVideoFrame::Format_UYVY}) {
        SCOPED_TRACE(format);
        queued.pictures.clear();
        Start(format, 640, 480);
        probe.present(MakeFrame(format, 640, 480, 2, 0));
        Stop();
        ASSERT_EQ(queued.pictures.size(), 1u);
        const std::vector<uint8_t>& picture = queued.pictures[0].first;
        ASSERT_EQ(picture.size(), size_t(307200 + 153600));
        const PlanarPicture pic = MakePicture(640, 480, 2);
        EXPECT_TRUE(std::equal(pic.y.begin(), pic.y.end(), picture.begin()));
        for (int row = 0; row < 240; row += 7)
            for (int c = 0; c < 320; c += 5) {
                const uint8_t u = pic.u[size_t(row) * 320 + c], v = pic.v[size_t(row) * 320 + c];
                ASSERT_EQ(picture[307200 + size_t(row) * 640 + 2 * c], (u >> 1) + (u >> 1));
                ASSERT_EQ(picture[307200 + size_t(row) * 640 + 2 * c + 1], (v >> 1) + (v >> 1));
            }
        camera.reset();
    }
}

TEST_F(Capture, PlanarLayoutsFromPaddedRowsAndApartPlanes)
{
    const PlanarPicture pic = MakePicture(kW, kH, 4);
    const struct {
        QVideoFrame::PixelFormat format;
        int layout; // the X264_CSP_* layout the encoder receives
    } cases[] = {
        {QVideoFrame::Format_YUV420P, X264_CSP_NV12},
        {QVideoFrame::Format_NV12, X264_CSP_NV12},
        {QVideoFrame::Format_NV21, X264_CSP_NV21},
        {QVideoFrame::Format_YV12, X264_CSP_YV12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        queued.pictures.clear();
        Start(c.format);
        FrameLayout layout;
        probe.present(MakeFrame(c.format, kW, kH, 4, 0, layout));
        layout.extraStride = 32;
        layout.planeGap = 1000;
        probe.present(MakeFrame(c.format, kW, kH, 4, 40000, layout));
        Stop();
        ASSERT_EQ(queued.pictures.size(), 2u);
        const std::vector<uint8_t> expected = PackPicture(pic, c.layout, false);
        EXPECT_EQ(queued.pictures[0].first, expected);
        EXPECT_EQ(queued.pictures[1].first, expected);
        camera.reset();
    }
}

TEST_F(Capture, PicturesThatDoNotFitAreDroppedButPreviewed)
{
    Start(QVideoFrame::Format_NV12);
    FrameLayout cut;
    cut.extraStride = 16;
    cut.cutShort = 16 + 1; // the last chroma row ends past the mapped bytes
    const struct {
        const char* name;
        QVideoFrame frame;
        bool previewed;
    } cases[] = {
        {"larger than the encoder's size", MakeFrame(QVideoFrame::Format_NV12, 320, 192, 0, 0), true},
        {"another layout than the encoder's", MakeFrame(QVideoFrame::Format_NV21, kW, kH, 0, 0), true},
        {"mapped bytes short of its planes", MakeFrame(QVideoFrame::Format_NV12, kW, kH, 0, 0, cut), false},
    };
    int refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preview.pictureItem()->SetFrameSize(QSize());
        probe.present(c.frame);
        EXPECT_EQ(probe.RefusedPictures(), ++refused);
        EXPECT_EQ(preview.pictureItem()->FrameSize() == c.frame.size(), c.previewed);
    }
    probe.present(MakeFrame(QVideoFrame::Format_NV12, kW, kH, 0, 0));
    Stop();
    EXPECT_EQ(queued.pictures.size(), 1u) << "only the fitting picture";
}

TEST_F(Capture, StampsAndTheHostsClockMarks)
{
    constexpr int64_t kDay = 36000LL * 1000000;
    Start(QVideoFrame::Format_NV12);
    ASSERT_EQ(probe.FramePeriodUs(), 40000);
    testClockUs.store(kDay);
    // Without times: the time of day minus two periods, then one period each.
    for (int n = 0; n < 3; ++n) {
        probe.present(MakeFrame(QVideoFrame::Format_NV12, kW, kH, n, -1));
        EXPECT_EQ(clockMs.load(), (kDay - 80000 + 40000 * n) / 1000);
        EXPECT_EQ(firstMs.load(), (kDay - 80000) / 1000) << "set by the first picture only";
        testClockUs.fetch_add(12345);
    }
    // A new encoder forgets the last time; stamps from 0 are moved onto the
    // time of day.
    ASSERT_TRUE(probe.OpenEncoder(true));
    testClockUs.store(kDay + 5000000);
    for (int n = 0; n < 3; ++n) {
        probe.present(MakeFrame(QVideoFrame::Format_NV12, kW, kH, n, 40000 * n));
        EXPECT_EQ(clockMs.load(), (kDay + 5000000 + 40000 * n) / 1000);
        testClockUs.fetch_add(777);
    }
    EXPECT_EQ(firstMs.load(), (kDay - 80000) / 1000);
    // A reset of the host's marks: the next picture sets the first mark again.
    firstMs.store(-1);
    probe.present(MakeFrame(QVideoFrame::Format_NV12, kW, kH, 3, 120000));
    EXPECT_EQ(firstMs.load(), (kDay + 5120000) / 1000);
    Stop();
    ASSERT_EQ(queued.pictures.size(), 7u);
    EXPECT_EQ(queued.pictures[0].second, kDay - 80000);
    EXPECT_EQ(queued.pictures[6].second, kDay + 5120000);
}

TEST_F(Capture, PicturesWhileTheCameraIsNotActiveAreIgnored)
{
    Start(QVideoFrame::Format_NV12);
    camera->stop(); // loaded, not active
    probe.present(MakeFrame(QVideoFrame::Format_NV12, kW, kH, 0, 0));
    EXPECT_EQ(clockMs.load(), -1);
    EXPECT_EQ(preview.pictureItem()->FrameSize(), QSize(kW, kH)) << "only the start's size";
    EXPECT_TRUE(preview.pictureItem()->Picture().isNull());
    probe.stop();
    EXPECT_EQ(queued.Count(), 0u);
    camera.reset();
}

TEST_F(Capture, BottomUpPicturesLeaveTheEncoderUpright)
{
    // The camera's flag travels to the encoder and the preview: pictures
    // stored bottom-up decode upright.
    const PlanarPicture pic = MakePicture(kW, kH, 0);
    PlanarPicture upright = pic;
    for (int row = 0; row < kH; ++row)
        std::copy_n(pic.y.begin() + (kH - 1 - row) * kW, kW, upright.y.begin() + row * kW);
    for (bool upsideDown : {false, true}) {
        SCOPED_TRACE(upsideDown);
        HookUnits::Clear();
        Start(QVideoFrame::Format_NV12, kW, kH, upsideDown, true);
        EXPECT_EQ(preview.pictureItem()->BottomUp(), upsideDown);
        for (int n = 0; n < 3; ++n)
            probe.present(MakeFrame(QVideoFrame::Format_NV12, kW, kH, 0, 40000 * n));
        Stop();
        std::vector<DecodedPicture> decoded;
        ASSERT_TRUE(DecodeH264(HookUnits::Copy(), &decoded));
        ASSERT_EQ(decoded.size(), 3u);
        EXPECT_GT(Psnr(decoded.back().picture.y, upsideDown ? upright.y : pic.y), 32.0);
        camera.reset();
    }
}

TEST(CaptureEndToEnd, EveryConvertedFormatDecodesToItsPicture)
{
    for (QVideoFrame::PixelFormat format : ConvertedFormats()) {
        SCOPED_TRACE(format);
        HookUnits::Clear();
        VideoView preview;
        VideoRenderProbe probe(nullptr, &preview);
        TestCamera::Options options;
        options.frameLimit = 12;
        options.layout.extraStride = 24;
        options.layout.planeGap = 512;
        TestCamera camera({TestCamera::Offer(kW, kH, format, 50, 50)}, options);
        probe.SetCallback(HookUnits::Take);
        probe.SetEncoderParams(4000, 1000);
        probe.SetCamera(&camera, QCamera::BackFace);
        camera.setViewfinderSettings(camera.supportedViewfinderSettings().first());
        camera.load();
        camera.start();
        ASSERT_TRUE(camera.WaitForPictures(12, 20000));
        camera.stop();
        probe.stop();

        std::vector<AccessUnit> units = HookUnits::Copy();
        std::vector<DecodedPicture> decoded;
        ASSERT_TRUE(DecodeH264(units, &decoded));
        ASSERT_EQ(decoded.size(), 12u);
        const int64_t first = decoded.front().pts;
        for (const DecodedPicture& d : decoded) {
            const int number = int(std::lround(double(d.pts - first) / 20000));
            ASSERT_GE(number, 0);
            ASSERT_LT(number, 12);
            const PlanarPicture source = MakePicture(kW, kH, number);
            EXPECT_GT(Psnr(d.picture.y, source.y), 32.0) << "picture " << number;
            EXPECT_GT(Psnr(d.picture.u, source.u), 30.0) << "picture " << number;
            EXPECT_GT(Psnr(d.picture.v, source.v), 30.0) << "picture " << number;
        }
    }
}

namespace {

// On the encoding thread, in the output callback: the most pictures libx264
// held back at once and the frame threads it runs.
std::atomic<int> heldPictures{0};
std::atomic<int> frameThreads{0};

int MeasureDelay(const uint8_t* data, int length, int64_t pts)
{
    heldPictures.store(std::max(heldPictures.load(), EncoderDelayedFrames()));
    x264_param_t parameters;
    if (EncoderGetParameters(&parameters))
        frameThreads.store(parameters.i_threads);
    return HookUnits::Take(data, length, pts);
}

} // namespace

TEST(CaptureEndToEnd, TheEncoderHoldsBackAtMostTwoPicturesWhateverTheCores)
{
    // libx264's frame threads each hold a picture; their number would grow
    // with the machine's cores.
    HookUnits::Clear();
    heldPictures.store(0);
    frameThreads.store(0);
    VideoRenderProbe probe(nullptr, nullptr);
    TestCamera::Options options;
    options.frameLimit = 30;
    // Tall enough for libx264 to run a thread per core (it runs at most one
    // per two rows of macroblocks).
    TestCamera camera({TestCamera::Offer(640, 480, QVideoFrame::Format_NV12, 50, 50)}, options);
    probe.SetCallback(MeasureDelay);
    probe.SetEncoderParams(4000, 1000);
    probe.SetCamera(&camera, QCamera::BackFace);
    camera.setViewfinderSettings(camera.supportedViewfinderSettings().first());
    camera.load();
    camera.start();
    ASSERT_TRUE(camera.WaitForPictures(30, 20000));
    camera.stop();
    probe.stop();
    EXPECT_EQ(HookUnits::Copy().size(), 30u);
    EXPECT_GT(frameThreads.load(), 0);
    EXPECT_LE(frameThreads.load(), 3);
    EXPECT_LE(heldPictures.load(), 2);
}
