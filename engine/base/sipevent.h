// The SIP user agent's events as the host sees them: one event code per
// poll, the event type in the low 16 bits and the response status in the
// high 16 bits (signed; -1 when no response came with the event). A poll
// without an event gives kSipNoEvent. The host's call control acts on the
// types by these names.
#pragma once
#include <cstdint>

enum SipEventType : int32_t {
    SipRegistrationSuccess = 0,
    SipRegistrationFailure = 1,
    SipCallInvite = 2,            // a new incoming call
    SipCallReinvite = 3,          // a new offer inside the call
    SipCallNoAnswer = 4,
    SipCallProceeding = 5,
    SipCallRinging = 6,
    SipCallAnswered = 7,          // 200 to the own INVITE
    SipCallRedirected = 8,
    SipCallRequestFailure = 9,    // 4xx to the own INVITE
    SipCallServerFailure = 10,
    SipCallGlobalFailure = 11,
    SipCallAck = 12,
    SipCallCancelled = 13,
    SipCallMessageNew = 14,       // not made: the stack answers other requests itself
    SipCallMessageProceeding = 15,
    SipCallMessageAnswered = 16,  // 2xx to an own request inside the call (the BYE)
    SipCallMessageRedirected = 17,
    SipCallMessageRequestFailure = 18,
    SipCallMessageServerFailure = 19,
    SipCallMessageGlobalFailure = 20,
    SipCallClosed = 21,           // the peer's BYE
    SipCallReleased = 22,         // the call's context is gone
    SipMessageNew = 23,           // not made, as SipCallMessageNew
    SipMessageProceeding = 24,
    SipMessageAnswered = 25,
    SipMessageRedirected = 26,
    SipMessageRequestFailure = 27,
    SipMessageServerFailure = 28,
    SipMessageGlobalFailure = 29,
    SipSubscriptionNoAnswer = 30,
    SipSubscriptionProceeding = 31,
    SipSubscriptionAnswered = 32,
    SipSubscriptionRedirected = 33,
    SipSubscriptionRequestFailure = 34,
    SipSubscriptionServerFailure = 35,
    SipSubscriptionGlobalFailure = 36,
    SipSubscriptionNotify = 37,   // a NOTIFY for an own subscription
    SipInSubscriptionNew = 38,    // a SUBSCRIBE to the own presence
    SipNotificationNoAnswer = 39,
    SipNotificationProceeding = 40,
    SipNotificationAnswered = 41,
    SipNotificationRedirected = 42,
    SipNotificationRequestFailure = 43,
    SipNotificationServerFailure = 44,
    SipNotificationGlobalFailure = 45,
};

constexpr int32_t kSipNoStatus = -1;   // the event carried no response
// A registration failure without a response because the registrar's TLS
// certificate was refused (the request never went out), and why.
constexpr int32_t kSipCertificateNotTrusted = -2;  // no chain to a trusted CA
constexpr int32_t kSipCertificateNameMismatch = -3; // does not name the registrar's host
constexpr int32_t kSipCertificateExpired = -4;
// A registration or call that failed because its credentials were refused:
// the request carried the account's credentials and was answered with a
// fresh challenge (401 or 407 without "stale"), which the port does not
// answer again. The event's text keeps the response's status and phrase.
constexpr int32_t kSipCredentialsRefused = -5;
// An incoming call (SipCallInvite) that did not come through the provider
// the account registers with: its INVITE came from another address than
// the registrar answers from (or nothing is registered).
constexpr int32_t kSipCallDirect = -16;
constexpr int32_t kSipNoEvent = -1;    // the whole code of a poll without an event

// Whether a registration that held and then failed with this status is made
// again by the user agent by itself (the host says it is lost and being
// retried, and keeps waiting for calls): every failure but a refusal of the
// account (its credentials or its name), of the registrar's certificate, and
// a challenge, which is answered.
inline bool SipRegistrationRetried(int32_t status)
{
    switch (status) {
    case 401: case 403: case 404: case 407:
    case kSipCredentialsRefused:
    case kSipCertificateNotTrusted: case kSipCertificateNameMismatch: case kSipCertificateExpired:
        return false;
    default:
        return true;
    }
}

// The most events the SIP port keeps for the poll (what a flood would add
// beyond them is dropped, lightest first): the poll takes up to this many
// each time, so what waits is acted on at the next poll.
constexpr int32_t kSipEventQueueCapacity = 64;

// The code of an event: type low, status high.
inline int32_t SipEventCode(int32_t type, int32_t status)
{
    return int32_t((uint32_t(type) & 0xFFFFu) | (uint32_t(status) << 16));
}
inline int32_t SipEventTypeOf(int32_t code) { return code & 0xFFFF; }
// The status half, sign-extended: kSipNoStatus when the event had no response.
inline int32_t SipEventStatusOf(int32_t code) { return int32_t(int16_t(uint32_t(code) >> 16)); }
