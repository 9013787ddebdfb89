// The coders of the RTP paths, one per codec family: the encoder the send
// path codes a codec's frames with, the decoder the receive path reads them
// with, and how a received payload splits into the units that decoder takes.
// A codec's row in the codec table names its family and what sets it apart
// there (engine/base/codectable.h); the coders never ask for a codec number.
// Each family's coder is a file of its own: codermp2.cpp, coderaac.cpp,
// coderopus.cpp, coderpcm.cpp (L16 and L24), coderg711.cpp, coderg722.cpp and
// coderdide.cpp (DIDE and DIDE-24, and DIDE-s).
//
// The coders are constant, for any thread to read; the states of the
// encoders and decoders they open belong to whoever opens them
// (senderencoder.h, receiverdecoder.h).
#pragma once
#include <cstdint>

struct SendEncoder;         // senderencoder.h
struct ReceiveDecoder;      // receiverdecoder.h
struct ReceiveStreamFormat; // receiverdecoder.h

// Splitting a payload into units: calls unit(context, bytes, length) per
// unit in order until it returns false. A splitter returns false when the
// payload's framing did not add up (the caller counts a decode error); units
// before the fault are still handed out.
using UnitCallback = bool (*)(void* context, const uint8_t* unit, int32_t length);
using PayloadSplitter = bool (*)(const ReceiveStreamFormat* format, const uint8_t* payload, int32_t bytes,
                                 UnitCallback unit, void* context);

struct RtpCoder {
    const SendEncoder* encoder;
    const ReceiveDecoder* decoder;
    // How a payload splits into the decoder's units (SplitUnits); null: the
    // whole payload is one unit.
    PayloadSplitter split;
};

extern const RtpCoder kMp2Coder;
extern const RtpCoder kAacCoder;
extern const RtpCoder kOpusCoder;
extern const RtpCoder kL16Coder;
extern const RtpCoder kL24Coder;
extern const RtpCoder kG711Coder;
extern const RtpCoder kG722Coder;
extern const RtpCoder kDideCoder;
extern const RtpCoder kDideSCoder;

// The coder of a codec's family; null for a number outside the codec table
// and for a codec of no family here (it sends nothing and is not decoded).
const RtpCoder* FindRtpCoder(int32_t codec);
