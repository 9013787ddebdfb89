// What the benchmarks that measure the built program from outside share:
// finding tools, reading /proc files (a process's CPU and wake-ups, thread
// by thread), running themselves again on a virtual X display of their own,
// and the list of programs to measure.
#pragma once

#include "tests/support/childprocess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace benchsupport {

inline bool OnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after `key` in a /proc status text; 0 when it is not there.
inline long long FieldAfter(const std::string& text, const char* key)
{
    const size_t at = text.find(key);
    return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + std::strlen(key));
}

// Runs this benchmark once more, with the same arguments, under
// xdisplayScript (tests/support/xdisplay.sh, which starts Xvfb on a display
// number it picks itself), unless the environment variable `marker` says it
// runs there already or Xvfb is missing. Returns only when it does not run
// again: false when the run could not start.
inline bool RunOnOwnDisplay(int argc, char** argv, const char* marker, const char* xdisplayScript)
{
    if (std::getenv(marker) || !OnPath("Xvfb"))
        return true;
    const std::string self = testsupport::ThisProgram();
    std::vector<const char*> again = {"bash", xdisplayScript, "1280x900x24", self.c_str()};
    again.insert(again.end(), argv + 1, argv + argc);
    again.push_back(nullptr);
    setenv(marker, "1", 1);
    execvp("bash", const_cast<char* const*>(again.data()));
    std::perror("bash");
    return false;
}

// The programs to measure: the paths in the environment variable
// (separated by ':'), or else the built one.
inline std::vector<std::string> ProgramsToMeasure(const char* variable, const std::string& built)
{
    std::vector<std::string> programs;
    const char* listed = std::getenv(variable);
    std::stringstream list(listed ? listed : "");
    std::string program;
    while (std::getline(list, program, ':'))
        if (!program.empty())
            programs.push_back(program);
    if (programs.empty())
        programs.push_back(built);
    return programs;
}

// What the threads of one name used: CPU (nanoseconds on a core, from
// /proc/<pid>/task/<tid>/schedstat), wake-ups (voluntary context switches:
// the thread slept and something woke it) and preemptions (involuntary ones).
struct ThreadUsage {
    long long cpuNs = 0;
    long long wakeups = 0;
    long long preempted = 0;
    int count = 0; // threads of that name
};

struct ProcessUsage {
    long long cpuNs = 0;
    long long wakeups = 0;
    long long preempted = 0;
    int threads = 0;
    std::map<std::string, ThreadUsage> byName; // the main thread apart, as "<name> (main)"
};

inline ProcessUsage ReadUsage(pid_t pid)
{
    ProcessUsage usage;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(base.c_str());
    if (!tasks)
        return usage;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = base + "/" + entry->d_name;
        std::string name = ReadAll(task + "/comm");
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        if (std::atoi(entry->d_name) == pid)
            name += " (main)";
        const std::string status = ReadAll(task + "/status");
        ThreadUsage thread;
        thread.cpuNs = std::atoll(ReadAll(task + "/schedstat").c_str());
        thread.wakeups = FieldAfter(status, "\nvoluntary_ctxt_switches:");
        thread.preempted = FieldAfter(status, "nonvoluntary_ctxt_switches:");
        usage.cpuNs += thread.cpuNs;
        usage.wakeups += thread.wakeups;
        usage.preempted += thread.preempted;
        ++usage.threads;
        ThreadUsage& named = usage.byName[name];
        named.cpuNs += thread.cpuNs;
        named.wakeups += thread.wakeups;
        named.preempted += thread.preempted;
        ++named.count;
    }
    closedir(tasks);
    return usage;
}

// What was used from `before` to `after`, thread name by thread name (a
// thread that ended meanwhile is not counted: its use left with it).
inline ProcessUsage UsageBetween(const ProcessUsage& before, const ProcessUsage& after)
{
    ProcessUsage used;
    used.threads = after.threads;
    for (const auto& [name, now] : after.byName) {
        const auto then = before.byName.find(name);
        ThreadUsage delta = now;
        if (then != before.byName.end()) {
            delta.cpuNs = std::max(0LL, now.cpuNs - then->second.cpuNs);
            delta.wakeups = std::max(0LL, now.wakeups - then->second.wakeups);
            delta.preempted = std::max(0LL, now.preempted - then->second.preempted);
        }
        used.cpuNs += delta.cpuNs;
        used.wakeups += delta.wakeups;
        used.preempted += delta.preempted;
        used.byName[name] = delta;
    }
    return used;
}

// Adds one window's use to a sum over windows.
inline void AddUsage(ProcessUsage* sum, const ProcessUsage& used)
{
    sum->cpuNs += used.cpuNs;
    sum->wakeups += used.wakeups;
    sum->preempted += used.preempted;
    sum->threads = used.threads;
    for (const auto& [name, delta] : used.byName) {
        ThreadUsage& into = sum->byName[name];
        into.cpuNs += delta.cpuNs;
        into.wakeups += delta.wakeups;
        into.preempted += delta.preempted;
        into.count = delta.count;
    }
}

// The threads that ran over `seconds`, most CPU first: per cent of a core,
// wake-ups and preemptions a second.
inline void PrintThreads(const ProcessUsage& used, double seconds, const char* indent)
{
    std::vector<std::pair<std::string, ThreadUsage>> byCpu(used.byName.begin(), used.byName.end());
    std::sort(byCpu.begin(), byCpu.end(), [](const auto& a, const auto& b) {
        return a.second.cpuNs != b.second.cpuNs ? a.second.cpuNs > b.second.cpuNs
                                                : a.second.wakeups > b.second.wakeups;
    });
    std::printf("%s%-24s %8s %12s %12s\n", indent, "thread (count)", "% core", "wake-ups/s", "preempted/s");
    for (const auto& [name, usage] : byCpu) {
        if (usage.cpuNs == 0 && usage.wakeups == 0 && usage.preempted == 0)
            continue;
        const std::string label = name + " x" + std::to_string(usage.count);
        std::printf("%s%-24s %8.3f %12.2f %12.2f\n", indent, label.c_str(), 100.0 * double(usage.cpuNs) / 1e9 / seconds,
                    double(usage.wakeups) / seconds, double(usage.preempted) / seconds);
    }
}

// The load averages (/proc/loadavg's first three fields).
inline std::string LoadAverage()
{
    std::string text = ReadAll("/proc/loadavg");
    size_t at = 0;
    for (int field = 0; field < 3 && at != std::string::npos; ++field)
        at = text.find(' ', at + 1);
    return text.substr(0, at);
}

} // namespace benchsupport
