#include "engine/dsp/meters.h"
#include "engine/dsp/sendprocessing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// The control thread changes gains and filters while the capture thread
// processes and meters blocks and a reader polls the levels. Both channels
// always get the same settings, so a block that mixed two parameter sets
// would show as a left/right difference.
TEST(SendHandOver, EveryBlockSeesOneWholeParameterSet)
{
    SendProcessor* p = SendProcessorCreate();
    SendProcessorSetup(p, 48000);
    DirectionMeter meter;
    SetMeterWindows(&meter, 48000, 0, 300);

    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::atomic<int> blocks{0};

    std::thread capture([&] {
        const int32_t frames = 240;
        std::vector<int32_t> in(2 * frames), out(2 * frames);
        for (int32_t i = 0; i < frames; ++i)
            in[2 * i] = in[2 * i + 1] = static_cast<int32_t>(0.3 * 2147483648.0 * std::sin(i * 0.13));
        while (!done.load()) {
            ProcessSendBlock(p, in.data(), frames, 2, out.data());
            for (int32_t i = 0; i < frames; ++i)
                if (out[2 * i] != out[2 * i + 1])
                    mismatches.fetch_add(1);
            MeterSendBlock(&meter, out.data(), frames, 2);
            blocks.fetch_add(1);
        }
    });
    std::thread reader([&] {
        int32_t hold[2], peak[2];
        while (!done.load()) {
            ReadSendLevels(&meter, p, hold, peak, 0);
            EXPECT_GE(peak[0], 0);
            EXPECT_LE(peak[0], 79);
        }
    });

    AudioParams params;
    params.processingOn = 1;
    params.bandType[0] = kBandLowCut;
    params.bandFrequency[0] = 80;
    for (int i = 0; i < 2000 || blocks.load() < 200; ++i) {
        double db = -20.0 + (i % 30);
        if (i % 7 == 0) {
            params.bandsOn = static_cast<uint8_t>(i % 2);
            params.gainOffset = i % 5;
            SetSendFilters(p, params, db, db);
        } else {
            SetMicGains(p, db, db);
        }
        if (i % 100 == 0)
            std::this_thread::yield();
    }
    done.store(true);
    capture.join();
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_GE(blocks.load(), 200);
    SendProcessorDestroy(p);
}

} // namespace
