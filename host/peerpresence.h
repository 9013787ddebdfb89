// PeerPresence: what the SIP agent last heard of a watched station's
// presence, as the host hands it to the station list (CLiveLib::
// displayPresence), and the states a station shows.
//
// Threads: GUI thread only.
#pragma once
#include <QString>
#include <QVector>

#include <cstdint>

// What a watched station shows. The agent may report values past these
// (the station list knows which of them it shows as offline).
enum PeerShown : int32_t {
    PeerOffline = 0,
    PeerAvailable = 1,
    PeerBusy = 2,
    PeerAway = 3,
    PeerAwayOther = 4,
    PeerOnThePhone = 5,
};

struct PeerPresence {
    QString user;                 // user@host of the watched peer
    int32_t shown = PeerOffline;  // a PeerShown value, or another the agent reported
};

using PeerPresences = QVector<PeerPresence>;

struct presence;

// The SIP agent's presence entries (count of them; null or none: an empty
// list) as the station list reads them: entries without a user are left out.
PeerPresences PeerPresencesOf(const presence* entries, int32_t count);
