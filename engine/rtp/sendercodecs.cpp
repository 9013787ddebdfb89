/*
 * Opens the send encoder named by the settings, encodes codec frames through it and closes it
 * again, keeping its opaque state and frame shape in one SenderCodecs record. SenderCodecsOpen
 * first closes any previous encoder, may write a fixed rate back into the settings, derives the
 * frame size and fills a SendEncoderSetup for the encoder's open. SenderCodecsEncode then always
 * passes the recorded frameSize and channels, so callers hand in exactly one frame. The dither
 * state lives in the record, not in any encoder, so it carries on across reopenings.
 */
#include "engine/rtp/sendercodecs.h"

#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "engine/base/sentformat.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/dither.h"
#include "engine/rtp/senderencoder.h"

#include <new>

namespace {

// The frame of a number outside the codec table.
constexpr int32_t kDefaultFrameSamples = 1024;
// The rate a codec without an encoder is taken to run at.
constexpr int32_t kNoEncoderRate = 48000;

} // namespace

struct SenderCodecs {
    const SendEncoder* encoder; // of the open codec; null none
    // Opaque handle returned by encoder->open and handed back to its encode and close; null
    // whenever encoder is null.
    void* state;
    // Channel count after the encoder's open, which may differ from the settings (AAC HE v2 and
    // ELD v2 force 2).
    int32_t channels;
    int32_t frameSize;
    // Runs on across the encoders this record opens.
    DitherState dither;
};

SenderCodecs* SenderCodecsCreate()
{
    return new SenderCodecs();
}

void SenderCodecsDestroy(SenderCodecs* codecs)
{
    if (!codecs)
        return;
    SenderCodecsClose(codecs);
    delete codecs;
}

// For a packet-time codec, 48000 Hz with ptime 20 gives 48000 * 20 / 1000 = 960 frames; otherwise
// the table's SIP or non-SIP frame, and 1024 for an unknown codec.
int32_t CodecFrameSize(int32_t codec, int32_t protocol, int32_t sampleRate, int32_t ptimeMs)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    if (!row)
        return kDefaultFrameSamples;
    if ((row->flags & CodecFlagPacketTimeFrame) && ptimeMs > 0)
        return sampleRate * ptimeMs / 1000;
    return IsSipProtocol(protocol) ? row->sipFrameSamples : row->frameSamples;
}

int32_t SenderCodecsOpen(SenderCodecs* codecs, EngineSettings* settings, int32_t opusOptions)
{
    // Closing first lets a reinit replace the old encoder; if the open below fails, the record
    // stays empty and encoding yields 0.
    SenderCodecsClose(codecs);
    const int32_t codec = settings->codec;
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    // A codec with static payload types on plain RTP runs at the rate they
    // are defined at (L16: types 10 and 11 at 44100 Hz).
    if (row && row->staticPayloadRate > 0 && IsPlainRtpProtocol(settings->protocol)) {
        SentFormat staticRate;
        staticRate.sampleRate = row->staticPayloadRate;
        WriteSentFormat(*settings, staticRate, SentRate);
    }
    SendEncoderSetup setup;
    setup.codec = codec;
    setup.sampleRate = settings->sampleRate;
    setup.channels = settings->channels;
    setup.bitrate = settings->bitrate;
    setup.frameSize = CodecFrameSize(codec, settings->protocol, settings->sampleRate, settings->ptime);
    setup.sip = IsSipProtocol(settings->protocol);
    setup.opusCbr = settings->opusCbr != 0;
    setup.opusOptions = opusOptions;
    setup.ascText = settings->ascText;
    setup.dither = &codecs->dither;
    const SendEncoder* encoder = FindSendEncoder(codec);
    if (!encoder) {
        // No encoder: encoding gives no bytes.
        SentFormat noEncoder;
        noEncoder.sampleRate = kNoEncoderRate;
        WriteSentFormat(*settings, noEncoder, SentRate);
    } else {
        codecs->state = encoder->open(&setup);
        if (codecs->state) {
            codecs->encoder = encoder;
        } else if (row && row->channelCounts[0] != 0) {
            TraceLog(1, "encoder of codec %d could not be opened, nothing is sent", codec);
        }
    }
    // Stored even when no encoder opened, and the frame size is returned in every case.
    codecs->channels = setup.channels;
    codecs->frameSize = setup.frameSize;
    return setup.frameSize;
}

int32_t SenderCodecsEncode(SenderCodecs* codecs, int32_t* samples, uint8_t* out, int32_t capacity,
                           int32_t* increment)
{
    *increment = 0;
    if (!codecs->encoder)
        return 0;
    return codecs->encoder->encode(codecs->state, samples, codecs->frameSize, codecs->channels, out, capacity,
                                   increment);
}

void SenderCodecsClose(SenderCodecs* codecs)
{
    if (codecs->encoder)
        codecs->encoder->close(codecs->state);
    // Clearing both fields makes a second close, or one before any open, do nothing.
    codecs->encoder = nullptr;
    codecs->state = nullptr;
}
