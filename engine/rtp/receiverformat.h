// Format detection of the receive path: from the payload type, the first bytes
// of a payload (MPEG audio, ADTS and LOAS frame headers, the format byte of
// type 22, the Opus table-of-contents byte), the SIP negotiation, or, for raw
// UDP, the station's own send format. Also the splitting of a payload into the
// coded units its decoder takes.
#pragma once
#include <cstdint>

#include "engine/rtp/coders.h" // UnitCallback, PayloadSplitter
#include "engine/rtp/receiver.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/rtpheader.h" // kMpegAudioHeaderBytes

// RTP payload types with a fixed meaning on these links (the RFC 3551 static
// types of the codecs are in their codec rows).
enum ReceivePayloadType : int32_t {
    PayloadMpegAudio = kPtMpegAudio,   // RFC 2250: a 4-byte header precedes the frames
    PayloadOpus = kPtOpusByte,         // a bitrate byte precedes the Opus packet
    PayloadFormatByte = kPtFormatByte, // DIDE family and L24: a format byte precedes the samples
    PayloadFirstDynamic = kPtFirstDynamic,
    PayloadCompatAac = kPtDynamic,     // frames with their own headers (another maker's codecs)
};

struct FormatContext {
    int32_t protocol = 0;
    const SipReceiveFormat* sip = nullptr; // the SIP negotiation, null outside SIP
    // The own send format, taken by SIP clear mode, an unnegotiated SIP type and raw UDP.
    int32_t sendCodec = 0;
    int32_t sendBitrate = 0; // bit/s
    int32_t sendChannels = 1;
    int32_t sendRate = 48000;
};

// Detects the format of a stream from one payload. Returns true and fills
// `format` when it could tell; *takeType is set when the SIP side should take
// this payload type as its receive type.
bool DetectFormat(const FormatContext* context, int32_t payloadType, const uint8_t* payload, int32_t bytes,
                  ReceiveStreamFormat* format, bool* takeType);

// MPEG audio Layer II frame header (with or without CRC): rate, channels,
// bitrate and frame length with padding. False for anything else, including
// Layer III and reserved indices.
struct Mp2Header {
    int32_t rate;
    int32_t channels;
    int32_t bitrateKbps;
    int32_t frameBytes;
};
bool ParseMp2Header(const uint8_t* bytes, int32_t length, Mp2Header* header);

// Splits a payload (after its payload header) into coded units for the
// decoder of format->codec, as the codec's family splits its payloads (the
// whole payload is one unit for a family without a splitter). Calls
// unit(context, bytes, length) per unit in order until it returns false.
// Returns false when the payload's framing did not add up (the caller counts
// a decode error); units before the fault are still handed out.
bool SplitUnits(const ReceiveStreamFormat* format, const uint8_t* payload, int32_t bytes, UnitCallback unit,
                void* context);
// The same with the splitter of the codec's family found before
// (PayloadSplitterOf): a receiver finds its stream's once, when it opens the
// decoder, since a decoder changes the codec only within its family.
PayloadSplitter PayloadSplitterOf(int32_t codec);
bool SplitUnitsWith(PayloadSplitter split, const ReceiveStreamFormat* format, const uint8_t* payload, int32_t bytes,
                    UnitCallback unit, void* context);
