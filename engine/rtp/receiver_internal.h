// The receiver's record and what the files of the receiver share about it.
//
// Owner: whoever called ReceiverCreate (the engine instance); the record lives
// until ReceiverDestroy, which runs while neither datagrams nor device
// callbacks reach it.
//
// Threads (see receiver.h for the calls): each part of the record below is
// marked with the thread that owns it.
// - Datagram thread: the datagram side of receiver.cpp. It hands what it read
//   to the consumer through the datagram ring.
// - Consumer (one thread at a time: the output device thread, or the SendAudio
//   thread while decoding is handed over): every function declared below
//   except NowMs, LossRunLimit and SetLinkState, which any thread may call.
// - Any thread: the atomics, through receiver.cpp's interface.
//
// The receiver's files, by what a reader comes to change:
//   receiver.cpp         lifecycle, the datagram thread's side, statistics,
//                        parameters and the relay messages
//   receiverplayout.cpp  the consumer's service and decode pump: the ring
//                        drained into the store, blocks decoded ahead for
//                        the output, resets and restarts of the stream
//   receiverstart.cpp    the start of a stream (prefill and lead-in) and the
//                        refill after the output warned it was running low
//   receiverdelay.cpp    the delay kept: targets, the buffer level and its
//                        judgement, growth for late packets, shedding
//   receiverconceal.cpp  packets missing when due: concealed, counted, and
//                        the run of losses that gives a stream up
//   receiversettle.cpp   after the output stalled or ran dry: the stream
//                        resumes at its delay, or the delay grows
//   receiverpayload.cpp  a packet's payload detected, decoded and converted
//                        into a block at the output's rate and channels
#pragma once
#include "engine/rtp/receiver.h"

#include "engine/dsp/resampler.h"
#include "engine/rtp/jitterestimator.h"
#include "engine/rtp/receiverdecoder.h"
#include "engine/rtp/receiverformat.h"
#include "engine/rtp/receiverring.h"
#include "engine/rtp/receiverstore.h"
#include "engine/rtp/streamlock.h"

#include <atomic>
#include <cstdint>

constexpr int32_t kRelayQueue = 8;

// Decoded samples waiting for the rate converter, in the stream's layout.
constexpr int32_t kPendingSamples = 32768;
constexpr int32_t kConvertedSamples = kDecodedBlockSamples;

constexpr int32_t kStartTargets = 3;
constexpr int32_t kStartAverageBlock = 1024;
constexpr int32_t kStartBlocksPerSecond = 20;
constexpr int32_t kStartLatencyTargetMs = 50;
constexpr int32_t kSeenEntries = 512;
// Sequence numbers of the last packets concealed as missing, kept to tell a
// late packet (concealed, then arrived) from a lost one or a stray copy.
constexpr int32_t kConcealedKept = 16;
// The delay is shortened once the buffer has stayed a packet above its floor
// for kShedJudgements level judgements in a row. A late packet that came
// within kLateHoldJudgements of another one raises that to
// kLateHoldJudgements: jitter comes back in waves, and a delay that went
// down and up again with each of them would jump every few seconds (a late
// packet that then plays in time still brings the level down to the floor).
// A late packet after such a calm is a lone one, a sender or network held up
// once: the block added for it goes again soon.
constexpr int32_t kLateHoldJudgements = 20;
constexpr int32_t kShedJudgements = 2;
// The store keeps a packet's flags beside its payload type.
constexpr int32_t kPayloadTypeMask = 0x7F;
constexpr int32_t kPayloadFlagShift = 8;
// Each pass of a decode loop takes at least one packet or yields one block;
// the bound only guards against a decoder that yields nothing for a packet that stays.
constexpr int32_t kMaxDecodePasses = kStoreSlots + kDecodedPoolSlots;

// The engine's monotonic clock: the receiver's unless a test gives it its own.
int64_t EngineClockMs();

struct Receiver {
    EngineSettings* settings = nullptr;
    DecodedPool* pool = nullptr;
    int32_t protocol = 0;
    std::atomic<int64_t (*)()> clock{EngineClockMs};
    int64_t timeBase = 0;

    // Requests and values that cross threads.
    std::atomic<uint32_t> resetRequests{0};
    std::atomic<int32_t> ssrcFilter{0};
    StreamLock streamLock; // switched from any thread; held stream: datagram thread
    std::atomic<int32_t> baseJitterMs{0};
    std::atomic<int32_t> jitterRangeMs{0};
    std::atomic<int32_t> addedJitterMs{0};      // param 16 raised the base: placeholders to insert
    std::atomic<int32_t> jitterWordChanged{0};  // param 16 arrived: restart the pump counter
    std::atomic<int32_t> startFlag{0};
    std::atomic<int32_t> stateTimerOn{0};
    std::atomic<int64_t> stateTimeMs{0};

    // Published statistics: the datagram thread's ...
    std::atomic<int32_t> maxJitter{-1};
    std::atomic<int32_t> sequenceErrors{0};
    std::atomic<int32_t> dynamicLatency{0};
    std::atomic<int32_t> peerJitter{0};
    std::atomic<int32_t> peerSequenceErrors{0};
    std::atomic<int32_t> ringOverflows{0};
    // ... and the consumer's.
    std::atomic<int32_t> latencyTargetMs{kStartLatencyTargetMs};
    std::atomic<int32_t> duplicates{0};
    std::atomic<int32_t> blocksPerSecondStat{kStartBlocksPerSecond};
    std::atomic<int32_t> buffered{0};
    std::atomic<int32_t> lostPackets{0};
    std::atomic<int32_t> decodeErrors{0};

    // Relay text messages. Producer: the datagram thread. Consumer: the one
    // reader of ReceiverTakeRelayMessage.
    RelayMessage relayQueue[kRelayQueue];
    std::atomic<uint32_t> relayWrite{0};
    std::atomic<uint32_t> relayRead{0};
    std::atomic<int32_t> audioArrived{0};

    // Video measurement (its one caller thread).
    int64_t videoRenewMs = 0;
    int64_t videoBytes = 0;
    uint32_t videoTimestamp = 0;

    DatagramRing* ring = nullptr;

    // Datagram thread only.
    uint32_t datagramGeneration = 0;
    JitterEstimator jitter;
    int32_t rawCounter = 0;
    SequenceCheck sequenceCheck;
    int32_t seenSequence[kSeenEntries] = {};
    int64_t seenTimeMs[kSeenEntries] = {};

    // Consumer only.
    uint32_t consumerGeneration = 0;
    PacketStore* store = nullptr;
    uint8_t packet[kSlotBytes] = {};
    ReceiverSipHooks sip;
    ReceiveStreamFormat format;
    const ReceiveDecoder* decoder = nullptr;
    void* decoderState = nullptr;
    int32_t decoderCodec = -1;
    PayloadSplitter split = nullptr; // the decoder's family's, found when it opened
    SrcState* converter = nullptr;
    int32_t converterInRate = 0;
    int32_t* pending = nullptr;
    int32_t pendingFrames = 0;
    int32_t* converted = nullptr;
    int32_t* lastBlock = nullptr;
    int32_t lastFrames = 0;
    int32_t outputRate = 48000;
    int32_t outputChannels = 2;
    int32_t latencyMs = 0;
    int32_t blocksPerSecond = kStartBlocksPerSecond;
    bool prefill = true;
    bool warnResync = false;
    bool formatCheck = true;
    int32_t consecutiveLosses = 0;
    int32_t decodedTarget = kStartTargets;
    int32_t fillTarget = kStartTargets;
    int32_t pumpCounter = 0;
    // The stream the decoder was opened for: another sender or payload type
    // means the format is detected again.
    bool streamKnown = false;
    uint32_t streamSsrc = 0;
    int32_t streamPayloadType = -1;
    // Frames the last payload decoded into the pending input (0: it failed).
    int32_t unitFrames = 0;
    // The buffer level (stored packets + ready blocks) seen since the level
    // was last judged: its peak shows how far the playout lies behind the
    // fastest packets.
    int32_t levelPeak = -1;
    // ... and its lowest after each pump, and whether a packet was missing
    // when its block was due.
    int32_t levelLow = -1;
    bool missedInWindow = false;
    // ... and whether a packet arrived after its block had been concealed:
    // the buffer did not cover the jitter.
    bool lateInWindow = false;
    // Frames added since the level was last judged for the late packets in
    // that time: the most any one of them lacked; and when the delay last
    // grew for a late packet (receiver ms; -1: not since the stream started).
    int32_t lateFramesAdded = 0;
    int64_t lateGrowthMs = -1;
    // Frames the delay holds above its target because late packets showed
    // the jitter needs them (less those shed since): a stream that starts
    // again after running dry starts with them, not from the bare target.
    int32_t coverFrames = 0;
    // Frames of repeated audio still to be played before the next packet's
    // block (the delay grows by what a late packet lacked, which need not be
    // whole blocks), and frames still to be left out of the next blocks (the
    // delay sheds what it grew by).
    int32_t insertFrames = 0;
    int32_t trimFrames = 0;
    // Frames of the output's period from the first frame of the block being
    // decoded for it to the period's end (0: not for a period the output said),
    // kept with a packet concealed there.
    int32_t dueTailFrames = 0;
    int32_t judgementsSinceLate = kLateHoldJudgements;
    // The judgements in a row whose lowest level lay a packet above the
    // floor, and how many it takes to shorten the delay.
    int32_t judgementsAbove = 0;
    int32_t lateHold = kShedJudgements;
    // Frames the output draws at a time (its largest block so far; 0 while
    // it has not said) and the frames it still held of blocks already taken
    // when it last said so (-1: unknown, its blocks then count whole).
    int32_t outputDraw = 0;
    int32_t outputHeld = -1;
    // A packet is to be skipped as soon as one is stored.
    bool skipPending = false;
    // A packet was concealed while nothing was stored: lost once a later one
    // plays, late if it comes itself, neither if the stream ends there.
    bool provisionalLoss = false;
    int32_t provisionalNumber = -1;
    // When the newest packet was stored (receiver ms; -1: none yet), and its
    // number (-1: none since the store was emptied).
    int64_t lastArrivalMs = -1;
    int32_t newestNumber = -1;
    // Set when the output ran dry and the stream restarts: it resumes at the
    // target delay, not later by whatever came in the meantime.
    bool resumeAtTarget = false;
    // Since when the stream plays (receiver ms; -1: it does not), whether it
    // settles when it resumes after it ran dry, until when (receiver ms; -1:
    // not) the stream that resumed drops what comes above its target and how
    // much it may still drop (frames; see receiversettle.cpp).
    int64_t playingSinceMs = -1;
    bool settleOnResume = false;
    int64_t settleUntilMs = -1;
    int32_t settleBudgetFrames = 0;
    // When the output last ran dry (receiver ms; -1: not yet) and how many
    // times in a row it did so (see receiversettle.cpp): the output's, not the
    // stream's, so a restart keeps them. While a streak runs, when the output
    // ran dry (-1: a packet came since, or no streak) and what the first
    // packet after it lacked (frames; 0: none, or the delay grew by it).
    int64_t lastDryMs = -1;
    int64_t lastSteadyDryMs = -1; // the last lone run-dry of a stream that had played (see receiversettle.cpp)
    int32_t dryStreak = 0;
    int64_t dryAtMs = -1;
    int32_t dryLackFrames = 0;
    // When the output last drew a period it said (receiver ms; -1: not yet).
    // The output's, not the stream's: a reset keeps it.
    int64_t lastDrawMs = -1;
    int32_t concealedNumbers[kConcealedKept] = {};
    int64_t concealedAtMs[kConcealedKept] = {}; // when each was concealed (receiver ms)
    int32_t concealedTailFrames[kConcealedKept] = {}; // its block's frames to the end of the period it was due in
    int32_t concealedKnown = 0; // entries in use (0..kConcealedKept)
    int32_t concealedNext = 0;  // where the next one goes
    int32_t averageBlock = kStartAverageBlock;
    bool averageStarted = false;
    int64_t aacBitrateAverage = 64000;
    int32_t lost = 0;
    DecodedBlock* prefillBlocks[kDecodedPoolSlots] = {};
    int32_t prefillCount = 0;
};

// receiver.cpp (any thread)
// The receiver's time in ms (since it was made, or the test clock's own).
int64_t NowMs(const Receiver* r);
// The run of missing packets after which a stream counts as gone (CountLoss).
int32_t LossRunLimit(int32_t blocksPerSecond);
// Sets the receive bits of the link state (LinkState), keeping a concealment
// or resynchronisation in view for kStateHoldMs.
void SetLinkState(Receiver* r, int32_t state);

// receiverplayout.cpp
// Everything the consumer keeps is started again (a reset request).
void ConsumerReset(Receiver* r, int32_t reason);
// Starts the stream again: the store is emptied, the format is detected anew
// and playing resumes once the buffer holds its target.
void RestartStream(Receiver* r, int32_t reason);
// Decodes the next packet into a free block; null when no block is free.
DecodedBlock* DecodeIntoSlot(Receiver* r, int32_t* frames);
// Decodes stored packets into queued blocks until the decoded target is ready.
void DecodeAhead(Receiver* r, PumpKind kind, OutputPeriod* period);
// A block of `frames` frames was queued for the output's period.
void CoverPeriod(OutputPeriod* period, int32_t frames);
// The frames of the output's period from the next block's first frame to its end.
int32_t PeriodTail(const OutputPeriod* period);
// The oldest stored packets go, up to count, as if they had played.
void DiscardOldestPackets(Receiver* r, int32_t count);

// receiverstart.cpp
// Runs after newly stored packets while a prefill or a warned refill is due.
void PrefillOrRefill(Receiver* r, OutputPeriod* period);

// receiverdelay.cpp
// The targets, again after a decode (UpdateTargets) or a change of the output's draw.
void ComputeTargets(Receiver* r);
void UpdateTargets(Receiver* r, int32_t frames);
// The step of the packets' places in the output's periods (0: they keep to
// the same places), and the step a late packet's lack is counted in.
int32_t MovingPhaseStep(const Receiver* r);
int64_t LackStep(const Receiver* r);
// The level, in frames before the output draws, at which playing starts.
int32_t LevelTargetFrames(const Receiver* r);
// Frames of the blocks queued for the output, and the whole buffer level.
int32_t QueuedFrames(const DecodedPool* pool);
int32_t LevelFrames(const Receiver* r);
// The level noted for its judgement (low: also for its lowest), and the
// judgement once a second.
void NoteLevel(Receiver* r, bool low);
void JudgeLevel(Receiver* r);
// A packet the judgement chose to skip goes as soon as one is stored.
void SkipPending(Receiver* r);
// A new jitter word: the level is judged at once, and a larger base adds blocks.
void ApplyJitterWord(Receiver* r);
// A stored packet that was concealed before (late), or that fills a gap.
void NoteLate(Receiver* r, int32_t sequence, int64_t arrivalMs);
void NoteOutOfTurn(Receiver* r, int32_t sequence);

// receiverconceal.cpp
// A packet missing or not decodable, counted for the run that gives the
// stream up; true when the stream restarted.
bool CountLoss(Receiver* r);
// The packet due next is missing (provisional: nothing later is stored to
// tell it is lost); true when the stream restarted.
bool NoteMissing(Receiver* r, bool provisional = false);
// The output needs a block and none is ready or stored: the last one again, once.
void ConcealDue(Receiver* r, OutputPeriod* period);

// receiversettle.cpp
// Whether the output draws again after a stall (and notes the draw).
bool OutputStalled(Receiver* r, int32_t drawFrames);
// After the store was serviced: what a stall or a hold-up piled up goes.
void SettleAfterHoldUp(Receiver* r, bool stalled, int32_t drawFrames);
// The output ran dry: the stream starts again and resumes at its delay.
void RestartAfterRunningDry(Receiver* r);
// What the first packet after a run-dry of a streak lacked, in frames.
int32_t DryLackFrames(const Receiver* r, int64_t arrivalMs);
// At the start after a streak of run-dries: the delay grows by that lack.
void GrowAfterRunningDryAgain(Receiver* r);
// The stream starts playing now (and settles, after a lone run-dry).
void StartSettling(Receiver* r, int32_t leadInFrames);

// receiverpayload.cpp
void DecoderClose(Receiver* r);
// The frames a decoded block holds in the stream's or the output's layout, whichever is wider.
int32_t SlotFrames(const Receiver* r);
// Decodes a payload into block (bytes < 0: repeats the last block); returns its frames.
int32_t DecodePayload(Receiver* r, int32_t* block, const uint8_t* payload, int32_t bytes, int32_t flags);
// Takes the next packet in sequence and decodes it (or conceals its loss) into block.
int32_t DecodeNext(Receiver* r, int32_t* block);
