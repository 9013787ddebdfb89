// The host's datagram loop against a bare recvfrom loop on the same traffic:
// batches of RTP datagrams (172 bytes, one sender, an L16 station) wait in a
// socket; the loop reads them as its thread does, a read step after each
// poll() that finds the socket readable, until none is left, and hands each
// datagram to the engine's receiver, where the bare loop only reads them.
// One read step takes at most 64 datagrams a socket (what it leaves keeps
// the socket readable, so the next poll() returns at once): a batch of 400
// takes 7 steps. The loop's own thread, which the engine and the socket
// start, is stopped first. Between batches, untimed, the engine's output
// path empties its receive ring, as the output device does on air. The
// summary prints the loop's rate over the bare rate (1 = no cost beyond
// reading the socket) and the read steps a batch took.
#include "host/livehost.h"

#include "hostfixture.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Fits the engine's 512-slot receive ring with room to spare.
constexpr int kBatch = 400;
constexpr int kDatagramBytes = 172;

double hostRate = 0;
double bareRate = 0;
double stepsPerBatch = 0;

// The sender of the batches.
class Sender {
public:
    Sender()
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    ~Sender() { close(fd_); }
    void Batch(uint16_t port)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        for (int i = 0; i < kBatch; ++i) {
            const std::vector<uint8_t> bytes = hosttest::RtpDatagram(sequence_++, 0x1234, kDatagramBytes);
            sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    }

private:
    int fd_ = -1;
    uint16_t sequence_ = 0;
};

// Room for a whole batch and more in the receiving socket.
void GrowReceiveBuffer(int fd)
{
    const int room = 16 << 20;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
}

int Pending(int fd)
{
    int bytes = 0;
    ioctl(fd, FIONREAD, &bytes);
    return bytes;
}

void BM_HostLoopIntoEngine(benchmark::State& state)
{
    CLiveLib host;
    StationProfile station = hosttest::Station(ProtocolRtp);
    host.NewProfile(&station);
    host.StartEngine(0);
    Fields(host).peerAddress = QHostAddress(QHostAddress::LocalHost);
    Fields(host).peerPort = 9; // nothing is sent
    Fields(host).localPort = 0;
    if (!Fields(host).engine || !host.OpenMediaSocket(true).isEmpty()) {
        state.SkipWithError("no engine or no socket");
        return;
    }
    // The engine and the socket started the loop's thread: it goes, and the
    // benchmark runs its steps itself (two readers would share the batches).
    host.setWorkerPendingThread(false);
    Fields(host).state.store(LiveLinkLive);
    Fields(host).receiving.store(true);
    Fields(host).audioRunning.store(true);
    const int fd = Fields(host).socketSet.front()->Descriptor();
    const uint16_t port = Fields(host).socketSet.front()->LocalPort();
    GrowReceiveBuffer(fd);
    Sender sender;
    std::vector<int32_t> played(2 * 480);
    int64_t datagrams = 0, steps = 0, batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sender.Batch(port);
        // The output path empties the receive ring, as a device would.
        host.DeviceSlots().AudioOutputBuffer(played.data(), int(played.size() * sizeof(int32_t)));
        state.ResumeTiming();
        // As the loop's thread: a step whenever poll() finds the socket
        // readable. A step that read nothing would leave the batch there:
        // no more steps than datagrams.
        pollfd readable{fd, POLLIN, 0};
        for (int step = 0; step < kBatch && poll(&readable, 1, 0) > 0; ++step) {
            host.readPendingDatagrams();
            ++steps;
        }
        datagrams += kBatch;
        ++batches;
    }
    if (Pending(fd) != 0)
        state.SkipWithError("the read steps left datagrams behind");
    state.SetItemsProcessed(datagrams);
    state.counters["datagrams_per_second"] = benchmark::Counter(double(datagrams), benchmark::Counter::kIsRate);
    state.counters["read_steps_per_batch"] = batches > 0 ? double(steps) / double(batches) : 0;
    stepsPerBatch = batches > 0 ? double(steps) / double(batches) : 0;
}
BENCHMARK(BM_HostLoopIntoEngine)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareRecvfrom(benchmark::State& state)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    GrowReceiveBuffer(fd);
    Sender sender;
    char buffer[kReceiveBufferBytes];
    int64_t datagrams = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sender.Batch(ntohs(local.sin_port));
        state.ResumeTiming();
        sockaddr_storage from;
        for (;;) {
            socklen_t fromLength = sizeof from;
            const ssize_t n = recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                       &fromLength);
            if (n < 0)
                break;
            benchmark::DoNotOptimize(buffer[0]);
        }
        datagrams += kBatch;
    }
    close(fd);
    state.SetItemsProcessed(datagrams);
    state.counters["datagrams_per_second"] = benchmark::Counter(double(datagrams), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareRecvfrom)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Keeps the rates of the two runs for the summary.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto rate = run.counters.find("datagrams_per_second");
            if (rate == run.counters.end() || run.error_occurred)
                continue;
            if (run.benchmark_name().find("HostLoop") != std::string::npos)
                hostRate = rate->second.value;
            else if (run.benchmark_name().find("BareRecvfrom") != std::string::npos)
                bareRate = rate->second.value;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The host reads its service keys: from a scratch store, never the user's.
    QTemporaryDir settings;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (hostRate > 0 && bareRate > 0)
        printf("datagram loop into the engine / bare recvfrom: %.0f / %.0f datagrams per second = %.2f (%.1f read "
               "steps a batch of %d)\n",
               hostRate, bareRate, hostRate / bareRate, stepsPerBatch, kBatch);
    return 0;
}
