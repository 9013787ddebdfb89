// The system camera without a camera on the machine (as on every test
// machine: no video devices), the accepted capture formats, and the
// capture surface giving up its probe for a camera without a QCamera.
#include "capturefixture.h"

#include "video/acceptedformats.h"
#include "video/qtcamera.h"

#include <QCameraInfo>
#include <QSignalSpy>
#include <QVideoSurfaceFormat>

using namespace videotest;

TEST(QTCamera, WithoutACameraOnTheMachine)
{
    // The test needs a machine with no cameras at all, so that both the empty device name and a
    // named device find nothing to open.
    if (!QCameraInfo::availableCameras().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    for (const char* device : {"", "USB Camera"}) {
        SCOPED_TRACE(device);
        // Each device name gets a fresh QTCamera that must report no QCamera, ServiceMissingError
        // with the text "Camera not set", empty viewfinder settings, no flip and an unlocked
        // state.
        QTCamera camera(QString::fromLatin1(device));
        EXPECT_EQ(camera.camera(), nullptr);
        EXPECT_EQ(camera.error(), QCamera::ServiceMissingError);
        EXPECT_EQ(camera.errorString(), "Camera not set");
        EXPECT_TRUE(camera.supportedViewfinderSettings().isEmpty());
        EXPECT_EQ(camera.viewfinderSettings(), QCameraViewfinderSettings());
        EXPECT_FALSE(camera.upsideDown());
        EXPECT_EQ(camera.lockStatus(), QCamera::Unlocked);
        // The spy uses the QCamera::Error overload of UniversalCamera::error, so the pointer to
        // the signal is not ambiguous.
        QSignalSpy errors(&camera, QOverload<QCamera::Error>::of(&UniversalCamera::error));
        camera.load();
        camera.setViewfinderSettings(TestCamera::Offer(640, 480, QVideoFrame::Format_YUYV, 30, 30));
        camera.start();
        EXPECT_EQ(camera.state(), QCamera::UnloadedState);
        // load(), setViewfinderSettings() and start() must not emit the error while they run; it
        // is queued and delivered only once the event loop runs.
        EXPECT_EQ(errors.count(), 0) << "told after the caller has its answer";
        QCoreApplication::processEvents();
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors[0][0].value<QCamera::Error>(), QCamera::ServiceMissingError);
        // stop() and unload() on a camera that never opened must leave it unloaded and must not
        // raise another error.
        camera.stop();
        camera.unload();
        EXPECT_EQ(camera.state(), QCamera::UnloadedState);
    }
}

TEST(AcceptedFormats, TheMaskOfCaptureFormats)
{
    using F = QVideoFrame;
    // The mask accepts Format_Invalid along with the eight capture formats, and rejects every
    // other format listed, including ones close to accepted ones such as ARGB32_Premultiplied and
    // YV12.
    const struct {
        QVideoFrame::PixelFormat format;
        bool accepted;
    } cases[] = {
        {F::Format_Invalid, true},  {F::Format_ARGB32, true},  {F::Format_RGB32, true},
        {F::Format_YUV420P, true},  {F::Format_UYVY, true},    {F::Format_YUYV, true},
        {F::Format_NV12, true},     {F::Format_NV21, true},    {F::Format_Jpeg, true},
        {F::Format_ARGB32_Premultiplied, false}, {F::Format_RGB24, false}, {F::Format_YV12, false},
        {F::Format_IMC1, false},    {F::Format_Y16, false},    {F::Format_CameraRaw, false},
        {F::Format_AdobeDng, false}, {F::Format_ABGR32, false}, {F::Format_User, false},
        {QVideoFrame::PixelFormat(31), false}, // past the mask, within the type
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAcceptedPixelFormat(c.format), c.accepted) << int(c.format);
}

TEST(CaptureSurface, ACameraWithoutAQCameraIsRenderedInto)
{
    // A probe made with two null arguments starts with its probe in place.
    VideoRenderProbe probe(nullptr, nullptr);
    EXPECT_TRUE(probe.HasProbe());
    TestCamera::Options options;
    options.frameLimit = 0;
    TestCamera camera({TestCamera::Offer(160, 96, QVideoFrame::Format_NV12, 25, 25)}, options);
    // Giving the probe a camera that has no QCamera behind it removes the probe for good, and the
    // camera renders straight into the probe as its surface.
    probe.SetCamera(&camera, QCamera::BackFace);
    EXPECT_FALSE(probe.HasProbe()) << "gone for good";
    EXPECT_EQ(camera.surface(), &probe);
    // The surface itself offers 32 formats and accepts Y16 at an odd 7 x 5 size, so it does not
    // filter formats through the accepted-format mask.
    EXPECT_EQ(probe.supportedPixelFormats().size(), 32);
    EXPECT_TRUE(probe.isFormatSupported(QVideoSurfaceFormat(QSize(7, 5), QVideoFrame::Format_Y16)));
    // Detaching the camera first means the probe no longer points to it when camera, declared
    // later, is destroyed before the probe.
    probe.SetCamera(nullptr, QCamera::BackFace);
}
