// The audio side of the host: the two buffer slots every audio device hands
// its blocks through, the device choice and formats, and starting and
// stopping toolkit audio (the toolkit's streams on the sound server).
// The Wasapi client (shared and exclusive mode) and the ASIO host (a JACK
// server behind the ASIO driver layer) are the other two systems.
#include "host/livehost.h"

#include "engine/base/clock.h"
#include "engine/base/trace.h"
#include "host/audio/asiohost.h"
#include "host/audio/coreaudio/pulseconnection.h"
#include "host/audio/inputpacer.h"
#include "host/audio/slotblocks.h"
#include "host/audio/toolkit/audioinfo.h"
#include "host/audio/toolkit/toolkitdevices.h"
#include "host/audio/toolkit/toolkitserver.h"
#include "host/audio/wasapi.h"
#include "host/userquestion.h"

#include <QAudioInput>
#include <QAudioOutput>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>

namespace {

const EngineAudioCalls kEngineAudioCalls{LiveLibAudioIn, LiveLibAudioOut, LiveLibSetParam, LiveLibInputFramesToFrame};

// How often a running ASIO driver is asked whether its server is still there.
constexpr int kAsioWatchMs = 250;
// Device rate when the station's is below CD rate.
constexpr int kDefaultDeviceRate = 48000;
// How often running toolkit audio is looked at for streams the sound server
// dropped, and lost streams for their return (each look then connects to the
// server, and may make the streams or the Wasapi client afresh).
constexpr int kAudioWatchMs = 250;
constexpr int kLostAudioWatchMs = 500;
// The toolkit output buffer holds 5120 frames (twice that above 48 kHz).
constexpr int kToolkitBufferFrames = 5120;
// The toolkit input hands over a block each time its buffer fills, so the
// buffer is what paces the input: blocks of 5120 frames (107 ms) arrive
// further apart than the engine's local monitor holds (50 ms) and leave gaps
// in what is monitored and played. 20 ms blocks keep it whole.
constexpr int kToolkitInputBlockMs = 20;

// The work blocks of the slots and the held audio/video delay estimate:
// one host per process, and each is used by the device thread alone (input
// and output of one system are called from the same thread in turn).
int32_t inputWork[kSlotWorkSamples];
int32_t outputWork[kSlotWorkSamples];
int64_t avDelayUs = 0;

// The local time's offset from UTC in ms, taken on the GUI thread when audio
// starts: the device threads read the clock alone, since the system's local
// time looks up the zone file on every call.
std::atomic<int64_t> utcOffsetMs{0};

void TakeUtcOffset()
{
    utcOffsetMs.store(int64_t(QDateTime::currentDateTime().offsetFromUtc()) * 1000, std::memory_order_relaxed);
}

// Local time of day in ms; no system call beyond the clock.
int64_t TimeOfDayMs()
{
    constexpr int64_t kDayMs = 86400000;
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return 0;
    const int64_t ms = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + utcOffsetMs.load(std::memory_order_relaxed);
    return ((ms % kDayMs) + kDayMs) % kDayMs;
}

// Whether the sound server takes a connection now.
bool SoundServerAnswers()
{
    return coreaudio::PulseConnection::connect(nullptr) != nullptr;
}

// A toolkit stream that stopped because its server went (or was not there
// when it opened).
bool StreamDropped(QAudio::State state, QAudio::Error error)
{
    return state == QAudio::StoppedState && (error == QAudio::FatalError || error == QAudio::OpenError);
}

// asioDriver names a driver (else it is "Off" or empty).
bool UsesAsio(const QString& asioDriver)
{
    return AudioSystemOfToken(asioDriver) == AudioSystemAsio;
}

// The driver layer names drivers and channels in UTF-8.
AsioDeviceChannels AsioChannels(const ZuvoAudioDevice& device)
{
    AsioDeviceChannels channels;
    channels.reserve(size_t(device.channels.size()));
    for (const AudioChannel& channel : device.channels)
        channels.push_back(AsioChannelChoice{channel.index, channel.name.toStdString()});
    return channels;
}

ZuvoAudioDevice FromAsioEntry(const AsioDeviceEntry& entry)
{
    ZuvoAudioDevice device;
    device.name = QString::fromStdString(entry.name);
    for (const AsioChannelChoice& channel : entry.channels)
        device.channels.append(AudioChannel{channel.index, QString::fromStdString(channel.name)});
    return device;
}

ZuvoAudioDevice FromWasapiInfo(const WasapiDeviceInfo& info)
{
    ZuvoAudioDevice device;
    device.name = info.friendlyName;
    device.channels = {AudioChannel{0, QStringLiteral("L")}, AudioChannel{1, QStringLiteral("R")}};
    device.sampleRates = {int32_t(info.mixFormat.rate), int32_t(info.exclusiveFormat.rate)};
    return device;
}


} // namespace

// --- The buffer slots (device threads) -----------------------------------

int CLiveLib::AudioInputBuffer(int* buff, int size, qlonglong timestamp)
{
    EngineGateScope inside(engineGate);
    if (!inside)
        return size; // no engine, or one being rebuilt: the block is dropped
    if (!audioRunning.load(std::memory_order_acquire))
        return 0;
    const EngineAudioCalls* calls = engineAudio.load(std::memory_order_acquire);
    if (!calls)
        calls = &kEngineAudioCalls;

    const int bits = inputSampleBits.load(std::memory_order_relaxed);
    const int channels = inputChannels.load(std::memory_order_relaxed) == 1 ? 1 : 2;
    const int rate = settings.inputRate > 0 ? settings.inputRate : kDefaultDeviceRate;
    const int frameBytes = DeviceSampleBytes(bits) * channels;
    const int blockFrames = size > 0 ? size / frameBytes : 0;

    // The capture time of the block on the audio clock.
    const int system = runningAudioSystem.load(std::memory_order_relaxed);
    int64_t captureUs = 0;
    if (system == AudioSystemWasapi) {
        captureUs = audioStartUs.load(std::memory_order_relaxed) + timestamp;
    } else if (system == AudioSystemToolkit) {
        const int64_t before = toolkitInputFrames.fetch_add(blockFrames, std::memory_order_relaxed);
        captureUs = audioStartUs.load(std::memory_order_relaxed) + before * 1000000 / rate;
    }
    const int64_t videoMs = videoClockMs.load(std::memory_order_relaxed);
    if (captureUs != 0 && videoMs > 0) {
        const int64_t difference = videoMs * 1000 - captureUs;
        if (difference <= 0) {
            avDelayUs = 0;
        } else if (avDelayUs == 0) {
            avDelayUs = difference;
            calls->setParam(&engine, ParamSendDelayFrames, int32_t(difference * 48 / 1000));
        }
    }

    const int64_t blockMs = timestamp != 0 ? timestamp / 1000 : TimeOfDayMs() - int64_t(blockFrames) * 1000 / rate;
    // Toolkit input goes through the pacer: its blocks may hold seconds.
    const bool paced = system == AudioSystemToolkit && inputPacer && inputPacer->Running();

    // A block larger than the work block goes on in pieces.
    const int pieceFrames = InputPieceBytes(bits, channels) / frameBytes;
    const auto* bytes = reinterpret_cast<const uint8_t*>(buff);
    for (int done = 0; done < blockFrames;) {
        const int frames = std::min(blockFrames - done, pieceFrames);
        const int samples = WidenToWork(bytes + int64_t(done) * frameBytes, frames * frameBytes, bits, inputWork);
        if (channels == 1)
            DoubleMono(inputWork, samples);
        if (paced)
            inputPacer->Push(inputWork, frames);
        else
            HandInputPiece(calls, inputWork, frames, blockMs + int64_t(done) * 1000 / rate, InputPieceUse::AirAndRecord);
        done += frames;
    }
    return size;
}

bool CLiveLib::HandInputPiece(const EngineAudioCalls* calls, int32_t* block, int frames, int64_t pieceMs,
                              InputPieceUse use)
{
    const bool microphoneOn = call_.transmitting.load(std::memory_order_relaxed);
    const bool linkSends = call_.state.load(std::memory_order_relaxed) >= LiveLinkLive &&
                           (microphoneOn || player_.playing.load(std::memory_order_relaxed) ||
                            link_.listening.load(std::memory_order_relaxed) || link_.receiving.load(std::memory_order_relaxed));
    if (!microphoneOn)
        std::memset(block, 0, size_t(frames) * 2 * sizeof(int32_t));
    if (use != InputPieceUse::AirOnly) {
        lastInputMs.store(pieceMs, std::memory_order_relaxed);
        int64_t unset = -1;
        firstInputMs.compare_exchange_strong(unset, pieceMs, std::memory_order_relaxed);
    }
    const int32_t engineUse = use == InputPieceUse::RecordOnly ? AudioInRecordOnly
                              : linkSends                      ? AudioInSend
                                                               : AudioInLocal;
    int32_t* processed = calls->audioIn(&engine, block, frames, engineUse);
    if (use != InputPieceUse::AirOnly)
        RecordBlock(processed ? processed : block, frames);
    return linkSends && use != InputPieceUse::RecordOnly;
}

int CLiveLib::PacedInput(int32_t* block, int frames, InputPacer::Piece piece)
{
    EngineGateScope inside(engineGate);
    if (!inside || !audioRunning.load(std::memory_order_acquire))
        return 0; // as a block from the device: dropped while the engine is rebuilt
    const EngineAudioCalls* calls = engineAudio.load(std::memory_order_acquire);
    if (!calls)
        calls = &kEngineAudioCalls;
    const int rate = settings.inputRate > 0 ? settings.inputRate : kDefaultDeviceRate;
    // The capture time of the frames: the toolkit's clock counts from the
    // start. A splice is made of frames already counted.
    const int64_t pieceMs = audioStartUs.load(std::memory_order_relaxed) / 1000 + pacedFrames * 1000 / rate;
    InputPieceUse use = InputPieceUse::AirAndRecord;
    if (piece == InputPacer::Piece::Shed)
        use = InputPieceUse::RecordOnly;
    else if (piece == InputPacer::Piece::Splice)
        use = InputPieceUse::AirOnly;
    if (use != InputPieceUse::AirOnly)
        pacedFrames += frames;
    const bool toEncoder = HandInputPiece(calls, block, frames, pieceMs, use);
    // While the input goes to the encoder, the pacer hands on again when the
    // codec frame can be completed, not in slices that only fill it. A link
    // that does not send leaves the frame as it is: no wish then.
    return toEncoder && calls->framesToFrame ? int(calls->framesToFrame(&engine)) : 0;
}

int CLiveLib::AudioInputBuffer(int* buff, int size)
{
    return AudioInputBuffer(buff, size, 0);
}

int CLiveLib::AudioOutputBuffer(int* buff, int size)
{
    if (size <= 0)
        return 0;
    EngineGateScope inside(engineGate);
    if (!inside || !audioRunning.load(std::memory_order_acquire))
        return 0;
    const EngineAudioCalls* calls = engineAudio.load(std::memory_order_acquire);
    if (!calls)
        calls = &kEngineAudioCalls;

    const int channels = settings.outputChannels == 1 ? 1 : 2;
    const int bits = outputSampleBits.load(std::memory_order_relaxed);
    const int pieceFrames = OutputPieceFrames(channels);
    auto* bytes = reinterpret_cast<uint8_t*>(buff);
    int frames = 0;
    int filled = 0;
    if (bits == 16 || bits == 24) {
        const int sampleBytes = DeviceSampleBytes(bits);
        frames = size / (sampleBytes * channels);
        for (int done = 0; done < frames;) {
            const int n = std::min(frames - done, pieceFrames);
            calls->audioOut(&engine, outputWork, n);
            ApplyMonoOutput(outputWork, n);
            NarrowFromWork(outputWork, n * channels, bits, bytes + int64_t(done) * channels * sampleBytes);
            done += n;
        }
        filled = size;
    } else {
        filled = size;
        if (settings.latencyMs != 0) {
            const int64_t most = int64_t(settings.outputRate) * settings.latencyMs * channels * 4 / 1000;
            filled = int(std::min<int64_t>(filled, most));
        }
        frames = filled / channels / 4;
        // The engine writes straight into the device's block.
        for (int done = 0; done < frames;) {
            const int n = std::min(frames - done, pieceFrames);
            calls->audioOut(&engine, buff + int64_t(done) * channels, n);
            ApplyMonoOutput(buff + int64_t(done) * channels, n);
            done += n;
        }
    }
    // A trailing partial frame is silence.
    const int wholeBytes = frames * channels * DeviceSampleBytes(bits);
    if (filled > wholeBytes)
        std::memset(bytes + wholeBytes, 0, size_t(filled - wholeBytes));

    if (player_.playing.load(std::memory_order_relaxed))
        player_.AdvancePlayPosition(frames);
    return filled;
}

bool CLiveLib::AsioRuns() const
{
    return runningAudioSystem.load(std::memory_order_relaxed) == AudioSystemAsio;
}

int64_t CLiveLib::InputFramesShed() const
{
    return inputPacer ? inputPacer->ShedFrames() : 0;
}

int64_t CLiveLib::InputFramesCut() const
{
    return inputPacer ? inputPacer->CutFrames() : 0;
}

void CLiveLib::ApplyMonoOutput(int32_t* block, int frames)
{
    ApplyMonoChoice(block, frames, settings.outputChannels, monoOutput.load(std::memory_order_relaxed));
}

// --- Audio control (GUI thread) ------------------------------------------------

QString CLiveLib::AudioErrorText()
{
    return tr("Can not start audio I/O.\nPlease check the sample-rate or connections.\nInput: %1\nOutput: %2")
        .arg(inputDevice.name, outputDevice.name);
}

QString CLiveLib::StartLinkAudio(bool engineMade)
{
    if (StartAudio() == 0)
        return QString();
    StopAudio();
    // An engine that was running before (a registered SIP link, a player)
    // keeps running: only what this operation made is taken down again.
    if (engineMade)
        StopEngine();
    return AudioErrorText();
}

int CLiveLib::StartAudio()
{
    if (audioRunning.load())
        return 0;
    if (UsesAsio(asioDriver)) {
        // The driver's callbacks enter the slots from its start on; until
        // audioRunning is set they find them inert.
        TakeUtcOffset();
        runningAudioSystem.store(AudioSystemAsio);
        audioStartUs.store(TimeOfDayMs() * 1000);
        if (AsioStartAudio(asioDriver.toStdString(), AsioChannels(inputDevice), AsioChannels(outputDevice),
                           settings.inputRate, this) != 0) {
            runningAudioSystem.store(AudioSystemNone);
            return 1;
        }
        audioRunning.store(true, std::memory_order_release);
        // The driver stops calling the slots when its server goes; nothing
        // else would tell.
        if (!asioWatch) {
            asioWatch = new QTimer(this);
            asioWatch->setInterval(kAsioWatchMs);
            connect(asioWatch, &QTimer::timeout, this, &CLiveLib::CheckAsioDriver);
        }
        asioWatch->start();
        return 0;
    }
    if (AudioSystemOfToken(driver) == AudioSystemWasapi) {
        CreateWasapi(false);
        // A client made before its sound server went holds a connection
        // that is gone (and a device list that may be out of date): once a
        // new one.
        if (!InitWasapi() && (!CreateWasapi(true) || !InitWasapi()))
            return 1;
        TakeUtcOffset();
        runningAudioSystem.store(AudioSystemWasapi);
        audioRunning.store(true, std::memory_order_release);
        audioStartUs.store(TimeOfDayMs() * 1000);
        if (!wasapi->StartWasapi()) {
            audioRunning.store(false, std::memory_order_release);
            wasapi->stopThread();
            wasapi->releaseClients();
            runningAudioSystem.store(AudioSystemNone);
            return 1;
        }
        return 0;
    }

    TakeUtcOffset();
    runningAudioSystem.store(AudioSystemToolkit);
    audioRunning.store(true, std::memory_order_release);
    WatchAudioStreams();
    // audioRunning stays set on failure: StopAudio tears the half-started
    // streams down as a whole.
    if (OpenToolkitStreams() == 0)
        return 0;
    // A server that went while no stream ran, and came back only after the
    // toolkit's own single attempt to connect again, leaves the toolkit
    // without a connection: nothing else would ever ask it again.
    if (!toolkitserver::ReconnectDue() || !SoundServerAnswers())
        return 1;
    CloseToolkitStreams();
    toolkitserver::ReconnectEngine();
    return OpenToolkitStreams();
}

void CLiveLib::WatchAudioStreams()
{
    toolkitserver::WatchEngine();
    if (!audioWatch) {
        audioWatch = new QTimer(this);
        audioWatch->setInterval(kAudioWatchMs);
        connect(audioWatch, &QTimer::timeout, this, &CLiveLib::CheckAudioStreams);
    }
    if (!audioWatch->isActive())
        audioWatch->start();
}

int CLiveLib::OpenToolkitStreams()
{
    if (inputDevice.info.isNull())
        inputDevice.info = FindToolkitDevice(false, inputDevice.name).info;
    if (outputDevice.info.isNull())
        outputDevice.info = FindToolkitDevice(true, outputDevice.name).info;

    inputIo = new AudioInfo(this, inputFormat, this);
    inputIo->open(QIODevice::WriteOnly);
    outputIo = new AudioInfo(this, outputFormat, this);
    // Unbuffered: a read buffer of the toolkit's own would ask the engine
    // for 16 KB at a time and hold what the stream has not taken yet (up to
    // 43 ms more delay at 48 kHz).
    outputIo->open(QIODevice::ReadOnly | QIODevice::Unbuffered);

    audioInput = new QAudioInput(inputDevice.info, inputFormat, this);
    const int inputFrames = std::max(inputFormat.sampleRate() * kToolkitInputBlockMs / 1000, 1);
    audioInput->setBufferSize(inputFormat.sampleSize() / 8 * inputFormat.channelCount() * inputFrames);
    audioOutput = new QAudioOutput(outputDevice.info, outputFormat, this);
    connect(audioOutput, &QAudioOutput::stateChanged, this, &CLiveLib::OutStateChanged);
    int outputBuffer = outputFormat.sampleSize() / 8 * settings.outputChannels * kToolkitBufferFrames;
    if (settings.outputRate > 48000)
        outputBuffer *= 2;
    audioOutput->setBufferSize(outputBuffer);

    toolkitInputFrames.store(0);
    if (!inputPacer)
        inputPacer = std::make_unique<InputPacer>();
    pacedFrames = 0;
    inputPacer->Start(inputFormat.sampleRate(), [this](int32_t* block, int frames, InputPacer::Piece piece) {
        return PacedInput(block, frames, piece);
    });
    audioStartUs.store(TimeOfDayMs() * 1000);
    audioOutput->start(outputIo);
    audioInput->start(inputIo);
    audioStartUs.store(TimeOfDayMs() * 1000);
    // A toolkit without its server fails the open with a fatal error.
    if (StreamDropped(audioInput->state(), audioInput->error()))
        return 1;
    if (StreamDropped(audioOutput->state(), audioOutput->error()))
        return 1;
    toolkitserver::EngineConnected();
    return 0;
}

void CLiveLib::CloseToolkitStreams()
{
    if (audioInput) {
        audioInput->disconnect(this);
        audioInput->reset();
        audioInput->stop();
        delete audioInput;
        audioInput = nullptr;
    }
    if (audioOutput) {
        audioOutput->disconnect(this);
        audioOutput->reset();
        audioOutput->stop();
        delete audioOutput;
        audioOutput = nullptr;
    }
    // No block comes in any more: what waits in the pacer is let go.
    if (inputPacer && inputPacer->Running()) {
        inputPacer->Stop();
        if (inputPacer->ShedFrames() != 0 || inputPacer->DryRuns() != 0)
            TraceLog(2, "input: %lld frames shed from the air, %lld of them over the allowance; %lld stalls",
                     static_cast<long long>(inputPacer->ShedFrames()), static_cast<long long>(inputPacer->CutFrames()),
                     static_cast<long long>(inputPacer->DryRuns()));
    }
    if (outputIo) {
        outputIo->close();
        delete outputIo;
        outputIo = nullptr;
    }
    if (inputIo) {
        inputIo->close();
        delete inputIo;
        inputIo = nullptr;
    }
}

int CLiveLib::StopAudio()
{
    audioRunning.store(false, std::memory_order_release);
    if (asioWatch)
        asioWatch->stop();
    // The watch goes on while streams are lost: the toolkit is to be
    // connected again for the next start.
    if (audioWatch && !audioLost)
        audioWatch->stop();
    CloseToolkitStreams();
    if (runningAudioSystem.load() == AudioSystemAsio) {
        // Returns once the driver's callbacks have ended.
        AsioStop();
        AsioRelease();
    }
    if (wasapi) {
        // Joins the client's thread before its clients go.
        wasapi->stopThread();
        wasapi->releaseClients();
    }
    runningAudioSystem.store(AudioSystemNone);
    return 0;
}

void CLiveLib::CheckAudioStreams()
{
    if (audioLost) {
        if (lostSystem == AudioSystemToolkit)
            RegainToolkitAudio();
        else
            RegainWasapiAudio();
        return;
    }
    if (!audioRunning.load() || runningAudioSystem.load() != AudioSystemToolkit) {
        audioWatch->stop();
        return;
    }
    if ((audioInput && StreamDropped(audioInput->state(), audioInput->error())) ||
        (audioOutput && StreamDropped(audioOutput->state(), audioOutput->error()))) {
        CloseToolkitStreams();
        LoseAudio(AudioSystemToolkit);
    }
}

bool CLiveLib::LoseAudio(int32_t system)
{
    audioLost = true;
    lostSystem = system;
    serverBackMs = 0;
    call_.UpdateLinkLed();
    WatchAudioStreams();
    audioWatch->setInterval(kLostAudioWatchMs);
    // The panel turns transmit (or the player) off and says the device is
    // gone; a link that only receives says it by its LED.
    bool said = false;
    if (call_.transmitting.load()) {
        Q_EMIT OnAudioError(LostAudioInput);
        said = true;
    }
    if (player_.playing.load()) {
        Q_EMIT OnAudioError(LostAudioOutput);
        said = true;
    }
    return said;
}

void CLiveLib::AudioRegained()
{
    audioLost = false;
    call_.UpdateLinkLed();
    audioWatch->setInterval(kAudioWatchMs);
    if (!audioRunning.load() || runningAudioSystem.load() != AudioSystemToolkit)
        audioWatch->stop();
}

void CLiveLib::RegainToolkitAudio()
{
    const bool wanted = audioRunning.load() && runningAudioSystem.load() == AudioSystemToolkit;
    // A start meanwhile found the toolkit connected again.
    if (wanted && audioInput && !StreamDropped(audioInput->state(), audioInput->error()) &&
        !StreamDropped(audioOutput->state(), audioOutput->error())) {
        AudioRegained();
        return;
    }
    if (!SoundServerAnswers()) {
        serverBackMs = 0;
        return;
    }
    const int64_t now = MonotonicMs();
    if (serverBackMs == 0)
        serverBackMs = now;
    bool open = false;
    if (wanted) {
        CloseToolkitStreams();
        open = OpenToolkitStreams() == 0;
        if (!open)
            CloseToolkitStreams();
    } else {
        open = toolkitserver::StreamsOpen(outputDevice.info);
    }
    if (open) {
        AudioRegained();
        return;
    }
    // The toolkit's own attempt to connect again comes soon after the loss:
    // when the server has answered for longer than that and the streams
    // still do not open, that attempt came too early and is made again.
    if (now - serverBackMs >= toolkitserver::kEngineRetryMs &&
        (reconnectAskedMs == 0 || now - reconnectAskedMs >= toolkitserver::kEngineRetryMs)) {
        toolkitserver::ReconnectEngine();
        reconnectAskedMs = now;
    }
}

void CLiveLib::RegainWasapiAudio()
{
    // Without audio to run, the next start makes a client afresh when the
    // old one cannot open its devices.
    if (!audioRunning.load() || runningAudioSystem.load() != AudioSystemWasapi) {
        AudioRegained();
        return;
    }
    if (!SoundServerAnswers())
        return;
    // The client holds a connection to the server that went: a new one.
    wasapi->stopThread();
    wasapi->releaseClients();
    CreateWasapi(true);
    if (InitWasapi()) {
        audioStartUs.store(TimeOfDayMs() * 1000);
        if (wasapi->StartWasapi()) {
            AudioRegained();
            return;
        }
        wasapi->stopThread();
    }
    wasapi->releaseClients();
}

void CLiveLib::CheckAsioDriver()
{
    if (runningAudioSystem.load() != AudioSystemAsio || !audioRunning.load() || !AsioDriverLost())
        return;
    asioWatch->stop();
    // The panel turns transmit (or the player) off, which stops the audio,
    // and says the device is gone.
    if (call_.transmitting.load())
        Q_EMIT OnAudioError(LostAudioInput);
    if (player_.playing.load())
        Q_EMIT OnAudioError(LostAudioOutput);
    // Nobody stopped it (receiving only, or no panel): the dead driver is
    // released all the same.
    if (audioRunning.load() && runningAudioSystem.load() == AudioSystemAsio)
        StopAudio();
}

bool CLiveLib::CreateWasapi(bool recreate)
{
    // A client that runs carries the programme: the device chooser lists
    // from it as it is rather than cut the audio to list afresh.
    if (recreate && wasapi && !wasapi->isRunning()) {
        delete wasapi;
        wasapi = nullptr;
    }
    if (wasapi)
        return true;
    wasapi = new Wasapi(this);
    wasapi->getDeviceInfo();
    connect(wasapi, &Wasapi::finished, this, &CLiveLib::wasapiFinished);
    connect(wasapi, &Wasapi::finishedThread, this, &CLiveLib::wasapiFinished);
    wasapi->setFormats(&inputFormat, &outputFormat);
    return true;
}

bool CLiveLib::InitWasapi()
{
    const bool exclusive = WasapiExclusive(driver);
    const bool opened = wasapi->initDevices(inputDevice.name, outputDevice.name, wlatency, exclusive);
    // The slots follow what the client made of the two formats.
    TakeDeviceFormats();
    return opened;
}

void CLiveLib::TakeDeviceFormats()
{
    inputSampleBits.store(inputFormat.sampleSize());
    settings.inputRate = inputFormat.sampleRate();
    inputChannels.store(inputFormat.channelCount());
    if (inputFormat.channelCount() == 1 && monoInput == 0) {
        monoInput = 1;
        settings.monoInputSelect = 1;
    }
    outputSampleBits.store(outputFormat.sampleSize());
    settings.outputRate = outputFormat.sampleRate();
    settings.outputChannels = outputFormat.channelCount();
}

QStringList CLiveLib::GetAsioDriverNames()
{
    QStringList names;
    for (const std::string& name : AsioDriverNames())
        names.append(QString::fromStdString(name));
    return names;
}

QList<ZuvoAudioDevice> CLiveLib::GetAudioDevices(int output, QString system, int perChannel)
{
    if (AudioSystemOfToken(system) == AudioSystemToolkit)
        return ToolkitDevices(output != 0);
    QList<ZuvoAudioDevice> devices;
    if (AudioSystemOfToken(system) == AudioSystemWasapi) {
        if (!CreateWasapi(false))
            return devices;
        const bool exclusive = WasapiExclusive(system);
        for (const WasapiDeviceInfo& info : output ? wasapi->renderDevices() : wasapi->captureDevices())
            if (!exclusive || info.hasExclusiveMode())
                devices.append(FromWasapiInfo(info));
        return devices;
    }
    for (const AsioDeviceEntry& entry : AsioDeviceList(system.toStdString(), output != 0, perChannel != 0))
        devices.append(FromAsioEntry(entry));
    return devices;
}

namespace {

// The nearest format the device takes instead of `wanted`.
QAudioFormat FormatFor(const QAudioDeviceInfo& info, const QAudioFormat& wanted)
{
    if (info.isNull() || info.isFormatSupported(wanted))
        return wanted;
    return info.nearestFormat(wanted);
}

QAudioFormat DeviceFormat(int bits, int rate, int channels)
{
    QAudioFormat format;
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setSampleSize(bits);
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    return format;
}

} // namespace

void CLiveLib::SetupAudioFormat()
{
    if (audioRunning.load())
        return;
    if (UsesAsio(asioDriver)) {
        inputSampleBits.store(32);
        outputSampleBits.store(32);
        inputChannels.store(inputDevice.channels.size());
        settings.outputChannels = outputDevice.channels.size();
        return;
    }
    // 16 bits on Windows XP, which does not exist here.
    const int bits = 32;
    inputSampleBits.store(bits);
    outputSampleBits.store(bits);
    inputChannels.store(2);
    inputFormat = DeviceFormat(bits, settings.inputRate, 2);
    outputFormat = DeviceFormat(bits, settings.outputRate, settings.outputChannels);

    if (AudioSystemOfToken(driver) == AudioSystemWasapi) {
        // The client brings both formats within what the devices take; the
        // devices are opened again at the start.
        CreateWasapi(false);
        InitWasapi();
        wasapi->releaseClients();
        return;
    }
    if (audioInput)
        StopAudio();
    // A device is always looked up again by its name: one that has gone
    // since it was chosen falls back to the system's default.
    inputDevice.info = FindToolkitDevice(false, inputDevice.name).info;
    outputDevice.info = FindToolkitDevice(true, outputDevice.name).info;

    inputFormat = FormatFor(inputDevice.info, inputFormat);
    outputFormat = FormatFor(outputDevice.info, outputFormat);
    TakeDeviceFormats();
}

void CLiveLib::NewAudioIO(QString driverName, ZuvoAudioDevice Input, ZuvoAudioDevice Output, int MonoInput,
                          int MonoOutput, int wlatencyMs)
{
    driver = driverName;
    inputDevice = Input;
    outputDevice = Output;
    if (AudioSystemOfToken(driver) != AudioSystemAsio) {
        asioDriver = QLatin1String(kAudioOff);
    } else {
        asioDriver = driver;
        inputDevice.name = driver;
        outputDevice.name = driver;
    }
    monoInput = MonoInput;
    monoOutput.store(MonoOutput);
    wlatency = wlatencyMs;
    TakeStationDeviceRates();
    SetupAudioFormat();
    Q_EMIT SendToRemote(RemoteAudioDevicesChanged);
}

void CLiveLib::OutStateChanged(QAudio::State state)
{
    Q_UNUSED(state);
}

void CLiveLib::InStateChanged(QAudio::State state)
{
    if (state == QAudio::IdleState && audioInput && audioInput->error() != QAudio::NoError && inputIo)
        audioInput->start(inputIo);
}

void CLiveLib::wasapiFinished()
{
    if (!wasapi || wasapi->error().isEmpty())
        return;
    // The client's streams failed under it while audio ran: its server or
    // device went. The panel says so; else the box below does.
    if (audioRunning.load() && runningAudioSystem.load() == AudioSystemWasapi && !audioLost &&
        LoseAudio(AudioSystemWasapi))
        return;
    // The client's own text names its failing step; the user is told which
    // devices to look at instead.
    UserQuestion box;
    box.icon = UserQuestion::Icon::Critical;
    box.title = tr("Mic error");
    box.text = tr("Can not start audio I/O.\nPlease check the sample-rate or connections.\nInput: %1\nOutput: %2")
                   .arg(inputDevice.name, outputDevice.name);
    AskUser(box);
}
