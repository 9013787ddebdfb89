// Reading the peer's SDP body (parsed by libosip2's SDP parser): the offer
// of an incoming INVITE and the answer in a 200. Fills the negotiation
// record's payload table and jitter profiles, chooses the payloads and
// writes the chosen formats, jitter and packet time into EngineSettings.
// Everything taken from the body is the peer's: texts are width-limited,
// valueless attributes skipped, numbers checked before they reach settings.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/signalling/sdpnegotiation.h"

#include <cstdint>

struct sdp_message;

constexpr int kSdpMediaAddressSize = 256;

// The result of reading a body, as the SIP status the caller answers with.
enum SdpReadStatus : int32_t {
    SdpAccepted = 0,
    SdpBadRequest = 400,    // no body, no audio medium, no usable connection address or port
    SdpNotAcceptable = 488, // the audio stream is refused (port 0)
};

// The peer's direction of the audio stream.
enum SdpDirection : int32_t { SdpSendRecv = 0, SdpSendOnly = 1, SdpRecvOnly = 2, SdpInactive = 3 };

struct SdpPeerMedia {
    char mediaAddress[kSdpMediaAddressSize]; // where to send the audio
    int32_t remoteRtpPort;
    int32_t videoPort;  // the video medium's port, -1 when there is none
    int32_t direction;  // SdpDirection
    int32_t unspecifiedAddress; // 1: the connection address was 0.0.0.0 or :: (mediaAddress is the destination host)
};

// An offer of an incoming INVITE. answerMode: kAnswerForceOwn,
// kAnswerOwnBothWays or kAnswerSymmetric. destinationHost stands in for a
// connection address 0.0.0.0 (or ::), which is never taken as a destination.
// Nothing in settings changes unless the result is SdpAccepted.
SdpReadStatus RovadReadOffer(SdpNegotiation* negotiation, EngineSettings* settings, sdp_message* sdp,
                             int32_t answerMode, const char* destinationHost, SdpPeerMedia* peer);

// The answer to the own INVITE: the receive format from the peer's first
// usable payload; the send format stays the own one; the video medium's
// port goes to settings->sdpMediaPort.
SdpReadStatus RovadReadAnswer(SdpNegotiation* negotiation, EngineSettings* settings, sdp_message* sdp,
                              const char* destinationHost, SdpPeerMedia* peer);

// The same from body text (parsed here); an unparsable body is SdpBadRequest.
SdpReadStatus RovadReadOfferText(SdpNegotiation* negotiation, EngineSettings* settings, const char* body,
                                 int32_t answerMode, const char* destinationHost, SdpPeerMedia* peer);
SdpReadStatus RovadReadAnswerText(SdpNegotiation* negotiation, EngineSettings* settings, const char* body,
                                  const char* destinationHost, SdpPeerMedia* peer);

// A new offer inside a call (RFC 3264 section 8), from body text: the
// payload table, the media address and port and the direction, read as an
// offer is. Nothing is chosen and no settings change: what the answer keeps
// is the caller's decision.
SdpReadStatus RovadReadReofferText(SdpNegotiation* negotiation, const char* body, const char* destinationHost,
                                   SdpPeerMedia* peer);
