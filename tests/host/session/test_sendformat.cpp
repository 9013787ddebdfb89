// The one rule for the format that goes out: what each moment writes into
// the engine's settings record for which station, and what it leaves alone.
#include "host/session/sendformat.h"

#include "engine/base/codectable.h"
#include "engine/base/protocolcode.h"

#include <gtest/gtest.h>

namespace {

// Only the four fields that make up the outgoing format, so a case can compare them as one value.
struct Format {
    int32_t codec;
    int32_t channels;
    int32_t sampleRate;
    int32_t bitrate;
};

bool operator==(const Format& a, const Format& b)
{
    return a.codec == b.codec && a.channels == b.channels && a.sampleRate == b.sampleRate && a.bitrate == b.bitrate;
}

// Lets gtest print both sides of a failed EXPECT_EQ on a Format.
std::ostream& operator<<(std::ostream& out, const Format& f)
{
    return out << "{codec " << f.codec << ", " << f.channels << " ch, " << f.sampleRate << " Hz, " << f.bitrate
               << " bit/s}";
}

// In EngineSettings, sampleRate is atomic and read with load(), while the other three are plain
// fields.
Format RecordFormat(const EngineSettings& settings)
{
    return {settings.codec, settings.channels, settings.sampleRate.load(), settings.bitrate};
}

// A record that holds a format none of the cases asks for, so a field the
// rule leaves alone is seen to stay.
constexpr Format kBefore{CodecOpusVoice, 2, 24000, 32000};
// A codec byte with no entry in the table; the case that uses it expects the record's codec to
// read -1.
constexpr uint8_t kNoCodec = 255;

struct Case {
    const char* name;
    SendFormatMoment moment;
    int32_t protocol; // of the station; 0 with `noStation`
    uint8_t codec;
    uint8_t channels;
    int32_t sampleRate;
    int32_t bitrate;
    // When set, the rule gets a null station, and protocol and the station fields in the row are
    // zero.
    bool noStation;
    Format received; // the receiver's netInput* fields
    // What TakeSendFormat must return. True does not mean every field is written: in the
    // follow-caller reset case only the codec becomes CodecFollowCaller, while 2 ch, 24000 Hz and
    // 32000 bit/s are still kBefore's.
    bool changes;
    Format expected;
};

// Two of the outcomes come from the rule rather than the inputs. The relay case ignores the
// station's L24 at 96000 Hz and expects AAC-HE at 48000 Hz. The telephony case takes the caller's
// G.711 A-law but runs it at 48000 Hz, not the caller's 8000.
const Case kCases[] = {
    {"a fresh host sends the defaults", SendFormatMoment::Fresh, 0, 0, 0, 0, 0, true, {}, true,
     {CodecMp2, 1, 44100, 64000}},
    {"a new station sends its own format", SendFormatMoment::StationChosen, ProtocolSip, CodecL24, 2, 48000, 2304000,
     false, {}, true, {CodecL24, 2, 48000, 2304000}},
    {"a new station without a codec reads as none", SendFormatMoment::StationChosen, ProtocolRtp, kNoCodec, 1, 32000,
     64000, false, {}, true, {-1, 1, 32000, 64000}},
    {"a new follow-caller station waits for the caller", SendFormatMoment::StationChosen, ProtocolRtp,
     CodecFollowCaller, 1, 48000, 64000, false, {}, true, {CodecFollowCaller, 1, 48000, 64000}},
    {"a relay station sends the relay's format", SendFormatMoment::StationChosen, ProtocolRelay, CodecL24, 2, 96000,
     4608000, false, {}, true, {CodecAacHe, 2, 48000, 48000}},
    {"a call of our own goes out in the station's format", SendFormatMoment::OwnCall, ProtocolSip, CodecG722, 1, 16000,
     64000, false, {}, true, {CodecG722, 1, 16000, 64000}},
    {"follow-caller on: the receiver's reset listens again", SendFormatMoment::ReceiverReset, ProtocolRtp,
     CodecFollowCaller, 1, 48000, 64000, false, {}, true, {CodecFollowCaller, 2, 24000, 32000}},
    {"follow-caller off: the reset keeps the format", SendFormatMoment::ReceiverReset, ProtocolRtp, CodecL16, 1, 48000,
     768000, false, {}, false, kBefore},
    {"SIP never follows on a reset", SendFormatMoment::ReceiverReset, ProtocolSip, CodecFollowCaller, 1, 48000, 64000,
     false, {}, false, kBefore},
    {"follow-caller on: the caller's L16 goes back", SendFormatMoment::CallerFormat, ProtocolRtp, CodecFollowCaller, 1,
     48000, 64000, false, {CodecL16, 2, 44100, 1411200}, true, {CodecL16, 2, 44100, 1411200}},
    {"follow-caller on: a telephony codec runs at the device rate", SendFormatMoment::CallerFormat,
     ProtocolMcReceive, CodecFollowCaller, 1, 48000, 64000, false, {CodecG711A, 1, 8000, 64000}, true,
     {CodecG711A, 1, 48000, 64000}},
    {"follow-caller off: the caller's format is not taken", SendFormatMoment::CallerFormat, ProtocolRtp, CodecL16, 2,
     48000, 1536000, false, {CodecG722, 1, 16000, 64000}, false, kBefore},
    {"SIP never follows the caller's format", SendFormatMoment::CallerFormat, ProtocolSip, CodecFollowCaller, 1,
     48000, 64000, false, {CodecL16, 2, 32000, 1024000}, false, kBefore},
    {"a connect without a station sends the first codec", SendFormatMoment::NoStation, 0, 0, 0, 0, 0, true, {}, true,
     {CodecMp2, 2, 24000, 32000}},
};

TEST(SendFormat, EachMomentWritesTheFormatItsRuleSaysAndNothingElse)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh record set to kBefore, with the caller's format in the
        // netInput fields, so no case sees another case's writes.
        EngineSettings settings;
        settings.codec = kBefore.codec;
        settings.channels = kBefore.channels;
        settings.sampleRate.store(kBefore.sampleRate);
        settings.bitrate = kBefore.bitrate;
        settings.netInputCodec.store(c.received.codec);
        settings.netInputChannels.store(c.received.channels);
        settings.netInputRate.store(c.received.sampleRate);
        settings.netInputBitrate.store(c.received.bitrate);
        // Value-initialized, so any field a case does not set is zero.
        StationProfile station{};
        station.protocol = c.protocol;
        station.codec = c.codec;
        station.channels = c.channels;
        station.sampleRate = c.sampleRate;
        station.bitrate = c.bitrate;
        // The return value and the record are checked separately, because a case that changes
        // nothing must also leave all of kBefore in place.
        EXPECT_EQ(TakeSendFormat(c.moment, c.noStation ? nullptr : &station, settings), c.changes);
        EXPECT_EQ(RecordFormat(settings), c.expected);
    }
}

// The engine's apply copies the format from the station copy again, so a
// relay station's copy carries the relay's format too; what is not the
// format stays the station's.
TEST(SendFormat, ARelayStationsCopyCarriesTheRelaysFormat)
{
    StationProfile station{};
    station.protocol = ProtocolRelay;
    station.codec = CodecL24;
    station.channels = 2;
    station.sampleRate = 96000;
    station.bitrate = 4608000;
    // Frames and compMode are outside the table's format check, but the relay rule rewrites them
    // on the station copy: frames to 1 and compMode to 0.
    station.frames = 4;
    station.compMode = 3;
    // Qos and channels are not part of what the relay sets, so they keep the station's values of
    // 46 and 2.
    station.qos = 46;
    EngineSettings settings;
    ASSERT_TRUE(TakeSendFormat(SendFormatMoment::StationChosen, &station, settings));
    EXPECT_EQ(station.codec, CodecAacHe);
    EXPECT_EQ(station.sampleRate, 48000);
    EXPECT_EQ(station.bitrate, 48000);
    EXPECT_EQ(station.frames, 1);
    EXPECT_EQ(station.compMode, 0);
    EXPECT_EQ(station.channels, 2);
    EXPECT_EQ(station.qos, 46);

    // Any other station's copy is read, never written.
    for (const int32_t protocol : {int32_t(ProtocolRtp), int32_t(ProtocolSip)}) {
        // Starts from the relay-updated station and changes only the protocol, codec and frames,
        // so a write to a non-relay copy would show as a difference from `before`.
        StationProfile own = station;
        own.protocol = protocol;
        own.codec = CodecL24;
        own.frames = 4;
        const StationProfile before = own;
        // The moments run one after another on the same copy. Settings is the record from the
        // relay check and may be rewritten freely; only the station copy is checked.
        for (const SendFormatMoment moment :
             {SendFormatMoment::StationChosen, SendFormatMoment::OwnCall, SendFormatMoment::ReceiverReset,
              SendFormatMoment::CallerFormat}) {
            TakeSendFormat(moment, &own, settings);
            EXPECT_EQ(own.codec, before.codec);
            EXPECT_EQ(own.frames, before.frames);
            EXPECT_EQ(own.sampleRate, before.sampleRate);
        }
    }
}

} // namespace
