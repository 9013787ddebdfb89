/*
 * Runs an ALSA PCM as a packet stream. AlsaProbe opens a device only to ask which wave formats it
 * takes. AlsaStream::open fixes the format, the period, a buffer of two periods and the start
 * thresholds. Capture then hands out whole periods through getBuffer and releaseBuffer, while
 * playback lends a staging area through getBuffer(frames) and writes it out in releaseBuffer. The
 * staging vector holds the bytes, shifted for 24-in-32 formats. Xruns are recovered and flagged as
 * a discontinuity on the next capture packet, and the poll helpers let a stream loop wait on the
 * PCM's descriptors.
 */
#include "host/audio/coreaudio/alsastream.h"

#include <cerrno>
#include <cstring>
#include <poll.h>

namespace coreaudio {

namespace {
// Two periods make the hardware buffer where the hardware allows it.
constexpr unsigned kPeriodsPerBuffer = 2;

snd_pcm_stream_t StreamOf(Direction d)
{
    return d == Direction::Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
}

// Moves ALSA's low-aligned 24-bit samples to the wave format's high bits and back.
void ShiftUp(uint8_t* data, size_t bytes, unsigned shift)
{
    // The loop stops at the last whole 4-byte sample. With shift 8, 0x00123456 becomes 0x12345600.
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        uint32_t v;
        std::memcpy(&v, data + i, 4);
        v <<= shift;
        std::memcpy(data + i, &v, 4);
    }
}
void ShiftDown(uint8_t* data, size_t bytes, unsigned shift)
{
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        int32_t v;
        std::memcpy(&v, data + i, 4);
        v >>= shift; // arithmetic: keeps the sign for the hardware's 24 bits
        std::memcpy(data + i, &v, 4);
    }
}
} // namespace

// ---- probe

AlsaProbe::~AlsaProbe() { close(); }

int AlsaProbe::open(const std::string& device, Direction direction)
{
    close();
    // Returns ALSA's own result, which is negative on failure.
    return snd_pcm_open(&pcm_, device.c_str(), StreamOf(direction), SND_PCM_NONBLOCK);
}

void AlsaProbe::close()
{
    if (pcm_)
        snd_pcm_close(pcm_);
    pcm_ = nullptr;
}

bool AlsaProbe::supports(const WaveFormat& format) const
{
    if (!pcm_)
        return false;
    PcmCapabilities hw(pcm_);
    return AlsaFormatFor(format, hw).has_value();
}

// ---- stream

Status AlsaStream::open(const std::string& device, Direction direction, const WaveFormat& format,
                        uint32_t periodFrames, std::unique_ptr<AlsaStream>* out, uint32_t* alignedFrames)
{
    std::unique_ptr<AlsaStream> s(new AlsaStream);
    s->direction_ = direction;
    s->format_ = format;
    if (snd_pcm_open(&s->pcm_, device.c_str(), StreamOf(direction), SND_PCM_NONBLOCK) < 0) {
        // Cleared so the destructor does not close a PCM that never opened.
        s->pcm_ = nullptr;
        return Status::DeviceInvalidated;
    }
    PcmCapabilities hw(s->pcm_);
    const auto sample = AlsaFormatFor(format, hw);
    // On this return and the later error returns, `s` still owns the PCM, and its destructor drops
    // and closes it.
    if (!sample)
        return Status::Unsupported;
    s->sample_ = *sample;

    snd_pcm_hw_params_t* params;
    snd_pcm_hw_params_alloca(&params);
    snd_pcm_t* pcm = s->pcm_;
    if (snd_pcm_hw_params_any(pcm, params) < 0 ||
        snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(pcm, params, sample->format) < 0 ||
        snd_pcm_hw_params_set_channels(pcm, params, format.channels) < 0 ||
        snd_pcm_hw_params_set_rate(pcm, params, format.rate, 0) < 0)
        return Status::Unsupported;
    snd_pcm_uframes_t period = periodFrames;
    int dir = 0;
    if (snd_pcm_hw_params_set_period_size_near(pcm, params, &period, &dir) < 0)
        return Status::Fail;
    // The period must be exactly the one asked for. Otherwise the nearest size the hardware offers
    // goes back through alignedFrames so the caller can retry: asking for 480 frames when the
    // hardware offers 512 returns BufferSizeNotAligned with 512.
    if (period != periodFrames) {
        *alignedFrames = static_cast<uint32_t>(period);
        return Status::BufferSizeNotAligned;
    }
    unsigned periods = kPeriodsPerBuffer;
    dir = 0;
    // snd_pcm_hw_params installs the whole configuration, and only after that can the real buffer
    // size be read.
    if (snd_pcm_hw_params_set_periods_near(pcm, params, &periods, &dir) < 0 || snd_pcm_hw_params(pcm, params) < 0)
        return Status::Fail;
    snd_pcm_uframes_t buffer = 0;
    if (snd_pcm_hw_params_get_buffer_size(params, &buffer) < 0)
        return Status::Fail;

    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    snd_pcm_uframes_t boundary = 0;
    // avail_min of one period makes poll wake once a whole period is free or filled. A start
    // threshold at the boundary means capture never starts by itself.
    if (snd_pcm_sw_params_current(pcm, sw) < 0 || snd_pcm_sw_params_get_boundary(sw, &boundary) < 0 ||
        snd_pcm_sw_params_set_avail_min(pcm, sw, period) < 0 ||
        // Capture starts when asked; playback once the buffer is full, also
        // after an underrun.
        snd_pcm_sw_params_set_start_threshold(pcm, sw, direction == Direction::Capture ? boundary : buffer) < 0 ||
        snd_pcm_sw_params(pcm, sw) < 0)
        return Status::Fail;

    s->periodFrames_ = static_cast<uint32_t>(period);
    s->bufferFrames_ = static_cast<uint32_t>(buffer);
    // Capture stages one period, because getBuffer hands out exactly one. Playback stages the
    // whole buffer, because getBuffer(frames) may lend up to all the free space. For stereo 16-bit
    // (blockAlign 4) with a 480-frame period and a 960-frame buffer, that is 1920 and 3840 bytes.
    s->staging_.assign(size_t(direction == Direction::Capture ? period : buffer) * format.blockAlign, 0);
    *out = std::move(s);
    return Status::Ok;
}

AlsaStream::~AlsaStream()
{
    if (pcm_) {
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
    }
}

bool AlsaStream::recover(int err)
{
    // The loss is marked first, so the next capture packet carries Discontinuity even if recovery
    // fails.
    lostSinceLastPacket_ = true;
    if (snd_pcm_recover(pcm_, err, 1) < 0 && snd_pcm_prepare(pcm_) < 0)
        return false;
    // Capture must be started again here because its threshold never starts it.
    if (direction_ == Direction::Capture)
        return snd_pcm_start(pcm_) == 0;
    return true;
}

Status AlsaStream::start()
{
    snd_pcm_state_t state = snd_pcm_state(pcm_);
    if (state == SND_PCM_STATE_RUNNING)
        return Status::Ok;
    if (state != SND_PCM_STATE_PREPARED && snd_pcm_prepare(pcm_) < 0)
        return Status::Fail;
    if (direction_ == Direction::Capture)
        return snd_pcm_start(pcm_) == 0 ? Status::Ok : Status::Fail;
    // Playback with frames waiting starts now; an empty one at its threshold.
    const snd_pcm_sframes_t avail = snd_pcm_avail(pcm_);
    if (avail >= 0 && snd_pcm_uframes_t(avail) < bufferFrames_)
        return snd_pcm_start(pcm_) == 0 ? Status::Ok : Status::Fail;
    return Status::Ok;
}

Status AlsaStream::stop() { return snd_pcm_drop(pcm_) == 0 ? Status::Ok : Status::Fail; }

Status AlsaStream::reset()
{
    snd_pcm_drop(pcm_);
    // Cleared so that a release still pending from before the reset is checked against zero handed
    // frames.
    handedFrames_ = 0;
    return snd_pcm_prepare(pcm_) == 0 ? Status::Ok : Status::Fail;
}

Status AlsaStream::padding(uint32_t* frames)
{
    *frames = 0;
    snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
    if (avail < 0) {
        if (!recover(static_cast<int>(avail)))
            return Status::DeviceInvalidated;
        return Status::Ok; // prepared again: empty
    }
    if (snd_pcm_uframes_t(avail) >= bufferFrames_)
        return Status::Ok;
    *frames = bufferFrames_ - static_cast<uint32_t>(avail);
    return Status::Ok;
}

Status AlsaStream::getNextPacketSize(uint32_t* frames)
{
    *frames = 0;
    const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
    if (avail < 0)
        return recover(static_cast<int>(avail)) ? Status::Ok : Status::DeviceInvalidated;
    // Only whole periods are reported; less than one period reads as 0.
    if (snd_pcm_uframes_t(avail) >= periodFrames_)
        *frames = periodFrames_;
    return Status::Ok;
}

Status AlsaStream::getBuffer(uint8_t** data, uint32_t* frames, uint32_t* flags, uint64_t* devicePosition)
{
    *frames = 0;
    *flags = 0;
    size_t got = 0;
    // The reads are nonblocking. EAGAIN keeps what has arrived, and an error is recovered and ends
    // the packet. Either way, the rest is cleared below.
    while (got < periodFrames_) {
        const snd_pcm_sframes_t n =
            snd_pcm_readi(pcm_, staging_.data() + got * format_.blockAlign, periodFrames_ - got);
        if (n == -EAGAIN)
            break;
        if (n < 0) {
            if (!recover(static_cast<int>(n)))
                return Status::DeviceInvalidated;
            break;
        }
        got += size_t(n);
    }
    if (got < periodFrames_) { // what the overrun took is silence
        std::memset(staging_.data() + got * format_.blockAlign, 0, (periodFrames_ - got) * format_.blockAlign);
        lostSinceLastPacket_ = true;
    }
    if (sample_.shift)
        ShiftUp(staging_.data(), size_t(periodFrames_) * format_.blockAlign, sample_.shift);
    if (lostSinceLastPacket_)
        *flags |= BufferFlags::Discontinuity;
    lostSinceLastPacket_ = false;
    *devicePosition = framesRead_;
    *data = staging_.data();
    *frames = periodFrames_;
    handedFrames_ = periodFrames_;
    return Status::Ok;
}

Status AlsaStream::releaseBuffer(uint32_t frames)
{
    // Either zero or the handed count advances the position by the whole handed period.
    if (frames != handedFrames_ && frames != 0)
        return Status::Fail;
    framesRead_ += handedFrames_;
    handedFrames_ = 0;
    return Status::Ok;
}

Status AlsaStream::getBuffer(uint32_t frames, uint8_t** data)
{
    *data = nullptr;
    uint32_t used = 0;
    const Status s = padding(&used);
    if (s != Status::Ok)
        return s;
    // padding sets `used` only below bufferFrames_, so this subtraction cannot wrap.
    if (frames > bufferFrames_ - used)
        return Status::BufferTooLarge;
    handedFrames_ = frames;
    *data = staging_.data();
    return Status::Ok;
}

Status AlsaStream::releaseBuffer(uint32_t frames, uint32_t flags)
{
    if (frames > handedFrames_)
        return Status::Fail;
    handedFrames_ = 0;
    const size_t bytes = size_t(frames) * format_.blockAlign;
    // A silent packet is zeroed in place of being shifted.
    if (flags & BufferFlags::Silent)
        std::memset(staging_.data(), 0, bytes);
    else if (sample_.shift)
        ShiftDown(staging_.data(), bytes, sample_.shift);
    size_t done = 0;
    bool retried = false;
    while (done < frames) {
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, staging_.data() + done * format_.blockAlign, frames - done);
        if (n == -EAGAIN)
            break; // the device took less than it said was free: the rest is dropped
        if (n < 0) {
            // Only one recovery is tried per release; a second error reports the device as
            // invalidated.
            if (retried || !recover(static_cast<int>(n)))
                return Status::DeviceInvalidated;
            retried = true;
            continue;
        }
        done += size_t(n);
    }
    return Status::Ok;
}

int AlsaStream::fillPollDescriptors(pollfd* fds, int space)
{
    // A stopped PCM would report an error at once and keep the wait spinning;
    // it has nothing to wait for.
    const snd_pcm_state_t state = snd_pcm_state(pcm_);
    if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_XRUN && state != SND_PCM_STATE_PREPARED)
        return 0;
    // `space` limits how many descriptors are written, and a negative result counts as none.
    const int n = snd_pcm_poll_descriptors(pcm_, fds, static_cast<unsigned>(space));
    return n < 0 ? 0 : n;
}

bool AlsaStream::ready(pollfd* fds, int count)
{
    unsigned short revents = 0;
    if (snd_pcm_poll_descriptors_revents(pcm_, fds, static_cast<unsigned>(count), &revents) < 0)
        return true; // let the stream loop meet the error
    if (revents & POLLERR)
        return true;
    if (!(revents & (POLLIN | POLLOUT)))
        return false;
    // Some PCMs (the sound server's plugin among them) report readiness for
    // less than the period asked for; the stream loop wants whole periods.
    const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
    // A failing avail counts as ready, so the stream loop meets the error.
    return avail < 0 || snd_pcm_uframes_t(avail) >= periodFrames_;
}

int AlsaStream::retryAfterMs()
{
    const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
    if (avail < 0 || snd_pcm_uframes_t(avail) >= periodFrames_ || format_.rate == 0)
        return 1;
    // Until the missing frames should be there, rounded up.
    const uint64_t missing = periodFrames_ - uint64_t(avail);
    // For example, 100 missing frames at 48000 Hz give (100000 + 47999) / 48000 = 3 ms.
    return static_cast<int>((missing * 1000 + format_.rate - 1) / format_.rate);
}

} // namespace coreaudio
