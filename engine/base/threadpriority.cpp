#include "engine/base/threadpriority.h"

#include "engine/base/trace.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> refusalTraced{false};

} // namespace

int FavourAudioThread(const char* role)
{
    const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    int current = getpriority(PRIO_PROCESS, tid);
    if (current == -1 && errno != 0)
        current = 0;
    if (current <= kAudioThreadNice)
        return current;
    if (setpriority(PRIO_PROCESS, tid, kAudioThreadNice) == 0)
        return kAudioThreadNice;
    const int refusal = errno;
    // Without the privilege, RLIMIT_NICE's soft limit sets the floor a
    // thread may go down to (20 - limit): part of the way is still worth it.
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= 40) {
        const int floor = 20 - static_cast<int>(limit.rlim_cur);
        if (floor > kAudioThreadNice && floor < current && setpriority(PRIO_PROCESS, tid, floor) == 0)
            return floor;
    }
    if (!refusalTraced.exchange(true, std::memory_order_relaxed))
        TraceLog(2, "%s thread keeps nice %d: a higher priority was refused (%s)", role ? role : "audio", current,
                 std::strerror(refusal));
    return current;
}
