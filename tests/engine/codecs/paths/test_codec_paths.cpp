// The engine's own codecs through the hooks of the send and receive paths:
// the sender's encoder set-up and frame encoding, the payload type with its
// format byte, the receiver's format detection and its decoder.
#include "../codectestsignals.h"
#include "sendside.h"

#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/receiverformat.h"
#include "engine/rtp/sendercodecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Case {
    int32_t codec;
    int32_t channels;
    int32_t payloadType; // automatic type on plain RTP
    int32_t frameSize;   // engine frames per codec frame
    int32_t frameBytes;  // payload bytes per frame, without the format byte
    int32_t decodedRate;
    double fittedSnrDb;  // of a -6 dBFS 1 kHz tone after decoding, a little below the measured value
};

TEST(CodecPaths, EachOwnCodecTravelsFromTheSendersEncoderToTheReceiversDecoder)
{
    // Measured: DIDE 55.8, DIDE-24 56.1, DIDE-s 34.8, G.722 47.7, A-law 34.9, µ-law 37.4 dB.
    const Case cases[] = {
        {CodecDide, 1, 22, 512, 336, 48000, 54},     {CodecDide, 2, 22, 512, 656, 48000, 54},
        {CodecDide24, 1, 22, 512, 368, 48000, 54},   {CodecDide24, 2, 22, 512, 720, 48000, 54},
        {CodecDideS, 1, 22, 960, 128, 9600, 33},     {CodecG722, 1, 9, 960, 160, 16000, 45},
        {CodecG711A, 1, 8, 960, 160, 8000, 33},      {CodecG711U, 1, 0, 960, 160, 8000, 35.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "codec " << c.codec << ", " << c.channels << " channels");
        EngineSettings settings;
        settings.codec = c.codec;
        settings.channels = c.channels;
        settings.sampleRate = 48000;
        settings.bitrate = 64000;
        settings.protocol = ProtocolRtp;
        SenderCodecs* sender = SenderCodecsCreate();
        ASSERT_EQ(SenderCodecsOpen(sender, &settings, 0), c.frameSize);

        ASSERT_EQ(SendPayloadType(c.codec, c.channels, 32), c.payloadType);
        const int32_t header = c.payloadType == 22 ? 1 : 0;

        const ReceiveDecoder* decoder = nullptr;
        void* state = nullptr;
        ReceiveStreamFormat format;
        std::vector<double> decoded[2];
        for (int32_t frame = 0; frame < 48000 / c.frameSize; ++frame) {
            std::vector<int32_t> samples(c.frameSize * c.channels);
            for (int32_t i = 0; i < c.frameSize; ++i)
                for (int32_t ch = 0; ch < c.channels; ++ch)
                    samples[i * c.channels + ch] =
                        int32_t(std::lrint(codectest::Sine(16384 * 65536.0, 1000, 48000, frame * c.frameSize + i, ch)));
            std::vector<uint8_t> payload(2048);
            if (header)
                payload[0] = SendFormatByte(c.codec, c.channels, 48000);
            int32_t increment = 0;
            int32_t bytes = SenderCodecsEncode(sender, samples.data(), payload.data() + header,
                                               int32_t(payload.size()) - header, &increment);
            ASSERT_EQ(bytes, c.frameBytes);
            payload.resize(header + bytes);

            if (!decoder) {
                FormatContext context;
                context.protocol = ProtocolRtp;
                bool takeType = false;
                ASSERT_TRUE(DetectFormat(&context, c.payloadType, payload.data(), int32_t(payload.size()), &format,
                                         &takeType));
                ASSERT_EQ(format.codec, c.codec);
                ASSERT_EQ(format.headerBytes, header);
                decoder = FindReceiveDecoder(format.codec);
                ASSERT_NE(decoder, nullptr);
                state = decoder->open(&format, payload.data() + header, bytes);
                ASSERT_NE(state, nullptr);
                ASSERT_EQ(format.channels, c.channels);
                ASSERT_EQ(format.rate, c.decodedRate);
            }
            std::vector<int32_t> out(4096);
            int32_t frames = decoder->decode(state, payload.data() + header, bytes, out.data(), 4096 / c.channels, &format);
            ASSERT_EQ(int64_t(frames) * 48000, int64_t(c.frameSize) * c.decodedRate);
            for (int32_t i = 0; i < frames * c.channels; ++i)
                decoded[i % c.channels].push_back(out[i] / 65536.0);
            // A receive buffer too small for the payload takes nothing.
            EXPECT_EQ(decoder->decode(state, payload.data() + header, bytes, out.data(), frames - 1, &format),
                      ReceiveDecodeNoRoom);
        }
        for (int32_t ch = 0; ch < c.channels; ++ch)
            EXPECT_GT(codectest::FittedSineSnrDb(decoded[ch], 1000, c.decodedRate, c.decodedRate / 10), c.fittedSnrDb)
                << "channel " << ch;
        decoder->close(state);
        SenderCodecsDestroy(sender);
    }
}

// The library codecs through the same hooks: what the sender's encoder makes
// of a codec on a plain link (MPEG audio frames, ADTS, LOAS or Opus packets)
// is what the receiver's decoder of that codec takes, at the channels and
// rate sent. The AAC profile shows in the frames: in an ADTS header (HE-AAC
// halves the core rate, HE-AAC v2 codes one channel with parametric stereo),
// and in what the decoder finds in LOAS (object type 23 or 39, surround),
// which the receive side reports as the codec. HE-AAC signals its SBR
// implicitly, so the receive side reports it as AAC-LC, a mono one with the
// two channels the decoder hands out.
TEST(CodecPaths, EachLibraryCodecComesBackAsItself)
{
    struct LibraryCase {
        int32_t codec, channels, rate, bitrate;
        int32_t adtsRate, adtsChannels; // 0: not ADTS
        int32_t receivedCodec, receivedChannels;
    };
    const LibraryCase cases[] = {
        {CodecMp2, 2, 48000, 192000, 0, 0, CodecMp2, 2},
        {CodecMp2, 1, 32000, 64000, 0, 0, CodecMp2, 1},
        {CodecAacHe, 2, 48000, 64000, 24000, 2, CodecAacLc, 2},
        {CodecAacHe, 1, 44100, 48000, 22050, 1, CodecAacLc, 2},
        {CodecAacHeV2, 2, 48000, 48000, 24000, 1, CodecAacHeV2, 2},
        {CodecAacLc, 2, 48000, 128000, 48000, 2, CodecAacLc, 2},
        {CodecAacLc, 1, 44100, 64000, 44100, 1, CodecAacLc, 1},
        {CodecAacLd, 1, 48000, 64000, 0, 0, CodecAacLd, 1},
        {CodecAacLd, 2, 44100, 128000, 0, 0, CodecAacLd, 2},
        {CodecAacEld, 2, 48000, 64000, 0, 0, CodecAacEld, 2},
        {CodecAacEld, 1, 44100, 48000, 0, 0, CodecAacEld, 1},
        {CodecAacEldV2, 2, 48000, 64000, 0, 0, CodecAacEldV2, 2},
        {CodecOpusLowDelay, 1, 48000, 32000, 0, 0, CodecOpusLowDelay, 1},
        {CodecOpusVoice, 1, 48000, 32000, 0, 0, CodecOpusVoice, 1},
        {CodecOpusAudio, 2, 48000, 64000, 0, 0, CodecOpusAudio, 2},
    };
    for (const LibraryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "codec " << c.codec << ", " << c.channels << " channels, " << c.rate);
        EngineSettings settings;
        settings.codec = c.codec;
        settings.channels = c.channels;
        settings.sampleRate = c.rate;
        settings.bitrate = c.bitrate;
        settings.protocol = ProtocolRtp;
        SenderCodecs* sender = SenderCodecsCreate();
        const int32_t frameSize = SenderCodecsOpen(sender, &settings, 0);
        ASSERT_GT(frameSize, 0);

        const ReceiveDecoder* decoder = FindReceiveDecoder(c.codec);
        ASSERT_NE(decoder, nullptr);
        void* state = nullptr;
        ReceiveStreamFormat format;
        format.codec = c.codec;
        format.channels = c.channels;
        format.rate = c.rate;
        format.bitrate = c.bitrate;
        int32_t decodedFrames = 0;
        // Half a second: past every encoder's and decoder's delay.
        for (int32_t frame = 0; frame < c.rate / 2 / frameSize; ++frame) {
            std::vector<int32_t> samples(size_t(frameSize * c.channels));
            for (int32_t i = 0; i < frameSize; ++i)
                for (int32_t ch = 0; ch < c.channels; ++ch)
                    samples[size_t(i * c.channels + ch)] =
                        int32_t(std::lrint(codectest::Sine(8192 * 65536.0, 1000, c.rate, frame * frameSize + i, ch)));
            std::vector<uint8_t> payload(4096);
            int32_t increment = 0;
            const int32_t bytes =
                SenderCodecsEncode(sender, samples.data(), payload.data(), int32_t(payload.size()), &increment);
            ASSERT_GE(bytes, 0);
            if (bytes == 0)
                continue;
            if (!state) {
                if (c.adtsRate > 0) {
                    AdtsHeader header;
                    ASSERT_TRUE(ParseAdtsHeader(payload.data(), bytes, &header));
                    EXPECT_EQ(header.sampleRate, c.adtsRate);
                    EXPECT_EQ(header.channelConfig, c.adtsChannels);
                }
                state = decoder->open(&format, payload.data(), bytes);
                ASSERT_NE(state, nullptr);
            }
            std::vector<int32_t> out(8192 * 2);
            const int32_t frames = decoder->decode(state, payload.data(), bytes, out.data(), 8192, &format);
            if (frames > 0)
                decodedFrames += frames;
        }
        EXPECT_GT(decodedFrames, c.rate / 4);
        EXPECT_EQ(format.codec, c.receivedCodec);
        EXPECT_EQ(format.channels, c.receivedChannels);
        EXPECT_EQ(format.rate, c.rate);
        if (state)
            decoder->close(state);
        SenderCodecsDestroy(sender);
    }
}

} // namespace
