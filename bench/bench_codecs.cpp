// Speed of the engine's own codecs. DIDE: a minute of stereo 48 kHz encoded
// and decoded in the send path's 512-frame packets, as a ratio to real time.
// G.722: the same 10 s of 16 kHz input encoded and decoded by our codec and
// by libavcodec's adpcm_g722; the summary prints our time over theirs.
#include "engine/codecs/dide.h"
#include "engine/codecs/g722.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t kDideSeconds = 60;
constexpr int32_t kG722Seconds = 10;
constexpr int32_t kG722Frame = 320; // 20 ms at 16 kHz

// Fills interleaved left/right 16-bit samples at 48 kHz: left is 440 Hz plus 3100 Hz peaking at
// 15000, right is 997 Hz at 9000, so neither channel clips int16.
std::vector<int16_t> StereoProgramme(int32_t frames)
{
    std::vector<int16_t> v(2 * size_t(frames));
    for (int32_t i = 0; i < frames; ++i) {
        v[2 * i] = int16_t(12000 * std::sin(2 * M_PI * 440.0 * i / 48000) + 3000 * std::sin(2 * M_PI * 3100.0 * i / 48000));
        v[2 * i + 1] = int16_t(9000 * std::sin(2 * M_PI * 997.0 * i / 48000));
    }
    return v;
}

// The codec's 15-bit scale; libavcodec takes the same signal doubled.
std::vector<int16_t> WidebandSpeechLike(int32_t samples)
{
    // One mono channel at 16 kHz whose peak is at most 6000 + 2500 + 800 = 9300, so even the
    // doubled copy, 18600, stays within int16.
    std::vector<int16_t> v(samples);
    for (int32_t i = 0; i < samples; ++i)
        v[i] = int16_t(6000 * std::sin(2 * M_PI * 310.0 * i / 16000) + 2500 * std::sin(2 * M_PI * 2300.0 * i / 16000) +
                       800 * std::sin(2 * M_PI * 5100.0 * i / 16000));
    return v;
}

void BM_DideStereo48kEncodeDecode(benchmark::State& state)
{
    // 60 s × 48000 = 2,880,000 stereo frames, which is 5,760,000 interleaved samples.
    const int32_t frames = kDideSeconds * 48000;
    std::vector<int16_t> programme = StereoProgramme(frames);
    DideEncoder* encoder = DideEncoderCreate(2, 16);
    DideDecoder* decoder = DideDecoderCreate(2, 16);
    // One packet is 512 stereo frames, or 1024 interleaved samples; the decoder below reads the
    // encoded bytes back out of this same buffer.
    std::vector<int16_t> packet(1024);
    std::vector<int16_t> decoded(1024);
    // The clock spans every iteration, so x_realtime is seconds of audio per wall-clock second;
    // for example, 10 iterations taking 2 s give 60 × 10 / 2 = 300.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // 2,880,000 / 512 = 5625 exactly, so no tail frames are skipped.
        for (int32_t pos = 0; pos + 512 <= frames; pos += 512) {
            // The samples are copied in afresh for each packet because encoding leaves the encoded
            // bytes in this buffer, and the programme itself must stay unchanged for later
            // iterations.
            std::memcpy(packet.data(), &programme[2 * size_t(pos)], 1024 * sizeof(int16_t));
            int32_t bytes = DideEncode16(packet.data(), 1024, encoder);
            int32_t out = DideDecode16(reinterpret_cast<const uint8_t*>(packet.data()), bytes, decoded.data(), 1024, decoder);
            benchmark::DoNotOptimize(out);
        }
        benchmark::ClobberMemory();
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["x_realtime"] = kDideSeconds * double(state.iterations()) / elapsed;
    DideEncoderFree(encoder);
    DideDecoderFree(decoder);
}
BENCHMARK(BM_DideStereo48kEncodeDecode)->Unit(benchmark::kMillisecond);

void BM_G722OursEncodeDecode(benchmark::State& state)
{
    std::vector<int16_t> input = WidebandSpeechLike(kG722Seconds * 16000);
    G722State encoder, decoder;
    G722StateReset(&encoder);
    G722StateReset(&decoder);
    // The buffer holds 160 octets, one octet for every two input samples.
    uint8_t octets[kG722Frame / 2];
    int16_t output[kG722Frame];
    for (auto _ : state) {
        // 160,000 / 320 = 500 whole frames, so the input is fully used.
        for (size_t pos = 0; pos + kG722Frame <= input.size(); pos += kG722Frame) {
            int32_t n = G722EncodeSamples(&encoder, &input[pos], kG722Frame, octets, kG722Frame / 2);
            benchmark::DoNotOptimize(G722DecodeOctets(&decoder, octets, n, output, kG722Frame));
        }
        benchmark::ClobberMemory();
    }
    // kIsRate divides by the library's own measured time, giving seconds of audio per second, like
    // the DIDE counter.
    state.counters["x_realtime"] =
        benchmark::Counter(kG722Seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_G722OursEncodeDecode)->Unit(benchmark::kMillisecond);

void BM_G722LibavcodecEncodeDecode(benchmark::State& state)
{
    std::vector<int16_t> input = WidebandSpeechLike(kG722Seconds * 16000);
    for (int16_t& s : input)
        s = int16_t(2 * s);
    const AVCodec* encoderCodec = avcodec_find_encoder(AV_CODEC_ID_ADPCM_G722);
    const AVCodec* decoderCodec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_G722);
    AVCodecContext* encoder = avcodec_alloc_context3(encoderCodec);
    encoder->sample_rate = 16000;
    encoder->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&encoder->ch_layout, 1);
    // The frame size is fixed so that each send_frame hands over exactly one 320-sample frame.
    encoder->frame_size = kG722Frame;
    AVCodecContext* decoder = avcodec_alloc_context3(decoderCodec);
    decoder->sample_rate = 16000;
    av_channel_layout_default(&decoder->ch_layout, 1);
    if (avcodec_open2(encoder, encoderCodec, nullptr) < 0 || avcodec_open2(decoder, decoderCodec, nullptr) < 0) {
        state.SkipWithError("libavcodec's G.722 cannot be opened");
        return;
    }
    AVFrame* frame = av_frame_alloc();
    frame->nb_samples = kG722Frame;
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 16000;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    av_frame_get_buffer(frame, 0);
    AVFrame* decoded = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    for (auto _ : state) {
        for (size_t pos = 0; pos + kG722Frame <= input.size(); pos += kG722Frame) {
            // This makes sure the frame's buffer is not shared before it is overwritten.
            av_frame_make_writable(frame);
            std::memcpy(frame->data[0], &input[pos], kG722Frame * sizeof(int16_t));
            avcodec_send_frame(encoder, frame);
            // One sent frame may yield zero or more packets, and receive stops returning 0 once no
            // packet is ready. Each packet goes straight to the decoder, whose frames are drained
            // the same way.
            while (avcodec_receive_packet(encoder, packet) == 0) {
                avcodec_send_packet(decoder, packet);
                // send_packet leaves the packet owned by the caller, so it is unreferenced here to
                // let it be reused on the next receive.
                av_packet_unref(packet);
                while (avcodec_receive_frame(decoder, decoded) == 0)
                    benchmark::DoNotOptimize(decoded->data[0]);
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["x_realtime"] =
        benchmark::Counter(kG722Seconds * double(state.iterations()), benchmark::Counter::kIsRate);
    av_packet_free(&packet);
    av_frame_free(&decoded);
    av_frame_free(&frame);
    avcodec_free_context(&decoder);
    avcodec_free_context(&encoder);
}
BENCHMARK(BM_G722LibavcodecEncodeDecode)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Only successful per-iteration runs are kept; aggregate rows such as means are skipped. With
    // repetitions, a later run under the same name overwrites an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // The adjusted time is in each benchmark's unit, milliseconds as registered, so
            // dividing by 1000 gives seconds per iteration.
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0; // milliseconds
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The lookup gives 0 for a benchmark that was filtered out or failed, and the checks below
    // then leave its line out.
    auto find = [&](const char* name) {
        auto it = reporter.seconds.find(name);
        return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    double dide = find("BM_DideStereo48kEncodeDecode");
    double ours = find("BM_G722OursEncodeDecode");
    double theirs = find("BM_G722LibavcodecEncodeDecode");
    // For example, 0.2 s per 60 s pass prints 300 x real time and 200.0 ms.
    if (dide > 0)
        std::printf("DIDE stereo 48 kHz encode+decode: %.0f x real time (%d s in %.1f ms)\n",
                    kDideSeconds / dide, kDideSeconds, dide * 1000);
    // A ratio above 1 means our codec is slower; for example, 0.004 s over 0.008 s prints 0.50.
    if (ours > 0 && theirs > 0)
        std::printf("G.722 encode+decode, ours / libavcodec time: %.2f (ours %.0f x, libavcodec %.0f x real time)\n",
                    ours / theirs, kG722Seconds / ours, kG722Seconds / theirs);
    benchmark::Shutdown();
    return 0;
}
