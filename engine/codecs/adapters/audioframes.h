// Frame headers of the coded audio the engine sends and receives: MPEG audio
// Layer II frame headers, AAC ADTS headers, the LOAS sync word, and the
// RFC 3640 (AAC-hbr) AU-header section that carries AAC frames over SIP.
// Plain functions over bytes; every length comes in beside its buffer.
#pragma once
#include <cstdint>

// An MPEG-1 or MPEG-2 (low sampling frequency) Layer II frame header.
struct MpegAudioHeader {
    int32_t version;       // 1 MPEG-1, 2 MPEG-2
    int32_t bitrate;       // bit/s
    int32_t sampleRate;    // Hz
    int32_t mode;          // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int32_t modeExtension; // joint-stereo bound
    int32_t channels;      // 1 for mono, else 2
    bool protection;       // a 16-bit CRC follows the header
    bool padding;
    int32_t frameBytes;    // header included
};

constexpr int32_t kMpegFrameSamples = 1152; // per channel, Layer II
constexpr int32_t kMpegMaxFrameBytes = 1729; // 384 kbit/s at 32 kHz, padded

// Reads a Layer II header from the first 4 bytes. False for anything else:
// too few bytes, no sync, MPEG-2.5, Layer I or III, free-format or reserved
// bitrate, reserved sampling rate.
bool ParseMpegAudioHeader(const uint8_t* data, int32_t bytes, MpegAudioHeader* header);

// Layer II bitrates in bit/s by header index 1..14 (0 for other indices).
int32_t MpegLayer2Bitrate(int32_t version, int32_t index);

// An AAC ADTS header (MPEG-2 or MPEG-4 ID).
struct AdtsHeader {
    int32_t objectType;    // profile + 1: 1 Main, 2 LC, 3 SSR, 4 LTP
    int32_t rateIndex;
    int32_t sampleRate;    // of the AAC core, Hz
    int32_t channelConfig; // 0 = in a program config element
    bool crcPresent;
    int32_t headerBytes;   // 7, or 9 with CRC
    int32_t frameBytes;    // header included
};

constexpr int32_t kAdtsHeaderBytes = 7;

// Whether data starts as a receiver first takes an ADTS frame to start: a
// header's bytes, the sync word, layer 0, either ID, with or without CRC
// (ParseAdtsHeader checks the rest).
bool StartsAsAdts(const uint8_t* data, int32_t bytes);

// The frame length an ADTS header gives, header included (the header's
// kAdtsHeaderBytes at data); not checked against anything.
int32_t AdtsFrameBytes(const uint8_t* header);

// Reads an ADTS header; false without sync, with layer bits other than 0, a
// reserved rate index, or a frame length shorter than its header.
bool ParseAdtsHeader(const uint8_t* data, int32_t bytes, AdtsHeader* header);

// AAC sampling frequency by index 0..12; 0 for other indices.
int32_t AacRateFromIndex(int32_t index);

// A LOAS AudioSyncStream frame (sync 0x2B7): its total length including the
// 3-byte sync header, or 0 when the bytes do not start with the sync word.
int32_t LoasFrameBytes(const uint8_t* data, int32_t bytes);

// RFC 3640 AU-header section for AAC-hbr (sizeLength 13, indexLength 3,
// index-delta 0): 16-bit AU-headers-length in bits, then one 16-bit header
// per access unit.
constexpr int32_t kAuMaxFrames = 15;
constexpr int32_t kAuMaxBytes = 8191; // 13-bit size field

// Writes the section for count AUs; returns its bytes (2 + 2 × count), or 0
// when count is not 1..kAuMaxFrames, a size is outside 0..kAuMaxBytes or the
// section does not fit capacity.
int32_t WriteAuHeaderSection(uint8_t* out, int32_t capacity, const int32_t* auSizes, int32_t count);

// Reads the section at the start of a payload into auSizes (room for
// maxCount). Returns the AU count when the section and the sizes add up to
// exactly the payload length, else -1 (the caller decodes the payload whole).
int32_t ParseAuHeaderSection(const uint8_t* payload, int32_t bytes, int32_t* auSizes, int32_t maxCount);
