/*
 * Checks the codec table against fixed expectations: the bitrate lists offered for each codec,
 * channel count and sample rate, each row's names and flags, the invariants every row must keep,
 * the groups the flags pick out, the upload codec box mapping and the protocol menu order. Bitrate
 * lists come back as a zero-terminated array in a buffer that each call reuses, so the List helper
 * copies one into a vector before the next call. Row checks go through GetCodecInfo with a second
 * argument of 0. The free query functions (CodecFamilyOf, CodecHasFlag and the rest) are also
 * called with -1 and kCodecCount, and must answer "none" or false for numbers outside the table.
 */
#include "engine/base/codectable.h"
#include "engine/base/codecvariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies a zero-terminated bitrate list into a vector so it survives the next GetBitrateList call,
// which rewrites the same buffer. It reads at most 16 entries. A list with no zero among its first
// 16 is cut at 16, so no list here may be longer than that; the longest expected list has 13
// entries.
std::vector<int32_t> List(const int32_t* list)
{
    std::vector<int32_t> out;
    for (int i = 0; i < 16 && list[i] != 0; ++i)
        out.push_back(list[i]);
    return out;
}

// Every branch of every codec's list, in full: the lists are what the
// station editor offers and what a peer's bitrate is held to.
struct BitrateCase {
    // The inputs passed to GetBitrateList, in the order it takes them.
    int32_t codec, channels, rate;
    // The whole expected list, without the terminating zero.
    std::vector<int32_t> list;
};

// Parameterised over BitrateCase, so each row of the table below runs as its own test case.
class BitrateListTest : public ::testing::TestWithParam<BitrateCase> {};

TEST_P(BitrateListTest, WholeList)
{
    const BitrateCase& c = GetParam();
    // Compares whole vectors, so a missing, extra or reordered entry fails as surely as a wrong
    // value.
    EXPECT_EQ(List(GetBitrateList(c.codec, c.channels, c.rate)), c.list);
}

// MP2 mono lists grow with the rate. The cases below pin each boundary from both sides: 16000
// gives Low and 16001 gives Middle, 24000 gives Middle and 24001 gives High, 32000 gives High and
// 32001 gives Full. So each upper bound is inclusive, and 22050 falls in Middle.
const std::vector<int32_t> kMp2MonoLow{24000, 32000, 40000, 48000, 56000, 64000};
const std::vector<int32_t> kMp2MonoMiddle{24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000};
const std::vector<int32_t> kMp2MonoHigh{24000, 32000, 40000, 48000, 56000, 64000,
                                        80000, 96000, 112000, 128000, 160000, 192000};
const std::vector<int32_t> kMp2MonoFull{40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000};
// Two-channel MP2 at 48000 adds 320000 and 384000 to the list. At 44100 and at 16000 it stops at
// 256000.
const std::vector<int32_t> kMp2Stereo48{112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000};
const std::vector<int32_t> kMp2Stereo{112000, 128000, 160000, 192000, 224000, 256000};
const std::vector<int32_t> kAacHe{12000, 14000, 16000, 20000, 24000, 32000, 40000, 48000, 56000, 64000};
const std::vector<int32_t> kAacHeV2{18000, 24000, 32000, 40000, 48000, 56000, 64000};
const std::vector<int32_t> kOpusNarrow{16000, 24000, 32000, 40000, 48000, 56000, 64000};
const std::vector<int32_t> kOpusMono{16000, 24000, 32000, 40000, 48000, 56000, 64000,
                                     80000, 96000, 112000, 128000, 160000, 192000};
// As with MP2, only two-channel Opus audio at 48000 reaches 320000 and 384000; at 44100 it ends at
// 256000.
const std::vector<int32_t> kOpusStereo48{64000, 80000, 96000, 112000, 128000, 160000,
                                         192000, 224000, 256000, 320000, 384000};
const std::vector<int32_t> kOpusStereo{64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000};
const std::vector<int32_t> kAacLcMono{56000, 64000, 80000, 96000, 128000, 192000, 256000};
const std::vector<int32_t> kAacLcStereo{96000, 128000, 192000, 256000, 384000};
const std::vector<int32_t> kAacLdMono{50000, 64000, 80000, 96000, 128000, 192000};
const std::vector<int32_t> kAacLdStereo{76000, 96000, 128000, 192000, 256000, 384000};
const std::vector<int32_t> kAacEldMono{18000, 24000, 32000, 40000, 48000, 56000, 64000};
const std::vector<int32_t> kAacEldStereo{32000, 40000, 48000, 56000, 64000, 80000, 96000, 128000};
const std::vector<int32_t> kAacEldV2{32000, 40000, 48000, 56000, 64000, 80000, 96000, 128000, 192000};

// Single-entry lists for the PCM codecs are rate × bits × channels. L16 mono at 44100 gives 44100
// × 16 = 705600, and stereo at 48000 gives 1536000. L24 stereo at 96000 and mono at 192000 both
// come to 4608000.
INSTANTIATE_TEST_SUITE_P(
    Table, BitrateListTest,
    ::testing::Values(
        BitrateCase{CodecMp2, 1, 16000, kMp2MonoLow}, BitrateCase{CodecMp2, 1, 16001, kMp2MonoMiddle},
        BitrateCase{CodecMp2, 1, 22050, kMp2MonoMiddle}, BitrateCase{CodecMp2, 1, 24000, kMp2MonoMiddle},
        BitrateCase{CodecMp2, 1, 24001, kMp2MonoHigh}, BitrateCase{CodecMp2, 1, 32000, kMp2MonoHigh},
        BitrateCase{CodecMp2, 1, 32001, kMp2MonoFull}, BitrateCase{CodecMp2, 1, 48000, kMp2MonoFull},
        BitrateCase{CodecMp2, 2, 48000, kMp2Stereo48}, BitrateCase{CodecMp2, 2, 44100, kMp2Stereo},
        BitrateCase{CodecMp2, 2, 16000, kMp2Stereo},
        BitrateCase{CodecAacHe, 1, 44100, kAacHe}, BitrateCase{CodecAacHe, 2, 48000, kAacHe},
        BitrateCase{CodecAacHeV2, 2, 44100, kAacHeV2}, BitrateCase{CodecAacHeV2, 1, 48000, kAacHeV2},
        BitrateCase{CodecG711A, 1, 48000, {64000}}, BitrateCase{CodecG711U, 2, 44100, {64000}},
        BitrateCase{CodecG722, 1, 48000, {64000}},
        BitrateCase{CodecL16, 2, 48000, {1536000}}, BitrateCase{CodecL16, 1, 44100, {705600}},
        BitrateCase{CodecDide, 2, 48000, {492000}}, BitrateCase{CodecDide, 1, 48000, {252000}},
        BitrateCase{CodecDide, 2, 96000, {984000}}, BitrateCase{CodecDide, 1, 44100, {231525}},
        BitrateCase{CodecDide24, 2, 48000, {540000}}, BitrateCase{CodecDide24, 1, 44100, {253575}},
        BitrateCase{CodecDideS, 1, 48000, {51200}}, BitrateCase{CodecDideS, 1, 44100, {47040}},
        BitrateCase{CodecOpusLowDelay, 1, 48000, kOpusNarrow}, BitrateCase{CodecOpusVoice, 2, 48000, kOpusNarrow},
        BitrateCase{CodecOpusAudio, 1, 48000, kOpusMono}, BitrateCase{CodecOpusAudio, 2, 48000, kOpusStereo48},
        BitrateCase{CodecOpusAudio, 2, 44100, kOpusStereo},
        BitrateCase{CodecL24, 2, 96000, {4608000}}, BitrateCase{CodecL24, 1, 192000, {4608000}},
        BitrateCase{CodecAacLc, 1, 48000, kAacLcMono}, BitrateCase{CodecAacLc, 2, 44100, kAacLcStereo},
        BitrateCase{CodecAacLd, 1, 48000, kAacLdMono}, BitrateCase{CodecAacLd, 2, 48000, kAacLdStereo},
        BitrateCase{CodecAacEld, 1, 44100, kAacEldMono}, BitrateCase{CodecAacEld, 2, 48000, kAacEldStereo},
        BitrateCase{CodecAacEldV2, 2, 48000, kAacEldV2}, BitrateCase{CodecAacEldV2, 1, 44100, kAacEldV2}));

// The codecs without a list of their own give the single entry -1, whatever
// the channels and rate.
TEST(BitrateList, CodecsWithoutAListGiveMinusOne)
{
    // Every channel and rate pair is tried, so a branch that reads either argument for these
    // codecs would show up as a failing combination.
    for (int32_t codec : {CodecAacLdOld, CodecAacOld, CodecHqSbr, CodecEaptx, CodecAac13, CodecAac14, CodecAac15,
                          CodecFlac, CodecFollowCaller, CodecNoEncoding})
        for (int32_t channels : {1, 2})
            for (int32_t rate : {16000, 44100, 48000, 96000}) {
                // Names the failing combination, since one test body covers all 80 of them.
                SCOPED_TRACE(testing::Message() << codec << " " << channels << " " << rate);
                EXPECT_EQ(List(GetBitrateList(codec, channels, rate)), std::vector<int32_t>{-1});
            }
}

TEST(BitrateList, NextCallOverwritesTheSameBuffer)
{
    // The pointer is kept across the next call to show that it does not stay valid as a separate
    // copy.
    int32_t* first = GetBitrateList(CodecMp2, 1, 16000);
    EXPECT_EQ(first[5], 64000);
    int32_t* second = GetBitrateList(CodecDide, 2, 48000);
    // Both calls return the same address.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], 492000);
    // The shorter second list is terminated right after its one entry, so stale values from the
    // first list cannot be read past the end.
    EXPECT_EQ(first[1], 0);
}

TEST(CodecTable, RowsNamesAndOffers)
{
    // offered is read from channelCounts[0]: a codec a station can choose lists at least one
    // channel count.
    struct Case {
        int32_t codec;
        const char* shortName;
        const char* menuName;
        bool offered;
    } cases[] = {
        {CodecMp2, "MP2", "MP2", true},           {CodecAacOld, "AAC", "NI", false},
        {CodecAacHeV2, "AAC-HEv2", "AAC-HEv2", true}, {CodecL16, "L16", "Linear 16 bit", true},
        {CodecDideS, "DIDE-s", "DIDE-s", true},   {CodecFlac, "FLAC", "NI", false},
        {CodecL24, "L24", "Linear 24 bit", true}, {CodecAacEldV2, "AAC-ELDV2", "AAC-ELDV2", true},
        {CodecFollowCaller, "Follow caller", "Follow caller", false},
        {CodecNoEncoding, "No encoding", "No encoding", false},
    };
    for (const Case& c : cases) {
        const CodecTableRow* row = GetCodecInfo(c.codec, 0);
        ASSERT_NE(row, nullptr) << c.codec;
        EXPECT_STREQ(row->shortName, c.shortName);
        EXPECT_STREQ(row->menuName, c.menuName);
        EXPECT_EQ(row->channelCounts[0] != 0, c.offered) << c.codec;
    }
    // Numbers outside 0..kCodecCount-1 give null rather than a row.
    EXPECT_EQ(GetCodecInfo(-1, 0), nullptr);
    EXPECT_EQ(GetCodecInfo(kCodecCount, 0), nullptr);
    // A second argument other than 0 also gives null, here with a valid codec.
    EXPECT_EQ(GetCodecInfo(CodecMp2, 7), nullptr);
}

TEST(CodecTable, OfferedChannelsAndRates)
{
    // MP2 is offered at 16000 but not at 22050, although its bitrate list does have a branch for
    // 22050.
    EXPECT_TRUE(CodecOffersRate(CodecMp2, 16000));
    EXPECT_FALSE(CodecOffersRate(CodecMp2, 22050));
    EXPECT_TRUE(CodecOffersRate(CodecL24, 192000));
    EXPECT_FALSE(CodecOffersRate(CodecL16, 96000));
    EXPECT_FALSE(CodecOffersRate(CodecFollowCaller, 48000));
    EXPECT_TRUE(CodecOffersChannels(CodecOpusAudio, 2));
    EXPECT_FALSE(CodecOffersChannels(CodecOpusVoice, 2));
    EXPECT_FALSE(CodecOffersChannels(CodecAacHeV2, 1));
    // A channel count of 0 is never offered, and an unknown codec number offers nothing.
    EXPECT_FALSE(CodecOffersChannels(CodecL16, 0));
    EXPECT_FALSE(CodecOffersChannels(99, 1));
}

// What a filled-in row must hold together, so a new row cannot leave the
// send path, the receive path or the SDP without what they read from it.
TEST(CodecTable, EveryRowHoldsTogether)
{
    // Each row is used without a null check, so every number below kCodecCount must have a row for
    // this loop to run.
    for (int32_t codec = 0; codec < kCodecCount; ++codec) {
        const CodecTableRow* row = GetCodecInfo(codec, 0);
        SCOPED_TRACE(row->shortName);
        EXPECT_GT(row->frameSamples, 0);
        EXPECT_GT(row->sipFrameSamples, 0);
        EXPECT_TRUE(row->sampleBits == 16 || row->sampleBits == 24);
        EXPECT_TRUE(row->wireChannels >= 0 && row->wireChannels <= 2);
        // The rules are tied to the flags, so a new row that sets a flag must supply the fields
        // that go with it.
        if (row->flags & CodecFlagTelephony) {
            // One channel at a fixed rate, on a static type with an 8 kHz clock.
            EXPECT_EQ(row->wireChannels, 1);
            EXPECT_GT(row->wireRate, 0);
            EXPECT_LT(row->sdpPayloadType, 96);
            EXPECT_EQ(row->sdpClock, 8000);
        }
        // The flag and CodecPacketTimeFits(codec, 20) must agree both ways, and a flagged row also
        // needs a fixed wireRate.
        if (row->flags & CodecFlagPacketTimeFrame) {
            EXPECT_GT(row->wireRate, 0);
            EXPECT_TRUE(CodecPacketTimeFits(codec, 20));
        } else {
            EXPECT_FALSE(CodecPacketTimeFits(codec, 20));
        }
        // A row that receives its SDP name is the only one that does.
        if (row->flags & CodecFlagReceivesName) {
            ASSERT_NE(row->sdpName[0], '\0');
            // Looking up the row's own name must lead back to this codec, so two rows cannot both
            // claim to receive the same name.
            EXPECT_EQ(CodecReceivingSdpName(row->sdpName), codec);
        }
        // No SDP name: no audio description; a name: a payload type to state.
        if (row->sdpName[0] == '\0') {
            EXPECT_EQ(row->sdpPayloadType, -1);
        } else {
            EXPECT_GE(row->sdpPayloadType, 0);
            EXPECT_LE(row->sdpPayloadType, 127);
        }
        int32_t channels = 0;
        // channels is filled in by the lookup and is not checked here. Only rows with a static
        // rate must map back to themselves.
        const int32_t staticCodec = CodecOfStaticPayloadType(row->payloadType, &channels);
        if (row->staticPayloadRate > 0)
            EXPECT_EQ(staticCodec, codec);
        // A codec a station can choose has a coder and a bitrate list; the
        // others neither. A coder reads its variant from the row.
        const bool offered = row->channelCounts[0] != 0;
        // Being offered, having a family and having a bitrate list all go together. A row with one
        // but not the others fails here.
        EXPECT_EQ(row->family != CodecFamilyNone, offered);
        EXPECT_EQ(row->bitrates != nullptr, offered);
        // The free function must agree with the row field, so callers can use either one.
        EXPECT_EQ(CodecFamilyOf(codec), row->family);
        if (row->family == CodecFamilyAac) {
            EXPECT_TRUE(row->flags & CodecFlagAuSections);
            EXPECT_TRUE(row->variant >= AacProfileLc && row->variant <= AacProfileEldV2);
        } else if (row->family == CodecFamilyOpus) {
            EXPECT_TRUE(row->flags & CodecFlagPacketTimeFrame);
            EXPECT_TRUE(row->variant >= OpusApplicationLowDelay && row->variant <= OpusApplicationAudio);
        } else if (row->family == CodecFamilyG711) {
            EXPECT_TRUE(row->flags & CodecFlagTelephony);
            EXPECT_TRUE(row->variant == G711ALaw || row->variant == G711MuLaw);
        } else {
            EXPECT_EQ(row->variant, 0);
        }
    }
    // Out-of-range numbers fall back to none and false instead of reading past the table.
    EXPECT_EQ(CodecFamilyOf(-1), CodecFamilyNone);
    EXPECT_EQ(CodecFamilyOf(kCodecCount), CodecFamilyNone);
    EXPECT_EQ(CodecReceivingSdpName("opus"), CodecOpusAudio);
    EXPECT_EQ(CodecReceivingSdpName("mpeg4-generic"), -1);
    // An empty name and a null name are both rejected with -1, the same value as an unknown name.
    EXPECT_EQ(CodecReceivingSdpName(""), -1);
    EXPECT_EQ(CodecReceivingSdpName(nullptr), -1);
    EXPECT_FALSE(CodecHasFlag(-1, CodecFlagEncoderThread));
    EXPECT_FALSE(CodecHasFlag(kCodecCount, CodecFlagEncoderThread));
}

// The codecs each kind of path tells apart by the row alone, and the codec
// numbers they stand for, which stations, phonebooks and peers carry: the
// AAC family (the receiver's measured bitrate), the telephony codecs (the
// receiver's fixed 64 kbit/s) and the AAC a stream server is told of.
TEST(CodecTable, TheRowsGroupTheCodecNumbers)
{
    std::vector<int32_t> aac, telephony, streamsAsAac;
    // The scan starts at -1 and ends at kCodecCount to show that both out-of-range ends join no
    // group. Codecs are pushed in rising order, so each expected vector also fixes the numeric
    // order of its constants.
    for (int32_t codec = -1; codec <= kCodecCount; ++codec) {
        if (CodecFamilyOf(codec) == CodecFamilyAac)
            aac.push_back(codec);
        if (CodecHasFlag(codec, CodecFlagTelephony))
            telephony.push_back(codec);
        if (CodecHasFlag(codec, CodecFlagStreamsAsAac))
            streamsAsAac.push_back(codec);
    }
    EXPECT_EQ(aac,
              (std::vector<int32_t>{CodecAacHe, CodecAacHeV2, CodecAacLc, CodecAacLd, CodecAacEld, CodecAacEldV2}));
    EXPECT_EQ(telephony, (std::vector<int32_t>{CodecG711A, CodecG711U, CodecG722}));
    // CodecAacOld streams as AAC although it is not in the AAC family, and only four of the six
    // AAC codecs carry this flag.
    EXPECT_EQ(streamsAsAac, (std::vector<int32_t>{CodecAacOld, CodecAacHe, CodecAacHeV2, CodecAacLc}));
}

// The upload windows' codec box both ways: an entry outside the box is its
// last, and a codec the box does not offer is shown as the last entry.
TEST(UploadCodecBox, EntriesAndTheCodecsTheyShow)
{
    const struct {
        int entry;
        int32_t codec;
        const char* name;
    } entries[] = {{0, CodecAacHe, "AAC-HE"}, {1, CodecMp2, "MP2"}, {2, CodecL16, "WAVE"},
                   {-1, CodecL16, "WAVE"},   {3, CodecL16, "WAVE"}};
    for (const auto& c : entries) {
        EXPECT_EQ(UploadCodecOf(c.entry), c.codec) << c.entry;
        EXPECT_STREQ(UploadCodecName(c.entry), c.name) << c.entry;
    }
    const struct {
        int32_t codec;
        int entry;
    } shown[] = {{CodecAacHe, 0}, {CodecMp2, 1},  {CodecL16, 2}, {CodecAacHeV2, 2},
                 {CodecAacLc, 2}, {CodecL24, 2}, {-1, 2},       {kCodecCount, 2}};
    for (const auto& c : shown)
        EXPECT_EQ(UploadEntryOf(c.codec), c.entry) << c.codec;
}

// What the station editor and the upload windows ask of a row beside its
// lists: two channels by rate, the Broadcast Wave file, the fixed rate of
// the static payload types.
TEST(CodecTable, StereoByRateBroadcastWaveAndFixedRate)
{
    const struct {
        int32_t codec, rate;
        bool stereo;
    } stereo[] = {{CodecMp2, 16000, false}, {CodecMp2, 24000, false}, {CodecMp2, 31999, false},
                  {CodecMp2, 32000, true},   {CodecMp2, 48000, true},   {CodecAacHe, 16000, true},
                  {CodecL16, 8000, true},    {CodecOpusAudio, 8000, true}, {-1, 8000, true}};
    for (const auto& c : stereo)
        EXPECT_EQ(CodecRateAllowsStereo(c.codec, c.rate), c.stereo) << c.codec << " " << c.rate;
    for (int32_t codec = -1; codec <= kCodecCount; ++codec) {
        // Only MP2 writes Broadcast Wave; the loop also runs over -1 and kCodecCount, which must
        // answer false.
        EXPECT_EQ(CodecWritesBroadcastWave(codec), codec == CodecMp2) << codec;
        if (const CodecTableRow* row = GetCodecInfo(codec, 0)) {
            // Only L16 has a static payload rate, 44100; every other row has 0. Numbers without a
            // row are skipped.
            EXPECT_EQ(row->staticPayloadRate, codec == CodecL16 ? 44100 : 0) << codec;
        }
    }
}

TEST(ProtocolTable, MenuOrderEndsWithMinusOne)
{
    // The rows run until one with protocol -1. The argument 31 and the later argument 0 give the
    // same table.
    const ProtocolMenuRow* rows = GetProtocolTable(31);
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {32, "RTP"}, {38, "SC-RTP"}, {34, "SIP"}, {40, "Audio/Video via RTP"},
        {41, "Audio/Video via SC-RTP"}, {35, "RTP Multicast receiver"},
        {36, "RTP Multicast source"}, {2, "SHOUTcast"}, {0, "Icecast"}};
    size_t i = 0;
    for (; rows[i].protocol != -1; ++i) {
        // Stops at the first extra row instead of reading past the expected list, for a table
        // whose terminator is missing or comes late.
        ASSERT_LT(i, expected.size());
        EXPECT_EQ(rows[i].protocol, expected[i].first);
        EXPECT_EQ(rows[i].name, expected[i].second);
    }
    // Also fails if the table ends early, which the loop alone would not catch.
    EXPECT_EQ(i, expected.size());
    EXPECT_EQ(GetProtocolTable(0), rows);
}

} // namespace
