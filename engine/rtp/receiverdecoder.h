// The decoders of the receive path, behind one small interface.
//
// The receiver detects the stream format, splits each payload into coded units
// (one MPEG frame, one AAC access unit, one Opus packet, or the whole payload
// of a sample codec), and hands each unit to the decoder of its codec. A
// decoder turns one unit into interleaved int32 engine samples (a 16-bit
// sample in the upper 16 bits) at its own rate, never writing more than the
// room it is given, and reports what it learns about the stream (rate,
// channels, codec variant, bitrate) back through the format record. A codec's
// decoder and its way of splitting payloads are its family's
// (engine/rtp/coders.h).
//
// Each decoder's state belongs to the receiver that opened it; open and close
// run on the receiver's consumer thread when the format is (re)detected.
#pragma once
#include <cstdint>

// What the receiver knows about the incoming stream.
struct ReceiveStreamFormat {
    int32_t codec = -1;          // CodecType, -1 = not detected
    int32_t channels = 0;        // 1 or 2
    int32_t rate = 0;            // Hz of the decoded samples
    int32_t bitrate = 0;         // bit/s; a decoder may report the measured value
    int32_t sampleBits = 16;
    int32_t headerBytes = 0;     // payload header before the coded data (format byte of type 22, bitrate byte of type 21)
    int32_t aacCrc = 0;          // ADTS frames carry a CRC
    int32_t objectType = 0;      // AAC audio object type reported by the decoder
    int32_t sip = 0;             // negotiated over SIP: AAC as AU-header sections, no payload header
    char config[128] = {};       // AAC over SIP: the AudioSpecificConfig from the SDP as hex text
};

enum ReceiveDecodeStatus : int32_t {
    ReceiveDecodeError = -1,  // the unit could not be decoded; nothing written
    ReceiveDecodeNoRoom = -2, // the unit's output does not fit maxFrames; nothing written
};

struct ReceiveDecoder {
    const char* name;
    // Opens a decoder for `format`. `unit` (may be null with bytes 0) is the
    // first coded unit, from which a decoder may learn channels, rate or object
    // type; it updates `format` accordingly. Returns the decoder state, or null
    // when it cannot decode this stream.
    void* (*open)(ReceiveStreamFormat* format, const uint8_t* unit, int32_t bytes);
    // Decodes one unit into out (format->channels samples per frame, at most
    // maxFrames frames). Returns the frames written or a ReceiveDecodeStatus.
    // When the stream changes (rate, channels, codec variant, bitrate) the
    // decoder updates `format`; the frames it returns are already in the new layout.
    int32_t (*decode)(void* state, const uint8_t* unit, int32_t bytes, int32_t* out, int32_t maxFrames,
                      ReceiveStreamFormat* format);
    void (*close)(void* state);
};

// The decoder of a codec (its family's), or null when this build cannot
// decode it.
const ReceiveDecoder* FindReceiveDecoder(int32_t codec);
// Puts another decoder in place of a codec's own (null restores it), for
// tests and for decoders that live outside the engine. Call it while no
// receiver detects a format.
void SetReceiveDecoder(int32_t codec, const ReceiveDecoder* decoder);
