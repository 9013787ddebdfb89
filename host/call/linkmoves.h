// The link state's moves: for each LinkEvent, the states it is acted on in
// and the state it leads to. The call control moves its LinkStatus only
// through this table, so every state the link can take is decided here,
// whichever part saw the event.
#pragma once
#include "host/links/linkstatus.h"

#include <cstdint>
#include <optional>

// The state `event` leads to from `now`, or nothing when the event is not
// acted on in `now` (the state stays).
std::optional<LiveLinkState> NextLinkState(int32_t now, LinkEvent event);
