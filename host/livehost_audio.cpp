// The audio side of the host: the two buffer slots every audio device hands
// its blocks through, the device choice and formats, and starting, stopping
// and losing audio, handed over to the module of the chosen audio system
// (audiosystems/: toolkit audio, the Wasapi client, an ASIO driver).
#include "host/livehost.h"

#include "engine/base/clock.h"
#include "engine/base/trace.h"
#include "host/audio/asiohost.h"
#include "host/audio/inputpacer.h"
#include "host/audio/slotblocks.h"
#include "host/audio/toolkit/audioinfo.h"
#include "host/audiosystems/asioaudio.h"
#include "host/audiosystems/audiosystemclock.h"
#include "host/audiosystems/toolkitaudio.h"
#include "host/audiosystems/wasapiaudio.h"
#include "host/userquestion.h"

#include <QAudioInput>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

const EngineAudioCalls kEngineAudioCalls{LiveLibAudioIn, LiveLibAudioOut, LiveLibSetParam, LiveLibInputFramesToFrame};

// Device rate when the station's is below CD rate.
constexpr int kDefaultDeviceRate = 48000;
// How often lost streams are looked at for their return (each look then
// connects to the server, and may make the streams or the Wasapi client
// afresh).
constexpr int kLostAudioWatchMs = 500;

// The work blocks of the slots and the held audio/video delay estimate:
// one host per process, and each is used by the device thread alone (input
// and output of one system are called from the same thread in turn).
int32_t inputWork[kSlotWorkSamples];
int32_t outputWork[kSlotWorkSamples];
int64_t avDelayUs = 0;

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
    const AudioSystemModule* running = RunningAudioSystem();
    const int64_t captureUs = running ? running->CaptureUs(timestamp, blockFrames, rate) : 0;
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

    const int64_t blockMs =
        timestamp != 0 ? timestamp / 1000 : audioclock::TimeOfDayMs() - int64_t(blockFrames) * 1000 / rate;
    const bool paced = running && running->PacesInput();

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
    const bool microphoneOn = call_.Status().Transmitting(std::memory_order_relaxed);
    const bool linkSends = call_.Status().State(std::memory_order_relaxed) >= LiveLinkLive &&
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

AudioSystemModule& CLiveLib::AudioSystemOf(const QString& token)
{
    return *audioSystems[AudioSystemOfToken(token)];
}

AudioSystemModule* CLiveLib::RunningAudioSystem() const
{
    const int32_t system = runningAudioSystem.load(std::memory_order_relaxed);
    return system > AudioSystemNone && system < kAudioSystemCount ? audioSystems[system].get() : nullptr;
}

int CLiveLib::StartAudio()
{
    if (audioRunning.load())
        return 0;
    return AudioSystemOf(driver).Open();
}

void CLiveLib::WatchAudioStreams()
{
    if (!audioWatch) {
        audioWatch = new QTimer(this);
        audioWatch->setInterval(kLostAudioWatchMs);
        connect(audioWatch, &QTimer::timeout, this, &CLiveLib::CheckAudioStreams);
    }
    if (!audioWatch->isActive())
        audioWatch->start();
}

int CLiveLib::OpenToolkitStreams()
{
    return static_cast<ToolkitAudio&>(*audioSystems[AudioSystemToolkit]).OpenStreams();
}

void CLiveLib::CloseToolkitStreams()
{
    static_cast<ToolkitAudio&>(*audioSystems[AudioSystemToolkit]).CloseStreams();
}

int CLiveLib::StopAudio()
{
    audioRunning.store(false, std::memory_order_release);
    // The watch goes on while streams are lost: the system is to be
    // connected again for the next start.
    if (audioWatch && !audioLost)
        audioWatch->stop();
    for (const std::unique_ptr<AudioSystemModule>& system : audioSystems)
        if (system)
            system->Close();
    runningAudioSystem.store(AudioSystemNone);
    return 0;
}

void CLiveLib::CheckAudioStreams()
{
    if (audioLost && lostSystem > AudioSystemNone && lostSystem < kAudioSystemCount)
        audioSystems[lostSystem]->Regain();
    else
        audioWatch->stop();
}

bool CLiveLib::LoseAudio(int32_t system)
{
    audioLost = true;
    lostSystem = system;
    serverBackMs = 0;
    call_.UpdateLinkLed();
    WatchAudioStreams();
    // The panel turns transmit (or the player) off and says the device is
    // gone; a link that only receives says it by its LED.
    bool said = false;
    if (call_.Status().Transmitting()) {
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
    // Running streams tell of their loss themselves.
    audioWatch->stop();
}

void CLiveLib::CheckAsioDriver()
{
    static_cast<AsioAudio&>(*audioSystems[AudioSystemAsio]).CheckDriver();
}

bool CLiveLib::CreateWasapi(bool recreate)
{
    return static_cast<WasapiAudio&>(*audioSystems[AudioSystemWasapi]).Create(recreate);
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
    return AudioSystemOf(system).Devices(output != 0, system, perChannel != 0);
}

namespace {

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
    AudioSystemOf(driver).SetupFormat();
}

void CLiveLib::TakeStationFormats()
{
    // 16 bits on Windows XP, which does not exist here.
    const int bits = 32;
    inputSampleBits.store(bits);
    outputSampleBits.store(bits);
    inputChannels.store(2);
    inputFormat = DeviceFormat(bits, settings.inputRate, 2);
    outputFormat = DeviceFormat(bits, settings.outputRate, settings.outputChannels);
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
    static_cast<WasapiAudio&>(*audioSystems[AudioSystemWasapi]).Finished();
}
