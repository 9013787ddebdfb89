// Speed of the sample-rate converter against libswresample (its default
// filter) and libsoxr (its default quality), and of the whole send
// processing chain.
//
// The converter comparison runs each rate pair the engine converts at on
// 16-bit stereo in 10 ms blocks, as a device or a file delivers them: each
// side takes 16-bit frames and gives 16-bit frames (the engine widening to
// and narrowing from its 32-bit samples, and carrying its unconsumed input
// in front of the next block as its callers do). CPU time of the conversion
// loop, median of 7 runs, the three converters taking turns. libswresample
// gets one block's worth of output room per call: handed the whole
// remaining buffer it runs far slower than it does for a real caller.
// Counters: milliseconds per run for each, and the engine's throughput as a
// share of each library's (above 1: the engine is faster).
#include "engine/dsp/meters.h"
#include "engine/dsp/resampler.h"
#include "engine/dsp/sendprocessing.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}
#include <soxr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int32_t kRunSeconds = 5;   // audio converted per timed run
constexpr int32_t kRuns = 7;
constexpr int32_t kBlocksPerSecond = 100;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Programme-like 16-bit stereo: two tones per channel and a little noise.
std::vector<int16_t> Programme16(int32_t rate, int32_t frames)
{
    std::vector<int16_t> v(2 * size_t(frames));
    uint32_t noise = 12345;
    for (int32_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        noise = noise * 1664525u + 1013904223u;
        const double n = double(int32_t(noise) >> 20) / 2048.0;
        v[2 * size_t(i)] = int16_t(9000 * std::sin(2 * M_PI * 440.0 * t) + 3000 * std::sin(2 * M_PI * 5100.0 * t) + 300 * n);
        v[2 * size_t(i) + 1] = int16_t(8000 * std::sin(2 * M_PI * 997.0 * t) + 2000 * std::sin(2 * M_PI * 13000.0 * t) + 300 * n);
    }
    return v;
}

// One converter, fed block by block; Run converts the whole signal once
// and gives the output frames.
class EngineSide {
public:
    EngineSide(int32_t inRate, int32_t outRate, int32_t block)
        : src_(SrcCreate()), block_(block), pending_(2 * size_t(4 * block + 256)), wide_(2 * size_t(4 * block)),
          narrow_(wide_.size())
    {
        ok_ = SrcSetup(src_, inRate, outRate) == 0;
    }
    ~EngineSide() { SrcDestroy(src_); }
    bool ok() const { return ok_; }

    int64_t Run(const std::vector<int16_t>& signal)
    {
        int64_t frames = 0;
        int32_t fill = 0;
        const int32_t block = block_; // a local, so the stores below cannot alias it
        const int32_t total = int32_t(signal.size() / 2);
        const int32_t room = int32_t(wide_.size() / 2);
        int16_t* narrow = narrow_.data();
        const int32_t* wide = wide_.data();
        for (int32_t pos = 0; pos + block <= total; pos += block) {
            const int16_t* from = signal.data() + 2 * size_t(pos);
            int32_t* to = pending_.data() + 2 * size_t(fill);
            for (int32_t i = 0; i < 2 * block; ++i)
                to[i] = int32_t(from[i]) * 65536;
            fill += block;
            int32_t produced = 0;
            const int32_t used = SrcDrainStereo(pending_.data(), wide_.data(), fill, room, &produced, src_);
            for (int32_t i = 0; i < 2 * produced; ++i)
                narrow[i] = int16_t(wide[i] >> 16);
            benchmark::DoNotOptimize(narrow);
            std::memmove(pending_.data(), pending_.data() + 2 * size_t(used), 2 * size_t(fill - used) * sizeof(int32_t));
            fill -= used;
            frames += produced;
        }
        return frames;
    }

private:
    SrcState* src_;
    int32_t block_;
    std::vector<int32_t> pending_, wide_;
    std::vector<int16_t> narrow_;
    bool ok_ = false;
};

class SwrSide {
public:
    SwrSide(int32_t inRate, int32_t outRate, int32_t block) : block_(block), room_(outRate / kBlocksPerSecond)
    {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        ok_ = swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, outRate, &stereo, AV_SAMPLE_FMT_S16, inRate, 0,
                                  nullptr) >= 0 &&
              swr_init(swr_) >= 0;
        out_.resize(2 * size_t(room_));
    }
    ~SwrSide() { swr_free(&swr_); }
    bool ok() const { return ok_; }

    int64_t Run(const std::vector<int16_t>& signal)
    {
        int64_t frames = 0;
        const int32_t total = int32_t(signal.size() / 2);
        for (int32_t pos = 0; pos + block_ <= total; pos += block_) {
            const uint8_t* in = reinterpret_cast<const uint8_t*>(signal.data() + 2 * size_t(pos));
            uint8_t* out = reinterpret_cast<uint8_t*>(out_.data());
            const int n = swr_convert(swr_, &out, room_, &in, block_);
            benchmark::DoNotOptimize(out_.data());
            frames += std::max(n, 0);
        }
        return frames;
    }

private:
    SwrContext* swr_ = nullptr;
    int32_t block_, room_;
    std::vector<int16_t> out_;
    bool ok_ = false;
};

class SoxrSide {
public:
    SoxrSide(int32_t inRate, int32_t outRate, int32_t block) : block_(block)
    {
        soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        soxr_error_t error = nullptr;
        soxr_ = soxr_create(inRate, outRate, 2, &error, &io, nullptr, nullptr);
        ok_ = soxr_ && !error;
        out_.resize(2 * size_t(2 * outRate / kBlocksPerSecond + 64));
    }
    ~SoxrSide() { soxr_delete(soxr_); }
    bool ok() const { return ok_; }

    int64_t Run(const std::vector<int16_t>& signal)
    {
        int64_t frames = 0;
        const int32_t total = int32_t(signal.size() / 2);
        for (int32_t pos = 0; pos + block_ <= total; pos += block_) {
            size_t done = 0, made = 0;
            soxr_process(soxr_, signal.data() + 2 * size_t(pos), size_t(block_), &done, out_.data(), out_.size() / 2, &made);
            benchmark::DoNotOptimize(out_.data());
            frames += int64_t(made);
        }
        return frames;
    }

private:
    soxr_t soxr_ = nullptr;
    int32_t block_;
    std::vector<int16_t> out_;
    bool ok_ = false;
};

template <class Side>
double TimedRun(Side& side, const std::vector<int16_t>& signal, int64_t* frames)
{
    const double start = CpuSeconds();
    *frames = side.Run(signal);
    return CpuSeconds() - start;
}

void BM_SrcAgainstLibraries(benchmark::State& state)
{
    const int32_t inRate = int32_t(state.range(0));
    const int32_t outRate = int32_t(state.range(1));
    const int32_t block = inRate / kBlocksPerSecond;
    const std::vector<int16_t> signal = Programme16(inRate, kRunSeconds * inRate);
    EngineSide engine(inRate, outRate, block);
    SwrSide swr(inRate, outRate, block);
    SoxrSide soxr(inRate, outRate, block);
    if (!engine.ok() || !swr.ok() || !soxr.ok()) {
        state.SkipWithError("converter set-up failed");
        return;
    }
    // Each converter warms up on a first pass, then they take turns.
    int64_t frames[3] = {};
    TimedRun(engine, signal, &frames[0]);
    TimedRun(swr, signal, &frames[1]);
    TimedRun(soxr, signal, &frames[2]);
    std::vector<double> times[3];
    for (auto _ : state) {
        for (int32_t run = 0; run < kRuns; ++run) {
            times[0].push_back(TimedRun(engine, signal, &frames[0]));
            times[1].push_back(TimedRun(swr, signal, &frames[1]));
            times[2].push_back(TimedRun(soxr, signal, &frames[2]));
        }
        state.SetIterationTime(Median(times[0]));
    }
    // All three must have produced about the whole signal at the new rate.
    const int64_t expected = int64_t(kRunSeconds) * outRate;
    for (int64_t f : frames) {
        if (f < expected - outRate / 10 || f > expected + outRate / 10) {
            state.SkipWithError("a converter produced the wrong number of frames");
            return;
        }
    }
    const double ours = Median(times[0]), theirs = Median(times[1]), soxrTime = Median(times[2]);
    state.counters["ours_ms"] = 1e3 * ours;
    state.counters["swr_ms"] = 1e3 * theirs;
    state.counters["soxr_ms"] = 1e3 * soxrTime;
    state.counters["share_of_swr"] = theirs / ours;
    state.counters["share_of_soxr"] = soxrTime / ours;
    state.counters["x_realtime"] = kRunSeconds / ours;
}
// The pairs the engine converts: device and file rates to and from the
// codecs' rates.
BENCHMARK(BM_SrcAgainstLibraries)
    ->Args({48000, 44100})
    ->Args({44100, 48000})
    ->Args({48000, 16000})
    ->Args({96000, 48000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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

std::vector<int32_t> StereoSignal(int32_t rate, int32_t frames)
{
    std::vector<int32_t> v(2 * static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        v[2 * i] = static_cast<int32_t>(0.5 * 2147483647.0 * std::sin(2 * M_PI * 997.0 * i / rate));
        v[2 * i + 1] = static_cast<int32_t>(0.4 * 2147483647.0 * std::sin(2 * M_PI * 3001.0 * i / rate));
    }
    return v;
}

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
    DirectionMeter meter;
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
