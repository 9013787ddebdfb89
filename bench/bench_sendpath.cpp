// The send path per codec frame: encode, packetise and hand to the send
// callback, on the thread that does it (input or encoder thread). Reported
// as the CPU time spent per second of audio sent,
// and the cost of the packetiser alone per packet.
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/rtp/sender.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Drops every packet: DoNotOptimize keeps the length from being optimised away, and the length is
// returned unchanged to the sender.
int Discard(const char*, int32_t length, EngineSettings*)
{
    benchmark::DoNotOptimize(length);
    return length;
}

struct Link {
    int32_t codec, channels, rate, inputRate, protocol, bitrate;
};

// Each row gives codec, channels, rate, inputRate, protocol and bitrate in that order; SendFrame's
// range(0) indexes this table.
const Link links[] = {
    {CodecL16, 2, 44100, 44100, 32, 1411200},
    {CodecL24, 2, 96000, 48000, 32, 4608000},   // with rate conversion
    {CodecOpusAudio, 2, 48000, 48000, 32, 128000},
    {CodecAacLc, 2, 48000, 48000, 34, 256000},
    {CodecAacHe, 2, 48000, 48000, 32, 64000},
    {CodecMp2, 2, 48000, 48000, 32, 256000},
    {CodecG722, 1, 48000, 48000, 32, 64000},
    {CodecDide24, 2, 96000, 96000, 32, 0},
};

void SendFrame(benchmark::State& state)
{
    const Link& link = links[state.range(0)];
    EngineSettings settings;
    settings.codec = link.codec;
    settings.channels = link.channels;
    settings.sampleRate = link.rate;
    settings.inputRate = link.inputRate;
    settings.protocol = link.protocol;
    settings.bitrate = link.bitrate;
    settings.sendCallback = &Discard;
    Sender* sender = SenderCreate();
    SenderInit(sender, &settings);
    // frameSize is read only after SenderInit, so the buffers match the frame length the sender
    // set up for this link.
    const int32_t frames = settings.frameSize;
    const int32_t samples = frames * settings.channels;
    std::vector<int32_t> tone(static_cast<size_t>(samples));
    std::vector<int32_t> block(static_cast<size_t>(samples));
    double phase = 0;
    // A 997 Hz sine at 0.3 of full scale, the same on every channel, stepped at inputRate: at
    // 48000 each frame advances the phase by 2π·997/48000 ≈ 0.130 rad.
    for (int32_t i = 0; i < frames; ++i, phase += 2 * M_PI * 997.0 / link.inputRate)
        for (int32_t c = 0; c < settings.channels; ++c)
            tone[size_t(i * settings.channels + c)] = int32_t(0.3 * 2147483647.0 * std::sin(phase));
    for (auto _ : state) {
        // Without this copy each pass would encode the previous pass's output instead of the tone.
        block = tone; // encoders work in place
        benchmark::DoNotOptimize(ResampleAndEncode(sender, block.data()));
    }
    // kIsRate divides by the measured time and kInvert flips it: with 0.02 s frames, 1000
    // iterations are 20 s of audio, and 0.5 s of time gives 0.025.
    const double frameSeconds = double(frames) / link.inputRate;
    // CPU time per second of audio sent.
    state.counters["cpu_per_audio_s"] =
        benchmark::Counter(frameSeconds * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(GetCodecInfo(link.codec, 0)->shortName);
    SenderReset(sender);
    SenderDestroy(sender);
}
// One case per row of links, indices 0 to the last.
BENCHMARK(SendFrame)->DenseRange(0, int(sizeof links / sizeof links[0]) - 1)->Unit(benchmark::kMicrosecond);

void Packetise(benchmark::State& state)
{
    EngineSettings settings;
    settings.codec = CodecOpusAudio;
    settings.channels = 2;
    settings.sampleRate = 48000;
    settings.inputRate = 48000;
    settings.protocol = 32;
    // Each Args pair sets settings.frames, then the value for parameter 18, which is passed before
    // SenderInit so the sender starts with it.
    settings.frames = uint8_t(state.range(0));
    settings.sendCallback = &Discard;
    Sender* sender = SenderCreate();
    SenderSetParam(sender, 18, state.range(1));
    SenderInit(sender, &settings);
    std::vector<uint8_t> payload(320, 0x55);
    for (auto _ : state)
        SendRtp(sender, payload.data(), int32_t(payload.size()), 960, -1);
    SenderDestroy(sender);
}
BENCHMARK(Packetise)->Args({1, 0})->Args({3, 0})->Args({1, 100});

} // namespace

BENCHMARK_MAIN();
