// The send side of a link: turns codec frames of the processed microphone
// signal into packets. SenderInit chooses encoder, frame size, SSRC and rate
// converter from the settings; ResampleAndEncode takes one block of frameSize
// input frames, ConvertAndEncode input pieces of any size through the
// converter, and EncodeFrame one frame already at the network rate (the
// encoder thread's part); each encodes and hands the result to SendRtp, the
// raw send (protocol 33) or the stream client (protocol codes below 32). The
// relay keep-alive and call request and the stop packets are built here too,
// each in a buffer of its own, on the GUI thread.
//
// Threads: SenderInit/SenderReset/SenderSetParam run on the GUI thread while
// no encoding runs (the engine stops the encoder thread first). The rate
// converter and its buffers belong to the audio input thread (ConvertInput,
// ConvertAndEncode), also when the encoder thread encodes. Encoding and
// SendRtp run on one producer thread at a time. SendRelayKeepAlive,
// SendRtpKeepAlive and SendRtpStop may run on the GUI thread while the
// producer sends; they share only the atomic sequence and timestamp
// counters and read-only set-up.
#pragma once
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/codecs/adapters/opusadapter.h"
#include "engine/dsp/resampler.h"
#include "engine/dsp/sendprocessing.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/rtpheader.h"
#include "engine/rtp/sendercodecs.h"

#include <atomic>
#include <cstdint>

constexpr int kPacketRecordBytes = 2012;
constexpr int kMaxUdpPayloadBytes = 1472;     // no packet the engine sends is longer
constexpr int kDuplicateRingSize = 256;
constexpr int kMaxDuplicateCount = 250;
constexpr int kResampleBufferSamples = 32768; // pending input of the rate converter
constexpr int kEncodeBufferSamples = 16384;   // one converted codec frame
constexpr int kEncodedFrameBytes = 8192;      // one encoded frame, any codec
constexpr int kInputSlotSamples = 8192;       // 32 KiB slot of the encoder-thread pool

// Codecs whose encoding runs on the encoder thread (the slow encoders).
bool CodecUsesEncoderThread(int32_t codec);

// How the send path reaches the link parts the engine instance owns: the
// SIP context's negotiated send type and the stream client's send. The
// instance sets them (the send path never sees those parts themselves), as
// it sets the receiver's SIP hooks; empty hooks mean the link has no such part.
struct SenderSipHooks {
    void* context = nullptr;
    // The send payload type the SIP context negotiated, -1 automatic.
    int32_t (*sendPayloadType)(void* context) = nullptr;
};
struct SenderStreamHooks {
    void* context = nullptr;
    // Hands one encoded frame to the stream client (the encoding thread).
    void (*send)(void* context, const uint8_t* bytes, int32_t length) = nullptr;
};

struct PacketRecord {
    uint8_t data[kPacketRecordBytes];
    int32_t length;
};

struct Sender {
    SenderCodecs* codecs;            // encoder state of the codec areas (owned)
    SendProcessor* sendProcessor; // gains, filters and limiter of the send input (owned)
    // Aggregation of `frames` codec frames into one packet (producer thread).
    int32_t aggregatedFrames;
    int32_t aggregatedBytes;         // payload bytes collected, without the AU-header section
    int32_t aggregatedIncrement;
    int32_t aggregatedType;          // payload choice of the collected frames
    uint8_t aggregation[kPacketRecordBytes];
    uint16_t auHeaderWords[kMaxAuPerPacket];
    // Opus: the collected packets (held in `aggregation`) leave as ONE Opus
    // packet holding all their frames, written into opusJoined.
    OpusPacketJoiner* opusJoiner; // owned
    uint8_t opusJoined[kMaxUdpPayloadBytes];
    std::atomic<int32_t> statisticsOn; // ParamStatisticsExtension: the "LS" extension
    // Rate conversion from the input rate to the network rate.
    uint8_t resamplerOn;
    SrcState* converter;
    int32_t pendingFrames;           // input frames waiting in resampleInput
    int32_t resampleInput[kResampleBufferSamples];
    int32_t resampleOutput[kEncodeBufferSamples];
    uint8_t encoded[kEncodedFrameBytes];
    // Copies of the settings, taken at SenderInit.
    int32_t codec;
    int32_t channels;
    int32_t inputRate;
    int32_t sampleRate;              // network rate
    int32_t frameSize;               // network frames per codec frame
    int32_t bitrate;
    int32_t protocol;
    int32_t framesPerPacket;         // `frames`, 1 when below 2
    // Shared with the GUI thread's keep-alives and stop packets.
    std::atomic<uint32_t> sequence;
    std::atomic<uint32_t> timestamp;
    uint32_t timestampRemainder;     // 90 kHz clock: the fraction carried between packets
    // Input the air did without (SenderSkipInput; producer thread): input
    // frames not yet a whole network frame, network frames not yet a whole
    // codec frame, and the timestamp step of the last codec frame encoded.
    int64_t skipInputRemainder;
    int64_t skipNetworkFrames;
    int32_t frameIncrement;
    // Time-shifted duplicates (producer thread; ParamDuplicateDelayMs arrives as a request).
    std::atomic<int32_t> requestedDuplicateDelayMs;
    int32_t duplicateDelayMs;
    int32_t duplicateCount;
    int32_t duplicateIndex;
    int32_t packetsPerSecond;
    PacketRecord duplicateRing[kDuplicateRingSize];
    PacketRecord outgoing;
    uint8_t compatibility;           // compMode 1
    int32_t opusOptions;             // ParamOpusOptions
    char relayCallerNumber[16];      // number of the last relay text message taken in
    uint8_t compatibilityBlockA[kCompatibilityBlockBytes];
    uint8_t compatibilityBlockB[kCompatibilityBlockBytes];
    uint32_t calleeNumber;           // of relay call requests
    uint32_t ssrc;                   // host order as written; see ChooseSsrc
    std::atomic<EngineSettings*> settings; // null after SenderReset
    // Negotiated send type over SIP, -1 automatic: taken from the SIP context
    // on the GUI thread (SenderUpdateSipPayloadType), read by the encoder.
    std::atomic<int32_t> sipPayloadType;
    // Links of the connection, set by the engine instance on the GUI thread
    // while no encoding runs.
    SenderStreamHooks stream;
    SenderSipHooks sip;
    Receiver* receiver;
    // Counters for traces and tests (producer thread writes, anyone reads).
    std::atomic<uint32_t> packetsSent;
    std::atomic<uint32_t> framesDropped; // encoder errors and frames that fit no packet
};

// One create and one destroy; the record is large (duplicate ring), so it
// lives on the heap. Create gives a sender without settings: encoding gives 0.
Sender* SenderCreate();
void SenderDestroy(Sender* sender);

// Encoder set-up from the settings (apply, restart, reinit). Writes the frame
// size (and any rate or channel fallback) back into the settings. Peer-driven
// values are checked: a rate or channel count the codec does not offer, or an
// Opus packet time that gives no legal frame, falls back to the codec default
// and is traced.
void SenderInit(Sender* sender, EngineSettings* settings);
// Closes the current encoder and forgets the settings.
void SenderReset(Sender* sender);
// ParamOpusOptions (taken at the next init), ParamStatisticsExtension,
// ParamDuplicateDelayMs; other codes are ignored.
void SenderSetParam(Sender* sender, int32_t code, int32_t value);
// Takes the send payload type the SIP context negotiated (GUI thread: after
// a connect, an answer or a re-INVITE).
void SenderUpdateSipPayloadType(Sender* sender);
// sipPayloadType while the negotiated send format is not yet the encoder's
// (a re-offer changed it): nothing goes out until the next init, so no
// packet carries a format the answer did not name.
constexpr int32_t kSipSendPaused = -3;
// GUI thread, after a re-INVITE: takes the negotiated payload type when the
// encoder already codes the negotiated format, else pauses the SIP stream
// until the next init.
void SenderFollowSipReoffer(Sender* sender);
// Copies the number of the receiver's last relay text message; the next
// SenderInit calls it.
void SenderTakeRelayMessage(Sender* sender, const char* callerNumber);

// One block of frameSize frames at the input rate (channels samples per
// frame). Converts, encodes and sends; returns the encoded bytes. When out is
// given, up to outCapacity encoded bytes are also appended there.
int32_t ResampleAndEncode(Sender* sender, int32_t* block, uint8_t* out = nullptr,
                          int32_t outCapacity = 0);

// With a rate converter between the input and the codec: the next `frames`
// input frames (at most frameSize), as the input hands them over. Each codec
// frame is converted, encoded and sent as soon as the input it needs has
// come; the rest waits for the next piece. The frames are the same whatever
// the pieces. Returns the encoded bytes; 0 without a converter.
int32_t ConvertAndEncode(Sender* sender, const int32_t* samples, int32_t frames, uint8_t* out = nullptr,
                         int32_t outCapacity = 0);

// With a rate converter: as ConvertAndEncode, but each converted frame
// (frameSize frames at the network rate, in the sender's own buffer) goes to
// take(context, frame) instead of the encoder, the moment the input it needs
// has come; take copies what it keeps. Returns the sum of what take returned;
// 0 without a converter.
using ConvertedFrameTake = int32_t (*)(void* context, int32_t* frame);
int32_t ConvertInput(Sender* sender, const int32_t* samples, int32_t frames, ConvertedFrameTake take,
                     void* context);

// One frame of frameSize frames already at the network rate: encodes and
// sends it, without the converter. Returns the encoded bytes.
int32_t EncodeFrame(Sender* sender, int32_t* frame);

// Routes one encoded frame, held in sender->encoded, by protocol: RTP,
// raw UDP (33) or the stream client (below 32). encoderResult is what the
// encoder gave: its byte count, or a negative error code, which sends
// nothing. Returns the bytes routed.
int32_t SenderDeliverEncoded(Sender* sender, int32_t encoderResult, int32_t increment);

// One RTP packet of payload (or one frame into the aggregate when frames >= 2;
// collected Opus packets leave joined into one Opus packet).
// requestedType -1 = automatic.
void SendRtp(Sender* sender, const uint8_t* payload, int32_t length, int32_t increment,
             int32_t requestedType);
// Sends what aggregation holds now (a partial packet), if anything.
void FlushAggregation(Sender* sender);

// Producer thread, between two frames: the air did without `inputFrames`
// captured frames at the input rate (audio left out of a stall). The media
// clock runs on over them, as over a hold: the timestamp steps over every
// whole codec frame they make (the rest carried to the next skip), after
// what aggregation holds has left, so the far end's jitter buffer sees a
// gap instead of a stream that fell behind for good.
void SenderSkipInput(Sender* sender, int64_t inputFrames);

// Stop packets at disconnect (GUI thread, own buffers, never aggregated).
void SendRtpStop(Sender* sender);
// Relay keep-alive (callFlag 0) or call request (nonzero), GUI thread.
void SendRelayKeepAlive(Sender* sender, int32_t callFlag);
// An RTP keep-alive of a call's media (RFC 6263 section 4.6): the stream's
// SSRC and timestamp, the sequence number of the last packet (a receiver
// that took it for media would drop it as a repeat), a payload type the
// peer does not map, and no payload. GUI thread, beside the producer.
void SendRtpKeepAlive(Sender* sender, int32_t payloadType);
