/*
 * Tests the phonebook CSV reader by feeding it header-plus-rows text and checking the station
 * profiles it returns, either through the LoadCsv helper or by calling LoadPhonebookCsv directly.
 * StationWith builds a one-station file around a single column, so the table-driven ValueCase test
 * can check how each column's text becomes a number, reading that number through a Field accessor.
 * The later tests cover header recognition, defaults, quoting, line ends, length limits, the
 * 64-column and 4096-station caps, and the fact that each OwnResults keeps its own station table
 * across loads and threads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <string>

#include "engine/base/codectable.h"
#include "phonebooktesthelpers.h"

namespace {

// One station whose single extra column holds the value under test.
StationProfile StationWith(const std::string& column, const std::string& value, int lock = 0)
{
    // The fixed columns profile, Server, User and Password make up the four known header columns
    // the reader needs, so adding the column under test never makes the header the reason a row is
    // rejected; rows end in "\n\r", one of the line ends the reader accepts.
    const std::string text = "profile,Server,User,Password," + column + "\n\rStudio,host,u,p," + value + "\n\r";
    std::vector<StationProfile> stations = LoadCsv(text, lock);
    // The column and value are streamed into the message because the loop in
    // ConvertsEachColumnValue reports through this helper and would otherwise not say which case
    // lost its station.
    EXPECT_EQ(stations.size(), 1u) << column << " = " << value;
    // A default profile is returned when nothing was read, so the caller's field check still runs
    // instead of indexing an empty vector.
    return stations.empty() ? StationProfile{} : stations[0];
}

using Field = std::function<int64_t(const StationProfile&)>;

// One conversion case: the header name, the raw cell text, the accessor that reads the result, and
// the number the reader must produce.
struct ValueCase {
    const char* column;
    const char* value;
    Field field;
    int64_t expected;
};

const Field protocol = [](const StationProfile& s) { return s.protocol; };
const Field codec = [](const StationProfile& s) { return s.codec; };
const Field reqCodec = [](const StationProfile& s) { return s.reqCodec; };
const Field channels = [](const StationProfile& s) { return s.channels; };
const Field reqChannels = [](const StationProfile& s) { return s.reqChannels; };
const Field bitrate = [](const StationProfile& s) { return s.bitrate; };
const Field compBitrate = [](const StationProfile& s) { return s.compBitrate; };
const Field reqBitrate = [](const StationProfile& s) { return s.reqBitrate; };
const Field sampleRate = [](const StationProfile& s) { return s.sampleRate; };
const Field reqSampleRate = [](const StationProfile& s) { return s.reqSampleRate; };
const Field globalRtpUdp = [](const StationProfile& s) { return s.globalRtpUdp; };
const Field pushToTalk = [](const StationProfile& s) { return s.pushToTalk; };
const Field opusCbr = [](const StationProfile& s) { return s.opusCbr; };
const Field clearMode = [](const StationProfile& s) { return s.clearMode; };
// The jitter setting is read through StationJitterWord rather than a single member, because the
// "Extra jitter buffer" column writes a whole word that the 65636 case below checks in full.
const Field jitterWord = [](const StationProfile& s) { return StationJitterWord(s); };
const Field compMode = [](const StationProfile& s) { return s.compMode; };
const Field compCodec = [](const StationProfile& s) { return s.compCodec; };
const Field qos = [](const StationProfile& s) { return s.qos; };
const Field answerMode = [](const StationProfile& s) { return s.answerMode; };
const Field frames = [](const StationProfile& s) { return s.frames; };
const Field videoBitrate = [](const StationProfile& s) { return s.videoBitrate; };
// The video size is compared as one packed word; the 1280x720 case expects (1280 << 16) | 720,
// which is 83886080 + 720 = 83886800.
const Field videoSize = [](const StationProfile& s) { return StationVideoSizeWord(s); };
const Field ptime = [](const StationProfile& s) { return s.ptime; };
const Field keyInterval = [](const StationProfile& s) { return s.videoKeyInterval; };

TEST(PhonebookCsvReader, ConvertsEachColumnValue)
{
    // The expected values come from the reader's own mappings. The cases also pin down its parsing
    // rules: Bitrate "64" becomes 64000 while "128000" stays as written, and "96 kbit" ignores its
    // unit; an out-of-range bitrate is clamped to INT32_MAX; QOS takes 0x-prefixed hex clamped to
    // 255, but reads bare "b8" and decimal "184" as 0; Pushtotalk "1" is not a yes; Frames "7" is
    // capped at 4; video bitrates land on steps, for example 383 on 256, 500 on 512 and 5000 on
    // 4000.
    const ValueCase cases[] = {
        {"Protocol", "sip", protocol, 34},
        {"Protocol", "ROVAD", protocol, 34},
        {"Protocol", "icecast", protocol, 0},
        {"Protocol", "Shoutcast", protocol, 2},
        {"Protocol", "mc-src", protocol, 36},
        {"Protocol", "srt-rx", protocol, 43},
        {"Protocol", "carrier-pigeon", protocol, 32},
        {"Protocol", "", protocol, 32},
        {"Encoder", "mp2", codec, CodecMp2},
        {"Encoder", "opus audio", codec, CodecOpusAudio},
        {"Encoder", "L24", codec, CodecL24},
        {"Encoder", "L16", codec, CodecL16},
        {"Encoder", "wave", codec, CodecL16},
        {"req codec", "WAVE", reqCodec, CodecL16},
        {"Encoder", "AAC", codec, 255}, // the first "AAC" row is not offered
        {"Encoder", "nonsense", codec, 255},
        {"req codec", "G722", reqCodec, CodecG722},
        {"req codec", "", reqCodec, 255},
        {"Mode", "mono", channels, 1},
        {"Mode", "stereo", channels, 2},
        {"Mode", "", channels, 2},
        {"req channels", "STEREO", reqChannels, 2},
        {"req channels", "", reqChannels, 1},
        {"Bitrate", "64", bitrate, 64000},
        {"Bitrate", "128000", bitrate, 128000},
        {"Bitrate", "96 kbit", bitrate, 96000},
        {"Bitrate", "", bitrate, 0},
        {"Bitrate", "99999999999999", bitrate, INT32_MAX},
        {"Comp bitrate", "", compBitrate, 64000},
        {"Comp bitrate", "256", compBitrate, 256000},
        {"req bitrate", "", reqBitrate, 64000},
        {"Sample-rate", "", sampleRate, 48000},
        {"Sample-rate", "44100", sampleRate, 44100},
        {"req sample-rate", "", reqSampleRate, 48000},
        {"req sample-rate", "32000", reqSampleRate, 32000},
        {"Global RTP/UDP", "no", globalRtpUdp, 0},
        {"Global RTP/UDP", "", globalRtpUdp, 1},
        {"Global RTP/UDP", "whatever", globalRtpUdp, 1},
        {"Pushtotalk", "YES", pushToTalk, 1},
        {"Pushtotalk", "1", pushToTalk, 0},
        {"opus cbr", "yes", opusCbr, 1},
        {"ClearMode", "no", clearMode, 0},
        {"Extra jitter buffer", "250", jitterWord, 250},
        {"Extra jitter buffer", "", jitterWord, 100},
        {"Extra jitter buffer", "65636", jitterWord, 65636}, // the column writes the whole word
        {"Comp mode", "Prodys", compMode, 2},
        {"Comp mode", "comrex", compMode, 3},
        {"Comp mode", "other", compMode, 0},
        {"Comp Codec", "mp2", compCodec, 0},
        {"Comp Codec", "AAC", compCodec, 2},
        {"Comp Codec", "AAC-LC", compCodec, 2},
        {"Comp Codec", "AAC-HE", compCodec, 3},
        {"Comp Codec", "", compCodec, 3},
        {"QOS", "Audio/Video", qos, 64},
        {"QOS", "voice", qos, 128},
        {"QOS", "EF", qos, 46},
        {"QOS", "0xb8", qos, 184},
        {"QOS", "0X1FF", qos, 255},
        {"QOS", "b8", qos, 0},
        {"QOS", "184", qos, 0},
        {"Answer mode", "symmetric", answerMode, 255},
        {"Answer mode", "force format", answerMode, 0},
        {"Answer mode", "", answerMode, 0},
        {"Frames", "3", frames, 3},
        {"Frames", "7", frames, 4},
        {"Frames", "", frames, 0},
        {"Frames", "-2", frames, 0},
        {"Video bitrate", "", videoBitrate, 256},
        {"Video bitrate", "383", videoBitrate, 256},
        {"Video bitrate", "500", videoBitrate, 512},
        {"Video bitrate", "1200", videoBitrate, 1000},
        {"Video bitrate", "2999", videoBitrate, 2000},
        {"Video bitrate", "5000", videoBitrate, 4000},
        {"Video resolution", "1280x720", videoSize, (1280 << 16) | 720},
        {"Video resolution", "1280X720", videoSize, 0},
        {"Video resolution", "1280", videoSize, 0},
        {"Video resolution", "", videoSize, 0},
        {"ptime", "20ms", ptime, 20},
        {"ptime", "", ptime, 0},
        {"Video FF interval", "abc", keyInterval, 0},
    };
    // The column and the quoted value are printed with each failure, so an empty value shows as ""
    // rather than as nothing.
    for (const ValueCase& c : cases)
        EXPECT_EQ(c.field(StationWith(c.column, c.value)), c.expected) << c.column << " = \"" << c.value << "\"";
}

// A column missing from the header can read differently from the same column left empty:
// compBitrate is 0 here but 64000 when empty, and globalRtpUdp is 0 here but 1 when empty.
TEST(PhonebookCsvReader, DefaultsForColumnsTheFileLacks)
{
    // "Flow" is the only extra column, so every field asserted below comes from the reader's
    // preparation, and lock 1 is the only source of locked.
    const StationProfile station = StationWith("Flow", "x", 1);
    EXPECT_EQ(station.protocol, 0);
    EXPECT_EQ(station.codec, 255);
    EXPECT_EQ(station.reqCodec, 255);
    EXPECT_EQ(station.answerMode, 255);
    EXPECT_EQ(station.sampleRate, 48000);
    EXPECT_EQ(station.extraJitterMs, 100);
    EXPECT_EQ(station.locked, 1);
    EXPECT_EQ(station.compBitrate, 0);
    EXPECT_EQ(station.globalRtpUdp, 0);
    // Where no value the writer could write reads back as 0, a column the
    // file lacks reads as its empty value: the texts' fallbacks, mono, the
    // lowest video bitrate.
    EXPECT_STREQ(station.streamTitle, "Zuvo Live");
    // With no Description column the description takes the profile name, "Studio", from
    // StationWith's row.
    EXPECT_STREQ(station.description, "Studio");
    EXPECT_EQ(station.channels, 1);
    EXPECT_EQ(station.reqChannels, 1);
    EXPECT_EQ(station.videoBitrate, 256);
}

// An explicit Locked value wins in both directions over the lock argument, and the argument is
// used only when the column is absent.
TEST(PhonebookCsvReader, LockedColumnOverridesTheLockArgument)
{
    EXPECT_EQ(StationWith("Locked", "yes", 0).locked, 1);
    EXPECT_EQ(StationWith("Locked", "no", 1).locked, 0);
    EXPECT_EQ(StationWith("Flow", "", 1).locked, 1);
    EXPECT_EQ(StationWith("Flow", "", 0).locked, 0);
}

// Only column names the reader knows count toward the required four, so the second case with five
// columns still yields nothing; names match in any case and any order; the header must be the
// first line, so a leading blank line yields no stations.
TEST(PhonebookCsvReader, HeaderNeedsFourKnownColumnsInAnyOrderAndCase)
{
    struct Case {
        const char* text;
        size_t stations;
    } cases[] = {
        {"profile,Server,Protocol\n\rA,h,rtp\n\r", 0},
        {"profile,Server,Protocol,Colour,Shape\n\rA,h,rtp,red,round\n\r", 0},
        {"profile,Server,Protocol,Encoder\n\rA,h,rtp,MP2\n\r", 1},
        {"ENCODER,protocol,SERVER,Profile\n\rMP2,rtp,h,A\n\r", 1},
        {"", 0},
        {"\n\rprofile,Server,Protocol,Encoder\n\rA,h,rtp,MP2\n\r", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadCsv(c.text).size(), c.stations) << c.text;

    // Colour is unknown and is skipped, while USER still matches; each value goes to the member
    // named by its header position, so "host:5004", which sits in third place, becomes the server.
    const std::vector<StationProfile> reordered = LoadCsv("Encoder,Colour,Server,USER,profile\n\rG722,red,host:5004,u,Desk\n\r");
    ASSERT_EQ(reordered.size(), 1u);
    EXPECT_EQ(reordered[0].codec, CodecG722);
    EXPECT_STREQ(reordered[0].server, "host:5004");
    EXPECT_STREQ(reordered[0].name, "Desk");
}

// Empty text columns fall back per row: Description takes the profile name, Stream Title takes a
// fixed title, and STUN server stays empty.
TEST(PhonebookCsvReader, TextColumnsAndTheirFallbacks)
{
    std::vector<StationProfile> stations = LoadCsv(
        "profile,Description,Stream Title,Server,STUN server\n\r"
        "Studio A,,,h,\n\r"
        "Studio B,Desk two,Morning show,h,stun.example:3478\n\r");
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_STREQ(stations[0].description, "Studio A");
    EXPECT_STREQ(stations[0].streamTitle, "Zuvo Live");
    EXPECT_STREQ(stations[0].stunServer, "");
    EXPECT_STREQ(stations[1].description, "Desk two");
    EXPECT_STREQ(stations[1].streamTitle, "Morning show");
    EXPECT_STREQ(stations[1].stunServer, "stun.example:3478");

    // The fallback follows the row: a Description column before "profile" takes the name too.
    stations = LoadCsv("Description,profile,Server,User\n\r,Studio,h,u\n\r");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_STREQ(stations[0].description, "Studio");
}

// Quotes keep commas inside one field. Every quote and apostrophe character is dropped from the
// stored text, so h"o'st reads as host, and an unclosed quote runs to the line end and takes the
// following fields with it.
TEST(PhonebookCsvReader, QuotingOfFields)
{
    struct Case {
        const char* row;
        const char* server;
        const char* user;
    } cases[] = {
        {"A,\"relay.example,5004\",u", "relay.example,5004", "u"},
        {"A,relay.example,5004,u", "relay.example", "5004"},
        {"A,\"\",u", "", "u"},
        {"A,\"\"\"\",u", "", "u"},
        {"A,\",starts with a comma\",u", ",starts with a comma", "u"},
        {"A,\"\"\"quoted\"\"\",u", "quoted", "u"},
        {"A,h\"o'st,u", "host", "u"},
        {"A,\"it's, here\",u", "its, here", "u"},
        {"A,\"unterminated,u", "unterminated,u", ""},
        {"A,\"h\"x,u", "h", ""}, // the character after the closing quote is taken as the separator
    };
    for (const Case& c : cases) {
        std::vector<StationProfile> stations =
            LoadCsv(std::string("profile,Server,User,Password\n\r") + c.row + "\n\r");
        ASSERT_EQ(stations.size(), 1u) << c.row;
        EXPECT_STREQ(stations[0].server, c.server) << c.row;
        EXPECT_STREQ(stations[0].user, c.user) << c.row;
    }
}

// Names are cut to whole characters instead (test_phonebookcsv_roundtrip.cpp).
TEST(PhonebookCsvReader, TextsOf256CharactersOrMoreReadAsEmpty)
{
    const std::string longest(255, 's');
    const std::string tooLong(256, 's');
    // The row is name, server, quoted user and password, so one load checks the limit for a plain
    // field and for a quoted one side by side.
    std::vector<StationProfile> stations = LoadCsv("profile,Server,User,Password\n\r" + longest + "," + tooLong + ",\"" +
                                                   tooLong + "\",u\n\r");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(std::string(stations[0].name), longest);
    EXPECT_STREQ(stations[0].server, "");
    EXPECT_STREQ(stations[0].user, "");
    EXPECT_STREQ(stations[0].password, "u");
}

// When Global RTP/UDP is yes, the jitter, comp and send-password columns keep their prepared
// values and the row's values are ignored; when it is no, the row's values apply.
TEST(PhonebookCsvReader, RulesApplyAfterTheRow)
{
    const char* header = "profile,Protocol,Encoder,Global RTP/UDP,Extra jitter buffer,Dynamic jitter buffer,"
                         "Comp mode,Comp Codec,Comp bitrate,Send Password,Bitrate\n\r";
    std::vector<StationProfile> stations = LoadCsv(std::string(header) +
                                                   "Global,rtp,MP2,yes,400,30,Mayah,AAC,128,yes,256\n\r"
                                                   "Own,rtp,MP2,no,400,30,Mayah,AAC,128,yes,256\n\r"
                                                   "Multicast,mc-rcv,Opus Audio,no,,,,,,,\n\r");
    ASSERT_EQ(stations.size(), 3u);
    // Global settings: the covered columns keep their prepared values.
    EXPECT_EQ(stations[0].extraJitterMs, 100);
    EXPECT_EQ(stations[0].dynamicJitter, 0);
    EXPECT_EQ(stations[0].compMode, 0);
    EXPECT_EQ(stations[0].compCodec, 0);
    EXPECT_EQ(stations[0].compBitrate, 0);
    EXPECT_EQ(stations[0].sendPassword, 0);
    EXPECT_EQ(stations[0].bitrate, 256000); // not covered by the global settings
    EXPECT_EQ(stations[1].extraJitterMs, 400);
    EXPECT_EQ(stations[1].dynamicJitter, 30);
    // "Mayah" reads as comp mode 1, and "AAC" and "128" read as comp codec 2 and 128000.
    EXPECT_EQ(stations[1].compMode, 1);
    EXPECT_EQ(stations[1].compCodec, 2);
    EXPECT_EQ(stations[1].compBitrate, 128000);
    EXPECT_EQ(stations[1].sendPassword, 1);
    // An mc-rcv row with Opus Audio and no other values ends with codec CodecNoEncoding, a rule
    // applied after the row rather than a column conversion.
    EXPECT_EQ(stations[2].codec, CodecNoEncoding);
}

// Dynamic jitter and extra jitter share storage, so the order of the two columns in the header
// decides whether the dynamic value survives.
TEST(PhonebookCsvReader, JitterColumnsShareOneWord)
{
    // "Extra jitter buffer" writes the whole word, so it clears a dynamic value read before it.
    std::vector<StationProfile> stations = LoadCsv("profile,Server,User,Dynamic jitter buffer,Extra jitter buffer\n\r"
                                                   "A,h,u,30,200\n\r");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].extraJitterMs, 200);
    EXPECT_EQ(stations[0].dynamicJitter, 0);
    stations = LoadCsv("profile,Server,User,Extra jitter buffer,Dynamic jitter buffer\n\rA,h,u,200,30\n\r");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].extraJitterMs, 200);
    EXPECT_EQ(stations[0].dynamicJitter, 30);
}

// LF-CR, CR-LF, lone LF and lone CR all end a row, and the last row needs no line end; an empty
// line stops the reader, while a line holding only a comma is a row of empty fields.
TEST(PhonebookCsvReader, LineEndsAndTheEndOfTheTable)
{
    struct Case {
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"profile,Server,User,Password\n\rA\n\rB\n\r", {"A", "B"}},
        {"profile,Server,User,Password\r\nA\r\nB\r\n", {"A", "B"}},
        {"profile,Server,User,Password\nA\nB", {"A", "B"}},
        {"profile,Server,User,Password\rA\rB\r", {"A", "B"}},
        {"profile,Server,User,Password\n\rA\n\r\n\rB\n\r", {"A"}},     // a blank line ends the list
        {"profile,Server,User,Password\r\nA\r\n\r\nB\r\n", {"A"}},
        {"profile,Server,User,Password\n\rA\n\r,\n\rB\n\r", {"A", "", "B"}}, // a row of empty fields is a row
        {std::string("profile,Server,User,Password\n\rA\n\r\0B\n\r", 37), {"A"}}, // a zero byte ends the text
    };
    for (const Case& c : cases) {
        std::vector<StationProfile> stations = LoadCsv(c.text);
        ASSERT_EQ(stations.size(), c.names.size()) << c.text;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(stations[i].name, c.names[i]) << c.text;
    }

    // The length bounds the text: the caller's bytes behind it are not read.
    const std::string text = "profile,Server,User,Password\n\rA\n\rB\n\r";
    OwnResults results;
    int32_t count = 0;
    // The header holds no capital B, so find('B') gives the offset of row B; cutting the length
    // there leaves only row A inside the bounds.
    LoadPhonebookCsv(results, text.data(), int32_t(text.find('B')), &count, 0, 0);
    EXPECT_EQ(count, 1);
}

// Files as spreadsheets save them: a UTF-8 byte-order mark in front of the
// header, and quoted texts that hold line breaks (RFC 4180). An opening quote
// that nothing closes within a value's length ends at its line end, so one
// bad row does not swallow the rows behind it.
TEST(PhonebookCsvReader, SpreadsheetMarksAndLineBreaksInQuotes)
{
    const std::string header = "profile,Server,Description,User\r\n";
    const std::string bom = "\xEF\xBB\xBF";
    const std::string longText(200, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> names;
        std::vector<std::string> descriptions;
        std::vector<std::string> users;
    } cases[] = {
        {"mark", bom + header + "A,h,d,u\r\nB,h,e,v\r\n", {"A", "B"}, {"d", "e"}, {"u", "v"}},
        {"mark before a quoted name", bom + "\"profile\",Server,Description,User\r\n\"A\",h,d,u\r\n",
         {"A"}, {"d"}, {"u"}},
        {"a mark further on is text", header + bom + "A,h,d,u\r\n", {bom + "A"}, {"d"}, {"u"}},
        {"line feed in quotes", header + "A,h,\"first\nsecond\",u\r\nB,h,e,v\r\n", {"A", "B"},
         {"first\nsecond", "e"}, {"u", "v"}},
        {"blank line in quotes", header + "A,h,\"first\r\n\r\nthird\",u\r\nB,h,e,v\r\n", {"A", "B"},
         {"first\r\n\r\nthird", "e"}, {"u", "v"}},
        {"quoted break in the last field", header + "A,h,d,\"u\nv\"\r\nB,h,e,v\r\n", {"A", "B"}, {"d", "e"},
         {"u\nv", "v"}},
        {"quoted break in the first field", header + "\"A\nA\",h,d,u\r\nB,h,e,v\r\n", {"A\nA", "B"},
         {"d", "e"}, {"u", "v"}},
        {"empty quotes end at the line", header + "A,h,\"\"\r\n\"B\",h,e,v\r\n", {"A", "B"}, {"A", "e"},
         {"", "v"}}, // an empty description is the name
        {"unclosed quote", header + "A,h,\"open\r\nB,h,e,v\r\n", {"A", "B"}, {"open", "e"}, {"", "v"}},
        {"quote closed beyond a value's length", header + "A,h,\"" + longText + "\r\n" + longText +
             "\",u\r\nB,h,e,v\r\n", {"A", longText, "B"}, {longText, longText, "e"}, {"", "", "v"}},
        // A doubled quote inside quotes is a quote of the text, which the
        // reader drops as it drops every quote.
        {"doubled quotes", header + "\"Studio \"\"A\"\", Berlin\",h,\"desk \"\"2\",u\r\n\"B\",h,\"e\",v\r\n\"C\",h,f,w\r\n",
         {"Studio A, Berlin", "B", "C"}, {"desk 2", "e", "f"}, {"u", "v", "w"}},
        {"doubled quotes across a line break", header + "A,h,\"say \"\"hi\"\",\nthen go\",u\r\n\"B\",h,\"e\",v\r\n",
         {"A", "B"}, {"say hi,\nthen go", "e"}, {"u", "v"}},
        {"doubled quotes only", header + "A,h,\"\"\"\"\"\",u\r\n\"B\",h,\"e\",v\r\n", {"A", "B"}, {"A", "e"},
         {"u", "v"}},
        {"unclosed quote before quoted rows", header + "A,h,\"open\r\n\"B\",h,\"e\",v\r\nC,h,\"f, g\",w\r\n",
         {"A", "B", "C"}, {"open", "e", "f, g"}, {"", "v", "w"}},
        {"quote inside a plain text", header + "A,h,12\" screen,u\r\n\"B\",h,\"e\nf\",v\r\nC,h,g,w\r\n",
         {"A", "B", "C"}, {"12 screen", "e\nf", "g"}, {"u", "v", "w"}},
    };
    for (const Case& c : cases) {
        std::vector<StationProfile> stations = LoadCsv(c.text);
        ASSERT_EQ(stations.size(), c.names.size()) << c.name;
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(stations[i].name, c.names[i]) << c.name << " " << i;
            EXPECT_EQ(stations[i].description, c.descriptions[i]) << c.name << " " << i;
            EXPECT_EQ(stations[i].user, c.users[i]) << c.name << " " << i;
        }
    }
}

// The first row's three 250-character fields take over 750 characters; the second row's
// 100000-character unknown field must be skipped without ending the row, so Second keeps MP2.
TEST(PhonebookCsvReader, RowsLongerThan512CharactersStayOneStation)
{
    // Rows this writer makes reach about 3000 characters; they once were split
    // into a truncated station and a bogus one.
    const std::string name(250, 'n'), server(250, 's'), user(250, 'u');
    std::string text = "profile,Server,User,Password,Encoder\n\r" + name + "," + server + "," + user + ",pw,G722\n\r";
    // A row far beyond any writer's length, with an over-long unknown column.
    text += "Second,h,u,pw,MP2," + std::string(100000, 'x') + "\n\r";
    std::vector<StationProfile> stations = LoadCsv(text);
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(std::string(stations[0].name), name);
    EXPECT_EQ(std::string(stations[0].user), user);
    EXPECT_STREQ(stations[0].password, "pw");
    EXPECT_EQ(stations[0].codec, CodecG722);
    EXPECT_STREQ(stations[1].name, "Second");
    EXPECT_EQ(stations[1].codec, CodecMp2);
}

// The reader looks at no more than 64 header fields, so a known column in 65th place is ignored
// even when the row has a value for it.
TEST(PhonebookCsvReader, ColumnsBeyondTheHeaderOrThe64thAreIgnored)
{
    // 64 header fields, then "Password" as the 65th.
    std::string header = "profile,Server,User,Mount";
    std::string row = "A,h,u,m";
    for (int i = 4; i < 64; ++i) {
        header += ",x" + std::to_string(i);
        row += ",v";
    }
    std::vector<StationProfile> stations = LoadCsv(header + ",Password\n\r" + row + ",secret\n\r");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_STREQ(stations[0].mount, "m");
    EXPECT_STREQ(stations[0].password, "");
    // Without "Mount" only three of the first 64 header fields are known.
    EXPECT_TRUE(LoadCsv("profile,Server,User,y" + header.substr(header.find(",x")) + ",Password\n\r" + row + "\n\r").empty());

    // Fields behind the header's last column are dropped.
    stations = LoadCsv("Password,Mount,profile,Server\n\rpw,m,A,h,surplus,surplus\n\r");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_STREQ(stations[0].server, "h");
    EXPECT_STREQ(stations[0].user, "");
}

// 4100 rows are offered but only 4096 are stored; a later load into the same results reuses the
// same station objects, so table[0] still points at the first object, and every slot past the new
// count is set to null.
TEST(PhonebookCsvReader, ResultTableHolds4096StationsAndEachLoadOverwritesIt)
{
    std::string text = "profile,Server,User,Password\n\r";
    for (int i = 0; i < 4100; ++i)
        text += "S" + std::to_string(i) + ",h,u,p\n\r";
    OwnResults results;
    int32_t count = 0;
    StationProfile** table = LoadPhonebookCsv(results, text.data(), int32_t(text.size()), &count, 0, 0);
    ASSERT_EQ(count, 4096);
    EXPECT_STREQ(table[4095]->name, "S4095");
    const StationProfile* first = table[0];

    const std::string small = "profile,Server,User,Password\n\rOnly,h,u,p\n\r";
    table = LoadPhonebookCsv(results, small.data(), int32_t(small.size()), &count, 0, 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table[0], first);
    EXPECT_STREQ(first->name, "Only");
    for (int i = 1; i < 4096; ++i)
        ASSERT_EQ(table[i], nullptr) << i;

    // Text with no valid header, or a null pointer with length 0, gives a count of 0 without
    // failing.
    table = LoadPhonebookCsv(results, "nothing", 7, &count, 0, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(table[0], nullptr);
    table = LoadPhonebookCsv(results, nullptr, 0, &count, 0, 0);
    EXPECT_EQ(count, 0);
}

// Each caller's loads fill its own results: a load into one leaves the
// stations of another as they were, on another thread as on the same.
TEST(PhonebookCsvReader, EachOwnerKeepsItsOwnStations)
{
    const std::string first = "profile,Server,User,Password\n\rStudio A,a,u,p\n\rStudio B,b,u,p\n\r";
    const std::string second = "profile,Server,User,Password\n\rVan,v,u,p\n\r";
    OwnResults mine;
    int32_t count = 0;
    StationProfile** table = LoadPhonebookCsv(mine, first.data(), int32_t(first.size()), &count, 0, 0);
    ASSERT_EQ(count, 2);
    std::thread other([&second] {
        OwnResults theirs;
        int32_t found = 0;
        for (int i = 0; i < 50; ++i)
            LoadPhonebookCsv(theirs, second.data(), int32_t(second.size()), &found, 0, 0);
    });
    OwnResults again;
    int32_t againCount = 0;
    StationProfile** againTable = LoadPhonebookCsv(again, second.data(), int32_t(second.size()), &againCount, 0, 0);
    other.join();
    ASSERT_EQ(againCount, 1);
    EXPECT_STREQ(againTable[0]->name, "Van");
    EXPECT_STREQ(table[0]->name, "Studio A");
    EXPECT_STREQ(table[1]->name, "Studio B");
    // Separate owners get separate tables, so pointers from one load are not replaced by another
    // owner's load.
    EXPECT_NE(table, againTable);
}

// The fifth argument of LoadPhonebookCsv selects the codec table context; in context 1, MP2 maps
// to 255, the same value the reader gives an unknown codec name.
TEST(PhonebookCsvReader, OtherCodecTableContextsKnowNoCodec)
{
    const std::string text = "profile,Server,User,Encoder\n\rA,h,u,MP2\n\r";
    OwnResults results;
    int32_t count = 0;
    StationProfile** table = LoadPhonebookCsv(results, text.data(), int32_t(text.size()), &count, 1, 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table[0]->codec, 255);
}

} // namespace
