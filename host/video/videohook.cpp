// The video encoder's output hook: every encoded access unit passes here on
// the encoder's thread. It records the unit into a running recording's
// companion MP4 and, on the audio-and-video links while live, sends it as
// RTP; the RTP packetizer comes with its own part.
#include "host/livehost.h"

#include "host/recorder/recordfile.h"

int VideoEncoderOutputCallback(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    CLiveLib* host = TheLiveLib;
    return host ? host->VideoEncoderOutput(data, length, ptsMicroseconds) : length;
}

int CLiveLib::VideoEncoderOutput(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    EngineGateScope inside(engineGate);
    if (!inside)
        return length; // no engine: accepted and dropped
    if (!audioRunning.load(std::memory_order_acquire))
        return 0;
    encodedVideoMs.store(ptsMicroseconds / 1000, std::memory_order_relaxed);
    {
        // The unit goes to the recording unchanged, before the sender
        // rewrites its length words; stopping finishes the MP4 under the
        // same mutex, so no unit lands in a finished or freed file.
        std::lock_guard<std::mutex> lock(recordMutex);
        if (recorder && recording.load(std::memory_order_acquire))
            recorder->Video().WriteAccessUnit(data, length, ptsMicroseconds);
    }
    return 0;
}
