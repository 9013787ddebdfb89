// The codec table: one row per codec number, and a codec is its row. The row
// holds the channel counts and sample rates a codec offers, the names it is
// written and shown under, what the send path, the receive path and the SDP
// need to know of it on the wire (frame size, payload types, rates, the
// rtpmap and fmtp lines, the payload header bits), its bitrate list, and the
// coder it is made and read by: its family with the variant that sets it
// apart there (engine/base/codecvariant.h). Also the link kinds of protocol
// menus and the codec box of the upload windows. The table is constant: any
// thread may read it.
//
// Each family's coder is found through the row, never by codec number: the
// RTP paths keep one per family (engine/rtp/coders.h, a file per family), the
// renderer one per family it writes into files (engine/files/renderencoder.h),
// the SDP one fmtp writer per fmtp kind (engine/signalling/sdpbuilder.cpp). A
// codec of a family these know is added as one row here.
#pragma once
#include <cstdint>

enum CodecType : int32_t {
    CodecMp2 = 0,
    CodecAacLdOld = 1,
    CodecAacOld = 2,
    CodecAacHe = 3,
    CodecAacHeV2 = 4,
    CodecHqSbr = 5,
    CodecEaptx = 6,
    CodecG711A = 7,
    CodecG711U = 8,
    CodecG722 = 9,
    CodecL16 = 10,
    CodecDide = 11,
    CodecDide24 = 12,
    CodecAac13 = 13,
    CodecAac14 = 14,
    CodecAac15 = 15,
    CodecDideS = 16,
    CodecFlac = 17,
    CodecOpusLowDelay = 18,
    CodecOpusVoice = 19,
    CodecOpusAudio = 20,
    CodecL24 = 21,
    CodecAacLc = 22,
    CodecAacLd = 23,
    CodecAacEld = 24,
    CodecAacEldV2 = 25,
    CodecFollowCaller = 26,
    CodecNoEncoding = 27,
};

constexpr int kCodecCount = 28;

// What a row says of a codec beyond its rates and names.
enum CodecFlag : uint32_t {
    // Encoded on the encoder thread, not in the audio input callback.
    CodecFlagEncoderThread = 1u << 0,
    // An RFC 3551 telephony codec: one channel, an 8 kHz RTP clock, a static
    // payload type, 64 kbit/s, and a 48 kHz device the codec resamples from.
    CodecFlagTelephony = 1u << 1,
    // The frame follows the packet time (5, 10, 20, 40 or 60 ms).
    CodecFlagPacketTimeFrame = 1u << 2,
    // Over SIP each frame travels behind an RFC 3640 AU-header section, with
    // the marker set on every packet.
    CodecFlagAuSections = 1u << 3,
    // The codec an incoming SDP payload of its encoding name is received as
    // (several rows may share a name; one of them receives it).
    CodecFlagReceivesName = 1u << 4,
    // The station editor offers frames per packet, counting the packets'
    // overhead in this row's frames (frameSamples).
    CodecFlagFramesMenu = 1u << 5,
    // The renderer writes it into a file: linear PCM as in a WAV file, MPEG
    // Layer II frames, AAC in ADTS.
    CodecFlagFileWriter = 1u << 6,
    // A stream server is told it carries AAC in ADTS ("audio/aacp", and the
    // log-on and stream title of an AAC source).
    CodecFlagStreamsAsAac = 1u << 7,
};

// The coder a codec is made and read by. Each path that codes audio keeps
// one per family; a family's codecs differ only in what their rows say
// (sample bits, the variant).
enum CodecFamily : int32_t {
    CodecFamilyNone = 0, // no coder here: the codec sends nothing and is not decoded
    CodecFamilyMp2,      // MPEG Layer II (twolame, libmad)
    CodecFamilyAac,      // the AAC profiles (fdk-aac); variant: AacProfile
    CodecFamilyOpus,     // Opus (libopus); variant: OpusApplication
    CodecFamilyL16,      // linear PCM, 16-bit big-endian samples
    CodecFamilyL24,      // linear PCM, 24-bit big-endian samples
    CodecFamilyG711,     // variant: G711Law
    CodecFamilyG722,
    CodecFamilyDide,     // DIDE and DIDE-24, by the row's sample bits
    CodecFamilyDideS,    // DIDE-s, its decimated mono member
};
constexpr int kCodecFamilyCount = 10;

// The codec code of another maker's RTP header extension (the compatibility
// blocks, engine/rtp/rtpheader.h), for the codecs it knows.
enum CompatibilityCode : int32_t {
    kNoCompatibilityCode = -1, // a codec it does not know: block B keeps block A's
    CompatCodeAac = 0,
    CompatCodeMp2 = 2,
    CompatCodeAacLdOld = 11,
    CompatCodeOther = 12,
};

// The bitrates offered for a channel count and sample rate, in bit/s, written
// into list (room for 16 entries) and ended by 0.
using CodecBitrateList = void (*)(int32_t channels, int32_t sampleRate, int32_t* list);

// The a=fmtp line of a codec's SDP audio description, and the lines that go
// with it (written by the SDP builder, one writer per kind).
enum SdpFmtpKind : int32_t {
    SdpFmtpNone = 0,
    SdpFmtpMpegAudio,  // RFC 3555 MPA: layer, samplerate, bitrate, mode
    SdpFmtpAacLc,      // RFC 3640 mpeg4-generic, and a b=TIAS line: AAC-LC, 1024 samples
    SdpFmtpAacHe,      // ... HE-AAC, 2048 samples
    SdpFmtpAacHeV2,    // ... HE-AAC v2, 2048 samples
    SdpFmtpAacLd,      // ... AAC-LD, 480 or 512 samples, the configuration computed
    SdpFmtpAacEld,     // ... AAC-ELD (v2), the encoder's own configuration
    SdpFmtpBitrate,    // "bitrate=" alone (the DIDE family)
    SdpFmtpOpusMono,   // RFC 7587 with sprop-stereo=0, and a=ptime
    SdpFmtpOpusStereo, // RFC 7587 with stereo and sprop-stereo by the channels, and a=ptime
};

// The channel count of a=rtpmap: none written, the format's own, or a fixed one.
constexpr int32_t kRtpmapNoChannels = -1;
constexpr int32_t kRtpmapOwnChannels = 0;

struct CodecTableRow {
    int32_t channelCounts[32]; // ended by 0; empty = not offered in menus
    int32_t sampleRates[32];   // Hz, ended by 0
    char shortName[16];        // also the phonebook keyword
    char menuName[32];         // "NI" = not offered
    uint32_t flags;            // CodecFlag bits

    // Samples per channel of one frame on a plain link and over SIP (the
    // packet-time codecs: with no packet time given).
    int32_t frameSamples;
    int32_t sipFrameSamples;
    // What the stream always is on the wire, whatever rate and channels were
    // chosen: 0 = the chosen ones.
    int32_t wireRate;          // Hz of the decoded samples
    int32_t wireChannels;
    int32_t sampleBits;        // of the decoded samples: 16 or 24

    // RTP payload types when no type is requested: off SIP for one and for
    // two channels, and over SIP before the SDP chose one. kPtMpegAudio is
    // RFC 2250 MPEG audio with its 90 kHz clock (the dynamic type in the
    // compatibility mode); the rows without a payload format of their own
    // travel so too.
    int32_t payloadType;
    int32_t stereoPayloadType;
    int32_t sipPayloadType;
    // The rate the static payload types of a plain link are defined at, which
    // the codec then runs at; 0 = any.
    int32_t staticPayloadRate;

    // The SDP audio description: the payload type it states (static below
    // 96, else the default of a dynamic one), a=rtpmap's encoding name ("" =
    // no description), clock (0 = the sample rate) and channels (or
    // kRtpmapNoChannels / kRtpmapOwnChannels), and the a=fmtp kind.
    int32_t sdpPayloadType;
    char sdpName[16];
    int32_t sdpClock;
    int32_t sdpChannels;
    int32_t sdpFmtp;           // SdpFmtpKind

    // The coder: its family (CodecFamily) and what sets the codec apart in
    // it (codecvariant.h: the AAC profile, the Opus application, the G.711
    // law; 0 for the other families).
    int32_t family;
    int32_t variant;
    // The bitrates offered (GetBitrateList); null: the single entry -1.
    CodecBitrateList bitrates;
    // Payload type 22's format byte: the bits that name the codec (bit 6
    // DIDE-24, bit 7 L24; DIDE-s sets 2 in the low bits, where the others
    // write their channels - 1).
    uint8_t formatBits;
    // The code of the compatibility blocks (CompatibilityCode).
    int32_t compatibilityCode;
    // The lowest sample rate it codes two channels at (Layer II: below 32 kHz
    // mono only); 0 = any.
    int32_t lowestStereoRate;
};

// The protocol of the row that ends the protocol menu.
constexpr int32_t kProtocolMenuEnd = -1;

struct ProtocolMenuRow {
    int32_t protocol; // ProtocolCode; kProtocolMenuEnd ends the table
    char name[64];
};

// The row of a codec number, or null for a number outside 0..27. Context 0
// is the only table; any other context also gives null.
const CodecTableRow* GetCodecInfo(int32_t codec, int32_t context);

// The bitrates in bit/s offered for a codec, channel count and sample rate
// (its row's list), ended by 0. The list lives in a buffer of the calling
// thread that its next call overwrites. Codecs without a list give the
// single entry -1.
int32_t* GetBitrateList(int32_t codec, int32_t channels, int32_t sampleRate);

// The protocol menu: link kinds in menu order, ended by a row with code
// kProtocolMenuEnd. Never null; every context gives the same table.
const ProtocolMenuRow* GetProtocolTable(int32_t context);

// Whether a codec's row offers a channel count / sample rate.
bool CodecOffersChannels(int32_t codec, int32_t channels);
bool CodecOffersRate(int32_t codec, int32_t sampleRate);

// Whether a codec's row has a flag (false for a number outside the table).
bool CodecHasFlag(int32_t codec, uint32_t flag);

// A codec's family (CodecFamilyNone for a number outside the table).
int32_t CodecFamilyOf(int32_t codec);

// Whether a codec codes two channels at a sample rate (its row's lowest
// stereo rate; true for a number outside the table).
bool CodecRateAllowsStereo(int32_t codec, int32_t sampleRate);

// Whether the renderer writes a codec into an MPEG Broadcast Wave file: the
// Layer II family.
bool CodecWritesBroadcastWave(int32_t codec);

// The upload windows' codec box: the codecs a recording is uploaded in, in
// the box's order. An entry outside the box is its last, and a stored codec
// the box does not offer is shown as the last entry: linear PCM in a WAV file.
constexpr int kUploadCodecCount = 3;
// The name the box shows for an entry (the last for one outside the box).
const char* UploadCodecName(int entry);
int32_t UploadCodecOf(int entry);
int UploadEntryOf(int32_t codec);

// Whether a packet time in ms is one a packet-time codec can make a frame of
// (false for every other codec: a packet time cannot change its frame).
bool CodecPacketTimeFits(int32_t codec, int32_t ptimeMs);

// The codec of an RFC 3551 static payload type the table has (the telephony
// codecs, L16 at its static rate), with the channels the type stands for;
// -1 for any other type.
int32_t CodecOfStaticPayloadType(int32_t payloadType, int32_t* channels);

// The row that receives an SDP encoding name (case-insensitive), or -1. The
// AAC family shares "mpeg4-generic" and is told apart by its fmtp.
int32_t CodecReceivingSdpName(const char* encodingName);
