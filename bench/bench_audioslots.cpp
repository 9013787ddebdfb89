// Cost of the host's two buffer slots per frame: a 10 ms device block of
// 16-, 24- or 32-bit stereo at 48 kHz through AudioInputBuffer and back out
// of AudioOutputBuffer (widening, gating, narrowing, the play position, the
// engine gate), against a memcpy of the same bytes in and out. The engine
// calls are the host's test seam doing nothing, so only the slots' own work
// is timed. Counters: ns per frame of each and the slots/memcpy ratio.
#include "tests/host/support/hosttestaccess.h"
#include "host/livehost.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = kRate / 100;
constexpr int kBlocks = 20000;

int32_t* PassIn(LiveLib**, int32_t* block, int32_t, int32_t) { return block; }
void PassOut(LiveLib**, int32_t* block, int32_t frames) { benchmark::DoNotOptimize(block + frames); }
void NoParam(LiveLib**, int32_t, int32_t) {}
const EngineAudioCalls kNoEngine{PassIn, PassOut, NoParam};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_SlotsPerFrame(benchmark::State& state)
{
    const int bits = int(state.range(0));
    CLiveLib host;
    host.StartEngine(0);
    if (!Fields(host).engine) {
        state.SkipWithError("no engine");
        return;
    }
    Fields(host).engineAudio.store(&kNoEngine);
    Fields(host).inputSampleBits.store(bits);
    Fields(host).outputSampleBits.store(bits);
    Fields(host).inputChannels.store(2);
    Fields(host).settings.outputChannels = 2;
    Fields(host).settings.latencyMs = 0;
    Fields(host).transmitting.store(true);
    Fields(host).playing.store(true); // the play position is kept too
    Fields(host).playRate.store(kRate);
    Fields(host).playRemaining.store(INT32_MAX);
    Fields(host).audioRunning.store(true);

    const int bytes = kFrames * 2 * bits / 8;
    const size_t size = static_cast<size_t>(bytes);
    std::vector<uint8_t> input(size), output(size), copyIn(size), copyOut(size);
    uint32_t noise = 1;
    for (uint8_t& b : input) {
        noise = noise * 1664525u + 1013904223u;
        b = uint8_t(noise >> 24);
    }

    double slotSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kBlocks; ++i) {
            host.DeviceSlots().AudioInputBuffer(reinterpret_cast<int*>(input.data()), bytes, 0);
            host.DeviceSlots().AudioOutputBuffer(reinterpret_cast<int*>(output.data()), bytes);
            benchmark::DoNotOptimize(output.data());
        }
        slotSeconds = Seconds(Clock::now() - start);
        start = Clock::now();
        for (int i = 0; i < kBlocks; ++i) {
            std::memcpy(copyIn.data(), input.data(), size_t(bytes));
            benchmark::DoNotOptimize(copyIn.data());
            std::memcpy(copyOut.data(), copyIn.data(), size_t(bytes));
            benchmark::DoNotOptimize(copyOut.data());
            benchmark::ClobberMemory();
        }
        copySeconds = Seconds(Clock::now() - start);
    }
    Fields(host).audioRunning.store(false);
    Fields(host).playing.store(false);
    Fields(host).engineAudio.store(nullptr);
    const double frames = double(kBlocks) * kFrames;
    state.counters["slots_ns_per_frame"] = slotSeconds * 1e9 / frames;
    state.counters["memcpy_ns_per_frame"] = copySeconds * 1e9 / frames;
    state.counters["slots_to_memcpy"] = copySeconds > 0 ? slotSeconds / copySeconds : 0;
}
BENCHMARK(BM_SlotsPerFrame)->Arg(16)->Arg(24)->Arg(32)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
