// The presence records the SIP user agent embeds (rovad.h): the list of
// watched stations with their subscriptions, and the subscribers to the own
// presence that are not in that list. presence.h keeps them; the agent only
// holds them, so it includes this header and not presence.h.
//
// Runs on the host's GUI thread inside the user agent's calls. Entries point
// into the context's owned copies of the names and are always replaced or
// freed before those copies are.
#pragma once
#include "engine/base/presencestate.h"

#include <cstdint>

// The user agent that carries the subscriptions.
struct Rovad;

struct SubscriptionList {
    presence* entries;          // owned
    int32_t count;
    Rovad* owner;
};

// Subscribers to the own presence that are not in the subscription list
// (own-domain users): their dialogs and pending flags.
constexpr int kPresenceWatcherSlots = 32;
struct PresenceWatchers {
    int32_t dialog[kPresenceWatcherSlots];   // 0 = free slot
    int32_t pending[kPresenceWatcherSlots];  // below 0: a NOTIFY is due
};
