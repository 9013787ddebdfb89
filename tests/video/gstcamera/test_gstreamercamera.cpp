// The viewfinder on a camera the toolkit loads and runs for real (a
// GStreamer camera made inside this process, see gstreamercamera.h),
// wired to the host as the main window wires them. A camera that starts
// and then fails while it runs (a frame rate it offers and cannot deliver:
// GStreamer's "Internal data stream error.") is said once, in the link's
// words, the viewfinder opens no box of its own and its window goes; a
// rate it delivers runs without a word, its window shown.
#include "../capturefixture.h"

#include "gstreamercamera.h"
#include "hostfixture.h"
#include "video/viewfinder.h"
#include "windowbase/messagebox.h"

#include <QCameraInfo>
#include <QMessageBox>

using namespace videotest;

std::mutex videotest::HookUnits::mutex;
std::vector<AccessUnit> videotest::HookUnits::units;

TEST(GStreamerCamera, ACameraThatFailsWhileItRunsIsSaidOnceInTheLinksWords)
{
    ASSERT_TRUE(UseGStreamerTestCamera());
    ASSERT_FALSE(QCameraInfo::defaultCamera().isNull()) << "the toolkit finds the test camera";
    ScratchSettings settings;
    settings.store.setValue("Video/InputDriver", "System");
    std::vector<std::pair<QString, QString>> boxes;
    SetMessageBoxRunner([&](QMessageBox* box) {
        boxes.push_back({box->windowTitle(), box->text()});
        return int(QMessageBox::Ok);
    });
    auto host = std::make_unique<CLiveLib>();
    ViewFinder viewFinder(settings.store);
    viewFinder.SetTimeMarks(&Fields(*host).videoClockMs, &Fields(*host).firstVideoMs);
    QObject::connect(host.get(), &CLiveLib::VideoInputOn, &viewFinder, &ViewFinder::VideoInputOn,
                     Qt::DirectConnection);
    QObject::connect(&viewFinder, SIGNAL(CameraFailed()), host.get(), SLOT(VideoInputLost()));
    std::vector<QString> told;
    QObject::connect(host.get(), &CLiveLib::VideoInputFailed, host.get(), [&](QString text) { told.push_back(text); });
    // The camera window's visibility, as the main window sets it.
    bool shown = false;
    QObject::connect(&viewFinder, &ViewFinder::ShowVideoIn, host.get(), [&](bool on) { shown = on; });

    const struct {
        const char* name;
        int frameRate; // frames per 1000 s
        bool runs;
    } cases[] = {
        {"1280 x 720 at 30: delivered", 30000, true},
        {"1280 x 720 at 15: offered, not delivered", 15000, false},
        {"and at 30 again", 30000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        told.clear();
        StationProfile station = hosttest::Station(ProtocolAvRtp);
        station.videoWidth = 1280;
        station.videoHeight = 720;
        station.videoFrameRate = c.frameRate;
        host->NewProfile(&station);
        viewFinder.SetVideoParams(1280 << 16 | 720, 500, c.frameRate, 1000);
        Fields(*host).videoClockMs.store(-1);

        ASSERT_EQ(host->StartVideo(), 0) << "the camera starts";
        ASSERT_NE(viewFinder.currentCamera(), nullptr);
        EXPECT_EQ(viewFinder.currentCamera()->viewfinderSettings().resolution(), QSize(1280, 720));
        EXPECT_DOUBLE_EQ(viewFinder.currentCamera()->viewfinderSettings().maximumFrameRate(), c.frameRate / 1000.0);
        EXPECT_TRUE(shown) << "the camera window opens";
        if (c.runs) {
            EXPECT_TRUE(WaitUntil([&] { return Fields(*host).videoClockMs.load() >= 0; })) << "pictures arrive";
            EXPECT_TRUE(Fields(*host).videoInputOn);
        } else {
            ASSERT_TRUE(WaitUntil([&] { return !told.empty(); })) << "the user is told";
            EXPECT_FALSE(Fields(*host).videoInputOn);
            EXPECT_LT(Fields(*host).videoClockMs.load(), 0) << "no picture came";
        }
        EXPECT_EQ(shown, c.runs) << "the window of a failed camera goes";
        // Nothing more comes, from the link or from the viewfinder.
        for (int k = 0; k < 20; ++k)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (c.runs)
            EXPECT_TRUE(told.empty());
        else
            EXPECT_EQ(told, std::vector<QString>{QStringLiteral("Can not start video input, Maybe not connected ?")});
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].second.toStdString());
        EXPECT_EQ(host->StopVideo(), 0);
    }
    SetMessageBoxRunner(nullptr);
}
