// Test fixture of the send path: a settings record whose send callback keeps
// every packet, and a sender set up on it.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/rtp/sender.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace sendertest {

using Packet = std::vector<uint8_t>;

// Every packet handed to the send callback, from any thread.
class Capture {
public:
    static int Callback(const char* data, int32_t length, EngineSettings*)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        packets_.emplace_back(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + length);
        return length;
    }
    static std::vector<Packet> Take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Packet> taken;
        taken.swap(packets_);
        return taken;
    }

private:
    static inline std::mutex mutex_;
    static inline std::vector<Packet> packets_;
};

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

inline uint16_t Be16(const Packet& p, size_t at) { return uint16_t((p[at] << 8) | p[at + 1]); }
inline uint32_t Be32(const Packet& p, size_t at)
{
    return (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3];
}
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
