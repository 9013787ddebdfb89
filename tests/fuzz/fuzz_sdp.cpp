// The SDP reader on arbitrary bodies: read as an offer in each answer mode
// and as an answer, then build the own body from whatever was negotiated.
#include "engine/base/enginesettings.h"
#include "engine/signalling/sdpbuilder.h"
#include "engine/signalling/sdpreader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    char ascText[kAscTextSize] = "F8E85000";
    for (int mode = 0; mode < 4; ++mode) {
        EngineSettings settings;
        settings.codec = 20;
        settings.sampleRate = 48000;
        settings.channels = 2;
        settings.bitrate = 128000;
        settings.ascText = ascText;
        settings.ebuAcipJitter = 1;
        SdpNegotiation negotiation;
        SdpNegotiationInit(&negotiation);
        negotiation.clearModeCall = mode == 3;
        SdpPeerMedia peer;
        const SdpReadStatus status =
            mode < 3 ? RovadReadOfferText(&negotiation, &settings, body.c_str(), mode, "studio.example", &peer)
                     : RovadReadAnswerText(&negotiation, &settings, body.c_str(), "studio.example", &peer);
        if (status != SdpAccepted)
            continue;
        SdpOrigin origin;
        origin.localAddress = "192.0.2.10";
        origin.answerMode = mode < 3 ? mode : kAnswerSymmetric;
        char out[kSdpBodySize];
        RovadBuildSdp(&negotiation, &settings, &origin, out, sizeof out, 1);
    }
    return 0;
}
