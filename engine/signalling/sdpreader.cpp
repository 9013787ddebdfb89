#include "engine/signalling/sdpreader.h"

#include "engine/base/enginesettings.h"
#include "engine/base/rtppayloadtypes.h"
#include "engine/base/trace.h"

#include <osipparser2/osip_port.h>
#include <osipparser2/sdp_message.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int kMaxJitterMinMs = 65535;
constexpr int kMaxJitterRangeMs = 32767;
constexpr int kMaxPayloadType = 127;
constexpr int32_t kMaxClockRate = 384000;
constexpr size_t kMaxSdpBodyText = 65536; // far above any body a SIP peer sends

// A decimal number of at most 9 digits at *text, skipping leading blanks;
// advances *text past it. False when there is none.
bool ReadNumber(const char** text, int32_t* value)
{
    const char* p = *text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    if (!isdigit(static_cast<unsigned char>(*p)))
        return false;
    int64_t v = 0;
    int digits = 0;
    while (isdigit(static_cast<unsigned char>(*p))) {
        if (++digits > 9)
            return false;
        v = v * 10 + (*p - '0');
        ++p;
    }
    *value = int32_t(negative ? -v : v);
    *text = p;
    return true;
}

// A whole text that is a number 0..limit.
bool WholeNumber(const char* text, int32_t limit, int32_t* value)
{
    const char* p = text;
    int32_t v;
    if (!text || !ReadNumber(&p, &v) || *p != '\0' || v < 0 || v > limit)
        return false;
    *value = v;
    return true;
}

// Copies [begin, end) into a payload text field; a text too long for the
// field is stored empty.
void StoreText(char* field, const char* begin, const char* end)
{
    const size_t n = size_t(end - begin);
    if (n >= kSdpTextSize) {
        field[0] = '\0';
        return;
    }
    memcpy(field, begin, n);
    field[n] = '\0';
}

void StoreText(char* field, const char* text) { StoreText(field, text, text + strlen(text)); }

const char* StaticPayloadName(int32_t payloadType)
{
    switch (payloadType) {
    case 0: return "PCMU";
    case 8: return "PCMA";
    case 9: return "G722";
    case 10:
    case 11: return "L16";
    case 14: return "MPA";
    default: return nullptr;
    }
}

bool IsUnspecifiedAddress(const char* address)
{
    return strcmp(address, "0.0.0.0") == 0 || strcmp(address, "::") == 0;
}

bool IsPlainText(const char* text)
{
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) <= 0x20 || *c == 0x7F)
            return false;
    return true;
}

int FindMedia(sdp_message_t* sdp, const char* kind)
{
    for (int i = 0; !sdp_message_endof_media(sdp, i); ++i) {
        const char* media = sdp_message_m_media_get(sdp, i);
        if (media && strcasecmp(media, kind) == 0)
            return i;
    }
    return -1;
}

// The port of a media line: 0..65535, or -1 when it is not a number.
int32_t MediaPort(sdp_message_t* sdp, int media)
{
    int32_t port;
    return WholeNumber(sdp_message_m_port_get(sdp, media), 65535, &port) ? port : -1;
}

// Where the peer's audio comes from and goes to, checked before anything is
// taken from the body.
SdpReadStatus ReadAudioAddress(sdp_message_t* sdp, int audio, const char* destinationHost, SdpPeerMedia* peer)
{
    memset(peer, 0, sizeof *peer);
    peer->videoPort = -1;
    if (audio < 0) {
        TraceLog(1, "SDP: no audio medium");
        return SdpBadRequest;
    }
    sdp_connection_t* connection = sdp_message_connection_get(sdp, audio, 0);
    if (!connection || !connection->c_addr)
        connection = sdp_message_connection_get(sdp, -1, 0);
    if (!connection || !connection->c_addr || !IsPlainText(connection->c_addr)) {
        TraceLog(1, "SDP: no audio connection");
        return SdpBadRequest;
    }
    const int32_t port = MediaPort(sdp, audio);
    if (port < 0) {
        TraceLog(1, "SDP: audio port is not a number");
        return SdpBadRequest;
    }
    if (port == 0) {
        TraceLog(1, "SDP: the peer refuses the audio stream (port 0)");
        return SdpNotAcceptable;
    }
    const char* address = connection->c_addr;
    if (IsUnspecifiedAddress(address)) {
        peer->unspecifiedAddress = 1;
        address = destinationHost ? destinationHost : "";
    }
    if (strlen(address) >= kSdpMediaAddressSize || !address[0]) {
        TraceLog(1, "SDP: no usable media address");
        return SdpBadRequest;
    }
    strcpy(peer->mediaAddress, address);
    peer->remoteRtpPort = port;
    const int video = FindMedia(sdp, "video");
    if (video >= 0)
        peer->videoPort = MediaPort(sdp, video);
    return SdpAccepted;
}

void FillOfferedPayloads(SdpNegotiation* n, sdp_message_t* sdp, int audio)
{
    int count = 0;
    for (int k = 0; count < kOfferedPayloadSlots - 1; ++k) {
        const char* text = sdp_message_m_payload_get(sdp, audio, k);
        if (!text)
            break;
        int32_t payloadType;
        if (!WholeNumber(text, kMaxPayloadType, &payloadType))
            continue;
        NegotiatedPayload* p = &n->offeredPayloads[count++];
        memset(p, 0, sizeof *p);
        p->payloadType = payloadType;
        p->channels = 1;
        // Static payload types have their names without an rtpmap line, so
        // that their fmtp parameters are read.
        if (const char* name = StaticPayloadName(payloadType))
            StoreText(p->encodingName, name);
    }
    n->offeredPayloads[count].payloadType = kPayloadEnd;
}

// "96 opus/48000/2": payload, name, clock rate, channels (1 when absent).
void ReadRtpmap(SdpNegotiation* n, const char* value, bool opusIsMono)
{
    const char* p = value;
    int32_t payloadType;
    if (!ReadNumber(&p, &payloadType))
        return;
    const int index = RovadFindPayload(n, payloadType);
    if (index < 0)
        return;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* nameEnd = strchr(p, '/');
    if (!nameEnd || nameEnd == p)
        return;
    int32_t rate = 0, channels = 1;
    const char* q = nameEnd + 1;
    if (!ReadNumber(&q, &rate) || rate < 0 || rate > kMaxClockRate)
        rate = 0;
    else if (*q == '/' && (++q, !ReadNumber(&q, &channels)))
        channels = 0;
    NegotiatedPayload* entry = &n->offeredPayloads[index];
    StoreText(entry->encodingName, p, nameEnd);
    entry->clockRate = rate;
    entry->channels = channels;
    if (opusIsMono && strcasecmp(entry->encodingName, "OPUS") == 0)
        entry->channels = 1; // the channel count of Opus comes from sprop-stereo
}

// The fmtp keys this reader takes; which ones depends on offer or answer.
struct FmtpKeys {
    bool maxAverageBitrate;
    bool cbr;
    bool sbr;
};

void ApplyFmtp(NegotiatedPayload* entry, EngineSettings* s, const FmtpKeys& keys, const char* key, const char* value)
{
    const bool opus = strcasecmp(entry->encodingName, "OPUS") == 0;
    const bool mpa = strcasecmp(entry->encodingName, "MPA") == 0;
    if (strcasecmp(key, "constantDuration") == 0) {
        StoreText(entry->constantDuration, value);
    } else if (strcasecmp(key, "config") == 0) {
        StoreText(entry->config, value);
    } else if (strcasecmp(key, "sprop-stereo") == 0) {
        if (opus)
            entry->channels = strcmp(value, "1") == 0 ? 2 : 1;
    } else if (keys.cbr && strcasecmp(key, "cbr") == 0) {
        if (opus && s)
            s->opusCbr = value[0] == '1' ? 1 : 0;
    } else if (strcasecmp(key, "bitrate") == 0 ||
               (keys.maxAverageBitrate && strcasecmp(key, "maxaveragebitrate") == 0)) {
        StoreText(entry->bitrate, value);
    } else if (keys.sbr && strcasecmp(key, "sbr") == 0) {
        StoreText(entry->constantDuration, "2048");
    } else if (strcasecmp(key, "mode") == 0) {
        if (mpa)
            entry->channels = (strcasecmp(value, "stereo") == 0 || strcasecmp(value, "joint_stereo") == 0 ||
                               strcasecmp(value, "dual_channel") == 0)
                                  ? 2
                                  : 1;
    } else if (strcasecmp(key, "samplerate") == 0) {
        int32_t rate;
        if (mpa && WholeNumber(value, kMaxClockRate, &rate))
            entry->clockRate = rate;
    }
}

// "97 streamtype=5; config=1190; ...": the payload, then tokens split at
// blanks, semicolons and equals signs; each known key takes the token after it.
void ReadFmtp(SdpNegotiation* n, EngineSettings* s, const char* value, const FmtpKeys& keys)
{
    const char* p = value;
    int32_t payloadType;
    if (!ReadNumber(&p, &payloadType))
        return;
    const int index = RovadFindPayload(n, payloadType);
    if (index < 0)
        return;
    NegotiatedPayload* entry = &n->offeredPayloads[index];
    char key[kSdpTextSize] = "";
    bool haveKey = false;
    while (*p) {
        while (*p == ' ' || *p == ';' || *p == '=' || *p == '\t')
            ++p;
        if (!*p)
            break;
        const char* begin = p;
        while (*p && *p != ' ' && *p != ';' && *p != '=' && *p != '\t')
            ++p;
        char token[kSdpTextSize];
        StoreText(token, begin, p);
        if (haveKey) {
            ApplyFmtp(entry, s, keys, key, token);
            haveKey = false;
        } else {
            strcpy(key, token);
            haveKey = true;
        }
    }
}

// "jbdef 0 auto 40-200" / "jbdef 0 fixed 80" of an "ebuacip" or "proaudio" attribute.
void ReadJitterDefinition(SdpNegotiation* n, const char* value)
{
    const char* p = strstr(value, "jbdef ");
    if (!p)
        return;
    p += 6;
    int32_t index;
    if (!ReadNumber(&p, &index) || index < 0)
        return;
    if (index >= kJitterProfileCount)
        index = kJitterProfileCount - 1;
    while (*p == ' ')
        ++p;
    const char* kind = p;
    while (*p && *p != ' ')
        ++p;
    const size_t kindLength = size_t(p - kind);
    int32_t mode;
    if (kindLength == 5 && strncmp(kind, "fixed", 5) == 0)
        mode = JitterFixed;
    else if (kindLength == 4 && strncmp(kind, "auto", 4) == 0)
        mode = JitterAuto;
    else
        return;
    int32_t first, second = -1;
    if (!ReadNumber(&p, &first) || first < 0 || first > kMaxJitterMinMs)
        return;
    if (*p == '-' && (++p, !ReadNumber(&p, &second) || second < 0))
        second = -1;
    n->jitterProfiles[index] = JitterProfile{mode, first, second};
}

// The first profile with a mode, as the settings' word: low 16 bits the
// base delay, high 16 bits the automatic range.
void ApplyJitter(const SdpNegotiation* n, EngineSettings* s)
{
    for (const JitterProfile& j : n->jitterProfiles) {
        if (j.mode == JitterFixed) {
            s->jitterMs = j.minMs;
            return;
        }
        if (j.mode == JitterAuto) {
            int32_t range = j.maxMs < 0 ? 0 : abs(j.maxMs - j.minMs);
            if (range > kMaxJitterRangeMs)
                range = kMaxJitterRangeMs;
            s->jitterMs = (range << 16) | j.minMs;
            TraceLog(1, "Set auto jitter %d-%d", j.minMs, j.minMs + range);
            return;
        }
    }
}

int32_t DirectionOf(const char* field, int32_t current)
{
    if (strcmp(field, "sendrecv") == 0)
        return SdpSendRecv;
    if (strcmp(field, "sendonly") == 0)
        return SdpSendOnly;
    if (strcmp(field, "recvonly") == 0)
        return SdpRecvOnly;
    if (strcmp(field, "inactive") == 0)
        return SdpInactive;
    return current;
}

// The body as the parser can take it safely: every line ended by CR LF
// (the parser reads past the end of a body whose last line ends in a lone
// CR), lone CRs taken as line ends, empty lines left out; and an attribute
// with nothing after its colon ("a=rtpmap:"), for which the parser refuses
// the whole body, handed on as a valueless attribute, which the reader skips.
std::string NormalisedBody(const char* body, size_t length)
{
    std::string text;
    text.reserve(length + 64);
    const char* end = body + length;
    const char* line = body;
    while (line < end) {
        const char* lineEnd = line;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        const char* contentEnd = lineEnd;
        while (contentEnd > line && (contentEnd[-1] == ' ' || contentEnd[-1] == '\t'))
            --contentEnd;
        if (contentEnd > line) {
            const char* colon = static_cast<const char*>(memchr(line, ':', size_t(contentEnd - line)));
            if (contentEnd - line > 2 && line[0] == 'a' && line[1] == '=' && colon && colon + 1 == contentEnd)
                text.append(line, colon);
            else
                text.append(line, lineEnd);
            text.append("\r\n");
        }
        line = lineEnd + 1;
    }
    return text;
}

// Parses the body and hands the parsed message to read.
template <typename Read>
SdpReadStatus ParseBody(const char* body, Read read)
{
    if (!body)
        return SdpBadRequest;
    const size_t length = strnlen(body, kMaxSdpBodyText + 1);
    if (length > kMaxSdpBodyText) {
        TraceLog(1, "SDP: body larger than %zu bytes", kMaxSdpBodyText);
        return SdpBadRequest;
    }
    const std::string text = NormalisedBody(body, length);
    sdp_message_t* sdp = nullptr;
    if (sdp_message_init(&sdp) != 0)
        return SdpBadRequest;
    SdpReadStatus status = SdpBadRequest;
    if (sdp_message_parse(sdp, text.c_str()) == 0)
        status = read(sdp);
    else
        TraceLog(1, "SDP: body cannot be parsed");
    sdp_message_free(sdp);
    return status;
}

// What an offer's audio medium says: its payload table (with the jitter
// profiles of every medium) and its direction. settings, when given, takes
// the jitter and the Opus cbr flag; a packet time is handed back.
struct OfferMedia {
    int32_t direction = SdpSendRecv;
    bool havePtime = false;
    int32_t ptime = 0;
};

SdpReadStatus ReadOfferMedia(SdpNegotiation* n, EngineSettings* s, sdp_message* sdp, const char* destinationHost,
                             SdpPeerMedia* peer, OfferMedia* media)
{
    if (!sdp) {
        memset(peer, 0, sizeof *peer);
        return SdpBadRequest;
    }
    const int audio = FindMedia(sdp, "audio");
    const SdpReadStatus status = ReadAudioAddress(sdp, audio, destinationHost, peer);
    if (status != SdpAccepted)
        return status;

    SdpClearJitterProfiles(n);
    FillOfferedPayloads(n, sdp, audio);

    // A direction at session level holds for every medium without its own.
    int32_t direction = SdpSendRecv;
    for (int k = 0; sdp_attribute_t* a = sdp_message_attribute_get(sdp, -1, k); ++k)
        if (a->a_att_field)
            direction = DirectionOf(a->a_att_field, direction);

    // Payload attributes and the direction only from the audio medium, so a
    // video description's payload numbers never overwrite audio entries; the
    // jitter definitions from every medium.
    const FmtpKeys keys{true, true, false};
    for (int m = 0; !sdp_message_endof_media(sdp, m); ++m) {
        for (int k = 0; sdp_attribute_t* a = sdp_message_attribute_get(sdp, m, k); ++k) {
            const char* field = a->a_att_field;
            const char* value = a->a_att_value;
            if (!field)
                continue;
            if (value && (strcmp(field, "ebuacip") == 0 || strcmp(field, "proaudio") == 0))
                ReadJitterDefinition(n, value);
            if (m != audio)
                continue;
            if (value && strcmp(field, "rtpmap") == 0) {
                ReadRtpmap(n, value, true);
            } else if (value && strcmp(field, "fmtp") == 0) {
                ReadFmtp(n, s, value, keys);
            } else if (value && strcmp(field, "ptime") == 0) {
                const char* p = value;
                media->havePtime = ReadNumber(&p, &media->ptime);
            } else {
                direction = DirectionOf(field, direction);
            }
        }
    }
    if (s)
        ApplyJitter(n, s);
    peer->direction = direction;
    media->direction = direction;
    return SdpAccepted;
}

// The number an offer gives the own send format when this side answers in
// it: the offerer receives it under that number (RFC 3264 section 6.1), and
// the answer names it so too. `otherwise` when the offer names it under none.
int32_t OwnFormatTypeIn(const SdpNegotiation* n, const EngineSettings* s, int32_t otherwise)
{
    const int32_t named = SdpPeerDynamicTypeOf(n, s->codec, s->sampleRate, s->channels);
    return named >= 0 ? named : otherwise;
}

} // namespace

SdpReadStatus RovadReadOffer(SdpNegotiation* n, EngineSettings* s, sdp_message* sdp, int32_t answerMode,
                             const char* destinationHost, SdpPeerMedia* peer)
{
    OfferMedia media;
    const SdpReadStatus status = ReadOfferMedia(n, s, sdp, destinationHost, peer, &media);
    if (status != SdpAccepted)
        return status;
    const int32_t direction = media.direction;
    const bool havePtime = media.havePtime;
    const int32_t ptime = media.ptime;

    const int chosen = RovadPickPayload(n);
    const NegotiatedPayload& pick = n->offeredPayloads[chosen];
    TraceLog(1, "SDP offer: payload %d %s/%d/%d chosen", pick.payloadType, pick.encodingName, pick.clockRate,
             pick.channels);
    if (direction == SdpSendOnly) {
        // The peer only sends: what it sends is what this side receives.
        n->receivePayload = pick;
        FillNetInputWithCodec(n, s);
    } else if (direction == SdpRecvOnly) {
        n->sendPayload = pick;
        if (answerMode == kAnswerSymmetric)
            RovadSetSendCodec(n, s);
    } else if (n->clearModeCall) {
        n->sendPayload = pick;
        n->receivePayload = pick;
        n->sendPayloadType = pick.payloadType;
        FillNetInputWithCodec(n, s);
    } else if (answerMode == kAnswerForceOwn) {
        n->receivePayload = pick;
        FillNetInputWithCodec(n, s);
        n->sendPayloadType = OwnFormatTypeIn(n, s, kPayloadNotChosen);
    } else if (answerMode == kAnswerOwnBothWays) {
        FillNetInputWithCodec(n, s);
        n->sendPayloadType = OwnFormatTypeIn(n, s, kPayloadOwnFormat);
        n->receivePayload.payloadType = kPayloadOwnFormat;
    } else {
        n->sendPayload = pick;
        n->receivePayload = pick;
        RovadSetSendCodec(n, s);
        FillNetInputWithCodec(n, s);
    }
    // A packet time is kept only when the send codec's framing can make it.
    if (havePtime) {
        if (SdpPtimeFitsCodec(s->codec, ptime))
            s->ptime = ptime;
        else
            TraceLog(1, "SDP: ptime %d ignored for codec %d", ptime, s->codec);
    }
    return SdpAccepted;
}

SdpReadStatus RovadReadAnswer(SdpNegotiation* n, EngineSettings* s, sdp_message* sdp, const char* destinationHost,
                              SdpPeerMedia* peer)
{
    if (!sdp) {
        memset(peer, 0, sizeof *peer);
        return SdpBadRequest;
    }
    const int audio = FindMedia(sdp, "audio");
    const SdpReadStatus status = ReadAudioAddress(sdp, audio, destinationHost, peer);
    if (status != SdpAccepted)
        return status;
    FillOfferedPayloads(n, sdp, audio);
    const FmtpKeys keys{false, false, true};
    int32_t direction = SdpSendRecv;
    for (int k = 0; sdp_attribute_t* a = sdp_message_attribute_get(sdp, audio, k); ++k) {
        const char* field = a->a_att_field;
        const char* value = a->a_att_value;
        if (!field)
            continue;
        if (value && strcmp(field, "rtpmap") == 0)
            ReadRtpmap(n, value, false);
        else if (value && strcmp(field, "fmtp") == 0)
            ReadFmtp(n, s, value, keys);
        else
            direction = DirectionOf(field, direction);
    }
    peer->direction = direction;
    // The peer receives the own format under the number its answer gives
    // it, which may differ from the offer's; a peer that only sends names
    // nothing it receives.
    if (n->sendPayloadType >= kPtFirstDynamic && direction != SdpSendOnly) {
        const int32_t named = SdpPeerDynamicTypeOf(n, s->codec, s->sampleRate, s->channels);
        if (named >= 0 && named != n->sendPayloadType) {
            TraceLog(1, "SDP answer: the own format goes out as payload %d, not %d", named, n->sendPayloadType);
            n->sendPayloadType = named;
        }
    }
    n->receivePayload = n->offeredPayloads[RovadPickPayload(n)];
    FillNetInputWithCodec(n, s);
    if (peer->videoPort >= 0)
        s->sdpMediaPort = peer->videoPort;
    return SdpAccepted;
}

SdpReadStatus RovadReadOfferText(SdpNegotiation* n, EngineSettings* s, const char* body, int32_t answerMode,
                                 const char* destinationHost, SdpPeerMedia* peer)
{
    memset(peer, 0, sizeof *peer);
    return ParseBody(body, [&](sdp_message* sdp) { return RovadReadOffer(n, s, sdp, answerMode, destinationHost, peer); });
}

SdpReadStatus RovadReadAnswerText(SdpNegotiation* n, EngineSettings* s, const char* body,
                                  const char* destinationHost, SdpPeerMedia* peer)
{
    memset(peer, 0, sizeof *peer);
    return ParseBody(body, [&](sdp_message* sdp) { return RovadReadAnswer(n, s, sdp, destinationHost, peer); });
}

SdpReadStatus RovadReadReofferText(SdpNegotiation* n, const char* body, const char* destinationHost,
                                   SdpPeerMedia* peer)
{
    memset(peer, 0, sizeof *peer);
    OfferMedia media;
    return ParseBody(body, [&](sdp_message* sdp) { return ReadOfferMedia(n, nullptr, sdp, destinationHost, peer, &media); });
}
