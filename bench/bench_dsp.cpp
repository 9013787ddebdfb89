// Speed of the sample-rate converter against libswresample (default filter)
// and of the whole send processing chain, each as a ratio to real time: the
// "x_realtime" counter is seconds of audio processed per second of wall time.
#include "engine/dsp/meters.h"
#include "engine/dsp/resampler.h"
#include "engine/dsp/sendprocessing.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kInRate = 44100;
constexpr int32_t kOutRate = 48000;
constexpr int32_t kChunkIn = 441; // 10 ms blocks as a device delivers them

std::vector<int32_t> StereoSignal(int32_t rate, int32_t frames)
{
    std::vector<int32_t> v(2 * static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        v[2 * i] = static_cast<int32_t>(0.5 * 2147483647.0 * std::sin(2 * M_PI * 997.0 * i / rate));
        v[2 * i + 1] = static_cast<int32_t>(0.4 * 2147483647.0 * std::sin(2 * M_PI * 3001.0 * i / rate));
    }
    return v;
}

// Seconds of audio per second of processing, from the wall time of the loop.
class RealTimeRatio {
public:
    explicit RealTimeRatio(benchmark::State& state) : state_(state), start_(std::chrono::steady_clock::now()) {}
    ~RealTimeRatio()
    {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (elapsed > 0)
            state_.counters["x_realtime"] = static_cast<double>(state_.iterations()) / elapsed;
    }

private:
    benchmark::State& state_;
    std::chrono::steady_clock::time_point start_;
};

// One second of stereo 44.1 kHz to 48 kHz in 10 ms blocks, with the
// unconsumed input carried in front of the next block as the callers do.
void BM_SrcStereo44100To48000(benchmark::State& state)
{
    std::vector<int32_t> signal = StereoSignal(kInRate, kInRate);
    SrcState* src = SrcCreate();
    SrcSetup(src, kInRate, kOutRate);
    std::vector<int32_t> pending;
    pending.reserve(2 * 4 * kChunkIn);
    std::vector<int32_t> out(2 * 1024);
    RealTimeRatio ratio(state); // one iteration = one second of audio
    for (auto _ : state) {
        for (int32_t pos = 0; pos + kChunkIn <= kInRate; pos += kChunkIn) {
            pending.insert(pending.end(), signal.begin() + 2 * pos, signal.begin() + 2 * (pos + kChunkIn));
            int32_t have = static_cast<int32_t>(pending.size() / 2);
            int32_t produced = 0;
            int32_t used = SrcDrainStereo(pending.data(), out.data(), have, 1024, &produced, src);
            benchmark::DoNotOptimize(out.data());
            pending.erase(pending.begin(), pending.begin() + 2 * used);
        }
    }
    SrcDestroy(src);
}
BENCHMARK(BM_SrcStereo44100To48000);

void BM_SwrStereo44100To48000(benchmark::State& state)
{
    std::vector<int32_t> signal = StereoSignal(kInRate, kInRate);
    SwrContext* swr = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S32, kOutRate, &stereo, AV_SAMPLE_FMT_S32,
                            kInRate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        state.SkipWithError("libswresample set-up failed");
        swr_free(&swr);
        return;
    }
    std::vector<int32_t> out(2 * 1024);
    RealTimeRatio ratio(state); // one iteration = one second of audio
    for (auto _ : state) {
        for (int32_t pos = 0; pos + kChunkIn <= kInRate; pos += kChunkIn) {
            const uint8_t* in = reinterpret_cast<const uint8_t*>(signal.data() + 2 * pos);
            uint8_t* o = reinterpret_cast<uint8_t*>(out.data());
            int n = swr_convert(swr, &o, 1024, &in, kChunkIn);
            benchmark::DoNotOptimize(n);
        }
    }
    swr_free(&swr);
}
BENCHMARK(BM_SwrStereo44100To48000);

// The whole send chain per second of 48 kHz stereo in 10 ms blocks: overload,
// DC removal, a low-cut band, gains and limiter, channel selection and the
// send meter.
void BM_SendChain48000Stereo(benchmark::State& state)
{
    const int32_t block = 480;
    std::vector<int32_t> signal = StereoSignal(48000, 48000);
    SendProcessor* p = SendProcessorCreate();
    SendProcessorSetup(p, 48000);
    AudioParams params;
    params.processingOn = 1;
    params.bandsOn = 1;
    params.bandType[0] = kBandLowCut;
    params.bandFrequency[0] = 80;
    SetSendFilters(p, params, 6.0, 6.0);
    LevelMeter meter;
    SetMeterWindows(&meter, 48000, 0, 300);
    std::vector<int32_t> processed(2 * block), net(2 * block);
    RealTimeRatio ratio(state); // one iteration = one second of audio
    for (auto _ : state) {
        for (int32_t pos = 0; pos < 48000; pos += block) {
            ProcessSendBlock(p, signal.data() + 2 * pos, block, 2, processed.data());
            SelectInputChannel(p, processed.data(), block, 2, 0, net.data());
            MeterSendBlock(&meter, net.data(), block, 2);
            benchmark::DoNotOptimize(net.data());
        }
    }
    SendProcessorDestroy(p);
}
BENCHMARK(BM_SendChain48000Stereo);

} // namespace

BENCHMARK_MAIN();
