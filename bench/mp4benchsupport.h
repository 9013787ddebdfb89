// What the MP4 benchmarks share: a scratch folder, wall and CPU clocks, a
// quiet child program, and recordings of real libx264 pictures of a given
// length made with Mp4File as the recorder makes them.
#pragma once
#include "host/mp4/mp4file.h"
#include "x264units.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace mp4bench {

constexpr int kFramesPerSecond = 25;

// Seconds of the "hour" the benchmarks record: ZUVO_BENCH_MP4_SECONDS shortens it.
inline int Seconds()
{
    const char* text = getenv("ZUVO_BENCH_MP4_SECONDS");
    int seconds = text ? atoi(text) : 0;
    return seconds > 0 ? seconds : 3600;
}

inline std::string WorkDir()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/zuvo_bench_mp4_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

inline double CpuSeconds(int who)
{
    rusage usage;
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs a program with its output discarded; its exit status.
inline int RunQuiet(const std::vector<std::string>& args)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "r", stdin) || !freopen("/dev/null", "w", stdout))
            _exit(126);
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

// One GOP (an IDR and 24 P pictures) of noise at about 20 KB a picture, or
// (small) of a moving gradient at a few hundred bytes.
inline const std::vector<mp4test::AccessUnit>& Gop(bool small)
{
    static const std::vector<mp4test::AccessUnit> large = [] {
        mp4test::EncodeSettings settings;
        settings.width = 320;
        settings.height = 192;
        settings.frames = kFramesPerSecond;
        settings.keyframeInterval = kFramesPerSecond;
        settings.noise = true;
        settings.quantizer = 40;
        return mp4test::EncodeX264(settings);
    }();
    static const std::vector<mp4test::AccessUnit> little = [] {
        mp4test::EncodeSettings settings;
        settings.frames = kFramesPerSecond;
        settings.keyframeInterval = kFramesPerSecond;
        return mp4test::EncodeX264(settings);
    }();
    return small ? little : large;
}

// A clock that the recording loop sets to each picture's time.
class FrameClock : public Mp4Clock {
public:
    int64_t TimeOfDayMs() override { return timeOfDayMs; }
    int64_t UnixSeconds() override { return 1700000000; }
    int64_t timeOfDayMs = 0;
};

// Records `seconds` of the GOP repeated; false when the writer fails.
inline bool Record(const std::string& path, int seconds, bool small)
{
    const std::vector<mp4test::AccessUnit>& gop = Gop(small);
    FrameClock clock;
    Mp4File file(&clock);
    file.SetFileName(path);
    file.SetVideoFormat(small ? 160 : 320, small ? 96 : 192, kFramesPerSecond * 1000, 90000);
    file.SetAudioFormat(2, 24, 48000);
    bool ok = file.StartWriting();
    for (int64_t picture = 0; picture < int64_t(seconds) * kFramesPerSecond; ++picture) {
        clock.timeOfDayMs = picture * 1000 / kFramesPerSecond;
        const mp4test::AccessUnit& unit = gop[size_t(picture % kFramesPerSecond)];
        file.WriteAccessUnit(unit.bytes.data(), int(unit.bytes.size()), 0);
    }
    return file.Finish() && ok;
}

} // namespace mp4bench
