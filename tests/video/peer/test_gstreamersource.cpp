// Pictures as GStreamer lays them out: videotestsrc's I420 at a width whose
// chroma rows GStreamer pads to four bytes, fed through the capture surface,
// come out as exactly the NV12 that GStreamer's own videoconvert makes of
// the same pictures.
#include "../capturefixture.h"

#include "support/childprocess.h"
#include "video/convert/capturetonv12.h"

#include <QFile>
#include <QTemporaryDir>

using namespace videotest;

// Storage for HookUnits' static members, defined once in this test program.
std::mutex videotest::HookUnits::mutex;
std::vector<AccessUnit> videotest::HookUnits::units;

namespace {
// 164 / 2 = 82 chroma bytes a row, which GStreamer pads to 84.
constexpr int kW = 164, kH = 96, kPictures = 4;
// 82 rounded up to the next multiple of four.
constexpr int kChromaStride = 84;
} // namespace

TEST(GStreamerSource, PaddedI420BecomesGStreamersOwnNv12)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string i420 = dir.filePath("pictures.i420").toStdString();
    const std::string nv12 = dir.filePath("pictures.nv12").toStdString();
    const std::string caps = "video/x-raw,format=I420,width=" + std::to_string(kW) + ",height=" + std::to_string(kH) +
                             ",framerate=25/1";
    testsupport::ChildProcess gst;
    // The tee splits one videotestsrc stream in two. One branch writes the raw, padded I420 and
    // the other writes videoconvert's NV12, so the input and the reference hold the same pictures.
    ASSERT_TRUE(gst.Start({"gst-launch-1.0", "-q", "videotestsrc", "num-buffers=" + std::to_string(kPictures),
                           "pattern=smpte", "!", caps, "!", "tee", "name=t", "t.", "!", "queue", "!", "filesink",
                           "location=" + i420, "t.", "!", "queue", "!", "videoconvert", "!",
                           "video/x-raw,format=NV12", "!", "filesink", "location=" + nv12},
                          dir.filePath("gst.log").toStdString()));
    ASSERT_TRUE(gst.Finish(60));
    QFile in(QString::fromStdString(i420)), reference(QString::fromStdString(nv12));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    const QByteArray padded = in.readAll(), expected = reference.readAll();
    // One padded picture is 164 * 96 luma bytes plus two chroma planes of 84 * 48 each: 15744 +
    // 8064 = 23808 bytes.
    const int paddedPicture = kW * kH + 2 * kChromaStride * kH / 2;
    ASSERT_EQ(padded.size(), kPictures * paddedPicture) << "GStreamer pads the chroma rows";
    ASSERT_EQ(expected.size(), kPictures * int(Yuv420Bytes(kW, kH)));

    TestCamera::Options options;
    options.frameLimit = 0;
    TestCamera camera({TestCamera::Offer(kW, kH, QVideoFrame::Format_YUV420P, 25, 25)}, options);
    VideoRenderProbe probe(nullptr, nullptr);
    QueuedPictures queued;
    // Pictures from the encoder thread go into queued, and queued.pictures is what gets compared
    // below.
    probe.encoderThread().SetEncodeFunction(QueuedPictures::Record, &queued);
    probe.SetCallback(HookUnits::Take);
    probe.SetCamera(&camera, QCamera::BackFace);
    camera.setViewfinderSettings(camera.supportedViewfinderSettings().first());
    camera.load();
    camera.start();
    for (int n = 0; n < kPictures; ++n) {
        FrameBytes frame;
        frame.bytes.assign(padded.begin() + n * paddedPicture, padded.begin() + (n + 1) * paddedPicture);
        frame.planeCount = 3;
        frame.offset[0] = 0, frame.stride[0] = kW;
        // U starts right after the luma. V starts one padded U plane later: 15744 + 84 * 48 =
        // 19776.
        frame.offset[1] = kW * kH, frame.stride[1] = kChromaStride;
        frame.offset[2] = kW * kH + kChromaStride * kH / 2, frame.stride[2] = kChromaStride;
        probe.present(FrameOf(std::move(frame), QVideoFrame::Format_YUV420P, kW, kH, 40000 * n));
    }
    camera.stop();
    // The results are read only after both the camera and the probe have been stopped.
    probe.stop();
    ASSERT_EQ(queued.pictures.size(), size_t(kPictures));
    for (int n = 0; n < kPictures; ++n) {
        // Reference picture n starts n unpadded NV12 pictures into GStreamer's file.
        const auto* from = reinterpret_cast<const uint8_t*>(expected.constData()) + n * Yuv420Bytes(kW, kH);
        EXPECT_EQ(queued.pictures[size_t(n)].first, std::vector<uint8_t>(from, from + Yuv420Bytes(kW, kH)))
            << "picture " << n;
    }
}
