#include "engine/signalling/sipdialogguard.h"

#include "engine/base/trace.h"
#include "engine/signalling/sipconnectionguard.h"

#include <sofia-sip/msg_addr.h>
#include <sofia-sip/nta.h>
#include <sofia-sip/sip.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/su_tagarg.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// Dialogs a port carries at once are few (one call); a bound keeps a port
// that never forgets (a stack that was abandoned) from growing the table.
// Only dialogs not yet answered make room: anyone may start one, and an
// answered call must never lose its guard to them.
constexpr size_t kMaxDialogs = 64;

struct DialogAddresses {
    std::vector<sockaddr_storage> addresses;
    bool answered = false;
    uint64_t serial = 0;  // order of registering: the oldest unanswered one goes first
};

struct GuardTable {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, DialogAddresses> dialogs;
    uint64_t nextSerial = 0;
};

// The stack matches tags without regard to case (RFC 3261 19.3); so does
// the table, and Call-IDs alike, which only makes it stricter.
std::pair<std::string, std::string> KeyOf(const char* callId, const char* peerTag)
{
    std::pair<std::string, std::string> key(callId ? callId : "", peerTag ? peerTag : "");
    for (char& c : key.first)
        c = char(tolower(static_cast<unsigned char>(c)));
    for (char& c : key.second)
        c = char(tolower(static_cast<unsigned char>(c)));
    return key;
}

GuardTable& Table()
{
    static GuardTable* table = new GuardTable();  // outlives every stack thread
    return *table;
}

std::atomic<int64_t> refusedCount{0};

// The IP address of a socket address, IPv4-mapped IPv6 taken as IPv4;
// false for any other family.
bool IpOf(const sockaddr* address, int* family, unsigned char bytes[16])
{
    if (!address)
        return false;
    if (address->sa_family == AF_INET) {
        *family = AF_INET;
        std::memcpy(bytes, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
        return true;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a)) {
            *family = AF_INET;
            std::memcpy(bytes, a.s6_addr + 12, 4);
        } else {
            *family = AF_INET6;
            std::memcpy(bytes, a.s6_addr, 16);
        }
        return true;
    }
    return false;
}

bool SameIp(const sockaddr* a, const sockaddr* b)
{
    int fa = 0, fb = 0;
    unsigned char ba[16] = {}, bb[16] = {};
    if (!IpOf(a, &fa, ba) || !IpOf(b, &fb, bb) || fa != fb)
        return false;
    return std::memcmp(ba, bb, fa == AF_INET ? 4 : 16) == 0;
}

void SayRefused(const char* method, const sockaddr* source)
{
    // Said at the first refusal and at every tenfold count after it: a
    // stranger repeating itself does not flood the trace.
    const int64_t count = ++refusedCount;
    int64_t mark = 1;
    while (mark * 10 <= count)
        mark *= 10;
    if (count != mark)
        return;
    char text[INET6_ADDRSTRLEN] = "?";
    int family = 0;
    unsigned char bytes[16];
    if (IpOf(source, &family, bytes))
        inet_ntop(family, bytes, text, sizeof(text));
    TraceLog(1, "SIP %s inside a call from %s, not the call's peer: refused 403 (%lld so far)", method, text,
             static_cast<long long>(count));
}

// --- The stack's dialog legs ----------------------------------------------------

// What a leg of the stack was made with: its own callback, called for every
// request that passes.
struct LegHook {
    nta_request_f* callback;
    nta_leg_magic_t* magic;
};

std::mutex hooksMutex;
std::map<nta_leg_t*, std::unique_ptr<LegHook>>& Hooks()
{
    static auto* hooks = new std::map<nta_leg_t*, std::unique_ptr<LegHook>>();
    return *hooks;
}

int CheckedRequest(nta_leg_magic_t* magic, nta_leg_t* leg, nta_incoming_t* irq, sip_t const* sip)
{
    LegHook* hook = reinterpret_cast<LegHook*>(magic);
    // ACK and CANCEL have no answer of their own; the stack matches them to
    // its transactions.
    if (sip && sip->sip_request && sip->sip_call_id && sip->sip_from && sip->sip_request->rq_method != sip_method_ack &&
        sip->sip_request->rq_method != sip_method_cancel) {
        msg_t* request = nta_incoming_getrequest(irq);
        const su_addrinfo_t* source = request ? msg_addrinfo(request) : nullptr;
        const sockaddr* from = source ? source->ai_addr : nullptr;
        // The dialog is the leg's own, whatever tag the message writes: the
        // stack delivers to a leg by tags compared without case, and takes
        // an empty one as any.
        const char* legTag = nta_leg_get_rtag(leg);
        const char* tag = legTag && legTag[0] ? legTag : sip->sip_from->a_tag;
        const bool allowed = SipDialogGuardAllows(sip->sip_call_id->i_id, tag, from);
        if (!allowed) {
            SayRefused(sip->sip_request->rq_method_name ? sip->sip_request->rq_method_name : "request", from);
            if (request)
                msg_destroy(request);
            nta_incoming_treply(irq, SIP_403_FORBIDDEN, TAG_END());
            return 403;
        }
        if (request)
            msg_destroy(request);
    }
    return hook->callback ? hook->callback(hook->magic, leg, irq, sip) : 501;
}

template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using LegCreate = nta_leg_t* (*)(nta_agent_t*, nta_request_f*, nta_leg_magic_t*, tag_type_t, tag_value_t, ...);
using LegBind = void (*)(nta_leg_t*, nta_request_f*, nta_leg_magic_t*);
using LegDestroy = void (*)(nta_leg_t*);

} // namespace

// The stack's own functions for its legs, taken over here: every leg gets
// the checking callback in front of the one it is made or bound with.
extern "C" {

nta_leg_t* nta_leg_tcreate(nta_agent_t* agent, nta_request_f* callback, nta_leg_magic_t* magic, tag_type_t tag,
                           tag_value_t value, ...)
{
    static const LegCreate next = Next<LegCreate>("nta_leg_tcreate");
    // The stack makes its first leg on its own thread as it starts.
    SipConnectionGuardMarkStackThread();
    if (!next)
        return nullptr;
    ta_list ta;
    ta_start(ta, tag, value);
    nta_leg_t* leg = nullptr;
    if (!callback) {
        leg = next(agent, callback, magic, ta_tags(ta));
    } else {
        std::unique_ptr<LegHook> hook(new LegHook{callback, magic});
        leg = next(agent, CheckedRequest, reinterpret_cast<nta_leg_magic_t*>(hook.get()), ta_tags(ta));
        if (leg) {
            std::lock_guard<std::mutex> lock(hooksMutex);
            Hooks()[leg] = std::move(hook);
        }
    }
    ta_end(ta);
    return leg;
}

void nta_leg_bind(nta_leg_t* leg, nta_request_f* callback, nta_leg_magic_t* magic)
{
    static const LegBind next = Next<LegBind>("nta_leg_bind");
    if (!next)
        return;
    // The stack binds a leg it makes itself, with what it was made with:
    // already the checking callback.
    if (!leg || !callback || callback == CheckedRequest) {
        next(leg, callback, magic);
        return;
    }
    LegHook* hook = nullptr;
    {
        std::lock_guard<std::mutex> lock(hooksMutex);
        std::unique_ptr<LegHook>& slot = Hooks()[leg];
        if (!slot)
            slot.reset(new LegHook{callback, magic});
        slot->callback = callback;
        slot->magic = magic;
        hook = slot.get();
    }
    next(leg, CheckedRequest, reinterpret_cast<nta_leg_magic_t*>(hook));
}

void nta_leg_destroy(nta_leg_t* leg)
{
    static const LegDestroy next = Next<LegDestroy>("nta_leg_destroy");
    // Taken out before the leg is freed (its address could be reused by a
    // new leg at once), and freed after: the leg's last use of it is past.
    std::unique_ptr<LegHook> hook;
    {
        std::lock_guard<std::mutex> lock(hooksMutex);
        const auto it = Hooks().find(leg);
        if (it != Hooks().end()) {
            hook = std::move(it->second);
            Hooks().erase(it);
        }
    }
    if (next)
        next(leg);
}

} // extern "C"

bool SipDialogGuardAllow(const std::string& callId, const std::string& peerTag,
                         const std::vector<sockaddr_storage>& addresses, bool answered)
{
    GuardTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto key = KeyOf(callId.c_str(), peerTag.c_str());
    if (t.dialogs.find(key) == t.dialogs.end()) {
        if (t.dialogs.size() >= kMaxDialogs) {
            auto oldest = t.dialogs.end();
            for (auto it = t.dialogs.begin(); it != t.dialogs.end(); ++it)
                if (!it->second.answered && (oldest == t.dialogs.end() || it->second.serial < oldest->second.serial))
                    oldest = it;
            if (oldest == t.dialogs.end())
                return false;
            t.dialogs.erase(oldest);
        }
        t.dialogs[key].serial = t.nextSerial++;
    }
    DialogAddresses& d = t.dialogs[key];
    d.answered = d.answered || answered;
    for (const sockaddr_storage& a : addresses) {
        bool known = false;
        for (const sockaddr_storage& k : d.addresses)
            known = known || SameIp(reinterpret_cast<const sockaddr*>(&a), reinterpret_cast<const sockaddr*>(&k));
        if (!known && d.addresses.size() < size_t(kSipDialogAddresses))
            d.addresses.push_back(a);
    }
    return true;
}

void SipDialogGuardForget(const std::string& callId, const std::string& peerTag)
{
    GuardTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.dialogs.erase(KeyOf(callId.c_str(), peerTag.c_str()));
}

bool SipDialogGuardAllows(const char* callId, const char* peerTag, const sockaddr* source)
{
    GuardTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.dialogs.find(KeyOf(callId, peerTag));
    if (it == t.dialogs.end())
        return true;
    for (const sockaddr_storage& a : it->second.addresses)
        if (SameIp(reinterpret_cast<const sockaddr*>(&a), source))
            return true;
    return false;
}

int64_t SipDialogGuardRefused()
{
    return refusedCount.load();
}

std::vector<sockaddr_storage> SipHostAddresses(const char* host)
{
    std::vector<sockaddr_storage> out;
    if (!host || !host[0])
        return out;
    std::string name = host;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    // Literal addresses only: a name a stranger writes in its message is not
    // looked up (that would wait on the resolver, on the caller's thread).
    addrinfo hints = {};
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* list = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0)
        return out;
    for (addrinfo* a = list; a && out.size() < size_t(kSipDialogAddresses); a = a->ai_next) {
        if (!a->ai_addr || a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        sockaddr_storage s = {};
        std::memcpy(&s, a->ai_addr, a->ai_addrlen);
        out.push_back(s);
    }
    freeaddrinfo(list);
    return out;
}
