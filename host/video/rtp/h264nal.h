#pragma once
// The fields of an H.264 NAL unit's header (RFC 6184, section 1.3) that
// both the packetizer and the receiver read: one definition, so the two
// ends of the video link never disagree on them.
#include <cstdint>

namespace h264nal {

constexpr uint8_t kTypeMask = 0x1F;
// The fragmentation unit of the non-interleaved mode (FU-A).
constexpr uint8_t kFuA = 28;

} // namespace h264nal
