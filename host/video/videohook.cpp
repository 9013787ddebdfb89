// The video encoder's output hook: every encoded access unit passes here on
// the encoder's thread. It records the unit into a running recording's
// companion MP4 and, on the audio-and-video links while live, sends it as
// RTP; the recorder and the RTP packetizer come with their own parts, so for
// now the hook decides only whether a unit is taken.
#include "host/livehost.h"

int VideoEncoderOutputCallback(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    CLiveLib* host = TheLiveLib;
    return host ? host->VideoEncoderOutput(data, length, ptsMicroseconds) : length;
}

int CLiveLib::VideoEncoderOutput(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    Q_UNUSED(data);
    EngineGateScope inside(engineGate);
    if (!inside)
        return length; // no engine: accepted and dropped
    if (!audioRunning.load(std::memory_order_acquire))
        return 0;
    encodedVideoMs.store(ptsMicroseconds / 1000, std::memory_order_relaxed);
    return 0;
}
