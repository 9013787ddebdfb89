// An exclusive-mode stream on an ALSA hardware PCM, in the shape of the
// capture and render services. Opened non-blocking; the stream loop waits on
// the PCM's poll descriptors (attached to the capture event) beside its stop
// event, and an overrun or underrun is recovered where it is met.
//
// Threads: open and the probe on the set-up thread; everything else on the
// stream loop's thread once started.
#pragma once
#include "host/audio/coreaudio/alsaformat.h"
#include "host/audio/coreaudio/coreaudio.h"

#include <memory>
#include <string>
#include <vector>

namespace coreaudio {

// An open PCM without parameters, for asking what the hardware takes.
class AlsaProbe {
public:
    AlsaProbe() = default;
    ~AlsaProbe();
    AlsaProbe(const AlsaProbe&) = delete;
    AlsaProbe& operator=(const AlsaProbe&) = delete;
    // 0 or a negative errno (-EBUSY while another program holds the device).
    int open(const std::string& device, Direction direction);
    bool isOpen() const { return pcm_ != nullptr; }
    void close();
    bool supports(const WaveFormat& format) const;

private:
    snd_pcm_t* pcm_ = nullptr;
};

class AlsaStream : public StreamControl, public CaptureClient, public RenderClient, public PollSource {
public:
    // Status::BufferSizeNotAligned when the hardware cannot take periods of
    // periodFrames: *alignedFrames then holds the nearest size it takes.
    static Status open(const std::string& device, Direction direction, const WaveFormat& format,
                       uint32_t periodFrames, std::unique_ptr<AlsaStream>* out, uint32_t* alignedFrames);
    ~AlsaStream() override;

    uint32_t bufferFrames() const { return bufferFrames_; }
    Status start() override;
    Status stop() override;
    Status reset() override;
    Status padding(uint32_t* frames);

    Status getNextPacketSize(uint32_t* frames) override;
    Status getBuffer(uint8_t** data, uint32_t* frames, uint32_t* flags, uint64_t* devicePosition) override;
    Status releaseBuffer(uint32_t frames) override;

    Status getBuffer(uint32_t frames, uint8_t** data) override;
    Status releaseBuffer(uint32_t frames, uint32_t flags) override;

    int fillPollDescriptors(pollfd* fds, int space) override;
    bool ready(pollfd* fds, int count) override;
    int retryAfterMs() override;

private:
    AlsaStream() = default;
    // After an overrun or underrun: prepared again (and capture restarted).
    bool recover(int err);

    snd_pcm_t* pcm_ = nullptr;
    Direction direction_ = Direction::Capture;
    WaveFormat format_;
    AlsaSampleFormat sample_;
    uint32_t periodFrames_ = 0;
    uint32_t bufferFrames_ = 0;
    std::vector<uint8_t> staging_;
    uint64_t framesRead_ = 0;
    uint32_t handedFrames_ = 0;
    bool lostSinceLastPacket_ = false;
};

} // namespace coreaudio
