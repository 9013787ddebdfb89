// Speed of the MP4 reader and cutter against ffmpeg's tools on the same files:
//  - CutToFile of 3 s (2 to 5 s) from a 1-hour recording (20 KB pictures)
//    with the 3 s WAV of the range, against "ffmpeg -ss 2 -to 5 ... -c copy"
//    (into QuickTime: its MP4 muxer takes no 24-bit PCM);
//  - Open of a 10-hour recording (small pictures: the tables are what counts)
//    against "ffprobe -show_format";
//  - a remux without range of the 1-hour recording against cp of the file.
// Counters: our and their wall and CPU seconds and the ratios (below 1: we
// are faster). ZUVO_BENCH_MP4_SECONDS shortens the hour (the long file is ten
// times as long).
#include "mp4benchsupport.h"
#include "sidefiles.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mp4bench;

struct Times {
    double wall = 0;
    double cpu = 0;
};

template <typename Work>
Times Ours(Work work)
{
    double cpu0 = CpuSeconds(RUSAGE_SELF);
    double wall0 = Now();
    work();
    return {Now() - wall0, CpuSeconds(RUSAGE_SELF) - cpu0};
}

Times Theirs(const std::vector<std::string>& args, bool* ok)
{
    double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
    double wall0 = Now();
    *ok = RunQuiet(args) == 0 && *ok;
    return {Now() - wall0, CpuSeconds(RUSAGE_CHILDREN) - cpu0};
}

void Report(benchmark::State& state, const Times& ours, const Times& theirs)
{
    state.counters["ours_wall_s"] = ours.wall;
    state.counters["ours_cpu_s"] = ours.cpu;
    state.counters["theirs_wall_s"] = theirs.wall;
    state.counters["theirs_cpu_s"] = theirs.cpu;
    state.counters["wall_ratio"] = theirs.wall > 0 ? ours.wall / theirs.wall : 0;
    state.counters["cpu_ratio"] = theirs.cpu > 0 ? ours.cpu / theirs.cpu : 0;
}

const std::string& HourRecording()
{
    static const std::string path = [] {
        std::string p = WorkDir() + "/hour.mp4";
        return Record(p, Seconds(), false) ? p : std::string();
    }();
    return path;
}

const std::string& RangeWav()
{
    static const std::string path = [] {
        std::string p = WorkDir() + "/range.wav";
        mp4test::WriteWav(p, 48000, 2, 24, 3);
        return p;
    }();
    return path;
}

void BM_CutThreeSeconds(benchmark::State& state)
{
    if (HourRecording().empty()) {
        state.SkipWithError("no recording");
        return;
    }
    Times ours, theirs;
    bool ok = true;
    const std::string output = WorkDir() + "/cut.mp4";
    for (auto _ : state) {
        ours = Ours([&] {
            Mp4File cutter;
            cutter.SetCutRange(2000, 5000);
            ok = cutter.CutToFile(output, HourRecording(), RangeWav());
        });
        theirs = Theirs({"ffmpeg", "-v", "error", "-y", "-ss", "2", "-to", "5", "-i", HourRecording(), "-i", RangeWav(),
                         "-map", "0:v", "-map", "1:a", "-c", "copy", "-f", "mov", WorkDir() + "/cut-ffmpeg.mov"},
                        &ok);
    }
    if (!ok)
        state.SkipWithError("a cut failed");
    Report(state, ours, theirs);
}
BENCHMARK(BM_CutThreeSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenTenHours(benchmark::State& state)
{
    const std::string path = WorkDir() + "/tenhours.mp4";
    if (!Record(path, Seconds() * 10, true)) {
        state.SkipWithError("no recording");
        return;
    }
    Times ours, theirs;
    bool ok = true;
    for (auto _ : state) {
        ours = Ours([&] {
            Mp4File reader;
            ok = reader.Open(path) && reader.Movie().tracks.at(1).sampleCount == uint32_t(Seconds()) * 250;
        });
        theirs = Theirs({"ffprobe", "-v", "error", "-show_format", path}, &ok);
    }
    if (!ok)
        state.SkipWithError("an open failed");
    Report(state, ours, theirs);
    unlink(path.c_str());
}
BENCHMARK(BM_OpenTenHours)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RemuxWithoutRange(benchmark::State& state)
{
    if (HourRecording().empty()) {
        state.SkipWithError("no recording");
        return;
    }
    Times ours, theirs;
    bool ok = true;
    for (auto _ : state) {
        ours = Ours([&] {
            Mp4File cutter;
            ok = cutter.CutToFile(WorkDir() + "/remux.mp4", HourRecording(), RangeWav());
        });
        theirs = Theirs({"cp", HourRecording(), WorkDir() + "/copy.mp4"}, &ok);
    }
    if (!ok)
        state.SkipWithError("a remux failed");
    Report(state, ours, theirs);
}
BENCHMARK(BM_RemuxWithoutRange)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : {"hour.mp4", "range.wav", "cut.mp4", "cut-ffmpeg.mov", "remux.mp4", "copy.mp4"})
        unlink((WorkDir() + "/" + name).c_str());
    rmdir(WorkDir().c_str());
    return 0;
}
