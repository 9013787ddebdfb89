// What the engine instance asks of the parts of a link it owns but does not
// build itself: the stream client (stream protocols) and the SIP user agent
// (SIP protocols). One place, so the control functions read the same
// whichever of those parts a link has; where a part is missing its calls
// give that part's own "nothing" result. The send path and the receiver
// reach these parts only through the hooks made here: they sit beside the
// SIP and stream code in the area order and never include it.
//
// Stream side: livelib_links.cpp; SIP side: livelib_siplinks.cpp.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/base/presencestate.h"
#include "engine/rtp/receiver.h"
#include "engine/rtp/sender.h"
#include "engine/signalling/rovad.h"
#include "engine/signalling/streamclient.h"

#include <cstdint>

// Stream client.
StreamClient* LinkStreamCreate(EngineSettings* settings);  // null: no stream client
int32_t LinkStreamConnect(StreamClient* client);            // 0 connected, else its code
void LinkStreamStop(StreamClient* client);
void LinkStreamDestroy(StreamClient* client);
// kStreamPollDied once after the server dropped the stream, else kStreamPollNothing.
int32_t LinkStreamPoll(StreamClient* client);
// How the send path hands its frames to the client (hooks emptied without one).
void LinkStreamSenderHooks(StreamClient* client, SenderStreamHooks* hooks);

// SIP user agent.
Rovad* LinkSipCreate(EngineSettings* settings);            // null: no SIP context
void LinkSipDestroy(Rovad* sip);
void LinkSipSetParam(Rovad* sip, int32_t code, int32_t value);
int32_t LinkSipConnectOn(Rovad* sip);                       // kConnectOk or kConnectSipFailed
void LinkSipConnectOff(Rovad* sip);
int32_t LinkSipRegister(Rovad* sip);                        // 0 or -1
// The SIP event code (sipevent.h), kSipNoEvent for none; *peerText the peer's name.
int32_t LinkSipPoll(Rovad* sip, const char** peerText);
// The peer's RTP port (negative: the call could not be answered); *address its media address.
int32_t LinkSipAnswer(Rovad* sip, const char** address);
void LinkSipDecline(Rovad* sip);
void LinkSipHangUp(Rovad* sip);
void LinkSipBuildRemoteUri(Rovad* sip);
// The peer's media address and RTP port from its SDP (address may be null).
void LinkSipPeerMedia(Rovad* sip, const char** address, int32_t* port);
// Where the call's signalling came from ("" when not known).
const char* LinkSipPeerSignal(const Rovad* sip);
// Whether the context's NAT detection has run to its end.
bool LinkSipNatDetectionDone(const Rovad* sip);
int32_t LinkSipKeepAlivePayloadType(Rovad* sip);
int32_t LinkSipReofferMedia(Rovad* sip, int32_t rtpPort);
bool LinkSipAnswerHeld(const Rovad* sip);
void LinkSipSetSubscriptions(Rovad* sip, const char* const* names);
int32_t LinkSipGetPresence(Rovad* sip, presence** entries);
void LinkSipSetPresence(Rovad* sip, int32_t state);
// How the receiver learns the negotiated receive format from the SIP
// context, and the send path the negotiated send type (hooks emptied when
// there is no context).
void LinkSipReceiverHooks(Rovad* sip, ReceiverSipHooks* hooks);
void LinkSipSenderHooks(Rovad* sip, SenderSipHooks* hooks);
