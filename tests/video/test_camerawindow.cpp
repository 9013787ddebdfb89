// The camera window "Camera" with the test camera running: the live picture
// in the window, its first place beside the main window and its maximum
// size from the camera's picture; its picture is kept (offscreen here, as
// an X server draws it in video.CameraWindowPictureX11).
#include "capturefixture.h"

#include "video/showviewfinder.h"
#include "video/videoitem.h"
#include "video/viewfinder.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace videotest;

namespace {

class CameraWindow : public ::testing::Test {
protected:
    // For the driver named Test, the viewfinder builds a TestCamera that offers only width x
    // height YUYV at 25 fps with 64 padding bytes per row; any other driver gets null.
    void UseTestCamera(ViewFinder* viewFinder, int width, int height)
    {
        viewFinder->SetCameraMaker([width, height](const QString& driver, const QString&, QCamera::Position*) {
            TestCamera::Options options;
            options.layout.extraStride = 64;
            return driver == QLatin1String("Test")
                       ? new TestCamera({TestCamera::Offer(width, height, QVideoFrame::Format_YUYV, 25, 25)}, options)
                       : nullptr;
        });
        // The first argument packs the width into the high 16 bits and the height into the low
        // ones, so 320x240 gives 20971760.
        viewFinder->SetVideoParams(width << 16 | height, 800, 25000, 1000);
    }

    ScratchSettings settings;
    // store points into settings, so it is valid only while the fixture lives.
    QSettings* store = &settings.store;
};

} // namespace

TEST_F(CameraWindow, FirstPlacedBesideItsParentAndCappedByThePicture)
{
    QWidget main;
    main.setGeometry(50, 60, 300, 200);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Given main as its parent, the window takes its first position from main's frame.
    ShowViewFinder window(*store, &main);
    EXPECT_EQ(window.windowTitle(), "Camera");
    EXPECT_EQ(window.objectName(), "ShowViewFinder");
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    UseTestCamera(window.viewFinder(), 320, 240);
    // The test requires 0 from VideoInputOn; the unit callback HookUnits::Take is passed as an
    // untyped pointer.
    ASSERT_EQ(window.viewFinder()->VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // QRect::right is the last column inside the frame, so left edge equal to right plus 20 leaves
    // a 19-pixel gap.
    EXPECT_EQ(window.frameGeometry().left(), main.frameGeometry().right() + 20);
    EXPECT_EQ(window.maximumSize(), QSize(320, 240));
    window.hide();
    // Hiding stores the frame geometry under Geometry/ShowViewFinder.
    EXPECT_EQ(store->value("Geometry/ShowViewFinder").toRect(), window.frameGeometry());
    // Input is turned off before the window and main are destroyed at the end of the scope.
    window.viewFinder()->VideoInputOn(false, nullptr);
}

TEST_F(CameraWindow, PictureOfTheLiveCamera)
{
    ShowViewFinder window(*store);
    UseTestCamera(window.viewFinder(), 320, 240);
    ASSERT_EQ(window.viewFinder()->VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The cast gives null if the current camera is not a TestCamera, and the assertion stops
    // there.
    auto* camera = qobject_cast<TestCamera*>(window.viewFinder()->currentCamera());
    ASSERT_NE(camera, nullptr);
    // Waits up to 20 s for ten delivered pictures, then until the item holds a picture, so the
    // grab shows the picture rather than the background.
    ASSERT_TRUE(camera->WaitForPictures(10, 20000));
    ASSERT_TRUE(WaitUntil([&] { return !window.viewFinder()->pictureItem()->Picture().isNull(); }));
    // Pending events are handled so the window is redrawn before the grab.
    QCoreApplication::processEvents();
    const QImage shown = window.grab().toImage();
    // The test picture, not the black background, fills the middle.
    const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 2);
    // A channel sum above 60 separates the picture from black, whose sum is 0.
    EXPECT_GT(qRed(middle) + qGreen(middle) + qBlue(middle), 60);
    // Screenshots go to ZUVO_SCREENSHOTS if it is set, otherwise to screenshots under the working
    // directory, with the platform name in the file name, such as camera-window-offscreen.png.
    const QString folder = qEnvironmentVariableIsSet("ZUVO_SCREENSHOTS")
                               ? qEnvironmentVariable("ZUVO_SCREENSHOTS")
                               : QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString platform = QGuiApplication::platformName();
    EXPECT_TRUE(shown.save(folder + QStringLiteral("/camera-window-%1.png").arg(platform)));
    if (platform == QLatin1String("xcb")) {
        // As the X server shows it, frame excluded.
        const QPixmap screen = window.screen()->grabWindow(window.winId());
        EXPECT_TRUE(screen.save(folder + QStringLiteral("/camera-window-x11-screen.png")));
    }
    window.viewFinder()->VideoInputOn(false, nullptr);
}
