/*
 * Keeps the constant codec table, one row per codec number, and answers the per-number questions
 * by reading that row through GetCodecInfo, which gives null outside 0..27, so each query has a
 * defined answer for a bad number. A row's bitrate function fills a zero-ended list, and
 * GetBitrateList hands it a buffer private to the calling thread. Payload-type and SDP-name
 * lookups instead scan the rows in number order and return the first match. The protocol menu and
 * the upload box's three codecs sit beside the table, and the box's last entry answers for any
 * entry or codec it does not hold.
 */
#include "engine/base/codectable.h"

#include "engine/base/codecvariant.h"
#include "engine/base/protocolcode.h"
#include "engine/base/rtppayloadtypes.h"

#include <algorithm>
#include <initializer_list>
#include <strings.h>

namespace {

// Rates a row may list. The rest of its 32-slot sampleRates array is zero-filled, which ends the
// list for ListHas.
#define RATES_CD 44100, 48000
// Rows with this list offer up to 192 kHz: DIDE, DIDE-24 and L24.
#define RATES_HIGH 44100, 48000, 88200, 96000, 176400, 192000

// Short names for the row flags.
constexpr uint32_t kThread = CodecFlagEncoderThread;
constexpr uint32_t kPhone = CodecFlagTelephony;
constexpr uint32_t kPtime = CodecFlagPacketTimeFrame;
constexpr uint32_t kAu = CodecFlagAuSections;
constexpr uint32_t kName = CodecFlagReceivesName;
constexpr uint32_t kMenuFrames = CodecFlagFramesMenu;
constexpr uint32_t kFile = CodecFlagFileWriter;
constexpr uint32_t kAacStream = CodecFlagStreamsAsAac;

// The format byte bits of the codecs of payload type 22 beside DIDE (which
// has none).
constexpr uint8_t kFormatDideS = 0x02;
constexpr uint8_t kFormatDide24 = 0x40;
constexpr uint8_t kFormatL24 = 0x80;

// One Layer II frame; an AAC frame of a codec without a frame of its own.
constexpr int32_t kMp2Frame = 1152;
constexpr int32_t kPlainFrame = 1024;
// Opus frames without a packet time: 20 ms for music, 10 ms otherwise.
constexpr int32_t kOpusMusicFrame = 960;
constexpr int32_t kOpusShortFrame = 480;
// G.711 and G.722 code 20 ms of their 48 kHz device rate per frame.
constexpr int32_t kPhoneFrame = 960;
// Samples per channel of a DIDE or DIDE-24 frame, on a plain link and over SIP alike.
constexpr int32_t kDideFrame = 512;
// The DIDE-s row's frame, used on both kinds of link.
constexpr int32_t kDideSFrame = 960;
// AAC-LD and -ELD frames: 512 samples, 480 over SIP (a 10 ms frame at 48 kHz).
constexpr int32_t kLdFrame = 512;
// AAC-LD and AAC-ELD take this over SIP; the AAC-ELDV2 row keeps kLdFrame on both links.
constexpr int32_t kLdSipFrame = 480;

// Layer II codes two channels from 32 kHz up.
constexpr int32_t kMp2LowestStereoRate = 32000;
// A lowestStereoRate of 0: CodecRateAllowsStereo then holds for every sample rate from 0 up.
constexpr int32_t kAnyStereoRate = 0;

// sdpPayloadType of the rows with no SDP description; each such row also has an empty sdpName.
constexpr int32_t kNoSdp = -1;
// sdpClock of 0, which the row fields take as the sample rate.
constexpr int32_t kNoClock = 0;
constexpr int32_t kOwn = kRtpmapOwnChannels;
constexpr int32_t kNone = kRtpmapNoChannels;

// Size of each thread's bitrate buffer. The longest list, Opus Audio mono, takes 13 entries and
// the ending 0.
constexpr int kListSlots = 16;

// Copies the rates in order and writes the ending 0 after them, so list must have one slot more
// than there are rates.
void Fill(int32_t* list, std::initializer_list<int32_t> rates)
{
    int n = 0;
    for (int32_t rate : rates)
        list[n++] = rate;
    list[n] = 0;
}

// A one-entry list: the rate, then the ending 0.
void FillOne(int32_t* list, int32_t rate)
{
    list[0] = rate;
    list[1] = 0;
}

// ---------------------------------------------------------------- bitrate lists

void BitratesMp2(int32_t channels, int32_t sampleRate, int32_t* list)
{
    // Every channel count other than 2 gets a mono list, which grows with the sample rate up to 32
    // kHz; above 32 kHz it drops the lowest rates.
    if (channels != 2) {
        if (sampleRate <= 16000)
            Fill(list, {24000, 32000, 40000, 48000, 56000, 64000});
        else if (sampleRate <= 24000)
            Fill(list, {24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000});
        else if (sampleRate <= 32000)
            Fill(list, {24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000});
        else
            Fill(list, {40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000});
    } else if (sampleRate == 48000) {
        // Two channels at exactly 48000 Hz add 320 and 384 kbit/s; 44100 or any other rate stops
        // at 256 kbit/s.
        Fill(list, {112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000});
    } else {
        Fill(list, {112000, 128000, 160000, 192000, 224000, 256000});
    }
}

// Same list for every channel count and rate.
void BitratesAacHe(int32_t, int32_t, int32_t* list)
{
    Fill(list, {12000, 14000, 16000, 20000, 24000, 32000, 40000, 48000, 56000, 64000});
}

void BitratesAacHeV2(int32_t, int32_t, int32_t* list)
{
    Fill(list, {18000, 24000, 32000, 40000, 48000, 56000, 64000});
}

// Only the channel count picks the list; the sample rate is ignored.
void BitratesAacLc(int32_t channels, int32_t, int32_t* list)
{
    if (channels != 2)
        Fill(list, {56000, 64000, 80000, 96000, 128000, 192000, 256000});
    else
        Fill(list, {96000, 128000, 192000, 256000, 384000});
}

void BitratesAacLd(int32_t channels, int32_t, int32_t* list)
{
    if (channels != 2)
        Fill(list, {50000, 64000, 80000, 96000, 128000, 192000});
    else
        Fill(list, {76000, 96000, 128000, 192000, 256000, 384000});
}

void BitratesAacEld(int32_t channels, int32_t, int32_t* list)
{
    if (channels != 2)
        Fill(list, {18000, 24000, 32000, 40000, 48000, 56000, 64000});
    else
        Fill(list, {32000, 40000, 48000, 56000, 64000, 80000, 96000, 128000});
}

void BitratesAacEldV2(int32_t, int32_t, int32_t* list)
{
    Fill(list, {32000, 40000, 48000, 56000, 64000, 80000, 96000, 128000, 192000});
}

// The G.711 and G.722 rows all offer just 64 kbit/s.
void BitratesTelephony(int32_t, int32_t, int32_t* list)
{
    FillOne(list, 64000);
}

// Linear PCM: every sample's bits.
void BitratesL16(int32_t channels, int32_t sampleRate, int32_t* list)
{
    // Example: 2 channels at 48000 Hz give 2 x 48000 x 16 = 1536000 bit/s. The 64-bit product is
    // clamped, so a huge rate or a negative input stays within int32_t.
    FillOne(list, int32_t(std::clamp<int64_t>(int64_t(channels) * sampleRate * 16, 0, INT32_MAX)));
}

void BitratesL24(int32_t channels, int32_t sampleRate, int32_t* list)
{
    // At 2 channels and 192000 Hz: 2 x 192000 x 24 = 9216000 bit/s.
    FillOne(list, int32_t(std::clamp<int64_t>(int64_t(channels) * sampleRate * 24, 0, INT32_MAX)));
}

// The DIDE family codes fixed blocks: so many bits per 32 samples.
void BitratesDide(int32_t channels, int32_t sampleRate, int32_t* list)
{
    // Widened to 64 bits so the multiply cannot overflow before the divide.
    const int64_t rate = sampleRate;
    // Example at 48000 Hz: 48000 x 328 / 32 = 492000 bit/s for stereo, and 48000 x 168 / 32 =
    // 252000 for mono (any count but 2).
    FillOne(list, int32_t(channels == 2 ? rate * 328 / 32 : rate * 168 / 32));
}

void BitratesDide24(int32_t channels, int32_t sampleRate, int32_t* list)
{
    const int64_t rate = sampleRate;
    // At 48000 Hz: 540000 bit/s for stereo, 276000 for mono.
    FillOne(list, int32_t(channels == 2 ? rate * 360 / 32 : rate * 184 / 32));
}

void BitratesDideS(int32_t, int32_t sampleRate, int32_t* list)
{
    // Channels are ignored. At the row's only rate, 48000 Hz, this gives 48000 x 512 / 480 = 51200
    // bit/s.
    FillOne(list, int32_t(int64_t(sampleRate) * 512 / 480));
}

// Opus Low delay and Voice (mono only).
void BitratesOpusNarrow(int32_t, int32_t, int32_t* list)
{
    // Channels and rate are ignored: one list for both Opus rows that use it.
    Fill(list, {16000, 24000, 32000, 40000, 48000, 56000, 64000});
}

void BitratesOpusAudio(int32_t channels, int32_t sampleRate, int32_t* list)
{
    // Two channels at 48000 Hz reach 384 kbit/s. At any other rate the stereo list stops at 256
    // kbit/s, though the Opus rows offer only 48000.
    if (channels != 2)
        Fill(list, {16000, 24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000});
    else if (sampleRate == 48000)
        Fill(list, {64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000});
    else
        Fill(list, {64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000});
}

// ---------------------------------------------------------------- the rows

// Columns: channels, rates, short name, menu name; flags; frame, SIP frame;
// wire rate, wire channels, sample bits; payload type mono, stereo, over SIP,
// rate of the static types; SDP payload type, rtpmap name, clock, channels,
// fmtp kind; family, variant, bitrate list, format byte bits, compatibility
// code, lowest stereo rate.
const CodecTableRow codecTable[kCodecCount] = {
    {{1, 2}, {16000, 24000, 32000, 44100, 48000}, "MP2", "MP2", kThread | kName | kMenuFrames | kFile, kMp2Frame,
     kMp2Frame, 0, 0, 16, kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kPtMpegAudio, "MPA", 90000, kNone,
     SdpFmtpMpegAudio, CodecFamilyMp2, 0, BitratesMp2, 0, CompatCodeMp2, kMp2LowestStereoRate},
    {{}, {RATES_CD}, "AAC-LDOLD", "NI", kMenuFrames, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kPtDynamic, "mpeg4-generic", kNoClock, kOwn, SdpFmtpAacLd,
     CodecFamilyNone, 0, nullptr, 0, CompatCodeAacLdOld, kAnyStereoRate},
    {{}, {RATES_CD}, "AAC", "NI", kThread | kAu | kMenuFrames | kAacStream, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kPtDynamic, "mpeg4-generic", kNoClock, kOwn, SdpFmtpAacLc,
     CodecFamilyNone, 0, nullptr, 0, CompatCodeOther, kAnyStereoRate},
    {{1, 2}, {RATES_CD}, "AAC-HE", "AAC-HE", kThread | kAu | kMenuFrames | kFile | kAacStream, 2048, 2048, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kPtDynamic, "mpeg4-generic", kNoClock, kOwn, SdpFmtpAacHe,
     CodecFamilyAac, AacProfileHe, BitratesAacHe, 0, CompatCodeAac, kAnyStereoRate},
    {{2}, {RATES_CD}, "AAC-HEv2", "AAC-HEv2", kThread | kAu | kMenuFrames | kFile | kAacStream, 2048, 2048, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kPtDynamic, "mpeg4-generic", kNoClock, kOwn, SdpFmtpAacHeV2,
     CodecFamilyAac, AacProfileHeV2, BitratesAacHeV2, 0, CompatCodeAac, kAnyStereoRate},
    {{}, {RATES_CD}, "HQ SBR", "NI", kAu | kMenuFrames, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kNoSdp, "", kNoClock, kNone, SdpFmtpNone,
     CodecFamilyNone, 0, nullptr, 0, CompatCodeAac, kAnyStereoRate},
    {{}, {RATES_CD}, "eAPTX", "NI", 0, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kNoSdp, "", kNoClock, kNone, SdpFmtpNone,
     CodecFamilyNone, 0, nullptr, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{1}, {48000}, "G711-A", "G711-A", kPhone | kName, kPhoneFrame, kPhoneFrame, 8000, 1, 16,
     kPtPcma, kPtPcma, kPtPcma, 0, kPtPcma, "PCMA", 8000, kNone, SdpFmtpNone,
     CodecFamilyG711, G711ALaw, BitratesTelephony, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{1}, {48000}, "G711-u", "G711-u", kPhone | kName, kPhoneFrame, kPhoneFrame, 8000, 1, 16,
     kPtPcmu, kPtPcmu, kPtPcmu, 0, kPtPcmu, "PCMU", 8000, kNone, SdpFmtpNone,
     CodecFamilyG711, G711MuLaw, BitratesTelephony, 0, kNoCompatibilityCode, kAnyStereoRate},
    // G.722 runs an 8 kHz RTP clock by RFC 3551's convention.
    {{1}, {48000}, "G722", "G722", kThread | kPhone | kName, kPhoneFrame, kPhoneFrame, 16000, 1, 16,
     kPtG722, kPtG722, kPtG722, 0, kPtG722, "G722", 8000, kNone, SdpFmtpNone,
     CodecFamilyG722, 0, BitratesTelephony, 0, kNoCompatibilityCode, kAnyStereoRate},
    // The encoder sizes the L16 and L24 frames to its packets.
    {{1, 2}, {RATES_CD}, "L16", "Linear 16 bit", kName | kFile, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtL16Mono, kPtL16Stereo, kPtDynamic, 44100, kPtDynamic, "L16", kNoClock, kOwn, SdpFmtpNone,
     CodecFamilyL16, 0, BitratesL16, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{1, 2}, {RATES_HIGH}, "DIDE", "DIDE", kName, kDideFrame, kDideFrame, 0, 0, 16,
     kPtFormatByte, kPtFormatByte, kPtFormatByte, 0, kPtDynamic, "DIDE", kNoClock, kOwn, SdpFmtpBitrate,
     CodecFamilyDide, 0, BitratesDide, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{1, 2}, {RATES_HIGH}, "DIDE-24", "DIDE-24", kName, kDideFrame, kDideFrame, 0, 0, 24,
     kPtFormatByte, kPtFormatByte, kPtFormatByte, 0, kPtDynamic, "DIDE24", kNoClock, kOwn, SdpFmtpBitrate,
     CodecFamilyDide, 0, BitratesDide24, kFormatDide24, kNoCompatibilityCode, kAnyStereoRate},
    {{}, {RATES_CD}, "AAC", "NI", 0, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kNoSdp, "", kNoClock, kNone, SdpFmtpNone,
     CodecFamilyNone, 0, nullptr, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{}, {RATES_CD}, "AAC", "NI", 0, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kNoSdp, "", kNoClock, kNone, SdpFmtpNone,
     CodecFamilyNone, 0, nullptr, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{}, {RATES_CD}, "AAC", "NI", 0, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kNoSdp, "", kNoClock, kNone, SdpFmtpNone,
     CodecFamilyNone, 0, nullptr, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{1}, {48000}, "DIDE-s", "DIDE-s", kName, kDideSFrame, kDideSFrame, 9600, 1, 16,
     kPtFormatByte, kPtFormatByte, kPtFormatByte, 0, kPtDynamic, "ULCCS", kNoClock, kOwn, SdpFmtpBitrate,
     CodecFamilyDideS, 0, BitratesDideS, kFormatDideS, kNoCompatibilityCode, kAnyStereoRate},
    {{}, {48000}, "FLAC", "NI", 0, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kNoSdp, "", kNoClock, kNone, SdpFmtpNone,
     CodecFamilyNone, 0, nullptr, 0, kNoCompatibilityCode, kAnyStereoRate},
    // Opus always states 48000 Hz and two channels in its rtpmap (RFC 7587).
    {{1}, {48000}, "Opus Low delay", "Opus Low delay", kThread | kPtime, kOpusShortFrame, kOpusShortFrame, 48000, 0,
     16, kPtOpusByte, kPtOpusByte, kPtOpusByte, 0, kPtDynamicOpus, "OPUS", 48000, 2, SdpFmtpOpusMono,
     CodecFamilyOpus, OpusApplicationLowDelay, BitratesOpusNarrow, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{1}, {48000}, "Opus Voice", "Opus Voice", kThread | kPtime, kOpusShortFrame, kOpusShortFrame, 48000, 0, 16,
     kPtOpusByte, kPtOpusByte, kPtOpusByte, 0, kPtDynamicOpus, "OPUS", 48000, 2, SdpFmtpOpusMono,
     CodecFamilyOpus, OpusApplicationVoice, BitratesOpusNarrow, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{1, 2}, {48000}, "Opus Audio", "Opus Audio", kThread | kPtime | kName, kOpusMusicFrame, kOpusMusicFrame, 48000,
     0, 16, kPtOpusByte, kPtOpusByte, kPtOpusByte, 0, kPtDynamicOpus, "OPUS", 48000, 2, SdpFmtpOpusStereo,
     CodecFamilyOpus, OpusApplicationAudio, BitratesOpusAudio, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{1, 2}, {RATES_HIGH}, "L24", "Linear 24 bit", kName | kFile, kPlainFrame, kPlainFrame, 0, 0, 24,
     kPtFormatByte, kPtFormatByte, kPtDynamic, 0, kPtDynamic, "L24", kNoClock, kOwn, SdpFmtpNone,
     CodecFamilyL24, 0, BitratesL24, kFormatL24, kNoCompatibilityCode, kAnyStereoRate},
    {{1, 2}, {RATES_CD}, "AAC-LC", "AAC-LC", kThread | kAu | kFile | kAacStream, 1024, 1024, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kPtDynamic, "mpeg4-generic", kNoClock, kOwn, SdpFmtpAacLc,
     CodecFamilyAac, AacProfileLc, BitratesAacLc, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{1, 2}, {RATES_CD}, "AAC-LD", "AAC-LD", kThread | kAu, kLdFrame, kLdSipFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kPtDynamic, "mpeg4-generic", kNoClock, kOwn, SdpFmtpAacLd,
     CodecFamilyAac, AacProfileLd, BitratesAacLd, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{1, 2}, {RATES_CD}, "AAC-ELD", "AAC-ELD", kThread | kAu, kLdFrame, kLdSipFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kPtDynamic, "mpeg4-generic", kNoClock, kOwn, SdpFmtpAacEld,
     CodecFamilyAac, AacProfileEld, BitratesAacEld, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{2}, {RATES_CD}, "AAC-ELDV2", "AAC-ELDV2", kThread | kAu, kLdFrame, kLdFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kPtDynamic, "mpeg4-generic", kNoClock, kOwn, SdpFmtpAacEld,
     CodecFamilyAac, AacProfileEldV2, BitratesAacEldV2, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{}, {}, "Follow caller", "Follow caller", kThread, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kNoSdp, "", kNoClock, kNone, SdpFmtpNone,
     CodecFamilyNone, 0, nullptr, 0, kNoCompatibilityCode, kAnyStereoRate},
    {{}, {}, "No encoding", "No encoding", kThread, kPlainFrame, kPlainFrame, 0, 0, 16,
     kPtMpegAudio, kPtMpegAudio, kPtMpegAudio, 0, kNoSdp, "", kNoClock, kNone, SdpFmtpNone,
     CodecFamilyNone, 0, nullptr, 0, kNoCompatibilityCode, kAnyStereoRate},
};

// Menu order is array order. Callers read until the kProtocolMenuEnd row, as no count is given.
const ProtocolMenuRow protocolTable[] = {
    {ProtocolRtp, "RTP"},
    {ProtocolScRtp, "SC-RTP"},
    {ProtocolSip, "SIP"},
    {ProtocolAvRtp, "Audio/Video via RTP"},
    {ProtocolScAvRtp, "Audio/Video via SC-RTP"},
    {ProtocolMcReceive, "RTP Multicast receiver"},
    {ProtocolMcSend, "RTP Multicast source"},
    {ProtocolShoutcast, "SHOUTcast"},
    {ProtocolIcecast, "Icecast"},
    {kProtocolMenuEnd, ""},
};

// The upload windows' codec box, in its order.
struct UploadCodecEntry {
    int32_t codec;
    const char* name;
};
// Box order is array order. The last entry, CodecL16 shown as WAVE, is what out-of-range entries
// and codecs outside the box map to.
constexpr UploadCodecEntry uploadCodecs[kUploadCodecCount] = {
    {CodecAacHe, "AAC-HE"},
    {CodecMp2, "MP2"},
    {CodecL16, "WAVE"},
};

const UploadCodecEntry& UploadEntry(int entry)
{
    // An entry of -1 or 3 reads index 2, {CodecL16, "WAVE"}; entries 0 to 2 read themselves.
    return uploadCodecs[entry >= 0 && entry < kUploadCodecCount ? entry : kUploadCodecCount - 1];
}

// Scans at most 32 entries, the size of the row arrays, and stops at the first 0.
bool ListHas(const int32_t* list, int32_t value)
{
    // A value of 0 never matches, and an empty {} list stops at once, so it gives false.
    for (int i = 0; i < 32 && list[i] != 0; ++i)
        if (list[i] == value)
            return true;
    return false;
}

} // namespace

// codecTable is indexed by the CodecType value, so its 28 rows must stay in enum order, from MP2
// at 0 to No encoding at 27.
const CodecTableRow* GetCodecInfo(int32_t codec, int32_t context)
{
    // Any context but 0, a negative number, or one from kCodecCount up gives null.
    if (context != 0 || codec < 0 || codec >= kCodecCount)
        return nullptr;
    return &codecTable[codec];
}

const ProtocolMenuRow* GetProtocolTable(int32_t /*context*/)
{
    return protocolTable;
}

bool CodecOffersChannels(int32_t codec, int32_t channels)
{
    // Rows listing no channels, such as the NI ones and Follow caller, answer false for every
    // count; so do numbers outside the table.
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row && ListHas(row->channelCounts, channels);
}

bool CodecOffersRate(int32_t codec, int32_t sampleRate)
{
    // Follow caller and No encoding list no rates, so they offer none.
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row && ListHas(row->sampleRates, sampleRate);
}

bool CodecHasFlag(int32_t codec, uint32_t flag)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    // True when any bit of flag is set, so a mask of several flags asks whether the row has at
    // least one.
    return row && (row->flags & flag) != 0;
}

int32_t CodecFamilyOf(int32_t codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row ? row->family : CodecFamilyNone;
}

bool CodecRateAllowsStereo(int32_t codec, int32_t sampleRate)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    // Example: MP2 at 24000 Hz gives false (below 32000), and at 44100 it gives true. Every other
    // row has 0 and allows stereo at any non-negative rate. An unknown number gives true.
    return !row || sampleRate >= row->lowestStereoRate;
}

bool CodecWritesBroadcastWave(int32_t codec)
{
    // The MP2 row is the only one of CodecFamilyMp2.
    return CodecFamilyOf(codec) == CodecFamilyMp2;
}

const char* UploadCodecName(int entry)
{
    return UploadEntry(entry).name;
}

int32_t UploadCodecOf(int entry)
{
    return UploadEntry(entry).codec;
}

// Example: CodecMp2 gives 1. CodecAacLc, not in the box, falls through to 2, the WAVE entry.
int UploadEntryOf(int32_t codec)
{
    for (int entry = 0; entry < kUploadCodecCount; ++entry)
        if (uploadCodecs[entry].codec == codec)
            return entry;
    return kUploadCodecCount - 1;
}

// Only the three Opus rows carry CodecFlagPacketTimeFrame. For them, 20 gives true and 30 false;
// every other codec gives false for any value.
bool CodecPacketTimeFits(int32_t codec, int32_t ptimeMs)
{
    // Whole milliseconds of the frames 2.5 to 60 ms (2.5 ms cannot be
    // written as a whole packet time).
    if (!CodecHasFlag(codec, CodecFlagPacketTimeFrame))
        return false;
    return ptimeMs == 5 || ptimeMs == 10 || ptimeMs == 20 || ptimeMs == 40 || ptimeMs == 60;
}

// Rows are tried in codec-number order and the first match wins. channels must point to writable
// storage and is left untouched when -1 is returned.
int32_t CodecOfStaticPayloadType(int32_t payloadType, int32_t* channels)
{
    for (int32_t codec = 0; codec < kCodecCount; ++codec) {
        const CodecTableRow& row = codecTable[codec];
        // The telephony rows (G.711 A-law, u-law, G.722) match on their sdpPayloadType, always as
        // one channel.
        if ((row.flags & CodecFlagTelephony) && row.sdpPayloadType == payloadType) {
            *channels = 1;
            return codec;
        }
        // Only the L16 row has a staticPayloadRate; its mono type gives one channel, its stereo
        // type two.
        if (row.staticPayloadRate > 0 && (row.payloadType == payloadType || row.stereoPayloadType == payloadType)) {
            *channels = row.stereoPayloadType == payloadType ? 2 : 1;
            return codec;
        }
    }
    return -1;
}

int32_t CodecReceivingSdpName(const char* encodingName)
{
    // A null or empty name gives -1 before any row is read.
    if (!encodingName || !encodingName[0])
        return -1;
    // Matching ignores case, so "opus" finds the Opus Audio row, the only Opus row with
    // CodecFlagReceivesName. No AAC row has that flag, so "mpeg4-generic" gives -1 here.
    for (int32_t codec = 0; codec < kCodecCount; ++codec)
        if ((codecTable[codec].flags & CodecFlagReceivesName) &&
            strcasecmp(codecTable[codec].sdpName, encodingName) == 0)
            return codec;
    return -1;
}

int32_t* GetBitrateList(int32_t codec, int32_t channels, int32_t sampleRate)
{
    // One buffer per thread: dialogs on the GUI thread and a renderer on
    // another never overwrite each other's list.
    thread_local int32_t list[kListSlots];
    // A number outside the table also gets the -1 list, as GetCodecInfo gives null.
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    if (row && row->bitrates)
        row->bitrates(channels, sampleRate, list);
    else
        FillOne(list, -1);
    return list;
}
