// What the user agent's two files share. rovad.cpp: creating and
// destroying, the parameters, the registration, the event loop, the
// connect off; rovadcall.cpp: the call (its SDP, placing, answering,
// re-INVITEs, hanging up, the receive format the datagram thread reads).
// Not for other callers: they use rovad.h. GUI thread, as rovad.h says.
#pragma once
#include "engine/base/trace.h"
#include "engine/signalling/rovad.h"

#include <cstddef>
#include <cstring>

constexpr int kHangUpWaits = 40;      // x 50 ms for the answer to the BYE
constexpr int kWaitStepMs = 50;

// Copies text when it fits (with its terminator) and is free of control
// characters; otherwise out stays empty. The result tells which.
inline bool CopyField(char* out, size_t size, const char* text)
{
    out[0] = '\0';
    if (!text)
        return true;
    const size_t n = std::strlen(text);
    if (n >= size || !SipTextIsClean(text))
        return false;
    std::memcpy(out, text, n + 1);
    return true;
}

inline SipPort* Port(Rovad* r)
{
    return r->port;
}

inline void TraceEvent(const SipEvent* e)
{
    TraceLog(1, "event:%d", e->type);
}

// Takes the NAT discovery's result once it is there, and sends what
// waited for it (rovad.cpp).
void RovadTakeNatDiscovery(Rovad* r);

// The call (rovadcall.cpp).
int32_t RovadInvite(Rovad* r);
// The 200 with the own SDP to the ringing call: 0, or -1 when it cannot go.
int32_t RovadSendAnswer(Rovad* r);
int32_t HandleIncomingCall(Rovad* r, SipEvent* e);
int32_t HandleReinvite(Rovad* r, SipEvent* e);
int32_t HandleAnswered(Rovad* r, SipEvent* e);
// The own re-offer refused: the media goes back to the port it moved from,
// and the own body says so again.
void TakeReofferRefusal(Rovad* r);
