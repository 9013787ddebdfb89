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
// DevicePeriods* replay the same plans (12 s, as bench_jitterbuffer sends)
// into an output device that draws 441-frame (10 ms) or 128-frame periods
// (the argument), the way the engine's output path takes blocks, over the
// bases bench_jitterbuffer sweeps (range 0): p99 added latency (from a
// packet's sending to its first sample's place in the period drawn) and the
// share of packets never played, per base and the highest over the bases.
// Simulated time: the figures do not move with the machine's load.
#include "engine/base/enginesettings.h"
#include "engine/base/byteorder.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/receiver/receivertesthelpers.h"
#include "netbench/udprelay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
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

// The packet number + 1 in the first sample, a constant in the rest (never
// taken for a number: it is negative).
std::vector<uint8_t> MarkedPacket(int32_t index)
{
    std::vector<uint8_t> p = Packet(index);
    WriteBe16(&p[12], uint16_t(index + 1));
    for (int32_t f = 1; f < kFrames; ++f)
        WriteBe16(&p[12 + 2 * f], uint16_t(int16_t(-3000)));
    return p;
}

// One base over a 12 s stream into a device of `period`-frame periods.
struct PeriodResult {
    double p99Ms = -1;
    double missingPct = 100;
    double relayLostPct = 0;
};
PeriodResult RunPeriods(const netbench::ImpairmentConfig& impairment, int32_t base, int32_t period)
{
    constexpr int32_t kStreamPackets = int32_t(12000 / kPeriodMs);
    netbench::ImpairmentPlan plan(impairment);
    std::vector<Arrival> arrivals;
    int32_t relayLost = 0;
    for (int32_t i = 0; i < kStreamPackets; ++i) {
        const netbench::PacketFate fate = plan.Next();
        relayLost += fate.lost ? 1 : 0;
        for (int32_t c = 0; c < fate.copies; ++c)
            arrivals.push_back({i * kPeriodMs + fate.delayUs[c] / 1000.0, i});
    }
    std::stable_sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.ms < b.ms; });
    receivertest::ReceiverOnDevice link(kRate, 1, base, 0);
    const int64_t startMs = receivertest::SimulatedMs().load();
    const int64_t periodUs = int64_t(period) * 1000000 / kRate;
    std::vector<int32_t> out;
    std::vector<int64_t> drawUs;
    size_t next = 0;
    int64_t nextDrawUs = periodUs;
    // 100 us steps: packets arrive between draws, the clock in ms.
    for (int64_t us = 0; us < int64_t((kStreamPackets * kPeriodMs + 500) * 1000); us += 100) {
        receivertest::SimulatedMs() = startMs + us / 1000;
        for (; next < arrivals.size() && arrivals[next].ms * 1000 <= double(us); ++next) {
            const std::vector<uint8_t> p = MarkedPacket(arrivals[next].packet);
            ReceiveDatagram(link.receiver, p.data(), int32_t(p.size()));
        }
        if (us >= nextDrawUs) {
            drawUs.push_back(us);
            link.device.Pull(period, &out);
            nextDrawUs += periodUs;
        }
    }
    // A packet plays where its first sample (its number) first appears.
    std::map<int32_t, double> playedMs;
    int32_t last = -1;
    for (size_t i = 0; i < out.size(); ++i) {
        const int32_t packet = (out[i] >> 16) - 1;
        const size_t p = i / size_t(period);
        if (packet < 0 || packet <= last || packet >= kStreamPackets || p >= drawUs.size())
            continue; // filler, or a repeated block
        playedMs[packet] = double(drawUs[p]) / 1000 + double(i - p * size_t(period)) * 1000.0 / kRate;
        last = packet;
        i += kFrames - 1;
    }
    PeriodResult r;
    r.relayLostPct = 100.0 * relayLost / kStreamPackets;
    std::vector<double> added;
    for (const auto& [packet, ms] : playedMs)
        added.push_back(ms - packet * kPeriodMs);
    if (added.empty())
        return r;
    std::sort(added.begin(), added.end());
    r.p99Ms = added[std::min(added.size() - 1, size_t(double(added.size()) * 0.99))];
    r.missingPct = 100.0 * double(kStreamPackets - int32_t(added.size())) / kStreamPackets;
    return r;
}

void ReportPeriods(benchmark::State& state, const netbench::ImpairmentConfig& impairment,
                   const std::vector<int32_t>& bases)
{
    const int32_t period = int32_t(state.range(0));
    double worstP99 = 0, worstMissing = 0, relayLost = 0;
    for (auto _ : state) {
        for (const int32_t base : bases) {
            const PeriodResult r = RunPeriods(impairment, base, period);
            std::printf("  %d-frame periods, base %2d ms: p99 %.1f ms, missing %.2f %% (relay lost %.2f %%)\n", period,
                        base, r.p99Ms, r.missingPct, r.relayLostPct);
            worstP99 = std::max(worstP99, r.p99Ms);
            worstMissing = std::max(worstMissing, r.missingPct);
            relayLost = r.relayLostPct;
        }
    }
    state.counters["worst_p99_ms"] = worstP99;
    state.counters["worst_missing_pct"] = worstMissing;
    state.counters["relay_lost_pct"] = relayLost;
}

void DevicePeriodsLoss2Jitter20(benchmark::State& state)
{
    ReportPeriods(state, netbench::Loss2Jitter20Profile(), {0, 5, 10, 15, 20});
}

void DevicePeriodsLoss5Jitter60Reorder1(benchmark::State& state)
{
    ReportPeriods(state, netbench::Loss5Jitter60Reorder1Profile(), {0, 15, 30, 45, 60});
}

} // namespace

BENCHMARK(Clean)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Loss2Jitter20)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Loss5Jitter60Reorder1)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(DevicePeriodsLoss2Jitter20)->Arg(441)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DevicePeriodsLoss5Jitter60Reorder1)->Arg(441)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
