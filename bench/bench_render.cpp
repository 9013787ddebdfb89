// Speed of the renderer: a 10-minute 44.1 kHz stereo WAV rendered to a
// 48 kHz 16-bit WAV and to a 48 kHz MPEG Layer II Broadcast Wave file
// (256 kbit/s, twolame), each written to disk, against the ffmpeg command
// line doing the same conversion (its default resampler; libtwolame in a
// WAV file). Counters: our time, ffmpeg's time, their ratio (below 1: we are
// faster) and our speed as a multiple of real time.
#include "engine/base/codectable.h"
#include "engine/files/renderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSeconds = 600;
constexpr int kRate = 44100;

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

void RemoveWorkDir()
{
    if (!workDirMade)
        return;
    for (const char* name : {"/source.wav", "/ours.wav", "/ffmpeg.wav"})
        std::remove((WorkDir() + name).c_str());
    rmdir(WorkDir().c_str());
}

void PutLe(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Programme-like material: two tones, a sweep and a little noise.
const std::string& SourceFile()
{
    static const std::string path = [] {
        std::string p = WorkDir() + "/source.wav";
        const uint32_t frames = kSeconds * kRate;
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
        for (uint32_t second = 0; second < kSeconds; ++second) {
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
    return path;
}

double RenderToFile(int32_t codec, int32_t mode, int32_t bitrate, const std::string& target)
{
    auto start = std::chrono::steady_clock::now();
    PlaylistItem item;
    std::snprintf(item.path, sizeof item.path, "%s", SourceFile().c_str());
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
double Ffmpeg(const std::vector<std::string>& codecArgs, const std::string& target)
{
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", SourceFile(), "-ar", "48000"};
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

void Compare(benchmark::State& state, int32_t codec, int32_t mode, int32_t bitrate, const std::vector<std::string>& ffmpegArgs)
{
    SourceFile();
    const std::string ours = WorkDir() + "/ours.wav";
    const std::string theirs = WorkDir() + "/ffmpeg.wav";
    double ourTotal = 0, theirTotal = 0;
    for (auto _ : state) {
        double t = RenderToFile(codec, mode, bitrate, ours);
        state.SetIterationTime(t);
        ourTotal += t;
        double f = Ffmpeg(ffmpegArgs, theirs);
        if (f < 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        theirTotal += f;
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ourTotal / n;
    state.counters["ffmpeg_s"] = theirTotal / n;
    state.counters["ratio_to_ffmpeg"] = theirTotal > 0 ? ourTotal / theirTotal : 0;
    state.counters["x_realtime"] = ourTotal > 0 ? kSeconds * n / ourTotal : 0;
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
}

void BM_Render10MinTo48kWave(benchmark::State& state)
{
    Compare(state, CodecL16, RenderModePlain, 0, {"-c:a", "pcm_s16le", "-f", "wav"});
}

void BM_Render10MinTo48kMpegBroadcastWave(benchmark::State& state)
{
    Compare(state, CodecMp2, RenderModeMpegBwf, 256000, {"-c:a", "libtwolame", "-b:a", "256k", "-f", "wav"});
}

BENCHMARK(BM_Render10MinTo48kWave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Render10MinTo48kMpegBroadcastWave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveWorkDir();
    return 0;
}
