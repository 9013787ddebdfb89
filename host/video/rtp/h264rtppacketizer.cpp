/*
 * Turns H.264 NAL units into RTP datagrams handed to the caller's sink. H264RtpPacketizeAccessUnit
 * walks the length-prefixed units with H264NextNal and passes each one to H264RtpPacketizeNal,
 * which writes the 12-byte header through WriteHeader. A short unit goes whole, an SPS is held in
 * the state until a PPS carries it in front, and a longer unit is split into FU-A fragments. The
 * state's sequence counter advances once per datagram and carries over between calls.
 */
#include "host/video/rtp/h264rtppacketizer.h"

#include "engine/base/rtppayloadtypes.h"
#include "host/video/rtp/h264nal.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kRtpVersion2 = 0x80;
constexpr uint8_t kMarker = 0x80;
// The stream's fixed synchronisation source; the peers expect it.
constexpr uint8_t kSsrc[4] = {0x78, 0x56, 0x34, 0x12};
constexpr uint8_t kStartCode[3] = {0x00, 0x00, 0x01};

constexpr uint8_t kNalNriMask = 0xE0;
constexpr uint8_t kNalSliceNonIdr = 1;
constexpr uint8_t kNalSliceIdr = 5;
constexpr uint8_t kNalSps = 7;
constexpr uint8_t kNalPps = 8;
constexpr uint8_t kFuStart = 0x80;
constexpr uint8_t kFuEnd = 0x40;
// Every fifth fragment of a unit waits 1 ms, spreading a keyframe out.
constexpr int kFragmentsPerBurst = 5;

void WriteHeader(uint8_t* packet, bool marker, uint32_t sequence, uint32_t timestamp)
{
    packet[0] = kRtpVersion2;
    // The marker bit shares the second byte with the payload type.
    packet[1] = uint8_t(kPtH264Video) | (marker ? kMarker : 0);
    // Only bits 0 to 15 of the counter reach the wire; the state keeps counting past 65535.
    packet[2] = uint8_t(sequence >> 8);
    packet[3] = uint8_t(sequence);
    packet[4] = uint8_t(timestamp >> 24);
    packet[5] = uint8_t(timestamp >> 16);
    packet[6] = uint8_t(timestamp >> 8);
    packet[7] = uint8_t(timestamp);
    memcpy(packet + 8, kSsrc, sizeof kSsrc);
}

} // namespace

uint32_t H264RtpTimestamp(int64_t ptsMicroseconds)
{
    // The product is formed in 64 bits, then cut to 32; for example, 1,000,000 µs gives 90000.
    return uint32_t(ptsMicroseconds * 90000 / 1000000);
}

int H264RtpPacketizeNal(H264RtpState* state, const uint8_t* nal, size_t length, int64_t ptsMicroseconds,
                        H264RtpSink sink, void* context)
{
    if (length == 0)
        return 0;
    const uint32_t timestamp = H264RtpTimestamp(ptsMicroseconds);
    const uint8_t type = nal[0] & h264nal::kTypeMask;
    uint8_t* packet = state->packet;

    if (length <= kH264RtpSingleNalLimit) {
        size_t payload = 0;
        bool marker = false;
        // The SPS is copied with 00 00 01 behind it and nothing is sent; heldSps fits any SPS this
        // branch takes.
        if (type == kNalSps) {
            memcpy(state->heldSps, nal, length);
            memcpy(state->heldSps + length, kStartCode, sizeof kStartCode);
            state->heldSpsLength = length + sizeof kStartCode;
            return 0;
        }
        // The held SPS goes in front of the PPS; with heldSpsLength 0 the PPS goes alone. The held
        // SPS is kept, so every later PPS repeats it.
        if (type == kNalPps) {
            memcpy(packet + kH264RtpHeaderBytes, state->heldSps, state->heldSpsLength);
            payload = state->heldSpsLength;
        }
        marker = type == kNalSliceNonIdr || type == kNalSliceIdr;
        memcpy(packet + kH264RtpHeaderBytes + payload, nal, length);
        payload += length;
        WriteHeader(packet, marker, state->sequence++, timestamp);
        // A single packet never asks for a pause.
        sink(context, packet, kH264RtpHeaderBytes + payload, false);
        return 0;
    }

    // An SPS too long for one packet goes out fragmented like any unit; the
    // next PPS must not carry an older one in front of it.
    if (type == kNalSps)
        state->heldSpsLength = 0;
    uint8_t* fu = packet + kH264RtpHeaderBytes;
    // FU indicator: the unit's NRI bits with type 28. The unit's own type moves into the FU
    // header, and its header byte is not copied, because at starts at 1.
    fu[0] = uint8_t((nal[0] & kNalNriMask) | h264nal::kFuA);
    fu[1] = uint8_t(kFuStart | type);
    size_t at = 1;
    int fragment = 0;
    while (at < length) {
        ++fragment;
        // Example: a 3000-byte unit has 2999 bytes after its header, sent as 1400, 1400 and 199;
        // the third gets the end bit and the marker.
        size_t take = std::min(length - at, kH264RtpFragmentBytes);
        bool last = at + take == length;
        if (last)
            fu[1] = uint8_t((fu[1] & ~kFuStart) | kFuEnd);
        memcpy(fu + 2, nal + at, take);
        WriteHeader(packet, last, state->sequence++, timestamp);
        // fragment counts from 1, so fragments 5, 10 and so on ask for the pause.
        sink(context, packet, kH264RtpHeaderBytes + 2 + take, fragment % kFragmentsPerBurst == 0);
        // Only the first fragment keeps the start bit.
        fu[1] = uint8_t(fu[1] & ~kFuStart);
        at += take;
    }
    return 1;
}

bool H264NextNal(const uint8_t* unit, size_t length, size_t* at, const uint8_t** nal, size_t* nalLength)
{
    // Testing *at > length first keeps length - *at from wrapping.
    if (*at > length || length - *at < 4)
        return false;
    const uint8_t* word = unit + *at;
    size_t n = (size_t(word[0]) << 24) | (size_t(word[1]) << 16) | (size_t(word[2]) << 8) | size_t(word[3]);
    // n is checked against the bytes left after its own four, so *at never passes length.
    if (n > length - *at - 4)
        return false;
    *nal = word + 4;
    *nalLength = n;
    *at += 4 + n;
    return true;
}

int H264RtpPacketizeAccessUnit(H264RtpState* state, const uint8_t* unit, size_t length, int64_t ptsMicroseconds,
                               H264RtpSink sink, void* context)
{
    int sent = 0;
    size_t at = 0;
    const uint8_t* nal = nullptr;
    size_t nalLength = 0;
    while (H264NextNal(unit, length, &at, &nal, &nalLength)) {
        // A zero-length unit is skipped and not counted.
        if (nalLength == 0)
            continue;
        H264RtpPacketizeNal(state, nal, nalLength, ptsMicroseconds, sink, context);
        // A held SPS is counted too, though nothing is sent for it yet.
        ++sent;
    }
    return sent;
}
