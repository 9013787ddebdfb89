/*
 * Resolves a codec number to its receive decoder: a replacement stored by SetReceiveDecoder wins,
 * otherwise the family's RTP coder supplies it, and out-of-range numbers give null or are ignored.
 */
#include "engine/rtp/receiverdecoder.h"

#include "engine/base/codectable.h"
#include "engine/rtp/coders.h"

#include <atomic>

namespace {

std::atomic<const ReceiveDecoder*> replaced[kCodecCount];

} // namespace

const ReceiveDecoder* FindReceiveDecoder(int32_t codec)
{
    if (codec < 0 || codec >= kCodecCount)
        return nullptr;
    // Acquire pairs with the release store in SetReceiveDecoder.
    const ReceiveDecoder* decoder = replaced[codec].load(std::memory_order_acquire);
    if (decoder)
        return decoder;
    const RtpCoder* coder = FindRtpCoder(codec);
    return coder ? coder->decoder : nullptr;
}

void SetReceiveDecoder(int32_t codec, const ReceiveDecoder* decoder)
{
    if (codec >= 0 && codec < kCodecCount)
        replaced[codec].store(decoder, std::memory_order_release);
}
