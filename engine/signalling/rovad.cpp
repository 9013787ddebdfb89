/*
 * Runs the SIP user agent context. It is made from the engine settings around a SipPort whose ops
 * table does the protocol work, started lazily by RovadInit on the first connect or register,
 * driven by RovadPoll from the host's loop, and stopped by RovadConnectOff. RovadPoll first takes
 * a finished NAT discovery, then sends a due re-registration, then handles at most one port event,
 * passing call events to the call handlers and presence events to PresenceHandleEvent. Accounts
 * form an array: index 0 is the own account from the settings, the rest come from the extra
 * identity texts. Each account's identity and registrar are built at init, and all usable accounts
 * register together.
 */
#include "engine/signalling/rovad.h"

#include "engine/base/clock.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"
#include "engine/signalling/natdiscovery.h"
#include "engine/signalling/presence.h"
#include "engine/signalling/rovad_internal.h"
#include "engine/signalling/sipportsofia.h"
#include "engine/signalling/stunclient.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Sent as the Allow list of each REGISTER; the INVITE list below also names REFER.
const char kRovadRegisterAllow[] = "INVITE, OPTIONS, ACK, BYE, CANCEL, INFO, NOTIFY, MESSAGE, UPDATE";
const char kRovadInviteAllow[] = "INVITE, ACK, BYE, OPTIONS, CANCEL, INFO, UPDATE, REFER, NOTIFY, MESSAGE";
const char kRovadInviteSubject[] = "This is a N/ACIP call";

namespace {

// RovadConnectOff waits for its answers for at most this many steps of kWaitStepMs, then stops the
// stack whatever is still open.
constexpr int kConnectOffWaits = 60;  // x 50 ms for the BYE and un-REGISTER answers

// snprintf that leaves an empty field instead of a cut one.
bool Format(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
bool Format(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, size, format, args);
    va_end(args);
    // A cut or failed write leaves an empty field, so callers need only one test; BuildIdentity
    // and BuildAnonymousFrom rely on an empty field meaning unusable.
    if (n < 0 || size_t(n) >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

// Characters a user part may carry unescaped (RFC 3261 "user").
bool UserIsClean(const char* user)
{
    // An empty text passes, so callers that need a user must test for emptiness themselves, as
    // BuildIdentity does.
    for (const char* p = user; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) || std::strchr("-_.!~*'()&=+$,;?/%", c))
            continue;
        return false;
    }
    return true;
}

bool HostIsClean(const char* host)
{
    for (const char* p = host; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Brackets and colons pass, so "[2001:db8::1]" and "host:5070" are both accepted.
        if (std::isalnum(c) || std::strchr("-.:[]_", c))
            continue;
        return false;
    }
    return true;
}

// Splits "host", "host:port" or "[v6]:port" into host text and port (0 none).
// Returns 1 when the host is a bracketed IPv6 address.
int SplitHostPort(const char* text, char* host, size_t hostSize, int32_t* port)
{
    *port = 0;
    // For example, "[2001:db8::1]:5070" gives "[2001:db8::1]", port 5070 and a return of 1;
    // "example.org:5070" gives "example.org" and 5070; a bare "2001:db8::1" has several colons, so
    // no port is split from it.
    host[0] = '\0';
    if (!text)
        return 0;
    if (text[0] == '[') {
        const char* close = std::strchr(text, ']');
        if (!close) {
            // Without a closing bracket the text is kept whole and counted as no IPv6 host.
            CopyField(host, hostSize, text);
            return 0;
        }
        const size_t n = size_t(close - text) + 1;
        // A bracketed host too long for the buffer leaves host empty, but 1 is still returned.
        if (n < hostSize) {
            std::memcpy(host, text, n);
            host[n] = '\0';
        }
        if (close[1] == ':')
            *port = std::atoi(close + 2);
        return 1;
    }
    CopyField(host, hostSize, text);
    char* colon = std::strrchr(host, ':');
    // Only a text with exactly one colon has a port split off.
    if (colon && std::strchr(host, ':') == colon) {
        *port = std::atoi(colon + 1);
        *colon = '\0';
    }
    return 0;
}

// The port a URI names: the given one; for TLS without SRV look-ups the
// TLS port, as the stack would otherwise go to 5060; else none.
constexpr int32_t kSipTlsPort = 5061;
int32_t UriPort(const Rovad* r, int32_t given)
{
    // For example, a given 5070 stays 5070. With no port given, TLS without DNS SRV gets 5061, and
    // anything else gets 0, so the URI carries no port.
    if (given > 0)
        return given;
    return r->secure && !r->dnsCapabilities ? kSipTlsPort : 0;
}

// Read at each start of the stack, so parameters set earlier take effect at the next RovadInit.
// Empty texts are passed as null, and certificates are verified unless any certificate is allowed.
void FillStackOptions(Rovad* r, SipStackOptions* o)
{
    o->transport = r->transport;
    o->secure = r->secure;
    o->tlsVerify = r->tlsAnyCertificate ? 0 : 1;
    o->ipv6 = r->ipv6;
    o->bindAddress = r->bindAddress[0] ? r->bindAddress : nullptr;
    o->userAgent = r->userAgent[0] ? r->userAgent : nullptr;
    o->keepAliveMs = RovadKeepAliveMs(r);
    o->registerExpiry = RovadRegisterExpiry(r);
    o->dscp = r->dscp;
    o->dnsSrv = r->dnsCapabilities;
    o->sessionExpires = r->sessionExpires;
    o->contactDisplayName = r->displayName[0] ? r->displayName : nullptr;
}

void BuildIdentity(RovadAccount* a, const char* displayName, const char* user, const char* host, int32_t port)
{
    a->identity[0] = '\0';
    a->registrar[0] = '\0';
    // Both fields stay empty when the user or host is missing or holds other characters, and an
    // empty identity is what marks the account unusable.
    if (!user[0] || !host[0] || !UserIsClean(user) || !HostIsClean(host))
        return;
    Format(a->identity, sizeof(a->identity), "%s<sip:%s@%s>", displayName, user, host);
    if (port > 0)
        Format(a->registrar, sizeof(a->registrar), "sip:%s:%d", host, port);
    else
        Format(a->registrar, sizeof(a->registrar), "sip:%s", host);
    // Both fields are cleared together, so an account never keeps an identity without a registrar.
    if (!SipUriIsValid(a->identity) || !SipUriIsValid(a->registrar)) {
        a->identity[0] = '\0';
        a->registrar[0] = '\0';
    }
}

} // namespace

int IsIpv4Address(const char* text)
{
    if (!text)
        return 0;
    int parts = 0;
    const char* p = text;
    while (true) {
        int digits = 0;
        int value = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            value = value * 10 + (*p - '0');
            // Stopping at a fourth digit keeps value from growing past 999 before the range test.
            if (++digits > 3)
                return 0;
            ++p;
        }
        if (!digits || value > 255)
            return 0;
        ++parts;
        if (*p == '\0')
            return parts == 4 ? 1 : 0;
        if (*p != '.' || parts == 4)
            return 0;
        ++p;
    }
}

// --- Create and destroy ---------------------------------------------------------------

static void ParseDestination(Rovad* r)
{
    EngineSettings* s = r->settings;
    // A domain from the settings is used only when it is non-empty and clean.
    const char* sipDomain = s->sipDomain && s->sipDomain[0] && SipTextIsClean(s->sipDomain) ? s->sipDomain : nullptr;
    char hostText[kRovadHostSize] = {};
    const char* at = std::strchr(r->destination, '@');
    // Three forms are handled. "alice@host:5070" gives user alice on that host. Without '@' but
    // with a domain set, the whole text is the user at the domain. With neither, the user is
    // "anonymous" and the text is the host.
    if (at) {
        const size_t n = size_t(at - r->destination);
        // A user part too long for the field is not copied, and remoteUser keeps its earlier text,
        // which is empty in a new context.
        if (n < sizeof(r->remoteUser)) {
            std::memcpy(r->remoteUser, r->destination, n);
            r->remoteUser[n] = '\0';
        }
        CopyField(hostText, sizeof(hostText), at + 1);
        if (sipDomain)
            CopyField(r->ownDomain, sizeof(r->ownDomain), sipDomain);
    } else if (sipDomain) {
        CopyField(hostText, sizeof(hostText), sipDomain);
        CopyField(r->remoteUser, sizeof(r->remoteUser), r->destination);
    } else {
        CopyField(r->remoteUser, sizeof(r->remoteUser), "anonymous");
        CopyField(hostText, sizeof(hostText), r->destination);
    }
    int32_t port = 0;
    if (SplitHostPort(hostText, r->remoteHost, sizeof(r->remoteHost), &port))
        r->addressFamily = kFamilyIpv6;
    // Ports outside 1 to 65535, and none, keep the default sipPort of 5060 and leave portGiven
    // unset.
    if (port > 0 && port < 65536) {
        r->sipPort = port;
        r->portGiven = 1;
    }
    // Without a domain of its own, the own domain is the remote host.
    if (!r->ownDomain[0])
        CopyField(r->ownDomain, sizeof(r->ownDomain), r->remoteHost);
}

// Reads "label,server,display name,user,password": for example, "Studio
// B,sip.example.org:5070,Studio,b,pw" fills the five fields in that order.
static void SetupExtraIdentity(RovadAccount* a, const char* text)
{
    // label, server, display name, user, password; missing fields are empty.
    char* fields[5] = {a->label, a->server, a->displayName, a->accountUser, a->accountPassword};
    const size_t sizes[5] = {sizeof(a->label), sizeof(a->server), sizeof(a->displayName), sizeof(a->accountUser),
                             sizeof(a->accountPassword)};
    const char* p = text ? text : "";
    for (int i = 0; i < 5; ++i) {
        // The fifth field takes all the rest of the text, commas included, so a password may hold
        // commas.
        const size_t n = i < 4 ? std::strcspn(p, ",") : std::strlen(p);
        char field[kRovadHostSize] = {};
        // A field longer than the buffer is stored empty rather than cut.
        if (n < sizeof(field)) {
            std::memcpy(field, p, n);
            field[n] = '\0';
        }
        if (i == 2) {
            // Stored quoted, as the account's display name.
            SipQuoteDisplayName(fields[i], int(sizes[i]), field);
        } else {
            CopyField(fields[i], sizes[i], field);
        }
        p += n;
        if (*p == ',')
            ++p;
    }
    // An account without a server or a user is kept in the array but never registers.
    a->usable = a->server[0] && a->accountUser[0] ? 1 : 0;
}

Rovad* RovadCreate(EngineSettings* settings)
{
    // The port is made first; when that fails nothing else is allocated.
    SipPort* port = SipPortSofiaCreate();
    if (!port) {
        TraceLog(1, "Can not allocate ctx");
        return nullptr;
    }
    return RovadCreateWithPort(settings, port);
}

Rovad* RovadCreateWithPort(EngineSettings* settings, SipPort* port)
{
    auto* r = static_cast<Rovad*>(std::calloc(1, sizeof(Rovad)));
    if (!r) {
        // The context owns the port from here on, so the port is destroyed even when the context
        // cannot be allocated.
        if (port)
            port->ops->destroy(port->impl);
        return nullptr;
    }
    r->settings = settings;
    r->port = port;
    SubscriptionListInit(&r->subscriptions);
    r->subscriptions.owner = r;
    SdpNegotiationInit(&r->negotiation);

    // Account 0 is always the own account, and one more slot is added per extra identity.
    const int32_t extra = settings->identities && settings->identityCount > 0 ? settings->identityCount : 0;
    r->accountCount = 1 + extra;
    r->accounts = static_cast<RovadAccount*>(std::calloc(size_t(r->accountCount), sizeof(RovadAccount)));
    if (!r->accounts) {
        r->accountCount = 0;
        // RovadDestroy copes with this half-made context: it has no names, no discovery, no
        // started stack and no accounts.
        RovadDestroy(r);
        return nullptr;
    }
    for (int32_t j = 0; j < extra; ++j) {
        RovadAccount* a = &r->accounts[1 + j];
        SetupExtraIdentity(a, settings->identities[j]);
        if (!a->usable)
            TraceLog(1, "SIP identity %d skipped: no server or user", j + 1);
    }

    if (settings->bindAddress && settings->bindAddress[0] && std::strcmp(settings->bindAddress, "0.0.0.0") != 0) {
        CopyField(r->bindAddress, sizeof(r->bindAddress), settings->bindAddress);
        CopyField(r->localAddress, sizeof(r->localAddress), r->bindAddress);
    }

    r->transport = kSipOverUdp;
    r->answerMode = kAnswerSymmetric;
    r->dnsCache = 1;
    r->acceptReinvite = 1;
    r->addressFamily = kFamilyIpv4;
    r->presenceExpiry = kRovadPresenceExpiry;
    r->sipPort = 5060;
    r->rtpPort = 5004;
    r->secondRtpPort = 5006;
    r->callId = -1;
    r->dialogId = -1;
    r->reofferPending = 0;
    r->callRtpPort = 0;
    r->inviteTransaction = -1;
    if (settings->displayName && settings->displayName[0])
        SipQuoteDisplayName(r->displayName, sizeof(r->displayName), settings->displayName);
    TraceLog(1, "Rovad made");

    // The context is returned without a port, but RovadInit refuses to start it.
    if (!port) {
        TraceLog(1, "Can not allocate ctx");
        return r;
    }
    // A server that is missing or not clean leaves destination and remoteHost empty, so every
    // later RovadInit returns -1.
    if (!settings->server || !settings->server[0] ||
        !SipCopyClean(r->destination, sizeof(r->destination), settings->server) || !r->destination[0]) {
        TraceLog(1, "Please setup\nserver first.");
        return r;
    }
    RovadAccount* own = &r->accounts[0];
    CopyField(own->accountUser, sizeof(own->accountUser), settings->user);
    // The password goes only into the stack's credentials; control characters would never match anyway.
    if (settings->password && std::strlen(settings->password) < sizeof(own->accountPassword))
        std::strcpy(own->accountPassword, settings->password);
    CopyField(r->stunServer, sizeof(r->stunServer), settings->stunServer);
    ParseDestination(r);
    // Commas in the user agent become dots: "Codec 2,1" becomes "Codec 2.1".
    if (settings->userAgent && SipCopyClean(r->userAgent, sizeof(r->userAgent), settings->userAgent)) {
        for (char* p = r->userAgent; *p; ++p)
            if (*p == ',')
                *p = '.';
    }
    return r;
}

void RovadDestroy(Rovad* r)
{
    if (!r)
        return;
    // Entries point into the names: they go first.
    SubscriptionListFree(&r->subscriptions);
    if (r->subscriptionNames) {
        for (char** n = r->subscriptionNames; *n; ++n)
            std::free(*n);
        std::free(r->subscriptionNames);
        r->subscriptionNames = nullptr;
    }
    // The header allows null here. The discovery's thread is joined before the port goes away.
    NatDiscoveryEnd(r->natDiscovery);
    r->natDiscovery = nullptr;
    if (r->port) {
        // The stack is stopped only if it was started; the port is destroyed in either case.
        if (r->initialised)
            r->port->ops->stop(r->port->impl);
        r->port->ops->destroy(r->port->impl);
        r->port = nullptr;
    }
    if (r->accounts) {
        // Passwords are wiped before their memory is freed.
        for (int32_t i = 0; i < r->accountCount; ++i)
            std::memset(r->accounts[i].accountPassword, 0, sizeof(r->accounts[i].accountPassword));
        std::free(r->accounts);
    }
    std::free(r);
}

void RovadSetParam(Rovad* r, int32_t code, int32_t value)
{
    if (!r)
        return;
    // Unknown codes and values out of range are ignored. Settings read by FillStackOptions apply
    // at the next start of the stack, not to a running one.
    switch (code) {
    case ParamSipTransport:
        if (value == SipTransportUdp || value == SipTransportTcp) {
            r->transport = value == SipTransportUdp ? kSipOverUdp : kSipOverTcp;
            // TLS and secure UDP both run as TLS over TCP; UDP and TCP clear the secure flag.
            r->secure = 0;
        } else if (value == SipTransportTls || value == SipTransportSecureUdp) {
            if (value == SipTransportSecureUdp)
                TraceLog(1, "SIP transport: secure UDP runs as TLS over TCP");
            r->transport = kSipOverTcp;
            r->secure = 1;
        }
        break;
    case ParamSipIpv6: r->ipv6 = value ? 1 : 0; break;
    case ParamSipOwnDomain: r->useOwnDomain = value ? 1 : 0; break;
    case ParamSipAnswerMode:
        if (value >= kAnswerForceOwn && value <= kAnswerSymmetric)
            r->answerMode = value;
        break;
    // A DSCP value outside 0 to 63 falls back to 0.
    case ParamSipDscp: r->dscp = value >= 0 && value < 64 ? value : 0; break;
    case ParamSipDnsSrv: r->dnsCapabilities = value ? 1 : 0; break;
    case ParamSipSessionExpires: r->sessionExpires = value > 0 ? value : 0; break;
    case ParamSipDnsCache: r->dnsCache = value; break;
    case ParamSipAcceptReinvite: r->acceptReinvite = value ? 1 : 0; break;
    case ParamClearMode: r->negotiation.clearModeCall = value ? 1 : 0; break;
    case ParamSipTlsAnyCertificate: r->tlsAnyCertificate = value ? 1 : 0; break;
    case ParamSipKeepAliveSeconds: r->keepAliveSeconds = value; break;
    case ParamSipRegisterSeconds: r->registerSeconds = value; break;
    case ParamSipRefuseDirectCalls: r->refuseDirectCalls = value ? 1 : 0; break;
    default: break;
    }
}

int32_t RovadRegisterExpiry(const Rovad* r)
{
    return SipRegisterIntervalSeconds(r->registerSeconds);
}

int32_t RovadKeepAliveMs(const Rovad* r)
{
    const int32_t s = r->keepAliveSeconds;
    // Off gives 0; zero or less gives the default; anything else is clamped to the least and most
    // seconds and then turned into ms.
    if (s == kSipKeepAliveOff)
        return 0;
    if (s <= 0)
        return kRovadKeepAliveSeconds * 1000;
    return (s < kRovadKeepAliveLeast ? kRovadKeepAliveLeast : s > kRovadKeepAliveMost ? kRovadKeepAliveMost : s) * 1000;
}

// --- Init ------------------------------------------------------------------------------

// Without an account: the Contact names the local (or STUN-mapped) address
// and the port the SIP socket really listens on, so that the peer's
// in-dialog requests (BYE, re-INVITE) reach it.
static void MasqueradeContact(Rovad* r)
{
    // The port the SIP socket really listens on is asked for, rather than the configured sipPort.
    const int32_t listenPort = Port(r)->ops->listenPort(Port(r)->impl);
    Port(r)->ops->masqueradeContact(Port(r)->impl, r->localAddress, listenPort);
    TraceLog(1, "localip=%s,srcport=%d", r->localAddress, listenPort);
}

// The From of requests without an account: the local (or mapped) address.
static void BuildAnonymousFrom(Rovad* r)
{
    char hostForUri[kRovadAddressSize + 2];
    // An unbracketed IPv6 address gets brackets: "2001:db8::5" gives "<sip:[2001:db8::5]>".
    if (std::strchr(r->localAddress, ':') && r->localAddress[0] != '[')
        Format(hostForUri, sizeof(hostForUri), "[%s]", r->localAddress);
    else
        Format(hostForUri, sizeof(hostForUri), "%s", r->localAddress);
    // When the display-name form fails, the From is written without a name; with no local address
    // at all it becomes "<sip:anonymous@invalid>".
    if (!Format(r->from, sizeof(r->from), "%s<sip:%s>", r->displayName, hostForUri) || !SipUriIsValid(r->from))
        Format(r->from, sizeof(r->from), "<sip:%s>", r->localAddress[0] ? hostForUri : "anonymous@invalid");
}

static int32_t RovadInit(Rovad* r)
{
    // inCall is reset on every call, even when the stack is already running.
    r->inCall = 0;
    if (r->initialised)
        return 0;
    // Without a port or a remote host there is nothing to start; this is where a context made
    // without a usable server stops.
    if (!r->port || !r->remoteHost[0])
        return -1;
    r->peerText[0] = '\0';
    r->signalAddress[0] = '\0';
    CopyField(r->mediaAddress, sizeof(r->mediaAddress), r->remoteHost);
    for (int32_t i = 0; i < r->accountCount; ++i) {
        r->accounts[i].registered = 0;
        r->accounts[i].registrationId = 0;
    }
    // The family follows the ipv6 parameter, replacing the one ParseDestination took from a
    // bracketed host.
    r->addressFamily = r->ipv6 ? kFamilyIpv6 : kFamilyIpv4;

    SipStackOptions options;
    FillStackOptions(r, &options);
    // On failure initialised stays 0, so the next connect or register tries again.
    if (Port(r)->ops->start(Port(r)->impl, &options) != 0) {
        TraceLog(1, "Can not initialize exosip");
        return -1;
    }
    r->initialised = 1;
    TraceLog(1, "rovad inited");

    RovadAccount* own = &r->accounts[0];
    // Only without an own account are NAT detection and the Contact masquerade done here; with an
    // account, detection waits for the first successful registration in RovadHandleEvent.
    if (!own->accountUser[0]) {
        RovadDetectNat(r, r->addressFamily);
        MasqueradeContact(r);
    }
    // The anonymous From is built in both cases; RovadConnectOn and RovadRegister replace it with
    // the own identity when there is one.
    BuildAnonymousFrom(r);
    RovadBuildRemoteUri(r);

    // The own identity names the own domain or the remote host, depending on useOwnDomain, with
    // the port only when one was given or TLS needs it.
    const char* host = r->useOwnDomain ? r->ownDomain : r->remoteHost;
    BuildIdentity(own, r->displayName, own->accountUser, host, UriPort(r, r->portGiven ? r->sipPort : 0));
    own->usable = own->identity[0] ? 1 : 0;
    for (int32_t i = 1; i < r->accountCount; ++i) {
        RovadAccount* a = &r->accounts[i];
        if (!a->usable)
            continue;
        char accountHost[kRovadHostSize];
        int32_t port = 0;
        // Each extra account's host and port come from its own server field.
        SplitHostPort(a->server, accountHost, sizeof(accountHost), &port);
        BuildIdentity(a, r->displayName, a->accountUser, accountHost, UriPort(r, port > 0 && port < 65536 ? port : 0));
        if (!a->identity[0]) {
            a->usable = 0;
            TraceLog(1, "SIP identity %d skipped: not a usable address", i);
        }
    }
    r->callId = -1;
    r->dialogId = -1;
    r->reofferPending = 0;
    r->callRtpPort = 0;
    r->inviteTransaction = -1;
    return 0;
}

int32_t RovadBuildRemoteUri(Rovad* r)
{
    if (!r || !r->destination[0])
        return -1;
    // toUri is emptied first, so any failure leaves no stale target.
    r->toUri[0] = '\0';
    if (!UserIsClean(r->remoteUser) || !HostIsClean(r->remoteHost) || !r->remoteHost[0])
        return -1;
    const int32_t port = UriPort(r, r->portGiven ? r->sipPort : 0);
    if (port > 0)
        Format(r->toUri, sizeof(r->toUri), "sip:%s@%s:%d", r->remoteUser, r->remoteHost, port);
    else
        Format(r->toUri, sizeof(r->toUri), "sip:%s@%s", r->remoteUser, r->remoteHost);
    if (!SipUriIsValid(r->toUri)) {
        r->toUri[0] = '\0';
        return -1;
    }
    return 0;
}

void RovadDetectNat(Rovad* r, int32_t family)
{
    // Detection runs once per context until RovadConnectOff cuts a running discovery short and
    // clears the flag.
    if (r->natDetected)
        return;
    EngineSettings* s = r->settings;
    const int32_t mediaPort = s->remotePort;
    s->remotePort = -1;
    r->natDetected = 1;
    r->natInFront = 0;
    r->rtpPort = mediaPort;
    r->secondRtpPort = s->secondMediaPort;
    // A local IP is guessed only when no bind address was set.
    if (!r->bindAddress[0])
        Port(r)->ops->guessLocalIp(Port(r)->impl, family, r->localAddress, sizeof(r->localAddress));
    // The discovery runs only for IPv4 with a STUN server; otherwise natDiscovery stays null, and
    // RovadNatDetectionDone is true at once with the local address and configured ports.
    if (family != kFamilyIpv4 || !r->stunServer[0])
        return;
    NatDiscoveryRequest request{};
    CopyField(request.stunServer, sizeof(request.stunServer), r->stunServer);
    in_addr bound{};
    // The request wants host byte order; an address that does not parse leaves 0, meaning any.
    if (inet_pton(AF_INET, r->localAddress, &bound) == 1)
        request.localAddress = ntohl(bound.s_addr);
    request.mediaPorts[0] = mediaPort > 0 ? mediaPort : 0;
    request.mediaPorts[1] = r->secondRtpPort > 0 ? r->secondRtpPort : 0;
    // When the thread cannot be made, detection still counts as done, without any mapping.
    r->natDiscovery = NatDiscoveryStart(&request);
    if (!r->natDiscovery)
        TraceLog(1, "Nat detection could not start");
}

bool RovadNatDiscoveryRunning(const Rovad* r)
{
    return r && r->natDiscovery;
}

bool RovadNatDetectionDone(const Rovad* r)
{
    // Done means detection has started and no discovery is left running.
    return r && r->natDetected && !r->natDiscovery;
}

void RovadTakeNatDiscovery(Rovad* r)
{
    // Nothing happens until the discovery's thread has finished; the discovery is then read once,
    // ended and forgotten.
    if (!r->natDiscovery || !NatDiscoveryFinished(r->natDiscovery))
        return;
    NatDiscoveryResult result;
    NatDiscoveryTakeResult(r->natDiscovery, &result);
    NatDiscoveryEnd(r->natDiscovery);
    r->natDiscovery = nullptr;
    if (result.mappedAddress[0]) {
        r->natInFront = std::strcmp(result.mappedAddress, r->localAddress) != 0 ? 1 : 0;
        CopyField(r->localAddress, sizeof(r->localAddress), result.mappedAddress);
    }
    // A port that was not mapped (0) keeps the configured RTP port.
    if (result.mappedPorts[0] > 0)
        r->rtpPort = result.mappedPorts[0];
    if (result.mappedPorts[1] > 0)
        r->secondRtpPort = result.mappedPorts[1];
    // Before the stack runs, only the addresses are stored.
    if (!r->initialised)
        return;
    // Anonymous Contact and From are rebuilt, so they name the mapped address.
    if (!r->accounts[0].accountUser[0]) {
        MasqueradeContact(r);
        BuildAnonymousFrom(r);
    }
    // An INVITE or answer held back until the discovery finished is sent now, with the mapped
    // addresses.
    if (r->inviteHeld) {
        r->inviteHeld = 0;
        RovadInvite(r);
    }
    if (r->answerHeld) {
        r->answerHeld = 0;
        RovadSendAnswer(r);
    }
}

// --- Registration and calls ------------------------------------------------------------

static int32_t RovadStartRegistration(Rovad* r)
{
    TraceLog(1, "Int register");
    // A new registration starts with no held state and no pending retry.
    r->registrationHeld = 0;
    RegisterRetryClear(&r->registerRetry);
    for (int32_t i = 0; i < r->accountCount; ++i) {
        RovadAccount* a = &r->accounts[i];
        a->registered = 0;
        a->registrationId = 0;
        // Unusable accounts stay unregistered and are skipped.
        if (!a->usable)
            continue;
        SipRegisterRequest request;
        request.identity = a->identity;
        request.registrar = a->registrar;
        request.expires = RovadRegisterExpiry(r);
        request.allow = kRovadRegisterAllow;
        request.user = a->accountUser;
        request.password = a->accountPassword;
        if (i == 0)
            Port(r)->ops->addAuthentication(Port(r)->impl, a->accountUser, a->accountPassword);
        const int32_t id = Port(r)->ops->registerStart(Port(r)->impl, &request);
        // The first account that cannot start ends the whole call with -1; accounts already
        // started keep their ids and registered marks.
        if (id <= 0) {
            TraceLog(1, "could not start registration");
            return -1;
        }
        TraceLog(1, "register build");
        a->registrationId = id;
        // registered marks a registration the port has started, not one the registrar has
        // confirmed.
        a->registered = 1;
    }
    r->registrationState = RegistrationSent;
    return 0;
}

int32_t RovadConnectOn(Rovad* r)
{
    if (!r)
        return -1;
    TraceLog(1, "rovad connect");
    if (RovadInit(r) != 0)
        return -1;
    RovadAccount* own = &r->accounts[0];
    // With the own registration under way, the call goes straight out.
    if (own->registered)
        return RovadInvite(r);
    // With an account, the own identity becomes the From and all accounts are registered. The
    // INVITE is then not sent from this function.
    if (own->accountUser[0]) {
        if (own->identity[0])
            CopyField(r->from, sizeof(r->from), own->identity);
        if (RovadStartRegistration(r) != 0)
            return -1;
    }
    // Without an account, or when the own registration could not start, the call goes out
    // unregistered.
    if (!own->registered)
        return RovadInvite(r);
    return 0;
}

int32_t RovadRegister(Rovad* r)
{
    if (!r || RovadInit(r) != 0)
        return -1;
    RovadAccount* own = &r->accounts[0];
    // A started registration is refreshed on its id rather than built again.
    if (own->registered)
        return Port(r)->ops->registerSend(Port(r)->impl, own->registrationId, RovadRegisterExpiry(r)) == 0 ? 0 : -1;
    if (own->accountUser[0]) {
        if (own->identity[0])
            CopyField(r->from, sizeof(r->from), own->identity);
        return RovadStartRegistration(r);
    }
    // Without an own account there is nothing to register, and 0 is returned.
    return 0;
}

// A failure of the own registration after it held: retried by itself with
// a backoff, unless the account or the registrar's certificate was refused.
static void FollowRegistrationFailure(Rovad* r, const SipEvent* e)
{
    RovadAccount* own = &r->accounts[0];
    // Only the own account's registration is followed, and only after it had held once.
    if (!r->registrationHeld || !own->registered || e->registrationId != own->registrationId)
        return;
    if (e->status == 401 || e->status == 407)
        return; // a challenge: the port answers it
    // A failure the port does not retry stops the backoff, so the account stays unregistered until
    // the next register.
    if (!SipRegistrationRetried(e->status)) {
        r->registrationHeld = 0;
        RegisterRetryClear(&r->registerRetry);
        return;
    }
    const int32_t waitMs = RegisterRetrySchedule(&r->registerRetry, MonotonicMs());
    // The state becomes Lost unless it is None, as after a 404.
    if (r->registrationState != RegistrationNone)
        r->registrationState = RegistrationLost;
    TraceLog(1, "registration lost (%d), again in %d ms", e->status, waitMs);
}

// Sends the own registration again once its retry is due.
static void RetryRegistrationWhenDue(Rovad* r)
{
    RovadAccount* own = &r->accounts[0];
    // TakeDue fires once per schedule, so each scheduled try is sent one time.
    if (!own->registered || !RegisterRetryTakeDue(&r->registerRetry, MonotonicMs()))
        return;
    TraceLog(1, "registering again");
    // When the send itself fails, the next, longer wait is scheduled at once.
    if (Port(r)->ops->registerSend(Port(r)->impl, own->registrationId, RovadRegisterExpiry(r)) != 0)
        RegisterRetrySchedule(&r->registerRetry, MonotonicMs());
}

static int32_t RovadHandleEvent(Rovad* r, int32_t waitMs, int32_t* status)
{
    // One event is read per call into a heap record and freed on every path out.
    SipEvent* e = static_cast<SipEvent*>(std::malloc(sizeof(SipEvent)));
    if (!e)
        return -1;
    SipEventClear(e);
    const int32_t got = Port(r)->ops->waitEvent(Port(r)->impl, waitMs, e);
    // A due NOTIFY and the port's automatic actions run on every wait, whether or not an event
    // came.
    SubscriptionListNotifyNext(&r->subscriptions);
    Port(r)->ops->automaticAction(Port(r)->impl);
    *status = kSipNoStatus;
    // No event gives -1 with kSipNoStatus, which RovadPoll reports as no event.
    if (!got) {
        std::free(e);
        return -1;
    }
    CopyField(r->eventText, sizeof(r->eventText), e->text);
    *status = e->status;
    TraceEvent(e);
    // The event type is returned unless a handler replaces it; -1 marks an event that belongs to
    // no current call.
    int32_t code = e->type;
    switch (e->type) {
    case SipRegistrationSuccess:
        // Only a success of the own account marks it held and clears its backoff.
        if (e->registrationId == r->accounts[0].registrationId) {
            r->registrationHeld = 1;
            RegisterRetryClear(&r->registerRetry);
        }
        // Only the first success, and not a refresh or a recovery from Lost, starts NAT detection
        // and sends the SUBSCRIBEs. A Via host such as "2001:db8::1" makes the detection family
        // IPv6.
        if (r->registrationState != Registered && r->registrationState != RegistrationLost) {
            TraceLog(1, "Registered Ok,Sending subscriptions");
            const int32_t family = IsIpv4Address(e->viaHost) ? kFamilyIpv4 : kFamilyIpv6;
            RovadDetectNat(r, e->viaHost[0] ? family : r->addressFamily);
            RovadSendSubscriptions(r);
        }
        r->registrationState = Registered;
        break;
    case SipRegistrationFailure:
        TraceLog(1, "regfailure,status code: %d", e->status);
        // A 404 sets the state to None, and FollowRegistrationFailure then keeps it None rather
        // than Lost.
        if (e->status == 404)
            r->registrationState = RegistrationNone;
        FollowRegistrationFailure(r, e);
        break;
    case SipCallInvite:
        code = HandleIncomingCall(r, e);
        *status = e->status;
        break;
    case SipCallReinvite:
        code = HandleReinvite(r, e);
        break;
    case SipCallAnswered:
        code = HandleAnswered(r, e);
        *status = e->status;
        break;
    case SipCallRequestFailure:
    case SipCallServerFailure:
    case SipCallGlobalFailure:
        if (r->reofferPending && e->callId == r->callId && r->dialogId > 0) {
            // The own re-offer refused: the call goes on, its media back on
            // the port the studio still sends to, and the next body says so.
            TakeReofferRefusal(r);
            TraceLog(1, "SDP re-offer refused: %d", e->status);
            code = -1;
            break;
        }
        if (e->callId == r->callId) {
            TraceLog(1, "call failure,status code: %d", e->status);
            // Final: a response of 300 or more, none, or refused credentials.
            if (e->status >= 300 || e->status < 0) {
                r->inCall = 0;
                r->callId = -1;
            }
        }
        break;
    case SipCallAck:
        // The first ACK fixes the call's dialog; an ACK on any other dialog is ignored.
        if (r->dialogId < 0)
            r->dialogId = e->dialogId;
        else if (e->dialogId != r->dialogId)
            code = -1;
        if (code != -1)
            r->inCall = 1;
        break;
    case SipCallCancelled:
        // A CANCEL for a call that is not the current one is ignored.
        if (e->callId != r->callId) {
            code = -1;   // a call already refused
            break;
        }
        r->inCall = 0;
        r->inviteTransaction = -1;
        break;
    case SipCallClosed:
    case SipCallReleased:
        // The call ends when either its dialog or its call id matches.
        if (e->dialogId != r->dialogId && e->callId != r->callId) {
            code = -1;
        } else {
            r->inCall = 0;
            r->reofferPending = 0;
            r->callRtpPort = 0;
        }
        break;
    default:
        // Every type from SipSubscriptionNoAnswer up goes to presence, so this relies on the
        // presence events coming last in the event type order.
        if (e->type >= SipSubscriptionNoAnswer)
            PresenceHandleEvent(r, e);
        break;
    }
    std::free(e);
    return code;
}

int32_t RovadPoll(Rovad* r, const char** peerText)
{
    // peerText is always set, to an empty text when there is no context.
    if (peerText)
        *peerText = r ? r->peerText : "";
    if (!r || !r->initialised)
        return kSipNoEvent;
    // The order is the finished discovery, then a due re-registration, then at most one event with
    // a wait of 0, so the poll never blocks.
    RovadTakeNatDiscovery(r);
    RetryRegistrationWhenDue(r);
    int32_t status = kSipNoStatus;
    const int32_t code = RovadHandleEvent(r, 0, &status);
    // -1 without a status is no event; -1 with a status is still reported through SipEventCode.
    if (code == -1 && status == kSipNoStatus)
        return kSipNoEvent;
    return SipEventCode(code, status);
}

static int32_t UnregisterAll(Rovad* r)
{
    for (int32_t i = 0; i < r->accountCount; ++i) {
        RovadAccount* a = &r->accounts[i];
        if (!a->registered)
            continue;
        TraceLog(1, "Unregister");
        // An expiry of 0 removes the registration. The first failure returns -1, and
        // registrationState then stays as it was.
        if (Port(r)->ops->registerSend(Port(r)->impl, a->registrationId, 0) != 0)
            return -1;
    }
    r->registrationState = RegistrationNone;
    return 0;
}

static bool AnyRegistered(const Rovad* r)
{
    for (int32_t i = 0; i < r->accountCount; ++i)
        if (r->accounts[i].registered)
            return true;
    return false;
}

int32_t RovadConnectOff(Rovad* r)
{
    TraceLog(1, "Begin of Connect Off");
    if (!r || !r->initialised)
        return 0;
    // What waited for the discovery's addresses is not sent any more; a
    // discovery cut short runs again at the next connect.
    if (r->natDiscovery)
        r->natDetected = 0;
    NatDiscoveryEnd(r->natDiscovery);
    r->natDiscovery = nullptr;
    // Held requests are dropped rather than sent after the stack is gone.
    r->inviteHeld = 0;
    r->answerHeld = 0;
    SubscriptionListStopAll(&r->subscriptions, r);
    // A BYE is sent only for a current call. A 0 means it went out, and the un-REGISTER then waits
    // for its answer.
    const int32_t terminated = r->callId > 0 ? Port(r)->ops->terminateCall(Port(r)->impl, r->callId, r->dialogId) : -1;
    bool byePending = terminated == 0;
    bool unregisterSent = false;
    // With no BYE under way, every account is un-registered at once.
    if (!byePending) {
        if (UnregisterAll(r) != 0)
            return -1;
        unregisterSent = true;
    }
    r->dialogId = -1;
    r->reofferPending = 0;
    r->callRtpPort = 0;
    bool unregisterPending = AnyRegistered(r);
    SipEvent* e = static_cast<SipEvent*>(std::malloc(sizeof(SipEvent)));
    // The loop runs until both the BYE and the un-REGISTERs are answered, or until
    // kConnectOffWaits steps have passed.
    for (int i = 0; e && i < kConnectOffWaits && (byePending || unregisterPending); ++i) {
        SipEventClear(e);
        const int32_t got = Port(r)->ops->waitEvent(Port(r)->impl, kWaitStepMs, e);
        Port(r)->ops->automaticAction(Port(r)->impl);
        if (!got)
            continue;
        switch (e->type) {
        // The answer to an expiry-0 REGISTER arrives as a success; it marks the matching account
        // unregistered.
        case SipRegistrationSuccess:
            TraceLog(1, "EXOSIP_REGISTRATION_TERMINATED");
            for (int32_t k = 0; k < r->accountCount; ++k)
                if (r->accounts[k].registrationId == e->registrationId)
                    r->accounts[k].registered = 0;
            unregisterPending = AnyRegistered(r);
            break;
        case SipCallMessageRequestFailure:
            // A challenge on the BYE is answered through the default action, and the wait goes on.
            if (e->status == 401 || e->status == 407) {
                Port(r)->ops->defaultAction(Port(r)->impl, e);
                break;
            }
            [[fallthrough]];
        case SipCallRequestFailure:
        case SipCallMessageAnswered:
        case SipCallMessageServerFailure:
        case SipCallMessageGlobalFailure:
        case SipCallReleased:
            // The release of any other call does not count as the BYE's answer.
            if (e->type == SipCallReleased && e->callId != r->callId)
                break;
            // Once the BYE is answered, the accounts are un-registered if that has not already
            // happened.
            if (!unregisterSent) {
                if (UnregisterAll(r) != 0) {
                    std::free(e);
                    return -1;
                }
                unregisterSent = true;
            }
            byePending = false;
            break;
        case SipRegistrationFailure:
            // An un-REGISTER that failed for good leaves nothing to wait for.
            if (e->status != 401 && e->status != 407)
                for (int32_t k = 0; k < r->accountCount; ++k)
                    if (r->accounts[k].registrationId == e->registrationId)
                        r->accounts[k].registered = 0;
            unregisterPending = AnyRegistered(r);
            break;
        default:
            break;
        }
    }
    std::free(e);
    TraceLog(1, "End of Connect Off");
    // The stack is stopped whether or not every answer came, and all registration and call state
    // is reset for the next connect.
    Port(r)->ops->stop(Port(r)->impl);
    r->initialised = 0;
    r->registrationState = RegistrationNone;
    r->registrationHeld = 0;
    RegisterRetryClear(&r->registerRetry);
    r->callId = -1;
    r->inCall = 0;
    r->inviteTransaction = -1;
    for (int32_t i = 0; i < r->accountCount; ++i) {
        r->accounts[i].registered = 0;
        r->accounts[i].registrationId = 0;
    }
    return 0;
}

