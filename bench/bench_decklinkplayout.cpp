// Playout on a capture card's output, on the virtual card:
// - DeckLinkPutFrame of a 1080p NV12 picture into its UYVY card frame
//   (centred, bounded, stored in the ring) against ffmpeg -threads 1
//   converting the same raw picture nv12 to uyvy422, per picture (ffmpeg's
//   time includes its start and reading the file): vs_ffmpeg, target at
//   most 1.0 and at most 4 ms per picture;
// - 600 pictures fed at 25 a second into 1080p30 ('Hp30'): the card's
//   timer thread completes at 30 a second and the completion callback keeps
//   the output fed. starved_ticks (target 0) counts ticks that found
//   nothing scheduled; off_step counts consecutive scheduled frames whose
//   display times are not one picture duration (1200 at 30000 per second)
//   apart (target 0); repeats counts pictures shown again while none was
//   waiting.
#include "bench/ffmpegpictures.h"
#include "testpictures.h"
#include "video/decklink/decklinkoutput.h"
#include "video/decklink/decklinkvirtual.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

using namespace decklink;

constexpr int kW = 1920, kH = 1080;
const char kOutputName[] = "Bench Output";

VirtualDeckLinkMode Mode(uint32_t code, int width, int height, int64_t scale)
{
    VirtualDeckLinkMode mode;
    mode.code = code;
    mode.width = width;
    mode.height = height;
    mode.duration = 1000;
    mode.timeScale = scale;
    return mode;
}

// An output with 1080p25 and 1080p30 only (no 50 and 60).
QList<VirtualDeckLinkDevice> Card()
{
    VirtualDeckLinkDevice output;
    output.displayName = kOutputName;
    output.output = true;
    output.modes = {Mode(kModeHD720p60, 1280, 720, 60000), Mode(kModeHD1080p25, kW, kH, 25000),
                    Mode(kModeHD1080p30, kW, kH, 30000)};
    return {output};
}

std::vector<uint8_t> Nv12(int width, int height, int number)
{
    const videotest::PlanarPicture pic = videotest::MakePicture(width, height, number);
    std::vector<uint8_t> nv12(pic.y);
    for (size_t i = 0; i < pic.u.size(); ++i) {
        nv12.push_back(pic.u[i]);
        nv12.push_back(pic.v[i]);
    }
    return nv12;
}

void BM_PutFrame1080pNv12(benchmark::State& state)
{
    VirtualDeckLink card(Card());
    card.SetKeep(VirtualDeckLink::Keep::Nothing);
    SetDeckLinkBackend(&card);
    if (DeckLinkOpenOutput(kW, kH, 25, kOutputName) != 0) {
        state.SkipWithError("the output did not open");
        SetDeckLinkBackend(nullptr);
        return;
    }
    const std::vector<uint8_t> nv12 = Nv12(kW, kH, 1);
    int64_t time = 0;
    // The preroll first, so the loop times storing alone.
    for (int i = 0; i < 6; ++i, time += 400000)
        DeckLinkPutFrame(kW, kH, nv12.data(), time, nv12.data() + kW * kH);
    double best = 1e9;
    for (auto _ : state) {
        const double start = benchvideo::Now();
        DeckLinkPutFrame(kW, kH, nv12.data(), time, nv12.data() + kW * kH);
        best = std::min(best, benchvideo::Now() - start);
        time += 400000;
    }
    DeckLinkCloseOutput();
    SetDeckLinkBackend(nullptr);
    const double ffmpeg = benchvideo::FfmpegPerPicture(nv12, "nv12", "uyvy422", kW, kH);
    state.counters["ms"] = best * 1000;
    state.counters["ffmpeg_ms"] = ffmpeg * 1000;
    state.counters["vs_ffmpeg"] = ffmpeg > 0 ? best / ffmpeg : 0;
}
BENCHMARK(BM_PutFrame1080pNv12)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_Playout600At25IntoHp30(benchmark::State& state)
{
    constexpr int kPictures = 600;
    constexpr int64_t kPictureTime = 400000; // 1/25 s in 100 ns units
    for (auto _ : state) {
        VirtualDeckLink card(Card());
        card.SetKeep(VirtualDeckLink::Keep::Nothing);
        SetDeckLinkBackend(&card);
        if (DeckLinkOpenOutput(kW, kH, 30, kOutputName) != 0 || card.EnabledOutputMode() != kModeHD1080p30) {
            state.SkipWithError("1080p30 did not open");
            SetDeckLinkBackend(nullptr);
            return;
        }
        const std::vector<uint8_t> nv12 = Nv12(kW, kH, 2);
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < kPictures; ++i) {
            DeckLinkPutFrame(kW, kH, nv12.data(), int64_t(i) * kPictureTime, nv12.data() + kW * kH);
            next += std::chrono::milliseconds(40);
            std::this_thread::sleep_until(next);
        }
        DeckLinkCloseOutput();
        SetDeckLinkBackend(nullptr);
        const std::vector<VirtualScheduledFrame> scheduled = card.Scheduled();
        int offStep = 0, repeats = 0;
        for (size_t i = 1; i < scheduled.size(); ++i) {
            if (scheduled[i].frameNumber == scheduled[i - 1].frameNumber)
                ++repeats;
            if (scheduled[i].displayTime - scheduled[i - 1].displayTime != 1200)
                ++offStep;
        }
        state.counters["scheduled"] = double(scheduled.size());
        state.counters["starved_ticks"] = card.StarvedTicks();
        state.counters["off_step"] = offStep;
        state.counters["repeats"] = repeats;
    }
}
BENCHMARK(BM_Playout600At25IntoHp30)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
