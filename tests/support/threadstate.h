// What a thread of this process is doing, read from /proc/self/task: found by
// its name, its voluntary context switches (each one a wake-up after it slept
// or waited), and whether it is blocked in a wait that has no deadline (a
// futex wait or a poll without a timeout: it wakes only when another thread
// or a descriptor wakes it).
// Linux only; no Qt.
#pragma once
#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

inline std::string ReadTaskFile(int tid, const char* name)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The ids of this process's threads named `name` (as pthread_setname_np set it).
inline std::vector<int> ThreadsNamed(const std::string& name)
{
    std::vector<int> found;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return found;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const int tid = std::atoi(entry->d_name);
        std::string comm = ReadTaskFile(tid, "comm");
        while (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        if (comm == name)
            found.push_back(tid);
    }
    closedir(tasks);
    return found;
}

// The thread's voluntary context switches so far; -1 when it is gone.
inline long long VoluntarySwitches(int tid)
{
    const std::string status = ReadTaskFile(tid, "status");
    const char* key = "\nvoluntary_ctxt_switches:";
    const size_t at = status.find(key);
    return at == std::string::npos ? -1 : std::atoll(status.c_str() + at + std::strlen(key));
}

// True while the thread is blocked in a futex wait with no timeout (a
// semaphore, condition or mutex wait without a deadline); false while it
// runs, sleeps on a clock or waits with a deadline.
inline bool WaitsWithoutDeadline(int tid)
{
    // "number arg1 ... arg6 sp pc" of the system call it is blocked in, or
    // "running"; futex(uaddr, op, val, timeout, ...): the timeout is arg4.
    std::istringstream fields(ReadTaskFile(tid, "syscall"));
    std::string number, uaddr, op, value, timeout;
    if (!(fields >> number >> uaddr >> op >> value >> timeout))
        return false;
    return number == std::to_string(SYS_futex) && std::strtoull(timeout.c_str(), nullptr, 16) == 0;
}

// True while the thread is blocked in poll() or ppoll() with no timeout (it
// wakes only when one of its descriptors is ready); false while it runs,
// sleeps on a clock or polls with a timeout.
inline bool PollsWithoutDeadline(int tid)
{
    // poll(fds, nfds, timeout ms: -1 for none); ppoll(fds, nfds, timeout
    // pointer: null for none, ...).
    std::istringstream fields(ReadTaskFile(tid, "syscall"));
    std::string number, fds, count, timeout;
    if (!(fields >> number >> fds >> count >> timeout))
        return false;
    const unsigned long long value = std::strtoull(timeout.c_str(), nullptr, 16);
#ifdef SYS_poll
    if (number == std::to_string(SYS_poll))
        return int(value & 0xffffffffu) < 0;
#endif
    return number == std::to_string(SYS_ppoll) && value == 0;
}

// The thread's nice value as the scheduler has it (field 19 of its stat,
// counted after the name, which may hold spaces); -100 when it is gone.
inline int NiceValue(int tid)
{
    const std::string stat = ReadTaskFile(tid, "stat");
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return -100;
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    // From the state (field 3) on, the nice value is the 17th.
    for (int i = 0; i < 17 && fields >> field; ++i) {
    }
    return fields ? std::atoi(field.c_str()) : -100;
}

// Whether a thread of this process may lower its nice value to `nice`
// (privilege, or RLIMIT_NICE): tried on a scratch thread, which ends at once.
inline bool MayLowerNiceTo(int nice)
{
    bool granted = false;
    std::thread probe([&granted, nice] {
        granted = setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice) == 0;
    });
    probe.join();
    return granted;
}

} // namespace testsupport
