// RTP payload types with a fixed meaning on this system's links (RFC 3551
// static types and the types of this system's own payload formats).
#pragma once
#include <cstdint>

constexpr int32_t kPtPcmu = 0;
constexpr int32_t kPtPcma = 8;
constexpr int32_t kPtG722 = 9;           // 8 kHz RTP clock for 16 kHz audio
constexpr int32_t kPtL16Stereo = 10;     // 44100 Hz
constexpr int32_t kPtL16Mono = 11;       // 44100 Hz
constexpr int32_t kPtMpegAudio = 14;     // RFC 2250: 4-byte header, 90 kHz clock
constexpr int32_t kPtH264Video = 14;     // the companion video (RFC 6184 packets, 90 kHz clock) on its own socket
constexpr int32_t kPtOpusByte = 21;      // Opus behind a one-byte bitrate header
constexpr int32_t kPtFormatByte = 22;    // DIDE family and L24 behind a one-byte format header
constexpr int32_t kPtFirstDynamic = 96;
constexpr int32_t kPtRelayKeepAlive = 96;
constexpr int32_t kPtDynamic = 97;       // L16/L24 over SIP, compatibility mode, relay call request
constexpr int32_t kPtDynamicOpus = 96;   // the SDP's default dynamic type for Opus
