// The codec adapters against the bare library calls on the same minute of
// 48 kHz stereo programme. Encode: the send side's path (int32 samples, the
// dithered 16-bit conversion, the adapter, and for AAC the RFC 3640 AU-header
// section) against the library fed with ready 16-bit samples. Decode: the
// adapter (frame headers, guard bytes, widening to int32) against the library
// decoding into its own 16-bit output. The summary prints adapter time over
// library time per codec; the adapters' own work should stay within 15 %.
#include "engine/codecs/adapters/aacdecoder.h"
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/codecs/adapters/dither.h"
#include "engine/codecs/adapters/mp2decoder.h"
#include "engine/codecs/adapters/mp2encoder.h"
#include "engine/codecs/adapters/opusadapter.h"

#include <benchmark/benchmark.h>
#include <fdk-aac/aacdecoder_lib.h>
#include <fdk-aac/aacenc_lib.h>
#include <mad.h>
#include <opus/opus.h>
#include <twolame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kSeconds = 60;
constexpr int32_t kFrames = kRate * kSeconds;

// Programme-like material: a few tones and some noise, different per side.
const std::vector<int32_t>& Programme()
{
    // Built on the first call and shared by every benchmark after it; each benchmark calls this
    // before its timed loop, so making the minute of samples is never timed.
    static std::vector<int32_t> samples = [] {
        std::vector<int32_t> v(2 * size_t(kFrames));
        uint32_t seed = 7;
        for (int32_t i = 0; i < kFrames; i++) {
            // One 32-bit linear congruential step; the unsigned arithmetic wraps, so the sequence
            // is the same on every run.
            seed = seed * 1664525u + 1013904223u;
            // The top 16 bits give 0 to 65535, "% 2001 - 1000" maps that to -1000 to 1000, and 0.8
            // scales it to -800 to 800; the same noise value goes to both channels.
            double noise = (int32_t(seed >> 16) % 2001 - 1000) * 0.8;
            double t = double(i) / kRate;
            // Peaks stay inside 16 bits: left at most 9000 + 4000 + 800 = 13800, right 8000 + 3000
            // + 800 = 11800.
            double left = 9000 * std::sin(2 * M_PI * 220 * t) + 4000 * std::sin(2 * M_PI * 1760 * t) + noise;
            double right = 8000 * std::sin(2 * M_PI * 330 * t) + 3000 * std::sin(2 * M_PI * 5200 * t) + noise;
            // The 16-bit value sits in the upper half of the int32 with the low 16 bits zero, e.g.
            // 13800 becomes 904396800; int32_t() truncates toward zero first.
            v[2 * size_t(i)] = int32_t(left) * 65536;
            v[2 * size_t(i) + 1] = int32_t(right) * 65536;
        }
        return v;
    }();
    return samples;
}

// The same samples as 16-bit: shifting right by 16 gives back exactly the value Programme() scaled
// up, so the library benchmarks get ready 16-bit samples with no conversion to time.
const std::vector<int16_t>& Programme16()
{
    static std::vector<int16_t> samples = [] {
        const std::vector<int32_t>& wide = Programme();
        std::vector<int16_t> v(wide.size());
        for (size_t i = 0; i < wide.size(); i++)
            v[i] = int16_t(wide[i] >> 16);
        return v;
    }();
    return samples;
}

// --- Opus -------------------------------------------------------------------

constexpr int32_t kOpusFrame = 960;

// Opens and closes the encoder inside each iteration, as the library benchmark does, so both
// timings include setup.
void OpusEncodeAdapter(benchmark::State& state)
{
    const std::vector<int32_t>& input = Programme();
    std::vector<int32_t> frame(kOpusFrame * 2);
    for (auto _ : state) {
        OpusEncoderState* encoder = OpusEncoderOpen(kRate, 128000, 2, 2);
        int64_t bytes = 0;
        // Only whole frames: 2,880,000 / 960 gives exactly 3000 frames a channel.
        for (int32_t at = 0; at + kOpusFrame <= kFrames; at += kOpusFrame) {
            // The copy is part of the timed work and refills the block before each encode.
            memcpy(frame.data(), input.data() + 2 * at, frame.size() * sizeof(int32_t)); // the send side's block
            // The packet is written back into the same block, 960 * 2 * 4 = 7680 bytes; it does no
            // harm because the next step copies fresh samples over it.
            bytes += OpusEncode(encoder, frame.data(), kOpusFrame, reinterpret_cast<uint8_t*>(frame.data()),
                                int32_t(frame.size() * sizeof(int32_t)));
        }
        // Keeps the byte total live, so the encode calls cannot be dropped as unused.
        benchmark::DoNotOptimize(bytes);
        OpusEncoderClose(encoder);
    }
}

// The library is fed the 16-bit samples in place, with no copy and no conversion.
void OpusEncodeLibrary(benchmark::State& state)
{
    const std::vector<int16_t>& input = Programme16();
    std::vector<uint8_t> packet(kOpusMaxPacketBytes);
    for (auto _ : state) {
        int error = 0;
        OpusEncoder* encoder = opus_encoder_create(kRate, 2, OPUS_APPLICATION_AUDIO, &error);
        opus_encoder_ctl(encoder, OPUS_SET_BITRATE(128000));
        int64_t bytes = 0;
        for (int32_t at = 0; at + kOpusFrame <= kFrames; at += kOpusFrame)
            bytes += opus_encode(encoder, input.data() + 2 * at, kOpusFrame, packet.data(), int(packet.size()));
        benchmark::DoNotOptimize(bytes);
        opus_encoder_destroy(encoder);
    }
}

// Made once with the library encoder and shared by both decode benchmarks, so the adapter and the
// library decode the same 3000 packets.
const std::vector<std::vector<uint8_t>>& OpusPackets()
{
    static std::vector<std::vector<uint8_t>> packets = [] {
        std::vector<std::vector<uint8_t>> out;
        int error = 0;
        OpusEncoder* encoder = opus_encoder_create(kRate, 2, OPUS_APPLICATION_AUDIO, &error);
        opus_encoder_ctl(encoder, OPUS_SET_BITRATE(128000));
        const std::vector<int16_t>& input = Programme16();
        std::vector<uint8_t> packet(kOpusMaxPacketBytes);
        for (int32_t at = 0; at + kOpusFrame <= kFrames; at += kOpusFrame) {
            int bytes = opus_encode(encoder, input.data() + 2 * at, kOpusFrame, packet.data(), int(packet.size()));
            // Only the bytes opus_encode reported are kept, one vector a packet.
            out.emplace_back(packet.begin(), packet.begin() + bytes);
        }
        opus_encoder_destroy(encoder);
        return out;
    }();
    return packets;
}

void OpusDecodeAdapter(benchmark::State& state)
{
    const auto& packets = OpusPackets();
    // Room for kOpusMaxFrames stereo frames of interleaved int32.
    std::vector<int32_t> out(kOpusMaxFrames * 2);
    for (auto _ : state) {
        // The decoder is opened from the first packet's bytes, again inside each iteration.
        OpusDecoderState* decoder = OpusDecoderOpen(packets[0].data(), int32_t(packets[0].size()));
        int64_t frames = 0;
        for (const auto& p : packets)
            frames += OpusDecode(decoder, p.data(), int32_t(p.size()), out.data(), int32_t(out.size()));
        benchmark::DoNotOptimize(frames);
        OpusDecoderClose(decoder);
    }
}

void OpusDecodeLibrary(benchmark::State& state)
{
    const auto& packets = OpusPackets();
    std::vector<int16_t> out(kOpusMaxFrames * 2);
    for (auto _ : state) {
        int error = 0;
        OpusDecoder* decoder = opus_decoder_create(kRate, 2, &error);
        int64_t frames = 0;
        for (const auto& p : packets)
            frames += opus_decode(decoder, p.data(), int32_t(p.size()), out.data(), kOpusMaxFrames, 0);
        benchmark::DoNotOptimize(frames);
        opus_decoder_destroy(decoder);
    }
}

// --- AAC ----------------------------------------------------------------------

// The send side's AAC step: dithered 16-bit samples, one frame encoded, the
// AU-header section in front (SIP).
void AacEncodeAdapter(benchmark::State& state, int32_t profile, int32_t bitrate)
{
    const std::vector<int32_t>& input = Programme();
    // 4096 samples, room for 2048 interleaved stereo frames of dithered output.
    std::vector<int16_t> pcm(4096);
    // Four spare bytes in front for the AU-header section; with one AU that is the 16-bit section
    // length plus one 16-bit AU header.
    std::vector<uint8_t> payload(kAacMaxFrameBytes + 4);
    for (auto _ : state) {
        AacEncoderState* encoder = nullptr;
        // The last argument is true here and false in AacFrames, whose frames are decoded as ADTS.
        AacEncoderOpen(&encoder, kRate, profile, 2, bitrate, 0, true);
        // The step through the input comes from the encoder, so it follows the profile.
        int32_t length = AacEncoderFrameLength(encoder);
        DitherState dither;
        int64_t bytes = 0;
        for (int32_t at = 0; at + length <= kFrames; at += length) {
            // Converts 2 * length interleaved samples, which is the dithered 16-bit step of the
            // send side, counted inside the timing.
            DitherTo16(&dither, input.data() + 2 * at, pcm.data(), 2 * length);
            // Encodes four bytes into the buffer, so the section can be written in front of the
            // frame without moving it.
            int32_t size = AacEncode(encoder, pcm.data(), 2 * length, payload.data() + 4, kAacMaxFrameBytes);
            // A size of zero or less adds nothing, and no header is written for it.
            if (size > 0)
                bytes += size + WriteAuHeaderSection(payload.data(), 4, &size, 1);
        }
        benchmark::DoNotOptimize(bytes);
        AacEncoderClose(encoder);
    }
}

// The same settings the adapter is given, set one by one: the object type, rate, stereo, bitrate,
// raw transport with no container, and afterburner off.
void AacEncodeLibrary(benchmark::State& state, int objectType, int32_t bitrate)
{
    const std::vector<int16_t>& input = Programme16();
    std::vector<uint8_t> out(kAacMaxFrameBytes);
    for (auto _ : state) {
        HANDLE_AACENCODER encoder = nullptr;
        aacEncOpen(&encoder, 0, 2);
        aacEncoder_SetParam(encoder, AACENC_AOT, UINT(objectType));
        aacEncoder_SetParam(encoder, AACENC_SAMPLERATE, kRate);
        aacEncoder_SetParam(encoder, AACENC_CHANNELMODE, MODE_2);
        aacEncoder_SetParam(encoder, AACENC_CHANNELORDER, 1);
        aacEncoder_SetParam(encoder, AACENC_BITRATE, UINT(bitrate));
        aacEncoder_SetParam(encoder, AACENC_TRANSMUX, TT_MP4_RAW);
        aacEncoder_SetParam(encoder, AACENC_AFTERBURNER, 0);
        // A call with no buffers applies the parameters set above, which must happen before
        // aacEncInfo can report the frame length.
        aacEncEncode(encoder, nullptr, nullptr, nullptr, nullptr);
        AACENC_InfoStruct info;
        aacEncInfo(encoder, &info);
        int32_t length = int32_t(info.frameLength);
        int64_t bytes = 0;
        for (int32_t at = 0; at + length <= kFrames; at += length) {
            void* inBuffer = const_cast<int16_t*>(input.data() + 2 * at);
            // Buffer size in bytes and bytes per sample: a 1024-frame step is 4 * 1024 = 4096
            // bytes of stereo 16-bit.
            INT inId = IN_AUDIO_DATA, inSize = 4 * length, inElement = 2;
            void* outBuffer = out.data();
            INT outId = OUT_BITSTREAM_DATA, outSize = INT(out.size()), outElement = 1;
            AACENC_BufDesc inDesc = {1, &inBuffer, &inId, &inSize, &inElement};
            AACENC_BufDesc outDesc = {1, &outBuffer, &outId, &outSize, &outElement};
            AACENC_InArgs inArgs = {};
            // numInSamples counts the samples of both channels, not frames.
            inArgs.numInSamples = 2 * length;
            AACENC_OutArgs outArgs = {};
            aacEncEncode(encoder, &inDesc, &outDesc, &inArgs, &outArgs);
            bytes += outArgs.numOutBytes;
        }
        benchmark::DoNotOptimize(bytes);
        aacEncClose(&encoder);
    }
}

struct AacStream {
    std::vector<std::vector<uint8_t>> frames; // ADTS frames, as received
};

// Cached per profile in a static map; a reference into a std::map stays valid when other profiles
// are added later. A cached stream with no frames is encoded again on the next call.
const AacStream& AacFrames(int32_t profile)
{
    static std::map<int32_t, AacStream> streams;
    AacStream& stream = streams[profile];
    if (!stream.frames.empty())
        return stream;
    AacEncoderState* encoder = nullptr;
    // The same bitrates as the encode benchmarks: 128 kbit/s for LC and 64 kbit/s for the other
    // profile.
    AacEncoderOpen(&encoder, kRate, profile, 2, profile == AacProfileLc ? 128000 : 64000, 0, false);
    int32_t length = AacEncoderFrameLength(encoder);
    const std::vector<int16_t>& input = Programme16();
    std::vector<uint8_t> frame(kAacMaxFrameBytes);
    for (int32_t at = 0; at + length <= kFrames; at += length) {
        // Encoded from the exact 16-bit samples, with no dither, because only decoding is measured
        // on this stream.
        int32_t bytes = AacEncode(encoder, input.data() + 2 * at, 2 * length, frame.data(), int32_t(frame.size()));
        if (bytes > 0)
            stream.frames.emplace_back(frame.begin(), frame.begin() + bytes);
    }
    AacEncoderClose(encoder);
    return stream;
}

void AacDecodeAdapter(benchmark::State& state, int32_t profile)
{
    const AacStream& stream = AacFrames(profile);
    std::vector<int32_t> out(2048 * 2);
    for (auto _ : state) {
        AacDecoderState* decoder = nullptr;
        // ADTS transport, so each frame carries its own header and the adapter gets no separate
        // configuration.
        AacDecoderOpen(&decoder, AacTransportAdts, nullptr);
        int64_t frames = 0;
        for (const auto& f : stream.frames)
            frames += AacDecode(decoder, f.data(), int32_t(f.size()), 0, out.data(), int32_t(out.size()));
        benchmark::DoNotOptimize(frames);
        AacDecoderClose(decoder);
    }
}

void AacDecodeLibrary(benchmark::State& state, int32_t profile)
{
    const AacStream& stream = AacFrames(profile);
    std::vector<INT_PCM> out(2048 * 8);
    for (auto _ : state) {
        HANDLE_AACDECODER decoder = aacDecoder_Open(TT_MP4_ADTS, 1);
        int64_t frames = 0;
        for (const auto& f : stream.frames) {
            UCHAR* data = const_cast<UCHAR*>(f.data());
            // Both size and valid start at the whole frame; aacDecoder_Fill lowers valid by the
            // bytes it takes in.
            UINT size = UINT(f.size()), valid = UINT(f.size());
            aacDecoder_Fill(decoder, &data, &size, &valid);
            // Decodes until the library returns anything but AAC_DEC_OK, so one filled frame can
            // yield zero or more decoded frames.
            while (aacDecoder_DecodeFrame(decoder, out.data(), INT(out.size()), 0) == AAC_DEC_OK)
                frames++;
        }
        benchmark::DoNotOptimize(frames);
        aacDecoder_Close(decoder);
    }
}

// --- MPEG Layer II ---------------------------------------------------------------

void Mp2EncodeAdapter(benchmark::State& state)
{
    const std::vector<int32_t>& input = Programme();
    // One plane a channel on the stack, since the adapter takes left and right apart.
    int16_t left[kMpegFrameSamples], right[kMpegFrameSamples];
    uint8_t frame[kMpegMaxFrameBytes];
    for (auto _ : state) {
        Mp2EncoderState* encoder = Mp2EncoderOpen(kRate, 256000, 2);
        DitherState dither;
        int64_t bytes = 0;
        for (int32_t at = 0; at + kMpegFrameSamples <= kFrames; at += kMpegFrameSamples) {
            // Splits the interleaved int32 samples into the two 16-bit planes with dither, all
            // inside the timing.
            DitherToPlanes16(&dither, input.data() + 2 * at, kMpegFrameSamples, 2, left, right);
            bytes += Mp2Encode(encoder, left, right, frame, sizeof frame);
        }
        benchmark::DoNotOptimize(bytes);
        Mp2EncoderClose(encoder);
    }
}

// The library encoder takes the same interleaved 16-bit samples directly; twolame's bitrate is in
// kbit/s, so 256 matches the adapter's 256000.
void Mp2EncodeLibrary(benchmark::State& state)
{
    const std::vector<int16_t>& input = Programme16();
    uint8_t frame[kMpegMaxFrameBytes];
    for (auto _ : state) {
        twolame_options* options = twolame_init();
        twolame_set_verbosity(options, 0);
        twolame_set_in_samplerate(options, kRate);
        twolame_set_out_samplerate(options, kRate);
        twolame_set_num_channels(options, 2);
        twolame_set_mode(options, TWOLAME_STEREO);
        twolame_set_bitrate(options, 256);
        // Must come after every twolame_set_* call, which only take effect once the parameters are
        // initialised.
        twolame_init_params(options);
        int64_t bytes = 0;
        for (int32_t at = 0; at + kMpegFrameSamples <= kFrames; at += kMpegFrameSamples)
            bytes += twolame_encode_buffer_interleaved(options, input.data() + 2 * at, kMpegFrameSamples, frame,
                                                       sizeof frame);
        benchmark::DoNotOptimize(bytes);
        twolame_close(&options);
    }
}

// One continuous byte stream of frames, encoded once with the adapter from planes split by hand
// with no dither, then shared by both MP2 decode benchmarks.
const std::vector<uint8_t>& Mp2Stream()
{
    static std::vector<uint8_t> stream = [] {
        std::vector<uint8_t> out;
        Mp2EncoderState* encoder = Mp2EncoderOpen(kRate, 256000, 2);
        const std::vector<int16_t>& input = Programme16();
        std::vector<int16_t> left(kMpegFrameSamples), right(kMpegFrameSamples);
        uint8_t frame[kMpegMaxFrameBytes];
        for (int32_t at = 0; at + kMpegFrameSamples <= kFrames; at += kMpegFrameSamples) {
            for (int32_t i = 0; i < kMpegFrameSamples; i++) {
                left[size_t(i)] = input[2 * size_t(at + i)];
                right[size_t(i)] = input[2 * size_t(at + i) + 1];
            }
            int32_t bytes = Mp2Encode(encoder, left.data(), right.data(), frame, sizeof frame);
            out.insert(out.end(), frame, frame + bytes);
        }
        Mp2EncoderClose(encoder);
        return out;
    }();
    return stream;
}

// One frame per packet, as MPA over RTP carries it.
void Mp2DecodeAdapter(benchmark::State& state)
{
    const std::vector<uint8_t>& stream = Mp2Stream();
    std::vector<int32_t> out(kMpegFrameSamples * 2);
    for (auto _ : state) {
        // Opened from the whole stream; the frame size is read from the decoder once and used for
        // every step.
        Mp2DecoderState* decoder = Mp2DecoderOpen(stream.data(), int32_t(stream.size()));
        int32_t frameBytes = Mp2DecoderFrameBytes(decoder);
        int64_t frames = 0;
        // Fixed steps of one frame size: at 256 kbit/s and 48 kHz a Layer II frame is 144 * 256000
        // / 48000 = 768 bytes, and 48 kHz never pads, so every frame has the same length.
        for (size_t at = 0; at + size_t(frameBytes) <= stream.size(); at += size_t(frameBytes))
            frames += Mp2DecodePayload(decoder, stream.data() + at, frameBytes, out.data(), int32_t(out.size()));
        benchmark::DoNotOptimize(frames);
        Mp2DecoderClose(decoder);
    }
}

void Mp2DecodeLibrary(benchmark::State& state)
{
    // A copy rather than a reference, because it grows by MAD_BUFFER_GUARD zero bytes, which
    // libmad needs after the last frame to decode it.
    std::vector<uint8_t> stream = Mp2Stream();
    stream.resize(stream.size() + MAD_BUFFER_GUARD, 0);
    std::vector<int16_t> out(kMpegFrameSamples * 2);
    for (auto _ : state) {
        mad_stream madStream;
        mad_frame madFrame;
        mad_synth madSynth;
        mad_stream_init(&madStream);
        mad_frame_init(&madFrame);
        mad_synth_init(&madSynth);
        mad_stream_buffer(&madStream, stream.data(), stream.size());
        int64_t frames = 0;
        // Decodes until libmad reports an error, which includes running out of buffer at the end
        // of the stream.
        while (mad_frame_decode(&madFrame, &madStream) == 0) {
            mad_synth_frame(&madSynth, &madFrame);
            for (unsigned i = 0; i < madSynth.pcm.length; i++)
                for (int c = 0; c < 2; c++) {
                    // Rounds by adding half a 16-bit step, then clips to [-MAD_F_ONE, MAD_F_ONE -
                    // 1]; with 28 fraction bits the 13-bit shift maps the clip limits to -32768
                    // and 32767.
                    mad_fixed_t s = madSynth.pcm.samples[c][i] + (1L << (MAD_F_FRACBITS - 16));
                    s = s >= MAD_F_ONE ? MAD_F_ONE - 1 : s < -MAD_F_ONE ? -MAD_F_ONE : s;
                    out[2 * i + unsigned(c)] = int16_t(s >> (MAD_F_FRACBITS + 1 - 16));
                }
            frames++;
        }
        // Keeps the conversion into out live, as the adapter's int32 output is.
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(frames);
        mad_synth_finish(&madSynth);
        mad_frame_finish(&madFrame);
        mad_stream_finish(&madStream);
    }
}

// Keeps each repetition's time per iteration; the summary uses the median
// (other processes on the machine disturb single runs).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keys each timing as the function name plus "/" and the capture's name, e.g.
    // "AacEncodeAdapter/lc", matching the names in main's table; aggregate rows and runs with
    // errors are left out, and the console output still follows.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times_[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)]
                    .push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns 0 for a name never run, which main takes as "no figure"; with three repetitions the
    // middle element is index 1.
    double Median(const std::string& name) const
    {
        auto found = times_.find(name);
        if (found == times_.end() || found->second.empty())
            return 0;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

} // namespace

// Every iteration encodes the whole minute; three repetitions give three times for each median,
// and ReportAggregatesOnly(false) passes each repetition's run on to ReportRuns.
BENCHMARK(OpusEncodeAdapter)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(OpusEncodeLibrary)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(AacEncodeAdapter, lc, AacProfileLc, 128000)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(AacEncodeLibrary, lc, AOT_MP2_AAC_LC, 128000)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(AacEncodeAdapter, he, AacProfileHe, 64000)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(AacEncodeLibrary, he, AOT_SBR, 64000)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(Mp2EncodeAdapter)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(Mp2EncodeLibrary)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(false);
// Decoding runs three iterations each, against two for encoding.
BENCHMARK(OpusDecodeAdapter)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(OpusDecodeLibrary)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(AacDecodeAdapter, lc, AacProfileLc)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(AacDecodeLibrary, lc, AacProfileLc)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(AacDecodeAdapter, he, AacProfileHe)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(AacDecodeLibrary, he, AacProfileHe)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(Mp2DecodeAdapter)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(Mp2DecodeLibrary)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(false);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each row holds the label, then the adapter's and the library's names as RatioReporter keys
    // them.
    const char* pairs[][3] = {
        {"Opus encode", "OpusEncodeAdapter", "OpusEncodeLibrary"},
        {"AAC-LC encode", "AacEncodeAdapter/lc", "AacEncodeLibrary/lc"},
        {"HE-AAC encode", "AacEncodeAdapter/he", "AacEncodeLibrary/he"},
        {"MP2 encode", "Mp2EncodeAdapter", "Mp2EncodeLibrary"},
        {"Opus decode", "OpusDecodeAdapter", "OpusDecodeLibrary"},
        {"AAC-LC decode", "AacDecodeAdapter/lc", "AacDecodeLibrary/lc"},
        {"HE-AAC decode", "AacDecodeAdapter/he", "AacDecodeLibrary/he"},
        {"MP2 decode", "Mp2DecodeAdapter", "Mp2DecodeLibrary"},
    };
    printf("\nAdapter time / library time (medians of 3), %d s of 48 kHz stereo:\n", kSeconds);
    for (const auto& pair : pairs) {
        double ours = reporter.Median(pair[1]);
        double theirs = reporter.Median(pair[2]);
        // A pair is skipped when either side has no time, e.g. when a filter left it out or it
        // failed; 110 ms over 100 ms prints 1.100.
        if (ours > 0 && theirs > 0)
            printf("  %-14s %.3f  (%.0f ms / %.0f ms)\n", pair[0], ours / theirs, ours, theirs);
    }
    benchmark::Shutdown();
    return 0;
}
