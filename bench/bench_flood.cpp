// The return audio of a link under a flood of foreign datagrams. The studio
// sends a 1 kHz tone in L16 packets (10 ms each, 100 a second) from its port
// on loopback; after two seconds, four sockets on the studio's address send
// 200,000 datagrams a second for five seconds: valid-looking RTP of another
// SSRC (172 bytes, as the studio's codec might send), or garbage of the same
// size. The host's own datagram loop reads them; a thread plays its output
// 10 ms at a time, as a device does. A 10 ms period is clean when at least
// 90 % of its energy is the studio's tone. Printed per link kind (a
// fixed-address link, a listening link that learned the studio) and flood
// kind: the share of clean periods during the flood and in the two seconds
// after it, the rate the flood reached and the share of all datagrams the
// kernel dropped because the link's socket was full (the loop fell behind).
// A benchmark: it measures and prints; it fails nothing.
#include "host/livehost.h"

#include "hostfixture.h"
#include "tests/support/toneshare.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNetworkRate = 44100;
constexpr int kPacketFrames = kNetworkRate / 100; // 10 ms
constexpr uint8_t kL16Mono = 11;
constexpr uint32_t kStudioSsrc = 0x11223344;
constexpr uint32_t kForeignSsrc = 0x55667788;
constexpr int kFloodPerSecond = 200000;
constexpr int kFloodSockets = 4;
constexpr int kFloodBytes = 172;
constexpr int kFloodBatch = 100;
constexpr int kBeforeMs = 2000;
constexpr int kFloodMs = 5000;
constexpr int kAfterMs = 2000;
constexpr double kCleanShare = 0.9;

std::vector<uint8_t> Header(uint16_t sequence, uint32_t timestamp, uint32_t ssrc, size_t bytes)
{
    std::vector<uint8_t> p(bytes, 0);
    p[0] = 0x80;
    p[1] = kL16Mono;
    p[2] = uint8_t(sequence >> 8);
    p[3] = uint8_t(sequence);
    for (int i = 0; i < 4; ++i)
        p[size_t(4 + i)] = uint8_t(timestamp >> (24 - 8 * i));
    std::memcpy(&p[8], &ssrc, 4);
    return p;
}

int LoopbackSocket()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    return fd;
}

uint16_t LocalPort(int fd)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
}

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    return to;
}

struct FloodResult {
    double cleanDuring = 0;
    double cleanAfter = 0;
    double floodRate = 0;
    double droppedShare = 0; // of what came, dropped by the kernel: the link's socket was full
};

// Datagrams the kernel dropped so far at the local UDP port (IPv4, this
// process's network namespace); -1 when not found.
int64_t KernelDrops(uint16_t port)
{
    FILE* table = std::fopen("/proc/self/net/udp", "r");
    if (!table)
        return -1;
    char line[512];
    int64_t drops = -1;
    while (std::fgets(line, sizeof line, table)) {
        unsigned localPort = 0;
        if (std::sscanf(line, " %*d: %*x:%x", &localPort) != 1 || localPort != port)
            continue;
        // The drops are the line's last number.
        const char* last = std::strrchr(line, ' ');
        if (last)
            drops = std::strtoll(last + 1, nullptr, 10);
    }
    std::fclose(table);
    return drops;
}

FloodResult RunFlood(bool listening, bool garbage)
{
    FloodResult result;
    const int studio = LoopbackSocket();
    CLiveLib host;
    StationProfile station;
    uint16_t hostPort = 0;
    if (listening) {
        station = hosttest::Station(ProtocolRtp, ":5004");
        host.NewProfile(&station);
        host.StartEngine(0);
        hostPort = hosttest::ListenOn(host, hosttest::kLoopback);
    } else {
        const QByteArray server = QStringLiteral("127.0.0.1:%1").arg(LocalPort(studio)).toLatin1();
        station = hosttest::Station(ProtocolRtp, server.constData());
        host.NewProfile(&station);
        if (!host.Connect(true).isEmpty() || Fields(host).socketSet.empty())
            return result;
        hostPort = Fields(host).socketSet.front()->LocalPort();
        Fields(host).transmitting.store(true); // the return comes while the reporter is on air
    }
    if (!Fields(host).engine || hostPort == 0)
        return result;
    Fields(host).audioRunning.store(true);
    const int rate = Fields(host).settings.outputRate;
    const int channels = Fields(host).settings.outputChannels == 1 ? 1 : 2;
    const int periodFrames = rate / 100;

    const int64_t dropsBefore = KernelDrops(hostPort);
    std::atomic<bool> done{false};
    const Clock::time_point start = Clock::now();
    const sockaddr_in toHost = Loopback(hostPort);

    std::thread studioThread([&] {
        uint16_t sequence = 0;
        int64_t frame = 0;
        for (int n = 0; !done.load(); ++n) {
            std::vector<uint8_t> p = Header(sequence++, uint32_t(frame), kStudioSsrc, 12 + 2 * kPacketFrames);
            for (int i = 0; i < kPacketFrames; ++i, ++frame) {
                const int16_t s = int16_t(10000 * std::sin(2 * M_PI * 1000.0 * double(frame) / kNetworkRate));
                p[size_t(12 + 2 * i)] = uint8_t(uint16_t(s) >> 8);
                p[size_t(13 + 2 * i)] = uint8_t(s);
            }
            sendto(studio, p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&toHost), sizeof toHost);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (n + 1)));
        }
    });

    std::atomic<int64_t> floodSent{0};
    std::thread floodThread([&] {
        int sockets[kFloodSockets];
        for (int& fd : sockets)
            fd = LoopbackSocket();
        std::vector<std::vector<uint8_t>> datagrams(kFloodBatch);
        std::vector<iovec> parts(kFloodBatch);
        std::vector<mmsghdr> messages(kFloodBatch);
        uint32_t noise = 1;
        uint16_t sequence = 0;
        const Clock::time_point from = start + std::chrono::milliseconds(kBeforeMs);
        std::this_thread::sleep_until(from);
        int64_t batches = 0;
        while (Clock::now() < from + std::chrono::milliseconds(kFloodMs)) {
            for (int i = 0; i < kFloodBatch; ++i) {
                std::vector<uint8_t>& d = datagrams[size_t(i)];
                d = Header(sequence++, 0, kForeignSsrc, kFloodBytes);
                if (garbage) {
                    for (uint8_t& b : d) {
                        noise = noise * 1103515245u + 12345u;
                        b = uint8_t(noise >> 24);
                    }
                }
                parts[size_t(i)] = {d.data(), d.size()};
                messages[size_t(i)] = {};
                messages[size_t(i)].msg_hdr.msg_iov = &parts[size_t(i)];
                messages[size_t(i)].msg_hdr.msg_iovlen = 1;
                messages[size_t(i)].msg_hdr.msg_name = const_cast<sockaddr_in*>(&toHost);
                messages[size_t(i)].msg_hdr.msg_namelen = sizeof toHost;
            }
            const int sent = sendmmsg(sockets[batches % kFloodSockets], messages.data(), kFloodBatch, 0);
            if (sent > 0)
                floodSent.fetch_add(sent);
            ++batches;
            std::this_thread::sleep_until(from + std::chrono::microseconds(batches * kFloodBatch * 1000000LL /
                                                                           kFloodPerSecond));
        }
        for (int fd : sockets)
            close(fd);
    });

    // The output device: a period every 10 ms.
    const int periods = (kBeforeMs + kFloodMs + kAfterMs) / 10;
    std::vector<int32_t> block(size_t(periodFrames * channels));
    std::vector<double> shares;
    for (int n = 0; n < periods; ++n) {
        host.DeviceSlots().AudioOutputBuffer(block.data(), int(block.size() * sizeof(int32_t)));
        shares.push_back(testsupport::ToneShare(block.data(), size_t(periodFrames), channels, rate, 1000.0));
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (n + 1)));
        if (n % 10 == 0)
            QCoreApplication::processEvents();
    }
    const int64_t dropsAfter = KernelDrops(hostPort);
    done.store(true);
    studioThread.join();
    floodThread.join();
    close(studio);

    auto cleanShare = [&](int fromMs, int toMs) {
        int clean = 0;
        for (int p = fromMs / 10; p < toMs / 10; ++p)
            clean += shares[size_t(p)] >= kCleanShare ? 1 : 0;
        return double(clean) / ((toMs - fromMs) / 10);
    };
    result.cleanDuring = cleanShare(kBeforeMs + 200, kBeforeMs + kFloodMs);
    result.cleanAfter = cleanShare(kBeforeMs + kFloodMs, kBeforeMs + kFloodMs + kAfterMs);
    result.floodRate = double(floodSent.load()) * 1000.0 / kFloodMs;
    const int64_t came = floodSent.load() + (kBeforeMs + kFloodMs + kAfterMs) / 10;
    result.droppedShare = dropsBefore >= 0 && dropsAfter >= 0 ? double(dropsAfter - dropsBefore) / double(came) : -1;
    return result;
}

void BM_Flood(benchmark::State& state)
{
    const bool listening = state.range(0) != 0;
    const bool garbage = state.range(1) != 0;
    FloodResult result;
    for (auto _ : state)
        result = RunFlood(listening, garbage);
    state.SetLabel(std::string(listening ? "listening" : "fixed address") + ", " +
                   (garbage ? "garbage" : "foreign SSRC"));
    state.counters["clean_during_flood"] = result.cleanDuring;
    state.counters["clean_after_flood"] = result.cleanAfter;
    state.counters["flood_per_second"] = result.floodRate;
    state.counters["kernel_dropped"] = result.droppedShare;
    std::printf("%s link, flood of %s at %.0f datagrams/s: %.1f %% clean during, %.1f %% in the 2 s after; "
                "the kernel dropped %.1f %% of all datagrams\n",
                listening ? "listening" : "fixed-address", garbage ? "garbage" : "foreign-SSRC RTP",
                result.floodRate, 100 * result.cleanDuring, 100 * result.cleanAfter, 100 * result.droppedShare);
}
BENCHMARK(BM_Flood)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The host reads its service keys: from a scratch store, never the user's.
    QTemporaryDir settings;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
