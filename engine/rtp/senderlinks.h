// What the send path asks of the other parts of a link: the receiver's
// statistics for the "LS" extension, the payload type the SIP context
// negotiated, and the stream client's send. Kept in one place so the send
// path reads the same whichever of those parts a link has.
#pragma once
#include "engine/rtp/receiver.h"
#include "engine/rtp/sender.h"

#include <cstdint>

// The receiver's sequence errors and its jitter in per mille of its latency
// target (10 x LinkStats value 0, capped at 1000). False when there is no
// receiver to report on.
bool SenderPeerStatistics(Receiver* receiver, int32_t* sequenceErrors, int32_t* jitterPerMille);

// The send payload type negotiated by the SIP context; -1 (automatic) when
// there is none.
int32_t SenderSipPayloadType(const SenderSipHooks& sip);

// Hands encoded bytes to the stream client; nothing without one.
void SenderStreamSend(const SenderStreamHooks& stream, const uint8_t* bytes, int32_t length);
