// The engine's receive path against GStreamer's rtpjitterbuffer on the same
// seeded stream: a sender paces L16 44.1 kHz stereo in 256-frame packets
// (5.8 ms, the packet number in the first sample), the network bench's
// impairment relay (the zuvo_udprelay code, one seed per run) forwards it,
// impaired, either to the headless engine driver or to
//   gst-launch-1.0 udpsrc ! rtpjitterbuffer latency=L ! udpsink sync=true processing-deadline=0
// which hands each packet on at its playout time. Added latency is the time
// from a packet's sending to its playing (the engine: the start of its block
// in the output; GStreamer: its release by udpsink); missing is the share of
// packets never played. Each side runs over a sweep of its one setting (the
// engine's base jitter with range 0, GStreamer's latency); the best setting
// is the lowest p99 whose missing share is within 0.2 % of the relay's loss.
// The engine's bases span the profile's jitter, and its highest p99 and
// missing share over them are printed too: what a user gets whatever base
// within the jitter the station has.
// The engine plays through an output device, so a packet can only start
// playing in a device period that begins after it arrived: the period adds
// up to its own length to every packet's delay, which GStreamer's udpsink
// does not have. The engine runs with 10 ms periods (441 frames) and with
// 128-frame periods (2.9 ms, a low-latency device setting), so what the
// period costs shows apart from what the buffer costs.
// Prints the figures, their ratio per profile and whether the engine's
// missing share is at most GStreamer's; skipped without gst-launch-1.0.
// Each run also says how long the machine held a thread up meanwhile (a
// watch on each CPU): a virtual machine whose host stops its CPUs for tens
// of ms stops the sender, the relay and the receiver alike, and the engine's
// delay after such a hold-up is printed apart from the runs without one.
#include "engine/base/byteorder.h"
#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "netbench/enginedriver.h"
#include "netbench/udprelay.h"
#include "tests/support/holdupwatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = 256;
constexpr double kPacketMs = kFrames * 1000.0 / kRate;
constexpr double kSeconds = 12;
constexpr int32_t kPackets = int32_t(kSeconds * 1000 / kPacketMs);

int OpenUdp(uint16_t* port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(*port);
    socklen_t length = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

uint16_t FreePort()
{
    uint16_t port = 0;
    const int fd = OpenUdp(&port);
    if (fd >= 0)
        close(fd);
    return port;
}

// Sends the stream to the relay in real time; sentUs[i] is packet i's sending time.
void SendStream(uint16_t relayPort, std::vector<int64_t>* sentUs)
{
    uint16_t own = 0;
    const int fd = OpenUdp(&own);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(relayPort);
    sentUs->assign(size_t(kPackets), 0);
    std::vector<uint8_t> p(12 + 4 * kFrames, 0);
    const int64_t start = MonotonicUs();
    for (int32_t i = 0; i < kPackets; ++i) {
        const int64_t due = start + int64_t(i * kPacketMs * 1000);
        while (MonotonicUs() < due)
            std::this_thread::sleep_for(std::chrono::microseconds(std::max<int64_t>(due - MonotonicUs(), 0)));
        p[0] = 0x80;
        p[1] = 10; // L16 stereo 44.1 kHz
        WriteBe16(&p[2], uint16_t(i));
        WriteBe32(&p[4], uint32_t(i) * kFrames);
        WriteBe32(&p[8], 0x12345678u);
        for (int32_t f = 0; f < kFrames; ++f) {
            const int16_t v = int16_t(f == 0 ? i + 1 : -3000); // kPackets stays below 32767
            WriteBe16(&p[size_t(12 + 4 * f)], uint16_t(v));
            WriteBe16(&p[size_t(14 + 4 * f)], uint16_t(v));
        }
        (*sentUs)[size_t(i)] = MonotonicUs();
        sendto(fd, p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    close(fd);
}

struct Outcome {
    double p99Ms = -1;
    double missingPct = 100;
    double relayLostPct = 0;
    double heldUpMs = 0; // the longest the machine held a thread up during the run
};

// A hold-up longer than this (the engine's longer device period) kept the
// output from drawing in time.
constexpr double kHoldUpMs = 10;

Outcome Summarise(const std::vector<int64_t>& sentUs, const std::map<int32_t, int64_t>& playedUs, uint64_t relayLost)
{
    Outcome o;
    std::vector<double> added;
    for (const auto& [packet, us] : playedUs)
        if (packet >= 0 && packet < kPackets)
            added.push_back(double(us - sentUs[size_t(packet)]) / 1000.0);
    if (added.empty())
        return o;
    std::sort(added.begin(), added.end());
    o.p99Ms = added[std::min(added.size() - 1, size_t(double(added.size()) * 0.99))];
    o.missingPct = 100.0 * double(kPackets - int32_t(added.size())) / kPackets;
    o.relayLostPct = 100.0 * double(relayLost) / kPackets;
    return o;
}

Outcome RunEngine(const netbench::ImpairmentConfig& profile, int32_t baseMs, int32_t periodFrames)
{
    const uint16_t enginePort = FreePort();
    netbench::UdpRelay* relay = netbench::UdpRelayStart(profile, 0, "127.0.0.1", enginePort);
    if (!relay)
        return {};
    netbench::DriverConfig config;
    config.protocol = 32;
    config.codec = CodecL16;
    config.channels = 2;
    config.sampleRate = kRate;
    config.jitterMs = baseMs; // range 0
    config.inputRate = kRate;
    config.outputRate = kRate; // no conversion: each packet's first sample stays readable
    config.outputChannels = 2;
    config.blockFrames = periodFrames;
    config.listenPort = enginePort;
    config.transmit = false;
    config.toneLevel = 0;
    config.seconds = kSeconds + 0.5;
    config.drainSeconds = 0.3;
    netbench::DriverResult result;
    std::thread engine([&] { netbench::RunEngine(config, &result); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<int64_t> sentUs;
    SendStream(netbench::UdpRelayPort(relay), &sentUs);
    engine.join();
    const uint64_t relayLost = netbench::UdpRelayStatistics(relay).lost;
    netbench::UdpRelayStop(relay);
    // A packet plays where its first sample appears (first time only): at
    // the time the driver took that period from the engine, plus the sample's
    // place in it. (The driver's own clock, not the start of its thread: the
    // engine's start-up before the first period, and periods taken late on a
    // loaded machine, would otherwise count as time the packets did not wait.)
    std::map<int32_t, int64_t> played;
    const std::vector<int32_t>& out = result.output.samples;
    int32_t last = -1;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        const int32_t packet = (out[2 * i] >> 16) - 1;
        const size_t period = i / size_t(periodFrames);
        if (packet < 0 || packet >= kPackets || packet <= last || period >= result.outputBlockUs.size())
            continue; // filler, or a repeated block
        played[packet] =
            result.outputBlockUs[period] + int64_t(double(i - period * size_t(periodFrames)) * 1e6 / kRate);
        last = packet;
        i += kFrames - 1;
    }
    return Summarise(sentUs, played, relayLost);
}

Outcome RunGstreamer(const netbench::ImpairmentConfig& profile, int32_t latencyMs)
{
    uint16_t sinkPort = 0;
    const int sink = OpenUdp(&sinkPort);
    const uint16_t gstPort = FreePort();
    netbench::UdpRelay* relay = netbench::UdpRelayStart(profile, 0, "127.0.0.1", gstPort);
    if (sink < 0 || !relay)
        return {};
    const std::string pipeline =
        "udpsrc address=127.0.0.1 port=" + std::to_string(gstPort) +
        " caps=application/x-rtp,media=audio,clock-rate=44100,encoding-name=L16,channels=2,payload=10"
        " ! rtpjitterbuffer latency=" + std::to_string(latencyMs) +
        " ! udpsink host=127.0.0.1 port=" + std::to_string(sinkPort) + " sync=true processing-deadline=0";
    std::vector<std::string> words = {"gst-launch-1.0", "-q"};
    for (size_t at = 0; at < pipeline.size();) {
        const size_t space = pipeline.find(' ', at);
        words.push_back(pipeline.substr(at, space - at));
        at = space == std::string::npos ? pipeline.size() : space + 1;
    }
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "gst-launch-1.0", nullptr, nullptr, argv.data(), environ) != 0) {
        netbench::UdpRelayStop(relay);
        close(sink);
        return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the pipeline starts
    std::map<int32_t, int64_t> played;
    std::atomic<bool> listening{true};
    std::thread reader([&] {
        uint8_t buffer[2048];
        pollfd p{sink, POLLIN, 0};
        while (listening.load()) {
            if (poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = recv(sink, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n >= 12) {
                const int32_t packet = ReadBe16(buffer + 2);
                played.emplace(packet, MonotonicUs());
            }
        }
    });
    std::vector<int64_t> sentUs;
    SendStream(netbench::UdpRelayPort(relay), &sentUs);
    std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs + 500));
    listening.store(false);
    reader.join();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    const uint64_t relayLost = netbench::UdpRelayStatistics(relay).lost;
    netbench::UdpRelayStop(relay);
    close(sink);
    return Summarise(sentUs, played, relayLost);
}

// The lowest p99 among settings whose missing share stays within 0.2 % of
// the relay's loss; every setting's outcome goes to all when given.
template <typename Run>
Outcome Best(const std::vector<int32_t>& settings, Run run, int32_t* chosen, const char* who,
             std::vector<Outcome>* all = nullptr)
{
    Outcome best;
    for (int32_t setting : settings) {
        Outcome o;
        {
            const testsupport::HoldUpWatch watch(0);
            o = run(setting);
            o.heldUpMs = double(watch.longest().count()) / 1000.0;
        }
        if (all)
            all->push_back(o);
        std::printf("  %s %3d ms: p99 %.1f ms, missing %.2f %% (relay lost %.2f %%), machine held up %.0f ms\n", who,
                    setting, o.p99Ms, o.missingPct, o.relayLostPct, o.heldUpMs);
        if (o.p99Ms >= 0 && o.missingPct <= o.relayLostPct + 0.2 && (best.p99Ms < 0 || o.p99Ms < best.p99Ms)) {
            best = o;
            *chosen = setting;
        }
    }
    return best;
}

constexpr int32_t kPeriods[] = {441, 128};

void Compare(benchmark::State& state, const netbench::ImpairmentConfig& profile, const std::vector<int32_t>& bases,
             const std::vector<int32_t>& latencies)
{
    if (std::system("gst-launch-1.0 --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("gst-launch-1.0 is not installed");
        return;
    }
    Outcome engine[2], gst;
    std::vector<Outcome> everyBase[2];
    int32_t base[2] = {-1, -1}, latency = -1;
    for (auto _ : state) {
        for (int32_t p = 0; p < 2; ++p) {
            const std::string who = "engine (" + std::to_string(kPeriods[p]) + "-frame periods) base";
            engine[p] = Best(bases, [&](int32_t b) { return RunEngine(profile, b, kPeriods[p]); }, &base[p],
                             who.c_str(), &everyBase[p]);
        }
        gst = Best(latencies, [&](int32_t l) { return RunGstreamer(profile, l); }, &latency, "gstreamer latency");
    }
    for (int32_t p = 0; p < 2; ++p) {
        const char* suffix = p == 0 ? "" : "_128";
        std::printf("  best: engine (%d-frame periods) base %d ms p99 %.1f ms (missing %.2f %%), GStreamer latency "
                    "%d ms p99 %.1f ms (missing %.2f %%), ratio %.2f, engine missing at most GStreamer's: %s\n",
                    kPeriods[p], base[p], engine[p].p99Ms, engine[p].missingPct, latency, gst.p99Ms, gst.missingPct,
                    gst.p99Ms > 0 ? engine[p].p99Ms / gst.p99Ms : 0,
                    engine[p].missingPct <= gst.missingPct ? "yes" : "no");
        // Whatever base a user picks within the profile's jitter: the
        // engine's highest p99 and highest missing share over the sweep.
        Outcome worst{0, 0, 0}, calm{0, 0, 0};
        int32_t calmRuns = 0;
        for (const Outcome& o : everyBase[p]) {
            worst.p99Ms = std::max(worst.p99Ms, o.p99Ms);
            worst.missingPct = std::max(worst.missingPct, o.missingPct);
            if (o.heldUpMs <= kHoldUpMs) {
                calm.p99Ms = std::max(calm.p99Ms, o.p99Ms);
                calm.missingPct = std::max(calm.missingPct, o.missingPct);
                ++calmRuns;
            }
        }
        std::printf("  every base: engine (%d-frame periods) p99 at most %.1f ms (ratio %.2f), missing at most "
                    "%.2f %% (GStreamer's best %.2f %%)\n",
                    kPeriods[p], worst.p99Ms, gst.p99Ms > 0 ? worst.p99Ms / gst.p99Ms : 0, worst.missingPct,
                    gst.missingPct);
        std::printf("  every base the machine held up %.0f ms at most (%d of %zu): p99 at most %.1f ms (ratio %.2f), "
                    "missing at most %.2f %%\n",
                    kHoldUpMs, calmRuns, everyBase[p].size(), calm.p99Ms, gst.p99Ms > 0 ? calm.p99Ms / gst.p99Ms : 0,
                    calm.missingPct);
        state.counters[std::string("engine_calm_p99_ms") + suffix] = calm.p99Ms;
        state.counters[std::string("engine_calm_runs") + suffix] = calmRuns;
        state.counters[std::string("engine_worst_p99_ms") + suffix] = worst.p99Ms;
        state.counters[std::string("engine_worst_missing_pct") + suffix] = worst.missingPct;
        state.counters[std::string("engine_p99_ms") + suffix] = engine[p].p99Ms;
        state.counters[std::string("engine_missing_pct") + suffix] = engine[p].missingPct;
        state.counters[std::string("engine_base_ms") + suffix] = base[p];
        state.counters[std::string("ratio") + suffix] = gst.p99Ms > 0 ? engine[p].p99Ms / gst.p99Ms : 0;
    }
    state.counters["gst_p99_ms"] = gst.p99Ms;
    state.counters["gst_missing_pct"] = gst.missingPct;
    state.counters["gst_latency_ms"] = latency;
}

void Loss2Jitter20(benchmark::State& state)
{
    const netbench::ImpairmentConfig profile = netbench::Loss2Jitter20Profile();
    Compare(state, profile, {0, 5, 10, 15, 20}, {15, 20, 25, 30, 35});
}

void Loss5Jitter60Reorder1(benchmark::State& state)
{
    const netbench::ImpairmentConfig profile = netbench::Loss5Jitter60Reorder1Profile();
    Compare(state, profile, {0, 15, 30, 45, 60}, {65, 70, 75, 80, 95});
}

} // namespace

BENCHMARK(Loss2Jitter20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Loss5Jitter60Reorder1)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
