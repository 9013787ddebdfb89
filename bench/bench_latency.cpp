// The delay a click sees from LiveLibAudioIn to LiveLibAudioOut over
// loopback, stage by stage, the stages timed on the path itself so that they
// add up to the delay measured. The headless engine driver sends to its own
// port (the send and receive paths of one engine are as independent as two
// engines' would be) with 48 kHz devices and 10 ms device periods; a click
// every 100 ms goes in, and its position in the output gives the delay. Each
// case runs kRuns times. No peer: the goal is the engine's own (a packet, the
// base and the engine's own share; the device buffers of a real sound card
// come on top and are the host's).
// The driver hands input period k in and takes output period k out in one
// step, so the delay counted in frames (the click's place in the output less
// its place in the input) is, on the driver's clock:
//   packet_ms    from the step that hands the click's period in to the step that
//                hands in the period completing the packet that carries it
//                (whole periods; the encoder's look-ahead moves a click into
//                a later packet, and it shows here)
//   send_ms      from that step to the packet leaving the send callback
//                (encoding and the hand-over to the sending thread)
//   network_ms   from the send callback to the receiving thread handing the
//                datagram to the engine (the loopback socket)
//   receiver_ms  from there to the output step whose period plays the click
//                (the packet store's fill and the decoded blocks kept ready;
//                the engine's fill target is printed beside it)
//   place_ms     the click's place in its output period less its place in its
//                input period (whole packets and periods move a click within
//                them; it may be negative)
//   rest_ms      the driver's steps taken later or earlier than their frames'
//                time (its own scheduling; small on a calm machine)
// Each stage is the mean over the clicks after the first second of every run,
// so they add up to mean_ms, the mean delay. total_ms is the median delay
// (median of the runs' medians, with their min and max), goal_ms the goal:
// L16 44.1 kHz stereo in 5.8 ms packets at most 20 ms at base 0, Opus 20 ms
// at most 35 ms at base 0, and the base on top of that at base 20.
// lost: packets concealed as missing (a clean link: 0).
// The argument is the base jitter in ms (automatic range 0).
#include "engine/base/codectable.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "netbench/enginedriver.h"
#include "tests/support/loopbackports.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <cstdio>
#include <netinet/in.h>
#include <numeric>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kClickSpacing = kRate / 10;
constexpr int32_t kBlock = 480; // 10 ms device periods
constexpr int kRuns = 5;
// The goals at base 0, ms.
constexpr double kL16Goal = 20;
constexpr double kOpus20Goal = 35;

// One click's way, ms.
struct Stages {
    double total = 0, packet = 0, send = 0, network = 0, receiver = 0, place = 0, rest = 0;
};

struct Case {
    const char* name;
    int32_t codec, networkRate, channels, bitrate;
    uint8_t frames;
    double goalAtBase0;
};

// The frames of network audio a click lags behind its input frame before it
// is encoded: the send converter's look-ahead (48 to 44.1 kHz: 17 frames, half
// of them ahead of the centre) and the encoder's.
double SendLookAheadFrames(const Case& c)
{
    double frames = c.networkRate != kRate ? 8.5 : 0;
    if (c.codec >= CodecOpusLowDelay && c.codec <= CodecOpusAudio) {
        // An encoder of the row's application, as the sender opens it.
        OpusEncoderState* encoder = OpusEncoderOpen(c.networkRate, c.bitrate, c.channels, c.codec - CodecOpusLowDelay);
        OpusEncoderReport report{};
        if (encoder && OpusEncoderGetReport(encoder, &report))
            frames += report.lookahead;
        OpusEncoderClose(encoder);
    }
    return frames;
}

// Runs the engine once and adds every click's stages after the first second.
// Returns the run's median delay (-1 when no click came through).
double MeasureOnce(const Case& c, int32_t baseMs, std::vector<Stages>* clicks, double* lost, double* targetMs)
{
    netbench::DriverConfig config;
    config.protocol = 32;
    config.codec = c.codec;
    config.channels = c.channels;
    config.sampleRate = c.networkRate;
    config.bitrate = c.bitrate;
    config.frames = c.frames;
    config.jitterMs = baseMs; // automatic range 0
    config.inputRate = kRate;
    config.outputRate = kRate;
    config.outputChannels = 2;
    config.blockFrames = kBlock;
    config.seconds = 4;
    config.drainSeconds = 0.5;
    config.recordTimes = true;
    const uint16_t port = testsupport::FreeUdpPort();
    config.listenPort = port;
    config.destinationPort = port;
    std::vector<int32_t> input(size_t(config.seconds * kRate) * size_t(c.channels), 0);
    for (size_t f = 0; f < input.size() / size_t(c.channels); f += kClickSpacing)
        for (int32_t ch = 0; ch < c.channels; ++ch)
            input[f * size_t(c.channels) + size_t(ch)] = 0x40000000;
    config.input = &input;
    netbench::DriverResult result;
    if (port == 0 || !netbench::RunEngine(config, &result) || result.frameSize <= 0 || result.networkRate <= 0)
        return -1;
    *lost = result.linkStats.values[StatLostPackets];
    *targetMs = result.linkStats.values[StatLatencyTargetMs];
    // The packets by their sequence numbers from the first one sent.
    std::vector<int64_t> arrivedUs(result.sendTimesUs.size(), -1);
    int32_t firstSequence = -1;
    for (const netbench::DatagramArrival& a : result.arrivals) {
        if (a.sequence < 0)
            continue;
        if (firstSequence < 0)
            firstSequence = a.sequence;
        const size_t packet = size_t(uint16_t(a.sequence - firstSequence));
        if (packet < arrivedUs.size() && arrivedUs[packet] < 0)
            arrivedUs[packet] = a.handedUs;
    }
    const double lookAhead = SendLookAheadFrames(c);
    const double msPerFrame = 1000.0 / kRate;
    std::vector<double> totals;
    const std::vector<int32_t>& out = result.output.samples;
    int64_t lastClick = -kClickSpacing;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        if (std::abs(out[2 * i]) <= 0x20000000 / 2 || int64_t(i) - lastClick <= kClickSpacing / 2)
            continue;
        // Clicks out: the first sample of each pulse above half its height.
        lastClick = int64_t(i);
        const int64_t sent = (int64_t(i) + kClickSpacing / 2) / kClickSpacing * kClickSpacing;
        const int64_t in = sent <= int64_t(i) ? sent : sent - kClickSpacing;
        if (in < kRate) // the first second settles
            continue;
        Stages s;
        s.total = double(int64_t(i) - in) * msPerFrame;
        totals.push_back(s.total);
        // The packet that carries the click, and the input period completing it.
        const double networkFrame = double(in) * result.networkRate / kRate + lookAhead;
        const size_t packet = size_t(networkFrame / result.frameSize);
        const int64_t packetEnd = int64_t(std::ceil(double(packet + 1) * result.frameSize * kRate / result.networkRate));
        const size_t inBlock = size_t(in / kBlock);
        const size_t completing = size_t((packetEnd + kBlock - 1) / kBlock) - 1;
        const size_t outBlock = i / kBlock;
        if (packet >= result.sendTimesUs.size() || arrivedUs[packet] < 0 || completing >= result.inputTimesUs.size() ||
            outBlock >= result.outputAskedUs.size())
            continue;
        const int64_t handedIn = result.inputTimesUs[inBlock];
        const int64_t complete = result.inputTimesUs[completing];
        const int64_t left = result.sendTimesUs[packet];
        const int64_t arrived = arrivedUs[packet];
        const int64_t played = result.outputAskedUs[outBlock];
        s.packet = double(complete - handedIn) / 1000.0;
        s.send = double(left - complete) / 1000.0;
        s.network = double(arrived - left) / 1000.0;
        s.receiver = double(played - arrived) / 1000.0;
        s.place = double(int64_t(i % kBlock) - in % kBlock) * msPerFrame;
        s.rest = s.total - s.packet - s.send - s.network - s.receiver - s.place;
        clicks->push_back(s);
    }
    if (totals.empty())
        return -1;
    std::sort(totals.begin(), totals.end());
    return totals[totals.size() / 2];
}

void Report(benchmark::State& state, const Case& c)
{
    const int32_t base = int32_t(state.range(0));
    std::vector<Stages> clicks;
    std::vector<double> medians;
    double lost = 0, targetMs = 0;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            double runLost = 0;
            const double median = MeasureOnce(c, base, &clicks, &runLost, &targetMs);
            if (median >= 0)
                medians.push_back(median);
            lost += runLost;
        }
    }
    if (medians.empty() || clicks.empty()) {
        state.SkipWithError("no click came through");
        return;
    }
    std::sort(medians.begin(), medians.end());
    auto mean = [&](double Stages::*stage) {
        double sum = 0;
        for (const Stages& s : clicks)
            sum += s.*stage;
        return sum / double(clicks.size());
    };
    const double goal = c.goalAtBase0 + base;
    state.counters["total_ms"] = medians[medians.size() / 2];
    state.counters["total_min_ms"] = medians.front();
    state.counters["total_max_ms"] = medians.back();
    state.counters["mean_ms"] = mean(&Stages::total);
    state.counters["packet_ms"] = mean(&Stages::packet);
    state.counters["send_ms"] = mean(&Stages::send);
    state.counters["network_ms"] = mean(&Stages::network);
    state.counters["receiver_ms"] = mean(&Stages::receiver);
    state.counters["place_ms"] = mean(&Stages::place);
    state.counters["rest_ms"] = mean(&Stages::rest);
    state.counters["target_ms"] = targetMs;
    state.counters["goal_ms"] = goal;
    state.counters["lost"] = lost;
    std::printf("%s base %d ms: total %.1f ms (median of %zu runs; min %.1f, max %.1f), goal %.0f ms: %s; mean %.1f ms "
                "= packet %.1f + send %.1f + network %.2f + receiver %.1f (fill target %.0f ms) + place %.1f + rest "
                "%.2f, over %zu clicks\n",
                c.name, base, medians[medians.size() / 2], medians.size(), medians.front(),
                medians.back(), goal, medians[medians.size() / 2] <= goal ? "met" : "not met",
                mean(&Stages::total), mean(&Stages::packet), mean(&Stages::send), mean(&Stages::network),
                mean(&Stages::receiver), targetMs, mean(&Stages::place), mean(&Stages::rest), clicks.size());
}

void L16Stereo44k(benchmark::State& state)
{
    Report(state, Case{"L16 44.1 kHz stereo, 5.8 ms packets", CodecL16, 44100, 2, 1411200, 0, kL16Goal});
}

void Opus20ms(benchmark::State& state)
{
    Report(state, Case{"Opus 48 kHz stereo, 20 ms", CodecOpusAudio, 48000, 2, 64000, 0, kOpus20Goal});
}

} // namespace

BENCHMARK(L16Stereo44k)->Arg(0)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Opus20ms)->Arg(0)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
