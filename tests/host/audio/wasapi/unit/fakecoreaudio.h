// A scripted core-audio layer for the Wasapi client's tests: endpoints with
// names and mix formats, exclusive capabilities as an ALSA hardware would
// state them (the layer's own format mapping decides against them), a
// not-aligned refusal on demand, capture packets the test feeds and a render
// buffer the test plays from.
#pragma once
#include "host/audio/coreaudio/alsaformat.h"
#include "host/audio/coreaudio/coreaudio.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace fakeaudio {

using namespace coreaudio;

struct ScriptedHardware : HwCapabilities {
    std::set<snd_pcm_format_t> formats;
    std::set<unsigned> channels;
    std::set<unsigned> rates;
    bool supports(snd_pcm_format_t f, unsigned c, unsigned r) const override
    {
        return formats.count(f) && channels.count(c) && rates.count(r);
    }
};

struct Script {
    std::string name;
    WaveFormat mix = PcmFormat(2, 48000, 16, 16);
    bool paired = true;          // has exclusive hardware
    ScriptedHardware hardware;   // what that hardware takes
    int notAlignedRefusals = 0;  // initialize refuses this many times
    uint32_t alignedFrames = 441;
    RefTime defaultPeriod = 100000, minimumPeriod = 30000;
};

// What the clients were asked, for the test to read after the thread ended.
struct Record {
    std::mutex mutex;
    std::vector<RefTime> durations;
    std::vector<WaveFormat> initialized;
    std::atomic<int> captureRestarts{0}; // stop calls on a running capture stream from the loop
    std::atomic<int> starts{0};
};

class FakeCapture : public CaptureClient {
public:
    uint32_t period = 480;
    uint32_t align = 8;
    std::atomic<uint32_t> waiting{0}; // packets ready (fed by the test)
    // A device that never lets up: the next packet is always there.
    std::atomic<bool> endless{false};
    std::vector<uint8_t> packet;
    uint64_t position = 0;
    Status getNextPacketSize(uint32_t* frames) override
    {
        *frames = endless.load() || waiting.load() ? period : 0;
        return Status::Ok;
    }
    Status getBuffer(uint8_t** data, uint32_t* frames, uint32_t* flags, uint64_t* pos) override
    {
        packet.assign(size_t(period) * align, 0x11);
        *data = packet.data();
        *frames = period;
        *flags = 0;
        *pos = position;
        return Status::Ok;
    }
    Status releaseBuffer(uint32_t frames) override
    {
        uint32_t w = waiting.load();
        while (w > 0 && !waiting.compare_exchange_weak(w, w - 1)) {
        }
        position += frames;
        return Status::Ok;
    }
};

// A render buffer that the "device" plays from only when the test says so:
// what is written is queued (the padding) until play() takes it.
class FakeRender : public RenderClient {
public:
    uint32_t buffer = 960;
    uint32_t align = 8;
    std::vector<uint8_t> data; // the block handed out (the loop's thread only)
    std::atomic<uint64_t> written{0};
    std::atomic<uint32_t> queued{0};
    std::atomic<int> releases{0};
    Status getBuffer(uint32_t frames, uint8_t** out) override
    {
        if (frames > buffer - queued.load())
            return Status::BufferTooLarge;
        data.assign(size_t(buffer) * align, 0);
        *out = data.data();
        return Status::Ok;
    }
    Status releaseBuffer(uint32_t frames, uint32_t) override
    {
        queued.fetch_add(frames);
        written.fetch_add(frames);
        releases.fetch_add(1);
        return Status::Ok;
    }
    // The device plays `frames` of what is queued.
    void play(uint32_t frames)
    {
        uint32_t q = queued.load();
        while (!queued.compare_exchange_weak(q, q - std::min(q, frames))) {
        }
    }
};

class FakeClient : public AudioClient {
public:
    FakeClient(const Script& s, Direction d, Record* r) : script_(s), direction_(d), record_(r) {}
    Status getMixFormat(WaveFormat* f) override
    {
        *f = script_.mix;
        return Status::Ok;
    }
    Status isFormatSupported(ShareMode mode, const WaveFormat& f, std::optional<WaveFormat>* closest) override
    {
        if (mode == ShareMode::Exclusive) {
            if (!script_.paired)
                return Status::ExclusiveNotAvailable;
            return AlsaFormatFor(f, script_.hardware) ? Status::Ok : Status::Unsupported;
        }
        if (f.rate == script_.mix.rate && f.channels == script_.mix.channels && f.containerBits == script_.mix.containerBits &&
            f.kind == script_.mix.kind)
            return Status::Ok;
        if (closest)
            *closest = script_.mix;
        return Status::False;
    }
    Status getDevicePeriod(RefTime* d, RefTime* m) override
    {
        *d = script_.defaultPeriod;
        *m = script_.minimumPeriod;
        return Status::Ok;
    }
    Status initialize(ShareMode, uint32_t, RefTime duration, RefTime, const WaveFormat& f) override
    {
        {
            std::lock_guard<std::mutex> lock(record_->mutex);
            record_->durations.push_back(duration);
            record_->initialized.push_back(f);
        }
        if (refusals_ < script_.notAlignedRefusals) {
            ++refusals_;
            return Status::BufferSizeNotAligned;
        }
        initialized_ = true;
        capture.align = render.align = f.blockAlign;
        return Status::Ok;
    }
    Status getBufferSize(uint32_t* frames) override
    {
        *frames = initialized_ ? (direction_ == Direction::Capture ? capture.period : render.buffer)
                               : script_.alignedFrames;
        return Status::Ok;
    }
    Status setEventHandle(Event* e) override
    {
        event = e;
        return Status::Ok;
    }
    Status getCaptureClient(CaptureClient** s) override
    {
        *s = &capture;
        return Status::Ok;
    }
    Status getRenderClient(RenderClient** s) override
    {
        *s = &render;
        return Status::Ok;
    }
    Status getCurrentPadding(uint32_t* frames) override
    {
        *frames = direction_ == Direction::Render ? render.queued.load() : 0;
        return Status::Ok;
    }
    Status start() override
    {
        running_ = true;
        record_->starts.fetch_add(1);
        return Status::Ok;
    }
    Status stop() override
    {
        if (running_ && direction_ == Direction::Capture)
            record_->captureRestarts.fetch_add(1);
        running_ = false;
        return Status::Ok;
    }
    Status reset() override { return Status::Ok; }

    // Feeds one capture packet and wakes the loop.
    void feed()
    {
        capture.waiting.fetch_add(1);
        if (event)
            event->set();
    }

    FakeCapture capture;
    FakeRender render;
    Event* event = nullptr;

private:
    Script script_;
    Direction direction_;
    Record* record_;
    int refusals_ = 0;
    bool initialized_ = false;
    bool running_ = false;
};

class FakeEndpoint : public Endpoint {
public:
    FakeEndpoint(Script s, Direction d, Record* r, FakeClient** last) : script_(std::move(s)), direction_(d), record_(r), last_(last) {}
    std::string id() const override { return script_.name; }
    uint32_t state() const override { return DeviceState::Active; }
    Status openPropertyStore(PropertyStore* store) override
    {
        store->set(PropertyKey::FriendlyName, script_.name);
        return Status::Ok;
    }
    Status activate(std::unique_ptr<AudioClient>* client) override
    {
        auto c = std::make_unique<FakeClient>(script_, direction_, record_);
        *last_ = c.get();
        *client = std::move(c);
        return Status::Ok;
    }

private:
    Script script_;
    Direction direction_;
    Record* record_;
    FakeClient** last_;
};

// One capture and one render list; the last client activated on each side
// is kept for the test to drive (it belongs to the Wasapi object).
class FakeEnumerator : public DeviceEnumerator {
public:
    FakeEnumerator(std::vector<Script> capture, std::vector<Script> render, Record* record)
        : capture_(std::move(capture)), render_(std::move(render)), record_(record)
    {
    }
    Status enumAudioEndpoints(Direction d, std::unique_ptr<EndpointCollection>* out) override
    {
        std::vector<std::shared_ptr<Endpoint>> list;
        for (const Script& s : d == Direction::Capture ? capture_ : render_)
            list.push_back(std::make_shared<FakeEndpoint>(s, d, record_, d == Direction::Capture ? &lastCapture : &lastRender));
        *out = std::make_unique<EndpointCollection>(std::move(list));
        return Status::Ok;
    }
    Status getDefaultAudioEndpoint(Direction d, std::shared_ptr<Endpoint>* e) override
    {
        const auto& list = d == Direction::Capture ? capture_ : render_;
        if (list.empty())
            return Status::NotFound;
        *e = std::make_shared<FakeEndpoint>(list.front(), d, record_, &unused_);
        return Status::Ok;
    }
    Status getDevice(const std::string&, std::shared_ptr<Endpoint>*) override { return Status::NotFound; }
    Status registerEndpointNotificationCallback(NotificationClient*) override { return Status::Fail; }
    Status unregisterEndpointNotificationCallback(NotificationClient*) override { return Status::NotFound; }

    FakeClient* lastCapture = nullptr;
    FakeClient* lastRender = nullptr;

private:
    std::vector<Script> capture_, render_;
    Record* record_;
    FakeClient* unused_ = nullptr;
};

} // namespace fakeaudio
