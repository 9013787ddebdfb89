// The test camera delivering on its thread while the GUI thread paints,
// resizes, changes the camera's settings and turns video off and on again,
// through the real encoder into the hook (run under ThreadSanitizer too).
#include "../capturefixture.h"

#include "video/showviewfinder.h"
#include "video/videoitem.h"
#include "video/viewfinder.h"
#include "windowbase/processvalues.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace videotest;

std::mutex videotest::HookUnits::mutex;
std::vector<AccessUnit> videotest::HookUnits::units;

TEST(CaptureThreads, DeliveringWhileTheWindowPaintsResizesAndSwitches)
{
    {
        ScratchSettings settings;
        ShowViewFinder window(settings.store);
        ViewFinder* viewFinder = window.viewFinder();
        viewFinder->SetCameraMaker([](const QString&, const QString&, QCamera::Position* position) {
            *position = QCamera::FrontFace;
            TestCamera::Options options;
            options.withTimes = false;
            return new TestCamera({TestCamera::Offer(160, 96, QVideoFrame::Format_YUYV, 100, 100),
                                   TestCamera::Offer(320, 192, QVideoFrame::Format_NV12, 100, 100)},
                                  options);
        });
        std::atomic<int64_t> clockMs{-1}, firstMs{-1};
        viewFinder->SetTimeMarks(&clockMs, &firstMs);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(round);
            viewFinder->SetVideoParams(round % 2 ? (320 << 16 | 192) : (160 << 16 | 96), 800, 100000, 500);
            ASSERT_EQ(viewFinder->VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 0);
            auto* camera = qobject_cast<TestCamera*>(viewFinder->currentCamera());
            ASSERT_NE(camera, nullptr);
            for (int step = 0; step < 6; ++step) {
                ASSERT_TRUE(camera->WaitForPictures(4 * (step + 1), 20000));
                window.resize(200 + 40 * step, 150 + 30 * step);
                window.repaint();
                QCoreApplication::processEvents();
                if (step == 3) // new settings while pictures arrive
                    viewFinder->ApplyViewfinderSettings(round % 2 ? QSize(160, 96) : QSize(320, 192));
            }
            EXPECT_EQ(viewFinder->VideoInputOn(false, nullptr), 0);
            EXPECT_GE(clockMs.load(), 0);
        }
    }
    // Every picture went through the encoder: the stream decodes.
    std::vector<DecodedPicture> decoded;
    std::vector<AccessUnit> units = HookUnits::Copy();
    EXPECT_GT(units.size(), 20u);
    EXPECT_TRUE(DecodeH264(units, &decoded));
}
