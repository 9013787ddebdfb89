/*
 * Works out a received stream's codec, rate, channels, bitrate and payload framing from one
 * payload, and hands payloads to the codec family's splitter. DetectFormat is the entry point: raw
 * UDP takes the station's own send format, SIP dynamic types follow the negotiated encoding
 * (MapSipPayload), and every other type is read from the payload's first bytes or from the
 * static-type table. Each detector writes into a ReceiveStreamFormat that DetectFormat has reset,
 * so any field a detector leaves alone keeps its default. Splitting looks up the codec's RTP coder
 * and, without a splitter, passes the whole payload as one unit.
 */
#include "engine/rtp/receiverformat.h"

#include "engine/base/byteorder.h"
#include "engine/base/codectable.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/base/protocolcode.h"
#include "engine/rtp/coders.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Indexed by the four-bit ADTS sampling-frequency index; the three reserved indices map to 48000,
// so any index gives a rate.
constexpr int32_t kAacRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                   16000, 12000, 11025, 8000,  7350,  48000, 48000, 48000};

bool IsLoas(const uint8_t* b, int32_t bytes)
{
    return LoasFrameBytes(b, bytes) > 0;
}

// The rate a codec's stream has on the wire: its own fixed rate, else the
// given one (48000 Hz when none is given).
int32_t WireRate(int32_t codec, int32_t rate)
{
    // A missing row or a row without a fixed wire rate falls back to the caller's rate.
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    if (row && row->wireRate > 0)
        return row->wireRate;
    return rate > 0 ? rate : 48000;
}

int32_t SampleBits(int32_t codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row ? row->sampleBits : 16;
}

// The station's own send format (SIP clear mode, unnegotiated SIP type, raw UDP).
void OwnSendFormat(const FormatContext* context, ReceiveStreamFormat* format)
{
    format->codec = context->sendCodec;
    format->rate = WireRate(context->sendCodec, context->sendRate);
    const CodecTableRow* row = GetCodecInfo(context->sendCodec, 0);
    if (row && row->wireChannels > 0)
        format->channels = row->wireChannels;
    else
        format->channels = context->sendChannels == 2 ? 2 : 1;
    // When no send bitrate is configured, 64000 bit/s is reported.
    format->bitrate = context->sendBitrate > 0 ? context->sendBitrate : 64000;
    format->sampleBits = SampleBits(format->codec);
}

int32_t OpusChannels(const uint8_t* packet, int32_t bytes)
{
    // Bit 2 of the Opus TOC byte is the stereo flag: 0x04 gives 2 channels, and an empty packet
    // gives 1.
    return bytes >= 1 && (packet[0] & 0x04) ? 2 : 1;
}

bool DetectFrameHeader(const uint8_t* b, int32_t bytes, ReceiveStreamFormat* format)
{
    // The detectors are tried in order, ADTS, then MPEG audio, then LOAS, and the first that
    // matches wins.
    if (StartsAsAdts(b, bytes)) {
        TraceLog(1, "header %8X %2X %2X %2X %2X", ReadBe32(b), b[0], b[1], b[2], b[3]);
        // Bit 0 of byte 1 is protection_absent, so 0 means a CRC follows the header. The top two
        // bits of byte 3 carry the low bits of the channel configuration: 1 means mono and
        // anything else is taken as stereo.
        format->aacCrc = (b[1] & 1) == 0;
        format->channels = ((b[3] >> 6) & 3) == 1 ? 1 : 2;
        // Bits 2 to 5 of byte 2 hold the rate index; for example, b[2] = 0x50 gives index 4, which
        // is 44100.
        format->rate = kAacRates[(b[2] >> 2) & 0x0F];
        TraceLog(1, "AAC chns=%d", format->channels);
        TraceLog(1, "AAC fsp=%d", (b[2] >> 2) & 0x0F);
        TraceLog(1, "AAC FsNetIn=%d", format->rate);
        // Below 32 kHz the stream is taken as HE-AAC at twice the rate; the
        // decoder corrects the rate after its first frame when no SBR follows.
        if (format->rate < 32000) {
            // Example: index 8 is 16000, which becomes 32000 Hz and the HE-AAC codec.
            format->rate *= 2;
            format->codec = CodecAacHe;
        } else {
            format->codec = CodecAacLc;
        }
        format->bitrate = 64000;
        return true;
    }
    Mp2Header mp2;
    if (ParseMp2Header(b, bytes, &mp2)) {
        format->codec = CodecMp2;
        format->rate = mp2.rate;
        format->channels = mp2.channels;
        format->bitrate = mp2.bitrateKbps * 1000;
        return true;
    }
    if (IsLoas(b, bytes)) {
        TraceLog(1, "loas header %8X %2X %2X %2X %2X", bytes > 3 ? ReadBe32(b) : 0u, b[0], b[1], b[2], bytes > 3 ? b[3] : 0);
        // A LOAS stream is always taken as mono AAC-LD at 48 kHz; nothing in its header is read
        // for this.
        format->codec = CodecAacLd;
        format->channels = 1;
        format->rate = 48000;
        format->bitrate = 64000;
        return true;
    }
    return false;
}

// An RFC 3551 static payload type of a codec of the table: the telephony
// codecs at their fixed rate, L16 at the rate its types are defined at.
bool DetectStaticType(int32_t payloadType, ReceiveStreamFormat* format)
{
    // Per channel, as the static L16 types are reported (44100 x 16 bit/s,
    // in whole kbit/s).
    constexpr int32_t kStaticPcmBitratePerChannel = 705000;
    constexpr int32_t kTelephonyBitrate = 64000;
    int32_t channels = 0;
    const int32_t codec = CodecOfStaticPayloadType(payloadType, &channels);
    if (codec < 0)
        return false;
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    format->codec = codec;
    format->channels = channels;
    // Uses the codec's fixed wire rate, else the rate its static type is defined at.
    format->rate = row->wireRate > 0 ? row->wireRate : row->staticPayloadRate;
    // Example: stereo L16 is reported as 2 × 705000 = 1410000 bit/s.
    format->bitrate = (row->flags & CodecFlagTelephony) ? kTelephonyBitrate : channels * kStaticPcmBitratePerChannel;
    return true;
}

bool DetectFormatByte(uint8_t b0, ReceiveStreamFormat* format)
{
    if ((b0 & 0xC0) == 0xC0)
        return false; // DIDE-24 and L24 at once: not a format byte this system writes
    format->headerBytes = 1;
    // The low three bits hold the channel count minus one, and bits 3 to 5 hold a rate code; codes
    // 1 and 7 fall to 48000. Example: 0x09 gives 2 channels at 48000 as DIDE.
    format->channels = (b0 & 7) + 1;
    switch ((b0 >> 3) & 7) {
    case 0: format->rate = 44100; break;
    case 2: format->rate = 88200; break;
    case 3: format->rate = 96000; break;
    case 4: format->rate = 176400; break;
    case 5: format->rate = 192000; break;
    case 6: format->rate = 384000; break;
    default: format->rate = 48000; break;
    }
    // A channel field of 2 marks DIDE-S, which overrides rate and channels; it is tested before
    // channel counts above 2 are refused.
    if ((b0 & 7) == 2) {
        format->codec = CodecDideS;
        format->channels = 1;
        format->rate = 9600;
        format->bitrate = 51000;
        format->sampleBits = 16;
        return true;
    }
    if (format->channels > 2)
        return false;
    // Bits 6 and 7: 00 is DIDE, 01 is DIDE-24, 10 is L24 (11 was refused above).
    if (b0 < 0x40) {
        format->codec = CodecDide;
        format->sampleBits = 16;
    } else if (b0 < 0x80) {
        format->codec = CodecDide24;
        format->sampleBits = 24;
    } else {
        format->codec = CodecL24;
        format->sampleBits = 24;
    }
    const int32_t* list = GetBitrateList(format->codec, format->channels, format->rate);
    // Takes the list's first bitrate rounded down to whole kbit/s (1411200 becomes 1411000), or 0
    // when there is no list.
    format->bitrate = list && list[0] > 0 ? list[0] / 1000 * 1000 : 0;
    return true;
}

bool MapSipPayload(const FormatContext* context, int32_t payloadType, const uint8_t* payload, int32_t bytes,
                   ReceiveStreamFormat* format, bool* takeType)
{
    const SipReceiveFormat* sip = context->sip;
    // Clear mode and a receive type of -2 both use the own send format; only -2 also tells the
    // caller to adopt this payload type.
    if (sip->clearMode || sip->receiveType == -2) {
        OwnSendFormat(context, format);
        if (sip->receiveType == -2)
            *takeType = true;
        return true;
    }
    const char* name = sip->encoding;
    if (strcasecmp(name, "mpeg4-generic") == 0) {
        format->channels = sip->channels == 2 ? 2 : 1;
        format->rate = sip->rate > 0 ? sip->rate : 48000;
        format->bitrate = sip->bitrate > 0 ? sip->bitrate : 64000;
        std::snprintf(format->config, sizeof format->config, "%s", sip->config);
        // The AU frame length picks the AAC variant: 512 and 480 are ELD when the config starts
        // with "F8", else LD; any other length is refused.
        switch (sip->frameLength) {
        case 2048: format->codec = CodecAacHe; break;
        case 1024: format->codec = CodecAacLc; break;
        case 512:
        case 480:
            format->codec = strncasecmp(sip->config, "F8", 2) == 0 ? CodecAacEld : CodecAacLd;
            break;
        default: return false;
        }
        return true;
    }
    if (strcasecmp(name, "MPA") == 0) {
        format->codec = CodecMp2;
        // A bitrate that is missing or above 384000 is reported as 64000.
        format->bitrate = sip->bitrate > 0 && sip->bitrate <= 384000 ? sip->bitrate : 64000;
        const uint8_t* frame = payload;
        int32_t frameBytes = bytes;
        // A leading zero byte in a payload longer than the RFC 2250 header is taken as that header
        // and skipped before the frame header is parsed.
        if (bytes > kMpegAudioHeaderBytes && payload[0] == 0) {
            frame += kMpegAudioHeaderBytes;
            frameBytes -= kMpegAudioHeaderBytes;
        }
        Mp2Header mp2;
        if (ParseMp2Header(frame, frameBytes, &mp2)) {
            format->rate = mp2.rate;
            format->channels = mp2.channels;
        } else {
            // With no readable frame header, the stream is taken as 48000 Hz with the SDP's
            // channels.
            format->rate = 48000;
            format->channels = sip->channels == 2 ? 2 : 1;
        }
        return true;
    }
    // Every other encoding is one codec of the table: its fixed rate and
    // channels on the wire, else the SDP's (1 channel and 48000 Hz when
    // absent); Opus tells its channels in each packet.
    const int32_t codec = CodecReceivingSdpName(name);
    if (codec >= 0) {
        const CodecTableRow* row = GetCodecInfo(codec, 0);
        format->codec = codec;
        const bool opus = row->family == CodecFamilyOpus;
        if (row->wireChannels > 0)
            format->channels = row->wireChannels;
        else if (opus)
            format->channels = OpusChannels(payload, bytes);
        else
            format->channels = sip->channels == 2 ? 2 : 1;
        format->rate = WireRate(codec, sip->rate);
        format->sampleBits = row->sampleBits;
        if (opus)
            format->bitrate = sip->bitrate > 0 ? sip->bitrate : 64000;
        else if (row->flags & CodecFlagTelephony)
            format->bitrate = 64000;
        else {
            const int32_t* list = GetBitrateList(codec, format->channels, format->rate);
            // Without a bitrate list, the raw PCM rate is used: 48000 Hz × 2 channels × 24 bits
            // gives 2304000.
            format->bitrate = list && list[0] > 0 ? list[0] : format->rate * format->channels * format->sampleBits;
        }
        return true;
    }
    TraceLog(1, "unknown SIP encoding for payload %d", payloadType);
    return false;
}

} // namespace

bool ParseMp2Header(const uint8_t* b, int32_t length, Mp2Header* header)
{
    MpegAudioHeader mpeg;
    if (!ParseMpegAudioHeader(b, length, &mpeg))
        return false;
    header->rate = mpeg.sampleRate;
    // Kept in whole kbit/s; the callers multiply by 1000 again.
    header->bitrateKbps = mpeg.bitrate / 1000;
    header->channels = mpeg.channels; // mode 3 is single channel; dual channel has two
    header->frameBytes = mpeg.frameBytes;
    return true;
}

bool DetectFormat(const FormatContext* context, int32_t payloadType, const uint8_t* payload, int32_t bytes,
                  ReceiveStreamFormat* format, bool* takeType)
{
    *takeType = false;
    *format = ReceiveStreamFormat();
    // Resetting first means a false return leaves a default format with takeType false.
    format->rate = 48000;
    // Counts as SIP only when the protocol is SIP and a negotiation is attached.
    const bool sip = IsSipProtocol(context->protocol) && context->sip;
    TraceLog(1, "Checking new payload:%d", payloadType);
    if (context->protocol == ProtocolUdp) {
        // Raw UDP carries no payload type: the stream is taken to be what this station sends.
        OwnSendFormat(context, format);
        return true;
    }
    if (sip) {
        TraceLog(1, "rovad new payload:%d", payloadType);
        // Only dynamic types go through the negotiation; static types under SIP fall through,
        // where the format-byte type is refused and the compat AAC type is not read as frame
        // headers.
        if (payloadType >= PayloadFirstDynamic) {
            // Negotiated formats carry SIP framing (AU-header sections, no payload header).
            format->sip = 1;
            // A type that differs from the negotiated one is only traced, and mapping goes ahead
            // with the negotiation.
            if (context->sip->receiveType >= 0 && payloadType != context->sip->receiveType)
                TraceLog(1, "wrong incoming payload:%d , SIP says:%d", payloadType, context->sip->receiveType);
            return MapSipPayload(context, payloadType, payload, bytes, format, takeType);
        }
    }
    if (bytes < 1)
        return false;
    const uint8_t b0 = payload[0];
    if (payloadType == PayloadMpegAudio || (payloadType == PayloadCompatAac && !sip))
        return DetectFrameHeader(payload, bytes, format);
    switch (payloadType) {
    case PayloadFormatByte:
        if (sip)
            return false;
        return DetectFormatByte(b0, format);
    case PayloadOpus:
        format->codec = CodecOpusAudio;
        format->rate = 48000;
        // Outside SIP, a byte before the Opus packet gives the bitrate in 4 kbit/s steps (32 gives
        // 128000). Under SIP there is no such byte and 64 kbit/s is assumed.
        format->headerBytes = sip ? 0 : 1;
        format->bitrate = (sip ? 64 : b0 * 4) * 1000;
        // Channels are read from the TOC after the header byte; a one-byte payload outside SIP
        // leaves nothing to read and gives 1.
        format->channels = OpusChannels(payload + format->headerBytes, bytes - format->headerBytes);
        TraceLog(1, "detected opus, %d channels, %d bitrate", format->channels, format->bitrate / 1000);
        return true;
    default:
        return DetectStaticType(payloadType, format);
    }
}

PayloadSplitter PayloadSplitterOf(int32_t codec)
{
    const RtpCoder* coder = FindRtpCoder(codec);
    return coder ? coder->split : nullptr;
}

bool SplitUnitsWith(PayloadSplitter split, const ReceiveStreamFormat* format, const uint8_t* payload, int32_t bytes,
                    UnitCallback unit, void* context)
{
    // An empty payload succeeds without handing out any unit.
    if (bytes <= 0)
        return true;
    if (split)
        return split(format, payload, bytes, unit, context);
    // Without a splitter, the whole payload is the one unit, and the callback's return value is
    // not checked.
    unit(context, payload, bytes);
    return true;
}

bool SplitUnits(const ReceiveStreamFormat* format, const uint8_t* payload, int32_t bytes, UnitCallback unit,
                void* context)
{
    return SplitUnitsWith(PayloadSplitterOf(format->codec), format, payload, bytes, unit, context);
}
