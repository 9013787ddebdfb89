// The engine's receive path against GStreamer's rtpjitterbuffer on the same
// seeded stream at the same time, both timed where a device plays them.
// A sender paces L16 44.1 kHz stereo in 256-frame packets (5.8 ms, the packet
// number in the first sample) and hands every packet at once to one impairment
// relay per receiver (the zuvo_udprelay code, all with the profile's seed, so
// every receiver loses, delays and reorders the same packets). The receivers
// all run at once, each in a process of its own:
//   the headless engine driver, at each base jitter of the sweep (range 0), with
//   its output drawn a device period at a time (this benchmark again, with
//   --engine-receiver: one engine per process);
//   gst-launch-1.0 udpsrc ! rtpjitterbuffer latency=L ! rtpL16depay ! tee, at
//   each latency of the sweep, each branch to a filesink sync=true
//   processing-deadline=0 on a FIFO that this process draws a whole device
//   period at a time, on the period's clock, as a device would (what has not
//   come by a period's start waits for the next one, as a block the engine
//   has not got is not played before the next period either).
// Both sides play through the same kind of device, so a packet plays where its
// first sample lands in the output, on both sides: the period taken plus the
// sample's place in it. Device periods: 10 ms (441 frames) and 128 frames
// (2.9 ms, a low-latency device setting).
// Added latency is the time from a packet's sending to its playing; missing
// is the share of packets never played. Per side and period the best setting
// is the lowest p99 whose missing share is within 0.2 % of the relay's loss;
// the engine's highest p99 and missing share over all its bases are printed
// too (what a user gets whatever base within the jitter the station has).
// Each profile runs kRuns times (the same seeded stream each time); each
// figure is the median over the runs, each run's figures are printed, with
// the load average and how long the machine held a thread up meanwhile (a
// watch on each CPU: a virtual machine whose host stops its CPUs for tens of
// ms stops the sender, the relays and the receivers alike).
// Prints the figures, their ratio (engine / GStreamer) per profile and period
// and whether the engine's missing share is at most GStreamer's; skipped
// without gst-launch-1.0.
#include "bench/outsideprogram.h"
#include "engine/base/byteorder.h"
#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "netbench/enginedriver.h"
#include "netbench/udprelay.h"
#include "tests/support/childprocess.h"
#include "tests/support/holdupwatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = 256;
constexpr int32_t kFrameBytes = 4; // 16-bit stereo
constexpr double kPacketMs = kFrames * 1000.0 / kRate;
constexpr double kSeconds = 12;
constexpr int32_t kPackets = int32_t(kSeconds * 1000 / kPacketMs);
constexpr int32_t kPeriods[] = {441, 128};
constexpr int kRuns = 3;
// A receiver has this long to be ready (its port bound, its FIFOs open).
constexpr int kReadySeconds = 30;
// A hold-up longer than this (the longer device period) kept a device from
// drawing in time.
constexpr double kHoldUpMs = 10;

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

// Whether a UDP socket of any process is bound to `port` (/proc/net/udp).
bool UdpPortBound(uint16_t port)
{
    std::ifstream table("/proc/net/udp");
    std::string line;
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X ", port);
    while (std::getline(table, line)) {
        const size_t local = line.find(':', line.find(':') + 1); // after "sl:"
        if (local != std::string::npos && line.compare(local, 6, wanted) == 0)
            return true;
    }
    return false;
}

bool WaitUntil(const std::function<bool()>& condition, int seconds)
{
    const int64_t deadline = MonotonicUs() + int64_t(seconds) * 1000000;
    while (!condition()) {
        if (MonotonicUs() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The packet a 16-bit first sample names (0-based), or -1 for filler.
int32_t PacketOf(int32_t firstSample)
{
    return firstSample >= 1 && firstSample <= kPackets ? firstSample - 1 : -1;
}

// ---------------------------------------------------------------- the engine receiver (a child process)

// Runs one engine receiving on `port` with base `baseMs` and device period
// `periodFrames` until its standard input ends, then writes "packet
// playedUs" lines (the first time each packet's first sample was played) to
// `resultPath`.
int RunEngineReceiver(uint16_t port, int32_t baseMs, int32_t periodFrames, const char* resultPath)
{
    std::atomic<bool> stop{false};
    std::thread watch([&] {
        char byte;
        while (read(0, &byte, 1) > 0) {
        }
        stop.store(true);
    });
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
    config.listenPort = port;
    config.transmit = false;
    config.toneLevel = 0;
    config.seconds = 600; // a bound: the parent ends it through stdin
    config.stopWhen = &stop;
    config.drainSeconds = 0.3;
    netbench::DriverResult result;
    const bool ran = netbench::RunEngine(config, &result);
    watch.join();
    if (!ran) {
        std::fprintf(stderr, "engine receiver: %s\n", result.error.c_str());
        return 1;
    }
    // A packet plays where its first sample appears (first time only): at
    // the time the driver took that period from the engine, plus the sample's
    // place in it. (The driver's own clock: periods taken late on a loaded
    // machine count as the time they were.)
    FILE* out = std::fopen(resultPath, "w");
    if (!out)
        return 1;
    const std::vector<int32_t>& samples = result.output.samples;
    int32_t last = -1;
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        const int32_t packet = PacketOf(samples[2 * i] >> 16);
        const size_t period = i / size_t(periodFrames);
        if (packet < 0 || packet <= last || period >= result.outputBlockUs.size())
            continue; // filler, or a repeated block
        std::fprintf(out, "%d %lld\n", packet,
                     (long long)(result.outputBlockUs[period] +
                                 int64_t(double(i - period * size_t(periodFrames)) * 1e6 / kRate)));
        last = packet;
        i += kFrames - 1;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

// ---------------------------------------------------------------- processes

struct Child {
    pid_t pid = -1;
    int input = -1; // the write end of its standard input, or -1
};

// Starts args with stdout and stderr to logPath, and (withInput) a pipe as its stdin.
Child Spawn(const std::vector<std::string>& args, const std::string& logPath, bool withInput)
{
    Child child;
    int pipeFds[2] = {-1, -1};
    if (withInput && pipe2(pipeFds, O_CLOEXEC) != 0)
        return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withInput)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const int failed = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (withInput) {
        close(pipeFds[0]);
        child.input = pipeFds[1];
    }
    if (failed != 0) {
        child.pid = -1;
        if (child.input >= 0)
            close(child.input);
        child.input = -1;
    }
    return child;
}

// Waits up to `seconds` for the child's end, then kills it; true when it exited with 0.
bool Reap(Child& child, int seconds)
{
    if (child.input >= 0)
        close(child.input);
    child.input = -1;
    if (child.pid <= 0)
        return false;
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(child.pid, &status, WNOHANG) == child.pid; }, seconds);
    if (!ended) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, &status, 0);
    }
    child.pid = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---------------------------------------------------------------- GStreamer's device

// Draws a FIFO a whole period at a time on the period's clock, as a device
// draws its buffer, and notes where each packet's first sample plays.
class FifoDevice {
public:
    FifoDevice(const std::string& path, int32_t periodFrames)
        : path_(path), periodFrames_(periodFrames), thread_([this] { Run(); })
    {
    }
    ~FifoDevice() { Stop(); }
    void Stop()
    {
        if (!thread_.joinable())
            return;
        stop_.store(true);
        // An open that still waits for its writer ends with one of our own.
        const int unblock = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        thread_.join();
        if (unblock >= 0)
            close(unblock);
    }
    bool Open() const { return opened_.load(); }
    // Read once the device is stopped.
    const std::map<int32_t, int64_t>& Played() const { return played_; }

private:
    void Run()
    {
        const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        opened_.store(true);
        const size_t periodBytes = size_t(periodFrames_) * kFrameBytes;
        std::vector<uint8_t> buffer(periodBytes);
        size_t partial = 0; // bytes of a frame split across two reads
        uint8_t carry[kFrameBytes];
        int32_t last = -1;
        const int64_t startUs = MonotonicUs();
        for (int64_t period = 0; !stop_.load(); ++period) {
            const int64_t dueUs = startUs + period * periodFrames_ * 1000000 / kRate;
            const int64_t waitUs = dueUs - MonotonicUs();
            if (waitUs > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
            std::memcpy(buffer.data(), carry, partial);
            const ssize_t got = read(fd, buffer.data() + partial, periodBytes - partial);
            const int64_t takenUs = MonotonicUs();
            if (got <= 0)
                continue; // nothing came: the period plays silence
            const size_t bytes = partial + size_t(got);
            const size_t frames = bytes / kFrameBytes;
            for (size_t f = 0; f < frames; ++f) {
                const int32_t packet = PacketOf(int16_t(ReadBe16(&buffer[f * kFrameBytes])));
                if (packet < 0 || packet <= last)
                    continue;
                played_[packet] = takenUs + int64_t(double(f) * 1e6 / kRate);
                last = packet;
            }
            partial = bytes - frames * kFrameBytes;
            std::memcpy(carry, buffer.data() + frames * kFrameBytes, partial);
        }
        close(fd);
    }

    std::string path_;
    int32_t periodFrames_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::map<int32_t, int64_t> played_; // the device thread's until it is joined
    std::thread thread_;
};

// ---------------------------------------------------------------- one run

struct Outcome {
    double p99Ms = -1;
    double missingPct = 100;
    double relayLostPct = 0;
};

Outcome Summarise(const std::vector<int64_t>& sentUs, const std::map<int32_t, int64_t>& playedUs, uint64_t relayLost)
{
    Outcome o;
    o.relayLostPct = 100.0 * double(relayLost) / kPackets;
    std::vector<double> added;
    for (const auto& [packet, us] : playedUs)
        if (packet >= 0 && packet < kPackets && sentUs[size_t(packet)] > 0)
            added.push_back(double(us - sentUs[size_t(packet)]) / 1000.0);
    if (added.empty())
        return o;
    std::sort(added.begin(), added.end());
    o.p99Ms = added[std::min(added.size() - 1, size_t(double(added.size()) * 0.99))];
    o.missingPct = 100.0 * double(kPackets - int32_t(added.size())) / kPackets;
    return o;
}

// A receiver of the run: its relay, where its packets were sent from, and
// what it played.
struct Receiver {
    bool engine = false;
    int32_t setting = 0; // the engine's base or GStreamer's latency, ms
    int32_t period = 0;  // device period, frames
    uint16_t port = 0;   // where its relay forwards to
    netbench::UdpRelay* relay = nullptr;
    uint16_t relayPort = 0;
    std::vector<int64_t> sentUs;
    Outcome outcome;
};

struct Run {
    std::vector<Receiver> receivers;
    double heldUpMs = 0;
    std::string load;
    bool ok = false;
};

// Sends the stream to every relay in real time, each packet to all of them
// at once, in an order that turns from packet to packet so no receiver's
// copy always leaves first.
void SendStream(std::vector<Receiver>& receivers)
{
    uint16_t own = 0;
    const int fd = OpenUdp(&own);
    if (fd < 0)
        return;
    std::vector<Receiver*> fed;
    for (Receiver& r : receivers)
        if (r.relay)
            fed.push_back(&r);
    for (Receiver* r : fed)
        r->sentUs.assign(size_t(kPackets), 0);
    std::vector<uint8_t> p(12 + kFrameBytes * kFrames, 0);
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
        for (size_t k = 0; k < fed.size(); ++k) {
            Receiver& r = *fed[(k + size_t(i)) % fed.size()];
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(r.relayPort);
            r.sentUs[size_t(i)] = MonotonicUs();
            sendto(fd, p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
    }
    close(fd);
}

std::map<int32_t, int64_t> ReadPlayed(const std::string& path)
{
    std::map<int32_t, int64_t> played;
    std::ifstream in(path);
    int32_t packet = 0;
    long long us = 0;
    while (in >> packet >> us)
        played[packet] = us;
    return played;
}

Run RunOnce(const netbench::ImpairmentConfig& profile, const std::vector<int32_t>& bases,
            const std::vector<int32_t>& latencies, const std::string& folder)
{
    Run run;
    run.load = benchsupport::LoadAverage();
    for (int32_t period : kPeriods)
        for (int32_t base : bases)
            run.receivers.push_back(Receiver{true, base, period});
    for (int32_t latency : latencies)
        for (int32_t period : kPeriods)
            run.receivers.push_back(Receiver{false, latency, period});
    for (size_t k = 0; k < run.receivers.size(); ++k) {
        Receiver& r = run.receivers[k];
        if (!r.engine && r.period != kPeriods[0]) {
            // GStreamer's second branch: the same pipeline, fed by its partner's relay.
            r.port = run.receivers[k - 1].port;
            continue;
        }
        r.port = FreePort();
        r.relay = r.port ? netbench::UdpRelayStart(profile, 0, "127.0.0.1", r.port) : nullptr;
        if (!r.relay) {
            for (Receiver& started : run.receivers)
                if (started.relay)
                    netbench::UdpRelayStop(started.relay);
            return run;
        }
        r.relayPort = netbench::UdpRelayPort(r.relay);
    }
    std::vector<Child> engines, gstreamers;
    std::map<size_t, std::unique_ptr<FifoDevice>> devices; // by receiver
    const std::string self = testsupport::ThisProgram();
    for (size_t k = 0; k < run.receivers.size(); ++k) {
        Receiver& r = run.receivers[k];
        const std::string name = folder + "/receiver" + std::to_string(k);
        if (r.engine) {
            engines.push_back(Spawn({self, "--engine-receiver", std::to_string(r.port), std::to_string(r.setting),
                                     std::to_string(r.period), name + ".played"},
                                    name + ".log", true));
        } else if (r.period == kPeriods[0]) {
            // One pipeline a latency, a branch a period: its partner is the next receiver.
            std::string pipeline =
                "udpsrc address=127.0.0.1 port=" + std::to_string(r.port) +
                " caps=application/x-rtp,media=audio,clock-rate=44100,encoding-name=L16,channels=2,payload=10"
                " ! rtpjitterbuffer latency=" + std::to_string(r.setting) + " ! rtpL16depay ! tee name=t";
            for (size_t branch = k; branch < k + 2; ++branch) {
                const std::string fifo = folder + "/receiver" + std::to_string(branch) + ".fifo";
                mkfifo(fifo.c_str(), 0600);
                pipeline += " t. ! queue ! filesink location=" + fifo +
                            " sync=true processing-deadline=0 buffer-mode=2";
                devices[branch] = std::make_unique<FifoDevice>(fifo, run.receivers[branch].period);
            }
            std::vector<std::string> words = {"gst-launch-1.0", "-q"};
            for (size_t at = 0; at < pipeline.size();) {
                const size_t space = pipeline.find(' ', at);
                words.push_back(pipeline.substr(at, space - at));
                at = space == std::string::npos ? pipeline.size() : space + 1;
            }
            gstreamers.push_back(Spawn(words, name + ".log", false));
        }
    }
    // Every receiver listens and every device is open before the stream starts.
    bool ready = WaitUntil(
        [&] {
            for (const Receiver& r : run.receivers)
                if (!UdpPortBound(r.port))
                    return false;
            for (const auto& [receiver, device] : devices)
                if (!device->Open())
                    return false;
            return true;
        },
        kReadySeconds);
    if (!ready) {
        for (size_t k = 0; k < run.receivers.size(); ++k)
            if (!UdpPortBound(run.receivers[k].port))
                std::fprintf(stderr, "receiver %zu never listened on port %u\n", k, run.receivers[k].port);
        for (const auto& [receiver, device] : devices)
            if (!device->Open())
                std::fprintf(stderr, "receiver %zu: its device was never opened\n", receiver);
    } else {
        const testsupport::HoldUpWatch watch(0);
        SendStream(run.receivers);
        const int32_t longest = *std::max_element(latencies.begin(), latencies.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(longest, bases.back()) + 500));
        run.heldUpMs = double(watch.longest().count()) / 1000.0;
    }
    for (Child& child : gstreamers) {
        if (child.pid > 0)
            kill(child.pid, SIGTERM);
        Reap(child, 10);
    }
    for (auto& [receiver, device] : devices)
        device->Stop(); // joined: what it played may be read
    bool enginesOk = true;
    for (Child& child : engines)
        if (!Reap(child, 30)) {
            std::fprintf(stderr, "an engine receiver failed (its log in %s)\n", folder.c_str());
            enginesOk = false;
        }
    std::vector<uint64_t> lost(run.receivers.size(), 0);
    for (size_t k = 0; k < run.receivers.size(); ++k) {
        Receiver& r = run.receivers[k];
        if (!r.relay) { // fed by its partner's
            r.sentUs = run.receivers[k - 1].sentUs;
            lost[k] = lost[k - 1];
            continue;
        }
        lost[k] = netbench::UdpRelayStatistics(r.relay).lost;
        netbench::UdpRelayStop(r.relay);
        r.relay = nullptr;
    }
    for (size_t k = 0; ready && k < run.receivers.size(); ++k) {
        Receiver& r = run.receivers[k];
        const std::map<int32_t, int64_t> played =
            r.engine ? ReadPlayed(folder + "/receiver" + std::to_string(k) + ".played") : devices.at(k)->Played();
        r.outcome = Summarise(r.sentUs, played, lost[k]);
    }
    run.ok = ready && enginesOk;
    return run;
}

// ---------------------------------------------------------------- the comparison

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The best setting of one side and period in one run: the lowest p99 among
// settings whose missing share stays within 0.2 % of the relay's loss, or
// (*withinLoss false) when none does, the setting that missed the least.
const Receiver* Best(const Run& run, bool engine, int32_t period, bool* withinLoss)
{
    const Receiver* best = nullptr;
    const Receiver* leastMissing = nullptr;
    for (const Receiver& r : run.receivers) {
        if (r.engine != engine || r.period != period || r.outcome.p99Ms < 0)
            continue;
        const Outcome& o = r.outcome;
        if (o.missingPct <= o.relayLostPct + 0.2 && (!best || o.p99Ms < best->outcome.p99Ms))
            best = &r;
        if (!leastMissing || o.missingPct < leastMissing->outcome.missingPct)
            leastMissing = &r;
    }
    *withinLoss = best != nullptr;
    return best ? best : leastMissing;
}

void Compare(benchmark::State& state, const netbench::ImpairmentConfig& profile, const std::vector<int32_t>& bases,
             const std::vector<int32_t>& latencies)
{
    if (std::system("gst-launch-1.0 --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("gst-launch-1.0 is not installed");
        return;
    }
    char pattern[] = "/tmp/zuvo-jitterbench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string folder = pattern;
    std::vector<Run> runs;
    for (auto _ : state) {
        for (int k = 0; k < kRuns; ++k) {
            Run run = RunOnce(profile, bases, latencies, folder);
            if (!run.ok) {
                std::fprintf(stderr, "run %d: a receiver did not start or end (logs in %s)\n", k + 1, folder.c_str());
                continue;
            }
            std::printf("  run %d: load average %s, machine held up %.0f ms\n", k + 1, run.load.c_str(), run.heldUpMs);
            for (const Receiver& r : run.receivers)
                std::printf("    %s (%3d-frame periods) %3d ms: p99 %.1f ms, missing %.2f %% (relay lost %.2f %%)\n",
                            r.engine ? "engine base       " : "GStreamer latency ", r.period, r.setting,
                            r.outcome.p99Ms, r.outcome.missingPct, r.outcome.relayLostPct);
            runs.push_back(std::move(run));
        }
    }
    if (runs.size() == size_t(kRuns))
        std::system(("rm -rf '" + folder + "'").c_str());
    if (runs.empty()) {
        state.SkipWithError("no run completed");
        return;
    }
    for (int32_t period : kPeriods) {
        const std::string suffix = period == kPeriods[0] ? "" : "_" + std::to_string(period);
        std::vector<double> engineP99, engineMissing, gstP99, gstMissing, ratios, worstP99, worstMissing, calmWorst;
        std::map<int32_t, int> engineChoice, gstChoice;
        int outsideLoss = 0; // runs where a side had no setting within the loss criterion
        for (const Run& run : runs) {
            bool engineWithin = false, gstWithin = false;
            const Receiver* engine = Best(run, true, period, &engineWithin);
            const Receiver* gst = Best(run, false, period, &gstWithin);
            outsideLoss += (engine && !engineWithin) || (gst && !gstWithin) ? 1 : 0;
            if (engine) {
                engineP99.push_back(engine->outcome.p99Ms);
                engineMissing.push_back(engine->outcome.missingPct);
                ++engineChoice[engine->setting];
            }
            if (gst) {
                gstP99.push_back(gst->outcome.p99Ms);
                gstMissing.push_back(gst->outcome.missingPct);
                ++gstChoice[gst->setting];
            }
            if (engine && gst)
                ratios.push_back(engine->outcome.p99Ms / gst->outcome.p99Ms);
            // Whatever base a user picks within the profile's jitter.
            double worst = 0, missing = 0;
            for (const Receiver& r : run.receivers)
                if (r.engine && r.period == period) {
                    worst = std::max(worst, r.outcome.p99Ms);
                    missing = std::max(missing, r.outcome.missingPct);
                }
            worstP99.push_back(worst);
            worstMissing.push_back(missing);
            if (run.heldUpMs <= kHoldUpMs)
                calmWorst.push_back(worst);
        }
        auto mostChosen = [](const std::map<int32_t, int>& choice) {
            int32_t setting = -1;
            int count = 0;
            for (const auto& [s, n] : choice)
                if (n > count) {
                    setting = s;
                    count = n;
                }
            return setting;
        };
        const double engineMedian = Median(engineP99), gstMedian = Median(gstP99);
        std::printf("  %d-frame device periods, median of %zu runs: engine best p99 %.1f ms (missing %.2f %%, base %d "
                    "ms most often), GStreamer best p99 %.1f ms (missing %.2f %%, latency %d ms most often), ratio "
                    "%.2f (runs:",
                    period, runs.size(), engineMedian, Median(engineMissing), mostChosen(engineChoice), gstMedian,
                    Median(gstMissing), mostChosen(gstChoice), Median(ratios));
        for (double r : ratios)
            std::printf(" %.2f", r);
        std::printf("), engine missing at most GStreamer's: %s", Median(engineMissing) <= Median(gstMissing) ? "yes" : "no");
        if (outsideLoss > 0)
            std::printf(" (in %d of %zu runs a side missed more than the relay lost at every setting: its least "
                        "missing setting stands in)",
                        outsideLoss, runs.size());
        std::printf("\n");
        std::printf("    every base: engine p99 at most %.1f ms (ratio %.2f), missing at most %.2f %%; in the runs "
                    "the machine held up %.0f ms at most (%zu of %zu): p99 at most %.1f ms\n",
                    Median(worstP99), gstMedian > 0 ? Median(worstP99) / gstMedian : 0, Median(worstMissing),
                    kHoldUpMs, calmWorst.size(), runs.size(), Median(calmWorst));
        state.counters["engine_p99_ms" + suffix] = engineMedian;
        state.counters["engine_missing_pct" + suffix] = Median(engineMissing);
        state.counters["gst_p99_ms" + suffix] = gstMedian;
        state.counters["gst_missing_pct" + suffix] = Median(gstMissing);
        state.counters["ratio" + suffix] = Median(ratios);
        state.counters["engine_worst_p99_ms" + suffix] = Median(worstP99);
    }
    state.counters["runs"] = double(runs.size());
}

void Loss2Jitter20(benchmark::State& state)
{
    Compare(state, netbench::Loss2Jitter20Profile(), {0, 5, 10, 15, 20}, {15, 20, 25, 30, 35});
}

void Loss5Jitter60Reorder1(benchmark::State& state)
{
    Compare(state, netbench::Loss5Jitter60Reorder1Profile(), {0, 15, 30, 45, 60}, {65, 70, 75, 80, 95});
}

} // namespace

BENCHMARK(Loss2Jitter20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Loss5Jitter60Reorder1)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--engine-receiver") == 0)
        return RunEngineReceiver(uint16_t(std::atoi(argv[2])), std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
