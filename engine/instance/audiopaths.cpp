// LiveLibAudioIn and LiveLibAudioOut: all audio between the host's devices and
// the engine. Both run on device threads, never wait and never allocate.
//
// Rings (positions are frames mod kRingFrames, a frame holds the ring's
// channel count of samples):
// - monitorRing: input thread writes the network block at monitorWrite, the
//   output thread reads it monitorDelay frames behind at monitorRead.
// - returnRing: the output thread writes received audio (outputChannels) at
//   returnWrite, the input thread reads it returnDelay frames behind at
//   returnRead for the recording mixes.
// Each side moves only its own position, except a reader that resynchronises
// itself to the writer. A writer never passes its reader's published
// position: what does not fit before it is dropped, so a reader held up in
// the middle of a copy never has its frames written over, and the ring
// always holds one unbroken stretch of audio. Such a reader finds the
// writer far ahead when it runs again and goes to the newest frames.
//
// The file player is read by the input path (its audio replaces the
// microphone's and reaches the output through the monitor ring), or by the
// output path while the input has handed over nothing for kInputStallMs and
// both run at one rate: the file is heard all the same, and nothing of it
// goes on air meanwhile.
#include "engine/instance/audiopaths.h"

#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"
#include "engine/dsp/channels.h"
#include "engine/files/fileplayer.h"
#include "engine/dsp/limiter.h"
#include "engine/dsp/meters.h"
#include "engine/dsp/sendprocessing.h"
#include "engine/files/fileplayer.h"
#include "engine/livelib.h"
#include "engine/instance/livelib_internal.h"
#include "engine/rtp/encoderthread.h"
#include "engine/rtp/sender.h"

#include <cstring>

namespace {

constexpr int32_t kAheadFrames = 8192; // a reader this far behind its writer has stalled
// An input silent this long while the output runs has stalled: well beyond
// the gaps of a running input (its blocks of 20 ms, the output's of up to
// 110 ms), so a file that plays through a running microphone is never read
// by the output.
constexpr int32_t kInputStallMs = 400;
// Collections inside one chunk when its blocks run out (each brings at least
// one block, or ends the chunk's search).
constexpr int32_t kMaxRefills = 4;

inline int32_t RingDistance(int32_t write, int32_t read)
{
    return (write - read) & kRingMask;
}

// Frames a writer at write may store before its reader at read. One frame
// stays free, so a full ring is never taken for an empty one.
inline int32_t RingRoom(int32_t write, int32_t read)
{
    return kRingMask - RingDistance(write, read);
}

// Copies frames from a linear block into a ring at position, wrapping.
void RingWrite(int32_t* ring, int32_t position, const int32_t* source, int32_t frames, int32_t channels)
{
    int32_t first = kRingFrames - position;
    if (first > frames)
        first = frames;
    memcpy(ring + position * channels, source, sizeof(int32_t) * size_t(first) * size_t(channels));
    if (frames > first)
        memcpy(ring, source + first * channels, sizeof(int32_t) * size_t(frames - first) * size_t(channels));
}

inline int32_t SaturatingNegate(int32_t v)
{
    return v == INT32_MIN ? INT32_MAX : -v;
}

int32_t NetworkChannels(const LiveLib* lib)
{
    return lib->inputChannels == 2 ? 2 : 1;
}

int32_t OutputChannels(const LiveLib* lib)
{
    return lib->settings->outputChannels == 2 ? 2 : 1;
}

// Input path: counting frames transmitted while the receiver waits.
void DetectNoReturn(LiveLib* lib, int32_t frames, int32_t transmit)
{
    const int32_t seconds = lib->noReturnSeconds.load(std::memory_order_relaxed);
    const int32_t state = lib->settings->linkState.load(std::memory_order_relaxed) & kReceiveLinkStateMask;
    if (seconds == 0 || !transmit || state != LinkWaiting) {
        lib->noReturnFrames = 0;
        return;
    }
    const int64_t limit = int64_t(seconds) * lib->settings->outputRate;
    if (int64_t(lib->noReturnFrames) + frames > INT32_MAX)
        lib->noReturnFrames = INT32_MAX;
    else
        lib->noReturnFrames += frames;
    if (lib->noReturnFrames > limit)
        ReceiverSetLinkState(lib->receiver, LinkNoReturn);
}

// Input path: the network block into the monitor ring.
void WriteMonitor(LiveLib* lib, const int32_t* block, int32_t frames, int32_t channels)
{
    // The acquire pairs with the reader's release of its position: the
    // frames it has read are done with before they are written again.
    const int32_t read = lib->monitorRead.load(std::memory_order_acquire);
    int32_t write = lib->monitorWrite.load(std::memory_order_relaxed);
    if (write == -1)
        write = (read + lib->monitorDelay.load(std::memory_order_relaxed)) & kRingMask;
    const int32_t room = RingRoom(write, read);
    if (frames > room)
        frames = room;
    RingWrite(lib->monitorRing, write, block, frames, channels);
    lib->monitorWrite.store((write + frames) & kRingMask, std::memory_order_release);
}

// Input path: the send delay line (ParamSendDelayFrames).
void DelaySend(LiveLib* lib, int32_t* block, int32_t frames, int32_t channels)
{
    const int32_t delayFrames = lib->avDelayFrames.load(std::memory_order_relaxed);
    if (delayFrames <= 0 || delayFrames * channels >= kAvDelaySamples)
        return;
    const int32_t mask = kAvDelaySamples - 1; // a power of two
    const int32_t delay = delayFrames * channels;
    int32_t write = lib->avDelayWrite;
    const int32_t samples = frames * channels;
    for (int32_t i = 0; i < samples; ++i) {
        lib->avDelayRing[write] = block[i];
        block[i] = lib->avDelayRing[(write - delay) & mask];
        write = (write + 1) & mask;
    }
    lib->avDelayWrite = write;
}

// Input path: received audio into the recording block.
void MixRecording(LiveLib* lib, int32_t* recording, int32_t frames, int32_t recordChannels)
{
    const int32_t mode = lib->recordMix.load(std::memory_order_relaxed);
    if (mode < RecordMixHalf || mode > RecordMixSplit || !lib->returnRing)
        return;
    const int32_t write = lib->returnWrite.load(std::memory_order_acquire);
    if (write == -1)
        return;
    const int32_t delay = lib->returnDelay;
    int32_t read = lib->returnRead.load(std::memory_order_relaxed);
    int32_t available = RingDistance(write, read) - frames;
    if (available > kAheadFrames) {
        // The output device ran on while this input stalled: the reader goes
        // to the newest frames less the delay (never behind its own position,
        // which the writer may be filling).
        available = delay < available ? delay : available;
        read = (write - frames - available) & kRingMask;
    }
    if (available * 2 > delay * 3) {
        read = (read + delay / 2) & kRingMask;
        available -= delay / 2;
    }
    if (available < delay / 2) {
        lib->returnRead.store(read, std::memory_order_release);
        return;
    }
    const int32_t received = OutputChannels(lib);
    int32_t done = 0;
    while (done < frames) {
        int32_t n = kRingFrames - read;
        if (n > frames - done)
            n = frames - done;
        const int32_t* source = lib->returnRing + read * received;
        int32_t* target = recording + done * recordChannels;
        if (mode == RecordMixReturnOnly)
            ConvertChannels(target, recordChannels, source, received, n);
        else if (mode == RecordMixSplit && recordChannels == 2)
            SplitMix(target, source, received, n);
        else // half each (RecordMixHalfGained was scaled when stored); a split on one channel too
            MixHalf(target, recordChannels, source, received, n);
        done += n;
        read = (read + n) & kRingMask;
    }
    lib->returnRead.store(read, std::memory_order_release);
}

// Output path: the local monitor into block (outChannels); false
// when the block is silence.
bool ReadMonitor(LiveLib* lib, int32_t* block, int32_t frames, int32_t outChannels)
{
    const int32_t write = lib->monitorWrite.load(std::memory_order_acquire);
    if (write == -1)
        return false;
    const int32_t delay = lib->monitorDelay.load(std::memory_order_relaxed);
    int32_t read = lib->monitorRead.load(std::memory_order_relaxed);
    int32_t available = RingDistance(write, read) - frames;
    if (available > kAheadFrames) {
        TraceLog(3, "rp ahead of wp");
        read = (write - frames) & kRingMask;
        available = frames;
    }
    if (available * 2 > delay * 3) {
        read = (read + delay / 2) & kRingMask;
        TraceLog(3, "rp too far from wp:%d", available);
    }
    if (available * 2 < delay || available < 0) {
        TraceLog(3, "rp too close to wp:%d", available);
        lib->monitorRead.store(read, std::memory_order_release);
        return false;
    }
    const int32_t channels = NetworkChannels(lib);
    int32_t done = 0;
    while (done < frames) {
        int32_t n = kRingFrames - read;
        if (n > frames - done)
            n = frames - done;
        ConvertChannels(block + done * outChannels, outChannels, lib->monitorRing + read * channels,
                        channels, n);
        done += n;
        read = (read + n) & kRingMask;
    }
    lib->monitorRead.store(read, std::memory_order_release);
    return true;
}

inline uint32_t BlockRingCount(const LiveLib* lib)
{
    return uint32_t(lib->blockWrite) - uint32_t(lib->blockRead);
}

inline DecodedBlock*& BlockRingEntry(LiveLib* lib, int32_t position)
{
    return lib->blockRing[uint32_t(position) & (kBlockRingSize - 1)];
}

inline int32_t NextPosition(int32_t position)
{
    return int32_t(uint32_t(position) + 1u);
}

// Whether the input path has not run for kInputStallMs of output frames,
// counting this chunk's (the output thread's measure of a stalled input).
bool InputStalled(LiveLib* lib, int32_t frames)
{
    const uint32_t pieces = lib->inputPieces.load(std::memory_order_relaxed);
    if (pieces != lib->seenInputPieces) {
        lib->seenInputPieces = pieces;
        lib->framesWithoutInput = 0;
        return false;
    }
    const int32_t limit = int32_t(int64_t(lib->settings->outputRate) * kInputStallMs / 1000);
    if (limit <= 0)
        return false;
    if (lib->framesWithoutInput < limit)
        lib->framesWithoutInput += frames;
    return lib->framesWithoutInput >= limit;
}

// While a file plays and the input has stalled: the player's audio into
// block (outChannels) in the monitor's place; false when the input path
// reads the player at this moment or has run again since the output last
// looked (the file then goes on through the input, on air).
bool ReadPlayerDirect(LiveLib* lib, int32_t* block, int32_t frames, int32_t outChannels)
{
    int32_t none = PlayerReaderNone;
    if (!lib->playerReader.compare_exchange_strong(none, PlayerReaderOutput, std::memory_order_acquire,
                                                   std::memory_order_relaxed))
        return false;
    // The claim's acquire pairs with the input's release of it, so a piece
    // the input handed over before that release shows here.
    if (lib->inputPieces.load(std::memory_order_relaxed) != lib->seenInputPieces) {
        lib->playerReader.store(PlayerReaderNone, std::memory_order_release);
        return false;
    }
    const int32_t channels = NetworkChannels(lib);
    memset(lib->localPlayBlock, 0, sizeof(int32_t) * size_t(frames) * size_t(channels));
    PlayerRead(lib->player, lib->localPlayBlock, frames);
    lib->playerReader.store(PlayerReaderNone, std::memory_order_release);
    ConvertChannels(block, outChannels, lib->localPlayBlock, channels, frames);
    return true;
}

// Frames of the taken blocks not played yet.
int32_t HeldFrames(LiveLib* lib, int32_t outChannels)
{
    const int32_t blockCapacity = kDecodedBlockSamples / outChannels;
    int32_t held = 0;
    for (int32_t p = lib->blockRead; p != lib->blockWrite; p = NextPosition(p)) {
        const DecodedBlock* block = BlockRingEntry(lib, p);
        held += block->frames < blockCapacity ? block->frames : blockCapacity;
    }
    return held > lib->blockOffset ? held - lib->blockOffset : 0;
}

// One chunk of the output path (frames <= kOutputChunkFrames) in the period it
// belongs to.
void OutputChunk(LiveLib* lib, OutputPeriod* period, int32_t* block, int32_t frames, int32_t outChannels)
{
    const bool filePlaying = lib->player && lib->playing.load(std::memory_order_relaxed);
    const bool inputStalled = InputStalled(lib, frames);
    bool monitor = ReadMonitor(lib, block, frames, outChannels);
    // The player runs at the input's rate: its frames are the output's only
    // when both run at one rate (nothing here converts rates). Otherwise the
    // output leaves the player alone and the file waits for the input.
    const bool playerAtOutputRate = lib->settings->inputRate == lib->settings->outputRate;
    if (!monitor && filePlaying && inputStalled && playerAtOutputRate)
        monitor = ReadPlayerDirect(lib, block, frames, outChannels);
    if (!monitor)
        memset(block, 0, sizeof(int32_t) * size_t(frames) * size_t(outChannels));

    // Gains: the monitor takes outputGain, or the headphone gains while a file
    // plays or outputGain is kOutputGainHeadphones; received audio the headphone gains.
    const int32_t outputGain = lib->outputGain.load(std::memory_order_relaxed);
    const int32_t headLeft = lib->headphoneGainLeft.load(std::memory_order_relaxed);
    const int32_t headRight = lib->headphoneGainRight.load(std::memory_order_relaxed);
    const bool headphones = filePlaying || outputGain == kOutputGainHeadphones;
    const int32_t monitorLeft = headphones ? headLeft : outputGain;
    const int32_t monitorRight = headphones ? headRight : outputGain;
    const int32_t* monitorSource = monitor ? block : nullptr;

    if (ReceiverStartFlag(lib->receiver) || BlockRingCount(lib) == 0) {
        if (ReceiverStartFlag(lib->receiver))
            TraceLog(3, "ASIOGetAudio from Alarm");
        if (CollectDecodedBlocks(lib, period) > 0)
            ReceiverClearStartFlag(lib->receiver);
    }

    int32_t done = 0;
    int32_t usedUp = 0;
    int32_t refills = 0;
    const int32_t blockCapacity = kDecodedBlockSamples / outChannels;
    while (done < frames) {
        if (BlockRingCount(lib) == 0) {
            // The blocks ran out inside the chunk: the receiver decodes the
            // next one now (or conceals it when its packet is missing), so
            // the chunk goes on with it instead of a stretch of silence.
            if (refills++ == kMaxRefills || CollectDecodedBlocks(lib, period) == 0)
                break;
            usedUp = 0;
            continue;
        }
        DecodedBlock* current = BlockRingEntry(lib, lib->blockRead);
        int32_t blockFrames = current->frames;
        if (blockFrames > blockCapacity)
            blockFrames = blockCapacity;
        int32_t n = blockFrames - lib->blockOffset;
        if (n > frames - done)
            n = frames - done;
        if (n > 0) {
            const int32_t* received = current->samples + lib->blockOffset * outChannels;
            int32_t* out = block + done * outChannels;
            const int32_t* a = monitorSource ? out : nullptr;
            if (outChannels == 2)
                MixStereo(&lib->outputLimiter, a, received, out, n, monitorLeft, monitorRight, headLeft, headRight);
            else
                MixMono(&lib->outputLimiter, a, received, out, n, monitorLeft, headLeft);
            done += n;
            lib->blockOffset += n;
        }
        if (lib->blockOffset >= blockFrames) {
            ClearSlot(current);
            BlockRingEntry(lib, lib->blockRead) = nullptr;
            lib->blockRead = NextPosition(lib->blockRead);
            lib->blockOffset = 0;
            ++usedUp;
        }
    }
    if (done < frames) {
        int32_t* out = block + done * outChannels;
        const int32_t* a = monitorSource ? out : nullptr;
        if (outChannels == 2)
            MixStereo(&lib->outputLimiter, a, nullptr, out, frames - done, monitorLeft, monitorRight, 0, 0);
        else
            MixMono(&lib->outputLimiter, a, nullptr, out, frames - done, monitorLeft, 0);
        // Nothing came for this stretch: the meter shows it, rather than
        // the last level received.
        MeterReceiveSilence(&lib->receiveMeter, frames - done, outChannels);
        ReceiverSetLinkState(lib->receiver, LinkWaiting);
    }
    if (outChannels == 2 && lib->invertLeft.load(std::memory_order_relaxed)) {
        for (int32_t i = 0; i < frames; ++i)
            block[2 * i] = SaturatingNegate(block[2 * i]);
    }
    // The next block is needed only by the next chunk: a packet still missing
    // now may come before then, so this pump conceals and restarts nothing.
    if (usedUp > 0)
        CollectDecodedBlocks(lib, period, PumpAhead);
}

} // namespace

void AcceptDecodedBlock(LiveLib* lib, DecodedBlock* block)
{
    const int32_t outChannels = OutputChannels(lib);
    if (BlockRingCount(lib) >= uint32_t(kBlockRingSize)) {
        ClearSlot(block);
        return;
    }
    BlockRingEntry(lib, lib->blockWrite) = block;
    lib->blockWrite = NextPosition(lib->blockWrite);

    int32_t frames = block->frames;
    if (frames > kDecodedBlockSamples / outChannels)
        frames = kDecodedBlockSamples / outChannels;
    if (frames <= 0 || !lib->returnRing)
        return;
    const int32_t read = lib->returnRead.load(std::memory_order_acquire);
    int32_t write = lib->returnWrite.load(std::memory_order_relaxed);
    if (write == -1)
        write = (read + lib->returnDelay) & kRingMask;
    const int32_t* samples = block->samples;
    const int32_t room = RingRoom(write, read);
    const int32_t stored = frames < room ? frames : room;
    if (lib->recordMix.load(std::memory_order_relaxed) == RecordMixHalfGained) {
        const int32_t left = lib->returnGainLeft.load(std::memory_order_relaxed);
        const int32_t right = lib->returnGainRight.load(std::memory_order_relaxed);
        int32_t done = 0;
        int32_t position = write;
        while (done < stored) {
            int32_t n = kRingFrames - position;
            if (n > stored - done)
                n = stored - done;
            int32_t* target = lib->returnRing + position * outChannels;
            const int32_t* source = samples + done * outChannels;
            if (outChannels == 2)
                GainLimitStereo(&lib->decodedLimiter, target, source, n, left, right);
            else
                GainLimitMono(&lib->decodedLimiter, target, source, n, left);
            done += n;
            position = (position + n) & kRingMask;
        }
    } else {
        RingWrite(lib->returnRing, write, samples, stored, outChannels);
    }
    MeterReceiveBlock(&lib->receiveMeter, block->samples, frames, outChannels);
    lib->returnWrite.store((write + stored) & kRingMask, std::memory_order_release);
}

int32_t CollectDecodedBlocks(LiveLib* lib, OutputPeriod* period, PumpKind kind)
{
    DecodedBlock* taken[kDecodedPoolSlots];
    const int32_t count = TakeDecodedBlocks(lib, taken, period, kind);
    for (int32_t i = 0; i < count; ++i)
        AcceptDecodedBlock(lib, taken[i]);
    return count;
}

int32_t* LiveLibAudioIn(LiveLib** cell, int32_t* block, int32_t frames, int32_t transmit)
{
    AudioScope scope(cell);
    if (!scope)
        return block; // paused for a rebuild: the input is dropped
    LiveLib* lib = scope.get();
    if (!lib->receiver || !lib->settings || frames <= 0)
        return lib->processedBlock;
    if (frames > kMaxAudioBlockFrames)
        frames = kMaxAudioBlockFrames;
    lib->inputPieces.fetch_add(1, std::memory_order_relaxed);
    EngineSettings* settings = lib->settings;
    const int32_t channels = NetworkChannels(lib);
    // The captured block has two channels when a mono stream picks its input.
    const int32_t monoSelect = settings->monoInputSelect;
    const int32_t captureChannels = monoSelect != 0 ? 2 : channels;

    const bool recordOnly = transmit == AudioInRecordOnly;
    if (!recordOnly)
        DetectNoReturn(lib, frames, transmit);

    // Send processing into processedBlock; the network block goes back into
    // the caller's buffer.
    SendProcessor* processor = lib->sender ? lib->sender->sendProcessor : nullptr;
    if (processor) {
        ProcessSendBlock(processor, block, frames, captureChannels, lib->processedBlock);
        SelectInputChannel(processor, lib->processedBlock, frames, channels, monoSelect, block);
    } else {
        memcpy(lib->processedBlock, block, sizeof(int32_t) * size_t(frames) * size_t(captureChannels));
        if (captureChannels != channels)
            ConvertChannels(block, channels, lib->processedBlock, captureChannels, frames);
    }

    if (recordOnly) {
        MixRecording(lib, lib->processedBlock, frames, captureChannels);
        return lib->processedBlock;
    }

    if (lib->player && lib->playing.load(std::memory_order_relaxed)) {
        int32_t none = PlayerReaderNone;
        if (lib->playerReader.compare_exchange_strong(none, PlayerReaderInput, std::memory_order_acquire,
                                                      std::memory_order_relaxed)) {
            PlayerRead(lib->player, block, frames);
            lib->playerReader.store(PlayerReaderNone, std::memory_order_release);
        } else {
            // The output reads the file this moment (the input had stalled
            // and comes back): silence in the file's place for this block.
            memset(block, 0, sizeof(int32_t) * size_t(frames) * size_t(channels));
        }
    }

    MeterSendBlock(&lib->sendMeter, block, frames, channels);
    WriteMonitor(lib, block, frames, channels);

    if (transmit) {
        DelaySend(lib, block, frames, channels);
        QueueInputBlock(lib, block, frames);
    }

    MixRecording(lib, lib->processedBlock, frames, captureChannels);
    return lib->processedBlock;
}

int32_t LiveLibInputFramesToFrame(LiveLib** cell)
{
    AudioScope scope(cell);
    if (!scope)
        return 0;
    LiveLib* lib = scope.get();
    // Through the rate converter the count at the input rate is not known.
    if (!lib->sender || lib->sender->resamplerOn || lib->inputBlockSamples <= 0 || lib->inputChannels <= 0)
        return 0;
    return (lib->inputBlockSamples - lib->inputFill) / lib->inputChannels;
}

void LiveLibSkipInput(LiveLib** cell, int32_t frames)
{
    AudioScope scope(cell);
    if (!scope)
        return;
    LiveLib* lib = scope.get();
    if (!lib->sender || frames <= 0)
        return;
    // In order with the frames before it: behind them in the encoder
    // thread's pool, or here, where they were encoded.
    if (lib->encoderThreadUsed)
        EncoderThreadQueueSkip(frames);
    else
        SenderSkipInput(lib->sender, frames);
}

void LiveLibAudioOut(LiveLib** cell, int32_t* block, int32_t frames)
{
    AudioScope scope(cell);
    if (!scope)
        return;
    LiveLib* lib = scope.get();
    if (!lib->receiver || !lib->settings || frames <= 0)
        return;
    const int32_t outChannels = OutputChannels(lib);
    // The period this call plays: what the receiver learns of it stays here,
    // on the output thread, for the service and the pumps of this call.
    OutputPeriod period;
    period.drawFrames = frames;
    period.heldFrames = HeldFrames(lib, outChannels);
    ServiceReceiver(lib, &period);
    for (int32_t done = 0; done < frames; done += kOutputChunkFrames) {
        int32_t n = frames - done < kOutputChunkFrames ? frames - done : kOutputChunkFrames;
        OutputChunk(lib, &period, block + done * outChannels, n, outChannels);
    }
}
