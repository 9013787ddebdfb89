#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/phonebook/stationtext.h"

namespace {

std::string Display(const std::string& raw, int32_t size = kStationDisplayTextSize)
{
    std::string out(size_t(size), '\x7f');
    const int32_t length = StationTextForDisplay(raw.c_str(), out.data(), size);
    EXPECT_EQ(size_t(length), strlen(out.c_str()));
    return out.c_str();
}

TEST(StationText, Utf8WhenValidElseWindows1252)
{
    struct Case {
        std::string raw;
        std::string shown;
    } cases[] = {
        {"Studio A", "Studio A"},
        {"K\xC3\xB6ln \xE2\x82\xAC", "K\xC3\xB6ln \xE2\x82\xAC"},          // valid UTF-8 stays
        {"K\xF6ln", "K\xC3\xB6ln"},                                          // Latin-1 range
        {"\x80 \x93quote\x94 \x9F", "\xE2\x82\xAC \xE2\x80\x9Cquote\xE2\x80\x9D \xC5\xB8"},
        {"\x81", "\xC2\x81"},                                                // undefined in the code page
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                                    // overlong: not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},                    // surrogate: not UTF-8
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},    // above U+10FFFF
        {"caf\xC3", "caf\xC3\x83"},                                          // cut sequence
    };
    for (const Case& c : cases)
        EXPECT_EQ(Display(c.raw), c.shown) << c.raw;
}

TEST(StationText, CutAtAWholeCharacter)
{
    EXPECT_EQ(Display("ab\xC3\xB6", 4), "ab");
    EXPECT_EQ(Display("ab\xF6", 4), "ab");
    EXPECT_EQ(Display("ab\xF6", 5), "ab\xC3\xB6");
    EXPECT_EQ(Display("abc", 1), "");
    // The longest station text in the code page fits the display size.
    EXPECT_EQ(Display(std::string(255, '\x80')).size(), 255u * 3u);
    // A UTF-8 text cut to 255 bytes inside its last character stays UTF-8.
    const std::string cut = std::string(253, 'a') + "\xE2\x82";
    EXPECT_EQ(Display(cut), std::string(253, 'a'));
    EXPECT_EQ(Display(std::string(252, 'a') + "\xE2\x82\xAC"), std::string(252, 'a') + "\xE2\x82\xAC");
    EXPECT_EQ(Display(std::string(254, 'a') + "\xF6"), std::string(254, 'a') + "\xC3\xB6");
    // A record text without its terminator is read to 255 bytes only.
    char unterminated[300];
    memset(unterminated, 'a', sizeof unterminated);
    char out[kStationDisplayTextSize];
    EXPECT_EQ(StationTextForDisplay(unterminated, out, sizeof out), 255);
}

} // namespace
