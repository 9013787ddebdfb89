/*
 * Reads the payload types a peer listed in its SDP and turns the chosen ones into engine settings.
 * SdpNegotiationInit resets the state; an entry of kPayloadEnd ends the offered list.
 * RovadPickPayload walks that list, filling static types from the codec table and testing dynamic
 * ones for a known name, one or two channels and a fitting clock; when nothing fits it falls back
 * to G.722. RovadSetSendCodec then writes sendPayload into the send format, and
 * FillNetInputWithCodec writes receivePayload into the netInput fields. The mpeg4-generic entries
 * are split into AAC codecs by their constantDuration and config texts.
 */
#include "engine/signalling/sdpnegotiation.h"

#include "engine/base/codectable.h"
#include "engine/base/rtppayloadtypes.h"
#include "engine/base/enginesettings.h"
#include "engine/base/sentformat.h"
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
// Used when the peer states no bitrate for Opus stereo or the bitrate-fmtp codecs; SdpClampBitrate
// still snaps it to the codec's list.
constexpr int32_t kDefaultBitrate = 64000;

constexpr char kAacName[] = "mpeg4-generic";
constexpr char kClearModeName[] = "clearmode";

bool IsTelephony(int32_t codec) { return CodecHasFlag(codec, CodecFlagTelephony); }

bool NameIs(const NegotiatedPayload* p, const char* name) { return strcasecmp(p->encodingName, name) == 0; }

// A text of kSdpTextSize characters or more leaves the field empty rather than cut.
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

// Fills the entry of an RFC 3551 static payload type a codec of the table
// has (the telephony codecs, L16 at its static rate) as the type defines it;
// false for any other type.
bool SetStaticType(NegotiatedPayload* p)
{
    // A negative codec means the table knows no codec for this number; channels receives the count
    // the static type defines.
    int32_t channels = 0;
    const int32_t codec = CodecOfStaticPayloadType(p->payloadType, &channels);
    if (codec < 0)
        return false;
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    // Telephony codecs take the table's rtpmap clock and a fixed "64000" bitrate text; other
    // codecs take the rate the static type is defined at and no bitrate.
    if (row->flags & CodecFlagTelephony)
        SetStatic(p, row->sdpName, row->sdpClock, channels, "64000");
    else
        SetStatic(p, row->sdpName, row->staticPayloadRate, channels, "");
    return true;
}

// The test ignores case; a low-delay config beginning with F8 is taken as ELD, any other as LD.
bool BeginsWithF8(const char* config) { return strncasecmp(config, "F8", 2) == 0; }

// The comparison is on the exact text, so for example "0480" is not low delay.
bool IsAacLowDelay(const NegotiatedPayload* p)
{
    return strcmp(p->constantDuration, "512") == 0 || strcmp(p->constantDuration, "480") == 0;
}

// An empty or unrecognised constantDuration falls through to HE.
int32_t AacReceiveCodec(const NegotiatedPayload* p)
{
    if (strcmp(p->constantDuration, "1024") == 0)
        return CodecAacLc;
    if (IsAacLowDelay(p))
        return BeginsWithF8(p->config) ? CodecAacEld : CodecAacLd;
    return CodecAacHe;
}

// This matches AacReceiveCodec, except that an HE config whose first digit is E (case ignored)
// selects HE v2 for sending.
int32_t AacSendCodec(const NegotiatedPayload* p)
{
    if (strcmp(p->constantDuration, "1024") == 0)
        return CodecAacLc;
    if (IsAacLowDelay(p))
        return BeginsWithF8(p->config) ? CodecAacEld : CodecAacLd;
    return (p->config[0] == 'E' || p->config[0] == 'e') ? CodecAacHeV2 : CodecAacHe;
}

// The empty text also counts as hexadecimal.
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
    // A clear-mode or telephony entry must state the 8000 Hz clock; for example, a telephony codec
    // offered at 16000 is refused.
    if (NameIs(p, kClearModeName) || IsTelephony(codec))
        return p->clockRate == kNarrowClock;
    return CodecOffersRate(codec, p->clockRate);
}

} // namespace

// memset zeroes everything first, so each marker must be set afterwards.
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
    if (NameIs(p, kAacName))
        return AacReceiveCodec(p);
    return CodecReceivingSdpName(p->encodingName);
}

bool SdpPayloadUsable(const NegotiatedPayload* p)
{
    // Channel counts outside 1 to 2 are refused before the rate is checked.
    const bool known = NameIs(p, kClearModeName) || SdpReceiveCodecOf(p) >= 0;
    if (!known || p->channels < 1 || p->channels > 2)
        return false;
    return RateFits(p, SdpReceiveCodecOf(p));
}

// Finds the peer's dynamic number for the format the engine sends. It matches the rtpmap name
// (case ignored) and clock, and compares the channel count only when the codec's rtpmap carries
// the format's own channels. Static entries are skipped. It returns -1 when nothing matches or the
// codec has no SDP name.
int32_t SdpPeerDynamicTypeOf(const SdpNegotiation* n, int32_t codec, int32_t rate, int32_t channels)
{
    const char* name = kClearModeName;
    int32_t clock = kNarrowClock;
    int32_t ownChannels = 0; // 0: the rtpmap's count says nothing of the format sent
    if (!n->clearModeCall) {
        const CodecTableRow* row = GetCodecInfo(codec, 0);
        if (!row || !row->sdpName[0])
            return -1;
        name = row->sdpName;
        // A table clock of 0 or less means the clock follows the sample rate; for example, rate
        // 48000 gives clock 48000.
        clock = row->sdpClock > 0 ? row->sdpClock : rate;
        if (row->sdpChannels == kRtpmapOwnChannels)
            ownChannels = channels;
    }
    // The list ends at kPayloadEnd or after kOfferedPayloadSlots entries, whichever comes first.
    for (int i = 0; i < kOfferedPayloadSlots && n->offeredPayloads[i].payloadType != kPayloadEnd; ++i) {
        const NegotiatedPayload* p = &n->offeredPayloads[i];
        if (p->payloadType < kPtFirstDynamic || !NameIs(p, name) || p->clockRate != clock)
            continue;
        if (ownChannels > 0 && p->channels != ownChannels)
            continue;
        return p->payloadType;
    }
    return -1;
}

int RovadFindPayload(const SdpNegotiation* n, int32_t payloadType)
{
    for (int i = 0; i < kOfferedPayloadSlots && n->offeredPayloads[i].payloadType != kPayloadEnd; ++i)
        if (n->offeredPayloads[i].payloadType == payloadType)
            return i;
    return -1;
}

// The list is walked in the peer's order and entries are changed in place. A known static type is
// taken at once. Static MPEG audio gets the name MPA when its rtpmap gave none, any other static
// number is skipped, and dynamic ones must pass SdpPayloadUsable.
int SdpFirstUsablePayload(SdpNegotiation* n)
{
    for (int i = 0; i < kOfferedPayloadSlots && n->offeredPayloads[i].payloadType != kPayloadEnd; ++i) {
        NegotiatedPayload* p = &n->offeredPayloads[i];
        if (SetStaticType(p))
            return i;
        switch (p->payloadType) {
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
    return -1;
}

// When nothing is usable, slot 0 is overwritten with a G.722 entry and 0 is returned, so callers
// always get an index. The end marker goes after it only when the list was empty; otherwise the
// peer's later entries stay.
int RovadPickPayload(SdpNegotiation* n)
{
    const int usable = SdpFirstUsablePayload(n);
    if (usable >= 0)
        return usable;
    NegotiatedPayload* first = &n->offeredPayloads[0];
    const bool wasEmpty = first->payloadType == kPayloadEnd;
    memset(first, 0, sizeof *first);
    first->payloadType = kPtG722;
    SetStaticType(first);
    if (wasEmpty)
        n->offeredPayloads[1].payloadType = kPayloadEnd;
    return 0;
}

// The text must be a whole positive decimal number, else fallback is used. The value then becomes
// the last of the first 16 list entries not above it, or the first entry when none is. With the
// list {32000, 64000, 128000}, the text 100000 gives 64000 and 16000 gives 32000. An empty list
// returns the value capped at INT32_MAX.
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
    return CodecPacketTimeFits(codec, ptimeMs);
}

// Only the fields flagged in the mask are written by WriteSentFormat. An entry without a known
// codec changes nothing.
void RovadSetSendCodec(SdpNegotiation* n, EngineSettings* s)
{
    const NegotiatedPayload* p = &n->sendPayload;
    const int32_t codec = SdpReceiveCodecOf(p);
    if (codec < 0)
        return;
    if (p->payloadType >= kPtFirstDynamic)
        n->sendPayloadType = p->payloadType; // the answer keeps the peer's number
    SentFormat sent;
    // Telephony codecs are sent mono at their own rate, so only the codec and channels are
    // written.
    if (IsTelephony(codec)) {
        sent.codec = codec;
        sent.channels = 1;
        WriteSentFormat(*s, sent, SentCodec | SentChannels);
        return;
    }
    sent.channels = p->channels;
    sent.sampleRate = p->clockRate;
    uint32_t fields = SentCodec | SentChannels | SentRate;
    if (NameIs(p, kAacName)) {
        sent.codec = AacSendCodec(p);
        if (IsAacLowDelay(p)) {
            // The LD and ELD frame size follows the peer's constantDuration. ascText takes the
            // peer's config only when it is hexadecimal, and is emptied otherwise.
            s->frameSize = atoi(p->constantDuration);
            if (s->ascText)
                strcpy(s->ascText, IsHexText(p->config) ? p->config : "");
        }
        // Without a bitrate in the peer's fmtp, the current send bitrate stays; unparseable text
        // falls back to it.
        if (p->bitrate[0]) {
            sent.bitrate = SdpClampBitrate(p->bitrate, sent.codec, p->channels, p->clockRate, s->bitrate);
            fields |= SentBitrate;
        }
        WriteSentFormat(*s, sent, fields);
        return;
    }
    sent.codec = codec;
    // The bitrate of the peer's fmtp: the formats that code at a bitrate
    // always take it (64 kbit/s when it gives none); MPEG audio takes it
    // when given; linear PCM has none.
    switch (GetCodecInfo(codec, 0)->sdpFmtp) {
    case SdpFmtpBitrate:
    case SdpFmtpOpusStereo:
        sent.bitrate = SdpClampBitrate(p->bitrate, codec, p->channels, p->clockRate, kDefaultBitrate);
        fields |= SentBitrate;
        break;
    case SdpFmtpMpegAudio:
        if (p->bitrate[0]) {
            sent.bitrate = SdpClampBitrate(p->bitrate, codec, p->channels, p->clockRate, s->bitrate);
            fields |= SentBitrate;
        }
        break;
    default: break;
    }
    WriteSentFormat(*s, sent, fields);
}

// Clear mode copies the send format, with a telephony codec's wire rate in place of the sample
// rate. Telephony codecs take the table's wire channels and rate. Other known codecs take the
// entry's channels and clock, and an unknown codec leaves the fields as they were.
void FillNetInputWithCodec(SdpNegotiation* n, EngineSettings* s)
{
    const NegotiatedPayload* p = &n->receivePayload;
    if (NameIs(p, kClearModeName)) {
        const int32_t codec = s->codec;
        int32_t rate = s->sampleRate;
        if (IsTelephony(codec))
            rate = GetCodecInfo(codec, 0)->wireRate;
        s->netInputChannels = s->channels;
        s->netInputRate = rate;
        s->netInputCodec = codec;
        s->netInputBitrate = s->bitrate;
    } else {
        const int32_t codec = SdpReceiveCodecOf(p);
        if (IsTelephony(codec)) {
            const CodecTableRow* row = GetCodecInfo(codec, 0);
            s->netInputCodec = codec;
            s->netInputChannels = row->wireChannels;
            s->netInputRate = row->wireRate;
        } else if (codec >= 0) {
            s->netInputCodec = codec;
            s->netInputChannels = p->channels;
            s->netInputRate = p->clockRate;
            const int32_t fmtp = GetCodecInfo(codec, 0)->sdpFmtp;
            // Opus stereo always gets a bitrate, 64000 when the peer gives none. The other fmtp
            // codecs change it only when the peer states one, keeping the current value on bad
            // text.
            if (fmtp == SdpFmtpOpusStereo)
                s->netInputBitrate = SdpClampBitrate(p->bitrate, codec, p->channels, p->clockRate, kDefaultBitrate);
            else if (p->bitrate[0] && fmtp != SdpFmtpNone)
                s->netInputBitrate = SdpClampBitrate(p->bitrate, codec, p->channels, p->clockRate, s->netInputBitrate);
        }
    }
    TraceLog(1, "FillNetInputWithCodec %s,netinputsamplerate=%d", p->encodingName, s->netInputRate.load());
}
