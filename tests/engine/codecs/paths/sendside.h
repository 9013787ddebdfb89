// The send path's payload header choices, through a translation unit of their
// own: the send and receive headers of the RTP area both name the RFC 2250
// header length, so one file cannot include both.
#pragma once
#include <cstdint>

int32_t SendPayloadType(int32_t codec, int32_t channels, int32_t protocol);
uint8_t SendFormatByte(int32_t codec, int32_t channels, int32_t sampleRate);
