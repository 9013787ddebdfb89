// The camera path per 1080p picture:
// - the conversions into the encoder's layout (RGB32 to NV12, YUYV to NV12,
//   the NV12 repack of padded rows, YUV420P to NV12) against ffmpeg -threads
//   1 converting the same raw pictures to NV12, per picture (ffmpeg's time
//   includes its start and reading the file): vs_ffmpeg, target at most 1.0;
// - the preview's NV12 to RGB32, whole and decimated to a 320 x 240 window
//   (factor 6), against ffmpeg's -pix_fmt bgra (scaled by point sampling
//   for the decimated case): vs_ffmpeg, target at most 1.0;
// - glass to wire: present() of a picture to its access unit at the hook,
//   through the capture surface, its queue, its encoder thread and the
//   session, against the encoder's own delay (EncoderEncodeFrame of the
//   same pictures at the same pace to their access units at the hook):
//   extra_ms = median glass to wire - median encoder delay, target at most
//   12 ms. Without sliced threads libx264 holds pictures in its frame
//   threads, so the encoder's delay grows with the machine's cores.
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
#include <x264.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using benchvideo::FfmpegPerPicture;
using benchvideo::Now;

constexpr int kW = 1920, kH = 1080;
// The bare run's first time stamp (any nonzero time: 0 marks the parameter sets).
constexpr int64_t kBarePtsBase = 1000000;

struct ConversionCase {
    const char* ffmpegName;
    QVideoFrame::PixelFormat format;
};
const ConversionCase kConversions[] = {
    {"bgra", QVideoFrame::Format_RGB32},
    {"yuyv422", QVideoFrame::Format_YUYV},
    {"nv12", QVideoFrame::Format_NV12},
    {"yuv420p", QVideoFrame::Format_YUV420P},
};

void BM_CaptureToNv12(benchmark::State& state)
{
    const ConversionCase& c = kConversions[state.range(0)];
    state.SetLabel(c.ffmpegName);
    const videotest::PlanarPicture picture = videotest::MakePicture(kW, kH, 1);
    // The camera's layout: rows padded by 64 bytes, as GStreamer may deliver them.
    videotest::FrameLayout padded;
    padded.extraStride = 64;
    const videotest::FrameBytes frame = videotest::LayOut(picture, c.format, padded);
    PicturePlanes planes;
    planes.data = frame.bytes.data();
    planes.size = frame.bytes.size();
    planes.planeCount = frame.planeCount;
    for (int p = 0; p < frame.planeCount; ++p) {
        planes.plane[p] = frame.bytes.data() + frame.offset[p];
        planes.bytesPerLine[p] = frame.stride[p];
    }
    std::vector<uint8_t> out(size_t(kW) * kH * 2);
    double ours = 1e9;
    for (auto _ : state) {
        const double start = Now();
        size_t bytes = 0;
        switch (c.format) {
        case QVideoFrame::Format_RGB32:
            bytes = Rgb32ToNv12(planes, kW, kH, out.data(), out.size());
            break;
        case QVideoFrame::Format_YUYV:
            bytes = PackedYuvToNv12(planes, kW, kH, PackedYuvOrder::Yuyv, out.data(), out.size());
            break;
        case QVideoFrame::Format_NV12:
            bytes = RepackSemiPlanar(planes, kW, kH, out.data(), out.size());
            break;
        default:
            bytes = I420ToNv12(planes, kW, kH, out.data(), out.size());
            break;
        }
        benchmark::DoNotOptimize(bytes);
        ours = std::min(ours, Now() - start);
    }
    // ffmpeg reads the same picture without padding.
    const videotest::FrameBytes tight = videotest::LayOut(picture, c.format, videotest::FrameLayout());
    const double ffmpeg = FfmpegPerPicture(tight.bytes, c.ffmpegName, "nv12", kW, kH);
    state.counters["ms"] = ours * 1000;
    state.counters["ffmpeg_ms"] = ffmpeg * 1000;
    state.counters["vs_ffmpeg"] = ffmpeg > 0 ? ours / ffmpeg : 0;
}
BENCHMARK(BM_CaptureToNv12)->DenseRange(0, 3)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewNv12ToRgb32(benchmark::State& state)
{
    const int d = int(state.range(0));
    state.SetLabel(d == 1 ? "whole" : "decimated for 320x240");
    const std::vector<uint8_t> nv12 =
        videotest::PackPicture(videotest::MakePicture(kW, kH, 2), X264_CSP_NV12, false);
    const int columns = DecimatedSide(kW, d), rows = DecimatedSide(kH, d);
    std::vector<uint32_t> pixels(size_t(columns) * rows);
    RgbPicture out;
    out.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    out.width = columns;
    out.height = rows;
    out.bytesPerLine = columns * 4;
    double ours = 1e9;
    for (auto _ : state) {
        const double start = Now();
        SemiPlanarToRgb32(nv12.data(), nv12.data() + kW * kH, kW, kW, kH, ChromaOrder::Uv, d, out);
        benchmark::DoNotOptimize(pixels.data());
        ours = std::min(ours, Now() - start);
    }
    std::vector<std::string> filter;
    if (d > 1)
        filter = {"-vf", "scale=" + std::to_string(columns) + ":" + std::to_string(rows) + ":flags=neighbor"};
    const double ffmpeg = FfmpegPerPicture(nv12, "nv12", "bgra", kW, kH, filter);
    state.counters["ms"] = ours * 1000;
    state.counters["ffmpeg_ms"] = ffmpeg * 1000;
    state.counters["vs_ffmpeg"] = ffmpeg > 0 ? ours / ffmpeg : 0;
}
BENCHMARK(BM_PreviewNv12ToRgb32)->Arg(1)->Arg(6)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// Glass to wire: the time each picture was presented, by its time stamp,
// and the time its access unit reached the hook.
std::mutex timesMutex;
std::vector<std::pair<int64_t, double>> presented; // start time (µs), when
std::vector<double> latencies;

int64_t firstPts = -1;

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

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_GlassToWire(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    constexpr int kPictures = 90, kPeriodUs = 33333;
    std::vector<QVideoFrame> frames;
    for (int n = 0; n < 10; ++n)
        frames.push_back(videotest::MakeFrame(QVideoFrame::Format_NV12, width, height, n, -1));
    double glass = 0, bare = 0;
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
            probe.present(frame);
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
