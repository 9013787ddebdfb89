#include "netbench/enginedriver.h"

#include "engine/base/byteorder.h"
#include "engine/base/clock.h"
#include "engine/base/enginesettings.h"
#include "engine/base/threadpriority.h"
#include "engine/dsp/channels.h"
#include "engine/livelib.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <utility>
#include <unistd.h>

namespace netbench {

namespace {

// The send callback is a plain function: it reaches the one running driver here.
struct Link {
    int fd = -1;
    sockaddr_in destination{};
    bool sending = false;
    std::atomic<uint64_t> packets{0};
    std::atomic<uint64_t> bytes{0};
    // When each packet left (recordTimes): the slots are sized before the
    // engine runs; a sender claims one by the counter.
    std::vector<int64_t> sendTimes;
    std::atomic<size_t> sendTimeCount{0};
};
std::atomic<Link*> currentLink{nullptr};

int SendPacket(const char* data, int32_t length, EngineSettings*)
{
    Link* link = currentLink.load();
    if (!link || !link->sending)
        return 0;
    sendto(link->fd, data, size_t(length), 0, reinterpret_cast<const sockaddr*>(&link->destination),
           sizeof link->destination);
    if (!link->sendTimes.empty()) {
        const int64_t now = MonotonicUs();
        const size_t slot = link->sendTimeCount.fetch_add(1);
        if (slot < link->sendTimes.size())
            link->sendTimes[slot] = now;
    }
    link->packets.fetch_add(1);
    link->bytes.fetch_add(uint64_t(length));
    return length;
}

// Samples kept step by step, in chunks that are never moved: one vector
// grown by doubling copies all it holds at the step that outgrows it (a
// megabyte and more a few seconds in), and on a loaded machine that step runs
// late enough that the packets of the steps caught up after it come late to
// the receiver. Joined into one vector once the run is over.
class StepSamples {
public:
    explicit StepSamples(size_t chunkSamples) : chunkSamples_(std::max<size_t>(chunkSamples, 1)) {}
    void Append(const std::vector<int32_t>& samples)
    {
        if (chunks_.empty() || chunks_.back().size() + samples.size() > chunks_.back().capacity()) {
            chunks_.emplace_back();
            chunks_.back().reserve(std::max(chunkSamples_, samples.size()));
        }
        chunks_.back().insert(chunks_.back().end(), samples.begin(), samples.end());
    }
    void MoveInto(std::vector<int32_t>* joined)
    {
        size_t total = 0;
        for (const std::vector<int32_t>& chunk : chunks_)
            total += chunk.size();
        joined->reserve(total);
        for (const std::vector<int32_t>& chunk : chunks_)
            joined->insert(joined->end(), chunk.begin(), chunk.end());
        chunks_.clear();
    }

private:
    size_t chunkSamples_;
    std::vector<std::vector<int32_t>> chunks_;
};

} // namespace

std::vector<int32_t> NoiseSignal(size_t samples, int32_t bits, uint32_t seed)
{
    std::vector<int32_t> signal(samples);
    uint32_t state = seed ? seed : 1;
    const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - bits)) - 1);
    for (int32_t& sample : signal) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        sample = int32_t(state & mask);
    }
    return signal;
}

bool RunEngine(const DriverConfig& config, DriverResult* result)
{
    *result = DriverResult{};
    Link link;
    link.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (link.fd < 0) {
        result->error = std::string("no UDP socket: ") + strerror(errno);
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(config.listenPort);
    if (bind(link.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        result->error = "cannot listen on 127.0.0.1 port " + std::to_string(config.listenPort) + ": " + strerror(errno);
        close(link.fd);
        return false;
    }
    socklen_t localLength = sizeof local;
    getsockname(link.fd, reinterpret_cast<sockaddr*>(&local), &localLength);
    result->localPort = ntohs(local.sin_port);
    link.destination.sin_family = AF_INET;
    link.destination.sin_port = htons(config.destinationPort);
    link.sending = config.destinationPort != 0 &&
                   inet_pton(AF_INET, config.destinationHost.c_str(), &link.destination.sin_addr) == 1;
    if (config.recordTimes) // 1000 packets a second at most, for the whole run
        link.sendTimes.resize(size_t((config.seconds + config.drainSeconds + 1) * 1000));
    currentLink.store(&link);

    EngineSettings settings;
    settings.protocol = config.protocol;
    settings.codec = config.codec;
    settings.channels = config.channels;
    settings.sampleRate = config.sampleRate;
    settings.bitrate = config.bitrate;
    settings.frames = config.frames;
    settings.compMode = config.compMode;
    settings.jitterMs = config.jitterMs;
    settings.server = config.server.c_str();
    settings.user = config.user.c_str();
    settings.password = config.password.c_str();
    settings.displayName = config.displayName.empty() ? nullptr : config.displayName.c_str();
    settings.inputRate = config.inputRate;
    settings.outputRate = config.outputRate;
    settings.outputChannels = config.outputChannels;
    settings.latencyMs = 20;
    settings.meterReleaseMs = 300;
    settings.interopProfile = 31;
    settings.sendCallback = &SendPacket;

    LiveLib* cell = nullptr;
    if (!*LiveLibStart(&cell)) {
        result->error = "the engine could not be started (another one runs in this process)";
        currentLink.store(nullptr);
        close(link.fd);
        return false;
    }
    LiveLibApplySettings(&cell, &settings);
    LiveLibConnectOn(&cell);
    result->frameSize = settings.frameSize;
    result->networkRate = settings.sampleRate;

    std::atomic<bool> receiving{true};
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> stored{0};
    // Arrivals are kept by the datagram thread alone and read after it is
    // joined. The kernel stamps each datagram in wall-clock time: the offset
    // to the monotonic clock, taken once, turns its stamp into MonotonicUs.
    std::vector<DatagramArrival> arrivals;
    uint64_t arrivalsDropped = 0;
    int64_t wallToMonotonicUs = 0;
    if (config.recordTimes) {
        arrivals.reserve(size_t((config.seconds + config.drainSeconds + 1) * 1000));
        const int on = 1;
        setsockopt(link.fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        timespec wall{};
        clock_gettime(CLOCK_REALTIME, &wall);
        wallToMonotonicUs = MonotonicUs() - (int64_t(wall.tv_sec) * 1000000 + wall.tv_nsec / 1000);
    }
    std::thread datagrams([&] {
        // As the host's datagram thread asks.
        FavourAudioThread("datagram");
        uint8_t buffer[2048];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        pollfd pfd{link.fd, POLLIN, 0};
        while (receiving.load()) {
            if (poll(&pfd, 1, 5) <= 0)
                continue;
            for (;;) {
                iovec part{buffer, sizeof buffer};
                msghdr message{};
                message.msg_iov = &part;
                message.msg_iovlen = 1;
                message.msg_control = control;
                message.msg_controllen = sizeof control;
                const ssize_t n = recvmsg(link.fd, &message, MSG_DONTWAIT);
                if (n < 0)
                    break;
                received.fetch_add(1);
                DatagramArrival arrival;
                if (config.recordTimes) {
                    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
                        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS &&
                            c->cmsg_len >= CMSG_LEN(sizeof(timespec))) {
                            timespec queued{};
                            std::memcpy(&queued, CMSG_DATA(c), sizeof queued);
                            arrival.queuedUs =
                                int64_t(queued.tv_sec) * 1000000 + queued.tv_nsec / 1000 + wallToMonotonicUs;
                        }
                    arrival.length = int32_t(n);
                    if (n >= 12) {
                        arrival.sequence = ReadBe16(buffer + 2);
                        arrival.timestamp = ReadBe32(buffer + 4);
                    }
                }
                if (LiveLibReceiveDatagram(&cell, buffer, int32_t(n)) == 0)
                    stored.fetch_add(1);
                if (config.recordTimes) {
                    // Taken once the engine has it: a thread held up between
                    // the two would else stamp it before the engine saw it.
                    arrival.handedUs = MonotonicUs();
                    if (arrivals.size() < arrivals.capacity())
                        arrivals.push_back(arrival);
                    else
                        ++arrivalsDropped;
                }
            }
        }
    });

    const int32_t channels = settings.channels; // as the engine checked it
    // Given samples are read by their own channel count and converted.
    const int32_t inputChannels = config.inputChannels > 0 ? config.inputChannels : channels;
    const int32_t block = config.blockFrames;
    const int64_t inputFrames = int64_t(config.seconds * config.inputRate);
    const int64_t totalFrames = inputFrames + int64_t(config.drainSeconds * config.inputRate);
    std::vector<int32_t> in(size_t(block * channels));
    std::vector<int32_t> given(size_t(block * inputChannels));
    std::vector<int32_t> out(size_t(block * config.outputChannels));
    result->output.rate = config.outputRate;
    result->output.channels = config.outputChannels;
    // A second's steps to a chunk; the steps' times are reserved for the run
    // (a run bounded only by stopWhen: for its first hour at most).
    const int64_t stepsPerSecond = std::max<int64_t>(config.inputRate / std::max(block, 1), 1);
    const size_t stepsPerChunk = size_t(stepsPerSecond);
    StepSamples transmitted(stepsPerChunk * in.size());
    StepSamples output(stepsPerChunk * out.size());
    const size_t steps = size_t(std::min<int64_t>(totalFrames / std::max(block, 1) + 1, 3600 * stepsPerSecond));
    result->outputBlockUs.reserve(steps);
    if (config.recordTimes) {
        result->inputTimesUs.reserve(steps);
        result->outputAskedUs.reserve(steps);
        result->outputLinkStates.reserve(steps);
    }
    // The steps stand for a sound device's own thread, which its server or
    // client runs above ordinary threads: favoured as the engine's threads
    // are, and put back afterwards (threads this one starts later inherit it).
    const id_t stepThread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int stepNice = getpriority(PRIO_PROCESS, stepThread);
    const bool stepNiceKnown = !(stepNice == -1 && errno != 0);
    FavourAudioThread("device");
    const int64_t startUs = MonotonicUs();
    double phase = 0;
    int64_t stopAt = -1;
    for (int64_t done = 0; done < totalFrames; done += block) {
        if (config.stopWhen && stopAt < 0 && config.stopWhen->load())
            stopAt = done + int64_t(config.drainSeconds * config.inputRate);
        if (stopAt >= 0 && done >= stopAt)
            break;
        const bool sending = done < inputFrames && config.transmit;
        if (config.input) {
            for (size_t k = 0; k < given.size(); ++k) {
                const size_t at = size_t(done * inputChannels) + k;
                given[k] = at < config.input->size() ? (*config.input)[at] : 0;
            }
            ConvertChannels(in.data(), channels, given.data(), inputChannels, block);
        } else {
            for (int32_t i = 0; i < block; ++i) {
                const int32_t sample = done + i < inputFrames
                                           ? int32_t(std::lround(config.toneLevel * 2147483647.0 * std::sin(phase)))
                                           : 0;
                for (int32_t c = 0; c < channels; ++c)
                    in[size_t(i * channels + c)] = sample;
                phase += 2 * M_PI * config.toneHz / config.inputRate;
            }
        }
        if (sending)
            transmitted.Append(in);
        if (config.recordTimes)
            result->inputTimesUs.push_back(MonotonicUs());
        LiveLibAudioIn(&cell, in.data(), block, sending ? 1 : 0);
        if (config.recordTimes)
            result->outputAskedUs.push_back(MonotonicUs());
        LiveLibAudioOut(&cell, out.data(), block);
        result->outputBlockUs.push_back(MonotonicUs());
        if (config.recordTimes)
            result->outputLinkStates.push_back(settings.linkState.load() & kReceiveLinkStateMask);
        output.Append(out);
        if (config.realTime) {
            const int64_t dueUs = startUs + (done + block) * 1000000 / config.inputRate;
            const int64_t waitUs = dueUs - MonotonicUs();
            if (waitUs > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
        }
    }

    transmitted.MoveInto(&result->transmitted);
    output.MoveInto(&result->output.samples);
    LiveLibGetStats(&cell, result->peerStats, &result->linkStats);
    LiveLibConnectOff(&cell);
    receiving.store(false);
    datagrams.join();
    if (stepNiceKnown)
        setpriority(PRIO_PROCESS, stepThread, stepNice);
    result->arrivals = std::move(arrivals);
    result->arrivalsDropped = arrivalsDropped;
    LiveLibEnd(&cell);
    currentLink.store(nullptr);
    close(link.fd);
    if (config.recordTimes) {
        link.sendTimes.resize(std::min(link.sendTimes.size(), link.sendTimeCount.load()));
        result->sendTimesUs = link.sendTimes;
    }
    result->packetsSent = link.packets.load();
    result->bytesSent = link.bytes.load();
    result->datagramsReceived = received.load();
    result->datagramsStored = stored.load();
    return true;
}

} // namespace netbench
