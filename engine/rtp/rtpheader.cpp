/*
 * Writes the RTP bytes the engine sends: the payload type and clock for a codec and protocol, the
 * format byte, the fixed header, and the statistics and call-request extensions. It also writes
 * two compatibility blocks filled from the engine settings, a relay keep-alive carrying optional
 * text, and parses the leading decimal number of a string. Most writers return the byte count they
 * wrote, so callers can append the next part at that offset. Header fields are big-endian, while
 * the numeric fields inside the compatibility blocks are little-endian.
 */
#include "engine/rtp/rtpheader.h"

#include "engine/base/byteorder.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"

#include <cstring>

namespace {

// Extension profile words of the headers the engine writes.
constexpr uint8_t kStatisticsId[2] = {0x4C, 0x53};  // "LS"
constexpr uint8_t kCallRequestId[2] = {0x52, 0x49}; // "RI"
constexpr uint16_t kCompatibilityProfile = 0x0045;
// Written right after the profile word as the block's length in words.
constexpr uint16_t kCompatibilityWords = 9;

int32_t CompatibilityCodeOfCompCodec(int32_t compCodec)
{
    switch (compCodec) {
    case CompCodecMp2: return CompatCodeMp2;
    case 1: return CompatCodeAacLdOld; // no name: nothing writes it, the header keeps its code
    case CompCodecAac: return CompatCodeAac;
    default: return CompatCodeOther;   // CompCodecOther, and anything the record should not hold
    }
}

// The low bits of the format byte: the channels - 1, or the bits a codec
// writes there instead (DIDE-s).
constexpr uint8_t kFormatChannelBits = 0x07;

} // namespace

// The answer comes from the codec table flag for AU sections, not from the codec's number.
bool IsAacCodec(int32_t codec)
{
    return CodecHasFlag(codec, CodecFlagAuSections);
}

PayloadChoice ChoosePayloadType(int32_t codec, int32_t channels, int32_t protocol, int32_t requestedType,
                                bool compatibility)
{
    const bool sip = IsSipProtocol(protocol);
    const bool automatic = requestedType < 0;
    PayloadChoice choice{0, RtpClock::Native, false, false};
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    // A codec missing from the table falls into the MPEG audio branch. So the later branches,
    // which read the row, only run with a row present.
    int32_t automaticType = row ? row->payloadType : kPtMpegAudio;
    if (automaticType == kPtMpegAudio) {
        // MP2, the AAC family and every codec without a payload format of its
        // own: MPEG audio after RFC 2250, whose clock is 90 kHz whatever the
        // audio rate.
        automaticType = compatibility ? kPtDynamic : kPtMpegAudio;
        // An explicit type outside 1 to 95 (0, or a dynamic type) keeps the native clock.
        if (automatic || (requestedType >= 1 && requestedType <= 95))
            choice.clock = RtpClock::Mpeg90kHz;
        if (sip && IsAacCodec(codec)) {
            choice.markerEveryPacket = true;
            choice.auHeaders = true;
        }
    } else if (sip) {
        automaticType = row->sipPayloadType;
    } else if (channels == 2) {
        automaticType = row->stereoPayloadType;
    }
    // An explicit type is cut to seven bits, so a request of 200 sends 72.
    choice.payloadType = automatic ? automaticType : (requestedType & 0x7F);
    return choice;
}

// 48000 Hz, and any rate not listed, gives code 1.
int32_t RateCode(int32_t sampleRate)
{
    switch (sampleRate) {
    case 44100: return 0;
    case 88200: return 2;
    case 96000: return 3;
    case 176400: return 4;
    case 192000: return 5;
    case 384000: return 6;
    default: return 1;
    }
}

uint8_t FormatByte(int32_t codec, int32_t channels, int32_t sampleRate)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    const uint8_t codecBits = row ? row->formatBits : 0;
    // If the codec's bits fill any of the low three bits, they are kept and the channel count is
    // ignored. Otherwise the low bit is 0 for mono and 1 for stereo. Worked example: no codec
    // bits, 2 channels and 96000 Hz give 1 | (3 << 3) = 0x19.
    uint8_t format = (codecBits & kFormatChannelBits) ? codecBits : uint8_t(codecBits | ((channels - 1) & 1));
    format |= uint8_t(RateCode(sampleRate) << 3);
    return format;
}

int WriteRtpHeader(uint8_t* out, int payloadType, bool marker, bool extension, uint16_t sequence,
                   uint32_t timestamp, uint32_t ssrcHost)
{
    // The first byte carries only the version and extension bit, so padding and the CSRC count are
    // zero.
    out[0] = uint8_t(kRtpVersion2 | (extension ? kRtpExtensionBit : 0));
    out[1] = uint8_t((payloadType & 0x7F) | (marker ? kRtpMarkerBit : 0));
    WriteBe16(out + 2, sequence);
    WriteBe32(out + 4, timestamp);
    // The SSRC is copied byte for byte in host order, unlike the byte-swapped sequence and
    // timestamp.
    memcpy(out + 8, &ssrcHost, 4);
    return kRtpHeaderBytes;
}

int WriteStatisticsExtension(uint8_t* out, int32_t sequenceErrors, int32_t jitterPerMille)
{
    // Values are clamped to fit: errors to 0..65535 and jitter to 0..1000.
    if (sequenceErrors < 0)
        sequenceErrors = 0;
    if (sequenceErrors > 0xFFFF)
        sequenceErrors = 0xFFFF;
    if (jitterPerMille < 0)
        jitterPerMille = 0;
    if (jitterPerMille > 1000)
        jitterPerMille = 1000;
    out[0] = kStatisticsId[0];
    out[1] = kStatisticsId[1];
    // An extension length of 1 counts the single 32-bit word of data that follows.
    WriteBe16(out + 2, 1);
    WriteBe16(out + 4, uint16_t(sequenceErrors));
    WriteBe16(out + 6, uint16_t(jitterPerMille));
    return kStatisticsExtensionBytes;
}

void BuildCompatibilityBlocks(const EngineSettings* settings, uint8_t blockA[kCompatibilityBlockBytes],
                              uint8_t blockB[kCompatibilityBlockBytes])
{
    memset(blockA, 0, kCompatibilityBlockBytes);
    const int32_t codeA = CompatibilityCodeOfCompCodec(settings->compCodec);
    WriteBe16(blockA, kCompatibilityProfile);
    WriteBe16(blockA + 2, kCompatibilityWords);
    WriteLe16(blockA + 4, 1);
    WriteLe16(blockA + 6, 1);
    WriteLe16(blockA + 8, uint16_t(codeA));
    WriteLe16(blockA + 10, 48000);
    // The 32-bit bitrate is split into low and high halves. For example, 128000 (0x1F400) writes
    // 0xF400, then 1.
    WriteLe16(blockA + 14, uint16_t(uint32_t(settings->compBitrate) & 0xFFFF));
    WriteLe16(blockA + 16, uint16_t(uint32_t(settings->compBitrate) >> 16));
    blockA[18] = 0x03;
    blockA[19] = 0x10;
    blockA[20] = 1;
    blockA[22] = settings->compCodec == CompCodecMp2 ? 1 : 0;
    blockA[23] = 1;

    memcpy(blockB, blockA, kCompatibilityBlockBytes);
    // Block B names the send codec when the header knows it; its MPEG flag
    // follows a code of MPEG audio or of the older AAC-LD, and otherwise
    // stays as block A has it.
    const CodecTableRow* row = GetCodecInfo(settings->codec, 0);
    const int32_t codeB = row && row->compatibilityCode != kNoCompatibilityCode ? row->compatibilityCode : codeA;
    uint8_t mpegFlagB = blockA[22];
    if (codeB == CompatCodeMp2)
        mpegFlagB = 1;
    else if (codeB == CompatCodeAacLdOld)
        mpegFlagB = 0;
    WriteLe16(blockB + 6, 0);
    WriteLe16(blockB + 8, uint16_t(codeB));
    WriteLe16(blockB + 14, uint16_t(uint32_t(settings->bitrate) & 0xFFFF));
    WriteLe16(blockB + 16, uint16_t(uint32_t(settings->bitrate) >> 16));
    // This byte is cleared only for a stereo send; otherwise it keeps block A's value.
    blockB[18] = settings->channels == 2 ? 0x00 : 0x03;
    blockB[22] = mpegFlagB;
    blockB[23] = 0;
}

int BuildRelayKeepAlive(uint8_t* out, size_t capacity, uint16_t sequence, uint32_t timestamp,
                        uint32_t ssrcHost, const char* displayText)
{
    // Returns 0 when even the header will not fit.
    if (capacity < size_t(kRtpHeaderBytes))
        return 0;
    int length = WriteRtpHeader(out, kPtRelayKeepAlive, false, false, sequence, timestamp, ssrcHost);
    if (displayText) {
        // The text is cut to the remaining capacity and written without a terminator.
        size_t text = strnlen(displayText, capacity - size_t(length));
        memcpy(out + length, displayText, text);
        length += int(text);
    }
    return length;
}

int BuildCallRequest(uint8_t* out, uint16_t sequence, uint32_t timestamp, uint32_t ssrcHost,
                     uint32_t calleeNumber)
{
    // There is no capacity check: out must hold the header plus kCallRequestExtensionBytes.
    int length = WriteRtpHeader(out, kPtDynamic, false, true, sequence, timestamp, ssrcHost);
    out[length] = kCallRequestId[0];
    out[length + 1] = kCallRequestId[1];
    WriteBe16(out + length + 2, 1);
    WriteBe32(out + length + 4, calleeNumber);
    return length + kCallRequestExtensionBytes;
}

uint32_t LeadingNumber(const char* text)
{
    if (!text)
        return 0;
    uint64_t value = 0;
    // Reads at most 63 digits and stops at the first non-digit. A null string or a non-digit start
    // gives 0. Each step reduces the value mod 2^32, so "12ab" gives 12 and "4294967296" gives 0.
    for (int i = 0; i < 63 && text[i] >= '0' && text[i] <= '9'; ++i)
        value = (value * 10 + uint64_t(text[i] - '0')) & 0xFFFFFFFFu;
    return uint32_t(value);
}
