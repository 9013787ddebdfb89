// Small helpers shared by the SDP tests: a settings record with a send
// format, and building a body from it.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/signalling/sdpbuilder.h"

#include <string>

namespace sdptest {

struct Side {
    EngineSettings settings;
    SdpNegotiation negotiation;
    char ascText[kAscTextSize] = "";

    Side(int32_t codec, int32_t rate, int32_t channels, int32_t bitrate, int32_t frameSize = 0)
    {
        SdpNegotiationInit(&negotiation);
        settings.codec = codec;
        settings.sampleRate = rate;
        settings.channels = channels;
        settings.bitrate = bitrate;
        settings.frameSize = frameSize;
        settings.ascText = ascText;
    }

    std::string Body(int answerMode = kAnswerSymmetric, int withJitter = 1, const char* address = "192.0.2.10")
    {
        SdpOrigin origin;
        origin.userName = "alice";
        origin.localAddress = address;
        origin.sessionName = "ZUVO LIVE SE";
        origin.rtpPort = 5004;
        origin.answerMode = answerMode;
        char out[kSdpBodySize];
        const int n = RovadBuildSdp(&negotiation, &settings, &origin, out, sizeof out, withJitter);
        return n < 0 ? std::string("<failed>") : std::string(out, size_t(n));
    }

    std::string Media(int32_t codec, int32_t rate, int32_t channels, int32_t bitrate)
    {
        char out[kSdpBodySize];
        const int n = RovadBuildMedia(&negotiation, &settings, 5004, rate, codec, bitrate, channels, out, sizeof out);
        return n < 0 ? std::string("<failed>") : std::string(out, size_t(n));
    }
};

// The part of a body after its session lines (from the first "m=").
inline std::string MediaPart(const std::string& body)
{
    const size_t at = body.find("m=");
    return at == std::string::npos ? std::string() : body.substr(at);
}

} // namespace sdptest
