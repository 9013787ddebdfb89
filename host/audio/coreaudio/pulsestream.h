// Shared-mode streams on the PulseAudio server: one record stream for a
// capture endpoint, one playback stream for a render endpoint, in the shape
// of the capture and render services.
//
// Capture: the server's read callback (main loop thread, producer) copies
// what arrives into a ring; the stream loop (consumer) takes it one period at
// a time. The capture event is set whenever a whole period waits.
// Render: the stream loop writes through the server's begin-write and write;
// the padding is the buffer less what the server asks for.
#pragma once
#include "host/audio/coreaudio/coreaudio.h"
#include "host/audio/coreaudio/pulseconnection.h"
#include "host/audio/coreaudio/spscring.h"

#include <atomic>
#include <memory>
#include <vector>

struct pa_stream;

namespace coreaudio {

// Frames a packet and the buffer hold for a stream set up with a duration.
struct StreamSizes {
    uint32_t periodFrames = 0;
    uint32_t bufferFrames = 0;
};

class PulseStream : public StreamControl {
public:
    ~PulseStream() override;
    Status start() override;
    Status stop() override;
    bool failed() const { return failed_.load(std::memory_order_acquire); }

protected:
    PulseStream(std::shared_ptr<PulseConnection> connection, const WaveFormat& format, StreamSizes sizes);
    // Makes and connects the stream; false when the server refuses it.
    bool connect(Direction direction, const std::string& device);
    bool cork(bool corked);
    bool flush();

    std::shared_ptr<PulseConnection> connection_;
    pa_stream* stream_ = nullptr;
    WaveFormat format_;
    StreamSizes sizes_;
    std::atomic<bool> failed_{false};

    friend struct PulseStreamCallbacks;
};

class PulseCaptureStream : public PulseStream, public CaptureClient {
public:
    static Status open(std::shared_ptr<PulseConnection> connection, const std::string& source, const WaveFormat& format,
                       StreamSizes sizes, std::unique_ptr<PulseCaptureStream>* out);
    ~PulseCaptureStream() override;
    // Before start, with nobody waiting.
    void setEvent(Event* event);
    Status reset() override;
    uint32_t bufferFrames() const { return sizes_.bufferFrames; }

    Status getNextPacketSize(uint32_t* frames) override;
    Status getBuffer(uint8_t** data, uint32_t* frames, uint32_t* flags, uint64_t* devicePosition) override;
    Status releaseBuffer(uint32_t frames) override;

private:
    PulseCaptureStream(std::shared_ptr<PulseConnection> connection, const WaveFormat& format, StreamSizes sizes);
    void onReadable(); // main loop thread

    // Producer: the server's read callback. Consumer: the stream loop.
    SpscRing<uint8_t> ring_;
    std::vector<uint8_t> packet_;
    // Set under the main loop lock before the stream loop starts; read by the
    // main loop thread (sets it) and the stream loop (clears it when empty).
    Event* event_ = nullptr;
    std::atomic<uint64_t> droppedFrames_{0};
    uint64_t consumedFrames_ = 0;
    uint64_t droppedSeen_ = 0;
    uint32_t handedFrames_ = 0;

    friend struct PulseStreamCallbacks;
};

class PulseRenderStream : public PulseStream, public RenderClient {
public:
    static Status open(std::shared_ptr<PulseConnection> connection, const std::string& sink, const WaveFormat& format,
                       StreamSizes sizes, std::unique_ptr<PulseRenderStream>* out);
    ~PulseRenderStream() override;
    Status reset() override;
    Status padding(uint32_t* frames);
    uint32_t bufferFrames() const { return sizes_.bufferFrames; }

    Status getBuffer(uint32_t frames, uint8_t** data) override;
    Status releaseBuffer(uint32_t frames, uint32_t flags) override;

private:
    PulseRenderStream(std::shared_ptr<PulseConnection> connection, const WaveFormat& format, StreamSizes sizes);

    std::vector<uint8_t> staging_;
    uint32_t handedFrames_ = 0;
};

} // namespace coreaudio
