// Packet capture of the tests: a send callback that keeps a copy of every
// packet handed to it, from any thread, and big-endian reads of the copies.
#pragma once
#include "engine/base/enginesettings.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace testsupport {

using Packet = std::vector<uint8_t>;

class PacketCapture {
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

inline uint16_t Be16(const Packet& p, size_t at) { return uint16_t((p[at] << 8) | p[at + 1]); }
inline uint32_t Be32(const Packet& p, size_t at)
{
    return (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3];
}

} // namespace testsupport
