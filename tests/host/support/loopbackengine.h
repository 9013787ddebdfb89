// An engine stand-in for the audio systems' end-to-end tests: what the input
// slot hands over comes out of the output slot again, frame for frame, so a
// signal fed to the device's input can be checked at its output. Both calls
// run on the one device thread (input, then output), which alone touches the
// ring; the counters are read by the test. An output that runs on a clock of
// its own (not in step with the input) is given a cushion, as the engine's
// monitor has: it plays silence until the ring holds that much.
#pragma once
#include "host/livehost.h"
#include "tests/host/support/hosttestaccess.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace hosttest {

// The slots' formats as one line: input and output sample widths, input and
// output channels.
inline std::string DeviceFormats(CLiveLib& host)
{
    HostTestAccess fields(host);
    return std::to_string(fields.inputSampleBits.load()) + "/" + std::to_string(fields.outputSampleBits.load()) +
           " bits, " + std::to_string(fields.inputChannels.load()) + " in, " +
           std::to_string(fields.settings.outputChannels) + " out";
}

class LoopbackEngine {
public:
    static const EngineAudioCalls& Calls()
    {
        static const EngineAudioCalls calls{AudioIn, AudioOut, LiveLibSetParam};
        return calls;
    }
    // Empties the ring and the counts; only while no device runs.
    static void Reset()
    {
        Ring().assign(kRingFrames * 2, 0);
        readFrame() = 0;
        writeFrame() = 0;
        inputFrames().store(0);
        outputFrames().store(0);
        silentFrames().store(0);
        cushionFrames() = 0;
        playing() = false;
    }
    // The output waits for `frames` captured from here on (also after a
    // stop): what an earlier run left in the ring is dropped, or a start
    // would play it out as its cushion and then run dry while the input
    // was still starting. Only while no device runs.
    static void SetCushion(int64_t frames)
    {
        cushionFrames() = frames;
        playing() = false;
        readFrame() = writeFrame();
    }
    // Starts the host's engine with this stand-in in its place and the
    // microphone on.
    static void Install(CLiveLib& host)
    {
        host.StartEngine(0);
        Fields(host).engineAudio.store(&Calls());
        Fields(host).transmitting.store(true);
    }
    static int64_t InputFrames() { return inputFrames().load(); }
    static int64_t OutputFrames() { return outputFrames().load(); }
    // Output frames for which nothing had come in yet, once the cushion was
    // reached.
    static int64_t SilentFrames() { return silentFrames().load(); }

private:
    static constexpr int64_t kRingFrames = 48000 * 4;

    static int32_t* AudioIn(LiveLib**, int32_t* block, int32_t frames, int32_t)
    {
        std::vector<int32_t>& ring = Ring();
        for (int32_t i = 0; i < frames; ++i) {
            const int64_t at = (writeFrame()++ % kRingFrames) * 2;
            ring[size_t(at)] = block[2 * i];
            ring[size_t(at) + 1] = block[2 * i + 1];
        }
        // Frames the output fell behind by more than the ring holds are lost.
        readFrame() = std::max(readFrame(), writeFrame() - kRingFrames);
        inputFrames().fetch_add(frames);
        return block;
    }

    static void AudioOut(LiveLib**, int32_t* block, int32_t frames)
    {
        const std::vector<int32_t>& ring = Ring();
        if (!playing() && writeFrame() - readFrame() >= cushionFrames())
            playing() = true;
        if (!playing()) {
            std::fill(block, block + 2 * int64_t(frames), 0);
            outputFrames().fetch_add(frames);
            return;
        }
        int64_t silent = 0;
        for (int32_t i = 0; i < frames; ++i) {
            if (readFrame() < writeFrame()) {
                const int64_t at = (readFrame()++ % kRingFrames) * 2;
                block[2 * i] = ring[size_t(at)];
                block[2 * i + 1] = ring[size_t(at) + 1];
            } else {
                block[2 * i] = block[2 * i + 1] = 0;
                ++silent;
            }
        }
        outputFrames().fetch_add(frames);
        silentFrames().fetch_add(silent);
    }

    static std::vector<int32_t>& Ring()
    {
        static std::vector<int32_t> ring(kRingFrames * 2, 0);
        return ring;
    }
    static int64_t& readFrame()
    {
        static int64_t frame = 0;
        return frame;
    }
    static int64_t& writeFrame()
    {
        static int64_t frame = 0;
        return frame;
    }
    static int64_t& cushionFrames()
    {
        static int64_t frames = 0;
        return frames;
    }
    static bool& playing()
    {
        static bool started = false;
        return started;
    }
    static std::atomic<int64_t>& inputFrames()
    {
        static std::atomic<int64_t> frames{0};
        return frames;
    }
    static std::atomic<int64_t>& outputFrames()
    {
        static std::atomic<int64_t> frames{0};
        return frames;
    }
    static std::atomic<int64_t>& silentFrames()
    {
        static std::atomic<int64_t> frames{0};
        return frames;
    }
};

} // namespace hosttest
