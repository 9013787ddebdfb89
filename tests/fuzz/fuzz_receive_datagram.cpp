// Fuzzes the engine's datagram entry and everything a stored datagram reaches:
// validation, the store, format detection, the decoders and the decode pump.
//
// Input: byte 0 picks the link kind and the output device, then datagrams as
// [length high, length low, bytes...]; after each datagram the output device
// plays a block, so packets are taken out and decoded as they would be.
#include "engine/base/enginesettings.h"
#include "engine/livelib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kProtocols[] = {32, 33, 34, 35, 37, 40};
constexpr int32_t kOutputRates[] = {48000, 44100, 16000, 8000};

LiveLib* engine = nullptr;
EngineSettings settings;
int32_t appliedChoice = -1;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (!engine) {
        LiveLibStart(&engine);
        if (!engine)
            return 0;
    }
    const uint8_t choice = data[0];
    settings.protocol = kProtocols[choice % 6];
    settings.codec = (choice >> 3) % 28;
    settings.channels = 1 + ((choice >> 5) & 1);
    settings.sampleRate = 48000;
    settings.bitrate = 64000;
    settings.inputRate = 48000;
    settings.outputRate = kOutputRates[(choice >> 6) & 3];
    settings.outputChannels = 1 + ((choice >> 4) & 1);
    settings.latencyMs = 20;
    settings.jitterMs = (40 << 16) | 20;
    // A new link for a new choice; the same link only starts its receiver again.
    if (choice != appliedChoice) {
        LiveLibApplySettings(&engine, &settings);
        appliedChoice = choice;
    } else {
        LiveLibResetReceiver(&engine);
    }

    std::vector<int32_t> block(4096 * 2);
    size_t at = 1;
    while (at + 2 <= size) {
        const size_t length = (size_t(data[at]) << 8) | data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        // A copy of exactly the datagram's bytes, so reads past it are caught.
        std::vector<uint8_t> datagram(data + at, data + at + take);
        LiveLibReceiveDatagram(&engine, datagram.data(), int32_t(datagram.size()));
        at += take;
        LiveLibAudioOut(&engine, block.data(), 1024);
    }
    for (int i = 0; i < 4; ++i)
        LiveLibAudioOut(&engine, block.data(), 4096);
    return 0;
}
