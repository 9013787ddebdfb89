// The RTP header writer of the send path: the fixed 12-byte header, the
// header extensions the engine sends ("LS" receive statistics, the 40-byte
// compatibility blocks, "RI" on relay call requests), the one-byte payload
// headers of payload types 21 and 22, the choice of payload type and RTP
// clock per codec, and the relay keep-alive and call-request packets.
//
// Pure functions over caller-owned buffers; each returns the bytes written.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "engine/base/rtppayloadtypes.h"

#include <cstddef>
#include <cstdint>

constexpr int kRtpHeaderBytes = 12;
constexpr int kRtpVersion2 = 0x80;
constexpr int kRtpExtensionBit = 0x10;
constexpr int kRtpMarkerBit = 0x80;

constexpr int kStatisticsExtensionBytes = 8;     // "LS", one word
constexpr int kCompatibilityBlockBytes = 40;     // own 4-byte extension header + nine words
constexpr int kCallRequestExtensionBytes = 8;    // "RI", one word
constexpr int kMpegAudioHeaderBytes = 4;         // RFC 2250: must-be-zero and fragment offset
constexpr int kAuHeaderSectionBytes = 4;         // RFC 3640 AAC-hbr: length word + one AU header
constexpr int kMaxAuPerPacket = 15;              // keeps the AU-headers-length in its low byte
constexpr int kCallRequestBytes = kRtpHeaderBytes + kCallRequestExtensionBytes;

// How a codec's packets are typed and clocked.
enum class RtpClock : int32_t {
    Native,     // increment as counted (samples of the network rate, or of the codec's clock)
    Mpeg90kHz,  // RFC 2250: 90 kHz, increment x 90000 / network rate
};

struct PayloadChoice {
    int32_t payloadType;    // 0..127
    RtpClock clock;
    bool markerEveryPacket; // AAC over SIP (RFC 3640)
    bool auHeaders;         // AAC over SIP: payloads carry an RFC 3640 AU-header section
};

// The codecs whose frames travel behind AU-header sections over SIP.
bool IsAacCodec(int32_t codec);

// Payload type and clock of a packet of `codec`. requestedType -1 = automatic;
// a requested type replaces the automatic one and keeps its number.
PayloadChoice ChoosePayloadType(int32_t codec, int32_t channels, int32_t protocol, int32_t requestedType,
                                bool compatibility);

// The format byte of payload type 22: bit 0 channels - 1 (DIDE-s: low bits 2),
// bits 3-5 the rate code, bit 6 DIDE-24, bit 7 L24.
uint8_t FormatByte(int32_t codec, int32_t channels, int32_t sampleRate);
// The rate code of bits 3-5: 0 44100, 2 88200, 3 96000, 4 176400, 5 192000,
// 6 384000, 1 any other rate.
int32_t RateCode(int32_t sampleRate);

// The fixed header. ssrcHost is written as its four bytes in host order.
int WriteRtpHeader(uint8_t* out, int payloadType, bool marker, bool extension, uint16_t sequence,
                   uint32_t timestamp, uint32_t ssrcHost);

// "LS": the receiver's sequence errors and its jitter in per mille of its
// latency target (both big-endian, clamped to 0..65535 and 0..1000).
int WriteStatisticsExtension(uint8_t* out, int32_t sequenceErrors, int32_t jitterPerMille);

// Compatibility blocks A and B (40 bytes each) from the settings.
void BuildCompatibilityBlocks(const EngineSettings* settings, uint8_t blockA[kCompatibilityBlockBytes],
                              uint8_t blockB[kCompatibilityBlockBytes]);

// The relay keep-alive: type 96, the display text without terminator as
// payload (cut to what fits in capacity). Returns the packet length.
int BuildRelayKeepAlive(uint8_t* out, size_t capacity, uint16_t sequence, uint32_t timestamp,
                        uint32_t ssrcHost, const char* displayText);
// The relay call request: type 97 with the "RI" extension carrying the
// callee number, 20 bytes.
int BuildCallRequest(uint8_t* out, uint16_t sequence, uint32_t timestamp, uint32_t ssrcHost,
                     uint32_t calleeNumber);

// The decimal number at the start of a text, read up to its first at sign
// ("1234@relay" -> 1234); 0 for an empty or non-numeric text. At most 63
// characters are looked at.
uint32_t LeadingNumber(const char* text);
