// The audio client of one endpoint: shared mode on the PulseAudio sink or
// source, exclusive mode on its paired ALSA hardware PCM. While an exclusive
// stream (or a probe that found the hardware busy) holds the hardware, the
// PulseAudio endpoint is suspended; it is resumed when the client lets go.
#pragma once
#include "host/audio/coreaudio/alsastream.h"
#include "host/audio/coreaudio/coreaudio.h"
#include "host/audio/coreaudio/pulseconnection.h"
#include "host/audio/coreaudio/pulsestream.h"

#include <memory>

namespace coreaudio {

// The server reports no device period: these stand in for it.
constexpr RefTime kSharedDefaultPeriod = 10 * kRefTimePerMs;
constexpr RefTime kSharedMinimumPeriod = 3 * kRefTimePerMs;

// Frames of a duration at a rate, to the nearest frame.
uint32_t FramesOf(RefTime duration, uint32_t rate);
// A shared stream's packet and buffer for a requested duration: packets of
// the duration held between the minimum and the default period, and a
// buffer of the duration but at least two packets.
StreamSizes SharedStreamSizes(RefTime duration, uint32_t rate);

class EndpointClient : public AudioClient {
public:
    EndpointClient(std::shared_ptr<PulseConnection> connection, EndpointInfo endpoint);
    ~EndpointClient() override;

    Status getMixFormat(WaveFormat* format) override;
    Status isFormatSupported(ShareMode mode, const WaveFormat& format, std::optional<WaveFormat>* closest) override;
    Status getDevicePeriod(RefTime* defaultPeriod, RefTime* minimumPeriod) override;
    Status initialize(ShareMode mode, uint32_t streamFlags, RefTime bufferDuration, RefTime periodicity,
                      const WaveFormat& format) override;
    Status getBufferSize(uint32_t* frames) override;
    Status setEventHandle(Event* event) override;
    Status getCaptureClient(CaptureClient** service) override;
    Status getRenderClient(RenderClient** service) override;
    Status getCurrentPadding(uint32_t* frames) override;
    Status start() override;
    Status stop() override;
    Status reset() override;

private:
    bool initialized() const { return stream() != nullptr; }
    StreamControl* stream() const;
    bool openProbe();
    void closeProbe();
    void suspendPaired();
    void resumePaired();

    std::shared_ptr<PulseConnection> connection_;
    EndpointInfo endpoint_;
    std::unique_ptr<PulseCaptureStream> pulseCapture_;
    std::unique_ptr<PulseRenderStream> pulseRender_;
    std::unique_ptr<AlsaStream> alsa_;
    AlsaProbe probe_;
    Event* event_ = nullptr;
    bool eventDriven_ = false;
    bool pairedSuspended_ = false;
    uint32_t alignedFrames_ = 0; // what the hardware takes after a not-aligned refusal
};

} // namespace coreaudio
