// A station read from any layout the reader takes is written back with every
// field it had: the station list saves a file in the standard column order,
// and appends a station in the file's own order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/codectable.h"
#include "phonebooktesthelpers.h"

namespace {

// The stations as the station list saves them: the standard header, then a row each.
std::string SavedInStandardOrder(const std::vector<StationProfile>& stations)
{
    // WritePhonebookHeader is expected to return 0 on success, and the header text is taken up to
    // the terminating zero in the buffer.
    std::vector<char> row(size_t(kPhonebookRowBufferSize), '\0');
    EXPECT_EQ(WritePhonebookHeader(row.data(), int32_t(row.size())), 0);
    std::string text = row.data();
    for (const StationProfile& station : stations) {
        row[0] = '\0';
        // Passing a null file with length 0 asks for the standard column order; a positive return
        // is the row length, and anything else appends nothing.
        const int32_t length = WritePhonebookRow(nullptr, 0, &station, row.data(), int32_t(row.size()));
        EXPECT_GT(length, 0);
        text.append(row.data(), size_t(length > 0 ? length : 0));
    }
    return text;
}

// The stations written in the column order of the file they came from.
std::string SavedInTheFilesOrder(const std::string& file, const std::vector<StationProfile>& stations)
{
    std::vector<char> row(size_t(kPhonebookRowBufferSize), '\0');
    // The header line is copied up to its first CR or LF, including any byte-order mark, and
    // "\r\n" is appended whatever line end the file used.
    const size_t headerEnd = file.find_first_of("\r\n");
    std::string text = file.substr(0, headerEnd) + "\r\n";
    for (const StationProfile& station : stations) {
        const int32_t length =
            WritePhonebookRow(file.data(), int32_t(file.size()), &station, row.data(), int32_t(row.size()));
        EXPECT_GT(length, 0);
        text.append(row.data(), size_t(length > 0 ? length : 0));
    }
    return text;
}

// Every column the writer knows, plus an Unknown column, in a shuffled order ending in a lone LF,
// so neither the reader nor the writer can rely on column positions.
const std::string kAllColumnsReordered =
    "ClearMode,Folder,Secure Seed,profile,Unknown,Password,STUN server,Server,User,Mount,Description,"
    "Stream Title,Protocol,Encoder,Mode,Bitrate,Global RTP/UDP,Upload 64 max,Send Password,"
    "Filter on Password,Extra jitter buffer,Dynamic jitter buffer,Comp mode,Comp Codec,Comp bitrate,QOS,Flow,"
    "Sample-rate,req codec,req bitrate,req channels,req sample-rate,Answer mode,Frames,Locked,"
    "Video resolution,Video bitrate,ptime,Video FF interval,Video Framerate,Pushtotalk,AutoRecord,opus cbr,"
    "Stream cloning\n";

TEST(PhonebookCsvRoundTrip, EveryLayoutKeepsEveryFieldThroughASave)
{
    // 300 bytes: 127 two-byte characters, then "Z" at byte 254 and more.
    std::string longName;
    // 127 two-byte characters take bytes 0 to 253 and Z takes byte 254; the following three-byte
    // character would end at byte 257, so the reader keeps the first 255 bytes, which end in Z.
    for (int i = 0; i < 127; ++i)
        longName += "\xC3\xA9";
    longName += "Z\xE2\x82\xAC" + std::string(42, 'n');
    struct Layout {
        const char* name;
        std::string file;
        std::vector<std::string> names;
    } layouts[] = {
        {"spreadsheet with a line break in the last column",
         "profile,Server,User,Password,Protocol,Encoder,Bitrate,Sample-rate,Description\r\n"
         "Studio A,a.test,,,rovad,G722,64,32000,\"first line\nsecond line\"\r\n"
         "Desk,desk.test,,,rtp,Opus Audio,128,48000,\"one\r\nmore\"\r\n",
         {"Studio A", "Desk"}},
        {"spreadsheet with a mark and line breaks in the middle",
         "\xEF\xBB\xBFprofile,Description,Server,User,Protocol,Encoder,Bitrate\r\n"
         "K\xC3\xB6ln,\"first, line\r\n\r\nthird\",koeln.test,u,rtp,G722,64\r\n",
         {"K\xC3\xB6ln"}},
        {"the four columns a phonebook needs", "profile,Server,Protocol,Encoder\nA,h,rtp,MP2\nB,h,sip,\n",
         {"A", "B"}},
        {"the description before the name", "Description,profile,Server,User\n,Studio,h,u\nDesk two,B,h,u\n",
         {"Studio", "B"}},
        {"every column, another order",
         kAllColumnsReordered +
             "yes,News,seed,Studio A,x,pw,stun.test:3478,studio@sip.test,rep,mnt,Desk,Morning,sip,Opus Audio,"
             "mono,96,no,yes,yes,yes,70000,20,Mayah,aac,0,0xb8,x,0,G722,0,stereo,0,force format,7,yes,"
             "640x360,1200,20,50,25,yes,yes,yes,yes\n"
             "no,,,Studio B,,,,b.test,,,,,mc-rcv,G722,stereo,,yes,yes,yes,yes,400,30,Comrex,AAC-HE,128,EF,,"
             "44100,zz,,mono,,symmetric,,no,x,,,,,no,no,no,no\n",
         {"Studio A", "Studio B"}},
        {"the writer's own layout with empty values",
         "profile,Server,User,Password,Mount,Description,Protocol,Encoder,Mode,Bitrate,Global RTP/UDP,"
         "Upload 64 max,Send Password,Filter on Password,Extra jitter buffer,Comp mode,Comp Codec,Comp bitrate,"
         "QOS,Flow,Sample-rate,Stream Title,req codec,req bitrate,req channels,req sample-rate,STUN server,"
         "Answer mode,Frames,Folder,Locked,Dynamic jitter buffer,Video resolution,Video bitrate,ptime,"
         "Secure Seed,Video FF interval,Video Framerate,Pushtotalk,AutoRecord,opus cbr,Stream cloning,"
         "ClearMode,\n\r"
         "\"Desk\",h,,,,\"\",rtp,,mono,0,no,no,no,no,100,,,,,,,\"\",,,,,,,,\"\",no,0,,,,\"\",,,no,no,no,no,no,\n\r",
         {"Desk"}},
        {"columns unknown to the reader and beyond the 64th",
         "Notes,profile,Colour,Server,User,Encoder" + std::string(60, ',') + "Password\n"
             "\"a, b\",A,red,h,u,L16" + std::string(60, ',') + "ignored\n",
         {"A"}},
        {"a name longer than a field", "profile,Server,User,Password\n\"" + longName + "\",h,u,p\n",
         {longName.substr(0, 255)}},
    };
    // Each layout is read, saved both in the standard order and in the file's own order, read
    // again and compared field by field; StationDifferences returns an empty string when the two
    // stations match.
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::vector<StationProfile> read = LoadCsv(layout.file);
        ASSERT_EQ(read.size(), layout.names.size());
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i].name, layout.names[i]);
        const struct {
            const char* how;
            std::string text;
        } saves[] = {
            {"standard order", SavedInStandardOrder(read)},
            {"the file's order", SavedInTheFilesOrder(layout.file, read)},
        };
        for (const auto& save : saves) {
            SCOPED_TRACE(save.how);
            const std::vector<StationProfile> again = LoadCsv(save.text);
            ASSERT_EQ(again.size(), read.size()) << save.text;
            for (size_t i = 0; i < read.size(); ++i)
                EXPECT_EQ(StationDifferences(read[i], again[i]), "") << read[i].name << "\n" << save.text;
        }
    }
}

// A name too long for its field keeps its longest beginning of whole
// characters; the load counts the names it cut, and other texts too long
// still read as empty (a cut address or password would be a wrong one).
TEST(PhonebookCsvRoundTrip, LongNamesKeepTheirWholeCharacters)
{
    const std::string a253(253, 'a'), a254(254, 'a'), a255(255, 'a');
    struct Case {
        const char* name;
        std::string value;
        std::string kept;
        int32_t shortened;
    } cases[] = {
        {"255 bytes fit", a255, a255, 0},
        {"one byte more", a255 + "b", a255, 1},
        {"a two-byte character across the end", a254 + "\xC3\xA9", a254, 1},
        {"a two-byte character that just fits", a253 + "\xC3\xA9" + "x", a253 + "\xC3\xA9", 1},
        {"a four-byte character across the end", a253 + "\xF0\x9F\x8E\x99", a253, 1},
        {"a three-byte character across the end, quoted", "\"" + a254 + "\xE2\x82\xAC\"", a254, 1},
        {"dropped quotes and apostrophes do not count", a254 + "''\"\"" + "b", a254 + "b", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each text has two rows: the first carries a 300-character user that must read as empty,
        // and both rows carry the same name, so the shortened count is twice the per-row value.
        const std::string text = "profile,Server,User,Password\n" + c.value + ",h," + std::string(300, 'u') + ",p\n" +
                                 c.value + ",h,u,p\n";
        OwnResults results;
        int32_t count = 0;
        StationProfile** table = LoadPhonebookCsv(results, text.data(), int32_t(text.size()), &count, 0, 0);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(std::string(table[0]->name), c.kept);
        EXPECT_EQ(std::string(table[1]->name), c.kept);
        EXPECT_STREQ(table[0]->user, "");
        EXPECT_STREQ(table[1]->user, "u");
        EXPECT_EQ(PhonebookShortenedNames(results), 2 * c.shortened);
    }
    // The next load starts its count anew.
    OwnResults results;
    int32_t count = 0;
    const std::string longRow = "profile,Server,User,Password\n" + a255 + "b,h,u,p\n";
    LoadPhonebookCsv(results, longRow.data(), int32_t(longRow.size()), &count, 0, 0);
    EXPECT_EQ(PhonebookShortenedNames(results), 1);
    const std::string shortRow = "profile,Server,User,Password\nA,h,u,p\n";
    LoadPhonebookCsv(results, shortRow.data(), int32_t(shortRow.size()), &count, 0, 0);
    EXPECT_EQ(PhonebookShortenedNames(results), 0);
}

} // namespace
