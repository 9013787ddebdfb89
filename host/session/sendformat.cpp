/*
 * Writes the outgoing format into the engine's settings record for each moment. The possible
 * sources are the fixed fresh defaults, the station's own fields, the relay service's fixed format
 * (forced into the station copy first), or the caller's format that the receiver left in the
 * netInput* fields. Every write goes through WriteSentFormat with a mask naming the fields it
 * changes, so moments that set only the codec leave the rest of the record as it was.
 */
#include "host/session/sendformat.h"

#include "engine/base/codectable.h"
#include "engine/base/protocolcode.h"
#include "engine/base/sentformat.h"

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
    SentFormat format;
    // Only codec and channels are narrowed; sampleRate and bitrate are copied at full width.
    format.codec = int8_t(station.codec);
    format.channels = int8_t(station.channels);
    format.sampleRate = station.sampleRate;
    format.bitrate = station.bitrate;
    WriteSentFormat(settings, format, SentAllFields);
}

} // namespace

bool FollowsCaller(const StationProfile& station)
{
    return IsPlainRtpProtocol(station.protocol) && station.codec == CodecFollowCaller;
}

bool TakeSendFormat(SendFormatMoment moment, StationProfile* station, EngineSettings& settings)
{
    switch (moment) {
    case SendFormatMoment::Fresh: {
        SentFormat fresh;
        fresh.codec = kFreshCodec;
        fresh.bitrate = kFreshBitrate;
        fresh.sampleRate = kFreshSampleRate;
        fresh.channels = kFreshChannels;
        WriteSentFormat(settings, fresh, SentAllFields);
        return true;
    }
    case SendFormatMoment::NoStation: {
        SentFormat first;
        first.codec = kFreshCodec;
        // Only the codec is written (SentCodec); the record keeps whatever channels, rate and
        // bitrate it held before.
        WriteSentFormat(settings, first, SentCodec);
        return true;
    }
    case SendFormatMoment::StationChosen:
        if (!station)
            return false;
        // The station copy is overwritten before TakeStationFormat reads it, so the record and the
        // station copy both carry the relay format.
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
    case SendFormatMoment::ReceiverReset: {
        // A station that does not follow the caller returns false here, leaving the record
        // untouched and asking for no sender rebuild.
        if (!station || !FollowsCaller(*station))
            return false;
        SentFormat waiting;
        // Only the codec changes to CodecFollowCaller; the other fields wait until CallerFormat
        // writes the received ones.
        waiting.codec = CodecFollowCaller;
        WriteSentFormat(settings, waiting, SentCodec);
        return true;
    }
    case SendFormatMoment::CallerFormat: {
        if (!station || !FollowsCaller(*station))
            return false;
        SentFormat caller;
        caller.codec = settings.netInputCodec.load();
        caller.bitrate = settings.netInputBitrate.load();
        caller.channels = settings.netInputChannels.load();
        // For example, a telephony codec received at 8000 Hz still sets the sample rate to 48000,
        // while a non-telephony codec takes netInputRate as received.
        const bool telephony = CodecHasFlag(caller.codec, CodecFlagTelephony);
        caller.sampleRate = telephony ? kTelephonyDeviceRate : settings.netInputRate.load();
        WriteSentFormat(settings, caller, SentAllFields);
        return true;
    }
    }
    // Reached only for a moment value outside the enum's listed cases.
    return false;
}
