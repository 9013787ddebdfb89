// The driver list: JACK servers' driver names, names cut for display, and
// loading a driver by the name the list showed.
#include "host/audio/asio/asio.h"
#include "host/audio/asio/jackservers.h"
#include "scripteddriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using asiotest::DriverScript;
using asiotest::ScriptedCatalog;

TEST(JackDriverNames, ServerAndDriverNamesMapBothWays)
{
    // Cleared so no server counts as the environment's default; the next test shows how that
    // renames servers.
    unsetenv("JACK_DEFAULT_SERVER");
    struct Case {
        std::string server;
        std::string driver;
    };
    // The empty name and "default" both show as plain "JACK", and "JACK" maps back to the empty
    // name.
    const Case cases[] = {
        {"", "JACK"},
        {"default", "JACK"},
        {"studio", "JACK (studio)"},
        {"with space (x)", "JACK (with space (x))"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JackDriverName(c.server), c.driver) << c.server;
        std::string server = "unset";
        ASSERT_TRUE(JackServerOfDriver(c.driver, &server)) << c.driver;
        EXPECT_EQ(server, c.server == "default" ? "" : c.server);
    }
    // Rejected: empty, empty parentheses, wrong case, an unclosed parenthesis, another driver, and
    // "JACK" without a separator.
    for (const char* notJack : {"", "JACK ()", "Jack", "JACK (x", "ASIO4ALL", "JACKS"}) {
        std::string server;
        EXPECT_FALSE(JackServerOfDriver(notJack, &server)) << notJack;
    }
}

TEST(JackDriverNames, TheEnvironmentsDefaultServerIsPlainJack)
{
    setenv("JACK_DEFAULT_SERVER", "studio", 1);
    EXPECT_EQ(JackDriverName("studio"), "JACK");
    EXPECT_EQ(JackDriverName("default"), "JACK (default)");
    // Cleared again so later tests see no default server.
    unsetenv("JACK_DEFAULT_SERVER");
}

TEST(DriverList, LongNamesAreCutTo28CharactersAndDots)
{
    struct Case {
        std::string name;
        std::string shown;
    };
    // 31 characters fit whole; 32 or more become the first 28 and three dots.
    const Case cases[] = {
        {"JACK", "JACK"},
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(32, 'b'), std::string(28, 'b') + "..."},
        {"JACK (a very long server name here)", "JACK (a very long server nam..."},
    };
    for (const Case& c : cases) {
        char shown[kAsioNameLength];
        asioDisplayName(c.name.c_str(), shown);
        EXPECT_EQ(std::string(shown), c.shown);
    }
}

class ScriptedList : public ::testing::Test {
protected:
    // The catalog is removed after each test so no later test lists these drivers.
    void SetUp() override { asioSetDriverCatalog(&catalog); }
    void TearDown() override { asioSetDriverCatalog(nullptr); }
    ScriptedCatalog catalog;
};

TEST_F(ScriptedList, NamesAreListedUpToTheRoomGiven)
{
    catalog.Add("One", DriverScript());
    catalog.Add("Two", DriverScript());
    catalog.Add("Three", DriverScript());
    char storage[2][kAsioNameLength] = {};
    char* names[2] = {storage[0], storage[1]};
    // The count is of all drivers, 3, though only the first two in Add order fit the room given.
    EXPECT_EQ(asioGetDriverNames(names, 2, kAsioNameLength), 3);
    EXPECT_STREQ(names[0], "One");
    EXPECT_STREQ(names[1], "Two");
}

TEST_F(ScriptedList, ACutNameLoadsTheOneDriverItStandsFor)
{
    const std::string longName = "JACK (a very long server name here)";
    catalog.Add(longName, DriverScript());
    catalog.Add("JACK", DriverScript());
    char shown[kAsioNameLength];
    asioDisplayName(longName.c_str(), shown);

    // The cut name finds the long-named driver, whose log counts the init.
    ASSERT_TRUE(asioLoadDriver(shown));
    EXPECT_EQ(ASIOInit(nullptr), kAsioOk);
    EXPECT_EQ(catalog.Log(longName).inits, 1);
    ASSERT_TRUE(asioLoadDriver("JACK"));
    EXPECT_FALSE(asioLoadDriver("JACK (nothing)"));
    // The failed load also unloaded "JACK", loaded just before.
    EXPECT_EQ(ASIOInit(nullptr), kAsioNotPresent); // a failed load leaves no driver
}

TEST_F(ScriptedList, TwoDriversCutToTheSameNameLoadNeither)
{
    catalog.Add(std::string(28, 'x') + "one", DriverScript());
    catalog.Add(std::string(28, 'x') + "two", DriverScript());
    // Both names cut to the same shown name, so it stands for neither.
    EXPECT_FALSE(asioLoadDriver((std::string(28, 'x') + "...").c_str()));
}

TEST_F(ScriptedList, CallsWithoutADriverSayNotPresent)
{
    long a = 0, b = 0, c = 0, d = 0;
    ASIOSampleRate rate = 0;
    ASIOChannelInfo info;
    EXPECT_EQ(ASIOGetChannels(&a, &b), kAsioNotPresent);
    EXPECT_EQ(ASIOGetBufferSize(&a, &b, &c, &d), kAsioNotPresent);
    EXPECT_EQ(ASIOGetSampleRate(&rate), kAsioNotPresent);
    EXPECT_EQ(ASIOGetChannelInfo(&info), kAsioNotPresent);
    EXPECT_EQ(ASIOStart(), kAsioNotPresent);
    EXPECT_EQ(ASIOExit(), kAsioNotPresent);
}

} // namespace
