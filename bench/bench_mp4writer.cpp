// Speed of the recording writer: one hour of 25 fps video in units of about
// 20 KB (one GOP of real libx264 pictures repeated) handed to
// Mp4File::WriteAccessUnit and finished, against ffmpeg copying the same
// pictures from a raw H.264 file into MP4 ("-f h264 -i raw.h264 -c copy").
// Counters: wall and CPU time of each, and our/ffmpeg ratios (below 1: we
// are faster). ZUVO_BENCH_MP4_SECONDS shortens the hour.
#include "mp4benchsupport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mp4bench;

void BM_RecordOneHour(benchmark::State& state)
{
    const std::vector<mp4test::AccessUnit>& gop = Gop(false);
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
        double cpu0 = CpuSeconds(RUSAGE_SELF);
        double wall0 = Now();
        ok = Record(ours, seconds, false);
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
