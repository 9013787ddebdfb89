// The receive path under network impairment: a 60 s L16 stream (44.1 kHz
// mono, 256 frames = 5.8 ms per packet) passes a seeded impairment plan (the
// network bench's relay decisions, applied in simulated time), the receiver
// stores and decodes it, and an output device of the same clock plays one
// packet's worth per period. Reported per profile:
//   added_ms_mean / added_ms_p99  time from a packet's sending to the start of
//                                 its playing, for packets played
//   concealed_pct                 blocks played as repeats of the last block
//   silent_pct                    device periods with nothing to play, from
//                                 the first block until the last packet was due
//   lost                          LinkStats lost packets (missing when due,
//                                 including late ones), against relay_lost
// Each profile runs with a base jitter of 20 ms and of 60 ms (the argument),
// both with an automatic range of 100 ms.
#include "engine/base/enginesettings.h"
#include "engine/base/byteorder.h"
#include "engine/rtp/receiver.h"
#include "netbench/udprelay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kFrames = 256;
constexpr int32_t kRate = 44100;
constexpr double kPeriodMs = kFrames * 1000.0 / kRate;
constexpr int32_t kPackets = int32_t(60000 / kPeriodMs);

std::atomic<int64_t> simulatedMs{0};
int64_t SimulatedClock()
{
    return simulatedMs.load(std::memory_order_relaxed);
}

struct Arrival {
    double ms;
    int32_t packet;
};

std::vector<uint8_t> Packet(int32_t index)
{
    std::vector<uint8_t> p(12 + 2 * kFrames);
    p[0] = 0x80;
    p[1] = 11; // L16 mono
    WriteBe16(&p[2], uint16_t(index));
    WriteBe32(&p[4], uint32_t(index) * kFrames);
    WriteBe32(&p[8], 0x5A5A5A5Au);
    // The first sample carries the packet number, the rest a tone.
    WriteBe16(&p[12], uint16_t(index));
    for (int32_t f = 1; f < kFrames; ++f)
        WriteBe16(&p[12 + 2 * f], uint16_t(int16_t(8000 * std::sin(f * 0.05))));
    return p;
}

struct Result {
    double meanMs = 0, p99Ms = 0, concealedPct = 0, silentPct = 0;
    int32_t lost = 0;
    uint64_t relayLost = 0;
};

Result Run(const netbench::ImpairmentConfig& impairment, int32_t baseJitterMs, int32_t rangeMs)
{
    EngineSettings settings;
    settings.protocol = 32;
    settings.codec = 10;
    settings.channels = 1;
    settings.outputRate = kRate;
    settings.outputChannels = 1;
    settings.latencyMs = 20;
    settings.jitterMs = (rangeMs << 16) | baseJitterMs;
    DecodedPool* pool = DecodedPoolCreate();
    Receiver* receiver = ReceiverCreate(&settings, pool);
    simulatedMs = 0;
    ReceiverSetClock(receiver, SimulatedClock);

    netbench::ImpairmentPlan plan(impairment);
    Result result;
    std::vector<Arrival> arrivals;
    for (int32_t i = 0; i < kPackets; ++i) {
        const netbench::PacketFate fate = plan.Next();
        if (fate.lost)
            ++result.relayLost;
        for (int32_t c = 0; c < fate.copies; ++c)
            arrivals.push_back({i * kPeriodMs + fate.delayUs[c] / 1000.0, i});
    }
    std::stable_sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.ms < b.ms; });

    std::vector<DecodedBlock*> queue;
    size_t head = 0;
    auto collect = [&] {
        DecodedBlock* taken[kDecodedPoolSlots];
        const int32_t count = DecodePump(receiver, taken);
        queue.insert(queue.end(), taken, taken + count);
        if (count > 0)
            ReceiverClearStartFlag(receiver);
    };
    std::vector<double> added;
    int64_t concealed = 0, silent = 0, played = 0, firstTick = -1;
    int32_t lastPacket = -1;
    size_t next = 0;
    for (int32_t tick = 0; tick < kPackets + 200; ++tick) {
        const double now = tick * kPeriodMs;
        for (; next < arrivals.size() && arrivals[next].ms <= now; ++next) {
            simulatedMs = int64_t(arrivals[next].ms);
            const std::vector<uint8_t> p = Packet(arrivals[next].packet);
            ReceiveDatagram(receiver, p.data(), int32_t(p.size()));
        }
        simulatedMs = int64_t(now);
        ReceiverService(receiver);
        if (ReceiverStartFlag(receiver) || head == queue.size())
            collect();
        if (head == queue.size()) {
            if (played > 0 && tick < kPackets)
                ++silent;
            ReceiverSetLinkState(receiver, LinkWaiting);
            continue;
        }
        DecodedBlock* block = queue[head++];
        if (firstTick < 0)
            firstTick = tick;
        const int32_t packet = block->samples[0] >> 16;
        ++played;
        if (packet <= lastPacket) {
            ++concealed;
        } else {
            added.push_back(now - packet * kPeriodMs);
            lastPacket = packet;
        }
        ClearSlot(block);
        collect();
    }
    std::sort(added.begin(), added.end());
    double sum = 0;
    for (double a : added)
        sum += a;
    if (!added.empty()) {
        result.meanMs = sum / double(added.size());
        result.p99Ms = added[std::min(added.size() - 1, size_t(double(added.size()) * 0.99))];
    }
    result.concealedPct = played ? 100.0 * double(concealed) / double(played) : 0;
    result.silentPct = firstTick >= 0 ? 100.0 * double(silent) / double(kPackets - firstTick) : 100.0;
    LinkStats stats;
    ReceiverGetLinkStats(receiver, &stats);
    result.lost = stats.values[StatLostPackets];
    ReceiverDestroy(receiver);
    DecodedPoolDestroy(pool);
    return result;
}

void Report(benchmark::State& state, const netbench::ImpairmentConfig& impairment, int32_t base, int32_t range)
{
    Result r;
    for (auto _ : state)
        r = Run(impairment, base, range);
    state.counters["added_ms_mean"] = r.meanMs;
    state.counters["added_ms_p99"] = r.p99Ms;
    state.counters["concealed_pct"] = r.concealedPct;
    state.counters["silent_pct"] = r.silentPct;
    state.counters["lost"] = r.lost;
    state.counters["relay_lost"] = double(r.relayLost);
}

void Clean(benchmark::State& state)
{
    netbench::ImpairmentConfig clean;
    clean.seed = 1;
    Report(state, clean, int32_t(state.range(0)), 100);
}

void Loss2Jitter20(benchmark::State& state)
{
    const netbench::ImpairmentConfig profile = netbench::Loss2Jitter20Profile();
    Report(state, profile, int32_t(state.range(0)), 100);
}

void Loss5Jitter60Reorder1(benchmark::State& state)
{
    const netbench::ImpairmentConfig profile = netbench::Loss5Jitter60Reorder1Profile();
    Report(state, profile, int32_t(state.range(0)), 100);
}

} // namespace

BENCHMARK(Clean)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Loss2Jitter20)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Loss5Jitter60Reorder1)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
