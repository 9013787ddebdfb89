// The send path set up from hostile settings (as a peer's SDP answer and a
// phonebook could make them): any codec, rate, channel count, packet time,
// frames per packet, protocol and device rate. SenderInit must keep every
// size within its buffers, and no packet may exceed 1472 bytes.
#include "engine/base/enginesettings.h"
#include "engine/rtp/sender.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int CheckPacket(const char*, int32_t length, EngineSettings*)
{
    if (length <= 0 || length > kMaxUdpPayloadBytes)
        abort();
    return length;
}

struct Reader {
    const uint8_t* data;
    size_t size;
    int32_t Int(int32_t fallback)
    {
        if (size < 4)
            return fallback;
        int32_t v;
        memcpy(&v, data, 4);
        data += 4;
        size -= 4;
        return v;
    }
    uint8_t Byte()
    {
        if (size < 1)
            return 0;
        --size;
        return *data++;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Sender* sender = SenderCreate();
    Reader in{data, size};
    EngineSettings settings;
    settings.codec = in.Byte() % 30;
    settings.channels = in.Byte();
    settings.sampleRate = in.Int(48000);
    settings.ptime = in.Int(0);
    settings.frames = in.Byte();
    settings.protocol = in.Byte() % 45;
    settings.compMode = in.Byte() % 4;
    settings.bitrate = in.Int(64000);
    settings.inputRate = in.Int(48000);
    settings.opusCbr = in.Byte() & 1;
    settings.user = "123@relay";
    settings.server = "456@relay";
    settings.password = "pw";
    settings.sendCallback = &CheckPacket;
    SenderSetParam(sender, 18, in.Byte());
    SenderInit(sender, &settings);

    const int32_t samples = settings.frameSize * settings.channels;
    if (samples > 0 && samples <= kInputSlotSamples) {
        std::vector<int32_t> block(static_cast<size_t>(samples));
        for (int frame = 0; frame < 3; ++frame) {
            for (int32_t& s : block)
                s = in.Int(0);
            ResampleAndEncode(sender, block.data());
        }
    }
    // Raw payloads of any length through the packetiser.
    while (in.size > 3) {
        const int32_t type = (in.Byte() & 1) ? -1 : 96;
        size_t length = size_t(in.Byte()) * 8;
        length += in.Byte();
        if (length > in.size)
            length = in.size;
        SendRtp(sender, in.data, int32_t(length), int32_t(length), type);
        in.data += length;
        in.size -= length;
    }
    FlushAggregation(sender);
    SendRelayKeepAlive(sender, 0);
    SendRelayKeepAlive(sender, 1);
    SendRtpStop(sender);
    SenderReset(sender);
    return 0;
}
