/*
 * Puts server record and playback streams behind the layer's stream-control, capture-client and
 * render-client interfaces. The base class builds the stream from the wave format and sizes and
 * waits under the main loop lock until it is ready. Start, stop and reset become cork and flush
 * operations, each waited for before the call returns. The state callback latches failed_, and
 * later calls report that as DeviceInvalidated. Capture copies server fragments into a ring on the
 * main loop thread and hands them out a period at a time. Render stages a buffer that the caller
 * fills and then pushes it to the server.
 */
#include "host/audio/coreaudio/pulsestream.h"

#include "host/audio/coreaudio/pulseformat.h"

#include <pulse/channelmap.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <cstring>

namespace coreaudio {

namespace {
// The capture ring holds this much beyond the buffer, so a stream loop that
// is late for a moment loses nothing.
constexpr uint32_t kCaptureRingSeconds = 1;
const char kCaptureStreamName[] = "Programme input";
const char kRenderStreamName[] = "Programme output";
} // namespace

// These are static functions passed to the server; each casts the user pointer back to what was
// registered with it and runs on the main loop thread.
struct PulseStreamCallbacks {
    static void state(pa_stream* s, void* user)
    {
        auto* self = static_cast<PulseStream*>(user);
        const pa_stream_state_t st = pa_stream_get_state(s);
        // Once any bad state has been seen, failed_ stays set; nothing here clears it.
        if (!PA_STREAM_IS_GOOD(st))
            self->failed_.store(true, std::memory_order_release);
        // This signal wakes connect's wait loop, which checks the state again on each wake.
        pa_threaded_mainloop_signal(self->connection_->loop(), 0);
    }
    static void success(pa_stream*, int ok, void* user)
    {
        // The user pointer is the pair on cork's or flush's stack, which lives while that caller
        // waits for the operation.
        auto* req = static_cast<std::pair<PulseStream*, bool>*>(user);
        req->second = ok != 0;
        pa_threaded_mainloop_signal(req->first->connection_->loop(), 0);
    }
    static void read(pa_stream*, size_t, void* user) { static_cast<PulseCaptureStream*>(user)->onReadable(); }
};

PulseStream::PulseStream(std::shared_ptr<PulseConnection> connection, const WaveFormat& format, StreamSizes sizes)
    : connection_(std::move(connection)), format_(format), sizes_(sizes)
{
}

PulseStream::~PulseStream()
{
    // A stream for which pa_stream_new failed has nothing to tear down.
    if (!stream_)
        return;
    PulseConnection::Lock lock(*connection_);
    // The callbacks are cleared before the disconnect, so the disconnect does not call back into
    // an object that is being destroyed.
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
}

bool PulseStream::connect(Direction direction, const std::string& device)
{
    pa_sample_spec spec;
    spec.format = PulseSampleFormatOf(format_);
    spec.rate = format_.rate;
    spec.channels = static_cast<uint8_t>(format_.channels);
    // This rejects PA_SAMPLE_INVALID from PulseSampleFormatOf, as well as a zero rate or a bad
    // channel count.
    if (!pa_sample_spec_valid(&spec))
        return false;
    pa_channel_map map;
    if (!pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX))
        return false;
    const uint32_t frameBytes = format_.blockAlign;
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    // All sizes are in bytes. For example, 480 period frames of 16-bit stereo (4-byte frames) ask
    // for 1920-byte fragments.
    attr.fragsize = sizes_.periodFrames * frameBytes;
    attr.tlength = sizes_.bufferFrames * frameBytes;
    attr.minreq = sizes_.periodFrames * frameBytes;
    // Playback that ran dry plays silence until all but a period of its
    // buffer is there again, then goes on with what was written: nothing is
    // skipped, and the buffer is back to its depth. (Without a start level the
    // server reads on past what was written, drops what comes late, and the
    // buffer stays empty for as long as the writes only keep pace.)
    attr.prebuf = direction == Direction::Render ? (sizes_.bufferFrames - sizes_.periodFrames) * frameBytes : 0;
    // Capture asks the source for periods of the packet size. Playback asks
    // the sink to read one period ahead, as a device's engine does; by
    // default the server would let it read all but two periods of the
    // buffer ahead, leaving the buffer too shallow to cover the capture's
    // own latency.
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_START_CORKED | PA_STREAM_DONT_MOVE | PA_STREAM_AUTO_TIMING_UPDATE |
        (direction == Direction::Capture ? PA_STREAM_ADJUST_LATENCY : PA_STREAM_EARLY_REQUESTS));

    // The lock is held from the stream's creation until it is ready; each state callback signal
    // ends one waitSignal.
    PulseConnection::Lock lock(*connection_);
    stream_ = pa_stream_new(connection_->context(),
                            direction == Direction::Capture ? kCaptureStreamName : kRenderStreamName, &spec, &map);
    // On any later false return, stream_ stays set for the destructor to disconnect and release.
    if (!stream_)
        return false;
    pa_stream_set_state_callback(stream_, &PulseStreamCallbacks::state, this);
    if (direction == Direction::Capture) {
        // The read callback is set before connecting, so it is already in place when the record
        // stream starts delivering.
        pa_stream_set_read_callback(stream_, &PulseStreamCallbacks::read, this);
        if (pa_stream_connect_record(stream_, device.c_str(), &attr, flags) < 0)
            return false;
    } else if (pa_stream_connect_playback(stream_, device.c_str(), &attr, flags, nullptr, nullptr) < 0) {
        return false;
    }
    // The loop ends with false on a failed or terminated state; the state callback has then set
    // failed_, which open reports as DeviceInvalidated.
    for (;;) {
        const pa_stream_state_t st = pa_stream_get_state(stream_);
        if (st == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(st))
            return false;
        connection_->waitSignal();
    }
    // The server may round the sizes; what it took is what the client reports.
    if (const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream_)) {
        // Only render takes the granted length back into its sizes, and capture keeps the sizes it
        // asked for. For example, a tlength of 7680 bytes with 4-byte frames gives 1920 buffer
        // frames.
        if (direction == Direction::Render && got->tlength >= frameBytes)
            sizes_.bufferFrames = got->tlength / frameBytes;
    }
    return true;
}

bool PulseStream::cork(bool corked)
{
    // The result stays false unless the success callback reports success.
    std::pair<PulseStream*, bool> req{this, false};
    PulseConnection::Lock lock(*connection_);
    return connection_->waitForOperation(pa_stream_cork(stream_, corked, &PulseStreamCallbacks::success, &req)) &&
           req.second;
}

bool PulseStream::flush()
{
    std::pair<PulseStream*, bool> req{this, false};
    PulseConnection::Lock lock(*connection_);
    return connection_->waitForOperation(pa_stream_flush(stream_, &PulseStreamCallbacks::success, &req)) &&
           req.second;
}

Status PulseStream::start()
{
    // A failed stream is reported before any server call is tried.
    if (failed())
        return Status::DeviceInvalidated;
    return cork(false) ? Status::Ok : Status::Fail;
}

Status PulseStream::stop()
{
    if (failed())
        return Status::DeviceInvalidated;
    return cork(true) ? Status::Ok : Status::Fail;
}

// ---- capture

PulseCaptureStream::PulseCaptureStream(std::shared_ptr<PulseConnection> connection, const WaveFormat& format,
                                       StreamSizes sizes)
    : PulseStream(std::move(connection), format, sizes),
      ring_(std::max<size_t>(size_t(format.bytesPerSecond) * kCaptureRingSeconds,
                             size_t(sizes.bufferFrames) * format.blockAlign * 4)),
      packet_(size_t(sizes.periodFrames) * format.blockAlign)
{
}

PulseCaptureStream::~PulseCaptureStream() = default;

Status PulseCaptureStream::open(std::shared_ptr<PulseConnection> connection, const std::string& source,
                                const WaveFormat& format, StreamSizes sizes, std::unique_ptr<PulseCaptureStream>* out)
{
    std::unique_ptr<PulseCaptureStream> s(new PulseCaptureStream(std::move(connection), format, sizes));
    // The constructor is private, so open hands out only connected streams. A half-made stream is
    // destroyed on return.
    if (!s->connect(Direction::Capture, source))
        return s->failed() ? Status::DeviceInvalidated : Status::Fail;
    *out = std::move(s);
    return Status::Ok;
}

void PulseCaptureStream::setEvent(Event* event)
{
    // This is set under the main loop lock because onReadable reads event_ on that thread.
    PulseConnection::Lock lock(*connection_);
    event_ = event;
}

void PulseCaptureStream::onReadable()
{
    // This is the source of zeros for holes, which are written in chunks of its size.
    static const uint8_t kZeros[4096] = {};
    const size_t frameBytes = format_.blockAlign;
    // Each pass peeks at one fragment and then drops it, until nothing is readable.
    while (pa_stream_readable_size(stream_) > 0) {
        const void* data = nullptr;
        size_t n = 0;
        if (pa_stream_peek(stream_, &data, &n) < 0 || n == 0)
            break;
        // Whole frames only, so the consumer's periods stay frame-aligned.
        size_t room = ring_.writable();
        // For example, 10 free bytes with 4-byte frames leave 8, so a frame never lies only partly
        // in the ring.
        room -= room % frameBytes;
        const size_t take = std::min(n, room);
        if (data) {
            ring_.write(static_cast<const uint8_t*>(data), take);
        } else { // a hole in the server's record: silence
            for (size_t done = 0; done < take;)
                done += ring_.write(kZeros, std::min(take - done, sizeof kZeros));
        }
        // The bytes that do not fit are counted as dropped frames, and getBuffer turns that count
        // into a discontinuity flag.
        if (take < n)
            droppedFrames_.fetch_add((n - take) / frameBytes, std::memory_order_relaxed);
        // The whole fragment is dropped, including any part that did not fit.
        pa_stream_drop(stream_);
    }
    // The event is signalled only when a whole packet waits, which is what getBuffer requires.
    if (event_ && ring_.readable() >= packet_.size())
        event_->set();
}

Status PulseCaptureStream::reset()
{
    // Unread data and any packet handed out but not released are discarded before the server
    // buffer is flushed.
    ring_.discardAll();
    handedFrames_ = 0;
    if (failed())
        return Status::DeviceInvalidated;
    return flush() ? Status::Ok : Status::Fail;
}

Status PulseCaptureStream::getNextPacketSize(uint32_t* frames)
{
    *frames = 0;
    if (failed())
        return Status::DeviceInvalidated;
    if (ring_.readable() >= packet_.size()) {
        *frames = sizes_.periodFrames;
        return Status::Ok;
    }
    // Nothing left: the event is cleared, so a set for a packet the loop
    // has already taken does not wake it for nothing (a wake without a
    // packet renders a whole buffer). Checked again after the clearing, so
    // a packet that arrived in between still wakes it.
    if (event_) {
        event_->reset();
        if (ring_.readable() >= packet_.size())
            event_->set();
    }
    return Status::Ok;
}

Status PulseCaptureStream::getBuffer(uint8_t** data, uint32_t* frames, uint32_t* flags, uint64_t* devicePosition)
{
    *frames = 0;
    *flags = 0;
    if (failed())
        return Status::DeviceInvalidated;
    // Less than a full period waiting makes this call fail rather than return a short packet.
    if (ring_.readable() < packet_.size())
        return Status::Fail;
    // packet_ keeps the copied period until the next getBuffer overwrites it.
    ring_.read(packet_.data(), packet_.size());
    const uint64_t dropped = droppedFrames_.load(std::memory_order_relaxed);
    // For example, if the dropped count moves from 0 to 120, this packet is flagged and the next
    // one is not, unless more frames are lost. The position counts released frames plus dropped
    // frames.
    if (dropped != droppedSeen_)
        *flags |= BufferFlags::Discontinuity;
    droppedSeen_ = dropped;
    *devicePosition = consumedFrames_ + dropped;
    *data = packet_.data();
    *frames = sizes_.periodFrames;
    handedFrames_ = sizes_.periodFrames;
    return Status::Ok;
}

Status PulseCaptureStream::releaseBuffer(uint32_t frames)
{
    // Releasing zero frames is accepted and still counts the whole handed packet as consumed,
    // because it has already left the ring.
    if (frames != handedFrames_ && frames != 0)
        return Status::Fail;
    consumedFrames_ += handedFrames_;
    handedFrames_ = 0;
    return Status::Ok;
}

// ---- render

PulseRenderStream::PulseRenderStream(std::shared_ptr<PulseConnection> connection, const WaveFormat& format,
                                     StreamSizes sizes)
    : PulseStream(std::move(connection), format, sizes)
{
}

PulseRenderStream::~PulseRenderStream() = default;

Status PulseRenderStream::open(std::shared_ptr<PulseConnection> connection, const std::string& sink,
                               const WaveFormat& format, StreamSizes sizes, std::unique_ptr<PulseRenderStream>* out)
{
    // staging_ is sized from the buffer the server granted, which connect wrote back into sizes_.
    std::unique_ptr<PulseRenderStream> s(new PulseRenderStream(std::move(connection), format, sizes));
    if (!s->connect(Direction::Render, sink))
        return s->failed() ? Status::DeviceInvalidated : Status::Fail;
    s->staging_.assign(size_t(s->sizes_.bufferFrames) * format.blockAlign, 0);
    *out = std::move(s);
    return Status::Ok;
}

Status PulseRenderStream::reset()
{
    if (failed())
        return Status::DeviceInvalidated;
    return flush() ? Status::Ok : Status::Fail;
}

Status PulseRenderStream::padding(uint32_t* frames)
{
    *frames = 0;
    if (failed())
        return Status::DeviceInvalidated;
    PulseConnection::Lock lock(*connection_);
    const size_t writable = pa_stream_writable_size(stream_);
    // A value of (size_t)-1 is how the library reports an error.
    if (writable == static_cast<size_t>(-1))
        return Status::DeviceInvalidated;
    // The free count is clamped to the buffer. For example, 9600 writable bytes at 4 bytes a frame
    // with a 1920-frame buffer give 1920 free frames and a padding of 0.
    const uint32_t free = static_cast<uint32_t>(std::min<size_t>(writable / format_.blockAlign, sizes_.bufferFrames));
    *frames = sizes_.bufferFrames - free;
    return Status::Ok;
}

Status PulseRenderStream::getBuffer(uint32_t frames, uint8_t** data)
{
    *data = nullptr;
    uint32_t used = 0;
    const Status s = padding(&used);
    if (s != Status::Ok)
        return s;
    // For example, with a 1920-frame buffer and 1440 frames of padding, at most 480 frames may be
    // asked for.
    if (frames > sizes_.bufferFrames - used)
        return Status::BufferTooLarge;
    handedFrames_ = frames;
    *data = staging_.data();
    return Status::Ok;
}

Status PulseRenderStream::releaseBuffer(uint32_t frames, uint32_t flags)
{
    // Fewer frames than were handed out may be released; only that many are written.
    if (frames > handedFrames_)
        return Status::Fail;
    handedFrames_ = 0;
    if (failed())
        return Status::DeviceInvalidated;
    const size_t bytes = size_t(frames) * format_.blockAlign;
    // A silent release zeroes the staged bytes instead of writing what the caller put there.
    if (flags & BufferFlags::Silent)
        std::memset(staging_.data(), 0, bytes);
    PulseConnection::Lock lock(*connection_);
    for (size_t done = 0; done < bytes;) {
        void* dest = nullptr;
        size_t n = bytes - done;
        // The server may offer less space than asked for, so the copy goes in as many rounds as it
        // takes.
        if (pa_stream_begin_write(stream_, &dest, &n) < 0 || !dest || n == 0)
            return Status::Fail;
        n = std::min(n, bytes - done);
        // The offer is trimmed to whole frames; an offer smaller than one frame is cancelled and
        // the release fails.
        n -= n % format_.blockAlign;
        if (n == 0) {
            pa_stream_cancel_write(stream_);
            return Status::Fail;
        }
        std::memcpy(dest, staging_.data() + done, n);
        // No free callback is passed because dest is the server's own buffer; PA_SEEK_RELATIVE
        // appends the data after what was written before.
        if (pa_stream_write(stream_, dest, n, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return Status::Fail;
        done += n;
    }
    return Status::Ok;
}

} // namespace coreaudio
