#include "codectestsignals.h"

#include "engine/codecs/g722.h"
#include "engine/codecs/g7xxdecimator.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using codectest::Sine;

// libavcodec's adpcm_g722, an independent implementation of the standard.
// It takes and gives 16-bit samples at 16 kHz.
std::vector<uint8_t> LibavcodecEncode(const std::vector<int16_t>& samples)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ADPCM_G722);
    EXPECT_NE(codec, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_rate = 16000;
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&context->ch_layout, 1);
    std::vector<uint8_t> octets;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        ADD_FAILURE() << "cannot open libavcodec's G.722 encoder";
        avcodec_free_context(&context);
        return octets;
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    int frameSize = context->frame_size > 0 ? context->frame_size : 320;
    for (size_t pos = 0; pos + frameSize <= samples.size(); pos += frameSize) {
        frame->nb_samples = frameSize;
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = 16000;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        EXPECT_EQ(av_frame_get_buffer(frame, 0), 0);
        std::memcpy(frame->data[0], &samples[pos], frameSize * sizeof(int16_t));
        EXPECT_EQ(avcodec_send_frame(context, frame), 0);
        av_frame_unref(frame);
        while (avcodec_receive_packet(context, packet) == 0) {
            octets.insert(octets.end(), packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return octets;
}

std::vector<int16_t> LibavcodecDecode(const std::vector<uint8_t>& octets)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_G722);
    EXPECT_NE(codec, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_rate = 16000;
    av_channel_layout_default(&context->ch_layout, 1);
    std::vector<int16_t> samples;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        ADD_FAILURE() << "cannot open libavcodec's G.722 decoder";
        avcodec_free_context(&context);
        return samples;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (size_t pos = 0; pos < octets.size(); pos += 160) {
        size_t n = std::min<size_t>(160, octets.size() - pos);
        EXPECT_EQ(av_new_packet(packet, int(n)), 0);
        std::memcpy(packet->data, &octets[pos], n);
        EXPECT_EQ(avcodec_send_packet(context, packet), 0);
        av_packet_unref(packet);
        while (avcodec_receive_frame(context, frame) == 0) {
            const auto* s = reinterpret_cast<const int16_t*>(frame->data[0]);
            samples.insert(samples.end(), s, s + frame->nb_samples);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return samples;
}

// Two seconds at 16 kHz on the codec's 15-bit scale: tones in both
// sub-bands, noise, silence, and (when overdriven) a stretch of full-scale
// square wave whose QMF output overshoots the 15-bit sub-band range.
std::vector<int16_t> TestSignal15(bool overdriven)
{
    std::mt19937 rng(3);
    std::vector<int16_t> x(32000);
    for (size_t i = 0; i < x.size(); ++i) {
        double v = Sine(5000, 440, 16000, i) + Sine(3000, 5200, 16000, i) + int(rng() % 2001) - 1000;
        if (i >= 12000 && i < 14000)
            v = 0;
        if (overdriven && i >= 20000 && i < 24000)
            v = (i / 7) % 2 ? 16383 : -16384;
        x[i] = int16_t(std::lrint(std::max(-16384.0, std::min(16383.0, v))));
    }
    return x;
}

std::vector<uint8_t> OurEncode(const std::vector<int16_t>& x15)
{
    G722State state;
    G722StateReset(&state);
    std::vector<uint8_t> octets(x15.size() / 2);
    EXPECT_EQ(G722EncodeSamples(&state, x15.data(), int32_t(x15.size()), octets.data(), int32_t(octets.size())),
              int32_t(octets.size()));
    return octets;
}

std::vector<int16_t> OurDecode(const std::vector<uint8_t>& octets)
{
    G722State state;
    G722StateReset(&state);
    std::vector<int16_t> x15(octets.size() * 2);
    EXPECT_EQ(G722DecodeOctets(&state, octets.data(), int32_t(octets.size()), x15.data(), int32_t(x15.size())),
              int32_t(x15.size()));
    return x15;
}

std::vector<int16_t> Doubled(const std::vector<int16_t>& x15)
{
    std::vector<int16_t> x16(x15.size());
    for (size_t i = 0; i < x15.size(); ++i)
        x16[i] = int16_t(2 * x15[i]);
    return x16;
}

// Our encoder takes the standard's 15-bit samples, libavcodec 16-bit ones:
// the same signal is x and 2x, and the bitstreams match octet for octet.
// Where the QMF analysis overshoots 15 bits (a full-scale square wave),
// the standard limits the sub-band signal to -16384..16383 and libavcodec
// does not, so the streams part there; up to that point they agree.
TEST(G722Standard, EncoderBitstreamMatchesLibavcodec)
{
    std::vector<int16_t> x15 = TestSignal15(false);
    std::vector<uint8_t> ours = OurEncode(x15);
    std::vector<uint8_t> theirs = LibavcodecEncode(Doubled(x15));
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t k = 0; k < ours.size(); ++k)
        ASSERT_EQ(ours[k], theirs[k]) << "octet " << k;

    std::vector<int16_t> overdriven = TestSignal15(true);
    ours = OurEncode(overdriven);
    theirs = LibavcodecEncode(Doubled(overdriven));
    size_t firstDifference = 0;
    while (firstDifference < ours.size() && ours[firstDifference] == theirs[firstDifference])
        ++firstDifference;
    EXPECT_GE(firstDifference, 10000u); // not before the square wave at sample 20000
    EXPECT_LT(firstDifference, 12000u); // and the limit does act there
}

// Both decoders on both bitstreams. The standard's receive QMF gives 15-bit
// samples (its sum shifted right by 12, limited to -16384..16383);
// libavcodec shifts the same sum by 11 and keeps one bit more, so its sample
// shifted right by one is ours exactly. That bit is the whole difference.
TEST(G722Standard, DecoderMatchesLibavcodecOnBothBitstreams)
{
    std::vector<int16_t> x15 = TestSignal15(true);
    for (const std::vector<uint8_t>& octets : {OurEncode(x15), LibavcodecEncode(Doubled(x15))}) {
        std::vector<int16_t> ours = OurDecode(octets);
        std::vector<int16_t> theirs = LibavcodecDecode(octets);
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_EQ(ours[i], theirs[i] >> 1) << "sample " << i;
    }
}

struct G722EncoderDeleter {
    void operator()(G722Encoder* e) const { G722EncoderFree(e); }
};
struct G722DecoderDeleter {
    void operator()(G722Decoder* d) const { G722DecoderFree(d); }
};

// The send path's 48 kHz encoder and the receive path's decoder: 20 ms in,
// 160 octets out, 320 engine samples at 16 kHz back, at the level sent times
// the decimator's gain at the tone's frequency (times the decoder's 2).
TEST(G722Engine, TwentyMillisecondPacketsRoundTripAtLevel)
{
    std::unique_ptr<G722Encoder, G722EncoderDeleter> encoder(G722EncoderCreate());
    std::unique_ptr<G722Decoder, G722DecoderDeleter> decoder(G722DecoderCreate());
    std::vector<double> decoded;
    for (int packet = 0; packet < 50; ++packet) {
        std::vector<int32_t> block(960);
        for (int i = 0; i < 960; ++i)
            block[i] = int32_t(std::lrint(Sine(16384 * 65536.0, 1000, 48000, packet * 960 + i)));
        ASSERT_EQ(G722Encode(block.data(), 960, encoder.get()), 160);
        std::vector<int32_t> out(320);
        ASSERT_EQ(G722Decode(decoder.get(), reinterpret_cast<uint8_t*>(block.data()), 160, out.data(), 320), 320);
        for (int32_t v : out)
            decoded.push_back(v / 65536.0);
    }
    EXPECT_GT(codectest::FittedSineSnrDb(decoded, 1000, 16000, 1600), 35);
    double peak = 0;
    for (size_t i = 1600; i < decoded.size(); ++i)
        peak = std::max(peak, std::abs(decoded[i]));
    int32_t taps = 0;
    const int32_t* h = G7xxDecimatorTaps(G7xxDecimatorG722, &taps);
    double re = 0, im = 0;
    for (int k = 0; k < taps; ++k) {
        re += h[k] * std::cos(2 * codectest::kPi * 1000 * k / 48000);
        im += h[k] * std::sin(2 * codectest::kPi * 1000 * k / 48000);
    }
    double gain = 2 * std::hypot(re, im) / 65536;
    EXPECT_NEAR(peak, 16384 * gain, 16384 * gain * 0.01);

    // A constant 16384 leaves the decimator at 16384 x 31091 >> 16 = 7772.
    G7xxDecimator decimator;
    G7xxDecimatorInit(&decimator, G7xxDecimatorG722);
    int16_t out = 0;
    for (int i = 0; i < 60; ++i)
        G7xxDecimatorPush(&decimator, 16384 << 16, &out);
    EXPECT_EQ(out, 7772);
    int32_t sum = 0;
    for (int k = 0; k < taps; ++k)
        sum += h[k];
    EXPECT_EQ(taps, 27);
    EXPECT_EQ(sum, 31091);
}

// Encoders and decoders belong to their owner: another link's encoder and
// decoder working between the calls leave the first stream unchanged, and an
// odd frame count carries the decimator phase and the half pair over.
TEST(G722Engine, InstancesNeverShareStateAndCallsMayBeAnyLength)
{
    auto signal = [](int64_t n, double f) { return int32_t(std::lrint(Sine(12000 * 65536.0, f, 48000, n))); };
    std::vector<uint8_t> alone;
    std::vector<int32_t> aloneDecoded;
    {
        std::unique_ptr<G722Encoder, G722EncoderDeleter> encoder(G722EncoderCreate());
        std::unique_ptr<G722Decoder, G722DecoderDeleter> decoder(G722DecoderCreate());
        for (int packet = 0; packet < 5; ++packet) {
            std::vector<int32_t> block(960);
            for (int i = 0; i < 960; ++i)
                block[i] = signal(packet * 960 + i, 700);
            int32_t n = G722Encode(block.data(), 960, encoder.get());
            const auto* octets = reinterpret_cast<const uint8_t*>(block.data());
            alone.insert(alone.end(), octets, octets + n);
            std::vector<int32_t> out(320);
            G722Decode(decoder.get(), octets, n, out.data(), 320);
            aloneDecoded.insert(aloneDecoded.end(), out.begin(), out.end());
        }
    }
    std::unique_ptr<G722Encoder, G722EncoderDeleter> encoder(G722EncoderCreate());
    std::unique_ptr<G722Decoder, G722DecoderDeleter> decoder(G722DecoderCreate());
    std::vector<uint8_t> shared;
    std::vector<int32_t> sharedDecoded;
    int64_t position = 0;
    const int32_t lengths[] = {960, 7, 953, 1, 959, 960, 960}; // 4800 frames in uneven calls
    for (int32_t length : lengths) {
        std::unique_ptr<G722Encoder, G722EncoderDeleter> other(G722EncoderCreate());
        std::unique_ptr<G722Decoder, G722DecoderDeleter> otherDecoder(G722DecoderCreate());
        std::vector<int32_t> noise(960);
        for (int i = 0; i < 960; ++i)
            noise[i] = signal(i, 5000);
        int32_t m = G722Encode(noise.data(), 960, other.get());
        std::vector<int32_t> sink(320);
        G722Decode(otherDecoder.get(), reinterpret_cast<uint8_t*>(noise.data()), m, sink.data(), 320);

        std::vector<int32_t> block(length);
        for (int i = 0; i < length; ++i)
            block[i] = signal(position + i, 700);
        position += length;
        int32_t n = G722Encode(block.data(), length, encoder.get());
        const auto* octets = reinterpret_cast<const uint8_t*>(block.data());
        shared.insert(shared.end(), octets, octets + n);
        std::vector<int32_t> out(2 * n + 1);
        ASSERT_EQ(G722Decode(decoder.get(), octets, n, out.data(), int32_t(out.size())), 2 * n);
        sharedDecoded.insert(sharedDecoded.end(), out.begin(), out.begin() + 2 * n);
    }
    EXPECT_EQ(shared, alone);
    EXPECT_EQ(sharedDecoded, aloneDecoded);
}

TEST(G722Engine, DecoderStaysInsideItsOutputBuffer)
{
    std::unique_ptr<G722Decoder, G722DecoderDeleter> decoder(G722DecoderCreate());
    const uint8_t octets[4] = {0xFF, 0x00, 0x3F, 0xC0};
    int32_t out[6];
    std::fill(out, out + 6, 0x5A5A5A5A);
    EXPECT_EQ(G722Decode(decoder.get(), octets, 4, out, 5), 4); // two whole octets fit
    EXPECT_EQ(out[4], 0x5A5A5A5A);
    EXPECT_EQ(G722Decode(decoder.get(), octets, 0, out, 6), 0);
    EXPECT_EQ(G722Decode(nullptr, octets, 4, out, 6), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i] & 0x1FFFF, 0) << "a 15-bit sample shifted left by 17";
    int32_t samples[6] = {};
    EXPECT_EQ(G722Encode(samples, 6, nullptr), -1);
}

} // namespace
