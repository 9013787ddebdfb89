// The reporter's SIP user agent as the SIP tests make it: G.722 mono at
// 64 kbit/s from 48 kHz devices, its media on port 5004, bound to one
// address. What a test needs besides (a display name, a user agent text,
// a jitter buffer) it sets itself.
#pragma once
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"

namespace siptest {

// `ascText`: kAscTextSize bytes; it and the texts stay the caller's and
// must outlive the agent.
inline void ReporterAgentSettings(EngineSettings* settings, char* ascText, const char* server, const char* user,
                                  const char* password, const char* bindAddress = "127.0.0.1")
{
    settings->codec = CodecG722;
    settings->sampleRate = 48000;
    settings->channels = 1;
    settings->bitrate = 64000;
    settings->ascText = ascText;
    settings->server = server;
    settings->user = user;
    settings->password = password;
    settings->bindAddress = bindAddress;
    settings->remotePort = 5004;
}

} // namespace siptest
