#include "host/session/sendformat.h"

#include "engine/base/codectable.h"
#include "engine/base/protocolcode.h"

namespace {

// What a fresh host sends until a station is chosen.
constexpr int32_t kFreshCodec = CodecMp2;
constexpr int32_t kFreshBitrate = 64000;
constexpr int32_t kFreshSampleRate = 44100;
constexpr int32_t kFreshChannels = 1;

// The relay service plays one format whatever the station says.
constexpr uint8_t kRelayCodec = CodecAacHe;
constexpr int32_t kRelayRate = 48000;

// A telephony codec heard from a caller runs the sender at the device rate:
// the codec's own rate is reached by the sender's converter.
constexpr int32_t kTelephonyDeviceRate = 48000;

void TakeStationFormat(const StationProfile& station, EngineSettings& settings)
{
    // Read as signed bytes: 255 ("none") becomes -1.
    settings.codec = int8_t(station.codec);
    settings.channels = int8_t(station.channels);
    settings.sampleRate.store(station.sampleRate);
    settings.bitrate = station.bitrate;
}

} // namespace

bool FollowsCaller(const StationProfile& station)
{
    return IsPlainRtpProtocol(station.protocol) && station.codec == CodecFollowCaller;
}

bool TakeSendFormat(SendFormatMoment moment, StationProfile* station, EngineSettings& settings)
{
    switch (moment) {
    case SendFormatMoment::Fresh:
        settings.codec = kFreshCodec;
        settings.bitrate = kFreshBitrate;
        settings.sampleRate.store(kFreshSampleRate);
        settings.channels = kFreshChannels;
        return true;
    case SendFormatMoment::NoStation:
        settings.codec = kFreshCodec;
        return true;
    case SendFormatMoment::StationChosen:
        if (!station)
            return false;
        if (station->protocol == ProtocolRelay) {
            station->codec = kRelayCodec;
            station->bitrate = kRelayRate;
            station->sampleRate = kRelayRate;
            station->frames = 1;
            station->compMode = 0;
        }
        TakeStationFormat(*station, settings);
        return true;
    case SendFormatMoment::OwnCall:
        if (!station)
            return false;
        TakeStationFormat(*station, settings);
        return true;
    case SendFormatMoment::ReceiverReset:
        if (!station || !FollowsCaller(*station))
            return false;
        settings.codec = CodecFollowCaller;
        return true;
    case SendFormatMoment::CallerFormat: {
        if (!station || !FollowsCaller(*station))
            return false;
        const int32_t codec = settings.netInputCodec.load();
        settings.bitrate = settings.netInputBitrate.load();
        settings.codec = codec;
        settings.channels = settings.netInputChannels.load();
        const bool telephony = CodecHasFlag(codec, CodecFlagTelephony);
        settings.sampleRate.store(telephony ? kTelephonyDeviceRate : settings.netInputRate.load());
        return true;
    }
    }
    return false;
}
