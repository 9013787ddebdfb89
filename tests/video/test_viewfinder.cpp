// The viewfinder with the test camera: the preferred size and the frame
// rate choice as tables, the NV21 filter when nothing matches, the formats
// preferred over Jpeg, video off while the camera runs (the camera stops
// before the surface, the queue is drained); and without a camera, for
// real: "System" finds none here, the host keeps video off, the user is told.
#include "capturefixture.h"
#include "video/videoitem.h"

#include "hostfixture.h"
#include "video/viewfinder.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QCameraInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <condition_variable>
#include <mutex>

using namespace videotest;

namespace {

// The offer defaults to YUYV with a 5 to 30 fps range, which is the range the table cases rely on
// when they give only a size.
QCameraViewfinderSettings Offer(int w, int h, QVideoFrame::PixelFormat format = QVideoFrame::Format_YUYV,
                                double minRate = 5, double maxRate = 30)
{
    return TestCamera::Offer(w, h, format, minRate, maxRate);
}

// The camera maker builds a TestCamera only for the "Test" driver and returns null for every other
// driver. It reports a front-facing camera and keeps the camera in a QPointer, which reads null
// once the viewfinder deletes it. Message boxes are recorded as title and text and answered Ok
// without being shown.
class ViewFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewFinder.SetCameraMaker([this](const QString& driver, const QString&, QCamera::Position* position) {
            if (driver != QLatin1String("Test"))
                return static_cast<TestCamera*>(nullptr);
            *position = QCamera::FrontFace;
            auto* made = new TestCamera(offers, options);
            made->setObjectName("test camera");
            camera = made;
            return made;
        });
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes.push_back({box->windowTitle(), box->text()});
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        // Video is turned off before the fixture is destroyed, so any camera is released while the
        // viewfinder and settings still exist; the box runner is then restored.
        viewFinder.VideoInputOn(false, nullptr);
        SetMessageBoxRunner(nullptr);
    }
    // When no camera was made, or it has been deleted, Selected returns default settings, so tests
    // can compare against empty settings.
    QCameraViewfinderSettings Selected() { return camera ? camera->viewfinderSettings() : QCameraViewfinderSettings(); }

    ScratchSettings settings;
    QSettings* store = &settings.store;
    QList<QCameraViewfinderSettings> offers;
    // By default each test camera is built with a frame limit of 0. The running test sets -1
    // instead.
    TestCamera::Options options = [] {
        TestCamera::Options o;
        o.frameLimit = 0;
        return o;
    }();
    // Members are initialised in declaration order, so viewFinder must come after settings, whose
    // store it is given.
    ViewFinder viewFinder{settings.store};
    QPointer<TestCamera> camera;
    std::vector<std::pair<QString, QString>> boxes;
};

} // namespace

TEST_F(ViewFinderTest, PreferredSize)
{
    // The size word packs the width into the high 16 bits and the height into the low 16, as in
    // 1280 << 16 | 720. kSizeFromSettings takes "Video/InputResolution" instead.
    const struct {
        const char* name;
        int sizeWord;
        QSize setting; // "Video/InputResolution"
        bool withCamera;
        QList<QCameraViewfinderSettings> offers;
        QSize expected;
    } cases[] = {
        {"from the settings, exact", ViewFinder::kSizeFromSettings, QSize(1280, 720), true,
         {Offer(640, 480), Offer(1280, 720), Offer(1920, 1080)}, QSize(1280, 720)},
        {"the same width wins", 1280 << 16 | 720, QSize(), true, {Offer(1280, 960), Offer(1920, 1080)},
         QSize(1280, 960)},
        {"the last of the same width", 1280 << 16 | 720, QSize(), true,
         {Offer(1280, 960), Offer(1280, 1024), Offer(1920, 1080)}, QSize(1280, 1024)},
        {"the first tall enough", 800 << 16 | 600, QSize(), true,
         {Offer(640, 480), Offer(1280, 720), Offer(1920, 1080)}, QSize(1280, 720)},
        {"nothing large enough: none", 1920 << 16 | 1080, QSize(), true, {Offer(640, 480)}, QSize()},
        {"nothing requested: the first offer", 0, QSize(), true, {Offer(800, 600), Offer(640, 480)},
         QSize(800, 600)},
        {"nothing requested, nothing offered", ViewFinder::kSizeFromSettings, QSize(), true, {}, QSize()},
        {"no camera: the request", 1280 << 16 | 720, QSize(), false, {}, QSize(1280, 720)},
        {"no camera, nothing requested", ViewFinder::kSizeFromSettings, QSize(), false, {}, QSize(320, 240)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offers = c.offers;
        store->setValue("Video/InputResolution", c.setting);
        // Only the size word and the station rate, in frames per 1000 s, vary between cases here.
        viewFinder.SetVideoParams(c.sizeWord, 500, 25000, 1000);
        if (c.withCamera) {
            viewFinder.SelectCamera(QString(), "Test");
            ASSERT_NE(camera, nullptr);
        } else {
            // Without a camera, preferredSize falls back to the requested size, or to 320 x 240
            // when nothing is requested.
            viewFinder.VideoInputOn(false, nullptr);
        }
        EXPECT_EQ(viewFinder.preferredSize(), c.expected);
    }
}

TEST_F(ViewFinderTest, ACameraThatLoadsInTheBackgroundGetsTheStationsSizeAndRate)
{
    // As Qt's cameras do: no settings until loaded, some time after load().
    options.loadMs = 150;
    // Both 1280 x 720 offers differ only in rate, 30 or 15 fps. The rate chosen after the delayed
    // load shows whether the station rate or the setting was applied.
    const QList<QCameraViewfinderSettings> camera720 = {Offer(640, 480), Offer(1280, 720, QVideoFrame::Format_YUYV, 30, 30),
                                                        Offer(1280, 720, QVideoFrame::Format_YUYV, 15, 15),
                                                        Offer(1920, 1080)};
    const struct {
        const char* name;
        int sizeWord;
        int stationRate;  // frames per 1000 s
        int settingRate;  // "Video/InputFramerate"
        QSize size;
        double rate;
    } cases[] = {
        {"1280 x 720 as asked", 1280 << 16 | 720, 0, 0, QSize(1280, 720), 30},
        {"800 x 600: the nearest larger", 800 << 16 | 600, 0, 0, QSize(1280, 720), 30},
        {"1280 x 720 at 15 fps", 1280 << 16 | 720, 15000, 0, QSize(1280, 720), 15},
        {"the chooser's 15 fps", 1280 << 16 | 720, 0, 15000, QSize(1280, 720), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offers = camera720;
        store->setValue("Video/InputDriver", "Test");
        store->setValue("Video/InputFramerate", c.settingRate);
        viewFinder.SetVideoParams(c.sizeWord, 500, c.stationRate, 1000);
        // VideoInputOn returns 0 when the camera starts. HookUnits::Take is passed as an untyped
        // pointer.
        EXPECT_EQ(viewFinder.VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 0);
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(Selected().resolution(), c.size);
        EXPECT_DOUBLE_EQ(Selected().maximumFrameRate(), c.rate);
        EXPECT_EQ(viewFinder.preferredSize(), c.size);
        // Video is switched off at the end of each case, so the next case makes a fresh camera.
        viewFinder.VideoInputOn(false, nullptr);
    }
}

TEST_F(ViewFinderTest, FrameRateAndFormatChoice)
{
    using F = QVideoFrame;
    const struct {
        const char* name;
        int stationRate;  // frames per 1000 s
        int settingRate;  // "Video/InputFramerate"
        QList<QCameraViewfinderSettings> offers;
        // Rate 29970 is 29.97 fps. An exact range beats 30 fps, and a 5 to 30 range that contains
        // it beats 60 fps. A settings rate of 25000 applies when the station gives none. YV12 is
        // outside the accepted mask, so with no rate NV12 is the first accepted. If no rate fits,
        // the first candidate is taken.
        int chosen; // index into offers
    } cases[] = {
        {"29.97 matches its exact range", 29970, 0,
         {Offer(640, 480, F::Format_YUYV, 30, 30), Offer(640, 480, F::Format_YUYV, 29.97, 29.97)}, 1},
        {"29.97 lies in 5 to 30", 29970, 0,
         {Offer(640, 480, F::Format_YUYV, 60, 60), Offer(640, 480, F::Format_YUYV, 5, 30)}, 1},
        {"the settings' rate when the station has none", 0, 25000,
         {Offer(640, 480, F::Format_YUYV, 30, 30), Offer(640, 480, F::Format_YUYV, 25, 25)}, 1},
        {"no rate at all: the first accepted", 0, 0,
         {Offer(640, 480, F::Format_YV12, 30, 30), Offer(640, 480, F::Format_NV12, 60, 60)}, 1},
        {"no fitting rate: the first candidate", 25000, 0,
         {Offer(640, 480, F::Format_YUYV, 60, 60), Offer(640, 480, F::Format_YUYV, 50, 50)}, 0},
        {"YUYV over NV12, RGB32 and Jpeg", 30000, 0,
         {Offer(640, 480, F::Format_Jpeg), Offer(640, 480, F::Format_RGB32), Offer(640, 480, F::Format_NV12),
          Offer(640, 480, F::Format_YUYV)},
         3},
        {"NV12 over RGB32 and Jpeg", 30000, 0,
         {Offer(640, 480, F::Format_Jpeg), Offer(640, 480, F::Format_RGB32), Offer(640, 480, F::Format_NV12)}, 2},
        {"RGB32 over YUV420P", 30000, 0,
         {Offer(640, 480, F::Format_YUV420P), Offer(640, 480, F::Format_RGB32)}, 1},
        {"YUV420P over Jpeg", 30000, 0,
         {Offer(640, 480, F::Format_Jpeg), Offer(640, 480, F::Format_YUV420P)}, 1},
        {"Jpeg when nothing else fits", 30000, 0,
         {Offer(640, 480, F::Format_Jpeg), Offer(640, 480, F::Format_YUYV, 60, 60)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offers = c.offers;
        store->setValue("Video/InputFramerate", c.settingRate);
        viewFinder.SetVideoParams(640 << 16 | 480, 500, c.stationRate, 1000);
        viewFinder.SelectCamera(QString(), "Test");
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(Selected(), c.offers[c.chosen]);
    }
}

// The camera offers only 640 x 480. Asking for 1280 x 720 builds settings that match no offer:
// that size in NV21, with both rate limits set to the station rate, 25 fps, or to 0 when neither
// station nor settings give a rate.
TEST_F(ViewFinderTest, ANv21FilterWhenNothingMatches)
{
    offers = {Offer(640, 480)};
    viewFinder.SetVideoParams(640 << 16 | 480, 500, 25000, 1000);
    viewFinder.SelectCamera(QString(), "Test");
    ASSERT_NE(camera, nullptr);
    for (int rate : {25000, 0}) {
        SCOPED_TRACE(rate);
        store->setValue("Video/InputFramerate", 0);
        viewFinder.SetVideoParams(640 << 16 | 480, 500, rate, 1000);
        viewFinder.ApplyViewfinderSettings(QSize(1280, 720));
        const QCameraViewfinderSettings chosen = Selected();
        EXPECT_EQ(chosen.resolution(), QSize(1280, 720));
        EXPECT_EQ(chosen.pixelFormat(), QVideoFrame::Format_NV21);
        EXPECT_FLOAT_EQ(float(chosen.minimumFrameRate()), rate ? 25.0f : 0.0f);
        EXPECT_FLOAT_EQ(float(chosen.maximumFrameRate()), rate ? 25.0f : 0.0f);
    }
}

TEST_F(ViewFinderTest, VideoOffWhileRunningStopsTheCameraFirstAndDrainsTheQueue)
{
    offers = {Offer(160, 96, QVideoFrame::Format_YUYV, 50, 50)};
    // A frame limit of -1 is set for the running camera, and 50 fps fills the queue quickly.
    options.frameLimit = -1;
    viewFinder.SetVideoParams(160 << 16 | 96, 500, 50000, 1000);
    // An encoder held at its first picture until the surface stops: pictures
    // wait in the queue when video goes off, however the machine schedules
    // the threads, and the stop must drain them.
    struct Held {
        std::mutex lock;
        std::condition_variable opened;
        bool open = false;
        std::atomic<int> encoded{0};
        // Every encode call blocks until Open is called, so the first picture holds the encoder
        // thread and later pictures pile up in the queue.
        static int Encode(void* context, const uint8_t*, int, int64_t)
        {
            auto* held = static_cast<Held*>(context);
            std::unique_lock<std::mutex> guard(held->lock);
            held->opened.wait(guard, [held] { return held->open; });
            held->encoded.fetch_add(1);
            return 0;
        }
        void Open()
        {
            std::lock_guard<std::mutex> guard(lock);
            open = true;
            opened.notify_all();
        }
    } slow;
    VideoRenderProbe* surface = viewFinder.captureSurface();
    surface->encoderThread().SetEncodeFunction(Held::Encode, &slow);
    bool cameraStillActiveAtSurfaceStop = false;
    int waitingAtSurfaceStop = 0;
    // The direct connection runs when the surface becomes inactive. It records whether the camera
    // was still active and how many pictures were waiting, then releases the encoder so the queue
    // can drain.
    QObject::connect(
        surface, &QAbstractVideoSurface::activeChanged, surface,
        [&](bool active) {
            if (!active && camera) {
                cameraStillActiveAtSurfaceStop = camera->state() == QCamera::ActiveState;
                waitingAtSurfaceStop = surface->encoderThread().Waiting();
                slow.Open();
            }
        },
        Qt::DirectConnection);
    QSignalSpy shown(&viewFinder, &ViewFinder::ShowVideoIn);

    EXPECT_EQ(viewFinder.VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 0);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->state(), QCamera::ActiveState);
    // Video is turned off only after at least three pictures wait, so the stop must deal with a
    // non-empty queue.
    ASSERT_TRUE(WaitUntil([&] { return surface->encoderThread().Waiting() >= 3; }));
    // A second QPointer keeps the camera in view, because turning video off deletes it.
    const QPointer<TestCamera> running = camera;
    const int waitingBeforeOff = surface->encoderThread().Waiting();
    EXPECT_EQ(viewFinder.VideoInputOn(false, nullptr), 0);

    EXPECT_TRUE(running.isNull()) << "the camera is deleted";
    // The camera had left the active state before the surface stopped, and after the stop the
    // encoder is closed with nothing waiting.
    EXPECT_FALSE(cameraStillActiveAtSurfaceStop);
    EXPECT_GE(waitingAtSurfaceStop, 1) << "the surface stopped with pictures queued";
    EXPECT_FALSE(surface->EncoderIsOpen());
    EXPECT_EQ(surface->encoderThread().Waiting(), 0);
    // Every picture that waited was encoded (the held one counts as waiting
    // until it is done).
    EXPECT_EQ(slow.encoded.load(), waitingAtSurfaceStop) << "the queued pictures were encoded";
    // No picture queued before video went off was dropped before the surface stopped.
    EXPECT_GE(waitingAtSurfaceStop, waitingBeforeOff);
    // ShowVideoIn fires true when the camera starts and false when video goes off; no error box
    // may appear.
    ASSERT_EQ(shown.count(), 2);
    EXPECT_TRUE(shown[0][0].toBool());
    EXPECT_FALSE(shown[1][0].toBool());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewFinderTest, ACameraErrorIsShown)
{
    offers = {Offer(160, 96)};
    QSignalSpy shown(&viewFinder, &ViewFinder::ShowVideoIn);
    EXPECT_EQ(viewFinder.VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 0);
    ASSERT_NE(camera, nullptr);
    // Fail makes the test camera report an error. The viewfinder must show exactly one box, titled
    // "Camera error", carrying the camera's own text.
    camera->Fail(QCamera::CameraError, "The camera was unplugged");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Camera error");
    EXPECT_EQ(boxes[0].second, "The camera was unplugged");
    // Its window goes: the failed camera shows nothing more.
    ASSERT_EQ(shown.count(), 2);
    EXPECT_TRUE(shown[0][0].toBool());
    EXPECT_FALSE(shown[1][0].toBool());
}

TEST_F(ViewFinderTest, WithoutACameraForReal)
{
    // Without a real camera, "System", a capture-card driver and an unknown driver must all fail
    // the same way.
    if (!QCameraInfo::availableCameras().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    auto host = std::make_unique<CLiveLib>();
    StationProfile station = hosttest::Station(ProtocolAvRtp);
    station.videoWidth = 640;
    station.videoHeight = 480;
    host->NewProfile(&station);
    // The direct connection makes the host's StartVideo call the viewfinder synchronously, so its
    // result can be checked right away.
    QObject::connect(host.get(), &CLiveLib::VideoInputOn, &viewFinder, &ViewFinder::VideoInputOn,
                     Qt::DirectConnection);
    // The viewfinder opens no box of its own: the link says it once
    // ("Can not start video input, Maybe not connected ?").
    const struct {
        const char* name;
        const char* driver;
    } cases[] = {
        {"the system's cameras: none here", "System"},
        {"the capture-card driver without a card", "Blackmagic"},
        {"an unknown driver", "Blackboard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        store->setValue("Video/InputDriver", c.driver);
        QSignalSpy shown(&viewFinder, &ViewFinder::ShowVideoIn);
        // VideoInputOn returns 1 when no camera can be made.
        EXPECT_EQ(viewFinder.VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 1);
        // The window opened for the camera goes again.
        ASSERT_EQ(shown.count(), 2);
        EXPECT_FALSE(shown[1][0].toBool());
        // StartVideo reports 1 and the host keeps video off. Even after pending events run, the
        // viewfinder has added no box.
        EXPECT_EQ(host->StartVideo(), 1);
        EXPECT_FALSE(Fields(*host).videoInputOn);
        QCoreApplication::processEvents();
        EXPECT_TRUE(boxes.empty());
        // StopVideo returns 0 even though video never came on, and the next case starts again from
        // video off.
        EXPECT_EQ(host->StopVideo(), 0);
    }
}
