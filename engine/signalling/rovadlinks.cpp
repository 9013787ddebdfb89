// The engine instance's seam for its SIP context (engine/livelib_links.h),
// carried out by the user agent.
#include "engine/livelib_links.h"

#include "engine/signalling/rovad.h"

// A null settings pointer gives no context at all, without reaching RovadCreate.
Rovad* LinkSipCreate(EngineSettings* settings)
{
    return settings ? RovadCreate(settings) : nullptr;
}

// This function and the other plain forwards pass the context to the matching Rovad call
// unchanged, so any null handling is that call's own.
void LinkSipDestroy(Rovad* sip)
{
    RovadDestroy(sip);
}

void LinkSipSetParam(Rovad* sip, int32_t code, int32_t value)
{
    RovadSetParam(sip, code, value);
}

int32_t LinkSipConnectOn(Rovad* sip)
{
    return RovadConnectOn(sip);
}

void LinkSipConnectOff(Rovad* sip)
{
    RovadConnectOff(sip);
}

int32_t LinkSipRegister(Rovad* sip)
{
    return RovadRegister(sip);
}

int32_t LinkSipPoll(Rovad* sip, const char** peerText)
{
    return RovadPoll(sip, peerText);
}

int32_t LinkSipAnswer(Rovad* sip, const char** address)
{
    return RovadAnswerCall(sip, address);
}

void LinkSipDecline(Rovad* sip)
{
    RovadDeclineCall(sip);
}

void LinkSipHangUp(Rovad* sip)
{
    RovadHangUp(sip);
}

void LinkSipBuildRemoteUri(Rovad* sip)
{
    RovadBuildRemoteUri(sip);
}

// Reads the peer's media address and RTP port straight from the context's fields. Either out
// pointer may be null and is then skipped; without a context the address becomes an empty text and
// the port 0.
void LinkSipPeerMedia(Rovad* sip, const char** address, int32_t* port)
{
    if (address)
        *address = sip ? sip->mediaAddress : "";
    if (port)
        *port = sip ? sip->remoteRtpPort : 0;
}

void LinkSipSetSubscriptions(Rovad* sip, const char* const* names)
{
    RovadSetSubscriptions(sip, names);
}

int32_t LinkSipGetPresence(Rovad* sip, presence** entries)
{
    return RovadGetPresence(sip, entries);
}

void LinkSipSetPresence(Rovad* sip, int32_t state)
{
    RovadSetPresence(sip, state);
}
