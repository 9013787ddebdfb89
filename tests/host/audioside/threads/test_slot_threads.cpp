// A device thread in the slots (as the Wasapi client's and the ASIO driver's
// threads call them) while the GUI thread makes and ends the engine, and
// changes what the slots read: the gate and the atomics keep them apart.
// Run under ThreadSanitizer too.
#include "hostfixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using hosttest::Station;
using hosttest::WaitFor;

namespace {

TEST(SlotThreads, ADeviceThreadRunsThroughEngineRebuildsAndSettingChanges)
{
    CLiveLib host;
    StationProfile station = Station(ProtocolRtp);
    host.NewProfile(&station);
    Fields(host).inputSampleBits.store(16);
    Fields(host).outputSampleBits.store(24);
    Fields(host).inputChannels.store(1);
    host.StartEngine(0);
    ASSERT_NE(Fields(host).engine, nullptr);
    Fields(host).audioRunning.store(true);

    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::thread device([&] {
        std::vector<int16_t> input(960, 1000);
        std::vector<uint8_t> output(3 * 2 * 480);
        while (!stop.load()) {
            host.DeviceSlots().AudioInputBuffer(reinterpret_cast<int*>(input.data()), int(input.size() * 2), 0);
            host.DeviceSlots().AudioOutputBuffer(reinterpret_cast<int*>(output.data()), int(output.size()));
            blocks.fetch_add(1);
        }
    });

    for (int round = 0; round < 40; ++round) {
        const int64_t seen = blocks.load();
        ASSERT_TRUE(WaitFor([&] { return blocks.load() > seen + 5; }, 20000)) << "round " << round;
        Fields(host).transmitting.store(round % 2 == 0);
        Fields(host).monoOutput.store(round % 3);
        Fields(host).playRate.store(44100);
        Fields(host).playing.store(round % 4 == 0);
        Fields(host).videoClockMs.store(round % 5 == 0 ? -1 : 1000 + round);
        if (round % 2 == 0)
            host.StopEngine();
        else
            host.StartEngine(0);
    }
    stop.store(true);
    device.join();
    Fields(host).playing.store(false);
    Fields(host).audioRunning.store(false);
    EXPECT_GT(blocks.load(), 200);
}

} // namespace
