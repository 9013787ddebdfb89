// The SIP port behind NAT (RFC 3581, RFC 5626): how the stack keeps the
// registration's path through a router open and notices when it changed or
// died. Requests carry "rport", so the registrar answers to the address and
// port the router gave; the stack puts the public address the registrar saw
// ("received", "rport") into the Contact it registers, and registers again
// when a later answer shows another one; while registered it sends an
// OPTIONS to the registrar every keep-alive interval (any answer keeps the
// router's mapping and tells the public address again). A keep-alive that
// goes unanswered means the path to the registrar is gone: the registration
// fails, and the user agent registers again by itself (rovad.cpp).
#include "engine/signalling/sipportsofia_internal.h"

namespace sofiaport {

// "validate" is left off: it sends an OPTIONS to the own address of record
// through the provider, which many providers do not route, and when that
// probe times out once the stack stops every keep-alive for good.
const char* OutboundOptions(unsigned keepAliveMs)
{
    return keepAliveMs > 0 ? "natify options-keepalive no-validate use-rport"
                           : "natify no-options-keepalive no-validate use-rport";
}

void KeepAliveToRegistrar(SofiaPort* p, SofiaHandle* h)
{
    // The keep-alives are addressed to the account's address of record and
    // follow the registration's route; without one (the stack resolves the
    // registrar itself) the registrar is made their next hop, so they take
    // the REGISTER's path through the router even when the address of
    // record names no port or another host.
    if (!SystemRoute(p, h->registrar.c_str()).empty())
        return;
    nua_set_hparams(h->nh, NUTAG_PROXY(URL_STRING_MAKE(h->registrar.c_str())), TAG_END());
}

bool OutboundFailure(const SofiaHandle* h, int status, SipEvent* e)
{
    // 1xx: the stack noticed a NAT or a changed mapping and registers the
    // public address by itself; only a failure concerns the host.
    if (!h || h->kind != KindRegister || status < 300)
        return false;
    TraceLog(1, "SIP keep-alive to the registrar failed: %d", status);
    e->type = SipRegistrationFailure;
    e->registrationId = h->id;
    e->status = kSipNoStatus;
    std::snprintf(e->text, sizeof(e->text), "%s", "keep-alive unanswered");
    return true;
}

} // namespace sofiaport
