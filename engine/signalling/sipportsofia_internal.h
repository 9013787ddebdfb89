// What the SIP port's files share: the port's and its handles' records, the
// stack's headers, and the helpers and operations one file gives another.
//   sipportsofia.cpp          the handles, the message texts, challenges,
//                             the flood guard, the stack's start and stop,
//                             the waits for events, the operations table
//   sipportsofiaevents.cpp    the stack's events turned into the port's
//   sipportsofiaregister.cpp  the registrations and the own check of the
//                             registrar's TLS certificate
//   sipportsofiacall.cpp      calls and subscriptions
//   sipportsofiaoutbound.cpp  the registration's path through NAT: rport,
//                             the public Contact, keep-alives
// Not for other callers: they use sipport.h and sipportsofia.h.
#pragma once
#include "engine/signalling/sipportsofia.h"

#include "engine/base/clock.h"
#include "engine/base/trace.h"
#include "engine/signalling/sipdialogguard.h"
#include "engine/signalling/sipeventqueue.h"
#include "engine/signalling/sipinbound.h"
#include "engine/signalling/sipstateless.h"
#include "engine/signalling/sipporttls.h"
#include "engine/signalling/sipsystemroute.h"

struct SofiaPort;
struct SofiaHandle;
#define NUA_MAGIC_T struct SofiaPort
#define NUA_HMAGIC_T struct SofiaHandle
#include <sofia-sip/msg_addr.h>
#include <sofia-sip/nta_tag.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/su.h>
#include <sofia-sip/su_wait.h>
#include <sofia-sip/tport_tag.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sofiaport {

enum HandleKind { KindRegister, KindCall, KindSubscribe, KindInSubscription, KindOther };

constexpr int kMaxAuthTries = 2;          // answers to challenges per request before giving up
constexpr int kParamsWaitMs = 1000;       // the stack's answer about its listening point
constexpr int kForcedShutdownWaitMs = 1000; // after the handles are dropped
constexpr int kCertificateCheckMs = 10000;  // the own certificate check; no verdict: the stack decides
constexpr int kCheckStepMs = 20;            // waits are cut into such steps while a check runs
constexpr int kSipTlsDefaultPort = 5061;
constexpr unsigned kLeastSessionSeconds = 90;
constexpr int kMaxTimerDeferMs = 1000;

// The stack keeps every transaction it has answered for 64 T1 (32 s) to
// catch the peer's retransmissions, a few kilobytes each: a flood of
// requests from anyone who reaches the SIP port would hold 32 s of them.
// While requests come faster than any peer sends them, answered ones are
// kept for a short time instead (the stack's own requests then give up as
// soon), and the usual time comes back once the flood has stopped.
constexpr unsigned kTransactionLifeMs = 64 * 500;
constexpr unsigned kFloodTransactionLifeMs = 2000;
constexpr int kFloodRequests = 50;      // requests within one second that make a flood
constexpr int64_t kFloodWindowMs = 1000;
constexpr int64_t kFloodCalmMs = 10000; // this long without a flood ends it

// Registrar addresses a port remembers (a provider answering from a few).
constexpr size_t kRegistrarAddresses = 8;

struct Credentials {
    std::string user;
    std::string password;
};

} // namespace sofiaport

struct SofiaHandle {
    int32_t id = 0;
    nua_handle_t* nh = nullptr;
    sofiaport::HandleKind kind = sofiaport::KindOther;
    bool incoming = false;
    bool answered = false;        // a 2xx went out or came in for the INVITE (or SUBSCRIBE)
    bool terminated = false;      // the stack ended the call or subscription
    bool challengePending = false;
    bool challengeStale = false;  // the last challenge only renewed the nonce (RFC 2617 "stale")
    int authTries = 0;
    std::string realm;            // of the last challenge, quoted as sent
    std::string challengeScheme;
    sofiaport::Credentials credentials; // registrations: the account's own
    std::string contactUser;      // user part of the own Contact
    std::string localUri;         // user@host of the local party (in-subscriptions)
    nua_saved_event_t saved[1] = {};  // the SUBSCRIBE waiting for its answer
    bool hasSaved = false;
    // Registrations over TLS: the REGISTER is held while the own check of
    // the registrar's certificate runs, and never sent when it refuses.
    std::unique_ptr<SipTlsCheck> check;
    int32_t refusedStatus = 0;    // kSipCertificate* once refused
    std::string registrar;
    std::string identity;         // From and To of the REGISTER
    // The last final answer to the REGISTER was a failure: the stack then
    // ends the registration's use of the handle by itself (an un-REGISTER
    // of its own, whose answer the host never hears of; 32 s long when the
    // registrar is silent), and a REGISTER sent again on that handle would
    // carry the failed one's CSeq. The next registration goes on a fresh
    // handle (a new Call-ID) instead. `removing`: the host asked for the
    // registration's end.
    bool registrationFailed = false;
    bool removing = false;
    std::string checkedHost;      // the registrar's host and port as checked
    int checkedPort = 0;
    std::string expires;
    std::string allow;
    bool withAllow = false;
    // A call's dialog as the guard knows it (sipdialogguard.h), once made.
    std::string dialogCallId;
    std::string dialogPeerTag;
    std::vector<sockaddr_storage> guardAddresses;  // what the dialog was registered with
    bool guarded = false;
};

struct SofiaPort {
    SipPort port;
    su_root_t* root = nullptr;
    nua_t* nua = nullptr;
    bool started = false;
    bool shutdownDone = false;
    bool paramsDone = false;
    int32_t listenPort = 0;
    SipStackOptions options;
    std::string userAgent;
    std::string contactDisplay;
    std::string bindAddress;
    std::string masqueradeAddress;
    int32_t masqueradePort = 0;
    std::string certificateDir;
    std::vector<SofiaHandle*> handles;
    int32_t nextId = 1;
    std::vector<sofiaport::Credentials> credentials;
    SipEventQueue events = {};
    // The addresses the registrar answered the port's registrations from
    // (the provider's; at most kRegistrarAddresses, the first kept).
    std::vector<sockaddr_storage> registrarAddresses;
    // Requests counted in the current one-second window, and the flood state.
    int64_t floodWindowStartMs = 0;
    int32_t floodWindowRequests = 0;
    bool flooded = false;
    int64_t floodSeenMs = 0;
};

namespace sofiaport {

// --- sipportsofia.cpp -------------------------------------------------------------
SofiaPort* Impl(void* port);
std::string SystemRoute(const SofiaPort* p, const char* destination);
SofiaHandle* FindHandle(SofiaPort* p, int32_t id);
SofiaHandle* NewHandle(SofiaPort* p, nua_handle_t* nh, HandleKind kind);
void DropHandle(SofiaPort* p, SofiaHandle* h);
SofiaHandle* NewRequestHandle(SofiaPort* p, const char* from, const char* to, const char* destination,
                              HandleKind kind);
std::string ContactFor(SofiaPort* p, const std::string& user);
// Hands an event to the port's queue.
void Push(SofiaPort* p, const SipEvent& e);
// user@host[:port] of a URL, or empty when it does not fit.
void UrlUserHost(char* out, size_t size, const url_t* url);
// The event's texts from the message (peer, Via host, Allow, body, method).
void FillFromMessage(SipEvent* e, const sip_t* sip, bool response);
// The event type of an answer by its status class: proceeding, answered,
// or one of the failures that follow answered.
int32_t ClassType(int status, int32_t proceeding, int32_t answered);
// The challenges of a handle (401/407) and whether the port answers them.
void RememberChallenge(SofiaHandle* h, int status, const sip_t* sip);
void ResetChallenge(SofiaHandle* h);
bool CredentialsRefused(const SofiaHandle* h);
bool ChallengeAnswerable(const SofiaPort* p, const SofiaHandle* h);
// The registrar's addresses: remembered from its answers, and whether a
// request came from one of them.
void RememberRegistrar(SofiaPort* p, const sockaddr* source);
bool FromRegistrar(const SofiaPort* p, const sockaddr* source);
// The flood guard: requests from outside any dialog are counted.
bool IsIncomingRequest(nua_event_t event);
void CountRequest(SofiaPort* p);

// --- sipportsofiaevents.cpp -------------------------------------------------------
// The stack's callback: every event of its thread.
void Callback(nua_event_t event, int status, char const* phrase, nua_t* nua, SofiaPort* p, nua_handle_t* nh,
              SofiaHandle* h, sip_t const* sip, tagi_t tags[]);

// --- sipportsofiaregister.cpp -----------------------------------------------------
int32_t AddAuthentication(void* port, const char* user, const char* password);
int32_t RegisterStart(void* port, const SipRegisterRequest* r);
int32_t RegisterSend(void* port, int32_t id, int32_t expires);
// Advances the running certificate checks; true while one still runs.
bool StepCertificateChecks(SofiaPort* p);

// --- sipportsofiaoutbound.cpp -----------------------------------------------------
// The stack's outbound options: NAT handling always, keep-alives when an
// interval is given.
const char* OutboundOptions(unsigned keepAliveMs);
// The registration's keep-alives take the REGISTER's way to the registrar.
void KeepAliveToRegistrar(SofiaPort* p, SofiaHandle* h);
// A report of the stack's outbound engine about a registration: true (with
// *e filled) when it failed, so that the registration is made again.
bool OutboundFailure(const SofiaHandle* h, int status, SipEvent* e);

// --- sipportsofiacall.cpp ---------------------------------------------------------
int32_t Invite(void* port, const SipInviteRequest* r);
int32_t AnswerCall(void* port, int32_t transactionId, int32_t status, const SipSdpMessage* sdp);
int32_t Reoffer(void* port, int32_t dialogId, const SipSdpMessage* sdp);
int32_t TerminateCall(void* port, int32_t callId, int32_t dialogId);
int32_t Subscribe(void* port, const SipSubscribeRequest* r);
int32_t SubscriptionEnd(void* port, int32_t dialogId);
int32_t SubscriptionRemove(void* port, int32_t dialogId);
int32_t AnswerSubscribe(void* port, int32_t transactionId, int32_t status);
int32_t Notify(void* port, int32_t dialogId, const char* contentType, const char* body);
int32_t DialogLocalUri(void* port, int32_t dialogId, char* out, int32_t size);

} // namespace sofiaport
