// Rovad, the engine's SIP user agent for the SIP link kinds (34, 39): it
// registers the station's account (and any extra identities), places or
// answers one call with the own SDP, follows the call through the SIP port's
// events and turns them into the event codes the host's call control acts on
// (type in the low 16 bits, response status in the high 16, -1 for none),
// ends the call, unregisters, and carries the presence subscriptions: it
// holds their records (presencelist.h); presence.h keeps them and declares
// the agent's presence calls.
//
// Every function runs on the host's GUI thread. The SIP stack behind the
// port runs its own thread while listening; its events are taken only by
// RovadPoll and the bounded waits of RovadHangUp and RovadConnectOff. The
// STUN part of the NAT detection runs on a thread of its own
// (natdiscovery.h), whose result RovadPoll takes.
//
// Outside text (destinations, user names, display names, the user-agent
// text, subscription names) reaches a header or URI only without control
// characters; display names are quoted and escaped, and every URI is checked
// with the stack's parser before it is used. No trace carries a password.
#pragma once
#include "engine/base/engineparam.h"
#include "engine/base/enginesettings.h"
#include "engine/signalling/presencelist.h"
#include "engine/signalling/registerretry.h"
#include "engine/signalling/sdpnegotiation.h"
#include "engine/signalling/sipport.h"

#include <atomic>
#include <cstdint>

struct NatDiscovery;

// The receive side of the call's negotiation, as the datagram thread reads
// it (a copy; see RovadQueryReceiveFormat).
struct RovadReceiveFormat {
    int32_t clearMode;        // nonzero: the peer sends the own send format
    int32_t receiveType;      // negotiated receive payload type; -2 = take the first one seen
    char encoding[32];
    int32_t rate;             // Hz, 0 = absent
    int32_t channels;         // 0 = absent
    int32_t bitrate;          // bit/s, 0 = absent
    int32_t frameLength;      // "constantDuration", 0 = absent
    char config[128];         // mpeg4-generic AudioSpecificConfig, hex text
};

// Published by the GUI thread after every negotiation, read by the datagram
// thread: every field is an atomic and the sequence (odd while a write is
// under way) tells a reader whether its copy is whole.
struct RovadReceivePublication {
    std::atomic<uint32_t> sequence;
    std::atomic<int32_t> valid;
    std::atomic<int32_t> clearMode;
    std::atomic<int32_t> receiveType;
    std::atomic<int32_t> rate;
    std::atomic<int32_t> channels;
    std::atomic<int32_t> bitrate;
    std::atomic<int32_t> frameLength;
    std::atomic<uint32_t> encoding[8];   // 32 characters, 4 per word
    std::atomic<uint32_t> config[32];    // 128 characters
};

constexpr int kRovadTextSize = 256;
constexpr int kRovadHostSize = 512;
constexpr int kRovadUriSize = 4096;
constexpr int kRovadAddressSize = 128;
constexpr int kRovadSdpSize = 4096;
// The keep-alive interval unless ParamSipKeepAliveSeconds sets it:
// keep-alives come more often than common routers forget a UDP mapping
// (30 s on many home and mobile routers). The registration interval is
// sipintervals.h's.
constexpr int32_t kRovadPresenceExpiry = 300;
constexpr int32_t kRovadKeepAliveSeconds = 20;
constexpr int32_t kRovadKeepAliveLeast = 5;
constexpr int32_t kRovadKeepAliveMost = 3600;
constexpr int32_t kFamilyIpv4 = 2;   // address families as the host numbers them
constexpr int32_t kFamilyIpv6 = 23;

// Allow of REGISTER and of INVITE, in this order.
extern const char kRovadRegisterAllow[];
extern const char kRovadInviteAllow[];
// Subject of every outgoing INVITE.
extern const char kRovadInviteSubject[];

struct RovadAccount {
    int32_t registrationId;              // port registration id, 0 none
    uint8_t registered;                  // a registration was started (registered or registering)
    uint8_t usable;                      // has the server and user it needs to register
    char identity[kRovadUriSize];        // display name and <sip:user@host>
    char registrar[kRovadUriSize];       // sip:host or sip:host:port
    char accountUser[kRovadTextSize];
    char accountPassword[kRovadTextSize];
    // Extra identities: the fields of the identity text, as owned copies
    // (empty when the text had fewer fields).
    char label[kRovadTextSize];
    char server[kRovadHostSize];
    char displayName[kRovadTextSize];    // quoted, empty when none
};

// Where the account's registration stands.
enum RovadRegistration : int32_t {
    RegistrationNone = 0,
    RegistrationSent = 1,   // REGISTER sent, no answer yet
    Registered = 2,
    RegistrationLost = 3,   // held, then failed: sent again when its retry is due
};

struct Rovad {
    EngineSettings* settings;            // not owned
    int32_t accountCount;                // 1 + the extra identities
    RovadAccount* accounts;              // owned; account 0 is the station's own
    int32_t sipPort;                     // SIP port of the destination, 5060 unless given
    char userAgent[kRovadTextSize];
    char remoteHost[kRovadHostSize];
    char ownDomain[kRovadHostSize];
    char stunServer[kRovadHostSize];
    char remoteUser[kRovadTextSize];     // "anonymous" when the destination has none
    char destination[kRovadTextSize];    // the settings' server text, as cleaned at create
    char from[kRovadUriSize];            // From of outgoing requests
    char toUri[kRovadUriSize];           // request URI and To of the INVITE
    char sdp[kRovadSdpSize];             // own SDP body
    int32_t callId;                      // -1 none
    int32_t dialogId;                    // -1 none
    int32_t inviteTransaction;           // pending incoming INVITE, -1 none
    uint8_t inCall;
    char localAddress[kRovadAddressSize]; // SDP and Contact address (local or found by STUN)
    char bindAddress[kRovadAddressSize];  // empty = any
    int32_t rtpPort;
    int32_t secondRtpPort;
    uint8_t initialised;                 // the port is started and listening
    int32_t registrationState;           // RovadRegistration
    char** subscriptionNames;            // owned, null-terminated (presence)
    int32_t ownPresence;
    int32_t presenceExpiry;
    int32_t addressFamily;               // kFamilyIpv4 or kFamilyIpv6
    int32_t dnsCache;
    int32_t acceptReinvite;              // 1 answer re-INVITEs 200, 0 decline them 603
    SubscriptionList subscriptions;
    SipPort* port;                       // owned
    char peerText[kRovadTextSize];       // the callee's URI or the caller's name
    char eventText[kSipEventTextSize];   // the text of the last event polled
    uint8_t natDetected;
    // The STUN part of the NAT detection runs on a thread of its own
    // (natdiscovery.h); owned, null once its result is taken. What would
    // carry the address it finds waits for it: the INVITE, the 200 of a
    // call taken meanwhile.
    NatDiscovery* natDiscovery;
    uint8_t natInFront;                  // the discovery found another address outside than ours
    uint8_t inviteHeld;
    uint8_t answerHeld;
    int32_t transport;                   // kSipOverUdp or kSipOverTcp
    int32_t secure;                      // 1 TLS
    int32_t tlsAnyCertificate;           // 1: accept any server certificate (self-signed registrars)
    int32_t refuseDirectCalls;           // 1: refuse 403 a call that did not come through the registrar
    int32_t ipv6;
    int32_t useOwnDomain;
    int32_t answerMode;                  // kAnswerForceOwn, kAnswerOwnBothWays, kAnswerSymmetric
    int32_t dscp;                        // 6-bit code point, 0 = not set
    uint8_t portGiven;
    int32_t dnsCapabilities;
    int32_t sessionExpires;              // seconds, 0 = no session timer
    char displayName[kRovadTextSize];    // quoted, empty when none
    char inviteAllow[kSipAllowSize];     // Allow of the ringing call's INVITE, repeated in the answer
    char mediaAddress[kRovadTextSize];   // the peer's media address from its SDP
    // Where the call's INVITE (a call taken) or its answer (a call placed)
    // came from: the peer, or the proxy it came through. Empty: not known.
    char signalAddress[kSipSourceAddressSize];
    int32_t remoteRtpPort;
    uint8_t reofferPending;              // an own re-INVITE waits for its answer
    int32_t callRtpPort;                 // the port the call's media moved to, 0 none (rtpPort)
    int32_t reofferFromPort;             // callRtpPort before the pending re-offer
    uint8_t reofferRefused;              // the own re-offer was refused: the media is back (RovadTakeReofferRefused)
    SdpNegotiation negotiation;
    RovadReceivePublication receivePublished;
    int32_t ownDirection;                // SdpDirection of the own body last sent (sdp)
    int32_t keepAliveSeconds;            // ParamSipKeepAliveSeconds as set
    int32_t registerSeconds;             // ParamSipRegisterSeconds as set
    // The own account's registration: it held since the connect, and when a
    // failure after that is sent again (registerretry.h).
    uint8_t registrationHeld;
    RegisterRetry registerRetry;
};

// A new context on the settings with the sofia-sip port; null when out of memory.
Rovad* RovadCreate(EngineSettings* settings);
// The same on a given port (owned from now on; tests pass a fake).
Rovad* RovadCreateWithPort(EngineSettings* settings, SipPort* port);
void RovadDestroy(Rovad* rovad);
// The SIP codes of EngineParam (ParamSip*, ParamClearMode); others are ignored.
void RovadSetParam(Rovad* rovad, int32_t code, int32_t value);

int32_t RovadConnectOn(Rovad* rovad);    // 0, or -1 when the stack or the registration cannot start
int32_t RovadConnectOff(Rovad* rovad);   // 0, or -1 when an unregistration cannot be built
int32_t RovadRegister(Rovad* rovad);     // 0 or -1
// The next event's code, -1 when there is none or the stack is not running;
// *peerText the peer's name (the context's text, valid until the next call).
int32_t RovadPoll(Rovad* rovad, const char** peerText);
// Answers the ringing call with 200 and the own SDP: the peer's RTP port, or
// -1 when there is no call to answer; *mediaAddress the peer's media address.
int32_t RovadAnswerCall(Rovad* rovad, const char** mediaAddress);
// Where the current call's signalling came from (signalAddress); "" when none.
const char* RovadSignalAddress(const Rovad* rovad);
void RovadDeclineCall(Rovad* rovad);
void RovadHangUp(Rovad* rovad);
// Offers the answered call's media on another local port (a re-INVITE), as
// the studio's stream may find no way back through a NAT to the port it was
// sent to: 0, or -1 when there is no answered call, the NAT detection found
// no NAT in front, an offer of its own still waits for its answer, or the
// body cannot be built or sent. Its answer comes as
// SipCallReinvite (the peer's media address and port as it answered); a
// refusal puts the call's media back where it was (RovadTakeReofferRefused).
int32_t RovadReofferMedia(Rovad* rovad, int32_t rtpPort);
// Whether RovadReofferMedia would send an offer now (its port aside).
bool RovadMediaCanMove(const Rovad* rovad);
// Whether the peer refused the last re-offer since the last ask (the call's
// media is back on the port it had, and its body says so): true once.
bool RovadTakeReofferRefused(Rovad* rovad);
int32_t RovadBuildRemoteUri(Rovad* rovad); // 0, or -1 when there is no destination
// The registration interval and the keep-alive interval (ms, 0 none) in use.
int32_t RovadRegisterExpiry(const Rovad* rovad);
int32_t RovadKeepAliveMs(const Rovad* rovad);
// Once per context: the local address, and with a STUN server (IPv4) the
// NAT discovery started on its own thread; every later call of the agent
// takes its result once it is there, and sends what waited for it.
void RovadDetectNat(Rovad* rovad, int32_t family);
// Whether the NAT discovery still runs (its addresses not yet taken).
bool RovadNatDiscoveryRunning(const Rovad* rovad);
// The NAT detection has started and its discovery has ended.
bool RovadNatDetectionDone(const Rovad* rovad);

// 1 when text is four decimal numbers joined by three dots and nothing else.
int IsIpv4Address(const char* text);

// The send payload type negotiated for the call, -1 automatic.
int32_t RovadSendPayloadType(const Rovad* rovad);
// The payload type of the call's RTP keep-alives (RFC 6263 section 4.6): a
// dynamic type neither side's description maps, which the peer ignores.
int32_t RovadKeepAlivePayloadType(const Rovad* rovad);

// Datagram thread: a whole copy of the receive side of the last negotiation;
// false when no call was negotiated yet (or no whole copy could be taken
// while the GUI thread rewrote it).
bool RovadQueryReceiveFormat(Rovad* rovad, RovadReceiveFormat* out);
// Datagram thread: the receiver saw `type` while the negotiated type was -2.
void RovadTakeReceiveType(Rovad* rovad, int32_t type);
