#include "engine/signalling/sdpbuilder.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/rtppayloadtypes.h"
#include "engine/base/trace.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxUserName = 127;
constexpr int32_t kDefaultClearModePt = 96;

// Bounded appends into the caller's buffer; the first append that does not
// fit marks the text as failed and nothing more is written.
struct SdpText {
    char* out;
    int capacity;
    int used = 0;
    bool failed = false;

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (failed)
            return;
        va_list args;
        va_start(args, format);
        const int n = vsnprintf(out + used, size_t(capacity - used), format, args);
        va_end(args);
        if (n < 0 || n >= capacity - used) {
            failed = true;
            out[used] = '\0';
            return;
        }
        used += n;
    }
    void Bytes(const char* text, int length)
    {
        if (failed)
            return;
        if (length >= capacity - used) {
            failed = true;
            return;
        }
        memcpy(out + used, text, size_t(length));
        used += length;
        out[used] = '\0';
    }
};

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// A field of the o= line: visible characters only, no blanks.
bool IsToken(const char* text)
{
    if (!text || !text[0])
        return false;
    for (const char* c = text; *c; ++c)
        if (IsControl(*c) || *c == ' ')
            return false;
    return true;
}

// Appends the complete lines of a text that came from outside the engine
// (a phonebook, the host): each line ends in CR LF; empty lines, lines with
// control characters and lines that are not of the form "x=" with x in
// allowedTypes are dropped.
void AppendLines(SdpText* text, const char* lines, const char* allowedTypes)
{
    const char* line = lines;
    while (*line) {
        const char* end = strchr(line, '\n');
        const char* next = end ? end + 1 : line + strlen(line);
        if (!end)
            end = next;
        const char* last = end;
        if (last > line && last[-1] == '\r')
            --last;
        bool keep = last - line >= 2 && line[1] == '=' && strchr(allowedTypes, line[0]) != nullptr;
        for (const char* c = line; keep && c < last; ++c)
            keep = !IsControl(*c);
        if (keep) {
            text->Bytes(line, int(last - line));
            text->Bytes("\r\n", 2);
        } else if (last > line) {
            TraceLog(1, "SDP: dropped an extra line that is not a plain SDP line");
        }
        line = next;
    }
}

struct AacConfigs {
    int32_t rate;
    const char* lcMono;
    const char* lcStereo;
    const char* heMono;
    const char* heStereo;
    const char* heV2;
};

const AacConfigs kAacConfigs[] = {
    {32000, "1288", "1290", "2C0A8800", "2C128800", "EC0A8800"},
    {44100, "1208", "1210", "2B8A0800", "2B920800", "EB8A0800"},
    {48000, "1188", "1190", "2B098800", "2B118800", "EB098800"},
};

const AacConfigs* AacConfigsFor(int32_t rate)
{
    for (const AacConfigs& c : kAacConfigs)
        if (c.rate == rate)
            return &c;
    return nullptr;
}

// AAC-LD AudioSpecificConfig: object type 23, the sampling-frequency index,
// the channel count, the 480-sample frame flag and the extension flag; the
// first 6 hexadecimal digits.
void LdConfig(char out[8], int32_t rate, int32_t channels, int32_t frameSize)
{
    uint32_t index = 3;
    switch (rate) {
    case 32000: index = 5; break;
    case 44100: index = 4; break;
    case 48000: index = 3; break;
    case 96000: index = 0; break;
    default: break;
    }
    const uint32_t word =
        0xB8000000u | (index << 23) | (uint32_t(channels & 0x0F) << 19) | (frameSize == 480 ? 0x50000u : 0x10000u);
    char full[9];
    snprintf(full, sizeof full, "%08X", word);
    memcpy(out, full, 6);
    out[6] = '\0';
}

// A dynamic payload type: the one already chosen (an answer keeps the
// peer's number), else the format's default. A static number chosen for
// another format is never reused for a dynamic one.
int32_t DynamicPt(SdpNegotiation* n, int32_t fallback)
{
    return n->sendPayloadType >= kPtFirstDynamic ? n->sendPayloadType : fallback;
}

// Duration of one Opus frame as the encoder makes it, in ms.
int32_t OpusFrameMs(const EngineSettings* s, int32_t codec)
{
    const int32_t rate = s->sampleRate;
    const int32_t fromFrame = rate > 0 ? int32_t(int64_t(s->frameSize) * 1000 / rate) : 20;
    if (SdpPtimeFitsCodec(codec, fromFrame))
        return fromFrame;
    // The encoder is not set up yet: the frame it will use.
    if (SdpPtimeFitsCodec(codec, s->ptime))
        return s->ptime;
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row && row->wireRate > 0 ? int32_t(int64_t(row->frameSamples) * 1000 / row->wireRate) : 20;
}

// The audio one packet carries: `frames` Opus frames travel joined in one
// Opus packet, which holds at most 120 ms.
int32_t OpusPtime(const EngineSettings* s, int32_t codec)
{
    constexpr int32_t kMaxOpusPacketMs = 120;
    const int32_t frameMs = OpusFrameMs(s, codec);
    const int32_t frames = std::clamp<int32_t>(s->frames, 1, kMaxOpusPacketMs / frameMs);
    return frameMs * frames;
}

void RememberReceiveConfig(SdpNegotiation* n, const char* config)
{
    if (n->receivePayload.payloadType != kPayloadOwnFormat)
        return;
    if (strlen(config) < kSdpTextSize)
        strcpy(n->receivePayload.config, config);
    else
        n->receivePayload.config[0] = '\0';
}

// One audio description's format: what the fmtp writers take.
struct MediaFormat {
    int32_t payloadType;
    int32_t codec;
    int32_t rate;
    int32_t channels;
    int32_t bitrate;
};

// The a=fmtp line of the mpeg4-generic formats (RFC 3640, AAC-hbr).
void WriteAacFmtp(SdpText* t, SdpNegotiation* n, const MediaFormat& m, int profile, int duration,
                  const char* config)
{
    t->Format("a=fmtp:%d streamtype=5; profile-level-id=%d; config=%s; mode=AAC-hbr; sizeLength=13; "
              "indexLength=3; indexDeltaLength=3; constantDuration=%d; bitrate=%d\r\n",
              m.payloadType, profile, config, duration, m.bitrate);
    RememberReceiveConfig(n, config);
}

void FmtpNone(SdpText*, SdpNegotiation*, const EngineSettings*, const MediaFormat&) {}

void FmtpMpegAudio(SdpText* t, SdpNegotiation*, const EngineSettings*, const MediaFormat& m)
{
    t->Format("a=fmtp:%d layer=2; samplerate=%d; bitrate=%d; mode=%s\r\n", m.payloadType, m.rate, m.bitrate,
              m.channels == 2 ? "stereo" : "single_channel");
}

void FmtpAacLc(SdpText* t, SdpNegotiation* n, const EngineSettings*, const MediaFormat& m)
{
    const AacConfigs* aac = AacConfigsFor(m.rate);
    WriteAacFmtp(t, n, m, 41, 1024, aac ? (m.channels == 2 ? aac->lcStereo : aac->lcMono) : "");
}

void FmtpAacHe(SdpText* t, SdpNegotiation* n, const EngineSettings*, const MediaFormat& m)
{
    const AacConfigs* aac = AacConfigsFor(m.rate);
    WriteAacFmtp(t, n, m, 44, 2048, aac ? (m.channels == 2 ? aac->heStereo : aac->heMono) : "");
}

void FmtpAacHeV2(SdpText* t, SdpNegotiation* n, const EngineSettings*, const MediaFormat& m)
{
    const AacConfigs* aac = AacConfigsFor(m.rate);
    WriteAacFmtp(t, n, m, 44, 2048, aac ? aac->heV2 : "");
}

void FmtpAacLd(SdpText* t, SdpNegotiation* n, const EngineSettings* s, const MediaFormat& m)
{
    char config[8];
    LdConfig(config, m.rate, m.channels, s->frameSize);
    WriteAacFmtp(t, n, m, m.channels == 2 ? 25 : 24, 480, config);
}

// AAC-ELD states the encoder's own AudioSpecificConfig, as hexadecimal text
// (its line is spaced as the far ends that first took it wrote it).
void FmtpAacEld(SdpText* t, SdpNegotiation* n, const EngineSettings* s, const MediaFormat& m)
{
    char config[kAscTextSize] = "";
    if (s->ascText) {
        size_t length = strnlen(s->ascText, kAscTextSize - 1);
        bool hex = true;
        for (size_t i = 0; i < length; ++i)
            hex = hex && strchr("0123456789ABCDEFabcdef", s->ascText[i]) != nullptr;
        if (hex) {
            memcpy(config, s->ascText, length);
            config[length] = '\0';
        }
    }
    t->Format("a=fmtp:%d streamtype=5; profile-level-id=%d; config=%s;mode=AAC-hbr; sizeLength=13; "
              "indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=%d\r\n",
              m.payloadType, m.channels == 2 ? 25 : 24, config, m.bitrate);
    RememberReceiveConfig(n, config);
}

void FmtpBitrate(SdpText* t, SdpNegotiation*, const EngineSettings*, const MediaFormat& m)
{
    t->Format("a=fmtp:%d bitrate=%d\r\n", m.payloadType, m.bitrate);
}

void FmtpOpusMono(SdpText* t, SdpNegotiation*, const EngineSettings* s, const MediaFormat& m)
{
    t->Format("a=fmtp:%d cbr=%d; useinbandfec=0; sprop-stereo=0; maxaveragebitrate=%d\r\na=ptime:%d\r\n",
              m.payloadType, s->opusCbr ? 1 : 0, m.bitrate, OpusPtime(s, m.codec));
}

void FmtpOpusStereo(SdpText* t, SdpNegotiation*, const EngineSettings* s, const MediaFormat& m)
{
    const int stereo = m.channels == 2 ? 1 : 0;
    t->Format("a=fmtp:%d cbr=%d; useinbandfec=0; stereo=%d; sprop-stereo=%d; maxaveragebitrate=%d\r\n"
              "a=ptime:%d\r\n",
              m.payloadType, s->opusCbr ? 1 : 0, stereo, stereo, m.bitrate, OpusPtime(s, m.codec));
}

// The writer of each fmtp kind, and whether its description states the
// bitrate in a b=TIAS line.
struct FmtpWriter {
    int32_t kind;
    bool bandwidthLine;
    void (*write)(SdpText* t, SdpNegotiation* n, const EngineSettings* s, const MediaFormat& m);
};

const FmtpWriter kFmtpWriters[] = {
    {SdpFmtpNone, false, FmtpNone},
    {SdpFmtpMpegAudio, false, FmtpMpegAudio},
    {SdpFmtpAacLc, true, FmtpAacLc},
    {SdpFmtpAacHe, true, FmtpAacHe},
    {SdpFmtpAacHeV2, true, FmtpAacHeV2},
    {SdpFmtpAacLd, true, FmtpAacLd},
    {SdpFmtpAacEld, true, FmtpAacEld},
    {SdpFmtpBitrate, false, FmtpBitrate},
    {SdpFmtpOpusMono, false, FmtpOpusMono},
    {SdpFmtpOpusStereo, false, FmtpOpusStereo},
};

const FmtpWriter* FmtpWriterOf(int32_t kind)
{
    for (const FmtpWriter& writer : kFmtpWriters)
        if (writer.kind == kind)
            return &writer;
    return nullptr;
}

// The payload type of a codec's description: its static type, the static
// type of a plain link at the rate that type is defined at (unless the
// negotiation chose a dynamic one), or a dynamic type.
int32_t MediaPayloadType(SdpNegotiation* n, const CodecTableRow* row, int32_t rate, int32_t channels)
{
    if (row->sdpPayloadType < kPtFirstDynamic)
        return row->sdpPayloadType;
    if (row->staticPayloadRate > 0 && rate == row->staticPayloadRate && n->sendPayloadType < kPtFirstDynamic)
        return channels == 2 ? row->stereoPayloadType : row->payloadType;
    return DynamicPt(n, row->sdpPayloadType);
}

} // namespace

int RovadBuildMedia(SdpNegotiation* n, EngineSettings* s, int32_t port, int32_t rate, int32_t codec,
                    int32_t bitrate, int32_t channels, char* out, int capacity)
{
    if (capacity <= 0)
        return -1;
    out[0] = '\0';
    SdpText t{out, capacity};
    int32_t pt = -1;
    if (n->clearModeCall) {
        pt = DynamicPt(n, kDefaultClearModePt);
        t.Format("m=audio %d RTP/AVP %d\r\na=rtpmap:%d clearmode/8000\r\n", port, pt, pt);
    } else {
        const CodecTableRow* row = GetCodecInfo(codec, 0);
        const FmtpWriter* writer = row && row->sdpName[0] ? FmtpWriterOf(row->sdpFmtp) : nullptr;
        if (writer) {
            pt = MediaPayloadType(n, row, rate, channels);
            const MediaFormat format{pt, codec, rate, channels, bitrate};
            t.Format("m=audio %d RTP/AVP %d\r\n", port, pt);
            if (writer->bandwidthLine)
                t.Format("b=TIAS:%d\r\n", bitrate);
            t.Format("a=rtpmap:%d %s/%d", pt, row->sdpName, row->sdpClock > 0 ? row->sdpClock : rate);
            if (row->sdpChannels != kRtpmapNoChannels)
                t.Format("/%d", row->sdpChannels > 0 ? row->sdpChannels : channels);
            t.Format("\r\n");
            writer->write(&t, n, s, format);
        }
    }
    n->sendPayloadType = pt;
    if (t.failed) {
        out[0] = '\0';
        return -1;
    }
    return t.used;
}

int RovadBuildSdp(SdpNegotiation* n, EngineSettings* s, const SdpOrigin* origin, char* out, int capacity,
                  int withJitter)
{
    if (capacity <= 0)
        return -1;
    out[0] = '\0';
    if (!IsToken(origin->localAddress)) {
        TraceLog(1, "SDP: no usable local address");
        return -1;
    }
    char user[kMaxUserName + 1] = "-";
    if (IsToken(origin->userName))
        snprintf(user, sizeof user, "%s", origin->userName);
    char session[256] = "";
    if (origin->sessionName) {
        size_t k = 0;
        for (const char* c = origin->sessionName; *c && k + 1 < sizeof session; ++c)
            if (!IsControl(*c))
                session[k++] = *c;
        session[k] = '\0';
    }
    const char* addressType = strchr(origin->localAddress, ':') ? "IP6" : "IP4";

    SdpText t{out, capacity};
    const unsigned long long sessionId = origin->sessionId ? origin->sessionId : MonotonicMs();
    const unsigned long long version = origin->sessionId ? origin->sessionVersion : 0;
    t.Format("v=0\r\no=%s %llu %llu IN %s %s\r\ns=%s\r\nc=IN %s %s\r\nt=0 0\r\n", user, sessionId, version,
             addressType, origin->localAddress, session[0] ? session : "-", addressType, origin->localAddress);

    const int32_t port = origin->rtpPort;
    auto media = [&](int32_t rate, int32_t codec, int32_t bitrate, int32_t channels) {
        if (t.failed)
            return 0;
        const int n2 = RovadBuildMedia(n, s, port, rate, codec, bitrate, channels, out + t.used, capacity - t.used);
        if (n2 < 0) {
            t.failed = true;
            return 0;
        }
        t.used += n2;
        return n2;
    };
    const int32_t sendRate = s->sampleRate;
    if (s->extraMediaSdp && s->extraMediaSdp[0]) {
        media(sendRate, s->codec, s->bitrate, s->channels);
        t.Format("a=sendrecv\r\n");
        AppendLines(&t, s->extraMediaSdp, "abcikm");
        t.Format("a=sendonly\r\n");
    } else {
        media(sendRate, s->codec, s->bitrate, s->channels);
        if (origin->direction) {
            t.Format("a=%s\r\n", origin->direction);
        } else if (origin->answerMode == kAnswerForceOwn) {
            // The receive description is written aside first: without a
            // receive format there is none, and the send one stays two-way.
            char receive[kSdpBodySize];
            // It takes the peer's number for that format when it has one.
            const int32_t ownPayloadType = n->sendPayloadType;
            n->sendPayloadType = n->receivePayload.payloadType;
            const int written = RovadBuildMedia(n, s, port, s->netInputRate, s->netInputCodec, s->netInputBitrate,
                                                s->netInputChannels, receive, sizeof receive);
            n->sendPayloadType = ownPayloadType;
            if (written > 0) {
                t.Format("a=sendonly\r\n");
                t.Bytes(receive, written);
                t.Format("a=recvonly\r\n");
            } else {
                t.Format("a=sendrecv\r\n");
            }
        } else {
            t.Format("a=sendrecv\r\n");
        }
    }

    if (s->sdpAttributes && s->sdpAttributes[0]) {
        // A station's own lines may come from a downloaded phonebook: only
        // attribute lines are taken, so they cannot redirect the media.
        AppendLines(&t, s->sdpAttributes, "a");
    } else if (withJitter && s->ebuAcipJitter) {
        const int32_t jitter = s->jitterMs;
        const int base = jitter & 0xFFFF;
        t.Format("a=ebuacip:jb 0\r\n");
        if (uint32_t(jitter) > 0xFFFF)
            t.Format("a=ebuacip:jbdef 0 auto %d-%d\r\n", base, base + int((uint32_t(jitter) >> 16) & 0xFFFF));
        else
            t.Format("a=ebuacip:jbdef 0 fixed %d\r\n", base);
    }
    if (t.failed) {
        TraceLog(1, "SDP: the body does not fit in %d bytes", capacity);
        out[0] = '\0';
        return -1;
    }
    return t.used;
}
