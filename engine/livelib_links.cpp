#include "engine/livelib_links.h"

// The stream client is not part of this build yet: none is ever made, and a
// stream link without one cannot connect ("set-up error").
StreamClient* LinkStreamCreate(EngineSettings*) { return nullptr; }
int32_t LinkStreamConnect(StreamClient*) { return 1; }
void LinkStreamStop(StreamClient*) {}
void LinkStreamDestroy(StreamClient*) {}
int32_t LinkStreamPoll(StreamClient*) { return -1; }

// The SIP user agent is not part of this build yet: no SIP context is ever
// made, so every call below finds none and gives the "nothing" result of the
// user agent.

Rovad* LinkSipCreate(EngineSettings*) { return nullptr; }
void LinkSipDestroy(Rovad*) {}
void LinkSipSetParam(Rovad*, int32_t, int32_t) {}
int32_t LinkSipConnectOn(Rovad*) { return -1; }
void LinkSipConnectOff(Rovad*) {}
int32_t LinkSipRegister(Rovad*) { return -1; }
int32_t LinkSipPoll(Rovad*, const char** peerText)
{
    if (peerText)
        *peerText = "";
    return -1;
}
int32_t LinkSipAnswer(Rovad*, const char** address)
{
    if (address)
        *address = "";
    return -1;
}
void LinkSipDecline(Rovad*) {}
void LinkSipHangUp(Rovad*) {}
void LinkSipBuildRemoteUri(Rovad*) {}
void LinkSipPeerMedia(Rovad*, const char** address, int32_t* port)
{
    if (address)
        *address = "";
    if (port)
        *port = 0;
}
void LinkSipSetSubscriptions(Rovad*, const char* const*) {}
int32_t LinkSipGetPresence(Rovad*, struct presence** entries)
{
    if (entries)
        *entries = nullptr;
    return 0;
}
void LinkSipSetPresence(Rovad*, int32_t) {}
