// The capture times: pictures without a time of their own (time of day minus
// two periods, then one period each), pictures stamped from 0 (moved onto
// the time of day, spacing kept), cameras that stamp the time of day
// already, and a reset.
#include "video/capturestamp.h"

#include <gtest/gtest.h>

TEST(CaptureStamp, TimesFollowTheTable)
{
    constexpr int64_t kDay = 10LL * 3600 * 1000000; // 10:00 in µs
    constexpr int kPeriod = 33333;                  // 30 pictures a second
    const struct {
        const char* name;
        int64_t start[4]; // -1: no time
        int64_t timeOfDay[4];
        int64_t expected[4];
    } cases[] = {
        {"without times",
         {-1, -1, -1, -1},
         {kDay, kDay + 5000, kDay + 99999, kDay},
         {kDay - 2 * kPeriod, kDay - kPeriod, kDay, kDay + kPeriod}},
        {"stamped from 0",
         {0, 33333, 66666, 100000},
         {kDay, kDay + 40000, kDay + 60000, kDay + 100000},
         {kDay, kDay + 33333, kDay + 66666, kDay + 100000}},
        {"stamped from the pipeline's running time",
         {1500000, 1533333, 1566666, 1600000},
         {kDay, kDay + 33000, kDay + 70000, kDay + 99000},
         {kDay, kDay + 33333, kDay + 66666, kDay + 100000}},
        {"stamped with the time of day already",
         {kDay - 200, kDay + 33133, kDay + 66466, kDay + 99800},
         {kDay, kDay + 33000, kDay + 70000, kDay + 99000},
         {kDay, kDay + 33333, kDay + 66666, kDay + 100000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureStamp stamp;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(stamp.Stamp(c.start[i], kPeriod, c.timeOfDay[i]), c.expected[i]) << i;
        stamp.Reset();
        EXPECT_EQ(stamp.Stamp(c.start[0], kPeriod, c.timeOfDay[0] + 7), c.expected[0] + 7) << "after a reset";
    }
}

TEST(CaptureStamp, TheTimeOfDayIsToday)
{
    const int64_t now = CaptureTimeOfDayUs();
    EXPECT_GE(now, 0);
    EXPECT_LT(now, 24LL * 3600 * 1000000);
}
