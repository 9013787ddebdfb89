#include "engine/livelib_links.h"

// The stream client is not part of this build yet: none is ever made, and a
// stream link without one cannot connect ("set-up error").
StreamClient* LinkStreamCreate(EngineSettings*) { return nullptr; }
int32_t LinkStreamConnect(StreamClient*) { return 1; }
void LinkStreamStop(StreamClient*) {}
void LinkStreamDestroy(StreamClient*) {}
int32_t LinkStreamPoll(StreamClient*) { return -1; }

// The SIP user agent's side of the seam is engine/signalling/rovadlinks.cpp.
