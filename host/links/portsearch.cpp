/*
 * Binds the socket at the wished port, or at the next free one found in steps, within a try limit
 * and the top port.
 */
#include "host/links/portsearch.h"

constexpr int kHighestPort = 65535;

uint16_t BindFromPort(LinkSocket& socket, const QHostAddress& address, int first, int step, bool shareAddress)
{
    if (first <= 0)
        return socket.Bind(address, 0, shareAddress) ? socket.LocalPort() : 0;
    if (step < 1)
        step = 1;
    int port = first;
    // E.g. first 65500, step 2: tries 65500 through 65534 (18 binds), then 65536 ends the search.
    for (int tries = 0; tries < kMaxPortTries && port <= kHighestPort; ++tries, port += step) {
        if (socket.Bind(address, uint16_t(port), shareAddress))
            return uint16_t(port);
    }
    return 0;
}
