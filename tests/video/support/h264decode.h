// Encoded access units decoded back with libavcodec (tests only), and the
// walk over an access unit's length-prefixed NAL units.
#pragma once
#include <cstdint>
#include <vector>

#include "testpictures.h"

namespace videotest {

struct AccessUnit {
    std::vector<uint8_t> bytes; // 4-byte lengths, no start codes
    int64_t pts = 0;
};

// The NAL units of an access unit; false when a length runs past its end.
bool SplitLengthPrefixed(const std::vector<uint8_t>& unit, std::vector<std::vector<uint8_t>>* nals);

struct DecodedPicture {
    PlanarPicture picture;
    int64_t pts = 0;
};

// Decodes every unit (as Annex B, one packet each, with its time) and
// drains the decoder. False when libavcodec refused the stream.
bool DecodeH264(const std::vector<AccessUnit>& units, std::vector<DecodedPicture>* pictures);

} // namespace videotest
