/*
 * Checks ParsePhonebookFilters, which reads filter elements and their option elements from a reply
 * of a given length and returns a count and a list. Parse copies the text into a buffer of exact
 * size with no terminator, so any read past the length leaves the buffer. It then turns the list
 * into Filter values. The list ends with a record whose name is empty, and a count of zero sets
 * the list pointer to null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/phonebook/phonebookfilters.h"

namespace {

struct Filter {
    std::string name;
    std::vector<std::string> options;
    bool operator==(const Filter& other) const { return name == other.name && options == other.options; }
};

std::ostream& operator<<(std::ostream& out, const Filter& filter)
{
    out << filter.name << "{";
    for (const std::string& option : filter.options)
        out << option << ";";
    return out << "}";
}

std::vector<Filter> Parse(const std::string& text)
{
    std::vector<char> bytes(text.begin(), text.end()); // exact size, no terminator
    // The non-null start value shows whether the parser wrote null into the pointer when it found
    // nothing.
    PhonebookFilter* list = reinterpret_cast<PhonebookFilter*>(1);
    const int32_t count = ParsePhonebookFilters(bytes.data(), int32_t(bytes.size()), &list);
    std::vector<Filter> filters;
    if (count == 0) {
        EXPECT_EQ(list, nullptr);
        return filters;
    }
    // Reading index count is only valid because of that end record.
    EXPECT_STREQ(list[count].filterName, "") << "the list ends with a record without a name";
    for (int32_t i = 0; i < count; ++i) {
        Filter filter{list[i].filterName, {}};
        for (int32_t k = 0; k < list[i].optionCount; ++k)
            filter.options.push_back(list[i].options[k]);
        filters.push_back(filter);
    }
    return filters;
}

// Names may be quoted or bare, and quoted names may hold commas and spaces.
const char* const kFilters = R"(<filters>
<filter name="News department"><option name="Radio"/><option name="TV, web"/></filter>
<filter name=Sport><option name=Football/><option name="Tennis"/></filter>
<filter name="Empty"></filter>
</filters>)";

TEST(PhonebookFilters, FiltersWithTheirOptions)
{
    const std::vector<Filter> expected = {
        {"News department", {"Radio", "TV, web"}},
        {"Sport", {"Football", "Tennis"}},
        {"Empty", {}},
    };
    EXPECT_EQ(Parse(kFilters), expected);

    const std::string longName(400, 'n');
    // A name and an option of 400 characters are both cut to their first 255.
    const std::vector<Filter> cut = Parse("<filter name=\"" + longName + "\"><option name=" + longName + "/>");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].name, longName.substr(0, 255));
    ASSERT_EQ(cut[0].options.size(), 1u);
    EXPECT_EQ(cut[0].options[0], longName.substr(0, 255));
}

TEST(PhonebookFilters, EmptyTruncatedAndUnterminatedReplies)
{
    EXPECT_TRUE(Parse("").empty());
    EXPECT_TRUE(Parse("<html>Service unavailable</html>").empty());
    PhonebookFilter* list = nullptr;
    EXPECT_EQ(ParsePhonebookFilters(nullptr, 0, &list), 0);
    EXPECT_EQ(list, nullptr);

    // An unclosed quote runs on to the next quote, so the name takes in "News<option name=".
    const std::vector<Filter> open = Parse("<filter name=\"News<option name=\"Radio");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].name, "News<option name=");
    const std::vector<Filter> unquoted = Parse("<filter name=News><option name=Radio");
    ASSERT_EQ(unquoted.size(), 1u);
    EXPECT_EQ(unquoted[0], (Filter{"News", {"Radio"}}));

    // Every cut of a whole document parses inside its bytes.
    const std::string whole = kFilters;
    // Every prefix, from empty to the whole text, must give at most the three filters and two
    // options of the full document.
    for (size_t length = 0; length <= whole.size(); ++length) {
        const std::vector<Filter> filters = Parse(whole.substr(0, length));
        ASSERT_LE(filters.size(), 3u);
        for (const Filter& filter : filters)
            ASSERT_LE(filter.options.size(), 2u);
    }
    FreePhonebookFilters();
}

} // namespace
