#include "../enginefixture.h"
#include "../playfixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace audiotest;

namespace {

// Input and output devices run at once with a meter reader, as on air: no
// data race between the rings' writers and readers, and the monitor signal
// reaches the output.
TEST(AudioThreads, InputOutputAndMeterReadersRunTogether)
{
    Engine engine({2, 2, 20, 0});
    ASSERT_NE(engine.lib, nullptr);
    std::atomic<bool> done{false};
    std::atomic<int64_t> heard{0};

    // At least 800 blocks, and on until the output has heard the monitor
    // signal however the threads are scheduled (the deadline is for a stuck
    // thread).
    std::thread input([&] {
        std::vector<int32_t> in(2 * 240, 0x20000000);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; i < 800 || (heard.load() == 0 && std::chrono::steady_clock::now() < deadline); ++i) {
            LiveLibAudioIn(&engine.lib, in.data(), 240, 1);
            std::fill(in.begin(), in.end(), 0x20000000);
            if (i % 8 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        done.store(true);
    });
    std::thread output([&] {
        std::vector<int32_t> out(2 * 240);
        while (!done.load()) {
            LiveLibAudioOut(&engine.lib, out.data(), 240);
            for (int32_t v : out)
                if (v != 0)
                    heard.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    int32_t hold[2], peak[2];
    while (!done.load()) {
        LiveLibGetSendLevels(&engine.lib, hold, peak, 0);
        LiveLibGetReceiveLevels(&engine.lib, hold, peak);
        LiveLibSetHeadphoneGain(&engine.lib, -3.0, -3.0);
        LiveLibSetParam(&engine.lib, ParamMonitorDelayMs, 20);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    input.join();
    output.join();
    EXPECT_GT(heard.load(), 0);
}

// A file plays while the input stops and starts again and the play timer
// tops the player up: the player's reader passes between the input and the
// output thread without a data race, the file is heard on the output in
// every one of the input's silences, and no file value is torn.
TEST(AudioThreads, AFilePlaysOnWhileTheInputStopsAndStarts)
{
    constexpr int kSilences = 3;
    Engine engine({2, 2, 20, 0});
    ASSERT_NE(engine.lib, nullptr);
    PlayingFile file(engine, "stall_thr.wav", 60 * 48000);
    std::atomic<bool> done{false};
    // The silence the input is in, or -1 while it runs.
    std::atomic<int> silence{-1};
    std::atomic<int64_t> heardIn[kSilences] = {};
    std::atomic<int64_t> badValues{0};

    std::thread timer([&] {
        while (!done.load()) {
            LiveLibPlayTimer(&engine.lib);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    // Rounds of running and silence; each silence lasts until the output
    // has heard the file in it (the deadline is for a stuck thread).
    std::thread input([&] {
        std::vector<int32_t> in(2 * 240);
        for (int round = 0; round < kSilences; ++round) {
            for (int i = 0; i < 200; ++i) {
                std::fill(in.begin(), in.end(), 0);
                LiveLibAudioIn(&engine.lib, in.data(), 240, 1);
                for (int32_t v : in)
                    if (RampValue(v) < 0 || RampValue(v) > kRampPeriod)
                        badValues.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            silence.store(round);
            while (heardIn[round].load() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            silence.store(-1);
        }
        done.store(true);
    });
    // What the monitor still held when the input fell silent (50 ms) is
    // played out within the first 100 ms of output: only what comes later
    // in a silence counts as heard in it.
    std::thread output([&] {
        std::vector<int32_t> out(2 * 240);
        int32_t silentFrames = 0;
        int lastSilence = -1;
        while (!done.load()) {
            const int now = silence.load();
            silentFrames = now >= 0 && now == lastSilence ? silentFrames + 240 : 0;
            lastSilence = now;
            LiveLibAudioOut(&engine.lib, out.data(), 240);
            for (int32_t v : out) {
                if (RampValue(v) < 0 || RampValue(v) > kRampPeriod)
                    badValues.fetch_add(1);
                else if (v != 0 && silentFrames > 4800)
                    heardIn[now].fetch_add(1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    input.join();
    output.join();
    timer.join();
    for (int round = 0; round < kSilences; ++round)
        EXPECT_GT(heardIn[round].load(), 0) << "silence " << round;
    EXPECT_EQ(badValues.load(), 0);
}

} // namespace
