// The idle cost of the program, measured from outside: the built program is
// started on a virtual X display of its own (the benchmark runs itself again
// under tests/support/xdisplay.sh, which starts Xvfb on a display number it
// picks itself) with a scratch HOME and XDG folders, as a new user's, and no
// call, twice: with a private PulseAudio server running (the audio tests'
// server with its standard devices: the common case, where the program's
// device lists follow the server's events), and with no sound server at all.
// Once its main window is mapped and a settling time has passed, the
// process's CPU time (user + system, from /proc/<pid>/stat, and the
// nanoseconds on CPU of all its threads from /proc/<pid>/task/*/schedstat)
// and its wake-ups (voluntary context switches, from
// /proc/<pid>/task/*/status) are read over the measuring time, in total and
// thread by thread: a thread that wakes on a timer while nothing changes
// shows as wake-ups a second of its own. Nothing is compared against a peer
// here: idle is the program's own cost.
// Reported: per cent of one core, wake-ups per second (voluntary and
// involuntary), the thread count and the threads that ran. The program, the
// sound server and Xvfb are stopped by their process ids.
// ZUVO_IDLE_PROGRAMS (paths separated by ':') measures other builds in the
// same run, one after the other (for example an older build beside this one).
// A benchmark: it measures and prints; it fails nothing. Skipped without
// Xvfb or xwininfo.
#include "bench/outsideprogram.h"
#include "pulseserver.h"
#include "tests/support/childprocess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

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
    // With `pulseServer` empty, no audio server: nothing answers there.
    std::vector<std::string> Environment(const std::string& display, const std::string& pulseServer) const
    {
        return {"DISPLAY=" + display,
                "HOME=" + path_,
                "XDG_CONFIG_HOME=" + path_ + "/.config",
                "XDG_DATA_HOME=" + path_ + "/.local/share",
                "XDG_CACHE_HOME=" + path_ + "/.cache",
                "XDG_RUNTIME_DIR=" + path_ + "/run",
                "PULSE_SERVER=" + (pulseServer.empty() ? "unix:" + path_ + "/run/no-pulse" : pulseServer),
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

// User + system time of the whole process in clock ticks (/proc/<pid>/stat).
long long Ticks(pid_t pid)
{
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the command's closing parenthesis: state is field 3,
    // utime 14, stime 15.
    long long ticks = 0;
    const size_t close = stat.rfind(')');
    if (close != std::string::npos) {
        std::stringstream fields(stat.substr(close + 2));
        std::string field;
        for (int index = 3; index <= 15 && fields >> field; ++index)
            if (index == 14 || index == 15)
                ticks += std::atoll(field.c_str());
    }
    return ticks;
}

void BM_IdleMainWindow(benchmark::State& state, const std::string& program, bool soundServer)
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
    std::unique_ptr<testaudio::PulseServer> server;
    if (soundServer) {
        server = std::make_unique<testaudio::PulseServer>();
        if (!server->ok()) {
            state.SkipWithError("the sound server did not start");
            return;
        }
    }
    ScratchHome home;
    testsupport::ChildProcess child;
    if (!child.Start({program}, home.Path() + "/program.log",
                     home.Environment(display, server ? server->address() : std::string()))) {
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
    double seconds = 0, percentTicks = 0;
    benchsupport::ProcessUsage used;
    const std::string loadBefore = benchsupport::LoadAverage();
    for (auto _ : state) {
        const benchsupport::ProcessUsage before = benchsupport::ReadUsage(child.Pid());
        const long long ticksBefore = Ticks(child.Pid());
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
        used = benchsupport::UsageBetween(before, benchsupport::ReadUsage(child.Pid()));
        const long long ticks = Ticks(child.Pid()) - ticksBefore;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        percentTicks = 100.0 * double(ticks) / double(ticksPerSecond) / seconds;
        state.SetIterationTime(seconds);
    }
    const double percent = 100.0 * double(used.cpuNs) / 1e9 / seconds;
    state.counters["cpu_percent"] = percent;
    state.counters["cpu_percent_stat"] = percentTicks;
    state.counters["wakeups_per_s"] = double(used.wakeups) / seconds;
    state.counters["preempted_per_s"] = double(used.preempted) / seconds;
    state.counters["threads"] = used.threads;
    std::printf("%s, %s: idle main window over %.0f s: %.3f %% of a core (%.2f %% from the tick counts), "
                "%.2f wake-ups/s, %.2f preemptions/s, %d threads; load average %s before, %s after\n",
                program.c_str(), soundServer ? "sound server running" : "no sound server", seconds, percent,
                percentTicks, double(used.wakeups) / seconds, double(used.preempted) / seconds, used.threads,
                loadBefore.c_str(), benchsupport::LoadAverage().c_str());
    benchsupport::PrintThreads(used, seconds, "  ");
    std::fflush(stdout);
    child.Kill();
}

} // namespace

int main(int argc, char** argv)
{
    // Once more on a virtual X display of its own, with the same arguments.
    if (!benchsupport::RunOnOwnDisplay(argc, argv, kOwnDisplay, ZUVO_XDISPLAY_SCRIPT))
        return 1;
    for (const std::string& path : benchsupport::ProgramsToMeasure("ZUVO_IDLE_PROGRAMS", ZUVO_PROGRAM))
        for (const bool soundServer : {true, false})
            benchmark::RegisterBenchmark(
                ("BM_IdleMainWindow/" + path + (soundServer ? "/sound_server" : "/no_sound_server")).c_str(),
                BM_IdleMainWindow, path, soundServer)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
