// What the receiver does with one datagram: the result of
// LiveLibReceiveDatagram, which the host's datagram loop acts on.
#pragma once
#include <cstdint>

// Results of ReceiveDatagram (and LiveLibReceiveDatagram).
enum ReceiveResult : int32_t {
    ReceiveTooShort = -1,     // shorter than an RTP header (12 bytes), or no receiver
    ReceiveStored = 0,        // taken (stored, a relay text message, or a duplicate)
    ReceiveEmptyPayload = 1,  // no payload, or not RTP version 2
    ReceiveBadHeader = 2,     // header (with CSRCs, extension, padding) longer than the packet, RTCP
                              // on the media port, or a number far from its stream's (dropped, nothing stored)
    ReceiveTooLong = 3,       // datagram or payload does not fit a 2048-byte slot
    ReceiveRelayIgnored = 4,  // relay packet of type 22
    ReceiveOtherSsrc = 5,     // another sender: SSRC filter on, or not the stream the link holds
};
