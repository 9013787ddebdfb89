// The engine instance record and what the engine's own files share about it:
// the audio gate that keeps rebuilds away from running audio callbacks, the
// send hand-over to the encoder, and the decode hand-over from the receiver.
//
// Threads and ownership
// - GUI thread: every LiveLib* control function. It is the only thread that
//   creates, replaces or frees what the record points to, and it does so only
//   while the audio gate is closed (QuiesceAudio .. ResumeAudio) and the
//   encoder thread is stopped.
// - Input device thread: LiveLibAudioIn (send path, monitor and return ring
//   readers, QueueInputBlock).
// - Output device thread: LiveLibAudioOut (monitor ring reader, blockRing,
//   return ring writer, TakeDecodedBlocks); the only consumer of the receiver
//   unless decoding is handed over to the SendAudio thread.
// - The file player is read by the input path, or by the output path while
//   the input hands over nothing (playerReader lets one in at a time).
// - Datagram thread: LiveLibReceiveDatagram, LiveLibReceiveVideoRtp,
//   LiveLibResetReceiver.
// Every entry point of a device, datagram or SendAudio thread opens an
// AudioScope first and does nothing (silence, dropped input, "no receiver")
// when the scope is closed.
#pragma once
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/dsp/limiter.h"
#include "engine/dsp/meters.h"
#include "engine/files/fileplayer.h"
#include "engine/rtp/decodedpool.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/sender.h"
#include "engine/signalling/rovad.h"
#include "engine/signalling/streamclient.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

constexpr int32_t kRingFrames = 16384;            // monitor and return rings, frames of up to two channels
constexpr int32_t kRingSamples = 2 * kRingFrames; // 128 KiB each
constexpr int32_t kRingMask = kRingFrames - 1;    // ring positions are mod 16384
constexpr int32_t kAvDelaySamples = 131072;       // send delay line (ParamSendDelayFrames), 512 KiB
constexpr int32_t kBlockRingSize = 16;            // decoded blocks waiting for the output path
constexpr int32_t kMaxMonitorDelayFrames = 6144;  // stays clear of the output path's "ahead" test at 8192
constexpr int32_t kQ24One = 1 << 24;
constexpr int32_t kOutputGainHeadphones = -1;     // outputGain: the headphone gains apply to the monitor
constexpr int32_t kOutputChunkFrames = 4096;      // the output path's pieces

// Who reads the file player (playerReader).
enum PlayerReader : int32_t { PlayerReaderNone, PlayerReaderInput, PlayerReaderOutput };

struct LiveLib {
    Receiver* receiver;
    Sender* sender;
    FilePlayer* player;
    StreamClient* streamClient;
    Rovad* sip;
    DecodedPool* decodedPool;          // made with the instance, kept to its end

    // Codec frame being collected on the input thread: inputBlockSamples =
    // frameSize x channels as the sender was set up (not the live settings,
    // which a SIP answer may change before the next reinit).
    int32_t* inputBlock;
    int32_t inputFill;
    int32_t inputBlockSamples;
    int32_t inputChannels;

    // Send delay line (ParamSendDelayFrames): avDelayFrames bounded to the ring for
    // the channel count in use.
    int32_t* avDelayRing;
    int32_t avDelayWrite;
    std::atomic<int32_t> avDelayFrames;

    std::atomic<int32_t> playing;      // file playback feeds the send signal
    std::atomic<int32_t> handOverOn;   // ParamDecodeHandOver: decoding on the SendAudio thread

    // Decoded blocks waiting for the output path (output thread only).
    DecodedBlock* blockRing[kBlockRingSize];
    int32_t blockWrite;
    int32_t blockRead;
    int32_t blockOffset;

    // Rings of kRingSamples each. monitorRing: written by the input path,
    // read by the output path. returnRing: written by the output path, read
    // by the input path. processedBlock: the input path's returned block.
    int32_t* monitorRing;
    int32_t* processedBlock;
    int32_t* returnRing;
    std::atomic<int32_t> monitorWrite; // -1 = not started
    std::atomic<int32_t> monitorRead;
    std::atomic<int32_t> monitorDelay; // frames, at most kMaxMonitorDelayFrames
    std::atomic<int32_t> returnWrite;  // -1 = not started
    std::atomic<int32_t> returnRead;
    int32_t returnDelay;

    // A file plays through the input path, in the microphone's place, and
    // the monitor ring carries it to the output. While the input hands over
    // nothing (a microphone that never started, is suspended or has
    // stalled), the output path reads the player itself so the file is
    // still heard; nothing of it goes on air then. playerReader: whoever
    // moves it from PlayerReaderNone to its own value reads the player, then
    // sets it back; the other side never waits. inputPieces: the input
    // path's calls (input thread writes, output thread reads).
    std::atomic<int32_t> playerReader;
    std::atomic<uint32_t> inputPieces;
    uint32_t seenInputPieces;          // output thread: inputPieces at its last look
    int32_t framesWithoutInput;        // output thread: output frames since inputPieces moved
    int32_t* localPlayBlock;           // output thread: kOutputChunkFrames of the player's audio

    // Stored sender parameters, replayed into every new sender.
    int32_t senderOpusOptions;         // ParamOpusOptions
    int32_t senderStatisticsOn;        // ParamStatisticsExtension (starts 1)
    int32_t senderDuplicateDelayMs;    // ParamDuplicateDelayMs

    DirectionMeter sendMeter;              // send meters (input thread writes, GUI reads)
    DirectionMeter receiveMeter;           // receive meters (output thread writes, GUI reads)
    Limiter decodedLimiter;            // gain-and-limit of decoded audio (output thread)
    Limiter outputLimiter;             // output mixers (output thread)

    // Gains, Q24 (1.0 = 2^24); written by the GUI thread, read by the audio threads.
    std::atomic<int32_t> outputGain;   // kOutputGainHeadphones: headphone gains apply
    std::atomic<int32_t> headphoneGainLeft;
    std::atomic<int32_t> headphoneGainRight;
    std::atomic<int32_t> returnGainLeft;
    std::atomic<int32_t> returnGainRight;
    std::atomic<int32_t> invertLeft;

    int32_t sipParams[kEngineParamCount]; // stored SIP parameters (ParamSip*, ParamClearMode) by code
    std::atomic<int32_t> noReturnSeconds; // ParamNoReturnSeconds
    std::atomic<int32_t> recordMix;       // ParamRecordMix
    int32_t noReturnFrames;               // input thread
    uint8_t encoderThreadUsed;

    EngineSettings* settings;
    char ascText[kAscTextSize];

    // Hand-over list of the SendAudio thread: filled by that thread while
    // pumpRequested is set, taken by the output thread while it is clear.
    DecodedBlock* handOver[kDecodedPoolSlots + 1];
    int32_t handOverCount;
    std::atomic<int32_t> pumpRequested;
    std::atomic<int32_t> sendAudioRun;
    pthread_t sendAudioThread;
    bool sendAudioStarted;             // GUI thread

    RelayMessage relayMessage;         // last relay text message (GUI thread)
};

// The instance in a caller's cell; null for a null or empty cell.
inline LiveLib* Instance(LiveLib** cell)
{
    return cell ? *cell : nullptr;
}

// --- Audio gate ---------------------------------------------------------
// Entry points of the device, datagram and SendAudio threads count themselves
// in and out; a rebuild closes the gate and waits for the count to reach zero.
// The gate is process-wide (one engine per process) and closed while no
// engine exists, so an entry point never reads a cell that is being emptied.

// Opens a scope for an audio entry point; null when the gate is closed or the
// cell is empty. Every non-null result is closed with LeaveAudio.
LiveLib* EnterAudio(LiveLib** cell);
// Same for a thread of the engine itself (SendAudio): no cell involved.
bool EnterAudioGate();
void LeaveAudio();

class AudioScope {
public:
    explicit AudioScope(LiveLib** cell) : lib_(EnterAudio(cell)) {}
    ~AudioScope()
    {
        if (lib_)
            LeaveAudio();
    }
    AudioScope(const AudioScope&) = delete;
    AudioScope& operator=(const AudioScope&) = delete;
    LiveLib* get() const { return lib_; }
    explicit operator bool() const { return lib_ != nullptr; }

private:
    LiveLib* lib_;
};

// GUI thread: closes the gate and waits until no entry point is inside,
// however long that takes (a wait over two seconds is traced).
void QuiesceAudio();
void ResumeAudio();

// --- Send hand-over (input thread) --------------------------------------
// Collects the processed send samples (inputChannels per frame) into codec
// frames and hands each complete one to the encoder: inline, or through the
// encoder thread's pool. Returns the sum of the encoded byte counts (1 per
// block queued for the encoder thread).
int32_t QueueInputBlock(LiveLib* lib, const int32_t* samples, int32_t frames);

// --- Decode hand-over (output thread) -----------------------------------
// Decoded blocks for the output path, into out (room for kDecodedPoolSlots).
// Without the hand-over the decode pump runs here, for the period the output
// plays; with it, the blocks the SendAudio thread decoded since the last
// call are taken (that thread pumps without the output's period).
int32_t TakeDecodedBlocks(LiveLib* lib, DecodedBlock** out, OutputPeriod* period, PumpKind kind = PumpNeeded);
// The regular service call of the receiver's consumer: on the output thread
// unless decoding is handed over (the SendAudio thread then does it, without
// the output's period), with the period the output is about to play.
void ServiceReceiver(LiveLib* lib, OutputPeriod* period);

// GUI thread: ParamDecodeHandOver. A nonzero value moves decoding to the
// SendAudio thread, started on the first such call.
void SetHandOver(LiveLib* lib, int32_t value);

// Q24 of a gain in dB: 10^(dB/20) x 2^24, truncated toward zero and limited
// to the int32 range (Q24 overflows above about +42 dB).
int32_t GainQ24(double db);
