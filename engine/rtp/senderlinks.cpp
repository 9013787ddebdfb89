#include "engine/rtp/senderlinks.h"

#include "engine/rtp/receiver.h"
#include "engine/signalling/rovad.h"
#include "engine/signalling/streamclient.h"

bool SenderPeerStatistics(Receiver* receiver, int32_t* sequenceErrors, int32_t* jitterPerMille)
{
    *sequenceErrors = 0;
    *jitterPerMille = 0;
    if (!receiver)
        return false;
    LinkStats stats{};
    ReceiverGetLinkStats(receiver, &stats);
    *sequenceErrors = stats.values[StatSequenceErrors];
    const int64_t perMille = int64_t(stats.values[StatJitterPercent]) * 10;
    *jitterPerMille = int32_t(perMille < 0 ? 0 : (perMille > 1000 ? 1000 : perMille));
    return true;
}

// The send payload type the SIP context negotiated; -1 (automatic) without one.
int32_t SenderSipPayloadType(Rovad* sip)
{
    return RovadSendPayloadType(sip);
}

void SenderStreamSend(StreamClient* client, const uint8_t* bytes, int32_t length)
{
    if (client)
        StreamClientSend(client, bytes, length);
}
