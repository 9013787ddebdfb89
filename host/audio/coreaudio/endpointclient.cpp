/*
 * Implements one endpoint's audio client by choosing at initialize among a PulseAudio capture
 * stream, a PulseAudio render stream (shared mode) or an ALSA stream (exclusive mode). stream()
 * returns whichever exists, and start, stop, reset and padding forward to it. Opening an exclusive
 * stream, or a probe that meets a busy device, suspends the paired PulseAudio endpoint through the
 * shared connection. pairedSuspended_ records whether this client did so, so resumePaired only
 * undoes its own suspension.
 */
#include "host/audio/coreaudio/endpointclient.h"

#include "host/audio/coreaudio/pulseformat.h"

#include <pulse/sample.h>

#include <algorithm>
#include <cerrno>

namespace coreaudio {

// Rounds half up: 10 ms (100000 units) at 44100 Hz gives (4410000000 + 5000000) / 10000000 = 441.
// A non-positive duration gives 0 instead of a wrapped value.
uint32_t FramesOf(RefTime duration, uint32_t rate)
{
    if (duration <= 0)
        return 0;
    return static_cast<uint32_t>((duration * RefTime(rate) + kRefTimePerSecond / 2) / kRefTimePerSecond);
}

// The server delivers captured periods in bursts now and then; a render
// buffer of four periods rides them out without running dry.
constexpr uint32_t kSharedBufferPeriods = 4;

StreamSizes SharedStreamSizes(RefTime duration, uint32_t rate)
{
    // At 48000 Hz a 20 ms request clamps the period to 10 ms, giving 480 frames and a buffer of
    // max(960, 1920) = 1920. A 1 ms request clamps to 3 ms, giving 144 frames and a buffer of 576.
    // The max with 1 keeps a packet from being zero frames at a very low rate.
    const RefTime period = std::clamp(duration, kSharedMinimumPeriod, kSharedDefaultPeriod);
    StreamSizes sizes;
    sizes.periodFrames = std::max<uint32_t>(1, FramesOf(period, rate));
    sizes.bufferFrames = std::max(FramesOf(duration, rate), kSharedBufferPeriods * sizes.periodFrames);
    return sizes;
}

namespace {
// The fields must agree with one another: for example, 2 channels in 16-bit containers need
// blockAlign 4, and at 48000 Hz bytesPerSecond 192000.
bool Consistent(const WaveFormat& f)
{
    return f.channels > 0 && f.rate > 0 && f.containerBits % 8 == 0 && f.containerBits > 0 &&
           f.validBits > 0 && f.validBits <= f.containerBits && f.blockAlign == f.channels * f.containerBits / 8 &&
           f.bytesPerSecond == f.blockAlign * f.rate;
}
} // namespace

EndpointClient::EndpointClient(std::shared_ptr<PulseConnection> connection, EndpointInfo endpoint)
    : connection_(std::move(connection)), endpoint_(std::move(endpoint))
{
}

EndpointClient::~EndpointClient()
{
    // The event is the caller's and may outlive this client, so it must stop polling the ALSA
    // stream's descriptors before the stream is destroyed.
    if (event_ && alsa_)
        event_->detach(alsa_.get());
    pulseCapture_.reset();
    pulseRender_.reset();
    alsa_.reset();
    probe_.close();
    // Runs after the probe and the streams are closed, so the server takes the hardware back only
    // once this client has let go of it.
    resumePaired();
}

Status EndpointClient::getMixFormat(WaveFormat* format)
{
    *format = endpoint_.mixFormat;
    return Status::Ok;
}

Status EndpointClient::isFormatSupported(ShareMode mode, const WaveFormat& format,
                                         std::optional<WaveFormat>* closest)
{
    // Cleared first so a caller never sees a suggestion left over from an earlier call.
    if (closest)
        closest->reset();
    if (mode == ShareMode::Shared) {
        // The server converts sample widths and channel counts; the rate is the mix format's.
        if (Consistent(format) && PulseSampleFormatOf(format) != PA_SAMPLE_INVALID &&
            format.rate == endpoint_.mixFormat.rate && format.channels <= PA_CHANNELS_MAX)
            return Status::Ok;
        // With nowhere to put the mix format as a suggestion, the only possible answer is a plain
        // refusal.
        if (!closest)
            return Status::Unsupported;
        *closest = endpoint_.mixFormat;
        return Status::False;
    }
    if (endpoint_.alsaDevice.empty())
        return Status::ExclusiveNotAvailable;
    if (!Consistent(format))
        return Status::Unsupported;
    // The probe stays open across calls until initialize closes it.
    if (!probe_.isOpen() && !openProbe())
        return Status::Unsupported;
    return probe_.supports(format) ? Status::Ok : Status::Unsupported;
}

bool EndpointClient::openProbe()
{
    int err = probe_.open(endpoint_.alsaDevice, endpoint_.direction);
    if (err == -EBUSY) { // the server holds the hardware: let go of it for the probe
        suspendPaired();
        err = probe_.open(endpoint_.alsaDevice, endpoint_.direction);
    }
    return err == 0;
}

void EndpointClient::closeProbe()
{
    if (!probe_.isOpen())
        return;
    probe_.close();
    // While an exclusive stream is open the hardware is still held, so the paired endpoint stays
    // suspended.
    if (!alsa_)
        resumePaired();
}

void EndpointClient::suspendPaired()
{
    // Only a suspension that succeeded is recorded, so a failed one is never undone later;
    // repeated calls do nothing once suspended.
    if (!pairedSuspended_)
        pairedSuspended_ = connection_->suspend(endpoint_.direction, endpoint_.name, true);
}

void EndpointClient::resumePaired()
{
    if (pairedSuspended_)
        connection_->suspend(endpoint_.direction, endpoint_.name, false);
    pairedSuspended_ = false;
}

Status EndpointClient::getDevicePeriod(RefTime* defaultPeriod, RefTime* minimumPeriod)
{
    *defaultPeriod = kSharedDefaultPeriod;
    *minimumPeriod = kSharedMinimumPeriod;
    return Status::Ok;
}

Status EndpointClient::initialize(ShareMode mode, uint32_t streamFlags, RefTime bufferDuration, RefTime periodicity,
                                  const WaveFormat& format)
{
    if (initialized())
        return Status::AlreadyInitialized;
    if (!Consistent(format) || bufferDuration <= 0)
        return Status::Unsupported;
    // Closing the probe frees the PCM for an exclusive open and resumes the paired endpoint, which
    // the exclusive path below suspends again.
    closeProbe();
    eventDriven_ = (streamFlags & StreamFlags::EventCallback) != 0;
    // Cleared so getBufferSize does not report a size from an earlier refused attempt.
    alignedFrames_ = 0;
    if (mode == ShareMode::Shared) {
        std::optional<WaveFormat> closest;
        // A False answer with a closest format still fails here: a shared stream opens only in the
        // exact format that was checked.
        if (isFormatSupported(ShareMode::Shared, format, &closest) != Status::Ok)
            return Status::Unsupported;
        const StreamSizes sizes = SharedStreamSizes(bufferDuration, format.rate);
        if (endpoint_.direction == Direction::Capture)
            return PulseCaptureStream::open(connection_, endpoint_.name, format, sizes, &pulseCapture_);
        return PulseRenderStream::open(connection_, endpoint_.name, format, sizes, &pulseRender_);
    }
    if (endpoint_.alsaDevice.empty())
        return Status::ExclusiveNotAvailable;
    // In exclusive mode the period is the duration asked for (periodicity).
    const RefTime period = periodicity > 0 ? periodicity : bufferDuration;
    // The server must let go of the hardware before the PCM opens; on any failure below it is
    // resumed.
    suspendPaired();
    uint32_t aligned = 0;
    const Status s = AlsaStream::open(endpoint_.alsaDevice, endpoint_.direction, format, FramesOf(period, format.rate),
                                      &alsa_, &aligned);
    if (s != Status::Ok) {
        alsa_.reset();
        resumePaired();
        if (s == Status::BufferSizeNotAligned)
            alignedFrames_ = aligned;
    }
    return s;
}

Status EndpointClient::getBufferSize(uint32_t* frames)
{
    *frames = 0;
    // At most one stream exists, because initialize refuses a second call once any stream is open.
    if (pulseCapture_)
        *frames = pulseCapture_->bufferFrames();
    else if (pulseRender_)
        *frames = pulseRender_->bufferFrames();
    else if (alsa_)
        *frames = alsa_->bufferFrames();
    else if (alignedFrames_)
        *frames = alignedFrames_;
    else
        return Status::NotInitialized;
    return Status::Ok;
}

Status EndpointClient::setEventHandle(Event* event)
{
    if (!initialized())
        return Status::NotInitialized;
    // Only a client initialized with EventCallback takes an event, and the event must be usable.
    if (!eventDriven_ || !event || !event->valid())
        return Status::Fail;
    // A replaced event must stop polling the ALSA stream before the new one takes over.
    if (event_ && alsa_)
        event_->detach(alsa_.get());
    event_ = event;
    // Shared capture signals the event itself, while exclusive capture makes the event poll the
    // PCM's descriptors; render streams are given no event.
    if (pulseCapture_)
        pulseCapture_->setEvent(event);
    if (alsa_ && endpoint_.direction == Direction::Capture)
        event->attach(alsa_.get());
    return Status::Ok;
}

Status EndpointClient::getCaptureClient(CaptureClient** service)
{
    *service = nullptr;
    if (!initialized())
        return Status::NotInitialized;
    if (endpoint_.direction != Direction::Capture)
        return Status::Fail;
    *service = pulseCapture_ ? static_cast<CaptureClient*>(pulseCapture_.get()) : alsa_.get();
    return Status::Ok;
}

Status EndpointClient::getRenderClient(RenderClient** service)
{
    *service = nullptr;
    if (!initialized())
        return Status::NotInitialized;
    if (endpoint_.direction != Direction::Render)
        return Status::Fail;
    *service = pulseRender_ ? static_cast<RenderClient*>(pulseRender_.get()) : alsa_.get();
    return Status::Ok;
}

Status EndpointClient::getCurrentPadding(uint32_t* frames)
{
    *frames = 0;
    // For render, padding is the frames still queued; for capture, it is the size of the next
    // packet.
    if (pulseRender_)
        return pulseRender_->padding(frames);
    if (alsa_ && endpoint_.direction == Direction::Render)
        return alsa_->padding(frames);
    if (pulseCapture_)
        return pulseCapture_->getNextPacketSize(frames);
    if (alsa_)
        return alsa_->getNextPacketSize(frames);
    return Status::NotInitialized;
}

// Null before a successful initialize; initialized() relies on this.
StreamControl* EndpointClient::stream() const
{
    if (pulseCapture_)
        return pulseCapture_.get();
    if (pulseRender_)
        return pulseRender_.get();
    return alsa_.get();
}

// Each control call goes to the single open stream, or fails as not initialized.
Status EndpointClient::start() { return stream() ? stream()->start() : Status::NotInitialized; }
Status EndpointClient::stop() { return stream() ? stream()->stop() : Status::NotInitialized; }
Status EndpointClient::reset() { return stream() ? stream()->reset() : Status::NotInitialized; }

} // namespace coreaudio
