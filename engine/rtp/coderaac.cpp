// The AAC profiles on the RTP paths (fdk-aac through its adapters): the send
// encoder of each profile, the receive decoder, and the split of a payload
// into access units (RFC 3640 AU-header sections over SIP, else ADTS or LOAS
// frames by their own headers). Which profile a codec is, and so its
// channels, frame length and transport, comes from its row's variant
// (AacProfile). The library keeps one encoder per process (opening a new one
// releases the previous one).
#include "engine/rtp/coders.h"

#include "engine/base/codectable.h"
#include "engine/base/codecvariant.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/aacdecoder.h"
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/codecs/adapters/dither.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/receiverstore.h"
#include "engine/rtp/rtpheader.h"
#include "engine/rtp/senderencoder.h"

#include <new>

namespace {

// The AAC profile of a codec's row; -1 for a codec outside the family.
int32_t ProfileOf(int32_t codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row && row->family == CodecFamilyAac ? row->variant : -1;
}

// ---------------------------------------------------------------- send

struct AacSend {
    AacEncoderState* encoder;
    DitherState* dither;
    bool sip;
    int16_t pcm16[kMaxSendFrameSamples];
};

void* OpenAacEncoder(SendEncoderSetup* setup)
{
    const int32_t profile = ProfileOf(setup->codec);
    if (profile < 0)
        return nullptr;
    const int32_t channels = AacProfileChannels(profile, setup->channels);
    // The low-delay profiles code the frame the link asks for (480 samples
    // over SIP); the others the library's own.
    const int32_t frameLength = AacProfileIsLowDelay(profile) ? setup->frameSize : 0;
    AacSend* state = new (std::nothrow) AacSend();
    if (!state)
        return nullptr;
    state->dither = setup->dither;
    state->sip = setup->sip;
    if (AacEncoderOpen(&state->encoder, setup->sampleRate, profile, channels, setup->bitrate, frameLength,
                       setup->sip) != 0) {
        delete state;
        return nullptr;
    }
    setup->channels = channels;
    const int32_t section = setup->sip ? kAuHeaderSectionBytes : 0;
    const int32_t bitrate = AacEncoderLimitFrameBytes(state->encoder, kMaxFrameInPacket - section);
    if (bitrate <= 0) {
        AacEncoderClose(state->encoder);
        delete state;
        return nullptr;
    }
    if (bitrate < setup->bitrate)
        TraceLog(1, "AAC bitrate %d lowered to %d: a frame fits one packet", setup->bitrate, bitrate);
    if (AacEncoderFrameLength(state->encoder) != setup->frameSize) {
        TraceLog(1, "AAC encoder frame %d, expected %d", AacEncoderFrameLength(state->encoder), setup->frameSize);
        AacEncoderClose(state->encoder);
        delete state;
        return nullptr;
    }
    // Over SIP the SDP states the encoder's own configuration where the
    // codec's fmtp asks for it (AAC-ELD and ELD v2).
    const CodecTableRow* row = GetCodecInfo(setup->codec, 0);
    if (setup->sip && setup->ascText && row->sdpFmtp == SdpFmtpAacEld) {
        const int32_t digits = AacConfigHex(state->encoder, setup->ascText, kAscTextSize);
        TraceLog(1, profile == AacProfileEldV2 ? "ELDV2,ascsize:%d,ASC:%s" : "ELD,ascsize:%d,ASC:%s", digits / 2,
                 setup->ascText);
    }
    return state;
}

int32_t EncodeAac(void* opened, int32_t* samples, int32_t frames, int32_t channels, uint8_t* out, int32_t capacity,
                  int32_t* increment)
{
    AacSend* state = static_cast<AacSend*>(opened);
    const int32_t count = frames * channels;
    if (count > kMaxSendFrameSamples)
        return 0;
    DitherTo16(state->dither, samples, state->pcm16, count);
    const int32_t section = state->sip ? kAuHeaderSectionBytes : 0;
    if (capacity <= section)
        return 0;
    int32_t bytes = AacEncode(state->encoder, state->pcm16, count, out + section, capacity - section);
    if (bytes > 0 && section > 0) {
        // Over SIP each access unit travels behind an RFC 3640 section.
        const int32_t sizes[1] = {bytes};
        if (WriteAuHeaderSection(out, section, sizes, 1) != section)
            return -1;
        bytes += section;
    }
    *increment = frames;
    return bytes;
}

void CloseAacEncoder(void* opened)
{
    AacSend* state = static_cast<AacSend*>(opened);
    AacEncoderClose(state->encoder);
    delete state;
}

// ---------------------------------------------------------------- receive

// AAC frames are at most 2048 samples per channel; the decoder may report up
// to eight channels, of which the first two are played.
constexpr int32_t kAacMaxFrames = 2048;
constexpr int32_t kAacDecodedChannels = 8;

struct AacReceive {
    AacDecoderState* decoder;
    int32_t scratch[kAacMaxFrames * kAacDecodedChannels];
};

void* OpenAacDecoder(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    const int32_t profile = ProfileOf(format->codec);
    int32_t transport = AacTransportAdts;
    const char* config = nullptr;
    if (format->sip) {
        transport = AacTransportRaw;
        config = format->config;
        TraceLog(1, "AAC-LD/ELD dec SIP init,ASC=%s", format->config);
    } else if (AacProfileIsLowDelay(profile)) {
        transport = AacTransportLoas;
    } else {
        TraceLog(1, profile == AacProfileLc ? "AAC-LC dec init" : "AAC-HE dec init");
    }
    AacDecoderState* decoder = nullptr;
    const int32_t error = AacDecoderOpen(&decoder, transport, config);
    if (error != 0 || !decoder) {
        TraceLog(1, "AAC-LD/ELD dec init ERROR %d", error);
        return nullptr;
    }
    AacReceive* state = new (std::nothrow) AacReceive;
    if (!state) {
        AacDecoderClose(decoder);
        return nullptr;
    }
    state->decoder = decoder;
    return state;
}

int32_t DecodeAac(void* opaque, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                  ReceiveStreamFormat* format)
{
    AacReceive* state = static_cast<AacReceive*>(opaque);
    TraceLog(3, "Decoding %d bytes of aac-lc/ld/eld", bytes);
    const int32_t frames =
        AacDecode(state->decoder, unit, bytes, 0, state->scratch, kAacMaxFrames * kAacDecodedChannels);
    AacStreamReport report{};
    AacStreamInfo(state->decoder, &report);
    if (frames < 0) {
        if (frames == kAacFillError)
            TraceLog(1, "FDK can not fill");
        else if (frames == kAacNotEnoughBits)
            TraceLog(1, "FDK not enough bits");
        else
            TraceLog(1, "FDK can not decode,err=%X", unsigned(-frames));
        return ReceiveDecodeError;
    }
    if (frames == 0 || report.channels < 1) {
        TraceLog(1, "FDK nothing decoded");
        return ReceiveDecodeError;
    }
    TraceLog(3, "FDK stream info2,chns:%d,Fs:%d,aot:%x,flags:%d,bitrate:%d", report.channels, report.sampleRate,
             report.objectType, report.flags, report.bitrate);
    // What the stream turned out to be.
    int32_t channels = report.channels > 2 ? 2 : report.channels;
    if (format->codec == CodecAacHe && (report.flags & kAacStreamParametricStereo)) {
        TraceLog(1, "switch to AAC_HEV2");
        format->codec = CodecAacHeV2;
        channels = 2;
    } else if (report.objectType == 23) {
        format->codec = CodecAacLd;
    } else if (report.objectType == 39) {
        if (report.channels == 2 && (report.flags & kAacStreamSurround)) {
            TraceLog(1, "switch to AAC_ELDV2");
            format->codec = CodecAacEldV2;
        } else {
            format->codec = CodecAacEld;
        }
    } else if (format->codec == CodecAacHe && report.objectType == 2) {
        format->codec = CodecAacLc; // no SBR: plain AAC-LC at the header's rate
    }
    // A mono HE stream that the decoder hands out as two channels plays its first.
    if (format->codec == CodecAacHe && format->channels == 1 && report.channels == 2)
        channels = 1;
    if (frames > maxFrames)
        return ReceiveDecodeNoRoom;
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t c = 0; c < channels; ++c)
            out[f * channels + c] = state->scratch[f * report.channels + c];
    format->channels = channels;
    if (report.sampleRate > 0)
        format->rate = report.sampleRate;
    format->objectType = report.objectType;
    if (report.bitrate > 0)
        format->bitrate = report.bitrate;
    return frames;
}

void CloseAacDecoder(void* opaque)
{
    AacReceive* state = static_cast<AacReceive*>(opaque);
    AacDecoderClose(state->decoder);
    delete state;
}

// ---------------------------------------------------------------- payload

// A frame is longer than the 3-byte LOAS sync header.
constexpr int32_t kShortestFrameBytes = 4;
// The most access units an AU-header section can name in a payload the
// receiver stores: two bytes of header each.
constexpr int32_t kMostAccessUnits = kMaxPayloadBytes / 2;

bool SplitAccessUnits(const ReceiveStreamFormat* format, const uint8_t* payload, int32_t bytes, UnitCallback unit,
                      void* context)
{
    if (format->sip) {
        int32_t sizes[kMostAccessUnits];
        const int32_t count = ParseAuHeaderSection(payload, bytes, sizes, kMostAccessUnits);
        if (count > 0) {
            const uint8_t* au = payload + 2 + 2 * count;
            for (int32_t i = 0; i < count; ++i) {
                if (!unit(context, au, sizes[i]))
                    return true;
                au += sizes[i];
            }
            return true;
        }
        TraceLog(3, "Decoding raw without AU");
        unit(context, payload, bytes);
        return true;
    }
    if (StartsAsAdts(payload, bytes) || LoasFrameBytes(payload, bytes) > 0) {
        // Several frames in one payload are decoded one after another.
        while (bytes > 0) {
            const int32_t length =
                StartsAsAdts(payload, bytes) ? AdtsFrameBytes(payload) : LoasFrameBytes(payload, bytes);
            if (length < kShortestFrameBytes || length > bytes)
                return false;
            if (!unit(context, payload, length))
                return true;
            payload += length;
            bytes -= length;
        }
        return true;
    }
    unit(context, payload, bytes);
    return true;
}

const SendEncoder kAacEncoder = {"AAC", OpenAacEncoder, EncodeAac, CloseAacEncoder};
const ReceiveDecoder kAacDecoder = {"AAC", OpenAacDecoder, DecodeAac, CloseAacDecoder};

} // namespace

const RtpCoder kAacCoder = {&kAacEncoder, &kAacDecoder, SplitAccessUnits};
