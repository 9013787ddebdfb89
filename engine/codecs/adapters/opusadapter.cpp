/*
 * Adapts libopus to the engine's int32 samples. The encoder and decoder states each pair an Opus
 * handle with a 16-bit scratch buffer, through which samples are narrowed on the way in or widened
 * on the way out. The encoder is configured once at open from a packed mode word. The decoder
 * takes its channel count from the first packet's table of contents. The packet joiner wraps the
 * repacketizer with running counts of the packets, bytes, frames and samples added since the last
 * reset.
 */
#include "engine/codecs/adapters/opusadapter.h"

#include "engine/base/trace.h"

#include <algorithm>
#include <new>
#include <opus/opus.h>

struct OpusEncoderState {
    OpusEncoder* encoder;
    int32_t channels;
    // Room for kOpusMaxFrames frames of up to two channels; OpusEncode and OpusDecode keep their
    // frame counts within it.
    int16_t pcm[kOpusMaxFrames * 2];
};

struct OpusDecoderState {
    OpusDecoder* decoder;
    int32_t channels;
    int16_t pcm[kOpusMaxFrames * 2];
};

OpusEncoderState* OpusEncoderOpen(int32_t sampleRate, int32_t bitrate, int32_t channels, int32_t mode)
{
    int application = OPUS_APPLICATION_AUDIO;
    // The low two bits of mode select the application; a value matching neither constant keeps
    // OPUS_APPLICATION_AUDIO.
    if ((mode & 3) == OpusApplicationLowDelay)
        application = OPUS_APPLICATION_RESTRICTED_LOWDELAY;
    else if ((mode & 3) == OpusApplicationVoice)
        application = OPUS_APPLICATION_VOIP;
    int error = OPUS_OK;
    OpusEncoder* opus = opus_encoder_create(sampleRate, channels, application, &error);
    if (!opus || error != OPUS_OK) {
        TraceLog(1, "Opus encoder open failed: %s", opus_strerror(error));
        return nullptr;
    }
    // The bits from kOpusModeLossShift up hold a 7-bit expected loss percentage, capped at 100
    // because 101..127 fit the field but exceed a percentage.
    int lossPercent = std::min((mode >> kOpusModeLossShift) & 0x7F, 100);
    // OpusEncoderGetReport reads these settings back from the library.
    opus_encoder_ctl(opus, OPUS_SET_BITRATE(bitrate));
    opus_encoder_ctl(opus, OPUS_SET_DTX((mode & kOpusModeDtx) ? 1 : 0));
    opus_encoder_ctl(opus, OPUS_SET_PACKET_LOSS_PERC(lossPercent));
    // The SDP advertises "cbr=1" for this bit, so the encoder must keep it.
    opus_encoder_ctl(opus, OPUS_SET_VBR((mode & kOpusModeCbr) ? 0 : 1));
    OpusEncoderState* state = new (std::nothrow) OpusEncoderState;
    if (!state) {
        opus_encoder_destroy(opus);
        return nullptr;
    }
    state->encoder = opus;
    state->channels = channels;
    return state;
}

void OpusEncoderClose(OpusEncoderState* encoder)
{
    if (!encoder)
        return;
    opus_encoder_destroy(encoder->encoder);
    delete encoder;
}

int32_t OpusEncode(OpusEncoderState* encoder, const int32_t* samples, int32_t frames, uint8_t* packet,
                   int32_t capacity)
{
    if (!encoder)
        return 0;
    // Returns 0 without an encoder but OPUS_BAD_ARG for bad sizes. Any other negative value from
    // opus_encode reaches the caller unchanged.
    if (frames <= 0 || frames > kOpusMaxFrames || capacity <= 0)
        return OPUS_BAD_ARG;
    int32_t count = frames * encoder->channels;
    for (int32_t i = 0; i < count; i++)
        encoder->pcm[i] = int16_t(samples[i] >> 16);
    return opus_encode(encoder->encoder, encoder->pcm, frames, packet, std::min(capacity, kOpusMaxPacketBytes));
}

bool OpusEncoderGetReport(OpusEncoderState* encoder, OpusEncoderReport* report)
{
    if (!encoder)
        return false;
    opus_int32 application = 0, bitrate = 0, dtx = 0, loss = 0, vbr = 0, lookahead = 0;
    // The && chain stops at the first failed query, leaving that field and every later one 0; the
    // report is filled either way.
    bool ok = opus_encoder_ctl(encoder->encoder, OPUS_GET_APPLICATION(&application)) == OPUS_OK &&
              opus_encoder_ctl(encoder->encoder, OPUS_GET_BITRATE(&bitrate)) == OPUS_OK &&
              opus_encoder_ctl(encoder->encoder, OPUS_GET_DTX(&dtx)) == OPUS_OK &&
              opus_encoder_ctl(encoder->encoder, OPUS_GET_PACKET_LOSS_PERC(&loss)) == OPUS_OK &&
              opus_encoder_ctl(encoder->encoder, OPUS_GET_VBR(&vbr)) == OPUS_OK &&
              opus_encoder_ctl(encoder->encoder, OPUS_GET_LOOKAHEAD(&lookahead)) == OPUS_OK;
    *report = OpusEncoderReport{application, bitrate, dtx, loss, vbr, lookahead};
    return ok;
}

OpusDecoderState* OpusDecoderOpen(const uint8_t* packet, int32_t bytes)
{
    if (!packet || bytes < 1)
        return nullptr;
    // The stereo flag in the packet's table of contents decides the decoder's channel count for
    // the whole stream.
    int channels = opus_packet_get_nb_channels(packet);
    if (channels != 1 && channels != 2)
        return nullptr;
    int error = OPUS_OK;
    // Decoding always runs at kOpusDecodeRate, whatever rate the packets were encoded at.
    OpusDecoder* opus = opus_decoder_create(kOpusDecodeRate, channels, &error);
    if (!opus || error != OPUS_OK) {
        TraceLog(1, "Opus decoder open failed: %s", opus_strerror(error));
        return nullptr;
    }
    OpusDecoderState* state = new (std::nothrow) OpusDecoderState;
    if (!state) {
        opus_decoder_destroy(opus);
        return nullptr;
    }
    state->decoder = opus;
    state->channels = channels;
    return state;
}

int32_t OpusDecoderChannels(const OpusDecoderState* decoder)
{
    return decoder ? decoder->channels : 0;
}

void OpusDecoderClose(OpusDecoderState* decoder)
{
    if (!decoder)
        return;
    opus_decoder_destroy(decoder->decoder);
    delete decoder;
}

int32_t OpusDecode(OpusDecoderState* decoder, const uint8_t* packet, int32_t bytes, int32_t* out, int32_t capacity)
{
    if (!decoder || !packet || bytes <= 0)
        return 0;
    // Frames per channel that both out and the scratch buffer can hold. Example: a capacity of
    // 1000 in stereo allows 500, further capped at kOpusMaxFrames.
    int32_t room = std::min(kOpusMaxFrames, capacity / decoder->channels);
    if (room <= 0)
        return 0;
    // FEC decoding is off (last argument 0). A packet holding more samples than room fails, and
    // that failure comes back as 0.
    int frames = opus_decode(decoder->decoder, packet, bytes, decoder->pcm, room, 0);
    if (frames <= 0)
        return 0;
    int32_t count = frames * decoder->channels;
    for (int32_t i = 0; i < count; i++)
        out[i] = int32_t(decoder->pcm[i]) * 65536;
    return frames;
}

int32_t OpusPacketSamples(const uint8_t* packet, int32_t bytes)
{
    if (!packet || bytes < 1)
        return OPUS_BAD_ARG;
    // Samples per channel the packet holds at kOpusDecodeRate, or a negative Opus error for a
    // malformed packet.
    return opus_packet_get_nb_samples(packet, bytes, kOpusDecodeRate);
}

struct OpusPacketJoiner {
    OpusRepacketizer* repacketizer;
    int32_t packets;
    int32_t inputBytes; // of the packets added
    int32_t frames;     // Opus frames of the packets added
    int32_t samples;    // per channel at 48 kHz
};

OpusPacketJoiner* OpusJoinerCreate()
{
    // The joiner is value-initialized, so its counters start at zero. opus_repacketizer_create
    // returns an initialized repacketizer, so no reset is needed before the first add.
    OpusPacketJoiner* joiner = new (std::nothrow) OpusPacketJoiner{};
    if (!joiner)
        return nullptr;
    joiner->repacketizer = opus_repacketizer_create();
    if (!joiner->repacketizer) {
        delete joiner;
        return nullptr;
    }
    return joiner;
}

void OpusJoinerDestroy(OpusPacketJoiner* joiner)
{
    if (!joiner)
        return;
    opus_repacketizer_destroy(joiner->repacketizer);
    delete joiner;
}

// Clears both the repacketizer and the counts. OpusJoinerWrite clears neither, so each new group
// needs a reset first.
void OpusJoinerReset(OpusPacketJoiner* joiner)
{
    opus_repacketizer_init(joiner->repacketizer);
    joiner->packets = 0;
    joiner->inputBytes = 0;
    joiner->frames = 0;
    joiner->samples = 0;
}

bool OpusJoinerAdd(OpusPacketJoiner* joiner, const uint8_t* packet, int32_t bytes)
{
    if (!packet || bytes < 1)
        return false;
    // Both counts are read first, so a packet the library cannot parse never reaches the
    // repacketizer.
    const int frames = opus_packet_get_nb_frames(packet, bytes);
    const int samples = opus_packet_get_nb_samples(packet, bytes, kOpusDecodeRate);
    if (frames < 1 || samples < 1)
        return false;
    // The library refuses another configuration and more than 120 ms, and
    // leaves what it holds unchanged.
    if (opus_repacketizer_cat(joiner->repacketizer, packet, bytes) != OPUS_OK)
        return false;
    // The counters move only after the repacketizer accepts the packet, so they describe exactly
    // what it holds.
    joiner->packets += 1;
    joiner->inputBytes += bytes;
    joiner->frames += frames;
    joiner->samples += samples;
    return true;
}

int32_t OpusJoinerPackets(const OpusPacketJoiner* joiner)
{
    return joiner->packets;
}

int32_t OpusJoinerSamples(const OpusPacketJoiner* joiner)
{
    return joiner->samples;
}

int32_t OpusJoinerBoundWith(const OpusPacketJoiner* joiner, const uint8_t* packet, int32_t bytes)
{
    if (!packet || bytes < 1)
        return OPUS_BAD_ARG;
    // Example for the bound below: two held one-frame packets of 60 bytes each plus a new
    // one-frame packet of 50 bytes give 120 + 50 + 2 × 3 = 176.
    const int frames = opus_packet_get_nb_frames(packet, bytes);
    if (frames < 1)
        return frames < 0 ? frames : OPUS_INVALID_PACKET;
    // Joined: one table of contents and a frame count, then at most two
    // length bytes per frame before the frame data; every packet added
    // brings at least its own table of contents and its frame data.
    return joiner->inputBytes + bytes + 2 * (joiner->frames + frames);
}

int32_t OpusJoinerWrite(OpusPacketJoiner* joiner, uint8_t* out, int32_t capacity)
{
    // With no packets added there is nothing to join, so the call is refused before it reaches the
    // library.
    if (joiner->packets == 0)
        return OPUS_BAD_ARG;
    // Returns the joined packet's length in bytes or a negative Opus error; the held packets stay
    // until OpusJoinerReset.
    return opus_repacketizer_out(joiner->repacketizer, out, capacity);
}
