// The station list: phonebooks read from the data folder, stations made
// current, "zuvo:" links appended to "URI.csv" and read back by the engine's
// phonebook reader.
#include "app/processvalues.h"
#include "engine/phonebook/phonebookcsv.h"
#include "stations/choosestation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class StationList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        DataDirectory = data.path() + "/";
        settings = std::make_unique<QSettings>(data.path() + "/settings.ini", QSettings::IniFormat);
        SettingsStore = settings.get();
    }
    void TearDown() override
    {
        SettingsStore = nullptr;
        DataDirectory.clear();
    }
    QString Book(const char* name) const { return data.path() + "/Phonebooks/" + name; }
    QByteArray Read(const char* name) const
    {
        QFile file(Book(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The stations of a file as the engine's reader sees them.
    QList<StationProfile> ReadBack(const char* name) const
    {
        const QByteArray text = Read(name);
        int32_t count = 0;
        StationProfile** table = LoadPhonebookCsv(text.constData(), int32_t(text.size()), &count, 0, 0);
        QList<StationProfile> stations;
        for (int32_t i = 0; table && i < count; ++i)
            stations << *table[i];
        return stations;
    }
    void WriteLocal(const QByteArray& rows)
    {
        char header[kPhonebookRowBufferSize] = {0};
        ASSERT_EQ(WritePhonebookHeader(header), 0);
        QDir().mkpath(data.path() + "/Phonebooks");
        QFile file(Book("local.csv"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(header) + rows);
    }

    QTemporaryDir data;
    std::unique_ptr<QSettings> settings;
};

} // namespace

TEST_F(StationList, FirstStartMakesTheLinkPhonebook)
{
    choosestation list;
    EXPECT_TRUE(QFileInfo::exists(Book("URI.csv")));
    EXPECT_TRUE(Read("URI.csv").startsWith("profile,Server,"));
    EXPECT_EQ(list.StationCount(kLinkPhonebook), 0);
    EXPECT_EQ(list.currentStation, -1);
}

TEST_F(StationList, LinksBecomeStations)
{
    choosestation list;
    QSignalSpy asked(&list, &choosestation::AskToCall);
    QSignalSpy current(&list, &choosestation::NewProfile);
    struct Case {
        const char* link;
        bool refused;
        const char* name;
        const char* server;
    } cases[] = {
        {"zuvo:studio.example:5004?Name=Studio%20One", false, "Studio One", "studio.example:5004"},
        {"zuvo:bare.example", false, "bare.example", "bare.example"},
        {"ZUVO://caps.example:6000", false, "caps.example:6000", "caps.example:6000"},
        {"zuvo:/one-slash.example", false, "one-slash.example", "one-slash.example"},
        {"zuvo:x.example?Host=other.example:7000&Name=Other", false, "Other", "other.example:7000"},
        {"zuvo:h.example?Name=K%C3%B6ln", false, "K\xc3\xb6ln", "h.example"},
        {"zuvo:?Name=x", true, nullptr, nullptr},
        {"zuvo:", true, nullptr, nullptr},
        {"http://studio.example", true, nullptr, nullptr},
        {"", true, nullptr, nullptr},
    };
    int added = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(list.AddStationFromURI(QString::fromUtf8(c.link)), c.refused) << c.link;
        if (c.refused)
            continue;
        ++added;
        EXPECT_STREQ(list.station.name, c.name) << c.link;
        EXPECT_STREQ(list.station.server, c.server) << c.link;
        EXPECT_EQ(list.currentPhonebook, kLinkPhonebook);
        EXPECT_EQ(list.currentStation, added - 1);
        ASSERT_EQ(asked.count(), added) << c.link;
        EXPECT_EQ(asked.last().at(0).toString(), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(current.count(), added);
    EXPECT_EQ(list.StationCount(kLinkPhonebook), added);

    // The file holds them all, in order, with the link defaults.
    const QList<StationProfile> stored = ReadBack("URI.csv");
    ASSERT_EQ(stored.size(), added);
    EXPECT_STREQ(stored[0].name, "Studio One");
    EXPECT_STREQ(stored[0].server, "studio.example:5004");
    EXPECT_EQ(stored[0].protocol, ProtocolRtp);
    EXPECT_EQ(stored[0].sampleRate, 48000);
    EXPECT_EQ(stored[0].channels, 1);
    EXPECT_EQ(stored[0].bitrate, 32000);
    EXPECT_EQ(stored[0].extraJitterMs, 100);
    // Phonebooks may hold passwords: owner-only.
    EXPECT_EQ(QFileInfo(Book("URI.csv")).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // A new list reads them back.
    choosestation again;
    EXPECT_EQ(again.StationCount(kLinkPhonebook), added);
}

TEST_F(StationList, OverlongNamesAndServersAreRefused)
{
    choosestation list;
    const QString longHost = QString(210, 'h') + ".example";
    EXPECT_TRUE(list.AddStationFromURI("zuvo:" + longHost));
    EXPECT_FALSE(list.AddStationFromURI("zuvo:ok.example?Name=" + QString(300, 'n')));
    EXPECT_STREQ(list.station.name, "");
    EXPECT_STREQ(list.station.server, "ok.example");
}

TEST_F(StationList, PhonebooksFromFilesAndSelection)
{
    WriteLocal("\"Echo server\",echo.example:5004,,,,\"\",rtp,G.722,mono,64000\n\r");
    choosestation list;
    ASSERT_EQ(list.StationCount(kLocalPhonebook), 1);
    EXPECT_STREQ(list.Station(kLocalPhonebook, 0)->name, "Echo server");

    // A phonebook the user adds is listed and remembered; a cancelled dialog
    // (empty name) and a missing file add nothing.
    QTemporaryDir elsewhere;
    const QString added = elsewhere.path() + "/team.csv";
    QFile::copy(Book("local.csv"), added);
    list.AddPhonebookFromFile(QString());
    list.AddPhonebookFromFile(elsewhere.path() + "/missing.csv");
    EXPECT_EQ(list.PhonebookCount(), 2);
    list.AddPhonebookFromFile(added);
    ASSERT_EQ(list.PhonebookCount(), 3);
    EXPECT_EQ(SettingsStore->value("Phonebooks/team").toString(), added);

    QSignalSpy current(&list, &choosestation::NewProfile);
    list.SelectStation(2, 0);
    ASSERT_EQ(current.count(), 1);
    EXPECT_STREQ(list.station.server, "echo.example:5004");
    EXPECT_EQ(list.currentPhonebook, 2);
    // Out of range changes nothing.
    list.SelectStation(2, 5);
    list.SelectStation(7, 0);
    list.SelectStation(-1, -1);
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(list.currentPhonebook, 2);

    list.UpdateLastUsed();
    EXPECT_TRUE(SettingsStore->contains("LastUsed/Echo server"));

    // The remembered phonebook is loaded by the next list.
    choosestation next;
    EXPECT_EQ(next.PhonebookCount(), 3);
}
