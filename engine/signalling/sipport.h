// The SIP port: the operations the user agent asks of a SIP stack, with
// integer ids for registrations, calls, dialogs, transactions and
// subscriptions, and one event record per thing that happened. The user
// agent (rovad.h) and presence (presence.h) are written against this port
// only, so their logic runs against the real stack (sipportsofia.h) or a
// test's fake alike.
//
// Event types and the event code the host sees are named in
// engine/base/sipevent.h.
//
// Threads: every operation is called from the host's GUI thread; the stack
// may run its own thread but hands events over only inside WaitEvent.
#pragma once
#include "engine/base/sipevent.h"
#include "engine/signalling/sipintervals.h"

#include <cstdint>

constexpr int kSipEventTextSize = 256;
constexpr int kSipNameSize = 256;
constexpr int kSipUriSize = 512;
constexpr int kSipAllowSize = 256;
constexpr int kSipBodySize = 8192;
constexpr int kSipSourceAddressSize = 48; // INET6_ADDRSTRLEN and a terminator

// One event. Texts are always terminated; a text from the wire that does
// not fit its field is left empty, and a body that does not fit is dropped
// (bodyLength -1), never cut.
struct SipEvent {
    int32_t type;
    int32_t status;                      // response status, kSipNoStatus for none
    char text[kSipEventTextSize];        // "<status> <phrase>" or what happened
    int32_t registrationId;              // 0 = none, as every id below
    int32_t callId;
    int32_t dialogId;
    int32_t transactionId;               // an incoming request to answer
    int32_t subscriptionId;
    char method[32];                     // method of an incoming request
    char fromDisplay[kSipNameSize];      // From display name as sent (quotes kept)
    char fromUser[kSipNameSize];         // From URI user part
    char fromUri[kSipUriSize];           // From URI user@host (no scheme)
    int32_t expires;                     // Expires of an incoming SUBSCRIBE, -1 none
    char viaHost[kSipNameSize];          // host of the first Via of a response
    char allow[kSipAllowSize];           // Allow of the message
    char contentType[64];
    // The numeric address the message came from over the network (empty:
    // not known, or made up by the stack itself).
    char sourceAddress[kSipSourceAddressSize];
    char body[kSipBodySize];
    int32_t bodyLength;                  // -1: a body came but did not fit
    // An incoming INVITE or SUBSCRIBE: 1 when it came from an address the
    // registrar the port registers with answered from (through the
    // provider), 0 when not or when nothing is registered.
    int32_t fromRegistrar;
};

// The stack's transports, by their IP protocol numbers.
constexpr int32_t kSipOverUdp = 17;
constexpr int32_t kSipOverTcp = 6;

// What the stack is set up with (library options and the listening point).
struct SipStackOptions {
    int32_t transport = kSipOverUdp;     // kSipOverUdp or kSipOverTcp
    int32_t secure = 0;                  // 1: TLS over TCP
    int32_t tlsVerify = 1;               // 1: server certificate checked against the CA list, its dates and
                                         // the host it is reached by (DNS name, common name, or for an
                                         // address its IP name); a registrar's is checked before the
                                         // REGISTER goes out, and a refusal fails the registration at once
                                         // with a kSipCertificate* status
    const char* tlsCaFile = nullptr;     // PEM list of trusted CAs; null: the system's
    int32_t ipv6 = 0;
    const char* bindAddress = nullptr;   // null or empty: any address of the family
    const char* userAgent = nullptr;     // already cleaned of control characters
    int32_t keepAliveMs = 20000;         // keep-alives to the registrar while registered (OPTIONS), 0 none
    int32_t registerExpiry = kSipRegisterIntervalDefault; // seconds the registrations ask for
    int32_t dscp = 0;                    // 6-bit code point, 0 = not set
    int32_t dnsSrv = 0;                  // 1: SRV/NAPTR look-ups
    int32_t sessionExpires = 0;          // RFC 4028 seconds, 0 = no session timer
    const char* contactDisplayName = nullptr; // quoted display name for Contact, may be null
    int32_t shutdownWaitMs = 2000;       // how long stop lets the stack end its transactions
};

struct SipRegisterRequest {
    const char* identity;                // From and To: display name and URI
    const char* registrar;               // request URI
    int32_t expires;
    const char* allow;                   // Allow header value
    const char* user;                    // digest credentials of this account (may be null)
    const char* password;
};

// The common parts of a request or answer that carries the own SDP.
struct SipSdpMessage {
    const char* body;                    // null: no body
    const char* allow;                   // null: no Allow header
    int32_t sessionExpires;              // >0: "Supported: timer" and (INVITE) Session-Expires
};

struct SipInviteRequest {
    const char* to;                      // request URI and To
    const char* from;
    const char* subject;
    SipSdpMessage sdp;
};

struct SipSubscribeRequest {
    const char* to;
    const char* from;
    const char* event;
    int32_t expires;
    const char* accept;
};

// The operations. Ids are positive; results are 0 (or the new id) on
// success and -1 when the stack refuses.
struct SipPortOps {
    // Initialises the stack and listens (port chosen by the system). 0 or -1.
    int32_t (*start)(void* port, const SipStackOptions* options);
    // Ends every transaction and the stack's thread; start may be called again.
    void (*stop)(void* port);
    // The local port the SIP socket listens on, 0 when not listening.
    int32_t (*listenPort)(void* port);
    // The local address used towards the outside for the family (2 or 23).
    int32_t (*guessLocalIp)(void* port, int32_t family, char* out, int32_t size);
    // Every Contact from now on names this address and port.
    void (*masqueradeContact)(void* port, const char* address, int32_t contactPort);
    // Credentials for digest challenges (any realm). 0 or -1.
    int32_t (*addAuthentication)(void* port, const char* user, const char* password);

    int32_t (*registerStart)(void* port, const SipRegisterRequest* request);          // registration id
    int32_t (*registerSend)(void* port, int32_t registrationId, int32_t expires);     // refresh, or 0 = remove
    int32_t (*invite)(void* port, const SipInviteRequest* request);                   // call id
    // Answers the INVITE of the transaction (also a re-INVITE).
    int32_t (*answerCall)(void* port, int32_t transactionId, int32_t status, const SipSdpMessage* sdp);
    // CANCEL before the answer, BYE after it.
    int32_t (*terminateCall)(void* port, int32_t callId, int32_t dialogId);

    int32_t (*subscribe)(void* port, const SipSubscribeRequest* request);             // subscription id
    int32_t (*subscriptionEnd)(void* port, int32_t dialogId);                         // refresh with Expires 0
    int32_t (*subscriptionRemove)(void* port, int32_t dialogId);
    int32_t (*answerSubscribe)(void* port, int32_t transactionId, int32_t status);
    // A NOTIFY with "Subscription-State: active" in the dialog; -1 when there is no such dialog.
    int32_t (*notify)(void* port, int32_t dialogId, const char* contentType, const char* body);
    // The local URI of a dialog (user@host, no scheme): the entity of own NOTIFYs.
    int32_t (*dialogLocalUri)(void* port, int32_t dialogId, char* out, int32_t size);

    // Takes the next event, waiting up to ms. 1 with *event filled, 0 none.
    int32_t (*waitEvent)(void* port, int32_t ms, SipEvent* event);
    // Refreshes and answers pending challenges with the credentials given.
    // A challenge (401, 407) to the own INVITE that will be answered so comes
    // as SipCallProceeding with its status: the call goes on, and the answer
    // to the INVITE sent again is the call's. One that cannot be answered (no
    // credentials, or kSipCredentialsRefused) fails the call, and the call's
    // SipCallReleased follows.
    void (*automaticAction)(void* port);
    // The stack's default handling of one event (a challenged request is resent with credentials).
    int32_t (*defaultAction)(void* port, const SipEvent* event);
    void (*destroy)(void* port);
    // A new offer in an answered call (a re-INVITE carrying the body). Its
    // answer comes as the dialog's SipCallAnswered, a refusal as a failure
    // of the call. 0, or -1 when there is no such answered call. Optional:
    // a port without it makes no offers of its own inside a call.
    int32_t (*reoffer)(void* port, int32_t dialogId, const SipSdpMessage* sdp);
};

struct SipPort {
    const SipPortOps* ops;
    void* impl;
};

// An empty event (all ids 0, status kSipNoStatus, texts empty).
void SipEventClear(SipEvent* event);

// True when text holds no byte below 0x20 and no DEL: outside text must pass
// this before it reaches a header or URI.
bool SipTextIsClean(const char* text);
// Copies text into out, dropping control characters; false (and out empty)
// when it does not fit.
bool SipCopyClean(char* out, int size, const char* text);
// A display name for a From, To or Contact: the text in double quotes with
// '"' and '\\' escaped and control characters dropped; empty text gives an
// empty result. False (out empty) when it does not fit.
bool SipQuoteDisplayName(char* out, int size, const char* text);
// Checks a SIP or SIPS URI (with or without angle brackets and display name)
// with the stack's parser.
bool SipUriIsValid(const char* text);
