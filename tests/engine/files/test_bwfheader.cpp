/*
 * Checks the Broadcast Wave header builders byte by byte: the Modified Julian Day count, the MPEG
 * Broadcast Wave header with its bext, fmt, fact, mext and data chunks, the plain PCM WAVE header,
 * and the levl chunk header. Each test builds a header into a buffer and pads it with the audio
 * bytes it announces. WalkChunks from the wave fixture then has to find a well-formed chunk list.
 * Individual fields are read at fixed offsets with Le16, Le32 and Text.
 */
#include "engine/files/bwfheader.h"
#include "wavfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace wavfixture;

namespace {

// Reads a fixed-width text field of n bytes and cuts it at the first NUL; a field filled to its
// full width with no NUL comes back whole.
std::string Text(const std::vector<uint8_t>& b, size_t at, size_t n)
{
    std::string s(reinterpret_cast<const char*>(b.data() + at), n);
    return s.substr(0, s.find('\0'));
}

TEST(BwfHeader, ModifiedJulianDay)
{
    // Day 0 is 1858-11-17. 2000-02-29 is 51544 + 59 (31 January days plus 28), so both leap days
    // and the step from 2024-02-29 to 2024-03-01 check the February handling.
    const struct { int y, m, d; int32_t mjd; } cases[] = {
        {1858, 11, 17, 0}, {2000, 1, 1, 51544}, {2000, 2, 29, 51603}, {2024, 2, 29, 60369}, {2024, 3, 1, 60370}, {2099, 12, 31, 88068},
    };
    for (auto c : cases)
        EXPECT_EQ(ModifiedJulianDay(c.y, c.m, c.d), c.mjd) << c.y << "-" << c.m << "-" << c.d;
}

struct HeaderCase {
    const char* name;
    // An empty description is passed as a null pointer. An empty originator is passed as an empty
    // string, so both ways of having no text fall back to the template.
    std::string description;  // empty: passed as null
    std::string originator;   // passed as it is, also when empty
    const char* history;
    int channels;
    std::string expectedDescription;
    std::string expectedOriginator;
};

TEST(BwfHeader, MpegBroadcastWaveLayout)
{
    // The description field is 256 bytes and the originator field 32. The cases show that 255 and
    // 31 characters fit, while a text filling the whole field keeps the template text instead.
    const std::string longDescription(256, 'd');
    const std::string longOriginator(32, 'o');
    const HeaderCase cases[] = {
        {"texts that fit", "Interview at the harbour", "Reporter One", "A=PCM,F=48000\r\n", 1, "Interview at the harbour", "Reporter One"},
        {"longest texts that fit", std::string(255, 'd'), std::string(31, 'o'), "odd\r\n", 2, std::string(255, 'd'), std::string(31, 'o')},
        {"texts too long keep the template", longDescription, longOriginator, "", 2, "Description", "Originator"},
        {"no texts keep the template", "", "", "ab", 1, "Description", "Originator"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        BextFields f;
        f.description = c.description.empty() ? nullptr : c.description.c_str();
        f.originator = c.originator.c_str();
        f.countryCode = "CHX";      // only two characters are used
        f.organisationCode = "ZUV";
        std::memcpy(f.serialNumber, "SERIAL012345", 12);
        f.year = 2024, f.month = 2, f.day = 29, f.hour = 23, f.minute = 59, f.second = 59;
        f.channels = c.channels;
        f.clockCount = 0xBEEF;
        f.codingHistory = c.history;
        MpegBwfFormat format;
        format.channels = c.channels;
        format.bitrate = 64000;
        format.frames = 125;
        std::vector<uint8_t> b(kMpegBwfFixedBytes + kCodingHistoryMax);
        int length = BuildMpegBwfHeader(b.data(), f, format);
        const size_t historyLength = std::strlen(c.history);
        // L is the history length rounded down to even. For "A=PCM,F=48000\r\n" (15 characters) L
        // is 14 and the header is 726 bytes; for "" it is 0 and the header is 712 bytes.
        const int L = int(historyLength & ~size_t(1));
        ASSERT_EQ(length, 712 + L);
        b.resize(size_t(length));
        // The header followed by the data it announces is a well-formed file.
        b.resize(b.size() + 125 * 192, 0);

        auto chunks = WalkChunks(b);
        ASSERT_EQ(chunks.size(), 5u);
        EXPECT_EQ(chunks[0].id, "bext");
        // 602 fixed bext bytes plus the L + 2 bytes of CodingHistory.
        EXPECT_EQ(chunks[0].size, uint32_t(604 + L));
        EXPECT_EQ(chunks[1].id, "fmt ");
        EXPECT_EQ(chunks[1].size, 40u);
        EXPECT_EQ(chunks[2].id, "fact");
        EXPECT_EQ(chunks[3].id, "mext");
        EXPECT_EQ(chunks[4].id, "data");
        EXPECT_EQ(chunks[4].size, 125u * 192u);

        const size_t fmt = size_t(chunks[1].offset) + 8;
        EXPECT_EQ(Le16(b, fmt), 0x0050);
        EXPECT_EQ(Le16(b, fmt + 2), c.channels);
        EXPECT_EQ(Le32(b, fmt + 4), 48000u);
        // 64000 bit/s divided by 8.
        EXPECT_EQ(Le32(b, fmt + 8), 8000u);
        EXPECT_EQ(Le16(b, fmt + 12), 192);   // block align = frame bytes
        EXPECT_EQ(Le16(b, fmt + 16), 22);
        EXPECT_EQ(Le16(b, fmt + 18), 2);     // layer II
        EXPECT_EQ(Le32(b, fmt + 20), 64000u);
        EXPECT_EQ(Le16(b, fmt + 24), 8);     // head mode as the program writes it
        EXPECT_EQ(Le16(b, fmt + 30), 0x0010);
        // 1152 samples per Layer II frame times 125 frames.
        EXPECT_EQ(Le32(b, size_t(chunks[2].offset) + 8), 125u * 1152u);
        EXPECT_EQ(Le16(b, size_t(chunks[3].offset) + 8), 3);
        EXPECT_EQ(Le16(b, size_t(chunks[3].offset) + 10), 192);

        // bext data starts at offset 20, after the 12-byte RIFF header and the 8-byte chunk head.
        EXPECT_EQ(Text(b, 20, 256), c.expectedDescription);
        EXPECT_EQ(Text(b, 276, 32), c.expectedOriginator);
        std::vector<uint8_t> reference(b.begin() + 308, b.begin() + 340);
        std::vector<uint8_t> expectedReference(32, 0);
        // The reference is the 2-character country code, the 3-character organisation code, the
        // 12-character serial number and hhmmss: 23 bytes followed by zeros.
        std::memcpy(expectedReference.data(), "CHZUVSERIAL012345235959", 23);
        EXPECT_EQ(reference, expectedReference);
        EXPECT_EQ(std::string(b.begin() + 340, b.begin() + 350), "2024-02-29");
        EXPECT_EQ(std::string(b.begin() + 350, b.begin() + 358), "23:59:59");
        // 23:59:59 is 86399 seconds after midnight, and 86399 * 48000 = 4147152000 samples.
        EXPECT_EQ(Le32(b, 358), 86399u * 48000u);  // above 2^31: stored unsigned
        EXPECT_EQ(Le32(b, 362), 0u);
        EXPECT_EQ(Le16(b, 366), 1);

        const uint8_t* umid = b.data() + 368;
        const uint8_t label[10] = {0x06, 0x0A, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
        EXPECT_EQ(std::memcmp(umid, label, 10), 0);
        EXPECT_EQ(umid[10], c.channels == 2 ? 9 : 8);
        EXPECT_EQ(umid[12], 0x33);
        EXPECT_EQ(Le32(b, 368 + 16), 86399u * 48000u);
        EXPECT_EQ(umid[22], 0x06);  // MJD 60369 as BCD 06 03 69
        EXPECT_EQ(umid[21], 0x03);
        EXPECT_EQ(umid[20], 0x69);
        EXPECT_EQ(umid[23], 0x80);
        EXPECT_EQ(Le16(b, 368 + 24), 0xBEEF);
        EXPECT_EQ(std::string(umid + 52, umid + 54), "CH");
        EXPECT_EQ(std::string(umid + 56, umid + 59), "ZUV");
        EXPECT_EQ(std::string(umid + 60, umid + 63), "ZUV");
        // The 190 reserved bytes run from 432 to 621, after the 64-byte UMID that starts at 368.
        for (int i = 432; i < 622; ++i)
            ASSERT_EQ(b[size_t(i)], 0) << "reserved byte " << i;

        // CodingHistory: the whole text and at least one zero, L + 2 bytes.
        EXPECT_EQ(Text(b, 622, size_t(L) + 2), c.history);
        // For a 15-character history the field is 16 bytes and the terminator lands in its last
        // byte; for an even length it lands in the first of the two extra bytes.
        EXPECT_EQ(b[622 + historyLength], 0);
    }
}

TEST(BwfHeader, PcmWaveAndLevelHeaders)
{
    std::vector<uint8_t> b(kWavHeaderBytes);
    // The arguments are channels, rate, bits, data bytes and extra trailing bytes. Byte rate is
    // 48000 * 2 channels * 2 bytes = 192000, and block align is 4.
    WritePcmWavHeader(b.data(), 2, 48000, 16, 4000, 0);
    b.resize(b.size() + 4000);
    auto chunks = WalkChunks(b);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(Le16(b, 20), 1);
    EXPECT_EQ(Le32(b, 28), 192000u);
    EXPECT_EQ(Le16(b, 32), 4);
    EXPECT_EQ(Le16(b, 34), 16);
    EXPECT_EQ(chunks[1].size, 4000u);

    WritePcmWavHeader(b.data(), 1, 44100, 24, 3000, 131);
    // The RIFF size counts the 36 header bytes after the size field, the data and the 131 trailing
    // bytes.
    EXPECT_EQ(Le32(b, 4), 3000u + 36 + 131);
    EXPECT_EQ(Le16(b, 32), 3);
    // 2^32 data bytes do not fit a 32-bit field, so both the RIFF size and the data size saturate
    // to 0xFFFFFFFF.
    WritePcmWavHeader(b.data(), 2, 48000, 16, 0x1'0000'0000ull, 0);
    EXPECT_EQ(Le32(b, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Le32(b, 40), 0xFFFFFFFFu);

    std::vector<uint8_t> level(kLevelHeaderBytes);
    LevelHeader h;
    h.channels = 2;
    h.count = 1000;
    std::memcpy(h.timestamp, "2024:02:29:23:59:59:000", 23);
    WriteLevelHeader(level.data(), h);
    EXPECT_EQ(std::string(level.begin(), level.begin() + 4), "levl");
    // One byte for each of the 1000 points on each of the 2 channels, plus 120 header bytes after
    // the 8-byte chunk head.
    EXPECT_EQ(Le32(level, 4), 2000u + 120u);
    EXPECT_EQ(Le32(level, 12), 1u);
    EXPECT_EQ(Le32(level, 20), 256u);
    EXPECT_EQ(Le32(level, 24), 2u);
    EXPECT_EQ(Le32(level, 28), 1000u);
    EXPECT_EQ(Le32(level, 32), 0xFFFFFFFFu);
    EXPECT_EQ(Le32(level, 36), 128u);
    EXPECT_EQ(Text(level, 40, 28), "2024:02:29:23:59:59:000");
}

} // namespace
