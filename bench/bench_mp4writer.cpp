// Speed of the recording writer: one hour of 25 fps video in units of about
// 20 KB (one GOP of real libx264 pictures repeated) handed to
// Mp4File::WriteAccessUnit and finished, against ffmpeg copying the same
// pictures from a raw H.264 file into MP4 ("-f h264 -i raw.h264 -c copy").
// Counters: wall and CPU time of each, and our/ffmpeg ratios (below 1: we
// are faster). ZUVO_BENCH_MP4_SECONDS shortens the hour.
#include "host/mp4/mp4file.h"
#include "x264units.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFramesPerSecond = 25;

int Seconds()
{
    const char* text = getenv("ZUVO_BENCH_MP4_SECONDS");
    int seconds = text ? atoi(text) : 0;
    return seconds > 0 ? seconds : 3600;
}

std::string WorkDir()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/zuvo_bench_mp4_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

double CpuSeconds(int who)
{
    rusage usage;
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One GOP (an IDR and 24 P pictures of noise) of about 20 KB a picture.
const std::vector<mp4test::AccessUnit>& Gop()
{
    static const std::vector<mp4test::AccessUnit> gop = [] {
        mp4test::EncodeSettings settings;
        settings.width = 320;
        settings.height = 192;
        settings.frames = kFramesPerSecond;
        settings.keyframeInterval = kFramesPerSecond;
        settings.noise = true;
        settings.quantizer = 40;
        return mp4test::EncodeX264(settings);
    }();
    return gop;
}

// A clock that moves one frame time per reading pair, so the file's timing
// is that of a real hour.
class FrameClock : public Mp4Clock {
public:
    int64_t TimeOfDayMs() override { return timeOfDayMs; }
    int64_t UnixSeconds() override { return 1700000000; }
    int64_t timeOfDayMs = 0;
};

int RunQuiet(const std::vector<std::string>& args)
{
    pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "r", stdin);
        freopen("/dev/null", "w", stdout);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_RecordOneHour(benchmark::State& state)
{
    const std::vector<mp4test::AccessUnit>& gop = Gop();
    if (gop.size() != size_t(kFramesPerSecond)) {
        state.SkipWithError("libx264 gave no pictures");
        return;
    }
    const int seconds = Seconds();
    const std::string raw = WorkDir() + "/raw.h264";
    const std::string ours = WorkDir() + "/ours.mp4";
    const std::string theirs = WorkDir() + "/ffmpeg.mp4";

    // The same pictures as a raw Annex B file for ffmpeg.
    uint64_t unitBytes = 0;
    for (const mp4test::AccessUnit& unit : gop)
        unitBytes += unit.bytes.size();
    FILE* rawFile = fopen(raw.c_str(), "wb");
    if (!rawFile) {
        state.SkipWithError("cannot write the raw file");
        return;
    }
    for (int s = 0; s < seconds; ++s)
        for (const mp4test::AccessUnit& unit : gop)
            fwrite(unit.annexB.data(), 1, unit.annexB.size(), rawFile);
    fclose(rawFile);

    double oursWall = 0, oursCpu = 0, theirsWall = 0, theirsCpu = 0;
    bool ok = true;
    for (auto _ : state) {
        FrameClock clock;
        double cpu0 = CpuSeconds(RUSAGE_SELF);
        double wall0 = Now();
        Mp4File file(&clock);
        file.SetFileName(ours);
        file.SetVideoFormat(320, 192, kFramesPerSecond * 1000, 90000);
        file.SetAudioFormat(2, 24, 48000);
        ok = file.StartWriting();
        for (int64_t picture = 0; picture < int64_t(seconds) * kFramesPerSecond; ++picture) {
            clock.timeOfDayMs = picture * 1000 / kFramesPerSecond;
            const mp4test::AccessUnit& unit = gop[size_t(picture % kFramesPerSecond)];
            file.WriteAccessUnit(unit.bytes.data(), int(unit.bytes.size()), 0);
        }
        ok = file.Finish() && ok;
        oursWall = Now() - wall0;
        oursCpu = CpuSeconds(RUSAGE_SELF) - cpu0;

        double childCpu0 = CpuSeconds(RUSAGE_CHILDREN);
        wall0 = Now();
        int status = RunQuiet({"ffmpeg", "-v", "error", "-y", "-r", std::to_string(kFramesPerSecond), "-f", "h264", "-i",
                               raw, "-c", "copy", theirs});
        theirsWall = Now() - wall0;
        theirsCpu = CpuSeconds(RUSAGE_CHILDREN) - childCpu0;
        if (status != 0)
            state.SkipWithError("ffmpeg failed");
    }
    if (!ok)
        state.SkipWithError("the writer failed");
    state.counters["seconds_of_video"] = seconds;
    state.counters["unit_kB"] = double(unitBytes) / gop.size() / 1000.0;
    state.counters["ours_wall_s"] = oursWall;
    state.counters["ours_cpu_s"] = oursCpu;
    state.counters["ffmpeg_wall_s"] = theirsWall;
    state.counters["ffmpeg_cpu_s"] = theirsCpu;
    state.counters["wall_ratio"] = theirsWall > 0 ? oursWall / theirsWall : 0;
    state.counters["cpu_ratio"] = theirsCpu > 0 ? oursCpu / theirsCpu : 0;
    unlink(raw.c_str());
    unlink(ours.c_str());
    unlink(theirs.c_str());
    rmdir(WorkDir().c_str());
}
BENCHMARK(BM_RecordOneHour)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
