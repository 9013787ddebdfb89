// Finding a free local port: the link binds from a wished port upwards in
// fixed steps. The search is bounded so that a machine with every port taken
// (or a wished port near the top) ends with a message instead of looping.
#pragma once
#include "host/links/linksocket.h"

#include <cstdint>

// At most this many binds per search.
constexpr int kMaxPortTries = 100;

// Binds `socket` to `address` at `first`, then first + step, ..., stopping
// after kMaxPortTries binds or at 65535. A first port of 0 binds any free
// port (one try). Returns the port bound, or 0 when none was free.
uint16_t BindFromPort(LinkSocket& socket, const QHostAddress& address, int first, int step, bool shareAddress = false);
