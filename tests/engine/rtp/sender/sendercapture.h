// Test fixture of the send path: a settings record whose send callback keeps
// every packet, and a sender set up on it.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/rtp/sender.h"

#include "tests/support/packetcapture.h"

#include <cstdint>
#include <vector>

namespace sendertest {

using testsupport::Packet;
// Every packet handed to the send callback, from any thread.
using Capture = testsupport::PacketCapture;

inline void FillSettings(EngineSettings& s, int32_t codec, int32_t channels, int32_t rate, int32_t protocol)
{
    s.codec = codec;
    s.channels = channels;
    s.sampleRate = rate;
    s.inputRate = rate;
    s.outputRate = 48000;
    s.outputChannels = 2;
    s.protocol = protocol;
    s.bitrate = 64000;
    s.sendCallback = &Capture::Callback;
}

using testsupport::Be16;
using testsupport::Be32;
inline int PayloadType(const Packet& p) { return p[1] & 0x7F; }
inline bool Marker(const Packet& p) { return (p[1] & 0x80) != 0; }
inline bool HasExtension(const Packet& p) { return (p[0] & 0x10) != 0; }
// Offset of the payload (after the header and any extension).
inline size_t PayloadOffset(const Packet& p)
{
    size_t at = 12;
    if (HasExtension(p))
        at += 4 + 4 * size_t(Be16(p, 14));
    return at;
}

} // namespace sendertest
