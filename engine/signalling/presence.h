// SIP presence of the user agent: the watched stations (one `presence` entry
// per SIP user the host hands over), their SUBSCRIBEs, the own state sent in
// PIDF documents (RFC 3863 with RPID activities, RFC 4480) to those who
// subscribed to it, and the peers' states read from their NOTIFYs.
//
// The records it keeps are the user agent's (presencelist.h, which rovad.h
// includes); the agent's own presence calls are declared and done here.
// Runs on the host's GUI thread inside the user agent's calls.
#pragma once
#include "engine/base/presencestate.h"
#include "engine/signalling/presencelist.h"
#include "engine/signalling/sipport.h"

#include <cstdint>

constexpr int kPidfBodySize = 1000;           // at most 999 bytes

// --- The list ---------------------------------------------------------------------
SubscriptionList* SubscriptionListInit(SubscriptionList* list);
void SubscriptionListFree(SubscriptionList* list);
void SubscriptionListSet(SubscriptionList* list, int32_t count, char** names, Rovad* owner);
// Sends the NOTIFY of the first entry (or watcher) that is due: its index, or -1.
int32_t SubscriptionListNotifyNext(SubscriptionList* list);
int32_t SubscriptionListRemove(SubscriptionList* list, int32_t subscriptionId);
void SubscriptionListStopAll(SubscriptionList* list, Rovad* rovad);

// --- The user agent's presence calls -------------------------------------------------
// Replaces the watched users (null: none). Active subscriptions of the old
// entries are ended first.
void RovadSetSubscriptions(Rovad* rovad, const char* const* names);
int32_t RovadGetPresence(Rovad* rovad, presence** entries);
void RovadSetPresence(Rovad* rovad, int32_t state);
void RovadSendSubscriptions(Rovad* rovad);
void RovadSendPresence(Rovad* rovad, presence* entry);
int32_t RovadEndSubscription(Rovad* rovad, presence* entry);

// --- The context's presence ---------------------------------------------------------
// Acts on a presence event of the port (types 30 to 45): answers incoming
// SUBSCRIBEs (200 for a user of the subscription list whose SUBSCRIBE came
// through the registrar or from the address the user's host names; 403 for
// everybody else, and for everybody while the list is empty: presence off),
// marks subscriptions active on their 2xx and reads NOTIFY bodies into the
// shown states.
void PresenceHandleEvent(Rovad* rovad, const SipEvent* event);

// --- PIDF ---------------------------------------------------------------------------
// The own document for a state and entity (the entity is XML-escaped).
// Returns its length, or -1 when it does not fit (out empty).
int BuildPidf(int32_t state, const char* entity, char* out, int capacity);
// The shown state of a peer's PIDF document (PresenceShown).
int32_t PresenceStateFromPidf(const char* body);
