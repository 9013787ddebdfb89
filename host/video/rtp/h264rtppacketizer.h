// The RTP H.264 packetizer of the companion video: one NAL unit and its
// time in, datagrams out through a sink. Pure apart from the record it is
// handed (the sequence counter and the held SPS carry over between calls
// and links). The host's video sender owns one record and uses it on the
// encoder's thread only.
//
// Packets: a 12-byte RTP header (payload type kPtH264Video, SSRC
// 78 56 34 12, a 90 kHz timestamp), then
// - a NAL unit of up to kH264RtpSingleNalLimit bytes as it is (marker on
//   slices, types 1 and 5);
// - an SPS is held, not sent: it goes out in front of the next PPS as
//   "SPS 00 00 01 PPS" in one packet (marker clear);
// - a longer unit as FU-A fragments of up to kH264RtpFragmentBytes bytes
//   after the two FU bytes; start bit on the first, end bit and marker on
//   the last; the sink is told to pause 1 ms before every fifth fragment.
#pragma once
#include <cstddef>
#include <cstdint>

// Payload bytes of one FU-A fragment: 12 + 2 + 1400 = 1414-byte datagrams
// stay within a common Ethernet MTU.
constexpr size_t kH264RtpFragmentBytes = 1400;
// A NAL unit of 1401 bytes (1400 after its header byte) would leave as one
// fragment that is both first and last, which RFC 6184 does not allow and
// receivers drop; up to this length a unit goes as one single-NAL packet
// (at most 1413 bytes).
constexpr size_t kH264RtpSingleNalLimit = kH264RtpFragmentBytes + 1;
constexpr size_t kH264RtpHeaderBytes = 12;
// An SPS of any length a single packet carries, with its 00 00 01.
constexpr size_t kH264RtpHeldSpsBytes = kH264RtpSingleNalLimit + 3;
// The largest packet: the parameter-set packet at its longest.
constexpr size_t kH264RtpPacketBytes = kH264RtpHeaderBytes + kH264RtpHeldSpsBytes + kH264RtpSingleNalLimit;

struct H264RtpState {
    uint32_t sequence = 0; // the low 16 bits go on the wire
    uint8_t heldSps[kH264RtpHeldSpsBytes] = {};
    size_t heldSpsLength = 0; // with the 00 00 01 behind the SPS; 0: none held
    uint8_t packet[kH264RtpPacketBytes] = {};
};

// One datagram; pauseBefore asks the sender to wait 1 ms before sending it.
using H264RtpSink = void (*)(void* context, const uint8_t* packet, size_t length, bool pauseBefore);

// One NAL unit (header byte first, no length, no start code). Answers 1
// when it was fragmented, 0 otherwise.
int H264RtpPacketizeNal(H264RtpState* state, const uint8_t* nal, size_t length, int64_t ptsMicroseconds,
                        H264RtpSink sink, void* context);

// The NAL unit at *at of an encoded access unit (4-byte big-endian length,
// then the unit), advancing *at past it. False at the end, and when a
// length runs past the end of the access unit (the rest is not read).
bool H264NextNal(const uint8_t* unit, size_t length, size_t* at, const uint8_t** nal, size_t* nalLength);

// Every NAL unit of an encoded access unit (4-byte big-endian lengths, no
// start codes), each sent straight from the unit's own bytes. A length
// that runs past the end of the access unit ends the walk. Answers the
// number of NAL units sent.
int H264RtpPacketizeAccessUnit(H264RtpState* state, const uint8_t* unit, size_t length, int64_t ptsMicroseconds,
                               H264RtpSink sink, void* context);

// The RTP timestamp of a presentation time: 90 kHz, the low 32 bits.
uint32_t H264RtpTimestamp(int64_t ptsMicroseconds);
