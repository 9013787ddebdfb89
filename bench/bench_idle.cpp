// The idle cost of the program, measured from outside: the built program is
// started on a virtual X display of its own (the benchmark runs itself again
// under tests/support/xdisplay.sh, which starts Xvfb on a display number it
// picks itself) with a scratch HOME and XDG folders, as a new user's, with no
// audio server and no call. Once its main window is mapped and a settling
// time has passed, the process's CPU time (user + system, from
// /proc/<pid>/stat, and the nanoseconds on CPU of all its threads from
// /proc/<pid>/task/*/schedstat) and its wake-ups (context switches of all its
// threads, from /proc/<pid>/task/*/status) are read over the measuring time.
// Reported: per cent of one core, wake-ups per second (voluntary and
// involuntary) and the thread count. The program and Xvfb are stopped by
// their process ids.
// ZUVO_IDLE_PROGRAMS (paths separated by ':') measures other builds in the
// same run, one after the other (for example an older build beside this one).
// A benchmark: it measures and prints; it fails nothing. Skipped without
// Xvfb or xwininfo.
#include "bench/outsideprogram.h"
#include "tests/support/childprocess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using benchsupport::FieldAfter;
using benchsupport::OnPath;
using benchsupport::ReadAll;

using Clock = std::chrono::steady_clock;

constexpr int kSettleSeconds = 5;
constexpr int kMeasureSeconds = 20;
constexpr int kWindowWaitSeconds = 60;
// Set for the run under xdisplay.sh, whose DISPLAY is then this benchmark's own.
constexpr const char* kOwnDisplay = "ZUVO_IDLE_OWN_DISPLAY";

// A scratch HOME with XDG folders, removed at the end.
class ScratchHome {
public:
    ScratchHome()
    {
        char pattern[] = "/tmp/zuvo-idle-XXXXXX";
        if (mkdtemp(pattern))
            path_ = pattern;
        mkdir((path_ + "/run").c_str(), 0700);
    }
    ~ScratchHome()
    {
        if (!path_.empty())
            std::system(("rm -rf '" + path_ + "'").c_str());
    }
    std::vector<std::string> Environment(const std::string& display) const
    {
        return {"DISPLAY=" + display,
                "HOME=" + path_,
                "XDG_CONFIG_HOME=" + path_ + "/.config",
                "XDG_DATA_HOME=" + path_ + "/.local/share",
                "XDG_CACHE_HOME=" + path_ + "/.cache",
                "XDG_RUNTIME_DIR=" + path_ + "/run",
                // No audio server: nothing answers there.
                "PULSE_SERVER=unix:" + path_ + "/run/no-pulse",
                "QT_QPA_PLATFORM=xcb"};
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

bool MainWindowMapped(const std::string& display)
{
    const std::string command = "xwininfo -display " + display + " -root -tree 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return false;
    bool found = false;
    char line[1024];
    while (fgets(line, sizeof line, out))
        found = found || std::strstr(line, "\"ZUVO LIVE SE\"") != nullptr;
    pclose(out);
    return found;
}

struct Usage {
    long long ticks = 0;       // user + system, clock ticks
    long long cpuNs = 0;       // all threads, on CPU
    long long voluntary = 0;   // all threads
    long long involuntary = 0; // all threads
    int threads = 0;
};

Usage Read(pid_t pid)
{
    Usage usage;
    const std::string base = "/proc/" + std::to_string(pid);
    const std::string stat = ReadAll(base + "/stat");
    // The fields after the command's closing parenthesis: state is field 3,
    // utime 14, stime 15.
    const size_t close = stat.rfind(')');
    if (close != std::string::npos) {
        std::stringstream fields(stat.substr(close + 2));
        std::string field;
        for (int index = 3; index <= 15 && fields >> field; ++index)
            if (index == 14 || index == 15)
                usage.ticks += std::atoll(field.c_str());
    }
    DIR* tasks = opendir((base + "/task").c_str());
    if (!tasks)
        return usage;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = base + "/task/" + entry->d_name;
        const std::string status = ReadAll(task + "/status");
        usage.voluntary += FieldAfter(status, "voluntary_ctxt_switches:");
        usage.involuntary += FieldAfter(status, "nonvoluntary_ctxt_switches:");
        usage.cpuNs += std::atoll(ReadAll(task + "/schedstat").c_str());
        ++usage.threads;
    }
    closedir(tasks);
    return usage;
}

void BM_IdleMainWindow(benchmark::State& state, const std::string& program)
{
    if (!OnPath("Xvfb") || !OnPath("xwininfo")) {
        state.SkipWithError("Xvfb or xwininfo is missing");
        return;
    }
    const char* display = std::getenv("DISPLAY");
    if (!std::getenv(kOwnDisplay) || !display || !*display) {
        state.SkipWithError("no virtual X display of its own");
        return;
    }
    ScratchHome home;
    testsupport::ChildProcess child;
    if (!child.Start({program}, home.Path() + "/program.log", home.Environment(display))) {
        state.SkipWithError("the program did not start");
        return;
    }
    const auto windowDeadline = Clock::now() + std::chrono::seconds(kWindowWaitSeconds);
    while (!MainWindowMapped(display) && Clock::now() < windowDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!MainWindowMapped(display)) {
        state.SkipWithError("the main window never showed");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    double percent = 0, percentTicks = 0, voluntary = 0, involuntary = 0;
    int threads = 0;
    for (auto _ : state) {
        const Usage before = Read(child.Pid());
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
        const Usage after = Read(child.Pid());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        percent = 100.0 * double(after.cpuNs - before.cpuNs) / 1e9 / seconds;
        percentTicks = 100.0 * double(after.ticks - before.ticks) / double(ticksPerSecond) / seconds;
        voluntary = double(after.voluntary - before.voluntary) / seconds;
        involuntary = double(after.involuntary - before.involuntary) / seconds;
        threads = after.threads;
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_percent"] = percent;
    state.counters["cpu_percent_stat"] = percentTicks;
    state.counters["wakeups_per_s"] = voluntary;
    state.counters["preempted_per_s"] = involuntary;
    state.counters["threads"] = threads;
    std::printf("%s: idle main window over %d s: %.3f %% of a core (%.2f %% from the tick counts), %.1f wake-ups/s, "
                "%.1f preemptions/s, %d threads\n",
                program.c_str(), kMeasureSeconds, percent, percentTicks, voluntary, involuntary, threads);
    child.Kill();
}

} // namespace

int main(int argc, char** argv)
{
    // Once more on a virtual X display of its own, with the same arguments.
    if (!benchsupport::RunOnOwnDisplay(argc, argv, kOwnDisplay, ZUVO_XDISPLAY_SCRIPT))
        return 1;
    for (const std::string& path : benchsupport::ProgramsToMeasure("ZUVO_IDLE_PROGRAMS", ZUVO_PROGRAM))
        benchmark::RegisterBenchmark(("BM_IdleMainWindow/" + path).c_str(), BM_IdleMainWindow, path)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
