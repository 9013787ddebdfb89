/*
 * Stands in for the SIP stack in unit tests: FakePort's constructor hands out an operations table
 * whose functions record each request into the FakePort's fields and answer with fixed values. Ids
 * for registrations, invites and subscriptions come from one counter, nextId. Events a test queues
 * in events are handed out one per Wait call, in order. MakeEvent and SetBody build such events.
 */
#include "fakeport.h"

#include <cstring>

namespace siptest {
namespace {

FakePort* F(void* p)
{
    return static_cast<FakePort*>(p);
}

// The user agent is kept as its own string, a null one as empty; startCount lets a test see
// repeated starts.
int32_t Start(void* p, const SipStackOptions* o)
{
    F(p)->started = true;
    F(p)->startCount++;
    F(p)->options = *o;
    F(p)->userAgent = o->userAgent ? o->userAgent : "";
    return 0;
}
void Stop(void* p)
{
    F(p)->started = false;
    F(p)->stopCount++;
}
// Reads 0 before Start and after Stop, so only a started port seems to listen.
int32_t ListenPort(void* p)
{
    return F(p)->started ? F(p)->listenPort : 0;
}
int32_t GuessLocalIp(void*, int32_t, char* out, int32_t size)
{
    std::strncpy(out, "192.0.2.7", size_t(size));
    return 0;
}
void Masquerade(void* p, const char* address, int32_t port)
{
    F(p)->masqueradeAddress = address;
    F(p)->masqueradePort = port;
}
int32_t AddAuth(void*, const char*, const char*)
{
    return 0;
}
// The shared nextId makes ids rise across kinds: a registration given 5 leaves 6 for the next
// invite or subscription.
int32_t RegisterStart(void* p, const SipRegisterRequest* r)
{
    F(p)->registrations.push_back({r->identity, r->registrar, r->allow ? r->allow : "", r->user ? r->user : "",
                                   r->expires});
    return F(p)->nextId++;
}
int32_t RegisterSend(void* p, int32_t id, int32_t expires)
{
    F(p)->registerSends.push_back({id, expires});
    return 0;
}
int32_t Invite(void* p, const SipInviteRequest* r)
{
    F(p)->invites.push_back(*r);
    F(p)->inviteBodies.push_back(r->sdp.body ? r->sdp.body : "");
    F(p)->inviteTos.push_back(r->to);
    return F(p)->nextId++;
}
int32_t AnswerCall(void* p, int32_t t, int32_t status, const SipSdpMessage* m)
{
    F(p)->answers.push_back(
        {t, status, m && m->body ? m->body : "", m && m->allow ? m->allow : ""});
    return 0;
}
// A call id of zero or below is refused with -1 and not recorded.
int32_t Terminate(void* p, int32_t c, int32_t d)
{
    if (c <= 0)
        return -1;
    F(p)->terminations.push_back({c, d});
    return 0;
}
int32_t Subscribe(void* p, const SipSubscribeRequest* r)
{
    F(p)->subscribeTos.push_back(r->to);
    return F(p)->nextId++;
}
int32_t SubscriptionEnd(void* p, int32_t d)
{
    F(p)->subscriptionEnds.push_back(d);
    return 0;
}
int32_t SubscriptionRemove(void*, int32_t)
{
    return 0;
}
int32_t AnswerSubscribe(void* p, int32_t t, int32_t status)
{
    F(p)->subscribeAnswers.push_back({t, status});
    return 0;
}
int32_t NotifyOp(void* p, int32_t d, const char* type, const char* body)
{
    F(p)->notifies.push_back({d, type ? type : "", body ? body : ""});
    return 0;
}
int32_t LocalUri(void*, int32_t, char* out, int32_t size)
{
    std::strncpy(out, "alice@example.org", size_t(size));
    return 0;
}
// Never blocks: with nothing queued it counts the wait and returns 0, leaving the event untouched.
int32_t Wait(void* p, int32_t, SipEvent* e)
{
    if (F(p)->events.empty()) {
        F(p)->waits++;
        return 0;
    }
    *e = F(p)->events.front();
    F(p)->events.pop_front();
    return 1;
}
void Automatic(void*) {}
int32_t Default(void*, const SipEvent*)
{
    return 0;
}
void Destroy(void* p)
{
    F(p)->destroyed = true;
}

// Positional: each function must sit at its member's place in SipPortOps; the last member is left
// null.
const SipPortOps kOps = {Start,      Stop,       ListenPort,   GuessLocalIp,       Masquerade,      AddAuth,
                         RegisterStart, RegisterSend, Invite,  AnswerCall,         Terminate,
                         Subscribe,  SubscriptionEnd, SubscriptionRemove, AnswerSubscribe, NotifyOp, LocalUri,
                         Wait,       Automatic,  Default,      Destroy,            nullptr};

} // namespace

// Every op gets this object back as its first argument, which F turns into the FakePort.
FakePort::FakePort()
{
    port.ops = &kOps;
    port.impl = this;
}

// Putting one id in every id field lets the event match whichever id the code under test looks up.
SipEvent MakeEvent(int32_t type, int32_t id, int32_t status)
{
    SipEvent e;
    SipEventClear(&e);
    e.type = type;
    e.status = status;
    e.callId = e.dialogId = e.transactionId = e.subscriptionId = e.registrationId = id;
    return e;
}

// The body is cut to leave room for the terminator, and its length is taken from what was copied.
void SetBody(SipEvent* e, const char* body)
{
    std::strncpy(e->body, body, sizeof(e->body) - 1);
    e->bodyLength = int32_t(std::strlen(e->body));
    std::strcpy(e->contentType, "application/sdp");
}

} // namespace siptest
