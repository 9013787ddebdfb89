/*
 * Keeps the user agent's presence: it builds the own PIDF document with RPID activities, reads a
 * peer's PIDF into a shown state, and carries the watched-station list through its SUBSCRIBE and
 * NOTIFY life. RovadSetSubscriptions copies the host's names and rebuilds the list, and
 * RovadSendSubscriptions sends one SUBSCRIBE per entry. PresenceHandleEvent then moves each
 * entry's subscriptionState from Sent to Active, or back to None, from the port's events, and
 * fills shownState from NOTIFY bodies. The own side runs through notifyPending: RovadSetPresence
 * marks every entry due, and SubscriptionListNotifyNext, called on each event wait, sends at most
 * one NOTIFY per call on the dialog that HandleIncomingSubscribe accepted.
 */
#include "engine/signalling/presence.h"

#include "engine/base/trace.h"
#include "engine/signalling/rovad.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Used as the Accept of each SUBSCRIBE and as the content type of each NOTIFY body.
constexpr const char kPidfType[] = "application/pidf+xml";
// RovadSetSubscriptions rejects a name once its length plus 4 reaches this size, so the longest
// name kept is 251 characters: with "sip:" in front that is 255 characters plus the terminator.
constexpr int kSubscribeUriSize = 256;   // "sip:" and the user, at most 255 characters

// Appends text; false when it does not fit.
bool Put(char* out, int capacity, int* length, const char* text)
{
    // The test keeps one byte free for the terminator: with capacity 10 and length 5, "abcd" fits
    // (9 < 10) but "abcde" fails (10). On failure neither out nor length changes, so a caller can
    // stop at the first piece that does not fit.
    const int n = int(std::strlen(text));
    if (*length + n >= capacity)
        return false;
    // Copying n + 1 bytes carries the terminator along, so out is a C string after every append.
    std::memcpy(out + *length, text, size_t(n) + 1);
    *length += n;
    return true;
}

// Writes the five XML specials as entities and drops bytes below 0x20 and the byte 0x7F. Bytes of
// 0x80 and up pass unchanged, so UTF-8 text stays whole. Because Put is all or nothing per piece,
// a false return leaves out ending at the last piece that fit.
bool PutEscaped(char* out, int capacity, int* length, const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // A plain byte goes through the same Put call as an entity, as a one-character text.
        char one[2] = {char(*p), '\0'};
        const char* piece = one;
        switch (*p) {
        case '&': piece = "&amp;"; break;
        case '<': piece = "&lt;"; break;
        case '>': piece = "&gt;"; break;
        case '"': piece = "&quot;"; break;
        case '\'': piece = "&apos;"; break;
        default:
            // The continue skips the Put, so a control byte leaves no trace in the document.
            if (*p < 0x20 || *p == 0x7F)
                continue;
        }
        if (!Put(out, capacity, length, piece))
            return false;
    }
    return true;
}

// The RPID activity element for an own state. It is null for every state not listed, and BuildPidf
// then writes no person element for that state.
const char* ActivityOf(int32_t state)
{
    switch (state) {
    case OwnBusy:
    case OwnBusyToo: return "rpid:busy";
    case OwnInTransit: return "rpid:in-transit";
    case OwnAway:
    case OwnAwayToo: return "rpid:away";
    case OwnOnThePhone: return "rpid:on-the-phone";
    case OwnOutToLunch: return "rpid:meal";
    default: return nullptr;
    }
}

// The host of a "user@host[:port]" text, without the port.
void HostOf(const char* uri, char* out, size_t size)
{
    out[0] = '\0';
    const char* at = std::strchr(uri, '@');
    const char* host = at ? at + 1 : uri;
    size_t n = std::strcspn(host, ":;>");
    // A bracketed IPv6 host holds colons of its own, so it is taken up to and including ']':
    // "a@[2001:db8::1]:5060" gives "[2001:db8::1]".
    if (host[0] == '[') {
        const char* close = std::strchr(host, ']');
        n = close ? size_t(close - host) + 1 : std::strlen(host);
    }
    if (n >= size)
        return;
    std::memcpy(out, host, n);
    out[n] = '\0';
}

bool SameUri(const char* a, const char* b)
{
    // Compares the whole texts regardless of case; a null on either side never matches.
    return a && b && strcasecmp(a, b) == 0;
}

presence* EntryBySubscription(SubscriptionList* list, int32_t id)
{
    // Ids of 0 or less are never looked up, so the zeroed ids of entries that have sent nothing
    // cannot match.
    if (id <= 0)
        return nullptr;
    // An event id is compared both with the id the SUBSCRIBE returned and with the dialog recorded
    // when the subscription was answered.
    for (int32_t i = 0; i < list->count; ++i)
        if (list->entries[i].subscriptionId == id || list->entries[i].subscriptionDialog == id)
            return &list->entries[i];
    return nullptr;
}

void SendNotify(Rovad* r, int32_t dialog)
{
    // The function gives up without a word when there is no dialog or port, when the local URI
    // cannot be read, or when the document does not fit. The entry's pending mark has already been
    // cleared by then, so the NOTIFY is not tried again.
    if (dialog <= 0 || !r->port)
        return;
    char local[kSipUriSize];
    if (r->port->ops->dialogLocalUri(r->port->impl, dialog, local, sizeof(local)) != 0)
        return;
    char entity[kSipUriSize + 8];
    // The entity is the dialog's own local URI with "sip:" in front, so the document names the
    // identity the watcher subscribed to.
    std::snprintf(entity, sizeof(entity), "sip:%s", local);
    char body[kPidfBodySize];
    if (BuildPidf(r->ownPresence, entity, body, sizeof(body)) < 0)
        return;
    r->port->ops->notify(r->port->impl, dialog, kPidfType, body);
}

// Whether an address text names the same IP as another (IPv6 with or
// without brackets); false for names, which are not looked up.
bool SameAddressText(const char* a, const char* b)
{
    auto parse = [](const char* text, unsigned char out[16], int* family) {
        // The zero-filled buffer ends the copied text without an explicit terminator, and the size
        // check below keeps at least one zero byte.
        char bare[INET6_ADDRSTRLEN + 2] = {};
        size_t n = std::strlen(text);
        if (n >= 2 && text[0] == '[' && text[n - 1] == ']') {
            ++text;
            n -= 2;
        }
        if (n >= sizeof(bare))
            return false;
        std::memcpy(bare, text, n);
        if (inet_pton(AF_INET, bare, out) == 1) {
            *family = AF_INET;
            return true;
        }
        if (inet_pton(AF_INET6, bare, out) == 1) {
            // An IPv4 address as a dual-stack socket writes it is that address.
            static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
            if (std::memcmp(out, kMapped, sizeof(kMapped)) == 0) {
                std::memmove(out, out + 12, 4);
                *family = AF_INET;
                return true;
            }
            *family = AF_INET6;
            return true;
        }
        return false;
    };
    unsigned char ba[16] = {}, bb[16] = {};
    int fa = 0, fb = 0;
    return a && b && parse(a, ba, &fa) && parse(b, bb, &fb) && fa == fb &&
           std::memcmp(ba, bb, fa == AF_INET ? 4 : 16) == 0;
}

// Whether a SUBSCRIBE naming a watched station in its From came from that
// station: anyone can write any From, so it must have come through the
// provider the account registers with (which vouches for its users), or
// straight from the address the station's own SIP address names.
bool CameFromTheStation(const presence* entry, const SipEvent* e)
{
    // When the event is marked as having come through the registrar, no address check is made.
    if (e->fromRegistrar)
        return true;
    char host[kSipUriSize];
    HostOf(entry->user, host, sizeof(host));
    // An empty source address never matches, and neither does a host given as a name, since
    // SameAddressText does not look names up.
    return e->sourceAddress[0] && SameAddressText(host, e->sourceAddress);
}

// A subscriber to the own presence is a watched station, as the host's
// list names them, and only the station itself: presence off (no list)
// refuses every SUBSCRIBE, and nobody else ever takes a place, so strangers
// cannot fill anything.
void HandleIncomingSubscribe(Rovad* r, const SipEvent* e)
{
    SubscriptionList* list = &r->subscriptions;
    presence* match = nullptr;
    for (int32_t i = 0; i < list->count && !match; ++i)
        if (SameUri(list->entries[i].user, e->fromUri))
            match = &list->entries[i];
    // The checks run in order: an empty list means presence is off, then the From must be a listed
    // user, then the source must pass CameFromTheStation. The first failing check is the reason
    // logged.
    const char* why = list->count == 0 ? "presence is off"
                      : !match        ? "not a watched station"
                      : !CameFromTheStation(match, e) ? "not sent by the station nor through the provider"
                                                      : nullptr;
    if (why) {
        TraceLog(1, "Refused presence subscription from %s (%s): %s", e->fromUri,
                 e->sourceAddress[0] ? e->sourceAddress : "?", why);
        // Every refusal is answered 403, and the entry, if any, is left untouched.
        r->port->ops->answerSubscribe(r->port->impl, e->transactionId, 403);
        return;
    }
    r->port->ops->answerSubscribe(r->port->impl, e->transactionId, 200);
    // Expires 0 ends the watcher's subscription: the dialog is dropped and nothing stays due. Any
    // other value stores the dialog and marks the entry due (-1), so the next
    // SubscriptionListNotifyNext sends the current own state.
    const bool ending = e->expires == 0;
    match->notifyDialog = ending ? 0 : e->dialogId;
    match->notifyPending = ending ? 0 : -1;
}

// Local name of the tag starting at p (just after '<'), into out.
void TagName(const char* p, char* out, size_t size)
{
    // The name stops at whitespace, '>' or '/'. Everything up to the first colon is dropped as the
    // prefix, so "rpid:busy" gives "busy" and "dm:person" gives "person". A name that does not fit
    // comes out empty, and the parser skips it.
    size_t n = 0;
    while (p[n] && !std::isspace(static_cast<unsigned char>(p[n])) && p[n] != '>' && p[n] != '/')
        ++n;
    const char* colon = static_cast<const char*>(std::memchr(p, ':', n));
    const char* name = colon ? colon + 1 : p;
    const size_t len = n - size_t(name - p);
    out[0] = '\0';
    if (len >= size)
        return;
    std::memcpy(out, name, len);
    out[len] = '\0';
}

} // namespace

// --- PIDF -----------------------------------------------------------------------------

int BuildPidf(int32_t state, const char* entity, char* out, int capacity)
{
    if (capacity <= 0)
        return -1;
    // Clamping to kPidfBodySize keeps the document within 999 bytes even when the caller's buffer
    // is larger.
    if (capacity > kPidfBodySize)
        capacity = kPidfBodySize;   // at most 999 bytes
    out[0] = '\0';
    int n = 0;
    // Only states from OwnAvailable to OwnAwayToo are written as open; every other state, unknown
    // values included, is written as closed with a permanent-absence activity.
    const bool open = state >= OwnAvailable && state <= OwnAwayToo;
    const bool lunch = state == OwnOutToLunch;
    // The && chain stops at the first piece that does not fit, and ok then stays false through
    // every later step.
    bool ok = Put(out, capacity, &n,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
                  "xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\" "
                  "xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"") &&
              PutEscaped(out, capacity, &n, entity ? entity : "") && Put(out, capacity, &n, "\">\n");
    if (open) {
        // Within the open states, out-to-lunch writes its own tuple and person ids and adds a note
        // to the person element.
        ok = ok && Put(out, capacity, &n, lunch ? "<tuple id=\"7777\">\n" : "<tuple id=\"sg89ae\">\n") &&
             Put(out, capacity, &n, "<status><basic>open</basic></status>\n<contact priority=\"0.8\">") &&
             PutEscaped(out, capacity, &n, entity ? entity : "") && Put(out, capacity, &n, "</contact>\n</tuple>\n");
        const char* activity = ActivityOf(state);
        // Plain availability has no activity, so its document carries the tuple alone.
        if (activity) {
            ok = ok &&
                 Put(out, capacity, &n, lunch ? "<dm:person id=\"78787878\">\n" : "<dm:person id=\"sg89aep\">\n") &&
                 Put(out, capacity, &n, "<rpid:activities><") && Put(out, capacity, &n, activity) &&
                 Put(out, capacity, &n, "/></rpid:activities>\n") &&
                 (!lunch || Put(out, capacity, &n, "<rpid:note>Out to lunch</rpid:note>\n")) &&
                 Put(out, capacity, &n, "</dm:person>\n");
        }
    } else {
        ok = ok && Put(out, capacity, &n,
                       "<tuple id=\"sg89ae\">\n<status><basic>closed</basic></status>\n"
                       "<dm:person id=\"sg89aep\">\n<rpid:activities><rpid:permanent-absence/></rpid:activities>\n"
                       "</dm:person>\n</tuple>\n");
    }
    ok = ok && Put(out, capacity, &n, "</presence>\n");
    // On any overflow the buffer is emptied and -1 returned, so a cut document is never sent.
    if (!ok) {
        out[0] = '\0';
        return -1;
    }
    return n;
}

// Walks each '<' in the body. A basic element whose text starts with "open" (any case) anywhere in
// the body makes the peer online. Each opening element inside activities adds a hint, and the
// strongest hint kept is the shown state. For example, busy followed by on-the-phone gives
// PresenceOnThePhone (rank 4 over 3). Without an open basic the result is PresenceOffline whatever
// the activities say, and a null body is offline too.
int32_t PresenceStateFromPidf(const char* body)
{
    if (!body)
        return PresenceOffline;
    bool anyOpen = false;
    int32_t activity = PresenceAvailable;
    bool inActivities = false;
    char name[64];
    for (const char* p = std::strchr(body, '<'); p; p = std::strchr(p + 1, '<')) {
        const bool closing = p[1] == '/';
        TagName(p + (closing ? 2 : 1), name, sizeof(name));
        // The text after the tag's '>' is read with leading whitespace skipped; a basic tag that
        // has no '>' ends the walk.
        if (!std::strcmp(name, "basic") && !closing) {
            const char* text = std::strchr(p, '>');
            if (!text)
                break;
            ++text;
            while (std::isspace(static_cast<unsigned char>(*text)))
                ++text;
            if (!strncasecmp(text, "open", 4))
                anyOpen = true;
            continue;
        }
        if (!std::strcmp(name, "activities")) {
            // The opening activities tag switches the mode on and its closing tag switches it off,
            // so hints are read only between the two.
            inActivities = !closing;
            continue;
        }
        // Closing tags and names that came out empty give no hint.
        if (!inActivities || closing || !name[0])
            continue;
        // Any activity not named below, such as meal, counts as some other absence (rank 1).
        int32_t shown = PresenceAwayOther;
        if (!std::strcmp(name, "on-the-phone"))
            shown = PresenceOnThePhone;
        else if (!std::strcmp(name, "busy"))
            shown = PresenceBusy;
        else if (!std::strcmp(name, "away") || !std::strcmp(name, "in-transit"))
            shown = PresenceAway;
        else if (!std::strcmp(name, "unknown") || !std::strcmp(name, "other") || !std::strcmp(name, "note"))
            continue;
        // The strongest hint wins: on the phone, busy, away, other absence.
        auto rank = [](int32_t s) {
            switch (s) {
            case PresenceOnThePhone: return 4;
            case PresenceBusy: return 3;
            case PresenceAway: return 2;
            case PresenceAwayOther: return 1;
            default: return 0;
            }
        };
        // The result starts at PresenceAvailable (rank 0), so any hint of rank 1 or more replaces
        // it and an equal rank keeps the earlier one.
        if (rank(shown) > rank(activity))
            activity = shown;
    }
    return anyOpen ? activity : PresenceOffline;
}

// --- The list ---------------------------------------------------------------------------

SubscriptionList* SubscriptionListInit(SubscriptionList* list)
{
    // The owner is cleared here; RovadCreateWithPort sets it right after the call.
    list->entries = nullptr;
    list->count = 0;
    list->owner = nullptr;
    return list;
}

void SubscriptionListFree(SubscriptionList* list)
{
    // Only the array is freed: the entries' user texts belong to the context's name copies. The
    // owner is kept.
    std::free(list->entries);
    list->entries = nullptr;
    list->count = 0;
}

void SubscriptionListSet(SubscriptionList* list, int32_t count, char** names, Rovad* owner)
{
    // The old entries go first; with no names, or when allocation fails, the list stays empty
    // (count 0) but the owner is still set.
    SubscriptionListFree(list);
    list->owner = owner;
    if (count <= 0 || !names)
        return;
    // calloc zeroes every field, so ids, dialogs, pending marks and states all start at zero.
    list->entries = static_cast<presence*>(std::calloc(size_t(count), sizeof(presence)));
    if (!list->entries)
        return;
    list->count = count;
    // Entries borrow the name pointers; the caller must keep them alive until the list is set
    // again or freed.
    for (int32_t i = 0; i < count; ++i)
        list->entries[i].user = names[i];
}

int32_t SubscriptionListNotifyNext(SubscriptionList* list)
{
    Rovad* r = list->owner;
    // Index order decides which entry goes first, and one call sends at most one NOTIFY.
    // RovadSetPresence marks every entry due, so with three entries due it takes three polls to
    // send them all.
    for (int32_t i = 0; i < list->count; ++i) {
        if (list->entries[i].notifyPending < 0) {
            // The mark is cleared before the send, so a send that fails is not tried again until
            // the next change of the own state. Without an owner, the mark is cleared and nothing
            // is sent.
            list->entries[i].notifyPending = 0;
            if (r)
                RovadSendPresence(r, &list->entries[i]);
            return i;
        }
    }
    return -1;
}

int32_t SubscriptionListRemove(SubscriptionList* list, int32_t subscriptionId)
{
    for (int32_t i = 0; i < list->count; ++i) {
        // Only the first entry with this id is reset. The entry stays in the array and count is
        // unchanged; the return is its index or -1.
        if (list->entries[i].subscriptionId == subscriptionId) {
            list->entries[i].subscriptionState = SubscriptionNone;
            TraceLog(1, "Removed subscription request:%s", list->entries[i].user);
            return i;
        }
    }
    return -1;
}

void SubscriptionListStopAll(SubscriptionList* list, Rovad* rovad)
{
    for (int32_t i = 0; i < list->count; ++i) {
        presence* entry = &list->entries[i];
        // Only Active subscriptions are ended here; those still Sent keep their state.
        if (entry->subscriptionState != SubscriptionActive)
            continue;
        TraceLog(1, "Stop:%s", entry->user);
        RovadEndSubscription(rovad, entry);
        entry->subscriptionState = SubscriptionNone;
    }
}

// --- The context's presence ----------------------------------------------------------------

void RovadSetSubscriptions(Rovad* r, const char* const* names)
{
    if (!r)
        return;
    // While the stack runs, every subscription that is not None is ended before its entry is
    // replaced.
    if (r->initialised)
        for (int32_t i = 0; i < r->subscriptions.count; ++i)
            if (r->subscriptions.entries[i].subscriptionState != SubscriptionNone)
                RovadEndSubscription(r, &r->subscriptions.entries[i]);
    int32_t count = 0;
    while (names && names[count])
        ++count;
    // One more slot than names, zeroed, so the array always ends in a null pointer; RovadDestroy
    // and the freeing below walk it up to that null.
    char** copies = static_cast<char**>(std::calloc(size_t(count) + 1, sizeof(char*)));
    int32_t kept = 0;
    for (int32_t i = 0; copies && i < count; ++i) {
        // A name that cannot go into a URI is left out of the list.
        if (!names[i][0] || !SipTextIsClean(names[i]) || std::strlen(names[i]) + 4 >= kSubscribeUriSize) {
            TraceLog(1, "Presence name %d left out", i);
            continue;
        }
        copies[kept] = strdup(names[i]);
        if (copies[kept])
            ++kept;
    }
    // The entries move to the new names before the old names are freed.
    SubscriptionListSet(&r->subscriptions, copies ? kept : 0, copies, r);
    char** old = r->subscriptionNames;
    r->subscriptionNames = copies;
    if (old) {
        for (char** n = old; *n; ++n)
            std::free(*n);
        std::free(old);
    }
}

int32_t RovadGetPresence(Rovad* r, presence** entries)
{
    // The pointer is borrowed. It is valid only until the next RovadSetSubscriptions or
    // RovadDestroy, both of which free the array.
    if (entries)
        *entries = r ? r->subscriptions.entries : nullptr;
    return r ? r->subscriptions.count : 0;
}

void RovadSetPresence(Rovad* r, int32_t state)
{
    if (!r)
        return;
    // Every entry is marked due, including those without a watcher: for them SendNotify returns at
    // once on notifyDialog 0, so the mark is simply used up.
    r->ownPresence = state;
    for (int32_t i = 0; i < r->subscriptions.count; ++i)
        r->subscriptions.entries[i].notifyPending = -1;
}

void RovadSendSubscriptions(Rovad* r)
{
    if (!r || !r->port)
        return;
    for (int32_t i = 0; i < r->subscriptions.count; ++i) {
        presence* entry = &r->subscriptions.entries[i];
        char to[kSubscribeUriSize];
        // A name whose URI would be cut, or that the stack does not take as a SIP URI, is logged
        // and skipped; it keeps whatever state it had.
        const int n = std::snprintf(to, sizeof(to), "sip:%s", entry->user);
        if (n < 0 || n >= int(sizeof(to)) || !SipUriIsValid(to)) {
            TraceLog(1, "Presence name %d is not a SIP address", i);
            continue;
        }
        SipSubscribeRequest request;
        request.to = to;
        request.from = r->from;
        request.event = "presence";
        request.expires = r->presenceExpiry;
        request.accept = kPidfType;
        // The state becomes Sent whatever id the port returns, and any earlier id of the entry is
        // overwritten.
        entry->subscriptionId = r->port->ops->subscribe(r->port->impl, &request);
        entry->subscriptionState = SubscriptionSent;
        TraceLog(1, "sent sub req:%s", entry->user);
    }
}

void RovadSendPresence(Rovad* r, presence* entry)
{
    if (r && entry)
        SendNotify(r, entry->notifyDialog);
}

int32_t RovadEndSubscription(Rovad* r, presence* entry)
{
    // An Active subscription is ended on its dialog and 2 is returned; its state is not changed
    // here, so callers set it to None themselves.
    if (entry->subscriptionState == SubscriptionActive) {
        r->port->ops->subscriptionEnd(r->port->impl, entry->subscriptionDialog);
        return 2;
    }
    if (entry->subscriptionState == SubscriptionSent) {
        // A Sent subscription is withdrawn on its dialog if one was recorded, else on its
        // SUBSCRIBE id. The entry is then reset to None through SubscriptionListRemove, whose
        // index (or -1) is returned.
        const int32_t dialog = entry->subscriptionDialog > 0 ? entry->subscriptionDialog : entry->subscriptionId;
        if (dialog > 0)
            r->port->ops->subscriptionRemove(r->port->impl, dialog);
        return SubscriptionListRemove(&r->subscriptions, entry->subscriptionId);
    }
    return entry->subscriptionState;
}

void PresenceHandleEvent(Rovad* r, const SipEvent* e)
{
    // The entry is looked up once by the event's subscription id; events without a matching id
    // leave it null, and every case below checks for that.
    presence* entry = EntryBySubscription(&r->subscriptions, e->subscriptionId);
    switch (e->type) {
    case SipSubscriptionAnswered:
        // Only an entry still waiting for its answer becomes Active, so a repeated 2xx does not
        // replace the recorded dialog.
        if (entry && entry->subscriptionState == SubscriptionSent) {
            entry->subscriptionState = SubscriptionActive;
            entry->subscriptionDialog = e->dialogId;
        }
        break;
    case SipSubscriptionNoAnswer:
    case SipSubscriptionRedirected:
    case SipSubscriptionRequestFailure:
    case SipSubscriptionServerFailure:
    case SipSubscriptionGlobalFailure:
        // A 401 or 407 is not counted as final; any other failure drops the subscription and shows
        // the peer as offline.
        if (entry && entry->subscriptionState != SubscriptionNone && e->status != 401 && e->status != 407) {
            entry->subscriptionState = SubscriptionNone;
            entry->shownState = PresenceOffline;
        }
        break;
    case SipSubscriptionNotify:
        if (entry && entry->subscriptionState != SubscriptionNone) {
            // A NOTIFY that arrives before the 2xx also makes the subscription Active and records
            // its dialog.
            if (entry->subscriptionState == SubscriptionSent) {
                entry->subscriptionState = SubscriptionActive;
                entry->subscriptionDialog = e->dialogId;
            }
            // An empty body leaves the shown state as it was.
            if (e->bodyLength > 0)
                entry->shownState = PresenceStateFromPidf(e->body);
        }
        break;
    case SipInSubscriptionNew:
        HandleIncomingSubscribe(r, e);
        break;
    // Every entry using the failed dialog forgets it, so no further NOTIFY is sent on it until the
    // watcher subscribes again.
    case SipNotificationRequestFailure:
    case SipNotificationServerFailure:
    case SipNotificationGlobalFailure:
        // The watcher's dialog is gone.
        for (int32_t i = 0; i < r->subscriptions.count; ++i)
            if (r->subscriptions.entries[i].notifyDialog == e->dialogId)
                r->subscriptions.entries[i].notifyDialog = 0;
        break;
    default:
        break;
    }
}
