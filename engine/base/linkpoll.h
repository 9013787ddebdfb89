// What LiveLibPoll returns, by link kind: a SIP link gives the user agent's
// event code (sipevent.h); the others give the codes below.
#pragma once
#include <cstdint>

// Links that have nothing to report (RTP, UDP, SRT, or no link part).
constexpr int32_t kPollNothing = -1;

// What StreamClientPoll reports: nothing, or that the server dropped the
// stream (send error) since the last poll. The engine's poll hands
// kStreamPollDied on for protocols below 32.
constexpr int32_t kStreamPollNothing = -1;
constexpr int32_t kStreamPollDied = 1;

// The relay service (protocol 37): what arrived since the last poll.
enum RelayMessageType : int32_t { RelayNone = 0, RelayText = 1, RelayAudio = 2 };
