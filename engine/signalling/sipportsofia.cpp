#include "engine/signalling/sipportsofia.h"

#include "engine/signalling/sipportsofia_internal.h"

namespace sofiaport {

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

void RememberRegistrar(SofiaPort* p, const sockaddr* source)
{
    if (!source || FromRegistrar(p, source) || p->registrarAddresses.size() >= kRegistrarAddresses)
        return;
    sockaddr_storage a = {};
    std::memcpy(&a, source, source->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in));
    p->registrarAddresses.push_back(a);
}

bool FromRegistrar(const SofiaPort* p, const sockaddr* source)
{
    for (const sockaddr_storage& a : p->registrarAddresses)
        if (SipSameHost(reinterpret_cast<const sockaddr*>(&a), source))
            return true;
    return false;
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
    // The stack shortens a keep-alive interval by this much (its deferrable
    // timers may come that late); the poll steps the root every 100 ms, so
    // a short deferral keeps the interval what was asked.
    su_root_set_max_defer(p->root, kMaxTimerDeferMs);
    if (options->secure)
        p->certificateDir = SipTlsMakeFolder(options->tlsCaFile);

    // Verifying: the chain against the CA list, and the host the request
    // goes to against the certificate's names.
    const unsigned verify = options->tlsVerify ? unsigned(TPTLS_VERIFY_SUBJECTS_OUT) : unsigned(TPTLS_VERIFY_NONE);
    const std::string supported = options->sessionExpires > 0 ? "timer" : "";
    const unsigned keepAlive = options->keepAliveMs > 0 ? unsigned(options->keepAliveMs) : 0;
    // Idle connections are closed (anyone may open and hold one); how long
    // one that carries a call or a registration must live: sipintervals.h.
    const unsigned idleMs = SipIdleConnectionMs(keepAlive, options->registerExpiry);
    p->nua = nua_create(
        p->root, Callback, p, NUTAG_URL(url.c_str()), NUTAG_MEDIA_ENABLE(0), NUTAG_AUTOANSWER(0),
        NUTAG_AUTOALERT(0), NUTAG_AUTOACK(1), NUTAG_ENABLEMESSAGE(1), NUTAG_ALLOW_EVENTS("presence"),
        NUTAG_APPL_METHOD("SUBSCRIBE"), NUTAG_PATH_ENABLE(0), NUTAG_SERVICE_ROUTE_ENABLE(0),
        NUTAG_OUTBOUND(OutboundOptions(keepAlive)), NTATAG_CLIENT_RPORT(1),
        SIPTAG_USER_AGENT_STR(p->userAgent.empty() ? nullptr : p->userAgent.c_str()),
        NUTAG_KEEPALIVE(keepAlive), NUTAG_SESSION_TIMER(unsigned(options->sessionExpires)),
        NUTAG_SESSION_REFRESHER(options->sessionExpires > 0 ? nua_local_refresher : nua_no_refresher),
        // RFC 4028's least session interval: a peer asking 90 s is taken at
        // its word (the stack's own least, 120 s, would time the refreshes
        // after a session the peer ends at 90 s).
        NUTAG_MIN_SE(kLeastSessionSeconds),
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
                   SIPTAG_ALLOW_STR(kSipAllowedMethods),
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
    p->registrarAddresses.clear();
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
    WaitEvent,      AutomaticAction, DefaultAction,   Destroy,         Reoffer,
};

} // namespace sofiaport

SipPort* SipPortSofiaCreate()
{
    auto* p = new SofiaPort();
    if (!SipEventQueueCreate(&p->events, kSipEventQueueCapacity)) {
        delete p;
        return nullptr;
    }
    p->port.ops = &sofiaport::kSofiaOps;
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
