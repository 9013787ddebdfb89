// What the engine instance asks of the parts of a link it owns but does not
// build itself: the stream client (protocol codes below 32), the SIP user
// agent (34 and 39) and the file player. One place, so the control functions
// read the same whichever of those parts exist in this build; where a part is
// missing its calls give that part's own "nothing" result.
#pragma once
#include <cstdint>

struct EngineSettings;
struct StreamClient;
struct Rovad;

// Stream client.
StreamClient* LinkStreamCreate(EngineSettings* settings);  // null: no stream client
int32_t LinkStreamConnect(StreamClient* client);            // 0 connected, else its code
void LinkStreamStop(StreamClient* client);
void LinkStreamDestroy(StreamClient* client);
// 1 once after the server dropped the stream, else -1.
int32_t LinkStreamPoll(StreamClient* client);

// SIP user agent.
Rovad* LinkSipCreate(EngineSettings* settings);            // null: no SIP context
void LinkSipDestroy(Rovad* sip);
void LinkSipSetParam(Rovad* sip, int32_t code, int32_t value);
int32_t LinkSipConnectOn(Rovad* sip);                       // 0 or -1
void LinkSipConnectOff(Rovad* sip);
int32_t LinkSipRegister(Rovad* sip);                        // 0 or -1
// Event code (type low 16 bits, status high 16 bits), -1 none; *peerText the peer's name.
int32_t LinkSipPoll(Rovad* sip, const char** peerText);
// The peer's RTP port (negative: the call could not be answered); *address its media address.
int32_t LinkSipAnswer(Rovad* sip, const char** address);
void LinkSipDecline(Rovad* sip);
void LinkSipHangUp(Rovad* sip);
void LinkSipBuildRemoteUri(Rovad* sip);
// The peer's media address and RTP port from its SDP (address may be null).
void LinkSipPeerMedia(Rovad* sip, const char** address, int32_t* port);
void LinkSipSetSubscriptions(Rovad* sip, const char* const* names);
int32_t LinkSipGetPresence(Rovad* sip, struct presence** entries);
void LinkSipSetPresence(Rovad* sip, int32_t state);
// How the receiver learns the negotiated receive format from the SIP
// context (hooks emptied when there is no context).
void LinkSipReceiverHooks(Rovad* sip, struct ReceiverSipHooks* hooks);
