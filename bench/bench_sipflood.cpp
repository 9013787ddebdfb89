// The SIP port's memory under floods of requests from a stranger: REGISTER
// and PUBLISH (which it does not serve), NOTIFY of no subscription of its
// own, and OPTIONS and MESSAGE for comparison, sent over UDP from loopback
// at a steady rate for 30 s to a user agent that listens as a reporter's
// does, its events polled every 10 ms. Each case runs in a process of its
// own (memory one flood freed would hide the next one's growth), and
// prints the resident memory's growth from 10 s into the flood to its end,
// the share of requests answered, and the CPU the process took.
// A benchmark: it measures and prints; it fails nothing.
#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/signalling/rovad.h"
#include "tests/support/junkconnections.h"
#include "tests/support/sipflood.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kFloodMs = 30000;
constexpr int kSettleMs = 10000;

struct Method {
    const char* name;
    int status;
};
constexpr Method kMethods[] = {{"REGISTER", 405}, {"PUBLISH", 405}, {"NOTIFY", 481}, {"OPTIONS", 200}, {"MESSAGE", 200}};

struct Outcome {
    int64_t settledKb;
    int64_t endKb;
    int64_t sent;
    int64_t answered;
    double cpuSeconds;
};

double CpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

Outcome Flood(const Method& method, int perSecond)
{
    Outcome out{};
    EngineSettings settings;
    char ascText[kAscTextSize] = "";
    settings.codec = CodecG722;
    settings.sampleRate = 48000;
    settings.channels = 1;
    settings.bitrate = 64000;
    settings.ascText = ascText;
    settings.server = "studio@127.0.0.1";
    settings.user = "";
    settings.password = "";
    settings.displayName = "Reporter";
    settings.bindAddress = "127.0.0.1";
    settings.remotePort = 5004;
    Rovad* rovad = RovadCreate(&settings);
    if (!rovad || RovadRegister(rovad) != 0)
        return out;
    const uint16_t port = uint16_t(rovad->port->ops->listenPort(rovad->port->impl));
    testsupport::SipFlood flood;
    const double cpuStart = CpuSeconds();
    flood.Start({method.name}, port, perSecond, kFloodMs);
    const int64_t start = MonotonicMs();
    out.settledKb = -1;
    while (flood.Running()) {
        const char* peer = nullptr;
        if (RovadPoll(rovad, &peer) == kSipNoEvent)
            SleepMs(10);
        if (out.settledKb < 0 && MonotonicMs() - start >= kSettleMs)
            out.settledKb = testsupport::ResidentKb();
    }
    out.endKb = testsupport::ResidentKb();
    flood.WaitForAnswered(method.status, int(flood.Sent()), 5000);
    out.sent = flood.Sent();
    out.answered = flood.Answered(method.status);
    out.cpuSeconds = CpuSeconds() - cpuStart;
    RovadConnectOff(rovad);
    RovadDestroy(rovad);
    return out;
}

void BM_SipFloodMemory(benchmark::State& state)
{
    const Method& method = kMethods[state.range(0)];
    const int perSecond = int(state.range(1));
    Outcome outcome{};
    for (auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            const Outcome o = Flood(method, perSecond);
            (void)!write(ends[1], &o, sizeof(o));
            _exit(0);
        }
        close(ends[1]);
        if (read(ends[0], &outcome, sizeof(outcome)) != sizeof(outcome))
            outcome = Outcome{};
        close(ends[0]);
        waitpid(child, nullptr, 0);
    }
    const double growthMb = double(outcome.endKb - outcome.settledKb) / 1024.0;
    state.counters["rss_growth_MB"] = growthMb;
    state.counters["answered_share"] = outcome.sent > 0 ? double(outcome.answered) / double(outcome.sent) : 0.0;
    state.counters["cpu_share"] = outcome.cpuSeconds / (kFloodMs / 1000.0);
    std::printf("%-8s at %5d/s: RSS %+.1f MB from %d s to %d s, %lld of %lld answered %d, CPU %.0f %%\n", method.name,
                perSecond, growthMb, kSettleMs / 1000, kFloodMs / 1000, static_cast<long long>(outcome.answered),
                static_cast<long long>(outcome.sent), method.status, 100.0 * outcome.cpuSeconds / (kFloodMs / 1000.0));
}

} // namespace

BENCHMARK(BM_SipFloodMemory)
    ->Args({0, 2000})->Args({1, 2000})->Args({2, 2000})->Args({3, 2000})->Args({4, 2000})
    ->Args({1, 8000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
