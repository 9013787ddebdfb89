// The codec table: one row per codec number, with the channel counts and
// sample rates a codec offers and the names it is written and shown under;
// the bitrate lists offered for a codec, and the link kinds of protocol menus.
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

struct CodecTableRow {
    int32_t channelCounts[32]; // ended by 0; empty = not offered in menus
    int32_t sampleRates[32];   // Hz, ended by 0
    char shortName[16];        // also the phonebook keyword
    char menuName[32];         // "NI" = not offered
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

// The bitrates in bit/s offered for a codec, channel count and sample rate,
// ended by 0. The list lives in a buffer of the calling thread that its next
// call overwrites. Codecs without a list give the single entry -1.
int32_t* GetBitrateList(int32_t codec, int32_t channels, int32_t sampleRate);

// The protocol menu: link kinds in menu order, ended by a row with code
// kProtocolMenuEnd. Never null; every context gives the same table.
const ProtocolMenuRow* GetProtocolTable(int32_t context);

// Whether a codec's row offers a channel count / sample rate.
bool CodecOffersChannels(int32_t codec, int32_t channels);
bool CodecOffersRate(int32_t codec, int32_t sampleRate);
