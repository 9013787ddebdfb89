/*
 * Forwards the RTP send header's payload type choice and format byte to the codec path tests.
 */
#include "sendside.h"

#include "engine/rtp/rtpheader.h"

int32_t SendPayloadType(int32_t codec, int32_t channels, int32_t protocol)
{
    return ChoosePayloadType(codec, channels, protocol, -1, false).payloadType;
}

uint8_t SendFormatByte(int32_t codec, int32_t channels, int32_t sampleRate)
{
    return FormatByte(codec, channels, sampleRate);
}
