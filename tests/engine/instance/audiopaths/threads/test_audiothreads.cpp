#include "../enginefixture.h"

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

} // namespace
