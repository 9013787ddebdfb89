// Speed of the H.264 encoder session at the camera path's settings
// (ultrafast, zerolatency, no sliced threads, three frame threads, 2000
// kbit/s, a keyframe every 500 ms, VBV 2 x bitrate) on synthetic textured
// NV12 at 720p30 and 1080p30, the process pinned to two cores:
// - rt_ratio: encode time per second of video (targets: 0.1 at 720p, 0.25
//   at 1080p);
// - delay_pictures / delay_ms: pictures libx264's frame threads hold back,
//   at two cores and (all_cores_*) at every core this process may use;
// - vs_bare: the session's throughput against bare x264_encoder_encode with
//   the same parameters and the same loop (both ask for the pictures held
//   back after each one; target at least 1.0), in wall time and
//   (vs_bare_cpu) in CPU time: the median of the ratios of many pairs of
//   runs, the two taking turns at going first, with the smallest and
//   largest pair (_min, _max) for the spread a loaded machine gives; a best
//   of a few runs each moved with the load by more than the gap it judged;
// - session_ms, bare_ms: the median time per picture of each side;
// - vs_ffmpeg: the session's time against ffmpeg's libx264 at the same
//   settings (frame threads and keyframe interval included) on the same two
//   cores (target at most 1.05); ffmpeg's time includes its start and
//   reading the pictures from a file.
// ZUVO_BENCH_H264_SECONDS sets the seconds of video (default 4),
// ZUVO_BENCH_H264_PAIRS the pairs of session and bare runs (default 15).
#include "bench/benchmedian.h"
#include "tests/support/runprogram.h"
#include "testpictures.h"
#include "video/encoder/h264session.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

double CpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr int kFps = 30;
constexpr int kBitrateKbit = 2000;
constexpr int kKeyframeMs = 500;
// Distinct pictures, repeated: enough motion for real work without
// holding seconds of 1080p in memory.
constexpr int kDistinctPictures = 30;
// ffmpeg's runs (the best counts: its process start and file read vary).
constexpr int kRuns = 5;

int PositiveFromEnvironment(const char* name, int fallback)
{
    const char* text = getenv(name);
    int value = text ? atoi(text) : 0;
    return value > 0 ? value : fallback;
}

int Seconds()
{
    return PositiveFromEnvironment("ZUVO_BENCH_H264_SECONDS", 4);
}

int Pairs()
{
    return PositiveFromEnvironment("ZUVO_BENCH_H264_PAIRS", 15);
}

std::vector<std::vector<uint8_t>> Pictures(int width, int height)
{
    std::vector<std::vector<uint8_t>> pictures;
    for (int n = 0; n < kDistinctPictures; ++n)
        pictures.push_back(videotest::PackPicture(videotest::MakePicture(width, height, n), X264_CSP_NV12, false));
    return pictures;
}

int Discard(const uint8_t*, int length, int64_t)
{
    return length;
}

// The camera path's session on the pictures; seconds of wall time, and the
// most pictures held inside the encoder at once.
double EncodeSession(const std::vector<std::vector<uint8_t>>& pictures, int width, int height, int frames,
                     int* heldPictures)
{
    EncoderSetPreset("ultrafast", "zerolatency");
    EncoderSetOption("sliced-threads", "0");
    EncoderSetOption("threads", "3");
    EncoderSetOption("fullrange", "off");
    if (EncoderOpen(kFps, width, height, X264_CSP_NV12, kBitrateKbit, kKeyframeMs, 2 * kBitrateKbit, -1, Discard)
        != 0)
        return -1;
    int held = 0;
    double start = Now();
    for (int n = 0; n < frames; ++n) {
        EncoderEncodeFrame(pictures[n % pictures.size()].data(), int64_t(n) * 1000000 / kFps);
        held = std::max(held, EncoderDelayedFrames());
    }
    EncoderClose();
    double seconds = Now() - start;
    if (heldPictures)
        *heldPictures = held;
    return seconds;
}

// The same encode straight on libx264, with the parameters the session sets.
double EncodeBare(const std::vector<std::vector<uint8_t>>& pictures, int width, int height, int frames)
{
    x264_param_t p;
    x264_param_default_preset(&p, "ultrafast", "zerolatency");
    x264_param_parse(&p, "sliced-threads", "0");
    x264_param_parse(&p, "threads", "3");
    x264_param_parse(&p, "fullrange", "off");
    p.i_log_level = -1;
    p.i_fps_num = kFps;
    p.i_fps_den = 1;
    p.i_timebase_num = 1;
    p.i_timebase_den = kFps;
    p.b_vfr_input = 0;
    p.i_keyint_max = kKeyframeMs * kFps / 1000;
    p.rc.i_rc_method = X264_RC_ABR;
    p.rc.i_bitrate = kBitrateKbit;
    p.rc.i_vbv_buffer_size = 2 * kBitrateKbit;
    p.i_bitdepth = 8;
    p.i_width = width;
    p.i_height = height;
    p.i_csp = X264_CSP_NV12;
    p.b_repeat_headers = 1;
    p.b_annexb = 0;
    x264_t* encoder = x264_encoder_open(&p);
    if (!encoder)
        return -1;
    x264_picture_t in, out;
    x264_picture_init(&in);
    in.img.i_csp = X264_CSP_NV12;
    in.img.i_plane = 2;
    in.img.i_stride[0] = width;
    in.img.i_stride[1] = width;
    x264_nal_t* nals;
    int count;
    int held = 0;
    double start = Now();
    for (int n = 0; n < frames; ++n) {
        uint8_t* picture = const_cast<uint8_t*>(pictures[n % pictures.size()].data());
        in.img.plane[0] = picture;
        in.img.plane[1] = picture + width * height;
        in.i_pts = int64_t(n) * 1000000 / kFps;
        x264_encoder_encode(encoder, &nals, &count, &in, &out);
        // As the session's loop, which asks for the pictures held back.
        held = std::max(held, x264_encoder_delayed_frames(encoder));
    }
    while (x264_encoder_delayed_frames(encoder) > 0)
        if (x264_encoder_encode(encoder, &nals, &count, nullptr, &out) < 0)
            break;
    x264_encoder_close(encoder);
    double seconds = Now() - start;
    x264_param_cleanup(&p);
    benchmark::DoNotOptimize(held);
    return seconds;
}

// The first two cores this process may run on, as a taskset list, and the
// mask pinning to them.
bool TwoCores(cpu_set_t* all, cpu_set_t* two, std::string* list)
{
    if (sched_getaffinity(0, sizeof *all, all) != 0)
        return false;
    CPU_ZERO(two);
    int found = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && found < 2; ++cpu)
        if (CPU_ISSET(cpu, all)) {
            CPU_SET(cpu, two);
            *list += (found ? "," : "") + std::to_string(cpu);
            ++found;
        }
    return found == 2;
}

void BM_Encode(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    const int frames = Seconds() * kFps;
    cpu_set_t all, two;
    std::string cores;
    if (!TwoCores(&all, &two, &cores)) {
        state.SkipWithError("fewer than two cores");
        return;
    }
    const std::vector<std::vector<uint8_t>> pictures = Pictures(width, height);
    const std::string raw = "/tmp/zuvo_bench_h264_" + std::to_string(getpid()) + ".nv12";
    FILE* file = fopen(raw.c_str(), "wb");
    if (!file) {
        state.SkipWithError("cannot write the raw file");
        return;
    }
    for (int n = 0; n < frames; ++n)
        fwrite(pictures[n % pictures.size()].data(), 1, pictures[0].size(), file);
    fclose(file);

    double session = 1e9, ffmpeg = 1e9, allCores = 0;
    // Per pair: bare's time over the session's, in wall and CPU time.
    std::vector<double> wallRatios, cpuRatios, sessionTimes, bareTimes;
    int held = 0, allHeld = 0;
    for (auto _ : state) {
        sched_setaffinity(0, sizeof two, &two);
        wallRatios.clear();
        cpuRatios.clear();
        for (int pair = 0; pair < Pairs(); ++pair) {
            // Each goes first in every other pair: the second of a pair
            // starts on caches the first warmed.
            double sessionWall = 0, sessionCpu = 0, bareWall = 0, bareCpu = 0;
            auto runSession = [&] {
                const double cpu = CpuSeconds();
                sessionWall = EncodeSession(pictures, width, height, frames, &held);
                sessionCpu = CpuSeconds() - cpu;
            };
            auto runBare = [&] {
                const double cpu = CpuSeconds();
                bareWall = EncodeBare(pictures, width, height, frames);
                bareCpu = CpuSeconds() - cpu;
            };
            if (pair % 2 == 0) {
                runSession();
                runBare();
            } else {
                runBare();
                runSession();
            }
            if (sessionWall <= 0 || bareWall <= 0)
                break;
            session = std::min(session, sessionWall);
            sessionTimes.push_back(sessionWall);
            bareTimes.push_back(bareWall);
            wallRatios.push_back(bareWall / sessionWall);
            if (sessionCpu > 0)
                cpuRatios.push_back(bareCpu / sessionCpu);
        }
        if (wallRatios.size() < size_t(Pairs())) {
            state.SkipWithError("libx264 did not open");
            break;
        }
        const std::vector<std::string> ffmpegCommand = {
            "taskset", "-c", cores, "ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "nv12", "-s",
            std::to_string(width) + "x" + std::to_string(height), "-r", std::to_string(kFps), "-i", raw, "-c:v",
            "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-x264-params", "sliced-threads=0:threads=3", "-b:v",
            std::to_string(kBitrateKbit) + "k", "-g", std::to_string(kKeyframeMs * kFps / 1000), "-f", "null", "-"};
        for (int run = 0; run < kRuns; ++run) {
            // ffmpeg's time includes its start and reading the raw file.
            double start = Now();
            if (testsupport::RunProgram(ffmpegCommand).status != 0)
                state.SkipWithError("ffmpeg failed");
            ffmpeg = std::min(ffmpeg, Now() - start);
        }
        sched_setaffinity(0, sizeof all, &all);
        allCores = EncodeSession(pictures, width, height, frames, &allHeld);
    }
    unlink(raw.c_str());
    if (wallRatios.size() < size_t(Pairs()))
        return;
    const double videoSeconds = double(frames) / kFps;
    state.counters["rt_ratio"] = session / videoSeconds;
    state.counters["vs_bare"] = Median(wallRatios);
    state.counters["vs_bare_min"] = *std::min_element(wallRatios.begin(), wallRatios.end());
    state.counters["vs_bare_max"] = *std::max_element(wallRatios.begin(), wallRatios.end());
    // The same in CPU time, which other programs on a shared machine disturb less.
    state.counters["vs_bare_cpu"] = Median(cpuRatios);
    if (!cpuRatios.empty()) {
        state.counters["vs_bare_cpu_min"] = *std::min_element(cpuRatios.begin(), cpuRatios.end());
        state.counters["vs_bare_cpu_max"] = *std::max_element(cpuRatios.begin(), cpuRatios.end());
    }
    state.counters["session_ms"] = Median(sessionTimes) * 1000 / frames;
    state.counters["bare_ms"] = Median(bareTimes) * 1000 / frames;
    state.counters["vs_ffmpeg"] = ffmpeg > 0 ? session / ffmpeg : 0;
    state.counters["delay_pictures"] = held;
    state.counters["delay_ms"] = held * 1000.0 / kFps;
    state.counters["all_cores_delay_pictures"] = allHeld;
    state.counters["all_cores_delay_ms"] = allHeld * 1000.0 / kFps;
    state.counters["all_cores_rt_ratio"] = allCores / videoSeconds;
}
BENCHMARK(BM_Encode)->Args({1280, 720})->Args({1920, 1080})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
