// A started and applied engine for the audio path tests: L16 over RTP (or
// the codec given), packets counted and dropped (or handed to a callback of
// the test's), 48 kHz on every side unless the stream's or the input's rate
// is set.
#pragma once
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/livelib.h"
#include "engine/instance/livelib_internal.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace audiotest {

inline std::atomic<int> packetsSent{0};

inline int32_t CountPacket(const char*, int32_t length, EngineSettings*)
{
    packetsSent.fetch_add(1);
    return length;
}

struct EngineConfig {
    int32_t channels = 2;       // network stream
    int32_t outputChannels = 2;
    int32_t latencyMs = 0;      // nonzero: 50 ms monitor delay
    int32_t monoInputSelect = 0;
    int32_t networkRate = 48000; // of the stream
    EngineSendCallback sendCallback = CountPacket;
    int32_t codec = CodecL16;
    int32_t inputRate = 48000;   // of the input device; the output's is 48 kHz
};

class Engine {
public:
    explicit Engine(const EngineConfig& config)
    {
        settings.codec = config.codec;
        settings.protocol = ProtocolRtp;
        settings.bitrate = 64000;
        settings.sampleRate = config.networkRate;
        settings.channels = config.channels;
        settings.inputRate = config.inputRate;
        settings.outputRate = 48000;
        settings.outputChannels = config.outputChannels;
        settings.latencyMs = config.latencyMs;
        settings.monoInputSelect = config.monoInputSelect;
        settings.sendCallback = config.sendCallback;
        LiveLibStart(&lib);
        if (lib)
            LiveLibApplySettings(&lib, &settings);
    }
    ~Engine() { LiveLibEnd(&lib); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Captured frames: capture channels (two when a mono stream selects its input).
    int32_t CaptureChannels() const { return settings.monoInputSelect ? 2 : settings.channels; }

    LiveLib* lib = nullptr;
    EngineSettings settings;
};

// Runs blocks of `frames` through the input path; returns the network blocks
// (the caller's buffers after each call) and the recording blocks, appended.
struct InputRun {
    std::vector<int32_t> network;
    std::vector<int32_t> recording;
};

} // namespace audiotest
