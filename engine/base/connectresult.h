// What LiveLibConnectOn returns: 0 when the link is on its way, else the
// stream client's or the SIP context's code, passed on unchanged so that the
// host can say what went wrong.
#pragma once
#include <cstdint>

constexpr int32_t kConnectOk = 0;
constexpr int32_t kConnectSipFailed = -1;      // the SIP stack or the registration could not start

// Stream links (StreamClientConnect).
constexpr int32_t kStreamConnected = 0;
constexpr int32_t kStreamSetupError = 1;       // no server text, or a setting refused
constexpr int32_t kStreamNoConnection = -3;    // the open found no connection
constexpr int32_t kStreamTimeout = -1;         // not connected within the polls, or another open error
// -11 .. -19: the library's connection error code - 10 (-12 refused, -13 log-on
// refused, -14 socket error, -15 memory, -16 metadata, -19 unsupported).
constexpr int32_t kStreamLogonRefused = -13;
