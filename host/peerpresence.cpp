/*
 * Converts the SIP agent's presence array into the list the station list reads, taking each user
 * as UTF-8 text and its shown state unchanged; the assertion keeps the host's state numbers equal
 * to the agent's.
 */
#include "host/peerpresence.h"

#include "engine/base/presencestate.h"

// The station list reads the agent's shown states by the host's names.
static_assert(PeerOffline == PresenceOffline && PeerAvailable == PresenceAvailable && PeerBusy == PresenceBusy
                  && PeerAway == PresenceAway && PeerAwayOther == PresenceAwayOther
                  && PeerOnThePhone == PresenceOnThePhone,
              "the host's presence states are the agent's");

PeerPresences PeerPresencesOf(const presence* entries, int32_t count)
{
    PeerPresences peers;
    if (!entries)
        return peers;
    // A count of zero or less gives an empty list.
    for (int32_t e = 0; e < count; ++e) {
        if (!entries[e].user)
            continue;
        peers.append({QString::fromUtf8(entries[e].user), entries[e].shownState});
    }
    return peers;
}
