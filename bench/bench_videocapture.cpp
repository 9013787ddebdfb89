// The camera path per 1080p picture:
// - the conversions into the encoder's layout (RGB32 to NV12, YUYV to NV12,
//   the NV12 repack of padded rows, YUV420P to NV12) against libswscale's
//   sws_scale in this process converting the same pictures (the same
//   padded rows) to NV12: vs_swscale, target at most 1.0 (where swscale
//   leaves NV12's chroma plane uncopied, its side copies it with
//   av_image_copy_plane);
// - the preview's NV12 to RGB32, whole and decimated to a 320 x 240 window
//   (factor 6), against sws_scale to BGRA (point sampling for the decimated
//   case): vs_swscale, target at most 1.0.
//   Both sides convert the same set of kSetPictures different pictures, one
//   after the other, per run; the time per picture is the median over the
//   runs, ours and swscale's runs taking turns;
// - glass to wire: present() of a picture to its access unit at the hook,
//   through the capture surface, its queue, its encoder thread and the
//   session, against the encoder's own delay (EncoderEncodeFrame of the
//   same pictures at the same pace to their access units at the hook):
//   extra_ms = median glass to wire - median encoder delay, target at most
//   12 ms. Without sliced threads libx264 holds pictures in its frame
//   threads, so the encoder's delay grows with the machine's cores;
//   present_ms and present_cpu_ms: the median time present() takes on the
//   picture's thread (the conversion into the encode queue), in wall and
//   in that thread's CPU time.
#include "bench/ffmpegpictures.h"
#include "testcamera.h"
#include "testframes.h"
#include "testpictures.h"
#include "video/convert/capturetonv12.h"
#include "video/convert/yuvtorgb.h"
#include "video/encoder/h264session.h"
#include "video/videorenderprobe.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
#include <x264.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using benchvideo::Now;

constexpr int kW = 1920, kH = 1080;
// The bare run's first time stamp (any nonzero time: 0 marks the parameter sets).
constexpr int64_t kBarePtsBase = 1000000;

// Different pictures converted per run, so neither side works on a
// picture still in the caches.
constexpr int kSetPictures = 10;

struct ConversionCase {
    const char* name;
    QVideoFrame::PixelFormat format;
    AVPixelFormat swsFormat;
};
const ConversionCase kConversions[] = {
    {"bgra", QVideoFrame::Format_RGB32, AV_PIX_FMT_BGRA},
    {"yuyv422", QVideoFrame::Format_YUYV, AV_PIX_FMT_YUYV422},
    {"nv12", QVideoFrame::Format_NV12, AV_PIX_FMT_NV12},
    {"yuv420p", QVideoFrame::Format_YUV420P, AV_PIX_FMT_YUV420P},
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs both, the first in even runs, the other in odd ones, so neither
// always finds the set where the other left the caches.
template <typename First, typename Second>
void TakeTurns(size_t run, First first, Second second)
{
    if (run % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

// Seconds per picture of `convert(n)` over the set.
template <typename Convert>
double PerPicture(Convert convert)
{
    const double start = Now();
    for (int n = 0; n < kSetPictures; ++n)
        convert(n);
    return (Now() - start) / kSetPictures;
}

// Times one picture of the set both ways, taking turns over the benchmark's
// iterations, and reports the medians per picture and their ratio.
template <typename Ours, typename Theirs>
void ReportAgainstSwscale(benchmark::State& state, const Ours& oursOne, const Theirs& swscaleOne)
{
    std::vector<double> ours, swscale;
    for (auto _ : state)
        TakeTurns(ours.size(), [&] { ours.push_back(PerPicture(oursOne)); },
                  [&] { swscale.push_back(PerPicture(swscaleOne)); });
    const double mine = Median(ours), theirs = Median(swscale);
    state.counters["ms"] = mine * 1000;
    state.counters["swscale_ms"] = theirs * 1000;
    state.counters["vs_swscale"] = theirs > 0 ? mine / theirs : 0;
}

void BM_CaptureToNv12(benchmark::State& state)
{
    const ConversionCase& c = kConversions[state.range(0)];
    state.SetLabel(c.name);
    // The camera's layout: rows padded by 64 bytes, as GStreamer may deliver them.
    videotest::FrameLayout padded;
    padded.extraStride = 64;
    std::vector<videotest::FrameBytes> frames;
    std::vector<PicturePlanes> planes(kSetPictures);
    for (int n = 0; n < kSetPictures; ++n)
        frames.push_back(videotest::LayOut(videotest::MakePicture(kW, kH, n + 1), c.format, padded));
    for (int n = 0; n < kSetPictures; ++n) {
        const videotest::FrameBytes& frame = frames[size_t(n)];
        planes[size_t(n)].data = frame.bytes.data();
        planes[size_t(n)].size = frame.bytes.size();
        planes[size_t(n)].planeCount = frame.planeCount;
        for (int p = 0; p < frame.planeCount; ++p) {
            planes[size_t(n)].plane[p] = frame.bytes.data() + frame.offset[p];
            planes[size_t(n)].bytesPerLine[p] = frame.stride[p];
        }
    }
    std::vector<uint8_t> out(size_t(kW) * kH * 2);
    SwsContext* sws = sws_getContext(kW, kH, c.swsFormat, kW, kH, AV_PIX_FMT_NV12, SWS_BICUBIC, nullptr, nullptr,
                                     nullptr);
    if (!sws) {
        state.SkipWithError("sws_getContext failed");
        return;
    }
    uint8_t* const swsOut[4] = {out.data(), out.data() + size_t(kW) * kH, nullptr, nullptr};
    const int swsOutStride[4] = {kW, kW, 0, 0};
    // One picture of the set, ours and swscale's.
    const auto oursOne = [&](int n) {
        const PicturePlanes& in = planes[size_t(n)];
        size_t bytes = 0;
        switch (c.format) {
        case QVideoFrame::Format_RGB32:
            bytes = Rgb32ToNv12(in, kW, kH, out.data(), out.size());
            break;
        case QVideoFrame::Format_YUYV:
            bytes = PackedYuvToNv12(in, kW, kH, PackedYuvOrder::Yuyv, out.data(), out.size());
            break;
        case QVideoFrame::Format_NV12:
            bytes = RepackSemiPlanar(in, kW, kH, out.data(), out.size());
            break;
        default:
            bytes = I420ToNv12(in, kW, kH, out.data(), out.size());
            break;
        }
        benchmark::DoNotOptimize(bytes);
    };
    // libswscale 5.1 copies only the luma plane of NV12 to NV12 and leaves
    // the chroma plane as it was: found here by a marker in the output,
    // its side then copies the chroma rows with libavutil's plane copy,
    // so that both sides deliver the whole picture.
    bool swscaleCopiesChroma = true;
    if (c.format == QVideoFrame::Format_NV12) {
        const PicturePlanes& in = planes[0];
        const int srcStride[4] = {in.bytesPerLine[0], in.bytesPerLine[1], 0, 0};
        const uint8_t* src[4] = {in.plane[0], in.plane[1], nullptr, nullptr};
        std::fill(swsOut[1], swsOut[1] + size_t(kW) * kH / 2, uint8_t(0xAB));
        sws_scale(sws, src, srcStride, 0, kH, swsOut, swsOutStride);
        for (int y = 0; y < kH / 2 && swscaleCopiesChroma; ++y)
            swscaleCopiesChroma = std::equal(swsOut[1] + size_t(y) * kW, swsOut[1] + size_t(y + 1) * kW,
                                             in.plane[1] + size_t(y) * size_t(in.bytesPerLine[1]));
        state.counters["swscale_copies_chroma"] = swscaleCopiesChroma ? 1 : 0;
    }
    const auto swscaleOne = [&](int n) {
        const PicturePlanes& in = planes[size_t(n)];
        const uint8_t* src[4] = {in.plane[0], in.plane[1], in.plane[2], nullptr};
        const int srcStride[4] = {in.bytesPerLine[0], in.bytesPerLine[1], in.bytesPerLine[2], 0};
        const int rows = sws_scale(sws, src, srcStride, 0, kH, swsOut, swsOutStride);
        if (!swscaleCopiesChroma)
            av_image_copy_plane(swsOut[1], swsOutStride[1], in.plane[1], in.bytesPerLine[1], kW, kH / 2);
        benchmark::DoNotOptimize(rows);
    };
    ReportAgainstSwscale(state, oursOne, swscaleOne);
    sws_freeContext(sws);
}
BENCHMARK(BM_CaptureToNv12)->DenseRange(0, 3)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewNv12ToRgb32(benchmark::State& state)
{
    const int d = int(state.range(0));
    state.SetLabel(d == 1 ? "whole" : "decimated for 320x240");
    std::vector<std::vector<uint8_t>> pictures;
    for (int n = 0; n < kSetPictures; ++n)
        pictures.push_back(videotest::PackPicture(videotest::MakePicture(kW, kH, n + 2), X264_CSP_NV12, false));
    const int columns = DecimatedSide(kW, d), rows = DecimatedSide(kH, d);
    std::vector<uint32_t> pixels(size_t(columns) * rows);
    RgbPicture out;
    out.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    out.width = columns;
    out.height = rows;
    out.bytesPerLine = columns * 4;
    // Qt's RGB32 is 0xffRRGGBB: B, G, R, A in memory.
    SwsContext* sws = sws_getContext(kW, kH, AV_PIX_FMT_NV12, columns, rows, AV_PIX_FMT_BGRA,
                                     d > 1 ? SWS_POINT : SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws) {
        state.SkipWithError("sws_getContext failed");
        return;
    }
    uint8_t* const swsOut[4] = {out.pixels, nullptr, nullptr, nullptr};
    const int swsOutStride[4] = {out.bytesPerLine, 0, 0, 0};
    // One picture of the set, ours and swscale's.
    const auto oursOne = [&](int n) {
        const uint8_t* nv12 = pictures[size_t(n)].data();
        SemiPlanarToRgb32(nv12, nv12 + kW * kH, kW, kW, kH, ChromaOrder::Uv, d, out);
        benchmark::DoNotOptimize(pixels.data());
    };
    const auto swscaleOne = [&](int n) {
        const uint8_t* nv12 = pictures[size_t(n)].data();
        const uint8_t* src[4] = {nv12, nv12 + kW * kH, nullptr, nullptr};
        const int srcStride[4] = {kW, kW, 0, 0};
        const int made = sws_scale(sws, src, srcStride, 0, kH, swsOut, swsOutStride);
        benchmark::DoNotOptimize(made);
    };
    ReportAgainstSwscale(state, oursOne, swscaleOne);
    sws_freeContext(sws);
}
BENCHMARK(BM_PreviewNv12ToRgb32)->Arg(1)->Arg(6)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Glass to wire: the time each picture was presented, by its time stamp,
// and the time its access unit reached the hook.
std::mutex timesMutex;
std::vector<std::pair<int64_t, double>> presented; // start time (µs), when
std::vector<double> latencies;

int64_t firstPts = -1;

double ThreadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int Hook(const uint8_t*, int length, int64_t pts)
{
    const double now = Now();
    if (pts == 0)
        return length; // the parameter sets' own call
    std::lock_guard<std::mutex> lock(timesMutex);
    // The probe moved the stamps onto the time of day: the first picture's
    // stamp is the base of the others.
    if (firstPts < 0)
        firstPts = pts;
    for (const auto& p : presented)
        if (p.first == pts - firstPts)
            latencies.push_back(now - p.second);
    return length;
}

void BM_GlassToWire(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    constexpr int kPictures = 90, kPeriodUs = 33333;
    std::vector<QVideoFrame> frames;
    for (int n = 0; n < 10; ++n)
        frames.push_back(videotest::MakeFrame(QVideoFrame::Format_NV12, width, height, n, -1));
    double glass = 0, bare = 0;
    std::vector<double> presentWall, presentCpu;
    for (auto _ : state) {
        presented.clear();
        latencies.clear();
        firstPts = -1;
        videotest::TestCamera::Options options;
        options.frameLimit = 0;
        videotest::TestCamera camera(
            {videotest::TestCamera::Offer(width, height, QVideoFrame::Format_NV12, 30, 30)}, options);
        VideoRenderProbe probe(nullptr, nullptr);
        probe.SetCallback(Hook);
        probe.SetEncoderParams(2000, 500);
        probe.SetCamera(&camera, QCamera::BackFace);
        camera.setViewfinderSettings(camera.supportedViewfinderSettings().first());
        camera.load();
        camera.start();
        for (int n = 0; n < kPictures; ++n) {
            QVideoFrame frame = frames[size_t(n) % frames.size()];
            const int64_t startUs = int64_t(n) * kPeriodUs;
            frame.setStartTime(startUs);
            {
                std::lock_guard<std::mutex> lock(timesMutex);
                presented.emplace_back(startUs, Now());
            }
            const double wall = Now(), cpu = ThreadCpuSeconds();
            probe.present(frame);
            presentCpu.push_back(ThreadCpuSeconds() - cpu);
            presentWall.push_back(Now() - wall);
            std::this_thread::sleep_for(std::chrono::microseconds(kPeriodUs));
        }
        camera.stop();
        probe.stop();
        glass = 0;
        {
            std::lock_guard<std::mutex> lock(timesMutex);
            glass = Median(latencies);
        }
        // The bare session on the same pictures at the same pace, timed
        // from EncoderEncodeFrame to the access unit at the same hook: the
        // encoder's own delay (libx264's frame threads hold pictures back).
        presented.clear();
        latencies.clear();
        firstPts = -1;
        EncoderSetPreset("ultrafast", "zerolatency");
        EncoderSetOption("sliced-threads", "0");
        EncoderSetOption("fullrange", "off");
        if (EncoderOpen(30, width, height, X264_CSP_NV12, 2000, 500, 4000, -1, Hook) == 0) {
            std::vector<std::vector<uint8_t>> pictures;
            for (int n = 0; n < 10; ++n)
                pictures.push_back(
                    videotest::PackPicture(videotest::MakePicture(width, height, n), X264_CSP_NV12, false));
            for (int n = 0; n < kPictures; ++n) {
                const int64_t pts = kBarePtsBase + int64_t(n) * kPeriodUs;
                {
                    std::lock_guard<std::mutex> lock(timesMutex);
                    presented.emplace_back(int64_t(n) * kPeriodUs, Now());
                }
                EncoderEncodeFrame(pictures[size_t(n) % pictures.size()].data(), pts);
                std::this_thread::sleep_for(std::chrono::microseconds(kPeriodUs));
            }
            EncoderClose();
        }
        std::vector<double> encodes;
        {
            std::lock_guard<std::mutex> lock(timesMutex);
            encodes = latencies;
        }
        bare = Median(encodes);
    }
    state.counters["glass_to_wire_ms"] = glass * 1000;
    state.counters["encoder_delay_ms"] = bare * 1000;
    state.counters["extra_ms"] = (glass - bare) * 1000;
    state.counters["present_ms"] = Median(presentWall) * 1000;
    state.counters["present_cpu_ms"] = Median(presentCpu) * 1000;
}
BENCHMARK(BM_GlassToWire)->Args({1280, 720})->Args({1920, 1080})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
