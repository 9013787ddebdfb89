// The SIP port's registrations: the accounts' credentials, the REGISTER and
// its refreshes, and over TLS the own check of the registrar's certificate
// that holds the REGISTER until it passes.
#include "engine/signalling/sipportsofia_internal.h"

namespace sofiaport {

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
    h->identity = r->identity;
    h->expires = std::to_string(r->expires);
    h->withAllow = r->allow != nullptr;
    h->allow = r->allow ? r->allow : "";
    KeepAliveToRegistrar(p, h);
    if (!StartCertificateCheck(p, h))
        SendRegister(p, h);
    return h->id;
}

// A registration that failed goes again on a fresh handle of the same id
// (see SofiaHandle::registrationFailed).
bool RenewRegistrationHandle(SofiaPort* p, SofiaHandle* h)
{
    const std::string route = SystemRoute(p, h->registrar.c_str());
    nua_handle_t* fresh =
        nua_handle(p->nua, nullptr, SIPTAG_FROM_STR(h->identity.c_str()), SIPTAG_TO_STR(h->identity.c_str()),
                   TAG_IF(!route.empty(), NUTAG_INITIAL_ROUTE_STR(route.c_str())), TAG_END());
    if (!fresh)
        return false;
    nua_handle_bind(h->nh, nullptr);
    nua_handle_destroy(h->nh);
    h->nh = fresh;
    nua_handle_bind(fresh, h);
    ResetChallenge(h);
    h->registrationFailed = false;
    KeepAliveToRegistrar(p, h);
    return true;
}

// A removal with nothing at the registrar to remove is done at once: the
// registration's success, "not registered".
void PushNotRegistered(SofiaPort* p, const SofiaHandle* h)
{
    SipEvent e;
    SipEventClear(&e);
    e.type = SipRegistrationSuccess;
    e.registrationId = h->id;
    std::snprintf(e.text, sizeof(e.text), "%s", "not registered");
    Push(p, e);
}

int32_t RegisterSend(void* port, int32_t id, int32_t expires)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, id);
    if (!p->started || !h || h->kind != KindRegister)
        return -1;
    h->removing = expires <= 0;
    if (h->registrationFailed && !h->check && !h->refusedStatus) {
        if (expires <= 0) {
            // Nothing is registered: the stack ended it after the failure.
            PushNotRegistered(p, h);
            return 0;
        }
        if (!RenewRegistrationHandle(p, h))
            return -1;
        h->registrationFailed = false;
        h->expires = std::to_string(expires);
        if (!StartCertificateCheck(p, h))
            SendRegister(p, h);
        return 0;
    }
    if (h->check || h->refusedStatus) {
        // Nothing went out for it: a removal is done at once; a refresh
        // checks the registrar's certificate again first.
        h->check.reset();
        h->refusedStatus = 0;
        if (expires <= 0) {
            PushNotRegistered(p, h);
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

} // namespace sofiaport
