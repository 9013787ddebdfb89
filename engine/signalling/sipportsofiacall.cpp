// The SIP port's calls and subscriptions: INVITE, its answer and its end;
// SUBSCRIBE, its answer, its end and NOTIFY; the local party of a dialog.
#include "engine/signalling/sipportsofia_internal.h"

namespace sofiaport {

// Starts an outgoing call on a new handle, with its request going to the To address, and returns
// the handle's id, which later calls take as the call's id and dialog id. It returns -1 when the
// port is not started, From or To is missing, or no handle could be made.
int32_t Invite(void* port, const SipInviteRequest* r)
{
    SofiaPort* p = Impl(port);
    if (!p->started || !r->to || !r->from)
        return -1;
    SofiaHandle* h = NewRequestHandle(p, r->from, r->to, r->to, KindCall);
    if (!h)
        return -1;
    // When the own Contact comes back empty, no Contact tag is passed to the stack.
    const std::string contact = ContactFor(p, h->contactUser);
    // RFC 4028: a peer (a border controller) may then ask this side to
    // refresh the session, which the stack does when the answer names it;
    // without it such a peer ends the call unrefreshed. A session timer of
    // its own has the stack name "timer" on every request already.
    const bool supportedTimer = p->options.sessionExpires <= 0;
    nua_invite(h->nh, TAG_IF(r->subject, SIPTAG_SUBJECT_STR(r->subject)),
               TAG_IF(supportedTimer, SIPTAG_SUPPORTED_STR("timer")),
               TAG_IF(!h->contactUser.empty(), NUTAG_M_USERNAME(h->contactUser.c_str())),
               TAG_IF(r->sdp.body, SIPTAG_CONTENT_TYPE_STR("application/sdp")),
               TAG_IF(r->sdp.body, SIPTAG_PAYLOAD_STR(r->sdp.body)),
               TAG_IF(r->sdp.allow, SIPTAG_ALLOW_STR(r->sdp.allow)),
               TAG_IF(!contact.empty(), SIPTAG_CONTACT_STR(contact.c_str())), TAG_END());
    return h->id;
}

// The transaction id is the handle's id. SDP goes out only with a 2xx, and the Contact only with
// answers below 300. The result is 0 once the answer has been handed to the stack.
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
    // Marking the call answered makes TerminateCall send BYE later instead of 603 or CANCEL, and
    // lets Reoffer run.
    if (status >= 200 && status < 300)
        h->answered = true;
    return 0;
}

// Sends a re-INVITE with new SDP. This only works in a live call that has been answered, and only
// with a body.
int32_t Reoffer(void* port, int32_t dialogId, const SipSdpMessage* sdp)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, dialogId);
    if (!p->started || !h || h->kind != KindCall || h->terminated || !h->answered || !sdp || !sdp->body)
        return -1;
    const std::string contact = ContactFor(p, h->contactUser);
    nua_invite(h->nh, TAG_IF(!h->contactUser.empty(), NUTAG_M_USERNAME(h->contactUser.c_str())),
               SIPTAG_CONTENT_TYPE_STR("application/sdp"), SIPTAG_PAYLOAD_STR(sdp->body),
               TAG_IF(!contact.empty(), SIPTAG_CONTACT_STR(contact.c_str())), TAG_END());
    return 0;
}

int32_t TerminateCall(void* port, int32_t callId, int32_t dialogId)
{
    SofiaPort* p = Impl(port);
    // A positive dialog id is tried first; when it finds no handle, the call id is tried. For
    // example, dialogId 0 and callId 7 both lead to handle 7.
    SofiaHandle* h = FindHandle(p, dialogId > 0 ? dialogId : callId);
    if (!h)
        h = FindHandle(p, callId);
    if (!p->started || !h || h->kind != KindCall || h->terminated)
        return -1;
    // How the call ends depends on its state: an answered call gets BYE, an unanswered incoming
    // call is declined with 603, and an unanswered outgoing call is cancelled.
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
    // The stack takes Expires as text, so 3600 becomes "3600".
    const std::string expires = std::to_string(r->expires);
    nua_subscribe(h->nh, SIPTAG_EVENT_STR(r->event), SIPTAG_EXPIRES_STR(expires.c_str()),
                  TAG_IF(r->accept, SIPTAG_ACCEPT_STR(r->accept)),
                  TAG_IF(!contact.empty(), SIPTAG_CONTACT_STR(contact.c_str())), TAG_END());
    return h->id;
}

// Sends an un-SUBSCRIBE with Expires 0. The handle stays until SubscriptionRemove drops it.
int32_t SubscriptionEnd(void* port, int32_t dialogId)
{
    SofiaPort* p = Impl(port);
    SofiaHandle* h = FindHandle(p, dialogId);
    if (!p->started || !h || h->kind != KindSubscribe)
        return -1;
    nua_unsubscribe(h->nh, SIPTAG_EXPIRES_STR("0"), TAG_END());
    return 0;
}

// Drops the handle without sending anything. There is no check that the port is started, so this
// also works after stop; afterwards the id no longer resolves.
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
    // The answer needs the SUBSCRIBE the events file saved. Once it is used, hasSaved is false, so
    // a second answer returns -1.
    if (!h->hasSaved)
        return -1;
    const std::string contact = ContactFor(p, h->contactUser);
    nua_respond(h->nh, status, sip_status_phrase(status), NUTAG_WITH_SAVED(h->saved),
                TAG_IF(!contact.empty() && status < 300, SIPTAG_CONTACT_STR(contact.c_str())), TAG_END());
    nua_destroy_event(h->saved);
    h->hasSaved = false;
    // A 1xx leaves the handle in place, though its saved request has already been freed.
    if (status >= 200 && status < 300)
        h->answered = true;
    else if (status >= 300 && !h->answered)
        DropHandle(p, h);   // a refused subscriber leaves nothing behind, however many come
    return 0;
}

// Sends a NOTIFY on an in-subscription with the state set to active and the Event always presence.
// Content type and body are added only when given.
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
    // Clearing first means every failure after the size check leaves an empty string in out.
    out[0] = '\0';
    // The text and its terminator must fit, so a local URI of three characters needs a size of at
    // least 4.
    if (!h || h->localUri.empty() || int32_t(h->localUri.size()) >= size)
        return -1;
    std::memcpy(out, h->localUri.c_str(), h->localUri.size() + 1);
    return 0;
}

} // namespace sofiaport
