// Stations and phonebook file texts for the station tests.
#pragma once
#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/stationprofile.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <cstdio>

namespace stationtest {

// A G.722 station at 48 kHz, 64 kbit/s, 100 ms jitter buffer.
inline StationProfile Profile(const char* name, const char* server, const char* group = "",
                              int32_t protocol = ProtocolRtp)
{
    StationProfile profile{};
    std::snprintf(profile.name, sizeof profile.name, "%s", name);
    std::snprintf(profile.server, sizeof profile.server, "%s", server);
    std::snprintf(profile.folder, sizeof profile.folder, "%s", group);
    profile.protocol = protocol;
    profile.codec = 9;
    profile.channels = 1;
    profile.sampleRate = 48000;
    profile.bitrate = 64000;
    profile.extraJitterMs = 100;
    return profile;
}

// A phonebook file's text: the header and one row per station.
inline QByteArray BookText(const QList<StationProfile>& stations)
{
    char row[kPhonebookRowBufferSize] = {0};
    EXPECT_EQ(WritePhonebookHeader(row), 0);
    QByteArray text(row);
    for (const StationProfile& station : stations) {
        row[0] = '\0';
        const int32_t length = WritePhonebookRow(nullptr, 0, &station, row);
        EXPECT_GT(length, 0);
        text.append(row, length);
    }
    return text;
}

} // namespace stationtest
