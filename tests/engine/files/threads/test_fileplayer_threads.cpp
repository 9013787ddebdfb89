// The file player between its three threads: the capture thread reads while
// the play timer thread renders, and the GUI thread starts new plays (which
// replaces the renderer and frees the blocks of the previous one) and stops
// and starts the output. Under ThreadSanitizer and AddressSanitizer this
// catches a renderer freed while read and unsynchronised ring hand-over.
#include "engine/files/fileplayer.h"
#include "../renderfixture.h"
#include "../wavfixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace wavfixture;
using namespace renderfixture;

namespace {

// Frame i holds i % 20000 + 1 (never 0): consecutive frames differ by one.
std::string Ramp(const std::string& name, int rate, int frames, int channels)
{
    std::string path = TempPath(name);
    WriteFile(path, Wav16(channels, rate, frames, [](int i, int) { return i % 20000 + 1; }));
    return path;
}

TEST(FilePlayerThreads, NewPlaysWhileTheCaptureAndTimerThreadsRun)
{
    Items items({Ramp("thr_a.wav", 48000, 30000, 1), Ramp("thr_b.wav", 48000, 50000, 2), Ramp("thr_c.wav", 44100, 40000, 2)});
    // The probe fills rates and parts once, as the host does before playing.
    {
        RenderRequest probe = Request(items, kRenderNoEncoding);
        probe.mode = RenderModeProbe;
        Render(probe);
    }
    FilePlayer* player = FilePlayerCreate();
    std::atomic<bool> stop{false};
    std::atomic<int64_t> badFrames{0};
    std::atomic<int64_t> fileFrames{0};

    std::thread capture([&] {
        std::vector<int32_t> block(2 * 480);
        while (!stop.load()) {
            std::fill(block.begin(), block.end(), -65536);
            PlayerRead(player, block.data(), 480);
            // The microphone value (untouched), silence, or the ramp's values;
            // the rate conversion of the third file rings a little around
            // the ramp's jumps. Freed or torn blocks give anything else.
            for (int i = 0; i < 480; ++i) {
                int32_t v = block[size_t(2 * i)] >> 16;
                if (v == -1 || v == 0)
                    continue;
                fileFrames.fetch_add(1, std::memory_order_relaxed);
                if (v < -3000 || v > 23000)
                    badFrames.fetch_add(1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    std::thread timer([&] {
        while (!stop.load()) {
            FilePlayerTimer(player);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int plays = 0;
    while (std::chrono::steady_clock::now() < until || plays < 12) {
        PlayRequest q;
        q.channels = 2;
        q.items = items.data();
        q.itemCount = items.size();
        q.firstItem = plays % 4 == 3 ? -1 : plays % 3;
        q.sampleRate = items.data()[q.firstItem < 0 ? 0 : q.firstItem].sampleRate;
        q.startMs = plays % 2 ? 100 : -1;
        ASSERT_TRUE(FilePlayerInit(player, q, 2, 48000));
        FilePlayerSetPlaying(player, true);
        for (int i = 0; i < 5; ++i) {
            PlayRequest* info = FilePlayerInfo(player);
            ASSERT_NE(info, nullptr);
            EXPECT_GE(info->samplesDone, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (plays % 5 == 4)
            FilePlayerSetPlaying(player, false);
        ++plays;
    }
    stop.store(true);
    capture.join();
    timer.join();
    FilePlayerDestroy(player);
        EXPECT_GT(fileFrames.load(), 0);
    EXPECT_EQ(badFrames.load(), 0);
}

} // namespace
