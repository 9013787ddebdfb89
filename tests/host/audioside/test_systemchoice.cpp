// Each token the audio chooser stores names one audio system.
#include "host/audioside/systemchoice.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// The token the chooser stores names one system, by case-sensitive tests:
// "Off", "Standard Windows" and no token toolkit audio, any text holding
// "Wasapi" the Wasapi client (exclusive when it holds "Exclusive"), any other
// text an ASIO driver.
TEST(DeviceChoice, EveryTokenNamesOneSystem)
{
    struct Case {
        const char* token;
        AudioSystem system;
        bool exclusive;
    };
    const Case cases[] = {
        {"", AudioSystemToolkit, false},
        {"Off", AudioSystemToolkit, false},
        {"Standard Windows", AudioSystemToolkit, false},
        {"Wasapi Shared Mode", AudioSystemWasapi, false},
        {"Wasapi Exclusive Mode", AudioSystemWasapi, true},
        {"My Wasapi", AudioSystemWasapi, false},
        {"off", AudioSystemAsio, false},
        {"standard windows", AudioSystemAsio, false},
        {"WASAPI", AudioSystemAsio, false},
        {"JackRouter", AudioSystemAsio, false},
    };
    for (const Case& c : cases) {
        const QString token = QString::fromUtf8(c.token);
        EXPECT_EQ(AudioSystemOfToken(token), c.system) << c.token;
        if (c.system == AudioSystemWasapi)
            EXPECT_EQ(WasapiExclusive(token), c.exclusive) << c.token;
    }
}

} // namespace
