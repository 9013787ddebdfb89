// The host's two buffer slots every audio device hands its blocks through,
// between the devices and the engine, and the audio operations of the face,
// handed to the audio side (audioside/: the device choice and formats, and
// the module of the chosen audio system).
#include "host/livehost.h"

#include "engine/base/clock.h"
#include "engine/base/trace.h"
#include "host/audio/inputpacer.h"
#include "host/audio/slotblocks.h"
#include "host/audioside/audiosystemclock.h"
#include "host/userquestion/userquestion.h"


#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

const EngineAudioCalls kEngineAudioCalls{LiveLibAudioIn, LiveLibAudioOut, LiveLibSetParam, LiveLibInputFramesToFrame,
                                         LiveLibSkipInput};

// Device rate when the station's is below CD rate.
constexpr int kDefaultDeviceRate = 48000;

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
    if (!audio_.audioRunning.load(std::memory_order_acquire))
        return 0;
    const EngineAudioCalls* calls = engineAudio.load(std::memory_order_acquire);
    if (!calls)
        calls = &kEngineAudioCalls;

    const int bits = audio_.inputSampleBits.load(std::memory_order_relaxed);
    const int channels = audio_.inputChannels.load(std::memory_order_relaxed) == 1 ? 1 : 2;
    const int rate = settings.inputRate > 0 ? settings.inputRate : kDefaultDeviceRate;
    const int frameBytes = DeviceSampleBytes(bits) * channels;
    const int blockFrames = size > 0 ? size / frameBytes : 0;

    // The capture time of the block on the audio clock.
    const AudioSystemModule* running = audio_.RunningSystem();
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
            audio_.inputPacer->Push(inputWork, frames);
        else
            HandInputPiece(calls, inputWork, frames, blockMs + int64_t(done) * 1000 / rate, InputPieceUse::AirAndRecord);
        done += frames;
    }
    return size;
}

bool CLiveLib::LinkSends() const
{
    return call_.Status().State(std::memory_order_relaxed) >= LiveLinkLive &&
           (call_.Status().Transmitting(std::memory_order_relaxed) || player_.playing.load(std::memory_order_relaxed) ||
            link_.listening.load(std::memory_order_relaxed) || link_.receiving.load(std::memory_order_relaxed));
}

bool CLiveLib::HandInputPiece(const EngineAudioCalls* calls, int32_t* block, int frames, int64_t pieceMs,
                              InputPieceUse use)
{
    const bool microphoneOn = call_.Status().Transmitting(std::memory_order_relaxed);
    const bool linkSends = LinkSends();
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
    if (!inside || !audio_.audioRunning.load(std::memory_order_acquire))
        return 0; // as a block from the device: dropped while the engine is rebuilt
    const EngineAudioCalls* calls = engineAudio.load(std::memory_order_acquire);
    if (!calls)
        calls = &kEngineAudioCalls;
    const int rate = settings.inputRate > 0 ? settings.inputRate : kDefaultDeviceRate;
    // The capture time of the frames: the toolkit's clock counts from the
    // start. A splice is made of frames already counted.
    const int64_t pieceMs = audio_.audioStartUs.load(std::memory_order_relaxed) / 1000 + audio_.pacedFrames * 1000 / rate;
    InputPieceUse use = InputPieceUse::AirAndRecord;
    if (piece == InputPacer::Piece::Shed)
        use = InputPieceUse::RecordOnly;
    else if (piece == InputPacer::Piece::Splice)
        use = InputPieceUse::AirOnly;
    if (use != InputPieceUse::AirOnly)
        audio_.pacedFrames += frames;
    if (use != InputPieceUse::RecordOnly) {
        // What the pacer left out of the air before this piece: the
        // stream's timestamps step over it, as the clock ran on.
        const int64_t shed = audio_.inputPacer ? audio_.inputPacer->ShedFrames() : 0;
        const int64_t unskipped = shed - audio_.airSkippedFrames;
        audio_.airSkippedFrames = shed;
        if (unskipped > 0 && calls->skipInput && LinkSends())
            calls->skipInput(&engine, int32_t(std::min<int64_t>(unskipped, INT32_MAX)));
    }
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
    if (!inside || !audio_.audioRunning.load(std::memory_order_acquire))
        return 0;
    const EngineAudioCalls* calls = engineAudio.load(std::memory_order_acquire);
    if (!calls)
        calls = &kEngineAudioCalls;

    const int channels = settings.outputChannels == 1 ? 1 : 2;
    const int bits = audio_.outputSampleBits.load(std::memory_order_relaxed);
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
            audio_.ApplyMonoOutput(outputWork, n);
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
            audio_.ApplyMonoOutput(buff + int64_t(done) * channels, n);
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

int CLiveLib::OutputLatencyMs() const
{
    return audio_.OutputLatencyMs();
}

void CLiveLib::SayInputGaps()
{
    const int64_t frames = audio_.inputPacer ? audio_.inputPacer->GapFrames() : 0;
    // A new start counts from 0 again.
    if (frames < inputGapFramesSaid)
        inputGapFramesSaid = 0;
    // A gap still being cut (a backlog let go in fragments, the blocks just
    // after a stop) is said whole, at the first poll that finds no more.
    if (frames != inputGapFramesSeen) {
        inputGapFramesSeen = frames;
        return;
    }
    if (frames == inputGapFramesSaid)
        return;
    const int rate = settings.inputRate > 0 ? settings.inputRate : kDefaultDeviceRate;
    const int64_t ms = (frames - inputGapFramesSaid) * 1000 / rate;
    inputGapFramesSaid = frames;
    Q_EMIT InputGap(int(std::min<int64_t>(ms, INT32_MAX)));
}

// --- Audio control (GUI thread) ------------------------------------------------

QString CLiveLib::StartLinkAudio(bool engineMade)
{
    if (StartAudio() == 0)
        return QString();
    StopAudio();
    // An engine that was running before (a registered SIP link, a player)
    // keeps running: only what this operation made is taken down again.
    if (engineMade)
        StopEngine();
    return audio_.ErrorText();
}

int CLiveLib::StartAudio()
{
    return audio_.Start();
}

int CLiveLib::StopAudio()
{
    return audio_.Stop();
}

bool CLiveLib::TellAudioLost()
{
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

void CLiveLib::AudioLostChanged()
{
    call_.UpdateLinkLed();
}

void CLiveLib::TellAudioFailed()
{
    // The system's own text names its failing step; the user is told which
    // devices to look at instead.
    UserQuestion box;
    box.icon = UserQuestion::Icon::Critical;
    box.title = tr("Mic error");
    box.text = audio_.ErrorText();
    AskUser(box);
}

bool CLiveLib::CreateWasapi(bool recreate)
{
    return audio_.Prepare(AudioSystemWasapi, recreate);
}

QStringList CLiveLib::GetAsioDriverNames()
{
    return audio_.DriverNames();
}

QList<ZuvoAudioDevice> CLiveLib::GetAudioDevices(int output, QString system, int perChannel)
{
    return audio_.Devices(output != 0, system, perChannel != 0);
}

void CLiveLib::SetupAudioFormat()
{
    audio_.SetupFormat();
}

void CLiveLib::NewAudioIO(QString driverName, ZuvoAudioDevice Input, ZuvoAudioDevice Output, int MonoInput,
                          int MonoOutput, int wlatencyMs)
{
    audio_.Choose(driverName, Input, Output, MonoInput, MonoOutput, wlatencyMs);
    TakeStationDeviceRates();
    SetupAudioFormat();
    Q_EMIT SendToRemote(RemoteAudioDevicesChanged);
}

void CLiveLib::wasapiFinished()
{
    audio_.StreamsEnded(AudioSystemWasapi);
}
