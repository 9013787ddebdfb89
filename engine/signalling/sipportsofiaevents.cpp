// The SIP port's events: what the stack's thread reports, each event kind
// by its handler, turned into the port's events for the host (the dialog
// guard told of each call's dialog on the way).
#include "engine/signalling/sipportsofia_internal.h"

namespace sofiaport {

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
        s.h->registrationFailed = false;
        s.e.type = SipRegistrationSuccess;
        if (s.status == s.e.status)
            RememberRegistrar(s.p, s.source);
    } else {
        s.e.type = SipRegistrationFailure;
    }
    // A final failure (a challenge not answered again included).
    if (s.e.type == SipRegistrationFailure && s.status >= 300 && !s.h->challengePending)
        s.h->registrationFailed = true;
    Push(s.p, s.e);
}

// The answer to an un-REGISTER: the host's (the end of its registration);
// one the stack sent by itself after a failed refresh concerns nobody.
void UnregisterAnswered(StackEvent& s)
{
    if (s.h && !s.h->removing)
        return;
    RegisterAnswered(s);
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
    // A re-INVITE of an answered call (a media move, a session refresh)
    // that cannot be answered fails alone: the call it was sent in goes on.
    if (unanswered && !s.h->terminated && !s.h->answered) {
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

// The keep-alives of a registration failed: the registrar is out of reach.
void OutboundReported(StackEvent& s)
{
    if (OutboundFailure(s.h, s.status, &s.e))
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
    {nua_r_unregister, UnregisterAnswered},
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
    {nua_i_outbound, OutboundReported},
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
    // A SUBSCRIBE's event is saved by its handler, to be answered later:
    // its source is read from the request the stack is delivering.
    if (event == nua_i_subscribe && sip) {
        msg_t* request = nua_current_request(nua);
        const su_addrinfo_t* from = request ? msg_addrinfo(request) : nullptr;
        s.source = from && from->ai_family != 0 ? from->ai_addr : nullptr;
    }
    if (s.source) {
        const void* bytes = s.source->sa_family == AF_INET6
                                ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(s.source)->sin6_addr)
                                : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(s.source)->sin_addr);
        const bool known = s.source->sa_family == AF_INET || s.source->sa_family == AF_INET6;
        if (!known || !inet_ntop(s.source->sa_family, bytes, s.e.sourceAddress, sizeof s.e.sourceAddress))
            s.e.sourceAddress[0] = '\0';
    }
    if (event == nua_i_invite || event == nua_i_subscribe)
        s.e.fromRegistrar = s.source && FromRegistrar(s.p, s.source) ? 1 : 0;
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

} // namespace sofiaport
