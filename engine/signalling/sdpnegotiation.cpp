#include "engine/signalling/sdpnegotiation.h"

#include "engine/base/codectable.h"
#include "engine/base/rtppayloadtypes.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// G.711, G.722 (by its RFC 3551 convention) and clear mode run an RTP clock of 8000 Hz.
constexpr int32_t kNarrowClock = 8000;
// MPEG audio payloads carry their rate in every frame; the RTP clock is 90 kHz.
constexpr int32_t kMpaRtpClock = 90000;
constexpr int32_t kMpaDefaultRate = 48000;
constexpr int32_t kDefaultBitrate = 64000;

const char* const kUsableNames[] = {"mpeg4-generic", "opus", "L16",  "L24",  "ULCCS", "DIDE",
                                    "DIDE24",        "MPA",  "G722", "PCMU", "PCMA",  "clearmode"};

bool NameIs(const NegotiatedPayload* p, const char* name) { return strcasecmp(p->encodingName, name) == 0; }

void SetText(char* field, const char* text)
{
    const size_t n = strlen(text);
    if (n >= kSdpTextSize) {
        field[0] = '\0';
        return;
    }
    memcpy(field, text, n + 1);
}

void SetStatic(NegotiatedPayload* p, const char* name, int32_t rate, int32_t channels, const char* bitrate)
{
    SetText(p->encodingName, name);
    p->clockRate = rate;
    p->channels = channels;
    SetText(p->bitrate, bitrate);
}

bool BeginsWithF8(const char* config) { return strncasecmp(config, "F8", 2) == 0; }

bool IsAacLowDelay(const NegotiatedPayload* p)
{
    return strcmp(p->constantDuration, "512") == 0 || strcmp(p->constantDuration, "480") == 0;
}

int32_t AacReceiveCodec(const NegotiatedPayload* p)
{
    if (strcmp(p->constantDuration, "1024") == 0)
        return CodecAacLc;
    if (IsAacLowDelay(p))
        return BeginsWithF8(p->config) ? CodecAacEld : CodecAacLd;
    return CodecAacHe;
}

int32_t AacSendCodec(const NegotiatedPayload* p)
{
    if (strcmp(p->constantDuration, "1024") == 0)
        return CodecAacLc;
    if (IsAacLowDelay(p))
        return BeginsWithF8(p->config) ? CodecAacEld : CodecAacLd;
    return (p->config[0] == 'E' || p->config[0] == 'e') ? CodecAacHeV2 : CodecAacHe;
}

bool IsHexText(const char* text)
{
    for (const char* c = text; *c; ++c)
        if (!isxdigit(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

// Whether the entry's clock rate is one its codec runs at on the network.
bool RateFits(const NegotiatedPayload* p, int32_t codec)
{
    if (NameIs(p, "clearmode"))
        return p->clockRate == kNarrowClock;
    switch (codec) {
    case CodecG711A:
    case CodecG711U:
    case CodecG722: return p->clockRate == kNarrowClock;
    default: return CodecOffersRate(codec, p->clockRate);
    }
}

} // namespace

void SdpNegotiationInit(SdpNegotiation* n)
{
    memset(n, 0, sizeof *n);
    n->sendPayloadType = kPayloadNotChosen;
    n->sendPayload.payloadType = kPayloadEnd;
    n->receivePayload.payloadType = kPayloadEnd;
    n->offeredPayloads[0].payloadType = kPayloadEnd;
    SdpClearJitterProfiles(n);
}

void SdpClearJitterProfiles(SdpNegotiation* n)
{
    for (JitterProfile& j : n->jitterProfiles)
        j = JitterProfile{JitterNone, 0, -1};
}

int32_t SdpReceiveCodecOf(const NegotiatedPayload* p)
{
    if (NameIs(p, "mpeg4-generic"))
        return AacReceiveCodec(p);
    if (NameIs(p, "opus"))
        return CodecOpusAudio;
    if (NameIs(p, "L16"))
        return CodecL16;
    if (NameIs(p, "L24"))
        return CodecL24;
    if (NameIs(p, "DIDE"))
        return CodecDide;
    if (NameIs(p, "ULCCS"))
        return CodecDideS;
    if (NameIs(p, "DIDE24"))
        return CodecDide24;
    if (NameIs(p, "MPA"))
        return CodecMp2;
    if (NameIs(p, "G722"))
        return CodecG722;
    if (NameIs(p, "PCMU"))
        return CodecG711U;
    if (NameIs(p, "PCMA"))
        return CodecG711A;
    return -1;
}

bool SdpPayloadUsable(const NegotiatedPayload* p)
{
    bool known = false;
    for (const char* name : kUsableNames)
        known = known || NameIs(p, name);
    if (!known || p->channels < 1 || p->channels > 2)
        return false;
    return RateFits(p, SdpReceiveCodecOf(p));
}

int RovadFindPayload(const SdpNegotiation* n, int32_t payloadType)
{
    for (int i = 0; i < kOfferedPayloadSlots && n->offeredPayloads[i].payloadType != kPayloadEnd; ++i)
        if (n->offeredPayloads[i].payloadType == payloadType)
            return i;
    return -1;
}

int RovadPickPayload(SdpNegotiation* n)
{
    for (int i = 0; i < kOfferedPayloadSlots && n->offeredPayloads[i].payloadType != kPayloadEnd; ++i) {
        NegotiatedPayload* p = &n->offeredPayloads[i];
        switch (p->payloadType) {
        case kPtPcmu: SetStatic(p, "PCMU", kNarrowClock, 1, "64000"); return i;
        case kPtPcma: SetStatic(p, "PCMA", kNarrowClock, 1, "64000"); return i;
        case kPtG722: SetStatic(p, "G722", kNarrowClock, 1, "64000"); return i;
        case kPtL16Stereo: SetStatic(p, "L16", 44100, 2, ""); return i;
        case kPtL16Mono: SetStatic(p, "L16", 44100, 1, ""); return i;
        case kPtMpegAudio:
            if (p->encodingName[0] == '\0')
                SetText(p->encodingName, "MPA");
            break;
        default:
            if (p->payloadType < kPtFirstDynamic)
                continue;
            break;
        }
        // The RTP clock of MPEG audio says nothing about its sample rate;
        // without an fmtp rate the common broadcast rate is assumed and the
        // decoder follows the frames.
        if (NameIs(p, "MPA") && (p->clockRate == kMpaRtpClock || p->clockRate == 0))
            p->clockRate = kMpaDefaultRate;
        if (SdpPayloadUsable(p))
            return i;
        TraceLog(2, "SDP: payload %d (%s/%d/%d) not usable", p->payloadType, p->encodingName, p->clockRate,
                 p->channels);
    }
    NegotiatedPayload* first = &n->offeredPayloads[0];
    const bool wasEmpty = first->payloadType == kPayloadEnd;
    memset(first, 0, sizeof *first);
    first->payloadType = kPtG722;
    SetStatic(first, "G722", kNarrowClock, 1, "64000");
    if (wasEmpty)
        n->offeredPayloads[1].payloadType = kPayloadEnd;
    return 0;
}

int32_t SdpClampBitrate(const char* text, int32_t codec, int32_t channels, int32_t sampleRate, int32_t fallback)
{
    int64_t value = fallback;
    if (text && text[0]) {
        char* end = nullptr;
        const long long parsed = strtoll(text, &end, 10);
        if (end != text && *end == '\0' && parsed > 0)
            value = parsed;
    }
    const int32_t* list = GetBitrateList(codec, channels, sampleRate);
    if (list[0] <= 0)
        return int32_t(value > INT32_MAX ? INT32_MAX : value);
    int32_t chosen = list[0];
    for (int i = 0; i < 16 && list[i] > 0; ++i)
        if (list[i] <= value)
            chosen = list[i];
    return chosen;
}

bool SdpPtimeFitsCodec(int32_t codec, int32_t ptimeMs)
{
    switch (codec) {
    case CodecOpusLowDelay:
    case CodecOpusVoice:
    case CodecOpusAudio:
        // Opus frames of 5, 10, 20, 40 or 60 ms (2.5 ms cannot be written as whole ms).
        return ptimeMs == 5 || ptimeMs == 10 || ptimeMs == 20 || ptimeMs == 40 || ptimeMs == 60;
    default:
        // Every other codec packs a fixed frame; a packet time cannot change it.
        return false;
    }
}

void RovadSetSendCodec(SdpNegotiation* n, EngineSettings* s)
{
    const NegotiatedPayload* p = &n->sendPayload;
    const int32_t codec = SdpReceiveCodecOf(p);
    if (codec < 0)
        return;
    if (p->payloadType >= kPtFirstDynamic)
        n->sendPayloadType = p->payloadType; // the answer keeps the peer's number
    switch (codec) {
    case CodecG722:
    case CodecG711U:
    case CodecG711A:
        s->codec = codec;
        s->channels = 1;
        return;
    default: break;
    }
    s->channels = p->channels;
    s->sampleRate = p->clockRate;
    if (NameIs(p, "mpeg4-generic")) {
        s->codec = AacSendCodec(p);
        if (IsAacLowDelay(p)) {
            s->frameSize = atoi(p->constantDuration);
            if (s->ascText)
                strcpy(s->ascText, IsHexText(p->config) ? p->config : "");
        }
        if (p->bitrate[0])
            s->bitrate = SdpClampBitrate(p->bitrate, s->codec, p->channels, p->clockRate, s->bitrate);
        return;
    }
    s->codec = codec;
    switch (codec) {
    case CodecOpusAudio:
    case CodecDide:
    case CodecDideS:
    case CodecDide24:
        s->bitrate = SdpClampBitrate(p->bitrate, codec, p->channels, p->clockRate, kDefaultBitrate);
        break;
    case CodecMp2:
        if (p->bitrate[0])
            s->bitrate = SdpClampBitrate(p->bitrate, codec, p->channels, p->clockRate, s->bitrate);
        break;
    default: break;
    }
}

void FillNetInputWithCodec(SdpNegotiation* n, EngineSettings* s)
{
    const NegotiatedPayload* p = &n->receivePayload;
    if (NameIs(p, "clearmode")) {
        const int32_t codec = s->codec;
        int32_t rate = s->sampleRate;
        if (codec == CodecG722)
            rate = 16000;
        else if (codec == CodecG711A || codec == CodecG711U)
            rate = 8000;
        s->netInputChannels = s->channels;
        s->netInputRate = rate;
        s->netInputCodec = codec;
        s->netInputBitrate = s->bitrate;
    } else {
        const int32_t codec = SdpReceiveCodecOf(p);
        switch (codec) {
        case -1: break;
        case CodecG722:
            s->netInputCodec = codec;
            s->netInputChannels = 1;
            s->netInputRate = 16000;
            break;
        case CodecG711U:
        case CodecG711A:
            s->netInputCodec = codec;
            s->netInputChannels = 1;
            s->netInputRate = 8000;
            break;
        default:
            s->netInputCodec = codec;
            s->netInputChannels = p->channels;
            s->netInputRate = p->clockRate;
            if (codec == CodecOpusAudio)
                s->netInputBitrate = SdpClampBitrate(p->bitrate, codec, p->channels, p->clockRate, kDefaultBitrate);
            else if (p->bitrate[0] && codec != CodecL16 && codec != CodecL24)
                s->netInputBitrate = SdpClampBitrate(p->bitrate, codec, p->channels, p->clockRate, s->netInputBitrate);
            break;
        }
    }
    TraceLog(1, "FillNetInputWithCodec %s,netinputsamplerate=%d", p->encodingName, s->netInputRate.load());
}
