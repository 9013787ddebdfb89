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
#pragma once
#include <cstdint>

struct LiveLib;
struct EngineSettings;
struct AudioParams;
struct LinkStats;
struct PlayRequest;
struct presence;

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
// Parameter codes 0..19 (others ignored); see livelib.cpp for the table.
void LiveLibSetParam(LiveLib** cell, int32_t code, int32_t value);
// Below -199 dB: the headphone gains apply to the monitor; below -99 dB: 0.
void LiveLibSetOutputGain(LiveLib** cell, double db);
void LiveLibSetHeadphoneGain(LiveLib** cell, double leftDb, double rightDb);
void LiveLibSetMicGain(LiveLib** cell, double leftDb, double rightDb);
void LiveLibSetAudioParams(LiveLib** cell, AudioParams params, double leftDb, double rightDb, int32_t invert);

// --- Link ---------------------------------------------------------------
// 0 or the negative code of the stream client or SIP context.
int32_t LiveLibConnectOn(LiveLib** cell);
void LiveLibConnectOff(LiveLib** cell);
// SIP: the user agent's event (type in the low 16 bits, status above; -1
// none). Relay: 0 none, 1 text message (text gets it), 2 audio arrived.
// Other links: -1.
int32_t LiveLibPoll(LiveLib** cell, const char** text);
int32_t LiveLibTakeCall(LiveLib** cell);
void LiveLibDismissCall(LiveLib** cell);
void LiveLibHangUp(LiveLib** cell);
int32_t LiveLibRegister(LiveLib** cell);
void LiveLibSetSubscriptions(LiveLib** cell, const char* const* names);
int32_t LiveLibGetPresence(LiveLib** cell, presence** entries);
void LiveLibSetPresence(LiveLib** cell, int32_t state);
// Relay (protocol 37) only: keep-alive (callFlag 0) or call request.
void LiveLibKeepAlive(LiveLib** cell, int32_t callFlag);

// --- Audio, data and status ---------------------------------------------
// One captured block; returns the processed block for the recorder (owned by
// the engine, valid until the next call).
int32_t* LiveLibAudioIn(LiveLib** cell, int32_t* block, int32_t frames, int32_t transmit);
// Fills one output block of the output device's channel count.
void LiveLibAudioOut(LiveLib** cell, int32_t* block, int32_t frames);
// -1 without a receiver, else the receiver's store result (0 stored, ...).
int32_t LiveLibReceiveDatagram(LiveLib** cell, const uint8_t* bytes, int32_t length);
int32_t LiveLibReceiveVideoRtp(LiveLib** cell, const uint8_t* bytes, int32_t length);
void LiveLibResetReceiver(LiveLib** cell);
// out[0], out[1]: the peer's reported jitter (per mille) and sequence
// errors, -1 and 0 when unknown; stats: the receiver's link statistics.
void LiveLibGetStats(LiveLib** cell, int32_t out[2], LinkStats* stats);
void LiveLibGetSendLevels(LiveLib** cell, int32_t* hold, int32_t* peak, int32_t slot);
void LiveLibGetReceiveLevels(LiveLib** cell, int32_t* hold, int32_t* peak);
void LiveLibPlayInit(LiveLib** cell, PlayRequest request);
void LiveLibSetPlaying(LiveLib** cell, int32_t on);
int64_t LiveLibPlayTimer(LiveLib** cell);
PlayRequest* LiveLibPlayInfo(LiveLib** cell);
