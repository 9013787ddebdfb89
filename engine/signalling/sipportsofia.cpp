#include "engine/signalling/sipportsofia.h"

#include "engine/base/clock.h"
#include "engine/base/trace.h"
#include "engine/signalling/sipdialogguard.h"
#include "engine/signalling/sipeventqueue.h"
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

namespace {

enum HandleKind { KindRegister, KindCall, KindSubscribe, KindInSubscription, KindOther };

constexpr int kMaxAuthTries = 2;          // answers to challenges per request before giving up
constexpr int kParamsWaitMs = 1000;       // the stack's answer about its listening point
constexpr int kForcedShutdownWaitMs = 1000; // after the handles are dropped
constexpr int kCertificateCheckMs = 10000;  // the own certificate check; no verdict: the stack decides
constexpr int kCheckStepMs = 20;            // waits are cut into such steps while a check runs
constexpr int kSipTlsDefaultPort = 5061;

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

// Connections over TCP and TLS that carried nothing (or half a message and
// no more) for this long are closed: anyone may open them and hold them
// open (the descriptor reserve already bounds how many). A registration
// holds on to its connection to the registrar, but a call's connection to
// its proxy is held by nothing between requests: over TLS behind NAT the
// studio's BYE or re-INVITE could reach us only over that connection. So
// the time is longer than the longest quiet spell between the agent's own
// requests (a registration refresh, at most 1800 s), and at least two
// keep-alive intervals.
constexpr unsigned kIdleConnectionMs = 1860000;

struct Credentials {
    std::string user;
    std::string password;
};

} // namespace

struct SofiaHandle {
    int32_t id = 0;
    nua_handle_t* nh = nullptr;
    HandleKind kind = KindOther;
    bool incoming = false;
    bool answered = false;        // a 2xx went out or came in for the INVITE (or SUBSCRIBE)
    bool terminated = false;      // the stack ended the call or subscription
    bool challengePending = false;
    bool challengeStale = false;  // the last challenge only renewed the nonce (RFC 2617 "stale")
    int authTries = 0;
    std::string realm;            // of the last challenge, quoted as sent
    std::string challengeScheme;
    Credentials credentials;      // registrations: the account's own
    std::string contactUser;      // user part of the own Contact
    std::string localUri;         // user@host of the local party (in-subscriptions)
    nua_saved_event_t saved[1] = {};  // the SUBSCRIBE waiting for its answer
    bool hasSaved = false;
    // Registrations over TLS: the REGISTER is held while the own check of
    // the registrar's certificate runs, and never sent when it refuses.
    std::unique_ptr<SipTlsCheck> check;
    int32_t refusedStatus = 0;    // kSipCertificate* once refused
    std::string registrar;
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
    std::vector<Credentials> credentials;
    SipEventQueue events = {};
    // Requests counted in the current one-second window, and the flood state.
    int64_t floodWindowStartMs = 0;
    int32_t floodWindowRequests = 0;
    bool flooded = false;
    int64_t floodSeenMs = 0;
};

namespace {

// The first hop to a destination the system's resolver names (see
// sipsystemroute.h); empty: the stack resolves it. Over TLS the stack
// checks the certificate against the host it connects to, so a name is
// never replaced by its address there.
std::string SystemRoute(const SofiaPort* p, const char* destination)
{
    if (p->options.secure)
        return std::string();
    return SipSystemRoute(destination, p->options.dnsSrv != 0, p->options.ipv6 != 0);
}

void SuInitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { su_init(); });
}

SofiaHandle* FindHandle(SofiaPort* p, int32_t id)
{
    if (id <= 0)
        return nullptr;
    for (SofiaHandle* h : p->handles)
        if (h->id == id)
            return h;
    return nullptr;
}

SofiaHandle* NewHandle(SofiaPort* p, nua_handle_t* nh, HandleKind kind)
{
    auto* h = new SofiaHandle();
    h->id = p->nextId++;
    if (p->nextId <= 0)
        p->nextId = 1;
    h->nh = nh;
    h->kind = kind;
    p->handles.push_back(h);
    nua_handle_bind(nh, h);
    return h;
}

void DropHandle(SofiaPort* p, SofiaHandle* h)
{
    for (size_t i = 0; i < p->handles.size(); ++i) {
        if (p->handles[i] == h) {
            p->handles.erase(p->handles.begin() + long(i));
            break;
        }
    }
    if (h->hasSaved)
        nua_destroy_event(h->saved);
    if (h->guarded)
        SipDialogGuardForget(h->dialogCallId, h->dialogPeerTag);
    if (h->nh) {
        nua_handle_bind(h->nh, nullptr);
        nua_handle_destroy(h->nh);
    }
    delete h;
}

void CopyText(char* out, size_t size, const char* text)
{
    out[0] = '\0';
    if (!text)
        return;
    const size_t n = std::strlen(text);
    if (n >= size)
        return;
    std::memcpy(out, text, n + 1);
}

// user@host[:port] of a URL, or empty when it does not fit.
void UrlUserHost(char* out, size_t size, const url_t* url)
{
    out[0] = '\0';
    if (!url || !url->url_host)
        return;
    char text[kSipUriSize];
    int n;
    if (url->url_user && url->url_user[0])
        n = std::snprintf(text, sizeof(text), "%s@%s", url->url_user, url->url_host);
    else
        n = std::snprintf(text, sizeof(text), "%s", url->url_host);
    if (n > 0 && size_t(n) < sizeof(text))
        CopyText(out, size, text);
}

void FillFromMessage(SipEvent* e, const sip_t* sip, bool response)
{
    if (!sip)
        return;
    if (sip->sip_from) {
        CopyText(e->fromDisplay, sizeof(e->fromDisplay), sip->sip_from->a_display);
        if (sip->sip_from->a_url->url_user)
            CopyText(e->fromUser, sizeof(e->fromUser), sip->sip_from->a_url->url_user);
        UrlUserHost(e->fromUri, sizeof(e->fromUri), sip->sip_from->a_url);
    }
    if (response && sip->sip_via && sip->sip_via->v_host)
        CopyText(e->viaHost, sizeof(e->viaHost), sip->sip_via->v_host);
    if (sip->sip_allow) {
        char allow[kSipAllowSize] = {};
        size_t n = 0;
        bool fits = true;
        for (const msg_list_t* a = reinterpret_cast<const msg_list_t*>(sip->sip_allow); a && fits; a = a->k_next) {
            for (int i = 0; a->k_items && a->k_items[i] && fits; ++i) {
                const size_t len = std::strlen(a->k_items[i]);
                const size_t need = (n ? 2 : 0) + len;
                if (n + need + 1 > sizeof(allow)) {
                    fits = false;
                    break;
                }
                if (n) {
                    allow[n++] = ',';
                    allow[n++] = ' ';
                }
                std::memcpy(allow + n, a->k_items[i], len);
                n += len;
            }
        }
        allow[n] = '\0';
        if (fits)
            CopyText(e->allow, sizeof(e->allow), allow);
    }
    if (sip->sip_content_type && sip->sip_content_type->c_type)
        CopyText(e->contentType, sizeof(e->contentType), sip->sip_content_type->c_type);
    if (sip->sip_payload && sip->sip_payload->pl_data && sip->sip_payload->pl_len > 0) {
        const size_t len = sip->sip_payload->pl_len;
        if (len < sizeof(e->body)) {
            std::memcpy(e->body, sip->sip_payload->pl_data, len);
            e->body[len] = '\0';
            e->bodyLength = int32_t(len);
        } else {
            e->bodyLength = -1;
        }
    }
    if (sip->sip_request && sip->sip_request->rq_method_name)
        CopyText(e->method, sizeof(e->method), sip->sip_request->rq_method_name);
    if (sip->sip_expires)
        e->expires = int32_t(sip->sip_expires->ex_delta);
}

// The type of a final or provisional answer by its status class.
int32_t ClassType(int status, int32_t proceeding, int32_t answered)
{
    if (status < 200)
        return proceeding;
    if (status < 300)
        return answered;
    if (status < 400)
        return answered + 1;   // redirected
    if (status < 500)
        return answered + 2;   // request failure
    if (status < 600)
        return answered + 3;   // server failure
    return answered + 4;       // global failure
}

void RememberChallenge(SofiaHandle* h, int status, const sip_t* sip)
{
    if (!h || (status != 401 && status != 407) || !sip)
        return;
    const msg_auth_t* auth = status == 401 ? sip->sip_www_authenticate : sip->sip_proxy_authenticate;
    if (!auth || !auth->au_scheme)
        return;
    const char* realm = msg_header_find_param(reinterpret_cast<const msg_common_t*>(auth), "realm=");
    const char* stale = msg_header_find_param(reinterpret_cast<const msg_common_t*>(auth), "stale=");
    h->challengeScheme = auth->au_scheme;
    h->realm = realm ? realm : "\"\"";
    h->challengeStale = SipChallengeStale(stale);
    h->challengePending = true;
}

void ResetChallenge(SofiaHandle* h)
{
    if (!h)
        return;
    h->challengePending = false;
    h->authTries = 0;
}

// The credentials a challenge of the handle is answered with; null when
// there are none, or none the stack's digest text can carry.
const Credentials* ChallengeCredentials(const SofiaPort* p, const SofiaHandle* h)
{
    const Credentials* c = nullptr;
    if (!h->credentials.user.empty())
        c = &h->credentials;
    else if (!p->credentials.empty())
        c = &p->credentials.front();
    if (!c || c->user.find(':') != std::string::npos)
        return nullptr;
    return c;
}

// A fresh challenge to a request that carried credentials refuses them;
// a stale one only asks for them again with a new nonce.
bool CredentialsRefused(const SofiaHandle* h)
{
    return h->challengePending && h->authTries > 0 && !h->challengeStale;
}

// Whether the pending challenge will be answered (by the automatic or the
// default action): the request then goes again with credentials.
bool ChallengeAnswerable(const SofiaPort* p, const SofiaHandle* h)
{
    return h->challengePending && h->nh && h->authTries < kMaxAuthTries && !CredentialsRefused(h) &&
           ChallengeCredentials(p, h);
}

// Answers one pending challenge; false when there is nothing to answer with.
bool Authenticate(SofiaPort* p, SofiaHandle* h)
{
    if (!h || !h->challengePending || !h->nh)
        return false;
    const bool answerable = ChallengeAnswerable(p, h);
    h->challengePending = false;
    if (!answerable)
        return false;
    const Credentials* c = ChallengeCredentials(p, h);
    ++h->authTries;
    std::string auth = h->challengeScheme + ":" + h->realm + ":" + c->user + ":" + c->password;
    nua_authenticate(h->nh, NUTAG_AUTH(auth.c_str()), TAG_END());
    // The text held the password: wipe it before it is freed.
    std::fill(auth.begin(), auth.end(), '\0');
    return true;
}

std::string ContactFor(SofiaPort* p, const std::string& user)
{
    if (p->masqueradeAddress.empty())
        return std::string();
    std::string host = p->masqueradeAddress;
    if (host.find(':') != std::string::npos && host[0] != '[')
        host = "[" + host + "]";
    std::string contact = "<sip:";
    if (!user.empty())
        contact += user + "@";
    contact += host + ":" + std::to_string(p->masqueradePort);
    if (p->options.secure)
        contact += ";transport=tls";
    else if (p->options.transport == kSipOverTcp)
        contact += ";transport=tcp";
    contact += ">";
    return contact;
}

std::string UserOf(const char* identity)
{
    // The user part of "<sip:user@host>" or "sip:user@host".
    if (!identity)
        return std::string();
    const char* s = std::strstr(identity, "sip:");
    if (!s)
        return std::string();
    s += 4;
    const char* at = std::strchr(s, '@');
    const char* end = s + std::strcspn(s, ">;");
    if (!at || at > end)
        return std::string();
    return std::string(s, at);
}

// A handle for a request of ours from `from` to `to`, routed as the system
// routes to `destination`, its contact's user that of `from`; null when the
// stack made none.
SofiaHandle* NewRequestHandle(SofiaPort* p, const char* from, const char* to, const char* destination,
                              HandleKind kind)
{
    const std::string route = SystemRoute(p, destination);
    nua_handle_t* nh = nua_handle(p->nua, nullptr, SIPTAG_FROM_STR(from), SIPTAG_TO_STR(to),
                                  TAG_IF(!route.empty(), NUTAG_INITIAL_ROUTE_STR(route.c_str())), TAG_END());
    if (!nh)
        return nullptr;
    SofiaHandle* h = NewHandle(p, nh, kind);
    h->contactUser = UserOf(from);
    return h;
}

// A quoted display name without its quotes when it is tokens and blanks
// only; otherwise empty.
std::string ContactDisplayName(const std::string& quoted)
{
    if (quoted.size() < 3 || quoted.front() != '"' || quoted.back() != '"')
        return std::string();
    const std::string inner = quoted.substr(1, quoted.size() - 2);
    for (char c : inner)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(" -.!%*_+`'~", c))
            return std::string();
    if (inner.find_first_not_of(' ') == std::string::npos)
        return std::string();
    return inner;
}

// The response being delivered, held until the callback returns (saving it
// takes it over from the stack, so it must outlive every use of its data).
class HeldResponse {
public:
    explicit HeldResponse(nua_t* nua) : held_(nua_save_event(nua, saved_) != 0) {}
    ~HeldResponse()
    {
        if (held_)
            nua_destroy_event(saved_);
    }
    HeldResponse(const HeldResponse&) = delete;
    HeldResponse& operator=(const HeldResponse&) = delete;
    // Whether it came in over the network: a response the stack made up
    // itself (time-out, transport error) has no source address family.
    bool FromNetwork() const
    {
        if (!held_)
            return true;
        const nua_event_data_t* data = nua_event_data(saved_);
        if (!data || !data->e_msg)
            return true;
        const su_addrinfo_t* source = msg_addrinfo(data->e_msg);
        return source && source->ai_family != 0;
    }
    // Where the message came from; null when not known.
    const sockaddr* Source() const
    {
        if (!held_)
            return nullptr;
        const nua_event_data_t* data = nua_event_data(saved_);
        if (!data || !data->e_msg)
            return nullptr;
        const su_addrinfo_t* source = msg_addrinfo(data->e_msg);
        return source && source->ai_family != 0 ? source->ai_addr : nullptr;
    }

private:
    nua_saved_event_t saved_[1];
    bool held_;
};

// A SUBSCRIBE whose event made room in the queue is refused here, as the
// host will never see it; a handle that carries no accepted subscription
// goes with it.
void RefuseDroppedSubscribe(SofiaPort* p, const SipEvent& dropped)
{
    SofiaHandle* h = FindHandle(p, dropped.transactionId);
    if (!h || h->kind != KindInSubscription || !h->hasSaved)
        return;
    nua_respond(h->nh, SIP_503_SERVICE_UNAVAILABLE, NUTAG_WITH_SAVED(h->saved), TAG_END());
    nua_destroy_event(h->saved);
    h->hasSaved = false;
    if (!h->answered)
        DropHandle(p, h);
}

void Push(SofiaPort* p, const SipEvent& e)
{
    SipEvent dropped;
    if (!SipEventQueuePush(&p->events, &e, &dropped))
        return;
    // Said at the first drop and at every tenfold count after it.
    const int64_t count = p->events.dropped;
    int64_t mark = 1;
    while (mark * 10 <= count)
        mark *= 10;
    if (count == mark)
        TraceLog(1, "SIP event queue full: %lld events dropped", static_cast<long long>(count));
    if (dropped.type == SipInSubscriptionNew)
        RefuseDroppedSubscribe(p, dropped);
}

bool IsIncomingRequest(nua_event_t event)
{
    switch (event) {
    case nua_i_invite:
    case nua_i_cancel:
    case nua_i_bye:
    case nua_i_options:
    case nua_i_refer:
    case nua_i_publish:
    case nua_i_prack:
    case nua_i_info:
    case nua_i_update:
    case nua_i_message:
    case nua_i_chat:
    case nua_i_subscribe:
    case nua_i_notify:
    case nua_i_method:
    case nua_i_register:
        return true;
    default:
        return false;
    }
}

// Counts a request from outside a dialog; the start of a flood shortens the
// time the stack keeps what it has answered.
void CountRequest(SofiaPort* p)
{
    const int64_t now = MonotonicMs();
    if (now - p->floodWindowStartMs >= kFloodWindowMs) {
        p->floodWindowStartMs = now;
        p->floodWindowRequests = 0;
    }
    if (++p->floodWindowRequests < kFloodRequests)
        return;
    p->floodSeenMs = now;
    if (p->flooded)
        return;
    p->flooded = true;
    nua_set_params(p->nua, NTATAG_SIP_T1X64(kFloodTransactionLifeMs), TAG_END());
    TraceLog(1, "SIP requests flood the port: answered ones are kept %u ms", kFloodTransactionLifeMs);
}

// The usual transaction time once a flood has been over for a while.
void EndFloodWhenCalm(SofiaPort* p)
{
    if (!p->flooded || MonotonicMs() - p->floodSeenMs < kFloodCalmMs)
        return;
    p->flooded = false;
    nua_set_params(p->nua, NTATAG_SIP_T1X64(kTransactionLifeMs), TAG_END());
    TraceLog(1, "SIP flood over: answered requests are kept %u ms again", kTransactionLifeMs);
}

// Whether a call has a handle that has not ended: the port carries one call
// at a time.
bool CallUnderWay(const SofiaPort* p)
{
    for (const SofiaHandle* h : p->handles)
        if (h->kind == KindCall && !h->terminated)
            return true;
    return false;
}

// The stack's answers to the port's own requests: the end of a shutdown and
// the listening point it was asked for. They concern no handle.
bool TakePortAnswer(nua_event_t event, int status, SofiaPort* p, tagi_t tags[])
{
    if (event == nua_r_shutdown) {
        if (status >= 200)
            p->shutdownDone = true;
        return true;
    }
    if (event == nua_r_get_params) {
        const sip_contact_t* contact = nullptr;
        tl_gets(tags, NTATAG_CONTACT_REF(contact), TAG_END());
        if (contact && contact->m_url->url_port)
            p->listenPort = std::atoi(contact->m_url->url_port);
        else if (contact)
            p->listenPort = 5060;
        p->paramsDone = true;
        return true;
    }
    return false;
}

// What the stack has answered by itself needs nothing from the host, and a
// new call while one is under way is refused here: neither makes an event,
// so no flood of them queues anything or waits for a poll.
bool SettledWithoutEvent(nua_event_t event, SofiaPort* p, nua_handle_t* nh, const SofiaHandle* h)
{
    switch (event) {
    case nua_i_options:
    case nua_i_info:
    case nua_i_update:
    case nua_i_message:
    case nua_i_refer:
    case nua_i_method:
    case nua_i_publish:
        if (!h && nh)
            nua_handle_destroy(nh);
        return true;
    case nua_i_invite:
        if (!h && nh && CallUnderWay(p)) {
            nua_respond(nh, SIP_486_BUSY_HERE, TAG_END());
            nua_handle_destroy(nh);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// One event of the stack as its handler sees it: the event for the host is
// filled from the message already; the handler gives it its type and ids and
// pushes it, or drops it.
struct StackEvent {
    SofiaPort* p;
    nua_t* nua;
    nua_handle_t* nh;
    SofiaHandle* h; // null until a handler makes one for a new request
    sip_t const* sip;
    tagi_t* tags;
    int status;
    SipEvent e;
    const sockaddr* source; // where the message came from, when known
};

// Every id of the event names the handle: the host tells calls, dialogs,
// transactions and subscriptions of this port apart by it alone.
void TakeIds(StackEvent& s)
{
    SipEvent& e = s.e;
    e.callId = e.dialogId = e.transactionId = e.subscriptionId = e.registrationId = s.h->id;
}

// A challenge is remembered for the next try; any other final answer ends it.
void FollowChallenge(StackEvent& s)
{
    if (s.status == 401 || s.status == 407)
        RememberChallenge(s.h, s.status, s.sip);
    else if (s.status >= 200)
        ResetChallenge(s.h);
}

void RegisterAnswered(StackEvent& s)
{
    if (!s.h || s.status < 200)
        return;
    s.e.registrationId = s.h->id;
    if (s.status == 401 || s.status == 407) {
        RememberChallenge(s.h, s.status, s.sip);
        s.e.type = SipRegistrationFailure;
        if (CredentialsRefused(s.h)) {
            // Answering again would only repeat the refused credentials.
            s.h->challengePending = false;
            s.e.status = kSipCredentialsRefused;
        }
    } else if (s.status < 300) {
        ResetChallenge(s.h);
        s.e.type = SipRegistrationSuccess;
    } else {
        s.e.type = SipRegistrationFailure;
    }
    Push(s.p, s.e);
}

// The addresses of a URL's host, added to a list.
void AddUrlAddresses(std::vector<sockaddr_storage>& out, const url_t* url)
{
    if (!url || !url->url_host)
        return;
    for (const sockaddr_storage& a : SipHostAddresses(url->url_host))
        out.push_back(a);
}

// Tells the guard who speaks inside the call's dialog: where its
// dialog-forming message came from, the peer's Contact (its remote target)
// and the first hop of the route towards it. Over TLS the connection
// already says who it is, so nothing is registered. A refreshed target
// (a re-INVITE that passed) is added to what is known.
void GuardDialog(StackEvent& s, const char* peerTag, bool uac)
{
    if (s.p->options.secure || !s.h || !s.sip || !s.sip->sip_call_id || !s.sip->sip_call_id->i_id || !peerTag)
        return;
    std::vector<sockaddr_storage> addresses;
    if (s.source) {
        sockaddr_storage a = {};
        const size_t n = s.source->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        std::memcpy(&a, s.source, n);
        addresses.push_back(a);
    }
    if (s.sip->sip_contact)
        AddUrlAddresses(addresses, s.sip->sip_contact->m_url);
    // The first hop: the first Record-Route of a request taken, the last of
    // the answer to an own request (RFC 3261 12.1.1, 12.1.2).
    const sip_record_route_t* hop = s.sip->sip_record_route;
    if (uac)
        for (const sip_record_route_t* r = hop; r; r = r->r_next)
            hop = r;
    if (hop)
        AddUrlAddresses(addresses, hop->r_url);
    if (addresses.empty())
        return;
    if (!s.h->guarded) {
        s.h->dialogCallId = s.sip->sip_call_id->i_id;
        s.h->dialogPeerTag = peerTag;
        s.h->guarded = true;
        s.h->guardAddresses = addresses;
    }
    if (!SipDialogGuardAllow(s.h->dialogCallId, s.h->dialogPeerTag, addresses, uac))
        TraceLog(1, "SIP dialog guard full of answered calls: this call's dialog is not guarded");
}

void InviteArrived(StackEvent& s)
{
    if (!s.h) {
        s.h = NewHandle(s.p, s.nh, KindCall);
        s.h->incoming = true;
        if (s.sip && s.sip->sip_to && s.sip->sip_to->a_url->url_user)
            s.h->contactUser = s.sip->sip_to->a_url->url_user;
        s.e.type = SipCallInvite;
        GuardDialog(s, s.sip && s.sip->sip_from ? s.sip->sip_from->a_tag : nullptr, false);
    } else {
        s.e.type = SipCallReinvite;
        if (s.h->guarded && s.sip && s.sip->sip_contact) {
            std::vector<sockaddr_storage> target;
            AddUrlAddresses(target, s.sip->sip_contact->m_url);
            SipDialogGuardAllow(s.h->dialogCallId, s.h->dialogPeerTag, target);
        }
    }
    TakeIds(s);
    Push(s.p, s.e);
}

void InviteAnswered(StackEvent& s)
{
    if (!s.h || s.status == 100)
        return;
    TakeIds(s);
    FollowChallenge(s);
    const int status = s.status;
    if (status >= 200 && status < 300) {
        s.h->answered = true;
        if (!s.h->guarded && s.e.status == status)
            GuardDialog(s, s.sip && s.sip->sip_to ? s.sip->sip_to->a_tag : nullptr, true);
    }
    const bool challenged = (status == 401 || status == 407) && s.h->challengePending;
    if (status > 100 && status < 200) {
        s.e.type = status == 180 ? SipCallRinging : SipCallProceeding;
    } else if (challenged && ChallengeAnswerable(s.p, s.h)) {
        // The INVITE goes again with credentials: the same call goes on,
        // and the studio's answer to it is this call's answer.
        s.e.type = SipCallProceeding;
        Push(s.p, s.e);
        return;
    } else {
        s.e.type = ClassType(status, SipCallProceeding, SipCallAnswered);
    }
    const bool unanswered = challenged;
    if (unanswered) {
        if (CredentialsRefused(s.h))
            s.e.status = kSipCredentialsRefused;
        s.h->challengePending = false;
    }
    if (s.e.type == SipCallAnswered)
        s.e.dialogId = s.h->id;
    else if (status >= 300)
        s.e.dialogId = 0;
    Push(s.p, s.e);
    if (unanswered && !s.h->terminated) {
        // The stack keeps a challenged INVITE waiting for credentials and
        // never ends the call by itself: it ends here, as the stack's end
        // of a call is reported, and the handle goes at the next wait.
        s.h->terminated = true;
        SipEvent released = s.e;
        released.type = SipCallReleased;
        released.status = kSipNoStatus;
        released.bodyLength = 0;
        released.body[0] = '\0';
        Push(s.p, released);
    }
}

// Requests within a call that the host only hears of.
template <int32_t type>
void CallRequestArrived(StackEvent& s)
{
    if (!s.h)
        return;
    TakeIds(s);
    s.e.type = type;
    Push(s.p, s.e);
}

// BYE, INFO and UPDATE of this side, answered finally.
void CallMessageAnswered(StackEvent& s)
{
    if (!s.h || s.status < 200)
        return;
    TakeIds(s);
    if (s.status == 401 || s.status == 407)
        RememberChallenge(s.h, s.status, s.sip);
    else
        ResetChallenge(s.h);
    s.e.type = ClassType(s.status, SipCallMessageProceeding, SipCallMessageAnswered);
    Push(s.p, s.e);
}

void CallStateChanged(StackEvent& s)
{
    if (!s.h)
        return;
    int state = nua_callstate_init;
    tl_gets(s.tags, NUTAG_CALLSTATE_REF(state), TAG_END());
    if (state == nua_callstate_ready) {
        s.h->answered = true;
        // An answered call keeps its guard whatever else arrives (made
        // again with what it had should strangers have pushed it out).
        if (s.h->guarded &&
            !SipDialogGuardAllow(s.h->dialogCallId, s.h->dialogPeerTag, s.h->guardAddresses, true))
            TraceLog(1, "SIP dialog guard full of answered calls: this call's dialog is not guarded");
    }
    if (state == nua_callstate_terminated && !s.h->terminated) {
        // Dropped at the next wait, so answers still on their way reach it.
        s.h->terminated = true;
        TakeIds(s);
        s.e.type = SipCallReleased;
        s.e.status = kSipNoStatus;
        Push(s.p, s.e);
    }
}

void SubscribeAnswered(StackEvent& s)
{
    if (!s.h || s.status == 100)
        return;
    TakeIds(s);
    FollowChallenge(s);
    s.e.type = ClassType(s.status, SipSubscriptionProceeding, SipSubscriptionAnswered);
    Push(s.p, s.e);
}

void NotifyArrived(StackEvent& s)
{
    if (!s.h) {
        if (s.nh)
            nua_handle_destroy(s.nh);
        return;
    }
    TakeIds(s);
    s.e.type = SipSubscriptionNotify;
    Push(s.p, s.e);
}

void SubscribeArrived(StackEvent& s)
{
    if (!s.h) {
        s.h = NewHandle(s.p, s.nh, KindInSubscription);
        s.h->incoming = true;
        if (s.sip && s.sip->sip_to) {
            char uri[kSipUriSize];
            UrlUserHost(uri, sizeof(uri), s.sip->sip_to->a_url);
            s.h->localUri = uri;
            if (s.sip->sip_to->a_url->url_user)
                s.h->contactUser = s.sip->sip_to->a_url->url_user;
        }
    }
    // Answered later, from the host's poll: the request is kept for it.
    if (s.h->hasSaved)
        nua_destroy_event(s.h->saved);
    s.h->hasSaved = nua_save_event(s.nua, s.h->saved) != 0;
    TakeIds(s);
    s.e.type = SipInSubscriptionNew;
    Push(s.p, s.e);
}

void NotifyAnswered(StackEvent& s)
{
    if (!s.h || s.status < 200)
        return;
    TakeIds(s);
    s.e.type = ClassType(s.status, SipNotificationProceeding, SipNotificationAnswered);
    Push(s.p, s.e);
}

// Calls and registrations end through their own events; any other handle
// is done with once the stack has ended it.
void HandleTerminated(StackEvent& s)
{
    if (s.h && s.h->kind != KindCall && s.h->kind != KindRegister)
        s.h->terminated = true;
}

struct EventHandler {
    nua_event_t event;
    void (*handle)(StackEvent&);
};

// The events the host hears of; the stack's other events end with it.
constexpr EventHandler kEventHandlers[] = {
    {nua_r_register, RegisterAnswered},
    {nua_r_unregister, RegisterAnswered},
    {nua_i_invite, InviteArrived},
    {nua_r_invite, InviteAnswered},
    {nua_i_ack, CallRequestArrived<SipCallAck>},
    {nua_i_cancel, CallRequestArrived<SipCallCancelled>},
    {nua_i_bye, CallRequestArrived<SipCallClosed>},
    {nua_r_bye, CallMessageAnswered},
    {nua_r_info, CallMessageAnswered},
    {nua_r_update, CallMessageAnswered},
    {nua_i_state, CallStateChanged},
    {nua_r_subscribe, SubscribeAnswered},
    {nua_r_unsubscribe, SubscribeAnswered},
    {nua_i_notify, NotifyArrived},
    {nua_i_subscribe, SubscribeArrived},
    {nua_r_notify, NotifyAnswered},
    {nua_i_terminated, HandleTerminated},
};

void Callback(nua_event_t event, int status, char const* phrase, nua_t* nua, SofiaPort* p, nua_handle_t* nh,
              SofiaHandle* h, sip_t const* sip, tagi_t tags[])
{
    if (!p || TakePortAnswer(event, status, p, tags))
        return;
    // A flood comes from outside any dialog (requests inside one come from a
    // peer the port knows, such as a presence server's NOTIFYs).
    if (!h && IsIncomingRequest(event))
        CountRequest(p);
    if (SettledWithoutEvent(event, p, nh, h))
        return;

    StackEvent s{p, nua, nh, h, sip, tags, status, SipEvent(), nullptr};
    SipEventClear(&s.e);
    const bool response = event >= nua_r_set_params;
    // A response the stack made up itself did not come from the peer.
    std::unique_ptr<HeldResponse> held;
    if ((response && sip && sip->sip_status) || (event == nua_i_invite && sip))
        held.reset(new HeldResponse(nua));
    s.source = held ? held->Source() : nullptr;
    const bool fromPeer = response && held && held->FromNetwork();
    s.e.status = response ? (fromPeer ? status : kSipNoStatus) : kSipNoStatus;
    std::snprintf(s.e.text, sizeof(s.e.text), "%d %s", status, phrase ? phrase : "");
    FillFromMessage(&s.e, sip, response);

    for (const EventHandler& handler : kEventHandlers)
        if (handler.event == event) {
            handler.handle(s);
            return;
        }
}

// --- Operations -----------------------------------------------------------------

SofiaPort* Impl(void* port)
{
    return static_cast<SofiaPort*>(port);
}

void StepUntil(SofiaPort* p, bool* flag, int32_t ms)
{
    const int64_t end = MonotonicMs() + ms;
    while (!*flag) {
        const int64_t left = end - MonotonicMs();
        if (left <= 0)
            break;
        su_root_step(p->root, su_duration_t(left > 50 ? 50 : left));
    }
}

void Stop(void* port);

struct AbandonedStack {
    nua_t* nua;
    su_root_t* root;
};

// Stacks that could not be ended (process-wide, GUI thread only).
std::vector<AbandonedStack>& AbandonedStacks()
{
    static std::vector<AbandonedStack> stacks;
    return stacks;
}

int32_t Start(void* port, const SipStackOptions* options)
{
    SofiaPort* p = Impl(port);
    if (p->started)
        return 0;
    SuInitOnce();
    p->options = *options;
    p->userAgent = options->userAgent ? options->userAgent : "";
    p->contactDisplay = options->contactDisplayName ? options->contactDisplayName : "";
    p->bindAddress = options->bindAddress ? options->bindAddress : "";
    p->options.userAgent = nullptr;
    p->options.contactDisplayName = nullptr;
    p->options.bindAddress = nullptr;
    p->options.tlsCaFile = nullptr;
    p->listenPort = 0;
    p->shutdownDone = false;
    p->paramsDone = false;
    p->flooded = false;
    p->floodWindowStartMs = 0;
    p->floodWindowRequests = 0;

    std::string host = p->bindAddress;
    if (host.empty())
        host = options->ipv6 ? "::" : "0.0.0.0";
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    std::string url;
    if (options->secure)
        url = "sips:" + host + ":0";
    else
        url = "sip:" + host + ":0;transport=" + (options->transport == kSipOverTcp ? "tcp" : "udp");

    p->root = su_root_create(p);
    if (!p->root)
        return -1;
    if (options->secure)
        p->certificateDir = SipTlsMakeFolder(options->tlsCaFile);

    // Verifying: the chain against the CA list, and the host the request
    // goes to against the certificate's names.
    const unsigned verify = options->tlsVerify ? unsigned(TPTLS_VERIFY_SUBJECTS_OUT) : unsigned(TPTLS_VERIFY_NONE);
    const std::string supported = options->sessionExpires > 0 ? "timer" : "";
    const unsigned keepAlive = options->keepAliveMs > 0 ? unsigned(options->keepAliveMs) : 0;
    const unsigned idleMs = keepAlive * 2 > kIdleConnectionMs ? keepAlive * 2 : kIdleConnectionMs;
    p->nua = nua_create(
        p->root, Callback, p, NUTAG_URL(url.c_str()), NUTAG_MEDIA_ENABLE(0), NUTAG_AUTOANSWER(0),
        NUTAG_AUTOALERT(0), NUTAG_AUTOACK(1), NUTAG_ENABLEMESSAGE(1), NUTAG_ALLOW_EVENTS("presence"),
        NUTAG_APPL_METHOD("SUBSCRIBE"), NUTAG_PATH_ENABLE(0), NUTAG_SERVICE_ROUTE_ENABLE(0), NUTAG_OUTBOUND("no-natify no-options-keepalive no-validate no-use-rport"),
        SIPTAG_USER_AGENT_STR(p->userAgent.empty() ? nullptr : p->userAgent.c_str()),
        NUTAG_KEEPALIVE(unsigned(options->keepAliveMs)), NUTAG_SESSION_TIMER(unsigned(options->sessionExpires)),
        NUTAG_SESSION_REFRESHER(options->sessionExpires > 0 ? nua_local_refresher : nua_no_refresher),
        NUTAG_SUPPORTED(supported.c_str()),
        TPTAG_TOS(options->dscp > 0 ? (options->dscp & 0x3F) << 2 : 0), NTATAG_USE_SRV(options->dnsSrv != 0),
        TPTAG_IDLE(idleMs),
        NTATAG_USE_NAPTR(options->dnsSrv != 0),
        TAG_IF(options->secure && !p->certificateDir.empty(), NUTAG_CERTIFICATE_DIR(p->certificateDir.c_str())),
        TAG_IF(options->secure, TPTAG_TLS_VERIFY_POLICY(verify)),
        // 0: any TLS version the library offers (1 would be TLS 1.0 only).
        TAG_IF(options->secure, TPTAG_TLS_VERSION(0)),
        TAG_END());
    if (!p->nua) {
        TraceLog(1, "SIP stack could not listen on %s", url.c_str());
        su_root_destroy(p->root);
        p->root = nullptr;
        SipTlsRemoveFolder(p->certificateDir);
        p->certificateDir.clear();
        return -1;
    }
    // Requests and call answers name their Allow sets themselves; what the
    // stack accepts besides is SUBSCRIBE, for the own presence.
    nua_set_params(p->nua,
                   SIPTAG_ALLOW_STR("INVITE, ACK, BYE, OPTIONS, CANCEL, INFO, UPDATE, REFER, NOTIFY, MESSAGE, SUBSCRIBE"),
                   SIPTAG_SUPPORTED_STR(supported.empty() ? nullptr : supported.c_str()), TAG_END());
    // The stack writes the Contact's display name as it stands, so only a
    // name of tokens and blanks goes there (the From keeps the quoted one).
    const std::string contactName = ContactDisplayName(p->contactDisplay);
    if (!contactName.empty())
        nua_set_params(p->nua, NUTAG_M_DISPLAY(contactName.c_str()), TAG_END());
    p->started = true;
    nua_get_params(p->nua, TAG_ANY(), TAG_END());
    StepUntil(p, &p->paramsDone, kParamsWaitMs);
    if (p->listenPort <= 0) {
        TraceLog(1, "SIP stack has no listening port");
        Stop(port);
        return -1;
    }
    return 0;
}

void Stop(void* port)
{
    SofiaPort* p = Impl(port);
    if (!p->started)
        return;
    p->shutdownDone = false;
    nua_shutdown(p->nua);
    StepUntil(p, &p->shutdownDone, p->options.shutdownWaitMs);
    // Whatever still waits (a request over a connection that never came up)
    // is dropped with its handle, so the stack can end.
    while (!p->handles.empty())
        DropHandle(p, p->handles.back());
    if (!p->shutdownDone) {
        nua_shutdown(p->nua);
        StepUntil(p, &p->shutdownDone, kForcedShutdownWaitMs);
    }
    if (p->shutdownDone) {
        nua_destroy(p->nua);
        su_root_destroy(p->root);
    } else {
        // A request stuck on a transport that never came up keeps the stack
        // from ending; freeing it now is not safe, so it is kept aside.
        TraceLog(1, "SIP stack did not end its transactions; left to end by itself");
        AbandonedStacks().push_back({p->nua, p->root});
    }
    p->nua = nullptr;
    p->root = nullptr;
    SipEventQueueClear(&p->events);
    p->started = false;
    p->listenPort = 0;
    p->masqueradeAddress.clear();
    p->masqueradePort = 0;
    for (Credentials& c : p->credentials)
        std::fill(c.password.begin(), c.password.end(), '\0');
    p->credentials.clear();
    SipTlsRemoveFolder(p->certificateDir);
    p->certificateDir.clear();
}

int32_t ListenPort(void* port)
{
    return Impl(port)->listenPort;
}

int32_t GuessLocalIp(void* port, int32_t family, char* out, int32_t size)
{
    (void)port;
    if (size <= 0)
        return -1;
    out[0] = '\0';
    const int af = family == 23 ? AF_INET6 : AF_INET;
    ifaddrs* list = nullptr;
    std::string found;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
            if (!a->ifa_addr || a->ifa_addr->sa_family != af || !(a->ifa_flags & IFF_UP) ||
                (a->ifa_flags & IFF_LOOPBACK))
                continue;
            char text[INET6_ADDRSTRLEN] = {};
            const void* addr = af == AF_INET ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr)
                                             : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ifa_addr)->sin6_addr);
            if (af == AF_INET6 && IN6_IS_ADDR_LINKLOCAL(static_cast<const in6_addr*>(addr)))
                continue;
            if (inet_ntop(af, addr, text, sizeof(text)))
                found = text;
        }
        freeifaddrs(list);
    }
    if (found.empty())
        found = af == AF_INET ? "127.0.0.1" : "::1";
    if (int32_t(found.size()) >= size)
        return -1;
    std::memcpy(out, found.c_str(), found.size() + 1);
    return 0;
}

void MasqueradeContact(void* port, const char* address, int32_t contactPort)
{
    SofiaPort* p = Impl(port);
    p->masqueradeAddress = address ? address : "";
    p->masqueradePort = contactPort;
}

int32_t AddAuthentication(void* port, const char* user, const char* password)
{
    if (!user || !user[0])
        return -1;
    Impl(port)->credentials.push_back({user, password ? password : ""});
    return 0;
}

// Sends the REGISTER held in the handle.
void SendRegister(SofiaPort* p, SofiaHandle* h)
{
    const std::string contact = ContactFor(p, h->contactUser);
    nua_register(h->nh, NUTAG_REGISTRAR(URL_STRING_MAKE(h->registrar.c_str())),
                 SIPTAG_EXPIRES_STR(h->expires.c_str()),
                 TAG_IF(!h->contactUser.empty(), NUTAG_M_USERNAME(h->contactUser.c_str())),
                 TAG_IF(h->withAllow, SIPTAG_ALLOW_STR(h->allow.c_str())),
                 TAG_IF(!contact.empty(), SIPTAG_CONTACT_STR(contact.c_str())), TAG_END());
}

// Starts the own check of the registrar's certificate when the stack
// verifies certificates and the host the stack will connect to is known
// here: an address, or a name the system resolves (with SRV look-ups the
// stack may go elsewhere, and its own check alone decides). False when no
// check runs.
bool StartCertificateCheck(SofiaPort* p, SofiaHandle* h)
{
    h->check.reset();
    if (!p->options.secure || !p->options.tlsVerify || p->certificateDir.empty())
        return false;
    su_home_t home[1] = {SU_HOME_INIT(home)};
    const url_t* url = url_make(home, h->registrar.c_str());
    std::string host = url && url->url_host ? url->url_host : "";
    const int port = url && url->url_port ? std::atoi(url->url_port) : kSipTlsDefaultPort;
    const bool maddr = url && url->url_params && url_has_param(url, "maddr");
    su_home_deinit(home);
    if (host.empty() || maddr || (p->options.dnsSrv && !SipTlsHostIsAddress(host)))
        return false;
    std::unique_ptr<SipTlsCheck> check(new SipTlsCheck());
    if (!check->Start(host, port, p->options.ipv6 != 0, p->certificateDir + "/cafile.pem", kCertificateCheckMs))
        return false;
    h->check = std::move(check);
    h->checkedHost = host;
    h->checkedPort = port;
    return true;
}

// A registrar reached by its address whose certificate names that address
// in an IP subject alternative name, as the own check has just verified:
// the stack builds its list of a certificate's names from the common name
// and the DNS and URI names only (it looks for IP names under a label the
// TLS library no longer uses), so its name check would refuse this
// certificate and close the connection without a word. For this
// registration only, the registrar is reached as the next hop named "*"
// with the address as maddr: the stack connects to the address, still
// verifies the chain against the CA list and the dates, and takes "*" as
// a name any certificate matches, so its name check is not what decides;
// the own check has decided it, by the rules the stack cannot apply. No
// header carries the next hop (the stack's outbound proxy adds no Route),
// and every other destination keeps the stack's full check.
void PassAddressRegistrar(SofiaHandle* h)
{
    const std::string& host = h->checkedHost;
    const bool bare6 = host.find(':') != std::string::npos && host.front() != '[';
    const std::string hop =
        "sips:*:" + std::to_string(h->checkedPort) + ";maddr=" + (bare6 ? "[" + host + "]" : host);
    nua_set_hparams(h->nh, NUTAG_PROXY(URL_STRING_MAKE(hop.c_str())), TAG_END());
}

int32_t CertificateStatus(SipTlsVerdict verdict)
{
    switch (verdict) {
    case SipTlsNotTrusted: return kSipCertificateNotTrusted;
    case SipTlsNameMismatch: return kSipCertificateNameMismatch;
    case SipTlsExpired: return kSipCertificateExpired;
    default: return 0;
    }
}

// Advances the running certificate checks: a registration whose registrar
// passed (or gave no verdict) is sent; one refused fails at once, with the
// reason, and its REGISTER never goes out. True while a check still runs.
bool StepCertificateChecks(SofiaPort* p)
{
    bool running = false;
    for (SofiaHandle* h : p->handles) {
        if (!h->check)
            continue;
        const SipTlsVerdict verdict = h->check->Step();
        if (verdict == SipTlsChecking) {
            running = true;
            continue;
        }
        const bool namedByAddress = verdict == SipTlsTrusted && h->check->namedByAddress();
        h->check.reset();
        h->refusedStatus = CertificateStatus(verdict);
        if (!h->refusedStatus) {
            if (namedByAddress)
                PassAddressRegistrar(h);
            SendRegister(p, h);
            continue;
        }
        SipEvent e;
        SipEventClear(&e);
        e.type = SipRegistrationFailure;
        e.registrationId = h->id;
        e.status = h->refusedStatus;
        std::snprintf(e.text, sizeof(e.text), "%s",
                      verdict == SipTlsNotTrusted    ? "TLS certificate not trusted"
                      : verdict == SipTlsNameMismatch ? "TLS certificate names another host"
                                                      : "TLS certificate expired");
        Push(p, e);
    }
    return running;
}

int32_t RegisterStart(void* port, const SipRegisterRequest* r)
{
    SofiaPort* p = Impl(port);
    if (!p->started || !r->identity || !r->registrar)
        return -1;
    SofiaHandle* h = NewRequestHandle(p, r->identity, r->identity, r->registrar, KindRegister);
    if (!h)
        return -1;
    if (r->user && r->user[0])
        h->credentials = {r->user, r->password ? r->password : ""};
    h->registrar = r->registrar;
    h->expires = std::to_string(r->expires);
    h->withAllow = r->allow != nullptr;
    h->allow = r->allow ? r->allow : "";
    if (!StartCertificateCheck(p, h))
        SendRegister(p, h);
    return h->id;
}

int32_t RegisterSend(void* port, int32_t id, int32_t expires)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, id);
    if (!p->started || !h || h->kind != KindRegister)
        return -1;
    if (h->check || h->refusedStatus) {
        // Nothing went out for it: a removal is done at once; a refresh
        // checks the registrar's certificate again first.
        h->check.reset();
        h->refusedStatus = 0;
        if (expires <= 0) {
            SipEvent e;
            SipEventClear(&e);
            e.type = SipRegistrationSuccess;
            e.registrationId = h->id;
            std::snprintf(e.text, sizeof(e.text), "%s", "not registered");
            Push(p, e);
            return 0;
        }
        h->expires = std::to_string(expires);
        if (!StartCertificateCheck(p, h))
            SendRegister(p, h);
        return 0;
    }
    if (expires <= 0) {
        nua_unregister(h->nh, TAG_END());
    } else {
        const std::string e = std::to_string(expires);
        nua_register(h->nh, SIPTAG_EXPIRES_STR(e.c_str()), TAG_END());
    }
    return 0;
}

int32_t Invite(void* port, const SipInviteRequest* r)
{
    SofiaPort* p = Impl(port);
    if (!p->started || !r->to || !r->from)
        return -1;
    SofiaHandle* h = NewRequestHandle(p, r->from, r->to, r->to, KindCall);
    if (!h)
        return -1;
    const std::string contact = ContactFor(p, h->contactUser);
    nua_invite(h->nh, TAG_IF(r->subject, SIPTAG_SUBJECT_STR(r->subject)),
               TAG_IF(!h->contactUser.empty(), NUTAG_M_USERNAME(h->contactUser.c_str())),
               TAG_IF(r->sdp.body, SIPTAG_CONTENT_TYPE_STR("application/sdp")),
               TAG_IF(r->sdp.body, SIPTAG_PAYLOAD_STR(r->sdp.body)),
               TAG_IF(r->sdp.allow, SIPTAG_ALLOW_STR(r->sdp.allow)),
               TAG_IF(!contact.empty(), SIPTAG_CONTACT_STR(contact.c_str())), TAG_END());
    return h->id;
}

int32_t AnswerCall(void* port, int32_t transactionId, int32_t status, const SipSdpMessage* sdp)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, transactionId);
    if (!p->started || !h || h->kind != KindCall || h->terminated)
        return -1;
    const bool withBody = sdp && sdp->body && status >= 200 && status < 300;
    const std::string contact = ContactFor(p, h->contactUser);
    nua_respond(h->nh, status, sip_status_phrase(status), TAG_IF(withBody, SIPTAG_CONTENT_TYPE_STR("application/sdp")),
                TAG_IF(withBody, SIPTAG_PAYLOAD_STR(withBody ? sdp->body : "")),
                TAG_IF(sdp && sdp->allow && sdp->allow[0], SIPTAG_ALLOW_STR(sdp && sdp->allow ? sdp->allow : "")),
                TAG_IF(!contact.empty() && status < 300, SIPTAG_CONTACT_STR(contact.c_str())), TAG_END());
    if (status >= 200 && status < 300)
        h->answered = true;
    return 0;
}

int32_t TerminateCall(void* port, int32_t callId, int32_t dialogId)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, dialogId > 0 ? dialogId : callId);
    if (!h)
        h = FindHandle(p, callId);
    if (!p->started || !h || h->kind != KindCall || h->terminated)
        return -1;
    if (h->answered)
        nua_bye(h->nh, TAG_END());
    else if (h->incoming)
        nua_respond(h->nh, SIP_603_DECLINE, TAG_END());
    else
        nua_cancel(h->nh, TAG_END());
    return 0;
}

int32_t Subscribe(void* port, const SipSubscribeRequest* r)
{
    SofiaPort* p = Impl(port);
    if (!p->started || !r->to || !r->from)
        return -1;
    SofiaHandle* h = NewRequestHandle(p, r->from, r->to, r->to, KindSubscribe);
    if (!h)
        return -1;
    const std::string contact = ContactFor(p, h->contactUser);
    const std::string expires = std::to_string(r->expires);
    nua_subscribe(h->nh, SIPTAG_EVENT_STR(r->event), SIPTAG_EXPIRES_STR(expires.c_str()),
                  TAG_IF(r->accept, SIPTAG_ACCEPT_STR(r->accept)),
                  TAG_IF(!contact.empty(), SIPTAG_CONTACT_STR(contact.c_str())), TAG_END());
    return h->id;
}

int32_t SubscriptionEnd(void* port, int32_t dialogId)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, dialogId);
    if (!p->started || !h || h->kind != KindSubscribe)
        return -1;
    nua_unsubscribe(h->nh, SIPTAG_EXPIRES_STR("0"), TAG_END());
    return 0;
}

int32_t SubscriptionRemove(void* port, int32_t dialogId)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, dialogId);
    if (!h || h->kind != KindSubscribe)
        return -1;
    DropHandle(p, h);
    return 0;
}

int32_t AnswerSubscribe(void* port, int32_t transactionId, int32_t status)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, transactionId);
    if (!p->started || !h || h->kind != KindInSubscription)
        return -1;
    if (!h->hasSaved)
        return -1;
    const std::string contact = ContactFor(p, h->contactUser);
    nua_respond(h->nh, status, sip_status_phrase(status), NUTAG_WITH_SAVED(h->saved),
                TAG_IF(!contact.empty() && status < 300, SIPTAG_CONTACT_STR(contact.c_str())), TAG_END());
    nua_destroy_event(h->saved);
    h->hasSaved = false;
    if (status >= 200 && status < 300)
        h->answered = true;
    else if (status >= 300 && !h->answered)
        DropHandle(p, h);   // a refused subscriber leaves nothing behind, however many come
    return 0;
}

int32_t Notify(void* port, int32_t dialogId, const char* contentType, const char* body)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, dialogId);
    if (!p->started || !h || h->kind != KindInSubscription || h->terminated)
        return -1;
    nua_notify(h->nh, NUTAG_SUBSTATE(nua_substate_active), SIPTAG_EVENT_STR("presence"),
               TAG_IF(contentType, SIPTAG_CONTENT_TYPE_STR(contentType)), TAG_IF(body, SIPTAG_PAYLOAD_STR(body)),
               TAG_END());
    return 0;
}

int32_t DialogLocalUri(void* port, int32_t dialogId, char* out, int32_t size)
{
    SofiaHandle* h = FindHandle(Impl(port), dialogId);
    if (size <= 0)
        return -1;
    out[0] = '\0';
    if (!h || h->localUri.empty() || int32_t(h->localUri.size()) >= size)
        return -1;
    std::memcpy(out, h->localUri.c_str(), h->localUri.size() + 1);
    return 0;
}

int32_t WaitEvent(void* port, int32_t ms, SipEvent* event)
{
    SofiaPort* p = Impl(port);
    if (!p->started)
        return 0;
    for (size_t i = p->handles.size(); i-- > 0;)
        if (p->handles[i]->terminated && p->handles[i]->kind == KindCall)
            DropHandle(p, p->handles[i]);
    // What the stack has handed over joins the queue at every take, queued
    // or not: it never piles up unbounded in front of the queue while the
    // poll works through what waits.
    su_root_step(p->root, 0);
    EndFloodWhenCalm(p);
    bool checking = StepCertificateChecks(p);
    if (p->events.count == 0) {
        const int64_t end = MonotonicMs() + (ms > 0 ? ms : 0);
        while (p->events.count == 0) {
            const int64_t left = end - MonotonicMs();
            if (left <= 0)
                break;
            su_root_step(p->root, su_duration_t(checking && left > kCheckStepMs ? kCheckStepMs : left));
            if (checking)
                checking = StepCertificateChecks(p);
        }
    }
    return SipEventQueuePop(&p->events, event) ? 1 : 0;
}

void AutomaticAction(void* port)
{
    SofiaPort* p = Impl(port);
    if (!p->started)
        return;
    for (size_t i = 0; i < p->handles.size(); ++i)
        if (p->handles[i]->challengePending)
            Authenticate(p, p->handles[i]);
}

int32_t DefaultAction(void* port, const SipEvent* event)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, event->callId > 0 ? event->callId : event->registrationId);
    if (!p->started || !h)
        return -1;
    if ((event->status == 401 || event->status == 407) && h->challengePending)
        return Authenticate(p, h) ? 0 : -1;
    return 0;
}

void Destroy(void* port)
{
    SofiaPort* p = Impl(port);
    Stop(port);
    SipEventQueueDestroy(&p->events);
    delete p;
}

const SipPortOps kSofiaOps = {
    Start,          Stop,         ListenPort,         GuessLocalIp,       MasqueradeContact, AddAuthentication,
    RegisterStart,  RegisterSend, Invite,             AnswerCall,         TerminateCall,
    Subscribe,      SubscriptionEnd, SubscriptionRemove, AnswerSubscribe, Notify,            DialogLocalUri,
    WaitEvent,      AutomaticAction, DefaultAction,   Destroy,
};

} // namespace

SipPort* SipPortSofiaCreate()
{
    auto* p = new SofiaPort();
    if (!SipEventQueueCreate(&p->events, kSipEventQueueCapacity)) {
        delete p;
        return nullptr;
    }
    p->port.ops = &kSofiaOps;
    p->port.impl = p;
    return &p->port;
}

bool SipChallengeStale(const char* value)
{
    if (!value)
        return false;
    // RFC 2617 3.2.1 writes it as a token; servers quote it as well.
    std::string text = value;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return strcasecmp(text.c_str(), "true") == 0;
}
