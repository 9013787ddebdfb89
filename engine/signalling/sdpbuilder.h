// The own SDP body of a SIP call (RFC 4566): the offer of an INVITE or the
// answer to one, built from the send and receive formats of EngineSettings
// and the negotiation state, with the EBU Tech 3368 jitter attributes
// "a=ebuacip:jb" / "a=ebuacip:jbdef". Every append is bounded: a body that
// does not fit its buffer is refused, never cut or overflowed.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/signalling/sdpnegotiation.h"

#include <cstdint>

constexpr int kSdpBodySize = 4096;

// What the SIP context contributes to the body.
struct SdpOrigin {
    const char* userName = nullptr;     // account 0's user; null or empty gives "-"
    const char* localAddress = nullptr; // o= and c= address (a colon makes it IP6)
    const char* sessionName = nullptr;  // the user-agent text
    int32_t rtpPort = 5004;
    int32_t answerMode = kAnswerSymmetric;
    // The audio stream's direction when it is not both ways ("sendonly",
    // "recvonly" or "inactive", as an answer to a hold states it, RFC 3264
    // section 6.1): one description, with that attribute in place of
    // "a=sendrecv". Null: as the answer mode has it.
    const char* direction = nullptr;
    // A changed body within a session keeps the session's id and states a
    // version one higher (RFC 3264 section 8). sessionId 0: a new session,
    // its id from the clock and version 0.
    uint64_t sessionId = 0;
    uint64_t sessionVersion = 0;
};

// Writes the whole body into out (capacity bytes, normally kSdpBodySize):
// session part, the audio description(s) and the attribute lines. The
// INVITE passes withJitter 1, answers 0. Returns the body's length, or -1
// (out then holds an empty text) when the body does not fit or the local
// address is not a plain address text.
int RovadBuildSdp(SdpNegotiation* negotiation, EngineSettings* settings, const SdpOrigin* origin, char* out,
                  int capacity, int withJitter);

// Writes one audio media description for the given format at out and sets
// sendPayloadType to the payload type used (-1 for a codec without a
// description, which writes nothing). Returns the bytes written, 0 for no
// description, or -1 when it does not fit.
int RovadBuildMedia(SdpNegotiation* negotiation, EngineSettings* settings, int32_t port, int32_t sampleRate,
                    int32_t codec, int32_t bitrate, int32_t channels, char* out, int capacity);
