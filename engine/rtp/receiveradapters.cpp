// The receive path's decoders of the library codecs: MPEG Layer II, AAC and
// Opus through their adapters, each behind the ReceiveDecoder interface (one
// coded unit in, engine samples out, never more than the room given). Each
// decoder is a record of the receiver that opens it.
#include "engine/base/codectable.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/aacdecoder.h"
#include "engine/codecs/adapters/mp2decoder.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "engine/rtp/receiverdecoder.h"

#include <cstring>
#include <new>

namespace {

// An MPEG Layer II frame carries 1152 samples per channel; the scratch buffer and the room check
// both rest on it.
constexpr int32_t kMp2FrameSamples = 1152;
// AAC frames are at most 2048 samples per channel; the decoder may report up
// to eight channels, of which the first two are played.
constexpr int32_t kAacMaxFrames = 2048;
constexpr int32_t kAacMaxChannels = 8;

// ---------------------------------------------------------------- MPEG Layer II

struct Mp2Receive {
    Mp2DecoderState* decoder;
    // One decoded frame of 16-bit interleaved samples for up to two channels, held here before
    // being widened into out.
    int16_t scratch[kMp2FrameSamples * 2];
};

void* OpenMp2(ReceiveStreamFormat* format, const uint8_t* payload, int32_t bytes)
{
    // Over SIP a 4-byte RFC 2250 header may lead the frames.
    if (bytes > 4 && payload[0] == 0) {
        // An MPEG audio frame begins with its all-ones sync byte, so a leading zero can only be
        // that header; skipping it lets the decoder open on the frame itself.
        payload += 4;
        bytes -= 4;
    }
    TraceLog(1, "MP2 dec init, chns:%d", format->channels);
    Mp2DecoderState* decoder = Mp2DecoderOpen(payload, bytes);
    if (!decoder)
        return nullptr;
    Mp2Receive* state = new (std::nothrow) Mp2Receive;
    if (!state) {
        Mp2DecoderClose(decoder);
        return nullptr;
    }
    state->decoder = decoder;
    // The first frame settles the stream: the channels and rate it declares replace whatever the
    // format held before.
    format->channels = Mp2DecoderChannels(decoder);
    format->rate = Mp2DecoderSampleRate(decoder);
    TraceLog(1, "mp2framenrbyte=%d", Mp2DecoderFrameBytes(decoder));
    return state;
}

int32_t DecodeMp2(void* opaque, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                  ReceiveStreamFormat* format)
{
    Mp2Receive* state = static_cast<Mp2Receive*>(opaque);
    // Room for one whole frame is required whatever the unit holds; with less, the unit is refused
    // before the decoder is touched.
    if (maxFrames < kMp2FrameSamples)
        return ReceiveDecodeNoRoom;
    const int32_t channels = Mp2DecoderChannels(state->decoder);
    const int32_t frames = Mp2DecodeFrame(state->decoder, unit, bytes, state->scratch, kMp2FrameSamples * 2);
    if (frames <= 0)
        return ReceiveDecodeError;
    format->channels = channels;
    // Widens each 16-bit sample into the upper half: 1000 becomes 65536000, and -1 becomes -65536.
    for (int32_t i = 0; i < frames * channels; ++i)
        out[i] = int32_t(state->scratch[i]) * 65536;
    return frames;
}

void CloseMp2(void* opaque)
{
    Mp2Receive* state = static_cast<Mp2Receive*>(opaque);
    Mp2DecoderClose(state->decoder);
    delete state;
}

// ---------------------------------------------------------------- AAC

struct AacReceive {
    AacDecoderState* decoder;
    // 2048 × 8 int32 values (64 KiB), filled at the decoder's channel count and thinned to at most
    // two when copied out.
    int32_t scratch[kAacMaxFrames * kAacMaxChannels];
};

void* OpenAac(ReceiveStreamFormat* format, const uint8_t*, int32_t)
{
    // SIP streams come raw and are configured from the SDP's AudioSpecificConfig, LD, ELD and ELD
    // v2 arrive as LOAS, and the rest as ADTS; the first unit is not used.
    int32_t transport = AacTransportAdts;
    const char* config = nullptr;
    if (format->sip) {
        transport = AacTransportRaw;
        config = format->config;
        TraceLog(1, "AAC-LD/ELD dec SIP init,ASC=%s", format->config);
    } else if (format->codec == CodecAacLd || format->codec == CodecAacEld || format->codec == CodecAacEldV2) {
        transport = AacTransportLoas;
    } else {
        TraceLog(1, format->codec == CodecAacLc ? "AAC-LC dec init" : "AAC-HE dec init");
    }
    AacDecoderState* decoder = nullptr;
    const int32_t error = AacDecoderOpen(&decoder, transport, config);
    // A nonzero error or a missing decoder both mean this stream cannot be decoded, and null tells
    // the receiver so.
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
    const int32_t frames = AacDecode(state->decoder, unit, bytes, 0, state->scratch,
                                     kAacMaxFrames * kAacMaxChannels);
    AacStreamReport report{};
    // The report is what the decoder now makes of the stream; it drives the channel count and
    // codec variant chosen below.
    AacStreamInfo(state->decoder, &report);
    // Negative results are the library's error codes; the last trace prints the code's magnitude
    // in hex.
    if (frames < 0) {
        if (frames == kAacFillError)
            TraceLog(1, "FDK can not fill");
        else if (frames == kAacNotEnoughBits)
            TraceLog(1, "FDK not enough bits");
        else
            TraceLog(1, "FDK can not decode,err=%X", unsigned(-frames));
        return ReceiveDecodeError;
    }
    // A unit that yields no samples, or a report with no channels, also counts as a failed unit.
    if (frames == 0 || report.channels < 1) {
        TraceLog(1, "FDK nothing decoded");
        return ReceiveDecodeError;
    }
    TraceLog(3, "FDK stream info2,chns:%d,Fs:%d,aot:%x,flags:%d,bitrate:%d", report.channels, report.sampleRate,
             report.objectType, report.flags, report.bitrate);
    // What the stream turned out to be.
    int32_t channels = report.channels > 2 ? 2 : report.channels;
    // Parametric stereo in an HE stream means HE v2, always played as two channels; object types
    // 23 and 39 are the MPEG-4 AAC-LD and ELD types, and type 2 (LC) in a stream opened as HE
    // means no SBR.
    if (format->codec == CodecAacHe && (report.flags & kAacStreamParametricStereo)) {
        TraceLog(1, "switch to AAC_HEV2");
        format->codec = CodecAacHeV2;
        channels = 2;
    } else if (report.objectType == 23) {
        format->codec = CodecAacLd;
    } else if (report.objectType == 39) {
        // Two channels with the surround flag make ELD v2; any other ELD layout stays ELD.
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
    // The room is checked only after decoding, so on NoRoom out stays untouched while the format
    // may already carry a new codec variant.
    if (frames > maxFrames)
        return ReceiveDecodeNoRoom;
    // Takes the first channels of each decoded frame: with six decoded channels, frame f reads
    // scratch[6f] and scratch[6f+1]; a mono HE stream decoded as two reads scratch[2f] only.
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t c = 0; c < channels; ++c)
            out[f * channels + c] = state->scratch[f * report.channels + c];
    format->channels = channels;
    // Rate and bitrate change only when the report gives a positive value; otherwise the earlier
    // ones stand.
    if (report.sampleRate > 0)
        format->rate = report.sampleRate;
    format->objectType = report.objectType;
    if (report.bitrate > 0)
        format->bitrate = report.bitrate;
    return frames;
}

void CloseAac(void* opaque)
{
    AacReceive* state = static_cast<AacReceive*>(opaque);
    AacDecoderClose(state->decoder);
    delete state;
}

// ---------------------------------------------------------------- Opus

void* OpenOpus(ReceiveStreamFormat* format, const uint8_t* packet, int32_t bytes)
{
    // The first packet sets the channel count; the output rate is always kOpusDecodeRate.
    OpusDecoderState* decoder = OpusDecoderOpen(packet, bytes);
    if (!decoder)
        return nullptr;
    format->channels = OpusDecoderChannels(decoder);
    format->rate = kOpusDecodeRate;
    // The library decoder is itself the state, with no wrapper record, so close frees it directly.
    return decoder;
}

int32_t DecodeOpus(void* state, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                   ReceiveStreamFormat* format)
{
    OpusDecoderState* decoder = static_cast<OpusDecoderState*>(state);
    const int32_t channels = OpusDecoderChannels(decoder);
    TraceLog(3, "Decoding opus, %d bytes,%d channels", bytes, channels);
    // One packet holds up to 120 ms (code 3: many frames under one table of
    // contents); what it declares must fit the room before it is decoded.
    const int32_t expected = OpusPacketSamples(unit, bytes);
    // A packet whose header gives no samples, or more than kOpusMaxFrames, is an error rather than
    // a room shortage.
    if (expected <= 0 || expected > kOpusMaxFrames)
        return ReceiveDecodeError;
    if (expected > maxFrames)
        return ReceiveDecodeNoRoom;
    // The room is passed in samples, frames times channels; the check above already ensured the
    // packet fits.
    const int32_t frames = OpusDecode(decoder, unit, bytes, out, maxFrames * channels);
    if (frames <= 0)
        return ReceiveDecodeError;
    format->channels = channels;
    return frames;
}

void CloseOpus(void* state)
{
    OpusDecoderClose(static_cast<OpusDecoderState*>(state));
}

} // namespace

// Decode and close cast the state that their own record's open returned, so the three functions of
// one record must never be mixed with another's.
const ReceiveDecoder kMp2Decoder = {"MPEG Layer II", OpenMp2, DecodeMp2, CloseMp2};
const ReceiveDecoder kAacDecoder = {"AAC", OpenAac, DecodeAac, CloseAac};
const ReceiveDecoder kOpusDecoder = {"Opus", OpenOpus, DecodeOpus, CloseOpus};
