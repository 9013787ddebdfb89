// The format that goes out after an apply: the station's codec, channels,
// rate and bitrate copied into the settings record, the defaults for what
// the station leaves unset, and what the sender's codec then fits (the
// channels and rates the codec offers, the rate its static payload types are
// defined at, the rate of a codec without an encoder).
#include "enginefixture.h"

#include "engine/base/codectable.h"
#include "engine/base/protocolcode.h"
#include "engine/phonebook/stationprofile.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace enginetest;

namespace {

struct Format {
    int32_t codec, channels, sampleRate, bitrate;
};

Format SentNow(const EngineSettings& s) { return {s.codec, s.channels, s.sampleRate.load(), s.bitrate}; }

TEST(SentFormatAtApply, AfterAnApplyTheStationsFormatFittedToItsCodec)
{
    struct Case {
        const char* name;
        int32_t protocol;
        Format station; // codec, channels, rate, bitrate as the station stores them
        Format sent;
    };
    const Case cases[] = {
        {"as the station says", ProtocolRtp, {CodecOpusAudio, 2, 48000, 128000}, {CodecOpusAudio, 2, 48000, 128000}},
        {"unset fields take the defaults", ProtocolRtp, {CodecOpusAudio, 0, 0, 0}, {CodecOpusAudio, 1, 48000, 64000}},
        {"the channels' high bit is one channel", ProtocolRtp, {CodecMp2, 0x82, 48000, 64000},
         {CodecMp2, 1, 48000, 64000}},
        {"a rate the codec does not offer is 48000", ProtocolRtp, {CodecOpusAudio, 2, 22050, 96000},
         {CodecOpusAudio, 2, 48000, 96000}},
        {"channels the codec does not offer are its first offer", ProtocolSip, {CodecG722, 2, 48000, 64000},
         {CodecG722, 1, 48000, 64000}},
        {"linear PCM on plain RTP runs at its static types' rate", ProtocolRtp, {CodecL16, 2, 48000, 0},
         {CodecL16, 2, 44100, 64000}},
        {"linear PCM over SIP keeps the station's rate", ProtocolSip, {CodecL16, 2, 48000, 0},
         {CodecL16, 2, 48000, 64000}},
        {"no codec: the rate of no encoder, channels kept within two", ProtocolRtp, {255, 3, 32000, 64000},
         {255, 1, 48000, 64000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        StationProfile station{};
        std::strcpy(station.server, "127.0.0.1:5004");
        station.protocol = c.protocol;
        station.codec = uint8_t(c.station.codec);
        station.channels = uint8_t(c.station.channels);
        station.sampleRate = c.station.sampleRate;
        station.bitrate = c.station.bitrate;
        HostSettings(engine.settings, c.protocol, CodecMp2, 1, 44100);
        engine.settings.profile = &station;
        LiveLibApplySettings(&engine.cell, &engine.settings);
        const Format sent = SentNow(engine.settings);
        EXPECT_EQ(sent.codec, c.sent.codec);
        EXPECT_EQ(sent.channels, c.sent.channels);
        EXPECT_EQ(sent.sampleRate, c.sent.sampleRate);
        EXPECT_EQ(sent.bitrate, c.sent.bitrate);
    }
}

TEST(SentFormatAtApply, WithoutAStationTheRecordsFormatFittedToItsCodec)
{
    Engine engine;
    HostSettings(engine.settings, ProtocolRtp, CodecOpusAudio, 2, 0);
    engine.settings.bitrate = 0;
    LiveLibApplySettings(&engine.cell, &engine.settings);
    const Format sent = SentNow(engine.settings);
    EXPECT_EQ(sent.codec, CodecOpusAudio);
    EXPECT_EQ(sent.channels, 2);
    EXPECT_EQ(sent.sampleRate, 48000);
    EXPECT_EQ(sent.bitrate, 64000);
}

} // namespace
