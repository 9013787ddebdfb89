// The SIP user agent on hostile input: a destination text and extra
// identities from a phonebook, then a run of events as a peer could cause
// them (any type, ids, From texts, Allow and bodies: SDP offers and answers,
// PIDF documents), delivered through a port that only records. Checks what
// the agent promises: every URI it builds is one the stack's parser takes,
// every text it hands on is terminated and free of control characters, and
// every answer it sends has a status a SIP answer can have.
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/signalling/presence.h"
#include "engine/signalling/rovad.h"
#include "engine/signalling/sipport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Terminated(const char* text, size_t size)
{
    // memchr looks at no more than size bytes, so a buffer with no terminator fails the check
    // instead of being read past its end.
    return std::memchr(text, '\0', size) != nullptr;
}

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Past the end it yields 0, so every field decodes whatever the input's length.
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    // A text up to the next 0xFF byte (or the end), at most limit bytes.
    std::string Text(size_t limit)
    {
        std::string out;
        while (at < size && data[at] != 0xFF && out.size() < limit)
            out.push_back(char(data[at++] ? data[at - 1] : ' '));
        // The separator is consumed only when the loop stopped on it, so a text cut at its limit
        // leaves its remaining bytes to the next text.
        if (at < size && data[at] == 0xFF)
            ++at;
        return out;
    }
};

// The port's impl points back at its Recorder, which lets each callback reach the queued events
// through R; nextId hands out distinct ids from 10 upward.
struct Recorder {
    SipPort port;
    std::deque<SipEvent> events;
    int32_t nextId = 10;
};

Recorder* R(void* p)
{
    return static_cast<Recorder*>(p);
}

void CheckUri(const char* uri)
{
    // An empty URI passes, and any other must be one the stack's parser accepts.
    Check(uri && Terminated(uri, 4096) && SipTextIsClean(uri) && (!uri[0] || SipUriIsValid(uri)));
}

void CheckStatus(int32_t status)
{
    Check(status >= 100 && status < 700);
}

int32_t Start(void*, const SipStackOptions* o)
{
    Check(SipTextIsClean(o->userAgent) && SipTextIsClean(o->contactDisplayName));
    return 0;
}
void Stop(void*) {}
int32_t ListenPort(void*)
{
    return 40000;
}
int32_t Guess(void*, int32_t, char* out, int32_t size)
{
    std::strncpy(out, "192.0.2.7", size_t(size));
    return 0;
}
void Masquerade(void*, const char* address, int32_t)
{
    Check(SipTextIsClean(address));
}
int32_t AddAuth(void*, const char*, const char*)
{
    return 0;
}
int32_t RegisterStart(void* p, const SipRegisterRequest* r)
{
    CheckUri(r->identity);
    CheckUri(r->registrar);
    // Each register, invite and subscribe gets a fresh id from the same counter.
    return R(p)->nextId++;
}
int32_t RegisterSend(void*, int32_t, int32_t)
{
    return 0;
}
int32_t Invite(void* p, const SipInviteRequest* r)
{
    CheckUri(r->to);
    CheckUri(r->from);
    Check(r->sdp.body && SipTextIsClean(r->sdp.allow));
    return R(p)->nextId++;
}
int32_t AnswerCall(void*, int32_t, int32_t status, const SipSdpMessage* m)
{
    CheckStatus(status);
    Check(!m || SipTextIsClean(m->allow));
    return 0;
}
int32_t Terminate(void*, int32_t, int32_t)
{
    return 0;
}
int32_t Subscribe(void* p, const SipSubscribeRequest* r)
{
    CheckUri(r->to);
    CheckUri(r->from);
    return R(p)->nextId++;
}
int32_t SubscriptionEnd(void*, int32_t)
{
    return 0;
}
int32_t SubscriptionRemove(void*, int32_t)
{
    return 0;
}
int32_t AnswerSubscribe(void*, int32_t, int32_t status)
{
    // Subscription answers may only accept or refuse.
    Check(status == 200 || status == 403);
    return 0;
}
int32_t Notify(void*, int32_t, const char* type, const char* body)
{
    Check(type && body && std::strlen(body) < 1000);
    return 0;
}
int32_t LocalUri(void*, int32_t, char* out, int32_t size)
{
    std::strncpy(out, "alice@example.org", size_t(size));
    return 0;
}
int32_t Wait(void* p, int32_t, SipEvent* e)
{
    // With the queue empty it reports that no event is waiting, so each poll sees at most the
    // events the test queued.
    if (R(p)->events.empty())
        return 0;
    *e = R(p)->events.front();
    R(p)->events.pop_front();
    return 1;
}
void Automatic(void*) {}
int32_t Default(void*, const SipEvent*)
{
    return 0;
}
void Destroy(void*) {}

// The initializer is positional, so its order must follow the fields of SipPortOps.
const SipPortOps kOps = {Start,    Stop,       ListenPort,   Guess,      Masquerade,         AddAuth,
                         RegisterStart, RegisterSend, Invite, AnswerCall, Terminate,
                         Subscribe, SubscriptionEnd, SubscriptionRemove, AnswerSubscribe, Notify, LocalUri,
                         Wait,     Automatic,  Default,      Destroy,    nullptr};

void CopyText(char* out, size_t size, const std::string& text)
{
    // The copy is cut to size - 1 bytes and always terminated, which assumes size is at least 1.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    // The texts are read in this fixed order, each ended by a 0xFF byte.
    const std::string server = in.Text(300);
    const std::string user = in.Text(40);
    const std::string display = in.Text(80);
    const std::string domain = in.Text(80);
    const std::string identity = in.Text(200);
    const std::string watched = in.Text(120);
    // identities is a list of char pointers, so the const is cast away.
    char* identities[] = {const_cast<char*>(identity.c_str())};

    char ascText[kAscTextSize] = "";
    EngineSettings settings;
    settings.codec = CodecG722;
    settings.sampleRate = 48000;
    settings.channels = 1;
    settings.bitrate = 64000;
    settings.ascText = ascText;
    settings.server = server.c_str();
    settings.user = user.c_str();
    settings.password = "pw";
    settings.displayName = display.c_str();
    settings.sipDomain = domain.c_str();
    settings.userAgent = "ZUVO LIVE SE";
    settings.bindAddress = "127.0.0.1";
    settings.identities = identities;
    settings.identityCount = 1;

    // The recorder lives on the stack and outlives the agent, which is destroyed before it.
    Recorder recorder;
    recorder.port.ops = &kOps;
    recorder.port.impl = &recorder;
    Rovad* rovad = RovadCreateWithPort(&settings, &recorder.port);
    Check(rovad != nullptr);
    // The subscription list ends with a null entry.
    const char* names[] = {watched.c_str(), nullptr};
    RovadSetSubscriptions(rovad, names);
    RovadSetParam(rovad, ParamSipAcceptReinvite, in.Byte() & 1);
    if (in.Byte() & 1)
        RovadRegister(rovad);
    else
        RovadConnectOn(rovad);
    CheckUri(rovad->toUri);
    Check(Terminated(rovad->remoteUser, sizeof rovad->remoteUser) && SipTextIsClean(rovad->remoteUser));

    for (int i = 0; i < 16 && in.at < in.size; ++i) {
        SipEvent e;
        SipEventClear(&e);
        e.type = in.Byte() % 46;
        const int32_t id = in.Byte() % 4;
        // Id 0 stays 0, and ids 1 to 3 map to callId, callId + 1 and callId + 2; with callId 12,
        // id 2 gives 13.
        e.callId = e.dialogId = e.transactionId = e.subscriptionId = e.registrationId = id ? rovad->callId + id - 1 : id;
        // The order in which the two bytes after the flag are read is unspecified, but either way
        // the status falls in 100 to 699.
        e.status = (in.Byte() & 1) ? kSipNoStatus : 100 + in.Byte() % 6 * 100 + in.Byte() % 100;
        CopyText(e.method, sizeof e.method, (in.Byte() & 1) ? "OPTIONS" : "UPDATE");
        CopyText(e.fromDisplay, sizeof e.fromDisplay, in.Text(100));
        CopyText(e.fromUser, sizeof e.fromUser, in.Text(60));
        CopyText(e.fromUri, sizeof e.fromUri, in.Text(100));
        CopyText(e.allow, sizeof e.allow, in.Text(100));
        e.expires = in.Byte() % 2 ? 0 : 300;
        const std::string body = in.Text(3000);
        // A body longer than e.body is cut, and bodyLength is taken from the text that was
        // actually kept.
        CopyText(e.body, sizeof e.body, body);
        e.bodyLength = int32_t(std::strlen(e.body));
        recorder.events.push_back(e);
        const char* peer = nullptr;
        // The poll takes the queued event through Wait and must always return a clean, terminated
        // peer text.
        RovadPoll(rovad, &peer);
        Check(peer && Terminated(peer, kRovadTextSize) && SipTextIsClean(peer));
        // Each body is also read as PIDF, whatever the event's type.
        const int32_t shown = PresenceStateFromPidf(e.body);
        Check(shown >= PresenceOffline && shown <= PresenceOnThePhone);
        if (in.Byte() % 4 == 0) {
            const char* address = nullptr;
            const int32_t port = RovadAnswerCall(rovad, &address);
            Check(address && Terminated(address, kRovadTextSize));
            // A port of -1 is allowed along with every valid port number.
            Check(port >= -1 && port < 65536);
        }
        if (in.Byte() % 8 == 0)
            RovadSetPresence(rovad, int32_t(in.Byte()) - 128);
    }
    presence* entries = nullptr;
    // After the run, every presence entry must still show a state inside the known range.
    const int32_t count = RovadGetPresence(rovad, &entries);
    for (int32_t i = 0; i < count; ++i)
        Check(entries[i].shownState >= PresenceOffline && entries[i].shownState <= PresenceOnThePhone);
    RovadHangUp(rovad);
    RovadConnectOff(rovad);
    RovadDestroy(rovad);
    return 0;
}
