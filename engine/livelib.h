// livelib: the audio engine's control interface. The host owns exactly one
// engine per process and drives it through these functions: start, apply an
// EngineSettings record per connection, parameters and gains, link on and
// off, captured and played audio blocks, received datagrams, polling, end.
//
// Every function takes a cell that holds the instance pointer; LiveLibStart
// fills it and LiveLibEnd empties it. A function called with an empty cell
// (or a null cell) returns its "nothing" result.
//
// Threads: LiveLibAudioIn runs on the input device thread, LiveLibAudioOut on
// the output device thread, LiveLibReceiveDatagram, LiveLibReceiveVideoRtp and
// LiveLibResetReceiver may run on the host's datagram thread; everything else
// runs on the GUI thread. Apply, restart, reinit, play init and end may be
// called while the device threads run: they pause the audio entry points
// (which then give silence or drop input), rebuild, and let them run again.
//
// The codes these functions take and give are named once, in engine/base:
// protocolcode.h (EngineSettings protocol), engineparam.h (LiveLibSetParam),
// connectresult.h (LiveLibConnectOn), sipevent.h and linkpoll.h
// (LiveLibPoll), presencestate.h (presence), receiveresult.h and
// datagramsource.h (LiveLibReceiveDatagram), linkstats.h (LiveLibGetStats).
#pragma once
#include "engine/base/connectresult.h"
#include "engine/base/datagramsource.h"
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/base/linkpoll.h"
#include "engine/base/linkstats.h"
#include "engine/base/presencestate.h"
#include "engine/base/protocolcode.h"
#include "engine/base/receiveresult.h"
#include "engine/base/sipevent.h"
#include "engine/dsp/sendprocessing.h"
#include "engine/files/fileplayer.h"

#include <cstdint>

// The instance: opaque to callers, who hold it only in their cell.
struct LiveLib;

// Audio blocks: interleaved int32 samples (a 16-bit sample in the upper 16
// bits, a 24-bit sample in the upper 24), counted in frames.

// --- Lifecycle and configuration ---------------------------------------
// Makes the instance and writes it into the cell; returns the cell. The cell
// stays empty (null) when the instance cannot be made, or when another engine
// already runs in this process.
LiveLib** LiveLibStart(LiveLib** cell);
void LiveLibEnd(LiveLib** cell);
// Per-connection set-up from the record, which the engine keeps and reads on
// every use until the next apply or the end. Returns 0.
int32_t LiveLibApplySettings(LiveLib** cell, EngineSettings* settings);
// Rebuild the send side with the same settings (new sender state, player and
// stream client freed, receiver reset).
void LiveLibRestart(LiveLib** cell);
// Rebuild the sender and its buffers only.
void LiveLibReinit(LiveLib** cell);
// An EngineParam code (others ignored) and its value.
void LiveLibSetParam(LiveLib** cell, int32_t code, int32_t value);
// Below -199 dB: the headphone gains apply to the monitor; below -99 dB: 0.
void LiveLibSetOutputGain(LiveLib** cell, double db);
void LiveLibSetHeadphoneGain(LiveLib** cell, double leftDb, double rightDb);
void LiveLibSetMicGain(LiveLib** cell, double leftDb, double rightDb);
void LiveLibSetAudioParams(LiveLib** cell, AudioParams params, double leftDb, double rightDb, int32_t invert);

// --- Link ---------------------------------------------------------------
// kConnectOk, or the stream client's or SIP context's code (connectresult.h).
int32_t LiveLibConnectOn(LiveLib** cell);
void LiveLibConnectOff(LiveLib** cell);
// SIP: the user agent's event code (sipevent.h; kSipNoEvent for none).
// Stream: kStreamPollDied once after the server dropped the stream, else
// kStreamPollNothing. Relay: a RelayMessageType (text gets a text message).
// Other links: kPollNothing.
int32_t LiveLibPoll(LiveLib** cell, const char** text);
int32_t LiveLibTakeCall(LiveLib** cell);
// 1 while a call taken waits for the first NAT detection before its answer
// goes out (at a later poll), else 0.
int32_t LiveLibAnswerHeld(LiveLib** cell);
void LiveLibDismissCall(LiveLib** cell);
void LiveLibHangUp(LiveLib** cell);
int32_t LiveLibRegister(LiveLib** cell);
void LiveLibSetSubscriptions(LiveLib** cell, const char* const* names);
int32_t LiveLibGetPresence(LiveLib** cell, presence** entries);
// 1 once the SIP context's NAT detection has run to its end (it maps the
// media port through the STUN server, binding it meanwhile), else 0.
int32_t LiveLibNatDetectionDone(LiveLib** cell);
void LiveLibSetPresence(LiveLib** cell, int32_t state);
// Relay (ProtocolRelay): keep-alive (callFlag 0) or call request. SIP: an
// RTP keep-alive of the call's media (callFlag not read), so that a NAT
// between holds its mapping while nothing else goes out.
void LiveLibKeepAlive(LiveLib** cell, int32_t callFlag);
// SIP: offers the answered call's media on another local port (a
// re-INVITE); its answer comes as a poll's SipCallReinvite. 0, or -1 when
// no offer went out (no answered call, no NAT in front as the NAT detection
// found, or an offer still waits for its answer). Port 0 sends nothing and
// says whether an offer would go out; port -1 says whether the studio
// refused the last offer (1, once; the call's media is then back on the
// port it had) or not (0).
int32_t LiveLibReofferMedia(LiveLib** cell, int32_t port);

// --- Audio, data and status ---------------------------------------------
// What LiveLibAudioIn does with a block besides processing it for the
// recorder (its `transmit`).
enum AudioInUse : int32_t {
    AudioInLocal = 0, // the local monitor, the meter and file playback only
    AudioInSend = 1,  // also to the encoder
    // The recorder's only: captured frames the host keeps off the air (the
    // player, the meter, the monitor and the encoder do not see them, and
    // they are no time without return audio).
    AudioInRecordOnly = 2,
};
// One captured block; returns the processed block for the recorder: frames
// frames of the captured channel count, owned by the engine. The block
// belongs to the input thread: only the next LiveLibAudioIn writes it, and
// apply, restart and reinit leave it alone, so the caller may read it until
// its next call (LiveLibEnd frees it). While a rebuild holds the audio
// entry points, the caller's own block comes back instead.
int32_t* LiveLibAudioIn(LiveLib** cell, int32_t* block, int32_t frames, int32_t transmit);
// Input thread, between its LiveLibAudioIn calls: the captured frames still
// missing from the codec frame being collected (the frames after which the
// next one goes to the encoder); 0 when not known (no engine, no sender, a
// rate converter between the device and the codec).
int32_t LiveLibInputFramesToFrame(LiveLib** cell);
// Input thread, between its LiveLibAudioIn calls: the air did without
// `frames` captured frames (audio the host left out after a stall). The
// stream's RTP timestamps step over them, as over a hold, so the studio's
// jitter buffer sees a gap instead of a stream that fell behind; the step
// falls within a codec frame of where the frames were left out.
void LiveLibSkipInput(LiveLib** cell, int32_t frames);
// Fills one output block of the output device's channel count.
void LiveLibAudioOut(LiveLib** cell, int32_t* block, int32_t frames);
// A ReceiveResult: ReceiveTooShort without a receiver, else what the receiver
// did. source: who sent the datagram and when it came (null: not known),
// which ParamStreamLock holds the link by.
int32_t LiveLibReceiveDatagram(LiveLib** cell, const uint8_t* bytes, int32_t length,
                               const DatagramSource* source = nullptr);
int32_t LiveLibReceiveVideoRtp(LiveLib** cell, const uint8_t* bytes, int32_t length);
void LiveLibResetReceiver(LiveLib** cell);
// out (PeerStatIndex): the peer's reported jitter (per mille) and sequence
// errors, -1 and 0 when unknown; stats (LinkStatIndex): the receiver's link
// statistics.
void LiveLibGetStats(LiveLib** cell, int32_t out[kPeerStatCount], LinkStats* stats);
void LiveLibGetSendLevels(LiveLib** cell, int32_t* hold, int32_t* peak, int32_t slot);
void LiveLibGetReceiveLevels(LiveLib** cell, int32_t* hold, int32_t* peak);
void LiveLibPlayInit(LiveLib** cell, PlayRequest request);
void LiveLibSetPlaying(LiveLib** cell, int32_t on);
int64_t LiveLibPlayTimer(LiveLib** cell);
PlayRequest* LiveLibPlayInfo(LiveLib** cell);
