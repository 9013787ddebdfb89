/*
 * Checks that WritePhonebookHeader and WritePhonebookRow turn StationProfile records into
 * phonebook CSV text that the loader reads back. Rows are built from TypicalStation or
 * LongestStation, often with one field changed. They are then compared as text, split into raw
 * columns with RawColumns, or fed with the standard header to LoadCsv and compared field by field.
 * Without a header the writer appends to what the output buffer holds and uses the standard column
 * order. With a header it writes from the start of the buffer, in the order of that file's first
 * line. A write that fails returns -1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codectable.h"
#include "phonebooktesthelpers.h"

namespace {

// Every name ends with a comma and the line ends in "\n\r", so splitting at commas gives 43 named
// columns plus an empty 44th; rows follow the same pattern.
const char* const kStandardHeader =
    "profile,Server,User,Password,Mount,Description,Protocol,Encoder,Mode,Bitrate,Global RTP/UDP,"
    "Upload 64 max,Send Password,Filter on Password,Extra jitter buffer,Comp mode,Comp Codec,"
    "Comp bitrate,QOS,Flow,Sample-rate,Stream Title,req codec,req bitrate,req channels,"
    "req sample-rate,STUN server,Answer mode,Frames,Folder,Locked,Dynamic jitter buffer,"
    "Video resolution,Video bitrate,ptime,Secure Seed,Video FF interval,Video Framerate,"
    "Pushtotalk,AutoRecord,opus cbr,Stream cloning,ClearMode,\n\r";

// Fields not set here stay zero, which the expected row shows: Comp Codec 0 is written as MP2, req
// channels 0 as mono, and the empty Secure Seed as "".
StationProfile TypicalStation()
{
    StationProfile s{};
    strcpy(s.name, "Studio A");
    strcpy(s.server, "studio@sip.example");
    strcpy(s.user, "reporter");
    strcpy(s.password, "secret");
    strcpy(s.description, "News desk");
    strcpy(s.streamTitle, "Zuvo Live");
    strcpy(s.folder, "News");
    s.protocol = ProtocolSip;
    s.codec = CodecOpusAudio;
    s.channels = 2;
    s.bitrate = 128000;
    s.extraJitterMs = 100;
    s.sampleRate = 48000;
    // reqCodec 255 gives an empty req codec column and answerMode 255 gives "symmetric".
    s.reqCodec = 255;
    s.answerMode = 255;
    s.frames = 2;
    // 46 is written as "EF" in the QOS column.
    s.qos = 46;
    return s;
}

// Appends one row in the standard column order to an empty buffer; a result of zero or less means
// nothing was written.
std::string Row(const StationProfile& station)
{
    char out[kPhonebookRowBufferSize] = "";
    EXPECT_GT(WritePhonebookRow(nullptr, 0, &station, out), 0);
    return out;
}

std::string RowWithHeader(const std::string& header, const StationProfile& station)
{
    // The header buffer is exactly as long as the header: the writer must not touch a byte behind it.
    std::vector<char> bytes(header.begin(), header.end());
    // Filled beforehand so a test can see that a write driven by a header replaces the buffer's
    // contents instead of appending to them.
    char out[kPhonebookRowBufferSize] = "left over";
    // Zero is allowed because a header whose first line is empty gives an empty row.
    EXPECT_GE(WritePhonebookRow(bytes.data(), int32_t(bytes.size()), &station, out), 0);
    return out;
}

TEST(PhonebookCsvWriter, HeaderLineAppendsTheStandardColumns)
{
    // WritePhonebookHeader appends, so a second call on the same buffer leaves the header there
    // twice.
    char text[kPhonebookRowBufferSize] = "";
    EXPECT_EQ(WritePhonebookHeader(text), 0);
    EXPECT_STREQ(text, kStandardHeader);
    EXPECT_EQ(WritePhonebookHeader(text), 0);
    EXPECT_EQ(std::string(text), std::string(kStandardHeader) + kStandardHeader);

    // 64 bytes are fewer than the header needs, so the call returns -1 and the buffer still reads
    // "keep".
    char small[64] = "keep";
    EXPECT_EQ(WritePhonebookHeader(small, sizeof small), -1);
    EXPECT_STREQ(small, "keep");
}

TEST(PhonebookCsvWriter, TypicalStationRow)
{
    // Name, description, stream title, folder and secure seed are quoted even when empty, while
    // server and user stay bare unless they hold a comma; protocol ProtocolSip is written as
    // "rovad".
    EXPECT_EQ(Row(TypicalStation()),
              "\"Studio A\",studio@sip.example,reporter,secret,,\"News desk\",rovad,Opus Audio,stereo,128000,no,"
              "no,no,no,100,,MP2,0,EF,,48000,\"Zuvo Live\",,0,mono,0,,symmetric,2,\"News\",no,0,,,,\"\",,,"
              "no,no,no,no,no,\n\r");
}

TEST(PhonebookCsvWriter, ValuesByColumn)
{
    // Each case changes one field of the typical station and gives the raw text expected in its
    // 0-based column, quotes included.
    struct Case {
        int column;
        // SetStationJitterWord puts its low 16 bits in column 14 and its high 16 bits in column
        // 31, so (30 << 16) | 250 is written as 250 and 30.
        void (*set)(StationProfile&);
        // Values without a keyword fall back per column: protocol 99 becomes "rtp", codec 28 and
        // comp mode 9 become empty, and QOS 184 is written in hex as "0xb8".
        const char* written;
    } cases[] = {
        {6, [](StationProfile& s) { s.protocol = 99; }, "rtp"},
        {6, [](StationProfile& s) { s.protocol = ProtocolScAvRtp; }, "sc-avrtp"},
        {6, [](StationProfile& s) { s.protocol = ProtocolIcecast; }, "icecast"},
        {7, [](StationProfile& s) { s.codec = 255; }, ""},
        {7, [](StationProfile& s) { s.codec = CodecG711A; }, "G711-A"},
        {22, [](StationProfile& s) { s.reqCodec = CodecL24; }, "L24"},
        {22, [](StationProfile& s) { s.reqCodec = 28; }, ""},
        {8, [](StationProfile& s) { s.channels = 1; }, "mono"},
        {9, [](StationProfile& s) { s.bitrate = 0; }, "0"},
        {17, [](StationProfile& s) { s.compBitrate = 0; }, "0"},
        {17, [](StationProfile& s) { s.compBitrate = 96000; }, "96000"},
        {20, [](StationProfile& s) { s.sampleRate = 0; }, "0"},
        {10, [](StationProfile& s) { s.globalRtpUdp = 1; }, "yes"},
        {30, [](StationProfile& s) { s.locked = 1; }, "yes"},
        {14, [](StationProfile& s) { SetStationJitterWord(s, (30u << 16) | 250u); }, "250"},
        {31, [](StationProfile& s) { SetStationJitterWord(s, (30u << 16) | 250u); }, "30"},
        {15, [](StationProfile& s) { s.compMode = 3; }, "Comrex"},
        {15, [](StationProfile& s) { s.compMode = 9; }, ""},
        {16, [](StationProfile& s) { s.compCodec = 2; }, "AAC-LC"},
        {16, [](StationProfile& s) { s.compCodec = 22; }, "AAC-LC"},
        {16, [](StationProfile& s) { s.compCodec = 3; }, "AAC-HE"},
        {16, [](StationProfile& s) { s.compCodec = 1; }, ""},
        {18, [](StationProfile& s) { s.qos = 64; }, "Audio/Video"},
        {18, [](StationProfile& s) { s.qos = 128; }, "Voice"},
        {18, [](StationProfile& s) { s.qos = 184; }, "0xb8"},
        {18, [](StationProfile& s) { s.qos = 0; }, ""},
        {27, [](StationProfile& s) { s.answerMode = 0; }, "force format"},
        {28, [](StationProfile& s) { s.frames = 0; }, ""},
        {28, [](StationProfile& s) { s.frames = 9; }, "9"},
        {28, [](StationProfile& s) { s.frames = 10; }, ""},
        {32, [](StationProfile& s) { s.videoWidth = 1920; s.videoHeight = 1080; }, "1920x1080"},
        {32, [](StationProfile& s) { s.videoWidth = 0; s.videoHeight = 1; }, "0x1"},
        {33, [](StationProfile& s) { s.videoBitrate = 2000; }, "2000"},
        {19, [](StationProfile& s) { s.bitrate = 1; }, ""}, // "Flow" is always empty
        {2, [](StationProfile& s) { strcpy(s.user, "a,b"); }, "\"a,b\""},
        {26, [](StationProfile& s) { strcpy(s.stunServer, "stun.example:3478"); }, "stun.example:3478"},
    };
    // Each case starts from a fresh typical station, so only its own change differs from the row
    // in TypicalStationRow.
    for (const Case& c : cases) {
        StationProfile station = TypicalStation();
        c.set(station);
        const std::vector<std::string> columns = RawColumns(Row(station));
        // A comma inside quotes must not count as a separator, or the count would go past 44.
        ASSERT_EQ(columns.size(), 44u);
        EXPECT_EQ(columns[c.column], c.written) << "column " << c.column;
    }
}

TEST(PhonebookCsvWriter, TextsWithCommasQuotesOrLineEndsKeepTheColumnsInPlace)
{
    // Unquoted commas once shifted every later column of the row.
    StationProfile station = TypicalStation();
    strcpy(station.server, "relay.example,5004");
    strcpy(station.user, "news,desk");
    strcpy(station.password, "p,a,s,s");
    strcpy(station.mount, "/live,1");
    strcpy(station.stunServer, ",stun,example");
    // The name reads back without its inner quotes, as "Studio A, floor 2".
    strcpy(station.name, "Studio \"A\", floor 2");
    strcpy(station.description, "two\r\nlines");
    // This replaces the mount set two lines earlier, so the row carries a bare line feed inside a
    // text that also holds a comma.
    strcpy(station.mount, "/live,1\nand more");
    // The typical row that follows shows that the line breaks inside texts did not end the first
    // row early.
    const std::string text = std::string(kStandardHeader) + Row(station) + Row(TypicalStation());
    std::vector<StationProfile> stations = LoadCsv(text);
    // A line break stays in its text, quoted (RFC 4180): the row stays one station.
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_STREQ(stations[0].server, "relay.example,5004");
    EXPECT_STREQ(stations[0].user, "news,desk");
    EXPECT_STREQ(stations[0].password, "p,a,s,s");
    EXPECT_STREQ(stations[0].mount, "/live,1\nand more");
    EXPECT_STREQ(stations[0].stunServer, ",stun,example");
    EXPECT_STREQ(stations[0].name, "Studio A, floor 2");
    EXPECT_STREQ(stations[0].description, "two\r\nlines");
    EXPECT_STREQ(stations[1].name, "Studio A");
    // Later columns still land on their own fields: protocol, codec and QOS match the typical
    // station.
    EXPECT_EQ(stations[0].protocol, ProtocolSip);
    EXPECT_EQ(stations[0].codec, CodecOpusAudio);
    EXPECT_EQ(stations[0].qos, 46);
}

// Every column at its longest: texts of 255 characters with commas in them,
// and the widest numbers and keywords.
StationProfile LongestStation()
{
    StationProfile s{};
    // Each text gets its own letter, from 'a' for folder to 'j' for stunServer, so a text read
    // into the wrong field shows up.
    char fill = 'a';
    for (char* text : {s.folder, s.name, s.server, s.user, s.password, s.mount, s.description, s.streamTitle,
                       s.secureSeed, s.stunServer}) {
        memset(text, fill++, 255);
        text[10] = ',';
        // The terminator at index 255 leaves 255 characters, with a comma at index 10 that the
        // writer must quote.
        text[255] = 0;
    }
    s.protocol = ProtocolScAvRtp;
    s.globalRtpUdp = 0;
    s.upload64Max = 1;
    s.sendPassword = 1;
    s.filterOnPassword = 1;
    s.extraJitterMs = 65535;
    s.dynamicJitter = 65535;
    // INT32_MIN, the longest decimal text a 32-bit value has.
    s.bitrate = -2147483647 - 1;
    s.compMode = 2;
    s.compCodec = 0;
    s.compBitrate = 2147483647;
    s.codec = CodecOpusLowDelay; // the longest short name
    s.channels = 2;
    s.sampleRate = -2147483647;
    s.reqCodec = CodecOpusLowDelay;
    s.reqChannels = 2;
    s.reqBitrate = 2147483647;
    s.reqSampleRate = 2147483647;
    s.answerMode = 255;
    s.qos = 128;
    s.frames = 4;
    s.locked = 1;
    s.videoHeight = 65535;
    s.videoWidth = 65535;
    s.videoBitrate = 4000;
    s.videoKeyInterval = -2147483647;
    s.videoFrameRate = -2147483647;
    s.ptime = -2147483647;
    s.pushToTalk = 1;
    s.autoRecord = 1;
    s.opusCbr = 1;
    s.streamCloning = 1;
    s.clearMode = 1;
    return s;
}

TEST(PhonebookCsvWriter, LongestRowReadsBackUnchanged)
{
    const StationProfile station = LongestStation();
    const std::string row = Row(station);
    // The row is longer than 2800 bytes but stays under kPhonebookRowBufferSize, so the buffer
    // size the callers use holds the widest row.
    EXPECT_GT(row.size(), 2800u);
    EXPECT_LT(row.size(), size_t(kPhonebookRowBufferSize));

    // The same row is written twice to check that nothing of the first row runs into the second.
    std::vector<StationProfile> stations = LoadCsv(std::string(kStandardHeader) + row + row, 0);
    ASSERT_EQ(stations.size(), 2u);
    for (const StationProfile& read : stations)
        EXPECT_EQ(memcmp(&read, &station, sizeof station), 0);

    // The same through a file whose columns are in another order, with an
    // unknown column that pushes "Stream cloning" to the 44th place.
    const std::string reordered = "ClearMode,Folder,Secure Seed,profile,Unknown,Password,STUN server,Server,User,"
                                  "Mount,Description,Stream Title,Protocol,Encoder,Mode,Bitrate,Global RTP/UDP,"
                                  "Upload 64 max,Send Password,Filter on Password,Dynamic jitter buffer,"
                                  "Extra jitter buffer,Comp mode,Comp Codec,Comp bitrate,QOS,Flow,Sample-rate,"
                                  "req codec,req bitrate,req channels,req sample-rate,Answer mode,Frames,Locked,"
                                  "Video resolution,Video bitrate,ptime,Video FF interval,Video Framerate,"
                                  "Pushtotalk,AutoRecord,opus cbr,Stream cloning\n\r";
    // The reordered header has 44 names and no trailing comma, and the writer must leave the
    // Unknown column (index 4) empty.
    const std::string reorderedRow = RowWithHeader(reordered, station);
    EXPECT_EQ(RawColumns(reorderedRow)[4], "");
    stations = LoadCsv(reordered + reorderedRow, 0);
    ASSERT_EQ(stations.size(), 1u);
    // "Dynamic jitter buffer" before "Extra jitter buffer" is cleared by it when read back.
    StationProfile expected = station;
    // Reading "Extra jitter buffer" after "Dynamic jitter buffer" clears the dynamic value, so the
    // expected record has dynamicJitter 0 and matches byte for byte otherwise.
    expected.dynamicJitter = 0;
    EXPECT_EQ(memcmp(&stations[0], &expected, sizeof expected), 0);
}

// Values the reader gives read back as they were; what it never gives (an
// apostrophe, the AAC codec number as a compatibility codec) as the format
// defines.
TEST(PhonebookCsvWriter, ValuesReadBackAsTheFormatDefines)
{
    StationProfile station = TypicalStation();
    // compCodec 2 is written as AAC-LC; 22 is written the same way and so reads back as 2.
    station.compCodec = 2;
    station.qos = 184;
    station.codec = 255;
    station.compBitrate = 0;
    station.sampleRate = 0;
    // The apostrophe is dropped on reading, which gives "Reporters desk".
    strcpy(station.name, "Reporter's desk");
    std::vector<StationProfile> stations = LoadCsv(std::string(kStandardHeader) + Row(station));
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].compCodec, 2);
    EXPECT_EQ(stations[0].qos, 184);
    EXPECT_EQ(stations[0].codec, 255);
    EXPECT_EQ(stations[0].compBitrate, 0);
    EXPECT_EQ(stations[0].sampleRate, 0);
    EXPECT_STREQ(stations[0].name, "Reporters desk");
    station.compCodec = 22;
    stations = LoadCsv(std::string(kStandardHeader) + Row(station));
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].compCodec, 2);

    // "sip" is read as the SIP code and written back with its own keyword.
    stations = LoadCsv("profile,Server,User,Protocol\n\rA,h,u,SIP\n\r");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(RawColumns(Row(stations[0]))[6], "rovad");
}

TEST(PhonebookCsvWriter, RowFollowsTheColumnOrderOfAGivenFile)
{
    const StationProfile station = TypicalStation();
    // Header names match whatever their case (PROFILE, server), the unknown "Colour" column is
    // written empty, and only the first line of the file counts.
    const std::vector<std::string> columns =
        RawColumns(RowWithHeader("Protocol,PROFILE,Colour,server\r\n\"Old\",row,here\r\n", station));
    // The row still has 44 raw columns: the four named by the file, then empty ones.
    ASSERT_EQ(columns.size(), 44u);
    EXPECT_EQ(columns[0], "rovad");
    EXPECT_EQ(columns[1], "\"Studio A\"");
    EXPECT_EQ(columns[2], "");
    EXPECT_EQ(columns[3], "studio@sip.example");
    for (size_t j = 4; j < columns.size(); ++j)
        EXPECT_EQ(columns[j], "") << j;

    // A first line that is empty names no columns, so the buffer that held "left over" comes back
    // empty.
    EXPECT_EQ(RowWithHeader("\n\rprofile,Server\n\r", station), "");

    // A spreadsheet's "CSV UTF-8" file: the mark in front is not part of the first name.
    const std::vector<std::string> marked =
        RawColumns(RowWithHeader("\xEF\xBB\xBFprofile,Server,Protocol\r\nOld,h,sip\r\n", station));
    ASSERT_EQ(marked.size(), 44u);
    EXPECT_EQ(marked[0], "\"Studio A\"");
    EXPECT_EQ(marked[1], "studio@sip.example");
    EXPECT_EQ(marked[2], "rovad");
}

TEST(PhonebookCsvWriter, RowThatDoesNotFitIsNotWritten)
{
    StationProfile station = TypicalStation();
    memset(station.name, 'n', 255);
    station.name[255] = 0;
    std::string repeated;
    // 43 copies of "profile," make every column the 255-character name.
    for (int i = 0; i < 43; ++i)
        repeated += "profile,";
    char small[4096];
    // 4096 bytes cannot hold 43 such columns, so the call returns -1, and because a write driven
    // by a header starts at the beginning, the buffer is left empty.
    EXPECT_EQ(WritePhonebookRow(repeated.data(), int32_t(repeated.size()), &station, small, int32_t(sizeof small)),
              -1);
    EXPECT_STREQ(small, "");
    // The callers' buffer holds a row of every column a text.
    char out[kPhonebookRowBufferSize];
    const int32_t length = WritePhonebookRow(repeated.data(), int32_t(repeated.size()), &station, out);
    // Each column is 255 characters plus two quotes and a comma, 258 bytes, and the row ends with
    // "\n\r": 43 × 258 + 2 = 11096.
    EXPECT_EQ(length, 43 * 258 + 2);
    EXPECT_EQ(int32_t(strlen(out)), length);

    // Appending keeps what the buffer held when the row does not fit.
    std::string existing(kPhonebookRowBufferSize - 100, 'x');
    memcpy(out, existing.c_str(), existing.size() + 1);
    const StationProfile typical = TypicalStation();
    // With only 100 bytes left the typical row does not fit, so the call returns -1 and the
    // existing text is kept.
    EXPECT_EQ(WritePhonebookRow(nullptr, 0, &typical, out), -1);
    EXPECT_EQ(std::string(out), existing);

    strcpy(out, "header\n\r");
    // The new row follows "header\n\r", and the result is the length of the whole text in the
    // buffer, not of the row alone.
    const int32_t appended = WritePhonebookRow(nullptr, 0, &station, out);
    EXPECT_EQ(appended, int32_t(strlen(out)));
    EXPECT_EQ(std::string(out).rfind("header\n\r\"nnn", 0), 0u);
}

} // namespace
