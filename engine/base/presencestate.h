// SIP presence as the host sees it: the own state it sets
// (LiveLibSetPresence), the `presence` entry of each watched station that it
// reads back (LiveLibGetPresence), and the states an entry shows.
#pragma once
#include <cstdint>

// Own states the host sets. Any other value is sent as "closed".
enum OwnPresence : int32_t {
    OwnOffline = 0,
    OwnAvailable = 1,
    OwnBusy = 2,
    OwnInTransit = 3,
    OwnAway = 4,
    OwnOnThePhone = 5,
    OwnOutToLunch = 6,
    OwnBusyToo = 7,   // sent as OwnBusy
    OwnAwayToo = 8,   // sent as OwnAway
};

// Shown states of a watched peer.
enum PresenceShown : int32_t {
    PresenceOffline = 0,
    PresenceAvailable = 1,
    PresenceBusy = 2,
    PresenceAway = 3,
    PresenceAwayOther = 4,
    PresenceOnThePhone = 5,
};

// The own subscription to a watched peer.
enum SubscriptionState : int32_t {
    SubscriptionNone = 0,
    SubscriptionSent = 1,    // SUBSCRIBE sent, no 2xx or NOTIFY yet
    SubscriptionActive = 2,
};

// One watched station. The user text points into the SIP context's own copy
// of the names: valid until the next LiveLibSetSubscriptions or apply.
struct presence {
    char* user;                 // user@host of the watched peer
    int32_t notifyDialog;       // the peer's subscription to the own presence, 0 none
    int32_t notifyPending;      // below 0: the own presence must be sent to this peer
    int32_t subscriptionDialog; // the own subscription to the peer, 0 none
    int32_t subscriptionId;
    int32_t subscriptionState;  // SubscriptionState
    int32_t shownState;         // PresenceShown
};
