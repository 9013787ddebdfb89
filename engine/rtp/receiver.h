// The receive side of a link: takes every datagram the host reads from its
// sockets, keeps RTP packets in a 512-slot store, estimates the network jitter
// and, on demand of the output path, decodes packets in sequence order into
// blocks at the output device's rate. It detects the incoming format by itself,
// reports it in EngineSettings, conceals missing packets by repeating the last
// block, and keeps the link statistics and the relay service's messages.
//
// Threads
// - Datagram thread (the host's datagram loop): ReceiveDatagram only. It
//   validates and filters the datagram, decides its result code from the
//   header, updates the jitter estimator and pushes (payload, arrival time)
//   into a single-producer single-consumer ring. It never touches the store,
//   the decoder or the pool.
// - Consumer (exactly one thread at a time: the output device thread, or the
//   SendAudio thread while decoding is handed over): ReceiverService and
//   DecodePump. Both first drain the ring into the store and carry out pending
//   requests (reset, new jitter word); store management, prefill, decoding and
//   pumping all happen here. The consumer must call ReceiverService regularly
//   (every output block, or every loop of the SendAudio thread) even while no
//   block is playing: that is where a prefill completes and raises the start
//   flag. The output's period (OutputPeriod) is not the receiver's: the
//   output path keeps it for the period it plays and passes it to these
//   calls, so the SendAudio thread, which plays nothing, cannot touch it.
// - Any thread: ResetReceiver (raises a request the consumer carries out),
//   ReceiverSetParam, ReceiverGetLinkStats, ReceiverPeerStats,
//   ReceiverTakeRelayMessage (one reader), ReceiverSetLinkState, the start
//   flag, MeasureVideoRtp (one caller).
#pragma once
#include "engine/base/datagramsource.h"
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/base/linkpoll.h"
#include "engine/base/linkstats.h"
#include "engine/base/receiveresult.h"
#include "engine/rtp/decodedpool.h"

#include <cstdint>

struct Receiver;

// A message of the relay service (protocol 37).
struct RelayMessage {
    int32_t type = RelayNone;
    char number[16] = {};  // the sender's number (its SSRC as decimal text)
    char text[256] = {};   // the message, or the number when the message is empty
};

// How a SIP link negotiated the format the peer sends. The SIP side keeps a
// snapshot of its negotiation that the query copies out without blocking.
struct SipReceiveFormat {
    int32_t clearMode = 0;       // nonzero: the peer sends the own send format
    int32_t receiveType = -1;    // negotiated receive payload type; -2 = take the first one seen
    char encoding[32] = {};      // "mpeg4-generic", "MPA", "OPUS", "L16", "L24", "DIDE", ...
    int32_t rate = 0;            // Hz from the SDP, 0 = absent
    int32_t channels = 0;        // from the SDP, 0 = absent
    int32_t bitrate = 0;         // bit/s from the SDP, 0 = absent
    int32_t frameLength = 0;     // mpeg4-generic "constantDuration"/frame length: 2048, 1024, 512, 480
    char config[128] = {};       // mpeg4-generic "config": AudioSpecificConfig as hex text
};
struct ReceiverSipHooks {
    void* context = nullptr;
    // Fills the negotiated receive format; false when no call is negotiated.
    bool (*query)(void* context, SipReceiveFormat* out) = nullptr;
    // The receiver saw payload type `type` while the negotiated type was -2.
    void (*takeReceiveType)(void* context, int32_t type) = nullptr;
};

// Lifecycle (GUI thread, while neither datagrams nor device callbacks run).
// A new receiver for the applied settings; it decodes into `pool`, which its
// owner (the engine instance) keeps alive longer than the receiver.
Receiver* ReceiverCreate(EngineSettings* settings, DecodedPool* pool);
// Closes the decoder and frees the receiver (null is ignored).
void ReceiverDestroy(Receiver* receiver);
// SIP link: how to learn the negotiated format (no hooks = not a SIP link).
void ReceiverSetSip(Receiver* receiver, const ReceiverSipHooks* hooks);

// Any thread: asks for a reset (decoder closed, statistics, store, prefill
// and format detection started again). The datagram thread and the consumer
// each carry out their part at their next call; until then nothing already
// queued is played.
void ResetReceiver(Receiver* receiver);

// Datagram thread: one received datagram and where it came from (null: not
// known). Returns a ReceiveResult.
int32_t ReceiveDatagram(Receiver* receiver, const uint8_t* bytes, int32_t length,
                        const DatagramSource* source = nullptr);

// Parameters (GUI thread): ParamSsrcFilter on (nonzero) or off;
// ParamStreamLock a StreamHold (streamlock.h: while on, a datagram of a
// stream other than the one held gives ReceiveOtherSsrc); ParamJitterWord a new
// jitter word (low 16 bits base ms, high 16 bits automatic range ms). Other
// codes are ignored.
void ReceiverSetParam(Receiver* receiver, int32_t code, int32_t value);

// The period the output device is about to play, as the output path tells
// the receiver. The output path fills in drawFrames and heldFrames, hands the
// period to the service and then to every pump it makes while playing that
// period, and drops it afterwards: it lives in the output callback, so only
// the thread playing the period can reach it. A consumer that does not say
// what it draws (the SendAudio thread) has no period and passes none.
struct OutputPeriod {
    // Frames the period draws (0: not said) and frames of the blocks the
    // output already took that it has not played yet (-1: not known).
    int32_t drawFrames = 0;
    int32_t heldFrames = -1;
    // Set by the service: the buffer level the period found, and the frames
    // it still lacks beyond what the output holds and what is queued for it
    // (-1: draw or held not said). Each block a pump queues for the output
    // covers part of that lack; while nothing is lacking, a packet missing
    // now is not due yet.
    int32_t levelFrames = 0;
    int32_t owedFrames = -1;
};

// Consumer: drains the datagram ring into the store and carries out pending
// requests, prefill and the warn-resync refill. Call it on every output
// period (or SendAudio loop) before looking at the start flag. The output
// path passes the period it is about to play: the buffer level then, before
// the period draws on it, is the level the delay is kept at. Without a period
// (or without its draw and held frames) the output is assumed to hold whole
// blocks, and the decoded target follows the output latency.
void ReceiverService(Receiver* receiver, OutputPeriod* period = nullptr);
// Why the output path pumps: it has no block left to play (or does not know,
// as the SendAudio thread), or it still has one and decodes ahead after using
// a block up.
enum PumpKind : int32_t { PumpNeeded = 0, PumpAhead = 1 };
// Consumer: the decode pump of the output path. Services the receiver, keeps
// the decoded target of blocks ready, applies the skip/insert/resync rules and
// moves the blocks decoded since the last call into out (room for
// kDecodedPoolSlots). Returns their number. A pump ahead conceals no missing
// packet and restarts nothing: the packet may still come before the output
// needs its block. The output path passes the period it plays (the one it
// serviced the receiver with); without one, the pump treats a needed block as
// due now, and one due while nothing is stored restarts the stream rather
// than repeat the last block, as when the output says nothing of its draw.
int32_t DecodePump(Receiver* receiver, DecodedBlock** out, PumpKind kind = PumpNeeded, OutputPeriod* period = nullptr);

// Raised when a prefill completes and the settings carry no
// audioReadyCallback; the output path then collects blocks and clears it.
bool ReceiverStartFlag(const Receiver* receiver);
void ReceiverClearStartFlag(Receiver* receiver);

// Link state (low 3 bits of EngineSettings linkState), from any thread:
// 0 quiet (ignored within 500 ms of a 2 or 3), 1 waiting (ignored while 4),
// 2 concealed, 3 resynchronised, 4 transmitting without return audio.
void ReceiverSetLinkState(Receiver* receiver, int32_t state);

// Statistics (any thread).
void ReceiverGetLinkStats(const Receiver* receiver, LinkStats* stats);
// The peer's view of our stream from its "LS"/"RX" header extension: jitter
// per mille (0..1000) and sequence errors.
void ReceiverPeerStats(const Receiver* receiver, int32_t* jitterPerMille, int32_t* sequenceErrors);
// Payload data dropped because the decoded output would not fit its block, or
// because it could not be decoded.
int32_t ReceiverDecodeErrors(const Receiver* receiver);
// Datagrams dropped because the consumer did not drain the hand-over ring.
int32_t ReceiverRingOverflows(const Receiver* receiver);
// The rate of decoded blocks (the output device's rate the receiver was made for).
int32_t ReceiverOutputRate(const Receiver* receiver);

// Tests and benchmarks run the receiver on a clock of their own (ms, any
// origin; null = the engine clock). Set before the first datagram.
void ReceiverSetClock(Receiver* receiver, int64_t (*nowMs)());

// Relay service (one reader, the GUI thread): 0 nothing new, 1 a text message
// (copied into out when out is not null; messages queue in arrival order),
// 2 audio arrived since the last call. Each result is returned once.
int32_t ReceiverTakeRelayMessage(Receiver* receiver, RelayMessage* out);

// Video RTP of the same link (one caller thread): counts the bytes and renews
// EngineSettings videoKbps once a second. Returns length, or 0 below 12 bytes.
int32_t MeasureVideoRtp(Receiver* receiver, const uint8_t* bytes, int32_t length);
