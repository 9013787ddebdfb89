// The capture-card layer's threads on the virtual card (run under
// ThreadSanitizer too): a decoder thread putting pictures at its own pace
// while the card's completion thread schedules, closed while both run and
// opened again; the card's input thread delivering into the capture
// surface while the GUI thread turns video on and off.
#include "video/capturefixture.h"
#include "video/decklink/virtualcard.h"

#include "video/decklink/bmcamera.h"
#include "video/decklink/decklinkoutput.h"
#include "video/viewfinder.h"

#include <gtest/gtest.h>

#include <pthread.h>

using namespace videotest;

std::mutex videotest::HookUnits::mutex;
std::vector<AccessUnit> videotest::HookUnits::units;

TEST(DeckLinkThreads, PuttingWhileTheCardCompletesAndClosing)
{
    InstalledCard installed;
    installed.card.SetKeep(VirtualDeckLink::Keep::Nothing);
    constexpr int kW = 352, kH = 288;
    std::vector<uint8_t> nv12(size_t(kW) * kH * 3 / 2, 90);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const size_t before = installed.card.ScheduledCount();
        ASSERT_EQ(DeckLinkOpenOutput(kW, kH, 25, kCardOutput), 0);
        std::atomic<bool> stopPutting{false};
        std::atomic<int> put{0};
        // The decoder: 25 pictures a second; the last round is closed under it.
        std::thread decoder([&] {
            pthread_setname_np(pthread_self(), "decoder");
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; i < 40 && !stopPutting.load(); ++i) {
                nv12[size_t(i)] = uint8_t(i); // a picture of its own
                DeckLinkPutFrame(kW, kH, nv12.data(), int64_t(i + 1) * 400000, nv12.data() + kW * kH);
                put.fetch_add(1);
                next += std::chrono::milliseconds(40);
                std::this_thread::sleep_until(next);
            }
        });
        if (round < 2) {
            ASSERT_TRUE(WaitFor([&] { return put.load() == 40; }));
            ASSERT_TRUE(WaitFor([&] { return installed.card.ScheduledCount() >= before + 40; }))
                << "the completion callback keeps scheduling after the last picture";
        } else {
            ASSERT_TRUE(WaitFor([&] { return put.load() >= 12; }));
        }
        DeckLinkCloseOutput();
        stopPutting.store(true);
        decoder.join();
        DeckLinkCloseOutput();
        EXPECT_EQ(installed.card.LiveObjects(), 0);
        // Within one open every frame is scheduled after the one before.
        const std::vector<VirtualScheduledFrame> scheduled = installed.card.Scheduled();
        for (size_t i = before + 1; i < scheduled.size(); ++i)
            ASSERT_GT(scheduled[i].displayTime, scheduled[i - 1].displayTime) << i;
    }
}

TEST(DeckLinkThreads, CaptureWhileVideoTurnsOnAndOff)
{
    InstalledCard installed;
    ScratchSettings settings;
    settings.store.setValue("Video/InputDriver", "Blackmagic");
    settings.store.setValue("Video/InputDevice", kCardInput);
    {
        ViewFinder viewFinder(settings.store);
        viewFinder.SetVideoParams(320 << 16 | 240, 500, 25000, 500);
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(round);
            const int before = installed.card.FramesDelivered();
            ASSERT_EQ(viewFinder.VideoInputOn(true, reinterpret_cast<void*>(&HookUnits::Take)), 0);
            ASSERT_TRUE(WaitUntil([&] { return installed.card.FramesDelivered() >= before + 3 + round; }));
            if (round % 2)
                viewFinder.ApplyViewfinderSettings(QSize(320, 240)); // the encoder reopens under the pictures
            EXPECT_EQ(viewFinder.VideoInputOn(false, nullptr), 0);
            EXPECT_EQ(installed.card.InputThreadsRunning(), 0);
        }
    }
    EXPECT_EQ(installed.card.LiveObjects(), 0);
    EXPECT_FALSE(HookUnits::Copy().empty());
}
