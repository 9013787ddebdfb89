// The audio side's two buffer slots, between the devices and the engine: a
// captured block is widened to the engine's two-channel work block, paced
// (toolkit input) or handed on in pieces, and reaches the engine and the
// recording as the call's answer for it says; the engine's output is
// narrowed back into the device's block.
#include "engine/base/engineparam.h"
#include "engine/livelib.h"
#include "host/audio/slotblocks.h"
#include "host/audioside/audioside.h"
#include "host/audioside/audiosystemclock.h"
#include "host/session/enginesession.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const EngineAudioCalls kEngineAudioCalls{LiveLibAudioIn, LiveLibAudioOut, LiveLibSetParam, LiveLibInputFramesToFrame,
                                         LiveLibSkipInput};

// Device rate when the station's is below CD rate.
constexpr int kDefaultDeviceRate = 48000;

} // namespace

const EngineAudioCalls* AudioSide::EngineCalls() const
{
    const EngineAudioCalls* calls = engineAudio.load(std::memory_order_acquire);
    return calls ? calls : &kEngineAudioCalls;
}

int AudioSide::InputRate() const
{
    return settings.inputRate > 0 ? settings.inputRate : kDefaultDeviceRate;
}

int AudioSide::AudioInputBuffer(int* buff, int size, long long timestamp)
{
    EngineGateScope inside(session.engineGate);
    if (!inside)
        return size; // no engine, or one being rebuilt: the block is dropped
    if (!audioRunning.load(std::memory_order_acquire))
        return 0;
    const EngineAudioCalls* calls = EngineCalls();

    const int bits = inputSampleBits.load(std::memory_order_relaxed);
    const int channels = inputChannels.load(std::memory_order_relaxed) == 1 ? 1 : 2;
    const int rate = InputRate();
    const int frameBytes = DeviceSampleBytes(bits) * channels;
    const int blockFrames = size > 0 ? size / frameBytes : 0;

    // The capture time of the block on the audio clock.
    const AudioSystemModule* running = RunningSystem();
    const int64_t captureUs = running ? running->CaptureUs(timestamp, blockFrames, rate) : 0;
    const int64_t videoMs = videoClockMs.load(std::memory_order_relaxed);
    if (captureUs != 0 && videoMs > 0) {
        const int64_t difference = videoMs * 1000 - captureUs;
        if (difference <= 0) {
            avDelayUs = 0;
        } else if (avDelayUs == 0) {
            avDelayUs = difference;
            calls->setParam(&session.engine, ParamSendDelayFrames, int32_t(difference * 48 / 1000));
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

bool AudioSide::HandInputPiece(const EngineAudioCalls* calls, int32_t* block, int frames, int64_t pieceMs,
                               InputPieceUse use)
{
    const AudioSlotCall::InputRoute route = call.RouteInput();
    if (!route.microphoneOn)
        std::memset(block, 0, size_t(frames) * 2 * sizeof(int32_t));
    if (use != InputPieceUse::AirOnly) {
        lastInputMs.store(pieceMs, std::memory_order_relaxed);
        int64_t unset = -1;
        firstInputMs.compare_exchange_strong(unset, pieceMs, std::memory_order_relaxed);
    }
    const int32_t engineUse = use == InputPieceUse::RecordOnly ? AudioInRecordOnly
                              : route.toLink                   ? AudioInSend
                                                               : AudioInLocal;
    int32_t* processed = calls->audioIn(&session.engine, block, frames, engineUse);
    if (use != InputPieceUse::AirOnly)
        call.RecordInput(processed ? processed : block, frames);
    return route.toLink && use != InputPieceUse::RecordOnly;
}

int AudioSide::PacedInput(int32_t* block, int frames, InputPacer::Piece piece)
{
    EngineGateScope inside(session.engineGate);
    if (!inside || !audioRunning.load(std::memory_order_acquire))
        return 0; // as a block from the device: dropped while the engine is rebuilt
    const EngineAudioCalls* calls = EngineCalls();
    // The capture time of the frames: the toolkit's clock counts from the
    // start. A splice is made of frames already counted.
    const int64_t pieceMs = audioStartUs.load(std::memory_order_relaxed) / 1000 + pacedFrames * 1000 / InputRate();
    InputPieceUse use = InputPieceUse::AirAndRecord;
    if (piece == InputPacer::Piece::Shed)
        use = InputPieceUse::RecordOnly;
    else if (piece == InputPacer::Piece::Splice)
        use = InputPieceUse::AirOnly;
    if (use != InputPieceUse::AirOnly)
        pacedFrames += frames;
    if (use != InputPieceUse::RecordOnly) {
        // What the pacer left out of the air before this piece: the
        // stream's timestamps step over it, as the clock ran on.
        const int64_t shed = inputPacer ? inputPacer->ShedFrames() : 0;
        const int64_t unskipped = shed - airSkippedFrames;
        airSkippedFrames = shed;
        if (unskipped > 0 && calls->skipInput && call.RouteInput().toLink)
            calls->skipInput(&session.engine, int32_t(std::min<int64_t>(unskipped, INT32_MAX)));
    }
    const bool toEncoder = HandInputPiece(calls, block, frames, pieceMs, use);
    // While the input goes to the encoder, the pacer hands on again when the
    // codec frame can be completed, not in slices that only fill it. A link
    // that does not send leaves the frame as it is: no wish then.
    return toEncoder && calls->framesToFrame ? int(calls->framesToFrame(&session.engine)) : 0;
}

int AudioSide::AudioOutputBuffer(int* buff, int size)
{
    if (size <= 0)
        return 0;
    EngineGateScope inside(session.engineGate);
    if (!inside || !audioRunning.load(std::memory_order_acquire))
        return 0;
    const EngineAudioCalls* calls = EngineCalls();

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
            calls->audioOut(&session.engine, outputWork, n);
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
            calls->audioOut(&session.engine, buff + int64_t(done) * channels, n);
            ApplyMonoOutput(buff + int64_t(done) * channels, n);
            done += n;
        }
    }
    // A trailing partial frame is silence.
    const int wholeBytes = frames * channels * DeviceSampleBytes(bits);
    if (filled > wholeBytes)
        std::memset(bytes + wholeBytes, 0, size_t(filled - wholeBytes));

    call.OutputPlayed(frames);
    return filled;
}
