// The presence records the SIP user agent embeds (rovad.h): the list of
// watched stations with their subscriptions (and their subscriptions to the
// own presence: only a watched station may subscribe to it). presence.h
// keeps them; the agent only holds them, so it includes this header and not
// presence.h.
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
