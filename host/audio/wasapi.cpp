#include "host/audio/wasapi.h"

#include "host/audio/coreaudio/realtime.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <pthread.h>

using namespace coreaudio;

namespace {

// How long the loop goes without a capture packet before it restarts the
// capture stream.
constexpr int kCaptureEventTimeoutMs = 3000;
// Render passes per render buffer when no capture packet wakes the loop.
constexpr uint32_t kRenderPassesPerBuffer = 4;
// One pass takes at most this many capture buffers' worth of packets: a
// source that delivers faster than the slot takes it (a pipe fed faster
// than real time) would otherwise keep the loop in the capture drain for
// good, the output unfed and a stop unheard. The rest stays with the device
// and is taken by the next pass, which follows at once.
constexpr uint64_t kCapturePassBuffers = 4;

// The exclusive-mode probe: rates from the highest down, and for each the
// (valid, container) bit pairs. 8-bit samples are left out: the buffer slots
// do not convert them.
constexpr uint32_t kProbeRates[] = {192000, 96000, 48000, 44100, 32000, 22500, 16000};
struct BitPair {
    uint16_t valid, container;
};
constexpr BitPair kProbeBits[] = {{32, 32}, {24, 32}, {24, 24}, {16, 16}};

QString Text(const char* s) { return QString::fromLatin1(s); }

} // namespace

// The texts and parameters of one side's set-up.
struct Wasapi::Side {
    Direction direction;
    const char* notFound;
    const char* handle;
    const char* audioClient;
    const char* formatUnsupported;
    const char* initialize;
    const char* service;
    const char* bufferSize;
    const char* reset;
};

namespace {
const char kDevicePeriodError[] = "Wasapi::GetDevicePeriod: unable to get timing";
} // namespace

Wasapi::Wasapi(AudioSlots* audioSlots, EnumeratorFactory factory, QObject* parent)
    : QObject(parent), slots_(audioSlots), schedulingRequest_(&RequestRealtimeScheduling)
{
    enumerator_ = factory ? factory() : createDeviceEnumerator();
    if (!enumerator_)
        error_ = Text("Wasapi::Wasapi: Unable to instantiate device enumerator");
}

Wasapi::~Wasapi()
{
    stopThread();
    releaseClients();
}

void Wasapi::setFormats(QAudioFormat* inputFormat, QAudioFormat* outputFormat)
{
    inputFormat_ = inputFormat;
    outputFormat_ = outputFormat;
}

QString Wasapi::error() const
{
    switch (static_cast<RunFault>(runFault_.load(std::memory_order_acquire))) {
    case RunFault::None:
        return error_;
    case RunFault::CaptureGetBuffer:
        return Text("Wasapi::run: Capture GetBuffer Error ") +
               QString::number(runFaultFrames_.load(std::memory_order_relaxed));
    case RunFault::CaptureUnderrun:
        return Text("Wasapi::run: Capture Buffer handling UnderrunError");
    case RunFault::CaptureRelease:
        return Text("Wasapi::run: Capture Could not release buffer");
    case RunFault::RenderGetBuffer:
        return Text("Wasapi::run: Render GetBuffer Error ") +
               QString::number(runFaultFrames_.load(std::memory_order_relaxed));
    case RunFault::RenderUnderrun:
        return Text("Wasapi::run: Render Buffer handling UnderrunError");
    case RunFault::RenderRelease:
        return Text("Wasapi::run: Render Could not release buffer");
    }
    return error_;
}

void Wasapi::setRunFault(RunFault fault, uint32_t frames)
{
    runFaultFrames_.store(frames, std::memory_order_relaxed);
    runFault_.store(static_cast<int>(fault), std::memory_order_release);
}

// ---- device lists

void Wasapi::getDeviceInfo()
{
    // Without an enumerator nothing can be listed: the lists stay empty and
    // the constructor's text stays.
    if (!enumerator_)
        return;
    error_.clear();
    captureDevices_.clear();
    renderDevices_.clear();
    captureCollection_.reset();
    renderCollection_.reset();
    uint32_t captureCount = 0, renderCount = 0;
    if (enumerator_->enumAudioEndpoints(Direction::Capture, &captureCollection_) != Status::Ok) {
        error_ = Text("Wasapi::getDeviceInfo: Unable to retrieve capture device collection.");
        return;
    }
    if (captureCollection_->getCount(&captureCount) != Status::Ok) {
        error_ = Text("Wasapi::getDeviceInfo: Unable to retrieve capture device count.");
        return;
    }
    if (enumerator_->enumAudioEndpoints(Direction::Render, &renderCollection_) != Status::Ok) {
        error_ = Text("Wasapi::getDeviceInfo: Unable to retrieve render device collection.");
        return;
    }
    if (renderCollection_->getCount(&renderCount) != Status::Ok) {
        error_ = Text("Wasapi::getDeviceInfo: Unable to retrieve render device count.");
        return;
    }
    struct Pass {
        Direction direction;
        EndpointCollection* collection;
        uint32_t count;
        QList<WasapiDeviceInfo>* list;
        const char* handle;
        const char* defaultHandle;
    } passes[] = {
        {Direction::Render, renderCollection_.get(), renderCount, &renderDevices_,
         "Wasapi::getDeviceInfo: Unable to retrieve render device handle.",
         "Wasapi::getDeviceInfo: Unable to retrieve default render device handle."},
        {Direction::Capture, captureCollection_.get(), captureCount, &captureDevices_,
         "Wasapi::getDeviceInfo: Unable to retrieve capture device handle.",
         "Wasapi::getDeviceInfo: Unable to retrieve default capture device handle."},
    };
    for (const Pass& pass : passes) {
        for (uint32_t i = 0; i < pass.count; ++i) {
            std::shared_ptr<Endpoint> endpoint, defaultEndpoint;
            if (pass.collection->item(i, &endpoint) != Status::Ok) {
                error_ = Text(pass.handle);
                return;
            }
            if (enumerator_->getDefaultAudioEndpoint(pass.direction, &defaultEndpoint) != Status::Ok) {
                error_ = Text(pass.defaultHandle);
                return;
            }
            PropertyStore store;
            std::string name;
            if (defaultEndpoint->openPropertyStore(&store) != Status::Ok) {
                error_ = Text("Wasapi::getDeviceInfo: Unable to open default device property store.");
                return;
            }
            if (store.getValue(PropertyKey::FriendlyName, &name) != Status::Ok) {
                error_ = Text("Wasapi::getDeviceInfo: Unable to retrieve default device property: "
                              "PKEY_Device_FriendlyName.");
                return;
            }
            if (endpoint->openPropertyStore(&store) != Status::Ok) {
                error_ = Text("Wasapi::getDeviceInfo: Unable to open device property store.");
                return;
            }
            if (store.getValue(PropertyKey::FriendlyName, &name) != Status::Ok) {
                error_ = Text("Wasapi::getDeviceInfo: Unable to retrieve device property: PKEY_Device_FriendlyName.");
                return;
            }
            std::unique_ptr<AudioClient> client;
            if (endpoint->activate(&client) != Status::Ok) {
                error_ = Text("Wasapi::getDeviceInfo: Unable to retrieve device audio client.");
                return;
            }
            WasapiDeviceInfo info;
            info.index = static_cast<int32_t>(i);
            info.friendlyName = QString::fromStdString(name);
            if (client->getMixFormat(&info.mixFormat) != Status::Ok) {
                error_ = Text("Wasapi::getDeviceInfo: Unable to retrieve device mix format.");
                return;
            }
            findExclusiveFormat(*client, &info.exclusiveFormat);
            pass.list->append(info);
        }
    }
}

void Wasapi::findExclusiveFormat(AudioClient& client, WaveFormat* format)
{
    WaveFormat candidate;
    for (uint16_t channels : {uint16_t(2), uint16_t(1)}) {
        for (uint32_t rate : kProbeRates) {
            for (const BitPair& bits : kProbeBits) {
                candidate = PcmFormat(channels, rate, bits.valid, bits.container);
                std::optional<WaveFormat> closest;
                const Status s = client.isFormatSupported(ShareMode::Exclusive, candidate, &closest);
                if (s == Status::ExclusiveNotAvailable) {
                    *format = WaveFormat();
                    return;
                }
                if (s == Status::Ok || (s == Status::False && closest)) {
                    *format = s == Status::False ? *closest : candidate;
                    return;
                }
            }
        }
    }
    *format = candidate; // the last one asked: one channel, the lowest rate
}

bool Wasapi::monoSupported(const WaveFormat& exclusiveFormat, AudioClient& client)
{
    WaveFormat mono = exclusiveFormat;
    mono.channels = 1;
    mono.channelMask = ChannelMaskFor(1);
    mono.blockAlign = static_cast<uint16_t>(mono.containerBits / 8);
    mono.bytesPerSecond = mono.blockAlign * mono.rate;
    std::optional<WaveFormat> closest;
    return client.isFormatSupported(ShareMode::Exclusive, mono, &closest) == Status::Ok;
}

// ---- formats

bool Wasapi::toWaveFormat(QAudioFormat& format, WaveFormat* wave)
{
    if (!format.isValid() || format.codec() != QLatin1String("audio/pcm") || format.sampleRate() <= 0 ||
        format.channelCount() <= 0 || format.sampleSize() <= 0 || format.byteOrder() != QAudioFormat::LittleEndian ||
        format.sampleType() == QAudioFormat::Float)
        return false;
    const int validBits = format.sampleSize();
    int containerBits = validBits;
    if (format.sampleType() == QAudioFormat::UnSignedInt) {
        // The set-up's marker: 24 valid bits in a 32-bit container, which the
        // host then handles as 32-bit samples.
        containerBits = 32;
        format.setSampleSize(32);
        format.setSampleType(QAudioFormat::SignedInt);
    }
    *wave = PcmFormat(static_cast<uint16_t>(format.channelCount()), static_cast<uint32_t>(format.sampleRate()),
                      static_cast<uint16_t>(validBits), static_cast<uint16_t>(containerBits));
    return true;
}

bool Wasapi::toAudioFormat(WaveFormat* wave, QAudioFormat* format)
{
    if (wave->kind == SampleKind::Other)
        return false;
    format->setByteOrder(QAudioFormat::LittleEndian);
    format->setChannelCount(wave->channels);
    format->setCodec(QStringLiteral("audio/pcm"));
    format->setSampleRate(static_cast<int>(wave->rate));
    format->setSampleType(QAudioFormat::SignedInt);
    // 24 valid bits in a 32-bit container are read as 32-bit samples (the
    // low byte zero): the buffers take a 24-bit size for packed samples.
    const bool paddedIn32 = wave->containerBits == 32 && wave->validBits == 24;
    format->setSampleSize(paddedIn32 ? 32 : wave->validBits);
    // Float devices are driven as integer PCM of the same width.
    wave->kind = SampleKind::Pcm;
    return true;
}

RefTime Wasapi::bufferDuration(int wlatency, RefTime defaultPeriod, RefTime minimumPeriod, uint32_t rate)
{
    RefTime d;
    if (wlatency < minimumPeriod / kRefTimePerMs)
        d = wlatency < 0 ? defaultPeriod : minimumPeriod;
    else
        d = RefTime(wlatency) * kRefTimePerMs;
    if (rate == 0)
        return d;
    // A whole number of frames: rate x milliseconds raised to a multiple of 1000.
    const RefTime ms = d / kRefTimePerMs;
    RefTime n = RefTime(rate) * ms;
    if (n % 1000)
        n = (n / 1000 + 1) * 1000;
    return n * kRefTimePerMs / rate;
}

// ---- set-up

bool Wasapi::initDevices(QString inputName, QString outputName, int wlatency, bool exclusive)
{
    releaseClients();
    error_.clear();
    runFault_.store(static_cast<int>(RunFault::None), std::memory_order_release);
    wlatency_ = wlatency;
    exclusive_ = exclusive;
    return initCaptureDevice(inputName) && initRenderDevice(outputName);
}

bool Wasapi::initCaptureDevice(QString name)
{
    static const Side capture{Direction::Capture,
                              "Wasapi::initCaptureDevice: Unable to find device: ",
                              "Wasapi::initCaptureDevice: Unable to retrieve capture device handle.",
                              "Wasapi::initCaptureDevice: Unable to retrieve device audio client.",
                              "Wasapi::initCaptureDevice: Format unsupported",
                              "Wasapi::captureAudioClient: Could not initialize audio capture client.",
                              "Wasapi::initCaptureDevice:Could not acquire capture service.",
                              "Wasapi::initCaptureDevice: Unable to get capture buffer size.",
                              "Wasapi::initCaptureDevice: Unable to reset capture stream."};
    initDevice(capture, name);
    return error_.isEmpty();
}

bool Wasapi::initRenderDevice(QString name)
{
    static const Side render{Direction::Render,
                             "Wasapi::initRenderDevice: Unable to find device: ",
                             "Wasapi::initRenderDevice: Unable to retrieve render device handle.",
                             "Wasapi::initRenderDevice: Unable to retrieve device audio client.",
                             "Wasapi::initRenderDevice: Format unsupported",
                             "Wasapi::initRenderDevice: Could not initialize audio render client.",
                             "Wasapi::initRenderDevice:Could not acquire render service.",
                             "Wasapi::initRenderDevice: Unable to get render buffer size.",
                             "Wasapi::initRenderDevice: Unable to reset render stream."};
    initDevice(render, name);
    return error_.isEmpty();
}

bool Wasapi::initDevice(const Side& side, const QString& name)
{
    const bool isCapture = side.direction == Direction::Capture;
    const QList<WasapiDeviceInfo>& devices = isCapture ? captureDevices_ : renderDevices_;
    EndpointCollection* collection = isCapture ? captureCollection_.get() : renderCollection_.get();
    std::unique_ptr<AudioClient>& client = isCapture ? captureClient_ : renderClient_;
    QAudioFormat* format = isCapture ? inputFormat_ : outputFormat_;
    WaveFormat& wave = isCapture ? captureWave_ : renderWave_;
    const ShareMode mode = exclusive_ ? ShareMode::Exclusive : ShareMode::Shared;

    const WasapiDeviceInfo* device = nullptr;
    for (const WasapiDeviceInfo& d : devices) {
        if (d.friendlyName == name) {
            device = &d;
            break;
        }
    }
    if (!device) {
        error_ = Text(side.notFound) + name;
        return false;
    }
    std::shared_ptr<Endpoint> endpoint;
    if (!collection || collection->item(static_cast<uint32_t>(device->index), &endpoint) != Status::Ok) {
        error_ = Text(side.handle);
        return false;
    }
    client.reset();
    if (endpoint->activate(&client) != Status::Ok) {
        error_ = Text(side.audioClient);
        return false;
    }
    if (!format) {
        error_ = Text(side.formatUnsupported);
        return false;
    }

    // The host's format, brought within what the device takes.
    const WaveFormat& ex = device->exclusiveFormat;
    if (exclusive_) {
        if (format->sampleRate() > int(ex.rate))
            format->setSampleRate(int(ex.rate));
        if (format->channelCount() > ex.channels)
            format->setChannelCount(ex.channels);
        if (format->sampleSize() > ex.validBits)
            format->setSampleSize(ex.validBits);
    } else {
        format->setSampleRate(int(device->mixFormat.rate));
        format->setChannelCount(device->mixFormat.channels);
    }
    if (format->channelCount() == 1 && !monoSupported(ex, *client))
        format->setChannelCount(2);
    if (format->sampleSize() == 24 && ex.containerBits == 32)
        format->setSampleType(QAudioFormat::UnSignedInt);

    if (!toWaveFormat(*format, &wave)) {
        error_ = Text(side.formatUnsupported);
        return false;
    }
    std::optional<WaveFormat> closest;
    if (!Succeeded(client->isFormatSupported(mode, wave, &closest))) {
        error_ = Text(side.formatUnsupported);
        return false;
    }
    if (closest) {
        wave = *closest;
        if (!toAudioFormat(&wave, format)) {
            error_ = Text(side.formatUnsupported);
            return false;
        }
    }
    RefTime defaultPeriod = 0, minimumPeriod = 0;
    if (client->getDevicePeriod(&defaultPeriod, &minimumPeriod) != Status::Ok) {
        error_ = Text(kDevicePeriodError);
        return false;
    }
    RefTime duration = bufferDuration(wlatency_, defaultPeriod, minimumPeriod, wave.rate);
    const uint32_t flags = isCapture ? StreamFlags::EventCallback : 0;
    Status s = client->initialize(mode, flags, duration, exclusive_ ? duration : 0, wave);
    if (s == Status::BufferSizeNotAligned) {
        // Once, with the size the device takes; a second refusal is a failure.
        uint32_t frames = 0;
        if (client->getBufferSize(&frames) == Status::Ok && frames > 0 && wave.rate > 0) {
            duration = RefTime(frames) * kRefTimePerSecond / wave.rate;
            s = client->initialize(mode, flags, duration, exclusive_ ? duration : 0, wave);
        }
    }
    if (s != Status::Ok) {
        error_ = Text(side.initialize);
        return false;
    }
    uint32_t& frames = isCapture ? captureFrames_ : renderFrames_;
    if (isCapture) {
        if (client->getCaptureClient(&captureService_) != Status::Ok) {
            error_ = Text(side.service);
            return false;
        }
    } else if (client->getRenderClient(&renderService_) != Status::Ok) {
        error_ = Text(side.service);
        return false;
    }
    if (client->getBufferSize(&frames) != Status::Ok) {
        error_ = Text(side.bufferSize);
        return false;
    }
    if (isCapture) {
        captureEvent_.reset();
        if (client->setEventHandle(&captureEvent_) != Status::Ok) {
            error_ = Text("Wasapi::initCaptureDevice: Could not set capture event handle.");
            return false;
        }
    }
    if (client->reset() != Status::Ok) {
        error_ = Text(side.reset);
        return false;
    }
    return true;
}

// ---- running

bool Wasapi::StartWasapi()
{
    if (!error().isEmpty())
        return false;
    if (!captureClient_ || !renderClient_ || !captureService_ || !renderService_) {
        error_ = Text("Wasapi::StartWasapi: Wasapi not initialised");
        return false;
    }
    if (isRunning())
        return true;
    joinThread(); // a thread that ended by a failure
    if (captureClient_->start() != Status::Ok) {
        error_ = Text("Wasapi::initCaptureDevice: Unable to start capture stream.");
        return false;
    }
    uint32_t padding = 0;
    if (renderClient_->getCurrentPadding(&padding) == Status::Ok && padding == 0) {
        // A buffer of silence first, so the render stream starts with room to
        // spare.
        uint8_t* data = nullptr;
        if (renderService_->getBuffer(renderFrames_, &data) == Status::Ok) {
            std::memset(data, 0, size_t(renderFrames_) * renderWave_.blockAlign);
            renderService_->releaseBuffer(renderFrames_, 0);
        }
    }
    if (renderClient_->start() != Status::Ok) {
        error_ = Text("Wasapi::initRenderDevice: Unable to start render stream.");
        captureClient_->stop();
        return false;
    }
    stopEvent_.reset();
    running_.store(true, std::memory_order_release);
    threadRunning_.store(true, std::memory_order_release);
    thread_ = std::thread([this] {
        run();
        threadRunning_.store(false, std::memory_order_release);
        emit finished();
    });
    // Every step of the start went well (each one that failed returned
    // above). What the loop meets from its first pass on is its own to
    // report: a slot that takes less leaves its text and the loop goes on,
    // a fault that ends the loop comes with finished(). Reading the texts
    // here would fail a running start whenever the first pass came first.
    return true;
}

void Wasapi::joinThread()
{
    if (thread_.joinable())
        thread_.join();
}

void Wasapi::run()
{
    pthread_setname_np(pthread_self(), "Wasapi");
    realtime_.store(schedulingRequest_ && schedulingRequest_(), std::memory_order_release);
    const uint32_t captureAlign = captureWave_.blockAlign;
    const uint64_t rate = captureWave_.rate ? captureWave_.rate : 1;
    // The render stream runs on its own clock: each pass tops it up by what
    // the output has played since the last one, whether or not a packet was
    // captured. A pass comes with every capture wake and, when none comes,
    // at least every quarter of the render buffer, so a microphone that
    // hands over nothing (suspended, unplugged, stalled) leaves the output
    // playing the studio's return and local playback.
    const uint64_t renderRate = renderWave_.rate ? renderWave_.rate : 1;
    const int renderPassMs =
        std::max(1, int(uint64_t(renderFrames_) * 1000 / renderRate / kRenderPassesPerBuffer));
    using Clock = std::chrono::steady_clock;
    auto lastPacket = Clock::now();
    const uint64_t passCaptureFrames = std::max<uint64_t>(captureFrames_, 1) * kCapturePassBuffers;

    while (running_.load(std::memory_order_acquire)) {
        const Event::Wait woke = captureEvent_.wait(renderPassMs, &stopEvent_);
        if (woke == Event::Wait::Stopped)
            break;
        if (woke == Event::Wait::Signalled) {
            uint32_t next = 0;
            if (captureService_->getNextPacketSize(&next) != Status::Ok) {
                setRunFault(RunFault::CaptureGetBuffer, 0);
                return;
            }
            uint64_t taken = 0;
            while (next != 0) {
                if (taken >= passCaptureFrames) {
                    // More waits: the next pass comes at once for it.
                    captureEvent_.set();
                    break;
                }
                uint8_t* data = nullptr;
                uint32_t frames = 0, flags = 0;
                uint64_t position = 0;
                if (captureService_->getBuffer(&data, &frames, &flags, &position) != Status::Ok) {
                    setRunFault(RunFault::CaptureGetBuffer, frames);
                    captureService_->releaseBuffer(frames);
                    return;
                }
                const int bytes = int(captureAlign * frames);
                const int64_t timestamp = int64_t(position * 1000000u / rate);
                if (slots_->AudioInputBuffer(reinterpret_cast<int*>(data), bytes, timestamp) < bytes)
                    setRunFault(RunFault::CaptureUnderrun, frames);
                if (captureService_->releaseBuffer(frames) != Status::Ok) {
                    setRunFault(RunFault::CaptureRelease, frames);
                    return;
                }
                lastPacket = Clock::now();
                taken += frames;
                if (captureService_->getNextPacketSize(&next) != Status::Ok)
                    next = 0;
            }
        }
        if (Clock::now() - lastPacket >= std::chrono::milliseconds(kCaptureEventTimeoutMs)) {
            // No packet for too long: the capture stream is started afresh.
            captureClient_->stop();
            captureClient_->reset();
            captureClient_->start();
            lastPacket = Clock::now();
        }
        if (!renderPass())
            return;
    }
    // Ended by stopThread: all is well.
    runFault_.store(static_cast<int>(RunFault::None), std::memory_order_release);
}

bool Wasapi::renderPass()
{
    const uint32_t renderAlign = renderWave_.blockAlign;
    uint32_t padding = 0;
    renderClient_->getCurrentPadding(&padding);
    const uint32_t room = padding < renderFrames_ ? renderFrames_ - padding : 0;
    if (room == 0)
        return true;
    uint8_t* out = nullptr;
    if (renderService_->getBuffer(room, &out) != Status::Ok) {
        setRunFault(RunFault::RenderGetBuffer, room);
        renderService_->releaseBuffer(0, 0);
        return false;
    }
    const int bytes = int(renderAlign * room);
    // The slot may fill less than asked at a time (the host bounds one block
    // by its monitor latency): it is asked again for the rest, in whole
    // frames, until it has nothing more to give.
    int filled = 0;
    while (filled < bytes) {
        int got = std::min(slots_->AudioOutputBuffer(reinterpret_cast<int*>(out + filled), bytes - filled),
                           bytes - filled);
        if (got > 0)
            got -= got % int(renderAlign);
        if (got <= 0)
            break;
        filled += got;
    }
    if (filled < bytes) {
        setRunFault(RunFault::RenderUnderrun, room);
        // What the slot left unfilled plays as silence, not as old samples.
        std::memset(out + filled, 0, size_t(bytes - filled));
    }
    if (renderService_->releaseBuffer(room, 0) != Status::Ok) {
        setRunFault(RunFault::RenderRelease, room);
        return false;
    }
    return true;
}

void Wasapi::stopThread()
{
    if (!captureService_)
        return;
    running_.store(false, std::memory_order_release);
    stopEvent_.set();
    // The stop event ends the thread's wait at once: it is joined, never
    // terminated (it may be inside the engine or the recorder).
    joinThread();
    stopEvent_.reset();
    if (captureClient_->stop() != Status::Ok)
        error_ = Text("Wasapi::stopThread: Unable to stop capture stream.");
    if (renderClient_ && renderClient_->stop() != Status::Ok)
        error_ = Text("Wasapi::stopThread: Unable to stop render stream.");
}

void Wasapi::releaseClients()
{
    // Nothing the thread touches is freed while it runs, nor before it
    // was joined.
    if (thread_.joinable())
        stopThread();
    captureService_ = nullptr;
    renderService_ = nullptr;
    captureClient_.reset();
    renderClient_.reset();
    captureEvent_.reset();
}

void Wasapi::threadFinished() { emit finishedThread(); }
