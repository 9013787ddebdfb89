/*
 * Looks up the send encoder of a codec. A replacement installed with SetSendEncoder wins over the
 * family encoder named by the codec's RtpCoder row. Codecs out of range find nothing, and setting
 * them is ignored.
 */
#include "engine/rtp/senderencoder.h"

#include "engine/base/codectable.h"
#include "engine/rtp/coders.h"

#include <atomic>

namespace {

// One slot per codec, null meaning the codec's own encoder. The store is release and the load
// acquire, so a reader that sees a pointer also sees what was written before it was stored.
std::atomic<const SendEncoder*> replaced[kCodecCount];

} // namespace

const SendEncoder* FindSendEncoder(int32_t codec)
{
    if (codec < 0 || codec >= kCodecCount)
        return nullptr;
    const SendEncoder* encoder = replaced[codec].load(std::memory_order_acquire);
    if (encoder)
        return encoder;
    // Without a replacement, null results both when the codec has no coder and when its coder has
    // no encoder.
    const RtpCoder* coder = FindRtpCoder(codec);
    return coder ? coder->encoder : nullptr;
}

void SetSendEncoder(int32_t codec, const SendEncoder* encoder)
{
    if (codec >= 0 && codec < kCodecCount)
        replaced[codec].store(encoder, std::memory_order_release);
}
