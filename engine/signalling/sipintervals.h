// How often the SIP agent registers, and how long the stack keeps an idle
// TCP or TLS connection, which follows from it.
//
// The registration interval is a setting: "Options/SipRegisterInterval"
// (seconds, hidden, read at start) reaches the engine as
// ParamSipRegisterSeconds; SipRegisterIntervalSeconds turns that into the
// seconds every REGISTER asks for (SipStackOptions::registerExpiry). The
// stack closes connections that carried nothing for SipIdleConnectionMs of
// that interval and the keep-alive interval: a registration refresh, at the
// latest when the interval ends, is the longest quiet spell between the
// agent's own requests, so the connection to the registrar (which a call
// through the same proxy shares) outlives it, and so does any connection
// that keep-alives hold. A call's own connection to its proxy is held by
// nothing between requests, and over TLS behind a NAT the studio's BYE or
// re-INVITE can reach us only over it, so no idle time is shorter than
// kSipCallQuietMs, however short the interval. Change the interval through
// the setting (or its default here); nothing else is tied to its value.
#pragma once
#include <cstdint>

// The seconds a registration asks for unless the setting gives them, and the
// range the setting is held to.
constexpr int32_t kSipRegisterIntervalDefault = 600;
constexpr int32_t kSipRegisterIntervalLeast = 60;
constexpr int32_t kSipRegisterIntervalMost = 86400;

// What an idle connection is kept beyond the registration interval: the
// stack sends the refresh before the interval ends, and a refresh that is
// challenged or deferred by the stack's timers comes a few seconds later.
constexpr unsigned kSipRefreshMarginMs = 60000;

// How long a call's signalling may stay quiet with its connection kept: a
// call without a session timer sends nothing between its answer and its end.
constexpr unsigned kSipCallQuietMs = 1860000;

// The interval the setting asks for (0 or below: the default), held to the
// least and the most.
int32_t SipRegisterIntervalSeconds(int32_t setting);

// How long an idle TCP or TLS connection is kept: a margin beyond the
// registration interval, at least two keep-alive intervals (0: none), and
// never less than a call's quiet spell.
unsigned SipIdleConnectionMs(unsigned keepAliveMs, int32_t registerIntervalSeconds);
