// Test fixture of the engine instance: a settings record with a send
// callback that keeps every packet, and an engine started and applied on it.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/livelib.h"
#include "engine/livelib_internal.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace enginetest {

using Packet = std::vector<uint8_t>;

class Packets {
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

// The host's usual record for a link without a station.
inline void HostSettings(EngineSettings& s, int32_t protocol, int32_t codec, int32_t channels, int32_t rate)
{
    s.protocol = protocol;
    s.codec = codec;
    s.channels = channels;
    s.sampleRate = rate;
    s.bitrate = 64000;
    s.inputRate = 48000;
    s.outputRate = 48000;
    s.outputChannels = 2;
    s.latencyMs = 80;
    s.jitterMs = 100;
    s.meterReleaseMs = 300;
    s.interopProfile = 31;
    s.sendCallback = &Packets::Callback;
}

struct Engine {
    LiveLib* cell = nullptr;
    EngineSettings settings;
    Engine() { LiveLibStart(&cell); }
    ~Engine() { LiveLibEnd(&cell); }
    LiveLib* lib() const { return cell; }
};

inline uint16_t Be16(const Packet& p, size_t at) { return uint16_t((p[at] << 8) | p[at + 1]); }
inline uint32_t Be32(const Packet& p, size_t at)
{
    return (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3];
}

} // namespace enginetest
