#include "host/audio/coreaudio/realtime.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace coreaudio {

namespace {
// Above ordinary real-time helpers, well below the kernel's own threads and
// within what desktop systems usually grant audio programs.
constexpr int kAudioPriority = 20;
} // namespace

bool RequestRealtimeScheduling()
{
    int priority = kAudioPriority;
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0)
        priority = std::min<int>(priority, static_cast<int>(limit.rlim_cur));
    priority = std::max(priority, sched_get_priority_min(SCHED_FIFO));
    sched_param param{};
    param.sched_priority = priority;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

} // namespace coreaudio
