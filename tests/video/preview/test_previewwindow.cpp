// The preview window: its skip rule, the frame size moving to the window's
// thread, standalone and embedded geometry, and decoded video shown in it
// (pictured offscreen here, and as an X server draws it in
// video.PreviewWindowPictureX11).
#include "video/capturefixture.h"

#include "h264streams.h"
#include "host/video/decoder/mfxdecoder.h"
#include "video/previewwindow.h"
#include "video/videoitem.h"
#include "video/videoview.h"
#include "windowbase/processvalues.h"

#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTest>

using namespace videotest;

namespace {

// Each test gets its own scratch settings. settings is declared before store so that it is
// constructed before store takes its address.
class Preview : public ::testing::Test {
protected:
    ScratchSettings settings;
    QSettings* store = &settings.store;
};

// A flat NV12 picture made of width * height luma bytes plus half that many interleaved chroma
// bytes, all set to one level. For 64 x 48 that is 4608 bytes.
std::vector<uint8_t> GreyNv12(int width, int height, uint8_t level)
{
    return std::vector<uint8_t>(size_t(width) * size_t(height) * 3 / 2, level);
}

} // namespace

TEST_F(Preview, SkipRuleAndFrameSize)
{
    PreviewWindow window(*store);
    const std::vector<uint8_t> picture = GreyNv12(64, 48, 128);
    const uchar* luma = picture.data();
    // The chroma plane starts after the 64 * 48 luma bytes.
    const uchar* chroma = picture.data() + 64 * 48;
    // Without a frame size nothing is shown.
    EXPECT_FALSE(window.ShowNV12Frame(luma, chroma, 10));
    // A zero width leaves FrameSize invalid.
    window.SetFrameSize(0, 48);
    EXPECT_FALSE(window.FrameSize().isValid());
    window.SetFrameSize(64, 48);
    EXPECT_EQ(window.FrameSize(), QSize(64, 48));
    struct Step {
        // -2 is used as the "leave it" marker because -1 is what the window's start time reads
        // once cleared.
        qint64 startTime; // -2: leave as it is
        qint64 time;
        bool answer;
        qint64 startAfter;
        long shownAfter;
    } steps[] = {
        {1000, 500, true, 1000, 0},  // before the start: skipped
        {-2, 999, true, 1000, 0},
        {-2, 1000, true, -1, 1},     // at the start: shown, start cleared
        {-2, 20, true, -1, 2},       // no start: everything shows
        {int64_t(3) << 32, int64_t(3) << 31, true, int64_t(3) << 32, 2}, // 64-bit times
        {-2, int64_t(3) << 32, true, -1, 3},
    };
    // ShowNV12Frame returns true for skipped frames as well as shown ones, so only FramesShown and
    // startTime tell the two cases apart. In the 64-bit row, start 3 << 32 = 12884901888 and time
    // 3 << 31 = 6442450944, so that frame is skipped.
    for (const Step& s : steps) {
        if (s.startTime != -2)
            window.SetStartTime(s.startTime);
        EXPECT_EQ(window.ShowNV12Frame(luma, chroma, s.time), s.answer) << s.time;
        EXPECT_EQ(window.startTime.load(), s.startAfter) << s.time;
        EXPECT_EQ(window.FramesShown(), s.shownAfter) << s.time;
    }
}

TEST_F(Preview, TheFrameSizeFromTheDecoderThreadReachesTheViewOnTheWindowsThread)
{
    PreviewWindow window(*store);
    // The size is set from another thread, and the view picks it up later on the window's thread,
    // which is why the next line polls.
    std::thread decoderThread([&] { window.SetFrameSize(320, 180); });
    decoderThread.join();
    ASSERT_TRUE(WaitUntil([&] { return window.View()->preferredSize() == QSize(320, 180); }));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A standalone window's maximum size follows the frame size.
    EXPECT_EQ(window.maximumSize(), QSize(320, 180));
}

TEST_F(Preview, StandaloneBesideItsParentAndRemembered)
{
    QWidget main;
    // Small enough that the first 640 x 480 rectangle fits beside it.
    main.setGeometry(10, 60, 100, 100);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    {
        PreviewWindow window(*store, &main);
        EXPECT_EQ(window.windowTitle(), "Video");
        EXPECT_TRUE(window.isSizeGripEnabled());
        EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A new window is placed 20 pixels to the right of its parent's frame.
        EXPECT_EQ(window.frameGeometry().left(), main.frameGeometry().right() + 20);
        EXPECT_EQ(window.frameGeometry().size(), QSize(640, 480));
        window.hide();
        // Hiding the window stores its frame geometry under Geometry/VideoPreview.
        EXPECT_EQ(store->value("Geometry/VideoPreview").toRect(), window.frameGeometry());
    }
    // A stored rectangle takes priority over placement beside the parent.
    store->setValue("Geometry/VideoPreview", QRect(100, 120, 400, 300));
    PreviewWindow again(*store, &main);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.frameGeometry().topLeft(), QPoint(100, 120));
}

TEST_F(Preview, EmbeddedLeavesGeometryAlone)
{
    QWidget editor;
    editor.resize(400, 300);
    PreviewWindow* pane = new PreviewWindow(*store, &editor);
    // Turned into a frameless child widget, the window neither stores its geometry nor pins its
    // maximum size to the frame, as the checks below expect.
    pane->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    pane->setSizeGripEnabled(false);
    editor.show();
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    pane->SetFrameSize(320, 180);
    QCoreApplication::processEvents();
    pane->hide();
    EXPECT_FALSE(store->contains("Geometry/VideoPreview"));
    EXPECT_NE(pane->maximumSize(), QSize(320, 180));
}

TEST_F(Preview, PictureOfDecodedVideo)
{
    // 25 pictures of 320 x 180 at 25 fps, with a keyframe every 1000 ms.
    std::vector<TimedNal> nals = EncodeWithSession(320, 180, 25, 1000);
    ASSERT_FALSE(nals.empty());
    PreviewWindow window(*store);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Create can return null, and the assertion stops the test there.
    MfxDecoder* decoder = MfxDecoder::Create(MfxDecoder::kTypeH264, "System default@System default");
    ASSERT_NE(decoder, nullptr);
    decoder->SetPreview(&window);
    for (const TimedNal& nal : nals)
        decoder->PutNal(nal.bytes.data(), int(nal.bytes.size()), nal.time);
    ASSERT_TRUE(WaitUntil([&] { return window.FramesShown() == 25; }));
    ASSERT_TRUE(WaitUntil([&] { return window.View()->preferredSize() == QSize(320, 180); }));
    // The sink is cleared before the window goes.
    decoder->SetPreview(nullptr);
    MfxDecoder::Destroy(decoder);
    // The picture item gets the decoded picture asynchronously, so the test waits for it.
    ASSERT_TRUE(WaitUntil([&] { return !window.View()->pictureItem()->Picture().isNull(); }));
    window.resize(480, 270);
    QCoreApplication::processEvents();
    const QImage shown = window.grab().toImage();
    // The test picture, not the black background: bright and varied.
    int bright = 0;
    // Every eighth pixel of the middle row is sampled, and at least one sample in three must sum
    // above 150. For a 480-wide grab that means more than 20 of 60 samples.
    for (int x = 0; x < shown.width(); x += 8) {
        const QRgb pixel = shown.pixel(x, shown.height() / 2);
        bright += qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 150;
    }
    EXPECT_GT(bright, shown.width() / 8 / 3);
    // ZUVO_SCREENSHOT_DIR chooses the folder; otherwise screenshots go under the current
    // directory.
    const QString folder = qEnvironmentVariableIsSet("ZUVO_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("ZUVO_SCREENSHOT_DIR")
                               : QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString platform = QGuiApplication::platformName();
    EXPECT_TRUE(shown.save(folder + QStringLiteral("/preview-window-%1.png").arg(platform)));
    // On X11 the window is also grabbed as the server draws it, in addition to the widget's own
    // rendering.
    if (platform == QLatin1String("xcb")) {
        const QPixmap screen = window.screen()->grabWindow(window.winId());
        EXPECT_TRUE(screen.save(folder + QStringLiteral("/preview-window-x11-screen.png")));
    }
}
