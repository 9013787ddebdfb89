// The delay a click sees from LiveLibAudioIn to LiveLibAudioOut over
// loopback, stage by stage. The headless engine driver sends to its own port
// (the send and receive paths of one engine are as independent as two
// engines' would be) with 48 kHz devices and 10 ms device periods; a click
// every 100 ms goes in, and its position in the output gives the total.
// Reported per case (ms):
//   total_ms            click in to click out (median over the clicks after 1 s)
//   packet_ms           packetising: one packet's audio is collected before it goes out
//   fill_ms             packets the store keeps for the jitter (the fill target)
//   decoded_ms          decoded blocks kept ready for the output (the decoded target: what one
//                       output block draws, in whole packets)
//   converter_ms        the receive converter's look-ahead
//   encoder_ms          the encoder's look-ahead (Opus: 2.5 ms restricted low delay, else 6.5 ms)
//   output_ms           one output period (the device block)
//   rest_ms             what the stages above do not account for
//   send_ms             of the rest: from the input call that completes a packet's audio to the
//                       packet leaving the send callback (median; send_p95_ms its 95th percentile)
//   goal_ms             one packet + the base + 10 ms
//   lost                packets concealed as missing (a clean link: 0)
// The argument is the base jitter in ms (automatic range 0).
#include "engine/base/codectable.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "netbench/enginedriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kClickSpacing = kRate / 10;

uint16_t FreeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            close(fd);
        return 0;
    }
    close(fd);
    return ntohs(address.sin_port);
}

struct Breakdown {
    double totalMs = -1, packetMs = 0, fillMs = 0, decodedMs = 0, converterMs = 0, outputMs = 0, lost = 0;
    double encoderMs = 0, sendMs = -1, sendP95Ms = -1;
};

// Packet n carries the network frames [n * frameSize, (n + 1) * frameSize);
// its audio is complete with the input block that holds the last input frame
// of that span. The delay from handing that block in to the packet leaving,
// for the packets after the first second.
void SendDelays(const netbench::DriverConfig& config, const netbench::DriverResult& result, Breakdown* b)
{
    if (result.frameSize <= 0 || result.networkRate <= 0)
        return;
    std::vector<double> delays;
    const size_t packets = std::min(result.sendTimesUs.size(),
                                    size_t(config.seconds * result.networkRate / result.frameSize));
    for (size_t n = size_t(result.networkRate / result.frameSize); n < packets; ++n) {
        const int64_t inputEnd = int64_t(n + 1) * result.frameSize * config.inputRate / result.networkRate;
        const size_t block = size_t((inputEnd + config.blockFrames - 1) / config.blockFrames) - 1;
        if (block < result.inputTimesUs.size())
            delays.push_back((result.sendTimesUs[n] - result.inputTimesUs[block]) / 1000.0);
    }
    if (delays.empty())
        return;
    std::sort(delays.begin(), delays.end());
    b->sendMs = delays[delays.size() / 2];
    b->sendP95Ms = delays[delays.size() * 95 / 100];
}

Breakdown Measure(int32_t codec, int32_t networkRate, int32_t channels, int32_t bitrate, uint8_t frames,
                  int32_t baseMs)
{
    netbench::DriverConfig config;
    config.protocol = 32;
    config.codec = codec;
    config.channels = channels;
    config.sampleRate = networkRate;
    config.bitrate = bitrate;
    config.frames = frames;
    config.jitterMs = baseMs; // automatic range 0
    config.inputRate = kRate;
    config.outputRate = kRate;
    config.outputChannels = 2;
    config.blockFrames = 480;
    config.seconds = 4;
    config.drainSeconds = 0.5;
    config.recordTimes = true;
    const uint16_t port = FreeUdpPort();
    config.listenPort = port;
    config.destinationPort = port;
    std::vector<int32_t> input(size_t(config.seconds * kRate) * size_t(channels), 0);
    for (size_t f = 0; f < input.size() / size_t(channels); f += kClickSpacing)
        for (int32_t c = 0; c < channels; ++c)
            input[f * size_t(channels) + size_t(c)] = 0x40000000;
    config.input = &input;
    netbench::DriverResult result;
    Breakdown b;
    if (port == 0 || !netbench::RunEngine(config, &result))
        return b;
    // Clicks out: the first sample of each pulse above half its height.
    std::vector<double> delays;
    const std::vector<int32_t>& out = result.output.samples;
    int64_t lastClick = -kClickSpacing;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        if (std::abs(out[2 * i]) > 0x20000000 / 2 && int64_t(i) - lastClick > kClickSpacing / 2) {
            lastClick = int64_t(i);
            const int64_t sent = (int64_t(i) + kClickSpacing / 2) / kClickSpacing * kClickSpacing;
            const int64_t in = sent <= int64_t(i) ? sent : sent - kClickSpacing;
            if (in >= kRate) // after the first second
                delays.push_back(double(int64_t(i) - in) * 1000.0 / kRate);
        }
    }
    if (delays.empty())
        return b;
    std::sort(delays.begin(), delays.end());
    b.totalMs = delays[delays.size() / 2];
    b.packetMs = result.networkRate > 0 ? result.frameSize * 1000.0 / result.networkRate : 0;
    const int32_t targetMs = result.linkStats.values[2];
    const int32_t blocksPerSecond = std::max(result.linkStats.values[4], 1);
    const double blockMs = 1000.0 / blocksPerSecond;
    // The output block the driver plays (10 ms) in whole decoded blocks.
    const int32_t decodedTarget =
        std::clamp(int32_t(std::ceil(config.blockFrames * 1000.0 / kRate / blockMs - 1e-9)), 1, 16);
    b.decodedMs = decodedTarget * blockMs;
    b.fillMs = std::max(0.0, targetMs - b.decodedMs);
    // 44.1 kHz to 48 kHz: 17 input frames of look-ahead, half of them ahead of the centre.
    b.converterMs = result.networkRate != kRate ? 8.5 * 1000.0 / result.networkRate : 0;
    b.outputMs = config.blockFrames * 1000.0 / kRate;
    b.lost = result.linkStats.values[StatLostPackets];
    SendDelays(config, result, &b);
    if (codec >= CodecOpusLowDelay && codec <= CodecOpusAudio) {
        // An encoder of the row's application, as the sender opens it.
        OpusEncoderState* encoder = OpusEncoderOpen(networkRate, bitrate, channels, codec - CodecOpusLowDelay);
        OpusEncoderReport report{};
        if (encoder && OpusEncoderGetReport(encoder, &report))
            b.encoderMs = report.lookahead * 1000.0 / networkRate;
        OpusEncoderClose(encoder);
    }
    return b;
}

void Report(benchmark::State& state, int32_t codec, int32_t rate, int32_t channels, int32_t bitrate, uint8_t frames)
{
    const int32_t base = int32_t(state.range(0));
    Breakdown b;
    for (auto _ : state)
        b = Measure(codec, rate, channels, bitrate, frames, base);
    state.counters["total_ms"] = b.totalMs;
    state.counters["packet_ms"] = b.packetMs;
    state.counters["fill_ms"] = b.fillMs;
    state.counters["decoded_ms"] = b.decodedMs;
    state.counters["converter_ms"] = b.converterMs;
    state.counters["output_ms"] = b.outputMs;
    state.counters["encoder_ms"] = b.encoderMs;
    state.counters["rest_ms"] =
        b.totalMs - b.packetMs - b.fillMs - b.decodedMs - b.converterMs - b.encoderMs - b.outputMs;
    state.counters["goal_ms"] = b.packetMs + base + 10;
    state.counters["lost"] = b.lost;
    state.counters["send_ms"] = b.sendMs;
    state.counters["send_p95_ms"] = b.sendP95Ms;
}

void L16Stereo44k(benchmark::State& state)
{
    Report(state, CodecL16, 44100, 2, 1411200, 0);
}

void Opus20ms(benchmark::State& state)
{
    Report(state, CodecOpusAudio, 48000, 2, 64000, 0);
}

} // namespace

BENCHMARK(L16Stereo44k)->Arg(0)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Opus20ms)->Arg(0)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
