// The station record: one studio, stream server or colleague's codec, as the
// phonebook readers, the station editor and the station URI fill it and the
// engine reads it. It is copied by value (across signals, into phonebooks),
// so it is fixed in size and holds no pointers.
#pragma once
#include "engine/base/protocolcode.h"

#include <cstdint>

constexpr int kStationTextSize = 256; // at most 255 characters and the terminator

// answerMode of a station, as the phonebook writes it.
constexpr uint8_t kStationAnswerOwnFormat = 0;   // "force format": answer with the own format
constexpr uint8_t kStationAnswerSymmetric = 255; // "symmetric": take the caller's format

struct StationProfile {
    char folder[kStationTextSize];        // group/folder name
    char name[kStationTextSize];          // display name
    char server[kStationTextSize];        // host[:port], SIP user@host, or stream server
    char user[kStationTextSize];          // SIP account user, stream source user
    char password[kStationTextSize];      // never traced
    char mount[kStationTextSize];         // stream mount point (discovery: connected-to)
    char description[kStationTextSize];
    char streamTitle[kStationTextSize];   // stream metadata title
    char sdpAttributes[kStationTextSize]; // extra SDP attribute lines, each ended by "\n"
    char secureSeed[kStationTextSize];    // PIN seed text of a PIN-protected station
    int32_t protocol;                     // ProtocolCode
    uint8_t globalRtpUdp;                 // 1 = the global settings replace the columns below
    uint8_t upload64Max;
    uint8_t sendPassword;
    uint8_t filterOnPassword;
    uint16_t extraJitterMs;               // lower half of the jitter word
    uint16_t dynamicJitter;               // upper half of the jitter word
    int32_t bitrate;                      // send bitrate, bit/s
    uint8_t compMode;                     // CompatibilityMode
    uint8_t compCodec;                    // CompatibilityCodec
    int32_t compBitrate;                  // bit/s
    uint8_t codec;                        // send CodecType; 255 = none
    uint8_t channels;                     // 1 or 2
    int32_t sampleRate;                   // Hz
    uint8_t reqCodec;                     // requested receive CodecType; 255 = none
    uint8_t reqChannels;
    int32_t reqBitrate;                   // bit/s
    int32_t reqSampleRate;                // Hz
    char stunServer[kStationTextSize];    // host[:port]; empty = no STUN
    uint8_t answerMode;                   // kStationAnswerSymmetric or kStationAnswerOwnFormat
    uint8_t qos;                          // 64 audio/video, 128 voice, 46 EF, other as is
    uint8_t frames;                       // frames per packet, 0 to 4
    int32_t locked;                       // 1 = may not be edited or deleted
    uint16_t videoHeight;                 // lower half of the video size word; 0 = none
    uint16_t videoWidth;                  // upper half of the video size word
    int32_t videoBitrate;                 // kbit/s
    int32_t videoKeyInterval;             // full-frame interval
    int32_t videoFrameRate;               // 0 = default
    int32_t ptime;                        // SDP packet time, ms; 0 = none
    uint8_t pushToTalk;
    uint8_t autoRecord;
    int32_t opusCbr;                      // Opus constant bitrate
    uint8_t streamCloning;
    uint8_t clearMode;                    // clear-mode (transparent) call
};

static_assert(sizeof(StationProfile) == 2900, "StationProfile is a fixed 2900-byte record");

// The two jitter values as the one 32-bit word that settings carry:
// extraJitterMs in the lower half, dynamicJitter in the upper.
inline uint32_t StationJitterWord(const StationProfile& station)
{
    return uint32_t(station.extraJitterMs) | (uint32_t(station.dynamicJitter) << 16);
}

inline void SetStationJitterWord(StationProfile& station, uint32_t word)
{
    station.extraJitterMs = uint16_t(word & 0xFFFF);
    station.dynamicJitter = uint16_t(word >> 16);
}

// The video size as one 32-bit word: width in the upper half, height in the lower.
inline uint32_t StationVideoSizeWord(const StationProfile& station)
{
    return (uint32_t(station.videoWidth) << 16) | uint32_t(station.videoHeight);
}

inline void SetStationVideoSizeWord(StationProfile& station, uint32_t word)
{
    station.videoWidth = uint16_t(word >> 16);
    station.videoHeight = uint16_t(word & 0xFFFF);
}

// The ProtocolCode of a phonebook keyword, compared without regard to case:
// "sip" reads as 34 like "rovad", and every keyword not in the table as 32.
int32_t ProtocolFromKeyword(const char* keyword);

// The keyword a phonebook file holds for a code; codes not in the table are
// written "rtp".
const char* ProtocolKeyword(int32_t protocol);
