/*
 * Adapters from the send path to a link's other parts. Each copes with the part being absent by
 * giving zeros and false, -1, or doing nothing.
 */
#include "engine/rtp/senderlinks.h"

#include "engine/rtp/receiver.h"

bool SenderPeerStatistics(Receiver* receiver, int32_t* sequenceErrors, int32_t* jitterPerMille)
{
    *sequenceErrors = 0;
    *jitterPerMille = 0;
    if (!receiver)
        return false;
    LinkStats stats{};
    ReceiverGetLinkStats(receiver, &stats);
    *sequenceErrors = stats.values[StatSequenceErrors];
    // Jitter percent times 10, in 64 bits, then clamped to 0..1000: 37 gives 370, and 150 gives
    // 1000.
    const int64_t perMille = int64_t(stats.values[StatJitterPercent]) * 10;
    *jitterPerMille = int32_t(perMille < 0 ? 0 : (perMille > 1000 ? 1000 : perMille));
    return true;
}

int32_t SenderSipPayloadType(const SenderSipHooks& sip)
{
    return sip.sendPayloadType ? sip.sendPayloadType(sip.context) : -1;
}

void SenderStreamSend(const SenderStreamHooks& stream, const uint8_t* bytes, int32_t length)
{
    if (stream.send)
        stream.send(stream.context, bytes, length);
}
