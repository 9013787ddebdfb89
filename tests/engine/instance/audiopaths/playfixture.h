// A file playing through a test engine: a stereo ramp whose frame i holds
// i % 2000 + 1 on both channels (never 0, consecutive frames differ by one),
// probed and handed to the engine's player as the host does.
#pragma once
#include "../../files/renderfixture.h"
#include "enginefixture.h"

#include <string>

namespace audiotest {

constexpr int32_t kRampPeriod = 2000;

// The ramp value a 32-bit engine sample carries (0 for silence).
inline int32_t RampValue(int32_t sample)
{
    return sample >> 16;
}

// The value that follows `value` in the ramp.
inline int32_t NextRampValue(int32_t value)
{
    return value % kRampPeriod + 1;
}

inline std::string RampFile(const std::string& name, int frames)
{
    std::string path = wavfixture::TempPath(name);
    wavfixture::WriteFile(path, wavfixture::Wav16(2, 48000, frames, [](int i, int) { return i % kRampPeriod + 1; }));
    return path;
}

class PlayingFile {
public:
    PlayingFile(Engine& engine, const std::string& name, int frames) : items_({RampFile(name, frames)})
    {
        RenderRequest probe = renderfixture::Request(items_, kRenderNoEncoding);
        probe.mode = RenderModeProbe;
        renderfixture::Render(probe);
        PlayRequest request;
        request.channels = 2;
        request.items = items_.data();
        request.itemCount = items_.size();
        request.firstItem = 0;
        request.sampleRate = 48000;
        LiveLibPlayInit(&engine.lib, request);
        LiveLibSetPlaying(&engine.lib, 1);
    }

private:
    renderfixture::Items items_;
};

} // namespace audiotest
