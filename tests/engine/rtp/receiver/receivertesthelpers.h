// Small fixtures of the receive-path tests: RTP packets, a known L16 signal,
// a simulated clock, and an output device that takes decoded blocks the way
// the engine's output path does.
#pragma once
#include "engine/base/byteorder.h"
#include "engine/base/datagramsource.h"
#include "engine/base/enginesettings.h"
#include "engine/rtp/receiver.h"

#include "engine/rtp/decodedpool.h"
#include "tests/support/toneshare.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace receivertest {

// Simulated time in ms for the receiver under test.
inline std::atomic<int64_t>& SimulatedMs()
{
    static std::atomic<int64_t> now{1000};
    return now;
}
inline int64_t SimulatedClock()
{
    return SimulatedMs().load();
}

struct RtpOptions {
    int32_t payloadType = 11;
    uint32_t ssrc = 0x11223344;
    int32_t csrcCount = 0;
    bool marker = false;
    std::vector<uint8_t> extension; // whole extension (id, length, words); empty = none
    int32_t padding = 0;            // padding bytes, the last one holding their count
};

inline RtpOptions WithType(int32_t payloadType)
{
    RtpOptions o;
    o.payloadType = payloadType;
    return o;
}

inline std::vector<uint8_t> Rtp(int32_t sequence, const std::vector<uint8_t>& payload, const RtpOptions& o = {})
{
    std::vector<uint8_t> p(12 + 4 * o.csrcCount);
    p[0] = uint8_t(0x80 | (o.extension.empty() ? 0 : 0x10) | (o.padding ? 0x20 : 0) | o.csrcCount);
    p[1] = uint8_t(o.payloadType | (o.marker ? 0x80 : 0));
    WriteBe16(&p[2], uint16_t(sequence));
    WriteBe32(&p[4], uint32_t(sequence) * 512u);
    std::memcpy(&p[8], &o.ssrc, 4);
    p.insert(p.end(), o.extension.begin(), o.extension.end());
    p.insert(p.end(), payload.begin(), payload.end());
    for (int32_t i = 0; i < o.padding; ++i)
        p.push_back(i == o.padding - 1 ? uint8_t(o.padding) : 0);
    return p;
}

// A 16-bit test signal that differs in every frame and channel.
inline int16_t SignalAt(int64_t frame, int32_t channel)
{
    return int16_t((frame * 7919 + channel * 104729) % 65521 - 32760);
}

// `frames` frames of the signal from frame `first` as big-endian L16.
inline std::vector<uint8_t> L16Payload(int64_t first, int32_t frames, int32_t channels)
{
    std::vector<uint8_t> p(size_t(frames * channels * 2));
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t c = 0; c < channels; ++c)
            WriteBe16(&p[size_t((f * channels + c) * 2)], uint16_t(SignalAt(first + f, c)));
    return p;
}

// `ms` of a tone at `hz` as big-endian L16 of static payload type 11 (mono,
// 44.1 kHz), from frame *frame on: counted on, so the next packet carries on
// the same wave.
inline std::vector<uint8_t> L16TonePayload(double hz, int64_t* frame, int32_t ms = 10)
{
    constexpr int32_t kRate = 44100;
    const int32_t frames = kRate * ms / 1000;
    std::vector<uint8_t> payload(size_t(2 * frames));
    for (int32_t n = 0; n < frames; ++n, ++*frame)
        WriteBe16(&payload[size_t(2 * n)], uint16_t(int16_t(10000 * std::sin(2 * M_PI * hz * double(*frame) / kRate))));
    return payload;
}

// Where a test's host 10.0.0.`host` sends from.
inline DatagramSource TestHostSource(uint8_t host, uint16_t port, bool fromPeer = false)
{
    DatagramSource source;
    source.family = DatagramFamilyIpv4;
    source.port = port;
    const uint8_t address[4] = {10, 0, 0, host};
    std::memcpy(source.address, address, sizeof address);
    source.fromPeer = fromPeer;
    return source;
}

inline int32_t Store(Receiver* r, const std::vector<uint8_t>& datagram)
{
    return ReceiveDatagram(r, datagram.data(), int32_t(datagram.size()));
}

// The engine's output path in small: collects blocks when the receiver
// raised its start flag or nothing is left to play (also inside a period),
// plays them in order and releases each block once it is used up.
struct OutputDevice {
    Receiver* receiver = nullptr;
    int32_t channels = 1;
    std::vector<DecodedBlock*> blocks;
    size_t head = 0;
    int32_t offset = 0;
    int64_t silentFrames = 0; // frames played while no block was there
    // Tells the receiver what each period draws and what it still holds, as
    // the engine's output path does; without, the receiver knows only whole
    // blocks, as with the SendAudio thread in between.
    bool reportsDraw = true;

    // The period being played (passed only when the device reports its draw).
    OutputPeriod period;

    void Collect(PumpKind kind = PumpNeeded)
    {
        DecodedBlock* taken[kDecodedPoolSlots];
        const int32_t count = DecodePump(receiver, taken, kind, reportsDraw ? &period : nullptr);
        blocks.insert(blocks.end(), taken, taken + count);
        if (count > 0)
            ReceiverClearStartFlag(receiver);
    }

    // Plays `frames` frames; appends the received samples to out (silence where none).
    void Pull(int32_t frames, std::vector<int32_t>* out)
    {
        period = OutputPeriod();
        period.drawFrames = frames;
        period.heldFrames = int32_t(QueuedFrames());
        ReceiverService(receiver, reportsDraw ? &period : nullptr);
        if (ReceiverStartFlag(receiver) || head == blocks.size())
            Collect();
        bool usedUp = false;
        for (int refills = 0; frames > 0; ) {
            if (head == blocks.size()) {
                // Ran out inside the period: collect again, as the engine's output path does.
                if (refills++ == 4)
                    break;
                Collect();
                usedUp = false;
                if (head == blocks.size())
                    break;
            }
            DecodedBlock* block = blocks[head];
            const int32_t n = std::min(frames, block->frames - offset);
            if (out)
                out->insert(out->end(), block->samples + offset * channels, block->samples + (offset + n) * channels);
            offset += n;
            frames -= n;
            if (offset >= block->frames) {
                ClearSlot(block);
                ++head;
                offset = 0;
                usedUp = true;
            }
        }
        if (frames > 0) {
            silentFrames += frames;
            if (out)
                out->insert(out->end(), size_t(frames * channels), 0);
            ReceiverSetLinkState(receiver, LinkWaiting);
        }
        if (usedUp)
            Collect(reportsDraw ? PumpAhead : PumpNeeded); // the next block is needed only by the next period
    }

    // Frames decoded and waiting in collected blocks.
    int64_t QueuedFrames() const
    {
        int64_t frames = 0;
        for (size_t i = head; i < blocks.size(); ++i)
            frames += blocks[i]->frames;
        return frames - offset;
    }
};

// A settings record for a plain RTP link into an output device.
inline void PlainRtpSettings(EngineSettings* s, int32_t outputRate, int32_t outputChannels, int32_t baseJitterMs,
                             int32_t rangeMs = 0)
{
    s->protocol = 32;
    s->codec = 10;
    s->channels = 1;
    s->bitrate = 705000;
    s->sampleRate = 44100;
    s->outputRate = outputRate;
    s->outputChannels = outputChannels;
    s->latencyMs = 20;
    s->jitterMs = (rangeMs << 16) | baseJitterMs;
}

// A receiver of a plain RTP link (the L16 mono settings above, with the
// sender's own codec `sendCodec`), its pool and an output device, on the
// simulated clock.
struct ReceiverOnDevice {
    EngineSettings settings;
    DecodedPool* pool = nullptr;
    Receiver* receiver = nullptr;
    OutputDevice device;
    ReceiverOnDevice(int32_t outputRate, int32_t outputChannels, int32_t baseJitterMs, int32_t rangeMs = 0,
                     int32_t sendCodec = 10)
    {
        PlainRtpSettings(&settings, outputRate, outputChannels, baseJitterMs, rangeMs);
        settings.codec = sendCodec;
        pool = DecodedPoolCreate();
        receiver = ReceiverCreate(&settings, pool);
        ReceiverSetClock(receiver, SimulatedClock);
        device.receiver = receiver;
        device.channels = outputChannels;
    }
    ~ReceiverOnDevice()
    {
        ReceiverDestroy(receiver);
        DecodedPoolDestroy(pool);
    }
    ReceiverOnDevice(const ReceiverOnDevice&) = delete;
    ReceiverOnDevice& operator=(const ReceiverOnDevice&) = delete;
};

// Share of the energy of frames [from, from + frames) of the first channel at
// hz: near 1 for a clean tone, near 0 without it. Frames the output does not
// hold count as silence, so a short output never passes for a clean tone.
inline double ToneShare(const std::vector<int32_t>& out, size_t from, size_t frames, int32_t channels, int32_t rate,
                        double hz)
{
    const size_t held = (out.size() + size_t(channels) - 1) / size_t(channels);
    const size_t read = from < held ? std::min(frames, held - from) : 0;
    if (read == 0)
        return 0;
    return testsupport::ToneShare(out.data() + from * size_t(channels), read, channels, rate, hz) * double(read) /
           double(frames);
}

// Two channels at 48 kHz as an output device played them, judged in 10 ms
// periods.
struct Played {
    static constexpr int32_t kRate = 48000;
    static constexpr size_t kPeriodFrames = 480;
    std::vector<int32_t> out;
    // The share of a period's energy at hz.
    double Share(size_t period, double hz) const
    {
        return ToneShare(out, period * kPeriodFrames, kPeriodFrames, 2, kRate, hz);
    }
    size_t Periods() const { return out.size() / 2 / kPeriodFrames; }
};

} // namespace receivertest
