// Test fixture of the engine instance: a settings record with a send
// callback that keeps every packet, and an engine started and applied on it.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/livelib.h"
#include "engine/instance/livelib_internal.h"

#include "tests/support/packetcapture.h"

#include <cstdint>
#include <vector>

namespace enginetest {

using testsupport::Packet;
using Packets = testsupport::PacketCapture;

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

using testsupport::Be16;
using testsupport::Be32;

} // namespace enginetest
