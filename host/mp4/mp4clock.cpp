/*
 * Supplies the shared system Mp4Clock: local time of day to the millisecond from the realtime
 * clock, -1 when either call fails, and Unix seconds from time().
 */
#include "host/mp4/mp4clock.h"

#include <ctime>

namespace {

class SystemClock : public Mp4Clock {
public:
    int64_t TimeOfDayMs() override
    {
        timespec now;
        if (clock_gettime(CLOCK_REALTIME, &now) != 0)
            return -1;
        tm local;
        if (!localtime_r(&now.tv_sec, &local))
            return -1;
        return (int64_t(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 + now.tv_nsec / 1000000;
    }

    int64_t UnixSeconds() override { return int64_t(time(nullptr)); }
};

} // namespace

Mp4Clock* SystemMp4Clock()
{
    static SystemClock clock;
    return &clock;
}
