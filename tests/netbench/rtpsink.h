// An RTP sink for the engine's network tests: receives RTP on a loopback
// port, strips each packet down to its codec payload and writes the payload
// stream to a file (or keeps it), together with a record of every header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace netbench {

// One parsed RTP packet (views into the datagram).
struct RtpView {
    int version = 0;
    bool marker = false;
    int payloadType = 0;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;              // read big-endian
    int csrcCount = 0;
    bool hasExtension = false;
    uint16_t extensionProfile = 0;  // the first two bytes of the extension ("LS" = 0x4C53)
    int extensionWords = 0;
    const uint8_t* extension = nullptr; // the extension's data words
    const uint8_t* payload = nullptr;
    int payloadLength = 0;
};

// Parses a datagram; false when it is not a whole RTP version 2 packet
// (too short, CSRCs, extension or padding beyond its end).
bool RtpParse(const uint8_t* data, int length, RtpView* view);

// How much of the payload belongs to the payload format rather than the codec.
enum class PayloadStrip : int32_t {
    None,          // the payload as it is
    ByType,        // PT 14: the 4-byte RFC 2250 header; PT 21 and 22: the one-byte header
    AuHeaders,     // an RFC 3640 AU-header section (AAC over SIP)
};

// The codec bytes of a packet's payload; empty when the payload format's own
// header is malformed.
std::vector<uint8_t> StripPayload(const RtpView& view, PayloadStrip strip);

struct SinkRecord {
    RtpView header;     // payload pointers are not kept
    int datagramLength = 0;
    int64_t arrivalUs = 0;
};

class RtpSink;

// Listens on 127.0.0.1:port (0 = a free port); writes the stripped payloads to
// path when it is not empty. Null when the socket cannot be opened.
RtpSink* RtpSinkStart(uint16_t port, PayloadStrip strip, const std::string& path);
uint16_t RtpSinkPort(const RtpSink* sink);
// Waits until `count` RTP packets have arrived (malformed ones not counted);
// false at the deadline.
bool RtpSinkWaitFor(const RtpSink* sink, uint64_t count, int timeoutMs);
// Stops the sink; the records and the payload stream stay readable until
// RtpSinkFree.
void RtpSinkStop(RtpSink* sink);
const std::vector<SinkRecord>& RtpSinkRecords(const RtpSink* sink);
const std::vector<uint8_t>& RtpSinkPayload(const RtpSink* sink);
uint64_t RtpSinkMalformed(const RtpSink* sink);
void RtpSinkFree(RtpSink* sink);

} // namespace netbench
