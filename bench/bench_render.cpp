// Speed of the renderer against the ffmpeg command line doing the same
// conversion: a 44.1 kHz stereo WAV of 1, 10 and 60 minutes rendered to a
// 48 kHz 16-bit WAV and to a 48 kHz MPEG Layer II Broadcast Wave file
// (256 kbit/s, twolame), each written to disk; ffmpeg with its default
// resampler and libtwolame in a WAV file. The two take turns on the same
// source file, who goes first alternating; each figure is the median of the
// turns. ffmpeg's time holds its process start (about a second here), ours
// no such thing, so the comparison that holds is the cost a further minute of
// audio adds: per_minute_s, the slope from 1 to 60 minutes of each side's
// medians (the start cancels), and its ratio. Also printed: each length's
// times and ratio (below 1: we are faster) and our speed as a multiple of
// real time.
#include "engine/base/codectable.h"
#include "engine/files/renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kMinutes[] = {1, 10, 60};

// The folder of the source and the rendered files, made on first use and
// removed with what is in it when the benchmarks end.
bool workDirMade = false;

std::string WorkDir()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/zuvo_bench_render_XXXXXX";
        const char* made = mkdtemp(pattern);
        workDirMade = made != nullptr;
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

std::string SourcePath(int minutes)
{
    return WorkDir() + "/source" + std::to_string(minutes) + ".wav";
}

void RemoveWorkDir()
{
    if (!workDirMade)
        return;
    for (int minutes : kMinutes)
        std::remove(SourcePath(minutes).c_str());
    for (const char* name : {"/ours.wav", "/ffmpeg.wav"})
        std::remove((WorkDir() + name).c_str());
    rmdir(WorkDir().c_str());
}

void PutLe(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Programme-like material: two tones, a sweep and a little noise; made once a length.
std::string SourceFile(int minutes)
{
    static std::map<int, std::string> made;
    if (made.count(minutes))
        return made[minutes];
    const uint32_t seconds = uint32_t(minutes) * 60;
    const std::string path = [&] {
        std::string p = SourcePath(minutes);
        const uint32_t frames = seconds * kRate;
        std::vector<uint8_t> header;
        header.insert(header.end(), {'R', 'I', 'F', 'F'});
        PutLe(header, 36 + frames * 4, 4);
        header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        PutLe(header, 16, 4);
        PutLe(header, 1, 2);
        PutLe(header, 2, 2);
        PutLe(header, kRate, 4);
        PutLe(header, kRate * 4, 4);
        PutLe(header, 4, 2);
        PutLe(header, 16, 2);
        header.insert(header.end(), {'d', 'a', 't', 'a'});
        PutLe(header, frames * 4, 4);
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(header.data(), 1, header.size(), f);
        std::vector<int16_t> chunk(2 * kRate);
        uint32_t noise = 12345;
        for (uint32_t second = 0; second < seconds; ++second) {
            for (int i = 0; i < kRate; ++i) {
                double t = double(second) + double(i) / kRate;
                noise = noise * 1664525u + 1013904223u;
                double n = double(int32_t(noise) >> 20) / 2048.0;
                chunk[2 * size_t(i)] = int16_t(9000 * std::sin(2 * M_PI * 440.0 * t) + 3000 * std::sin(2 * M_PI * (200.0 + 30 * (second % 60)) * t) + 400 * n);
                chunk[2 * size_t(i) + 1] = int16_t(8000 * std::sin(2 * M_PI * 997.0 * t) + 400 * n);
            }
            std::fwrite(chunk.data(), sizeof(int16_t), chunk.size(), f);
        }
        std::fclose(f);
        return p;
    }();
    made[minutes] = path;
    return path;
}

double RenderToFile(const std::string& source, int32_t codec, int32_t mode, int32_t bitrate, const std::string& target)
{
    auto start = std::chrono::steady_clock::now();
    PlaylistItem item;
    std::snprintf(item.path, sizeof item.path, "%s", source.c_str());
    RenderRequest q;
    q.mode = mode;
    q.codec = codec;
    q.bitrate = bitrate;
    q.outputRate = 48000;
    q.channels = 2;
    q.currentItem = -1;
    q.startMs = -1;
    q.itemCount = 1;
    q.items = &item;
    Renderer* r = nullptr;
    RenderOpen(&r, &q);
    int32_t length = 0;
    char extension[8];
    const uint8_t* header = RenderHeader(&r, &length, extension, false);
    FILE* out = std::fopen(target.c_str(), "wb");
    if (header && length > 0)
        std::fwrite(header, 1, size_t(length), out);
    while (RenderBlock* block = RenderNextBlock(&r, false))
        std::fwrite(block->data, 1, size_t(block->size), out);
    std::fclose(out);
    RenderClose(&r);
    PlaylistItemClear(&item);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs ffmpeg (no shell) and gives its wall time; negative when it failed.
double Ffmpeg(const std::string& source, const std::vector<std::string>& codecArgs, const std::string& target)
{
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", source, "-ar", "48000"};
    args.insert(args.end(), codecArgs.begin(), codecArgs.end());
    args.push_back(target);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("ffmpeg", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each conversion's medians by its length in minutes: ours, ffmpeg's.
std::map<std::string, std::map<int, std::pair<double, double>>> medians;

void Compare(benchmark::State& state, const char* name, int32_t codec, int32_t mode, int32_t bitrate,
             const std::vector<std::string>& ffmpegArgs)
{
    const int minutes = int(state.range(0));
    const std::string source = SourceFile(minutes);
    const std::string ours = WorkDir() + "/ours.wav";
    const std::string theirs = WorkDir() + "/ffmpeg.wav";
    std::vector<double> ourTimes, theirTimes;
    for (auto _ : state) {
        const bool oursFirst = ourTimes.size() % 2 == 0;
        double t = 0, f = 0;
        for (int side = 0; side < 2; ++side) {
            // Neither side writes over the other's file, nor meets its write-back.
            std::remove(ours.c_str());
            std::remove(theirs.c_str());
            std::system("sync");
            if ((side == 0) == oursFirst)
                t = RenderToFile(source, codec, mode, bitrate, ours);
            else
                f = Ffmpeg(source, ffmpegArgs, theirs);
        }
        if (f < 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        state.SetIterationTime(t);
        ourTimes.push_back(t);
        theirTimes.push_back(f);
    }
    const double ourMedian = Median(ourTimes), theirMedian = Median(theirTimes);
    state.counters["ours_s"] = ourMedian;
    state.counters["ffmpeg_s"] = theirMedian;
    state.counters["ratio_to_ffmpeg"] = theirMedian > 0 ? ourMedian / theirMedian : 0;
    state.counters["x_realtime"] = ourMedian > 0 ? minutes * 60 / ourMedian : 0;
    medians[name][minutes] = {ourMedian, theirMedian};
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
}

void BM_RenderTo48kWave(benchmark::State& state)
{
    Compare(state, "48 kHz WAV", CodecL16, RenderModePlain, 0, {"-c:a", "pcm_s16le", "-f", "wav"});
}

void BM_RenderTo48kMpegBroadcastWave(benchmark::State& state)
{
    Compare(state, "48 kHz MPEG Layer II Broadcast Wave", CodecMp2, RenderModeMpegBwf, 256000,
            {"-c:a", "libtwolame", "-b:a", "256k", "-f", "wav"});
}

BENCHMARK(BM_RenderTo48kWave)->Arg(1)->Arg(10)->Arg(60)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_RenderTo48kMpegBroadcastWave)
    ->Arg(1)
    ->Arg(10)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, byLength] : medians) {
        for (const auto& [minutes, times] : byLength)
            std::printf("%s, %d min: ours %.2f s, ffmpeg %.2f s (its process start included), ratio %.2f\n",
                        name.c_str(), minutes, times.first, times.second,
                        times.second > 0 ? times.first / times.second : 0);
        const auto first = byLength.find(kMinutes[0]);
        const auto last = byLength.find(kMinutes[2]);
        if (first == byLength.end() || last == byLength.end())
            continue;
        const double span = kMinutes[2] - kMinutes[0];
        const double ours = (last->second.first - first->second.first) / span;
        const double ffmpeg = (last->second.second - first->second.second) / span;
        std::printf("%s: per minute of audio, ours %.3f s, ffmpeg %.3f s, ratio %.2f (below 1: we are faster)\n",
                    name.c_str(), ours, ffmpeg, ffmpeg > 0 ? ours / ffmpeg : 0);
    }
    RemoveWorkDir();
    return 0;
}
