// The station list: the phonebook table on disk and in memory, the tree with
// its filter and sort, stations made current for a real engine host, "zuvo:"
// links, last-used stamps and presence subscriptions. Settings and the data
// folder live in temporary folders; the locale is fixed.
#include "tests/host/support/hosttestaccess.h"
#include "host/peerpresence.h"
#include "engine/phonebook/csvsplit.h"
#include "engine/phonebook/phonebookcsv.h"
#include "host/livehost.h"
#include "stations/choosestation.h"
#include "stations/stationlistfixture.h"
#include "stations/stationtestdata.h"
#include "tests/engine/phonebook/phonebooktesthelpers.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "tests/support/qtprint.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>


namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The mode bits (owner, group, other); Qt's "user" bits repeat the owner's.
constexpr int kModeBits = 0x7077;

using stationtest::BookText;
using stationtest::Profile;

QStringList Names(const choosestation& list, int pb)
{
    QStringList names;
    for (int i = 0; i < list.StationCount(pb); ++i)
        names << QString::fromUtf8(list.Station(pb, i)->name);
    return names;
}

// The tree as text: "book" rows and "  station" rows, in shown order.
QStringList Rows(const choosestation& list)
{
    QStringList rows;
    QTreeWidget* tree = list.tree();
    for (int top = 0; top < tree->topLevelItemCount(); ++top) {
        rows << tree->topLevelItem(top)->text(0);
        for (int c = 0; c < tree->topLevelItem(top)->childCount(); ++c)
            rows << "  " + tree->topLevelItem(top)->child(c)->text(0);
    }
    return rows;
}

// One phonebook's row and its station rows.
QStringList Block(const QStringList& rows, const QString& book)
{
    const int start = rows.indexOf(book);
    if (start < 0)
        return {};
    int end = start + 1;
    while (end < rows.size() && rows[end].startsWith("  "))
        ++end;
    return rows.mid(start, end - start);
}

QTreeWidgetItem* RowNamed(const choosestation& list, const QString& text)
{
    const QList<QTreeWidgetItem*> found =
        list.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

using stationtest::StationList;

} // namespace

TEST_F(StationList, FirstStartMakesTheTwoFixedPhonebooks)
{
    auto list = MakeList();
    const QList<StationProfile> local = ReadBack("local.csv");
    ASSERT_EQ(local.size(), 2);
    EXPECT_STREQ(local[0].name, "Echo server");
    EXPECT_STREQ(local[0].server, "echo.test:5042");
    EXPECT_EQ(local[0].codec, 0);
    EXPECT_EQ(local[0].bitrate, 64000);
    EXPECT_STREQ(local[1].name, "Call the Zuvo office");
    EXPECT_STREQ(local[1].server, "office.test:5010");
    EXPECT_EQ(local[1].codec, 3);
    EXPECT_EQ(local[1].bitrate, 32000);
    for (const StationProfile& station : local) {
        EXPECT_EQ(station.protocol, ProtocolRtp);
        EXPECT_EQ(station.channels, 1);
        EXPECT_EQ(station.sampleRate, 48000);
        EXPECT_EQ(station.extraJitterMs, 100);
        EXPECT_EQ(station.locked, 0);
    }
    // The link phonebook is the header line alone.
    const QByteArray links = Read("URI.csv");
    EXPECT_TRUE(links.startsWith("profile,Server,"));
    EXPECT_TRUE(links.endsWith("\n\r"));
    EXPECT_EQ(links.count('\n'), 1);
    ASSERT_EQ(list->PhonebookCount(), 2);
    EXPECT_EQ(list->PhonebookAt(kLinkPhonebook)->displayName, "Web links");
    // Only the local phonebook is listed; the echo server is current and the
    // host has it.
    EXPECT_EQ(Rows(*list), QStringList({"local", "  Echo server", "  Call the Zuvo office"}));
    EXPECT_EQ(list->currentPhonebook, kLocalPhonebook);
    EXPECT_EQ(list->currentStation, 0);
    EXPECT_STREQ(Fields(host).stationProfile.server, "echo.test:5042");

    // Folder and files are the owner's alone.
    EXPECT_EQ(QFileInfo(data.path() + "/Phonebooks").permissions() & kModeBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const char* name : {"local.csv", "URI.csv"})
        EXPECT_EQ(QFileInfo(Book(name)).permissions() & kModeBits, kOwnerFile) << name;

    // A local phonebook without stations gets the two back.
    Write(Book("local.csv"), BookText({}));
    auto again = MakeList();
    EXPECT_EQ(Names(*again, kLocalPhonebook), QStringList({"Echo server", "Call the Zuvo office"}));
    EXPECT_EQ(ReadBack("local.csv").size(), 2);
}

TEST_F(StationList, StartUpKeysAndLastSelection)
{
    Write(Book("team.csv"), BookText({Profile("A", "a.test"), Profile("B", "b.test")}));
    settings->setValue("Phonebooks/team.csv", "/somewhere/team.csv");
    settings->setValue("Phonebooks/gone.csv", "/somewhere/gone.csv");
    settings->setValue("Phonebooks/mine.csv", "/x/LOCAL.CSV");
    settings->setValue("Stations/lastphonebook", "/somewhere/team.csv");
    settings->setValue("Stations/laststation", "B");
    settings->setValue("LastUsed/A", "1/2/25, 10:00 AM");
    settings->setValue("LastUsed/Nobody", "1/2/25, 10:00 AM");
    auto list = MakeList();
    ASSERT_EQ(list->PhonebookCount(), 3);
    EXPECT_EQ(list->PhonebookAt(2)->displayName, "team");
    EXPECT_EQ(list->PhonebookAt(2)->lastUsed[0], "1/2/25, 10:00 AM");
    EXPECT_EQ(list->currentPhonebook, 2);
    EXPECT_EQ(list->currentStation, 1);
    EXPECT_STREQ(Fields(host).stationProfile.name, "B");
    EXPECT_TRUE(settings->contains("Phonebooks/team.csv"));
    EXPECT_FALSE(settings->contains("Phonebooks/gone.csv"));
    EXPECT_FALSE(settings->contains("Phonebooks/mine.csv"));
    EXPECT_TRUE(settings->contains("LastUsed/A"));
    EXPECT_FALSE(settings->contains("LastUsed/Nobody"));
}

TEST_F(StationList, AFileMakesAPhonebookPerGroup)
{
    auto list = MakeList();
    QTemporaryDir elsewhere;
    const QString added = elsewhere.path() + "/team.csv";
    Write(added, BookText({Profile("One", "1.test"), Profile("S1", "s1.test", "Studio"), Profile("Two", "2.test"),
                           Profile("S2", "s2.test", "Studio"), Profile("Three", "3.test")}));
    list->AddPhonebookFromFile(QString());
    list->AddPhonebookFromFile(elsewhere.path() + "/missing.csv");
    EXPECT_EQ(list->PhonebookCount(), 2);

    list->AddPhonebookFromFile(added);
    ASSERT_EQ(list->PhonebookCount(), 4);
    const Phonebook* team = list->PhonebookAt(2);
    const Phonebook* studio = list->PhonebookAt(3);
    EXPECT_EQ(team->displayName, "team");
    EXPECT_EQ(studio->displayName, "Studio");
    EXPECT_EQ(Names(*list, 2), QStringList({"One", "Two", "Three"}));
    EXPECT_EQ(Names(*list, 3), QStringList({"S1", "S2"}));
    for (int pb : {2, 3}) {
        EXPECT_EQ(list->PhonebookAt(pb)->fileName, "team.csv");
        EXPECT_EQ(list->PhonebookAt(pb)->source, added);
        for (int i = 0; i < list->StationCount(pb); ++i)
            EXPECT_EQ(list->Station(pb, i)->locked, 1);
    }
    EXPECT_EQ(settings->value("Phonebooks/team.csv").toString(), added);
    EXPECT_EQ(QFileInfo(Book("team.csv")).permissions() & kModeBits, kOwnerFile);
    // A group of another case joins that phonebook; "Studio" rows of the
    // second copy join the first "Studio".
    list->AddPhonebookFromFile(added);
    EXPECT_TRUE(QFileInfo::exists(Book("team_0.csv")));
    EXPECT_EQ(settings->value("Phonebooks/team_0.csv").toString(), added);
    ASSERT_EQ(list->PhonebookCount(), 5);
    EXPECT_EQ(list->StationCount(3), 4);

    // Removing a phonebook removes every phonebook of its file, the file and the key.
    list->SelectStation(4, 0);
    list->RemovePhonebook(2);
    EXPECT_EQ(list->PhonebookCount(), 3);
    EXPECT_FALSE(QFileInfo::exists(Book("team.csv")));
    EXPECT_FALSE(settings->contains("Phonebooks/team.csv"));
    EXPECT_EQ(list->currentPhonebook, 2);
    EXPECT_EQ(list->PhonebookAt(2)->fileName, "team_0.csv");
}

TEST_F(StationList, TheTableAndAPhonebookHaveLimits)
{
    auto list = MakeList();
    QList<StationProfile> many;
    for (int i = 0; i < kMaxPhonebookStations + 1; ++i)
        many << Profile(qPrintable(QString("S%1").arg(i)), "h.test");
    EXPECT_EQ(list->LoadPhonebook(BookText(many), "big.csv", "big.csv"), kMaxPhonebookStations + 1);
    ASSERT_EQ(list->PhonebookCount(), 3);
    EXPECT_EQ(list->StationCount(2), kMaxPhonebookStations);
    EXPECT_STREQ(list->Station(2, kMaxPhonebookStations - 1)->name, "S999");

    // One file of two groups at 99 open phonebooks: the first group fits.
    for (int pb = 3; pb < kMaxPhonebooks - 1; ++pb)
        list->LoadPhonebook(BookText({Profile("x", "x.test")}), QString("f%1.csv").arg(pb), "f");
    ASSERT_EQ(list->PhonebookCount(), kMaxPhonebooks - 1);
    list->LoadPhonebook(BookText({Profile("g1", "g.test", "G1"), Profile("g2", "g.test", "G2")}), "two.csv", "two");
    EXPECT_EQ(list->PhonebookCount(), kMaxPhonebooks);
    EXPECT_EQ(list->PhonebookAt(kMaxPhonebooks - 1)->displayName, "G1");
    EXPECT_EQ(list->LoadPhonebook(BookText({Profile("y", "y.test")}), "more.csv", "more"), 0);
    EXPECT_EQ(list->PhonebookCount(), kMaxPhonebooks);
}

// The station names of a phonebook file in file order, every row of it (the
// engine's reader takes a few thousand rows a call).
QStringList FileStationNames(const QByteArray& text)
{
    QStringList names;
    const char* cursor = text.constData();
    const char* end = cursor + text.size();
    CsvLine line;
    if (!NextCsvLine(cursor, end, line))
        return names;
    int32_t columnOf[kMaxHeaderColumns];
    ReadCsvHeader(line, columnOf);
    const int32_t* nameAt = std::find(std::begin(columnOf), std::end(columnOf), PhonebookColumnOf("profile"));
    while (NextCsvLine(cursor, end, line) && line.begin != line.end) {
        CsvFieldCursor field = FirstCsvField(line);
        char value[kCsvValueSize];
        for (const int32_t* position = columnOf; position <= nameAt && NextCsvField(field, value); ++position)
            if (position == nameAt)
                names << QString::fromUtf8(value);
    }
    return names;
}

TEST_F(StationList, AFileBeyondThePhonebookLimitIsSaidAtLoadAndSavedWhole)
{
    // More rows than the list shows and than the engine's reader takes at once.
    constexpr int kStations = 5000;
    QList<StationProfile> stations;
    QStringList written;
    for (int i = 0; i < kStations; ++i) {
        written << QString("S%1").arg(i);
        stations << Profile(qPrintable(written.last()), qPrintable(QString("h%1.test").arg(i)));
    }
    const QString said = QString("Too many stations: local.csv holds %1 stations.\nThe station list shows only %2 "
                                 "of them; the others stay in the file.")
                             .arg(kStations)
                             .arg(kMaxPhonebookStations);
    struct Case {
        const char* name;
        std::function<void(choosestation&)> change;
        std::function<void(QStringList&)> expected;
    };
    const Case cases[] = {
        {"a station deleted with the bin button",
         [](choosestation& list) {
             list.show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
             QTreeWidgetItem* row = RowNamed(list, "S10");
             ASSERT_NE(row, nullptr);
             list.tree()->scrollToItem(row);
             QTest::mouseClick(list.tree()->viewport(), Qt::LeftButton, {},
                               list.tree()->visualItemRect(row).center());
             ASSERT_STREQ(list.station.name, "S10");
             QTest::mouseClick(list.findChild<QPushButton*>("Trashcan"), Qt::LeftButton);
             list.hide();
         },
         [](QStringList& names) { names.removeAt(10); }},
        {"a station edited",
         [](choosestation& list) { EXPECT_TRUE(list.AddStation(kLocalPhonebook, Profile("Edited", "e.test"), 20)); },
         [](QStringList& names) { names[20] = "Edited"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(Book("local.csv"), BookText(stations));
        boxes.clear();
        auto list = MakeList();
        EXPECT_EQ(boxes.join('\n').toStdString(), said.toStdString());
        ASSERT_EQ(list->StationCount(kLocalPhonebook), kMaxPhonebookStations);
        c.change(*list);
        QStringList expected = written;
        c.expected(expected);
        const QStringList onDisk = FileStationNames(Read("local.csv"));
        EXPECT_EQ(onDisk.size(), expected.size());
        int same = 0;
        while (same < onDisk.size() && same < expected.size() && onDisk[same] == expected[same])
            ++same;
        EXPECT_TRUE(onDisk == expected) << "the file differs from row " << same;
    }
    // The next start lists as many again and says so again.
    boxes.clear();
    auto again = MakeList();
    EXPECT_EQ(boxes.join('\n').toStdString(), said.toStdString());
    EXPECT_EQ(again->StationCount(kLocalPhonebook), kMaxPhonebookStations);
    EXPECT_STREQ(again->Station(kLocalPhonebook, 20)->name, "Edited");
}

// The list shows every station of the local phonebook unlocked, ungrouped
// and answering in the caller's format; a save after an edit of another
// station still writes each field as the file held it.
TEST_F(StationList, WhatTheListShowsOtherwiseIsWrittenBackAsTheFileHadIt)
{
    const QByteArray file = "profile,Server,Protocol,Encoder,Answer mode,Locked,Folder,Stream Title\r\n"
                            "Studio A,a.test,sip,G722,force format,yes,News,Morning\r\n"
                            "Desk,desk.test,rtp,G722,symmetric,no,,\r\n";
    Write(Book("local.csv"), file);
    const std::vector<StationProfile> asRead = LoadCsv(file.toStdString());
    ASSERT_EQ(asRead.size(), 2u);
    auto list = MakeList();
    ASSERT_EQ(list->StationCount(kLocalPhonebook), 2);
    const StationProfile* shown = list->Station(kLocalPhonebook, 0);
    EXPECT_EQ(shown->answerMode, kStationAnswerSymmetric);
    EXPECT_EQ(shown->locked, 0);
    EXPECT_STREQ(shown->folder, "");
    StationProfile edited = *list->Station(kLocalPhonebook, 1);
    std::snprintf(edited.server, sizeof edited.server, "%s", "desk2.test");
    EXPECT_TRUE(list->AddStation(kLocalPhonebook, edited, 1));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    list.reset();

    const QList<StationProfile> saved = ReadBack("local.csv");
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(StationDifferences(asRead[0], saved[0]), "") << Read("local.csv").toStdString();
    EXPECT_STREQ(saved[1].server, "desk2.test");
}

// Names longer than a field keep their longest beginning of whole
// characters, one box per load says so, and the next save keeps them cut:
// the start after it says nothing.
TEST_F(StationList, LongNamesAreShortenedAndSaidOnce)
{
    QByteArray longName;
    for (int i = 0; i < 127; ++i)
        longName += "\xC3\xA9"; // 254 bytes
    const QByteArray cutInTheMiddle = longName + "\xE2\x82\xAC tail"; // the euro sign crosses byte 255
    const QByteArray fitsWhole = longName + "Z more";
    Write(Book("local.csv"), "profile,Server,Protocol,Encoder\r\n" + cutInTheMiddle + ",a.test,rtp,G722\r\n" +
                                 "Desk,desk.test,rtp,G722\r\n\"" + fitsWhole + "\",b.test,rtp,G722\r\n");
    boxes.clear();
    auto list = MakeList();
    EXPECT_EQ(boxes.join('\n').toStdString(),
              "Station names shortened: Station names in local.csv are longer than 255 bytes (2 of them).\n"
              "The station list shows them shortened to fit.");
    ASSERT_EQ(list->StationCount(kLocalPhonebook), 3);
    EXPECT_EQ(QByteArray(list->Station(kLocalPhonebook, 0)->name), longName);
    EXPECT_EQ(QByteArray(list->Station(kLocalPhonebook, 2)->name), longName + "Z");
    EXPECT_STREQ(list->Station(kLocalPhonebook, 0)->server, "a.test");
    StationProfile edited = *list->Station(kLocalPhonebook, 1);
    std::snprintf(edited.server, sizeof edited.server, "%s", "desk2.test");
    EXPECT_TRUE(list->AddStation(kLocalPhonebook, edited, 1));
    list.reset();

    boxes.clear();
    auto again = MakeList();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    ASSERT_EQ(again->StationCount(kLocalPhonebook), 3);
    EXPECT_EQ(QByteArray(again->Station(kLocalPhonebook, 0)->name), longName);
    EXPECT_EQ(QByteArray(again->Station(kLocalPhonebook, 2)->name), longName + "Z");
}

// A new station for a phonebook that lists as many stations as it can (a
// station from the editor, a "zuvo:" link, while live or not) is not added,
// and a box says so: the list, the file and the current station stay as
// they were.
TEST_F(StationList, ANewStationForAFullPhonebookIsRefusedWithABox)
{
    QList<StationProfile> full;
    for (int i = 0; i < kMaxPhonebookStations; ++i)
        full << Profile(qPrintable(QString("S%1").arg(i)), "h.test");
    const QByteArray fullText = BookText(full);
    const QString refused = "Station not added: The station \"New\" is not added: the phonebook \"%1\" is "
                            "full.\nA phonebook lists at most 1000 stations.";
    struct Case {
        const char* name;
        const char* file;
        int phonebook;
        const char* shown; // the phonebook's name in the list
        bool live;
        std::function<void(choosestation&)> add;
    };
    const Case cases[] = {
        {"the editor's new station", "local.csv", kLocalPhonebook, "local", false,
         [](choosestation& list) { list.AddLocalStation(Profile("New", "new.test"), kLocalPhonebook, -1); }},
        // A link refused with a box was a link: false.
        {"a link", "URI.csv", kLinkPhonebook, "URI", false,
         [](choosestation& list) { EXPECT_FALSE(list.AddStationFromURI("zuvo:new.test?Name=New")); }},
        {"a link while live", "URI.csv", kLinkPhonebook, "URI", true,
         [](choosestation& list) { EXPECT_FALSE(list.AddStationFromURI("zuvo:new.test?Name=New")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Book(QString())).removeRecursively();
        Write(Book(c.file), fullText);
        auto list = MakeList();
        QSignalSpy asked(list.get(), &choosestation::AskToCall);
        int chosen = 0;
        QObject::connect(list.get(), &choosestation::NewProfile, [&chosen](StationProfile*, int) { ++chosen; });
        list->setLiveActive(c.live);
        ASSERT_EQ(list->StationCount(c.phonebook), kMaxPhonebookStations);
        boxes.clear();
        c.add(*list);
        EXPECT_EQ(boxes.join('\n').toStdString(), refused.arg(c.shown).toStdString());
        EXPECT_EQ(list->StationCount(c.phonebook), kMaxPhonebookStations);
        EXPECT_EQ(list->PhonebookAt(c.phonebook)->Find("New"), -1);
        EXPECT_EQ(Read(c.file), fullText);
        EXPECT_EQ(asked.count(), 0);
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(list->heldLinkStation(), -1);
        list->setLiveActive(false);
    }
}

// The phonebooks of one file: the link file's rows that carry a group make
// phonebooks of their own (unlocked, as the link phonebook), each saved
// through the one file.
std::string BooksOfFile(const choosestation& list, const QString& fileName)
{
    QStringList books;
    for (int pb = 0; pb < list.PhonebookCount(); ++pb)
        if (list.PhonebookAt(pb)->fileName == fileName && list.StationCount(pb) > 0)
            books << list.PhonebookAt(pb)->displayName + ": " + Names(list, pb).join(", ");
    return books.join(" | ").toStdString();
}

// Every change that writes the link file keeps the stations of its groups in
// it: editing or removing a station of any of its phonebooks, a link, and
// removing one of them (the others stay, the file too). The next start
// lists the same phonebooks.
TEST_F(StationList, TheLinkFileKeepsItsGroupsThroughEverySave)
{
    const QByteArray linkFile =
        BookText({Profile("L1", "l1.test"), Profile("D1", "d1.test", "Desk"), Profile("L2", "l2.test"),
                  Profile("N1", "n1.test", "Night"), Profile("D2", "d2.test", "Desk")});
    struct Case {
        const char* name;
        std::function<void(choosestation&)> change;
        const char* books; // the link file's phonebooks after the change
    };
    const Case cases[] = {
        {"a link replaces a station",
         [](choosestation& list) { EXPECT_FALSE(list.AddStationFromURI("zuvo:other.test?Name=L1")); },
         "URI: L1, L2 | Desk: D1, D2 | Night: N1"},
        {"a link phonebook's station removed", [](choosestation& list) { list.RemoveStation(kLinkPhonebook, 0); },
         "URI: L2 | Desk: D1, D2 | Night: N1"},
        {"a group's station edited",
         [](choosestation& list) { EXPECT_TRUE(list.AddStation(2, Profile("D1b", "d1.test", "Desk"), 0)); },
         "URI: L1, L2 | Desk: D1b, D2 | Night: N1"},
        {"a group's station removed", [](choosestation& list) { list.RemoveStation(2, 1); },
         "URI: L1, L2 | Desk: D1 | Night: N1"},
        {"a group removed",
         [](choosestation& list) {
             list.SelectStation(3, 0);
             list.RemovePhonebook(3);
             EXPECT_EQ(list.currentPhonebook, kLocalPhonebook);
             EXPECT_EQ(list.currentStation, 0);
         },
         "URI: L1, L2 | Desk: D1, D2"},
        {"the link phonebook removed", [](choosestation& list) { list.RemovePhonebook(kLinkPhonebook); },
         "Desk: D1, D2 | Night: N1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Book(QString())).removeRecursively();
        Write(Book("URI.csv"), linkFile);
        auto list = MakeList();
        ASSERT_EQ(BooksOfFile(*list, "URI.csv"), "URI: L1, L2 | Desk: D1, D2 | Night: N1");
        for (int pb = 2; pb < list->PhonebookCount(); ++pb)
            EXPECT_EQ(list->Station(pb, 0)->locked, 0);
        c.change(*list);
        EXPECT_EQ(BooksOfFile(*list, "URI.csv"), c.books);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        list.reset();
        auto again = MakeList();
        EXPECT_EQ(BooksOfFile(*again, "URI.csv"), c.books);
    }
}

// Files as spreadsheets save them: "CSV UTF-8" puts a byte-order mark in
// front of the header, and a text with a line break is quoted across lines.
// Every station is listed by its name, an edit of another station saves the
// file with nothing added (no station made of a text's second line), every
// field of every station kept (whichever columns the file had), and the mark
// kept in front.
TEST_F(StationList, SpreadsheetFilesKeepTheirStationsThroughASave)
{
    const QByteArray header = "profile,Server,User,Password,Description,Protocol,Encoder,Bitrate\r\n";
    const QByteArray bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        QByteArray file;
        QStringList names;
        QByteArray firstDescription;
    };
    const Case cases[] = {
        {"byte-order mark", bom + header + "K\xC3\xB6ln Studio,koeln.test,,,Funkhaus,rtp,G722,64\r\n"
                                           "Desk,desk.test,,,,rtp,G722,64\r\n",
         {QString::fromUtf8("K\xC3\xB6ln Studio"), "Desk"}, "Funkhaus"},
        {"line break in a quoted text", header + "Studio A,a.test,,,\"first line\nsecond line\",rtp,G722,64\r\n"
                                                 "Desk,desk.test,,,,rtp,G722,64\r\n",
         {"Studio A", "Desk"}, "first line\nsecond line"},
        {"both, with commas and an empty line inside", bom + header +
             "Studio A,a.test,,,\"first, line\r\n\r\nthird, line\",rtp,G722,64\r\n"
             "Desk,desk.test,,,\"one\nmore\",rtp,G722,64\r\n",
         {"Studio A", "Desk"}, "first, line\r\n\r\nthird, line"},
        {"doubled quotes inside quotes", header + "\"Studio \"\"A\"\"\",a.test,,,\"say \"\"hi\"\",\nthen go\",rtp,G722,64\r\n"
                                                  "\"Desk\",desk.test,,,\"room \"\"2\",rtp,G722,64\r\n",
         {"Studio A", "Desk"}, "say hi,\nthen go"},
        {"line break in the last column",
         "profile,Server,User,Password,Protocol,Encoder,Bitrate,Sample-rate,Mode,Description\r\n"
         "Studio A,a.test,,,sip,G722,64,32000,stereo,\"first line\nsecond line\"\r\n"
         "Desk,desk.test,,,rtp,Opus Audio,128,48000,mono,\"one\r\nmore\"\r\n",
         {"Studio A", "Desk"}, "first line\nsecond line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Book(QString())).removeRecursively();
        Write(Book("URI.csv"), c.file);
        auto list = MakeList();
        ASSERT_EQ(Names(*list, kLinkPhonebook).join('|').toStdString(), c.names.join('|').toStdString());
        EXPECT_TRUE(list->selectProfilebyName(c.names[0]));
        EXPECT_EQ(QByteArray(list->Station(kLinkPhonebook, 0)->description), c.firstDescription);
        const StationProfile first = *list->Station(kLinkPhonebook, 0);
        StationProfile edited = *list->Station(kLinkPhonebook, 1);
        std::snprintf(edited.server, sizeof edited.server, "%s", "desk2.test");
        EXPECT_TRUE(list->AddStation(kLinkPhonebook, edited, 1));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        list.reset();

        const QByteArray saved = Read("URI.csv");
        EXPECT_EQ(saved.startsWith(bom), c.file.startsWith(bom));
        const QList<StationProfile> stations = ReadBack("URI.csv");
        ASSERT_EQ(stations.size(), 2) << saved.toStdString();
        EXPECT_EQ(QString::fromUtf8(stations[0].name), c.names[0]);
        EXPECT_EQ(QByteArray(stations[0].description), c.firstDescription);
        EXPECT_STREQ(stations[0].server, c.file.contains("koeln") ? "koeln.test" : "a.test");
        EXPECT_STREQ(stations[1].name, "Desk");
        EXPECT_STREQ(stations[1].server, "desk2.test");
        EXPECT_EQ(StationDifferences(first, stations[0]), "") << saved.toStdString();
        EXPECT_EQ(StationDifferences(edited, stations[1]), "") << saved.toStdString();
        auto again = MakeList();
        EXPECT_EQ(Names(*again, kLinkPhonebook).join('|').toStdString(), c.names.join('|').toStdString());
    }
}

// Every station of the list past the local phonebook, sorted: a station
// listed twice shows twice.
QStringList ListedStations(const choosestation& list)
{
    QStringList names;
    for (int pb = kLinkPhonebook; pb < list.PhonebookCount(); ++pb)
        names << Names(list, pb);
    names.sort();
    return names;
}

int PhonebookNamed(const choosestation& list, const QString& name)
{
    for (int pb = 0; pb < list.PhonebookCount(); ++pb)
        if (list.PhonebookAt(pb)->displayName == name)
            return pb;
    return -1;
}

// A later file's station whose group names a phonebook of the link file
// joins that phonebook but stays its own file's: saving the link file leaves
// it out (the later file is locked and never written), so after a change and
// after the next start every station is listed once, the link file holds its
// own stations only and the later file is as it was. A link named like such
// a station is the link file's, listed beside it. Removing the later file
// takes its stations out of every phonebook.
TEST_F(StationList, AStationJoiningTheLinkFilesPhonebookStaysInItsOwnFile)
{
    const QByteArray teamFile =
        BookText({Profile("T1", "t1.test"), Profile("W1", "w1.test", "Web links"), Profile("D9", "d9.test", "desk"),
                  Profile("U1", "u1.test", "uri")});
    const QStringList team = {"D9", "T1", "U1", "W1"};
    struct Case {
        const char* name;
        QList<StationProfile> links; // the link file's stations at start
        std::function<void(choosestation&)> change;
        QStringList listed;   // every listed station after the change, sorted
        QStringList linkFile; // the link file's stations after the change
    };
    const Case cases[] = {
        {"a link replaces a station of the web links",
         {},
         [](choosestation& list) {
             EXPECT_FALSE(list.AddStationFromURI("zuvo:l1.test?Name=L1"));
             EXPECT_FALSE(list.AddStationFromURI("zuvo:other.test?Name=L1"));
         },
         QStringList{"L1"} + team,
         {"L1"}},
        {"a link named like a station that joined the web links",
         {},
         [](choosestation& list) {
             EXPECT_FALSE(list.AddStationFromURI("zuvo:w9.test?Name=W1"));
             QStringList servers;
             const Phonebook& links = *list.PhonebookAt(kLinkPhonebook);
             for (int i = 0; i < links.count(); ++i)
                 if (links.names[i] == "W1")
                     servers << links.stations[size_t(i)].server;
             EXPECT_EQ(servers, QStringList({"w1.test", "w9.test"}));
         },
         QStringList{"W1"} + team,
         {"W1"}},
        {"a station of a group of the link file removed",
         {Profile("D1", "d1.test", "Desk"), Profile("D2", "d2.test", "Desk")},
         [](choosestation& list) { list.RemoveStation(PhonebookNamed(list, "Desk"), 0); },
         QStringList{"D2"} + team,
         {"D2"}},
        {"a station of the link phonebook named after its file removed",
         {Profile("L1", "l1.test"), Profile("L2", "l2.test"), Profile("D1", "d1.test", "Desk")},
         [](choosestation& list) { list.RemoveStation(kLinkPhonebook, 0); },
         QStringList{"D1", "L2"} + team,
         {"L2", "D1"}},
        {"the later file removed",
         {Profile("L1", "l1.test"), Profile("D1", "d1.test", "Desk")},
         [](choosestation& list) {
             ASSERT_TRUE(list.SelectStation(kLinkPhonebook, 1));
             ASSERT_STREQ(list.station.name, "U1");
             list.RemovePhonebook(PhonebookNamed(list, "team"));
             EXPECT_EQ(list.currentPhonebook, kLocalPhonebook);
             EXPECT_EQ(list.currentStation, 0);
         },
         {"D1", "L1"},
         {"L1", "D1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Book(QString())).removeRecursively();
        settings->remove("Phonebooks");
        settings->setValue("Phonebooks/team.csv", "/somewhere/team.csv");
        Write(Book("URI.csv"), BookText(c.links));
        Write(Book("team.csv"), teamFile);
        auto list = MakeList();
        QStringList before;
        for (const StationProfile& station : c.links)
            before << station.name;
        before += team;
        before.sort();
        ASSERT_EQ(ListedStations(*list).join(", ").toStdString(), before.join(", ").toStdString());
        c.change(*list);
        QStringList listed = c.listed;
        listed.sort();
        EXPECT_EQ(ListedStations(*list).join(", ").toStdString(), listed.join(", ").toStdString());
        EXPECT_EQ(FileStationNames(Read("URI.csv")).join(", ").toStdString(), c.linkFile.join(", ").toStdString());
        if (QFileInfo::exists(Book("team.csv"))) {
            EXPECT_EQ(Read("team.csv"), teamFile);
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        list.reset();
        auto again = MakeList();
        EXPECT_EQ(ListedStations(*again).join(", ").toStdString(), listed.join(", ").toStdString());
    }

    // A station that finds the link phonebook full is not listed, and is not
    // kept to be written with the link file either: its own file keeps it.
    QList<StationProfile> full;
    QStringList fullNames;
    for (int i = 0; i < kMaxPhonebookStations; ++i) {
        fullNames << QString("L%1").arg(i);
        full << Profile(qPrintable(fullNames.last()), "l.test");
    }
    QDir(Book(QString())).removeRecursively();
    settings->remove("Phonebooks");
    settings->setValue("Phonebooks/team.csv", "/somewhere/team.csv");
    Write(Book("URI.csv"), BookText(full));
    Write(Book("team.csv"), teamFile);
    boxes.clear();
    auto list = MakeList();
    EXPECT_EQ(boxes.join('\n').toStdString(),
              "Too many stations: team.csv holds 4 stations.\nThe station list shows only 3 of them; the others stay "
              "in the file.");
    EXPECT_EQ(list->StationCount(kLinkPhonebook), kMaxPhonebookStations);
    list->RemoveStation(kLinkPhonebook, 0);
    fullNames.removeFirst();
    const QStringList onDisk = FileStationNames(Read("URI.csv"));
    EXPECT_FALSE(onDisk.contains("U1"));
    EXPECT_TRUE(onDisk == fullNames) << onDisk.size() << " stations in the link file";
    list.reset();
    auto again = MakeList();
    QStringList listed = ListedStations(*again);
    EXPECT_EQ(listed.size(), kMaxPhonebookStations - 1 + team.size());
    EXPECT_EQ(listed.removeDuplicates(), 0);
    EXPECT_EQ(Read("team.csv"), teamFile);
}

TEST_F(StationList, RemovingStations)
{
    auto list = MakeList();
    // The current first station: the next current is the first local station.
    list->AddStationFromURI("zuvo:a.test?Name=A");
    list->AddStationFromURI("zuvo:b.test?Name=B");
    list->SelectAndRemember(kLinkPhonebook, 0);
    list->RemoveStation(kLinkPhonebook, 0);
    EXPECT_EQ(Names(*list, kLinkPhonebook), QStringList({"B"}));
    EXPECT_EQ(list->currentPhonebook, kLocalPhonebook);
    EXPECT_EQ(list->currentStation, 0);
    EXPECT_EQ(ReadBack("URI.csv").size(), 1);
    // A station before the current one moves the current index down.
    list->SelectAndRemember(kLocalPhonebook, 1);
    list->RemoveStation(kLocalPhonebook, 0);
    EXPECT_EQ(list->currentStation, 0);
    EXPECT_STREQ(list->station.name, "Call the Zuvo office");
    EXPECT_EQ(ReadBack("local.csv").size(), 1);

    // The last local station stays: by call, by the button and by the menu.
    list->RemoveStation(kLocalPhonebook, 0);
    EXPECT_EQ(list->StationCount(kLocalPhonebook), 1);
    list->FillStationList(true);
    list->tree()->setCurrentItem(RowNamed(*list, "Call the Zuvo office"));
    list->on_Trashcan_clicked();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(list->StationCount(kLocalPhonebook), 1);
    list->show();
    QStringList offered;
    QTimer::singleShot(0, [&offered] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                offered << action->text();
            menu->close();
        }
    });
    QTreeWidgetItem* row = RowNamed(*list, "Call the Zuvo office");
    ASSERT_NE(row, nullptr);
    list->on_StationList_customContextMenuRequested(list->tree()->visualItemRect(row).center());
    EXPECT_EQ(offered, QStringList({"&Edit"}));
    list->hide();

    // The button asks, and removes on OK.
    list->AddStation(kLocalPhonebook, Profile("Spare", "spare.test"), -1);
    list->FillStationList(true);
    list->tree()->setCurrentItem(RowNamed(*list, "Spare"));
    boxAnswer = QMessageBox::Cancel;
    list->on_Trashcan_clicked();
    EXPECT_EQ(list->StationCount(kLocalPhonebook), 2);
    boxAnswer = QMessageBox::Ok;
    list->on_Trashcan_clicked();
    EXPECT_EQ(boxes.last(), "Delete Station: Removing \"Spare\",\nAre you sure ?");
    EXPECT_EQ(Names(*list, kLocalPhonebook), QStringList({"Call the Zuvo office"}));

    // The link phonebook empties to its header but stays in the table.
    list->SelectAndRemember(kLinkPhonebook, 0);
    list->RemovePhonebook(kLinkPhonebook);
    list->RemovePhonebook(kLocalPhonebook);
    EXPECT_EQ(list->PhonebookCount(), 2);
    EXPECT_EQ(list->StationCount(kLinkPhonebook), 0);
    EXPECT_EQ(Read("URI.csv").count('\n'), 1);
    EXPECT_EQ(list->currentPhonebook, kLocalPhonebook);
    // Indexes outside a phonebook change nothing.
    EXPECT_FALSE(list->SelectStation(kLocalPhonebook, 1));
    EXPECT_FALSE(list->SelectStation(7, 0));
    list->AddStation(kLocalPhonebook, Profile("Edited", "e.test"), 1);
    list->AddStation(kLocalPhonebook, Profile("Edited", "e.test"), 5);
    EXPECT_EQ(Names(*list, kLocalPhonebook), QStringList({"Call the Zuvo office"}));
}

TEST_F(StationList, LinksBecomeStations)
{
    auto list = MakeList();
    QSignalSpy asked(list.get(), &choosestation::AskToCall);
    struct Case {
        const char* link;
        bool refused;
        const char* name;
        const char* server;
        int32_t protocol;
        int codec;
        int rate;
        int channels;
    } cases[] = {
        {"zuvo:host:5004?Protocol=34", false, "host:5004", "host:5004", ProtocolSip, 9, 48000, 1},
        {"zuvo:studio.example:5004?Name=Studio%20One", false, "Studio One", "studio.example:5004", ProtocolRtp, 3,
         48000, 1},
        {"ZUVO://caps.example?Samplerate=48000&Channels=1", false, "caps.example", "caps.example", ProtocolRtp, 3,
         48000, 1},
        {"zuvo:/one.example?Samplerate=44100&Channels=2&Codec=10", false, "one.example", "one.example",
         ProtocolRtp, 10, 44100, 2},
        {"zuvo:x.example?Host=other.example:7000&Name=Other&Protocol=39", false, "Other", "other.example:7000",
         ProtocolAvSip, 9, 48000, 1},
        {"zuvo:h.example?Name=K%C3%B6ln%22%0D%0A,x", false, "K\xc3\xb6ln,x", "h.example", ProtocolRtp, 3, 48000, 1},
        {"zuvo:?Name=x", true, nullptr, nullptr, 0, 0, 0, 0},
        {"zuvo:", true, nullptr, nullptr, 0, 0, 0, 0},
        {"http://studio.example", true, nullptr, nullptr, 0, 0, 0, 0},
        {"", true, nullptr, nullptr, 0, 0, 0, 0},
    };
    int added = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(list->AddStationFromURI(QString::fromUtf8(c.link)), c.refused) << c.link;
        if (c.refused)
            continue;
        ++added;
        EXPECT_STREQ(list->station.name, c.name) << c.link;
        EXPECT_STREQ(list->station.server, c.server) << c.link;
        EXPECT_EQ(list->station.protocol, c.protocol) << c.link;
        EXPECT_EQ(list->station.codec, c.codec) << c.link;
        EXPECT_EQ(list->station.sampleRate, c.rate) << c.link;
        EXPECT_EQ(list->station.channels, c.channels) << c.link;
        EXPECT_STREQ(Fields(host).stationProfile.name, c.name) << c.link;
        EXPECT_EQ(list->currentPhonebook, kLinkPhonebook);
        EXPECT_EQ(list->currentStation, added - 1);
        ASSERT_EQ(asked.count(), added) << c.link;
        EXPECT_EQ(asked.last().at(0).toString(), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(settings->value("Stations/lastphonebook").toString(), "URI.csv");
    EXPECT_EQ(settings->value("Stations/laststation").toString(), "K\xc3\xb6ln,x");
    // The same link again replaces its station.
    EXPECT_FALSE(list->AddStationFromURI("zuvo:host:5004?Protocol=34&Bitrate=48000"));
    EXPECT_EQ(list->StationCount(kLinkPhonebook), added);
    EXPECT_EQ(list->Station(kLinkPhonebook, 0)->bitrate, 48000);

    const QList<StationProfile> stored = ReadBack("URI.csv");
    ASSERT_EQ(stored.size(), added);
    EXPECT_STREQ(stored[0].name, "host:5004");
    EXPECT_EQ(stored[0].bitrate, 48000);
    EXPECT_STREQ(stored[5].name, "K\xc3\xb6ln,x");
    EXPECT_EQ(QFileInfo(Book("URI.csv")).permissions() & kModeBits, kOwnerFile);

    auto again = MakeList();
    EXPECT_EQ(again->StationCount(kLinkPhonebook), added);
    EXPECT_EQ(again->currentPhonebook, kLinkPhonebook);
    EXPECT_EQ(again->currentStation, 0);
}

TEST_F(StationList, ALinkWhileLiveWaitsForTheLinkToEnd)
{
    auto list = MakeList();
    QSignalSpy current(list.get(), &choosestation::NewProfile);
    list->setLiveActive(true);
    EXPECT_FALSE(list->tree()->isEnabled());
    EXPECT_FALSE(list->AddStationFromURI("zuvo:studio.test:5004?Name=Studio&Protocol=34"));
    EXPECT_EQ(Names(*list, kLinkPhonebook), QStringList({"Studio"}));
    EXPECT_EQ(ReadBack("URI.csv").size(), 1);
    EXPECT_EQ(current.count(), 0);
    EXPECT_STREQ(list->station.name, "Echo server");
    EXPECT_STREQ(Fields(host).stationProfile.name, "Echo server");
    EXPECT_EQ(list->heldLinkStation(), 0);
    list->setLiveActive(false);
    EXPECT_TRUE(list->tree()->isEnabled());
    ASSERT_EQ(current.count(), 1);
    EXPECT_STREQ(list->station.name, "Studio");
    EXPECT_STREQ(Fields(host).stationProfile.server, "studio.test:5004");
    EXPECT_EQ(list->heldLinkStation(), -1);

    // A link to a station the phonebook holds, not its last, replaces that
    // one and holds it.
    EXPECT_FALSE(list->AddStationFromURI("zuvo:later.test?Name=Later"));
    list->setLiveActive(true);
    EXPECT_FALSE(list->AddStationFromURI("zuvo:moved.test:5006?Name=Studio"));
    EXPECT_EQ(Names(*list, kLinkPhonebook), QStringList({"Studio", "Later"}));
    EXPECT_EQ(list->heldLinkStation(), 0);
    EXPECT_STREQ(Fields(host).stationProfile.name, "Later");
    list->setLiveActive(false);
    EXPECT_STREQ(list->station.name, "Studio");
    EXPECT_STREQ(Fields(host).stationProfile.server, "moved.test:5006");
    const QList<StationProfile> stored = ReadBack("URI.csv");
    ASSERT_EQ(stored.size(), 2);
    EXPECT_STREQ(stored[0].server, "moved.test:5006");
}

TEST_F(StationList, FilterAndSort)
{
    auto list = MakeList();
    list->AddStationFromURI("zuvo:a.test?Name=alpha");
    list->AddStationFromURI("zuvo:b.test?Name=Beta");
    list->AddStationFromURI("zuvo:e.test?Name=echo%20two");
    QLineEdit* filter = list->findChild<QLineEdit*>("editFilter");
    ASSERT_NE(filter, nullptr);
    struct Case {
        const char* filter;
        QStringList rows;
    } cases[] = {
        {"ECHO", {"local", "  Echo server", "Web links", "  echo two"}},
        {"beta", {"Web links", "  Beta"}},
        {"nothing", {}},
        {"", {"local", "  Echo server", "  Call the Zuvo office", "Web links", "  alpha", "  Beta", "  echo two"}},
    };
    for (const Case& c : cases) {
        filter->setText(c.filter);
        list->on_editFilter_textEdited(c.filter);
        EXPECT_EQ(Rows(*list), c.rows) << c.filter;
    }
    // Exactly one match becomes the tree's current row.
    filter->setText("beta");
    list->on_editFilter_textEdited("beta");
    ASSERT_NE(list->tree()->currentItem(), nullptr);
    EXPECT_EQ(list->tree()->currentItem()->text(0), "Beta");
    filter->clear();
    list->on_editFilter_textEdited(QString());

    // Sorted by name (case-sensitive), then by last use with never-used last.
    Phonebook* links = list->PhonebookAt(kLinkPhonebook);
    const QLocale locale;
    links->lastUsed[0] = locale.toString(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), QLocale::ShortFormat);
    links->lastUsed[2] = locale.toString(QDateTime(QDate(2024, 12, 31), QTime(23, 0)), QLocale::ShortFormat);
    list->FillStationList(false);
    list->on_Sort_clicked(true);
    EXPECT_EQ(settings->value("Stations/Sort").toInt(), 1);
    list->tree()->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(Block(Rows(*list), "Web links"), QStringList({"Web links", "  Beta", "  alpha", "  echo two"}));
    list->tree()->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(Block(Rows(*list), "Web links"), QStringList({"Web links", "  echo two", "  alpha", "  Beta"}));
    list->tree()->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(Block(Rows(*list), "Web links"), QStringList({"Web links", "  alpha", "  echo two", "  Beta"}));
    list->on_Sort_clicked(false);
    EXPECT_EQ(Block(Rows(*list), "Web links"), QStringList({"Web links", "  alpha", "  Beta", "  echo two"}));
}

TEST_F(StationList, AppendsAndStampsSurviveARestart)
{
    {
        auto list = MakeList();
    }
    // A file ending in empty lines would hide an appended row from the reader.
    QByteArray text = Read("local.csv") + "\n\r\n\r\r\n";
    Write(Book("local.csv"), text);
    {
        auto list = MakeList();
        list->AddLocalStation(Profile("AC/DC", "acdc.test"), 7, -1);
        EXPECT_EQ(list->currentStation, 2);
        list->FillStationList(true);
        list->UpdateLastUsed();
        EXPECT_FALSE(list->PhonebookAt(kLocalPhonebook)->lastUsed[2].isEmpty());
        // A filter hiding the current station: no stamp.
        list->SelectAndRemember(kLocalPhonebook, 1);
        QLineEdit* filter = list->findChild<QLineEdit*>("editFilter");
        filter->setText("echo");
        list->on_editFilter_textEdited("echo");
        list->UpdateLastUsed();
        EXPECT_TRUE(list->PhonebookAt(kLocalPhonebook)->lastUsed[1].isEmpty());
        list->SelectAndRemember(kLocalPhonebook, 2);
    }
    EXPECT_EQ(ReadBack("local.csv").size(), 3);
    settings->sync();
    auto list = MakeList();
    EXPECT_EQ(Names(*list, kLocalPhonebook), QStringList({"Echo server", "Call the Zuvo office", "AC/DC"}));
    EXPECT_FALSE(list->PhonebookAt(kLocalPhonebook)->lastUsed[2].isEmpty());
    EXPECT_STREQ(list->station.name, "AC/DC");
    EXPECT_EQ(QFileInfo(Book("local.csv")).permissions() & kModeBits, kOwnerFile);
}

TEST_F(StationList, SubscriptionsAndPresence)
{
    auto list = MakeList();
    list->setSipServer("sip.test:5060", "me");
    list->setPresence(true, 5);
    for (int day = 1; day <= 8; ++day) {
        const QString name = QString("Peer%1").arg(day);
        list->AddStation(kLinkPhonebook, Profile(qPrintable(name), qPrintable(QString("p%1@sip.test").arg(day)), "",
                                                 ProtocolSip),
                         -1);
        list->PhonebookAt(kLinkPhonebook)->lastUsed[day - 1] = QString("2025-01-0%1").arg(day);
    }
    list->AddStation(kLinkPhonebook, Profile("Bare", "bare:5070", "", ProtocolSip), -1);
    list->AddStation(kLinkPhonebook, Profile("Rtp", "p1@sip.test", "", ProtocolRtp), -1);
    list->SelectAndRemember(kLocalPhonebook, 0);
    QStringList names;
    list->getSubscriptionNames(&names, "someone@sip.test");
    EXPECT_EQ(names, QStringList({"p4@sip.test", "p5@sip.test", "p6@sip.test", "p7@sip.test", "p8@sip.test"}));
    const Phonebook* links = list->PhonebookAt(kLinkPhonebook);
    EXPECT_EQ(links->presenceState[0], kPresenceSubscribed);
    EXPECT_EQ(links->presenceState[8], kPresenceSubscribed); // "bare@sip.test", never used
    EXPECT_EQ(links->presenceState[9], kPresenceNone);
    // Without a maximum every address, never-used ones included.
    list->setPresence(true, 0);
    names.clear();
    list->getSubscriptionNames(&names, "sip.test");
    EXPECT_EQ(names.size(), 9);
    EXPECT_TRUE(names.contains("bare@sip.test"));

    // A report reaches the station, its row and, for the current one, the live panel.
    list->SelectAndRemember(kLinkPhonebook, 8);
    list->FillStationList(true);
    QSignalSpy live(list.get(), &choosestation::setPresenceLiveWindow);
    list->displayPresence({{"bare@sip.test", PeerBusy}, {"p1@sip.test", PeerAvailable}});
    EXPECT_EQ(links->presenceState[8], PeerBusy);
    EXPECT_EQ(links->presenceState[0], PeerAvailable);
    EXPECT_EQ(links->presenceState[9], kPresenceNone);
    ASSERT_EQ(live.count(), 1);
    EXPECT_EQ(live.first().at(0).toInt(), int(PeerBusy));

    // While live with presence on, only subscribed rows stay enabled for a SIP link.
    list->setLiveActive(true);
    EXPECT_TRUE(list->tree()->isEnabled());
    EXPECT_TRUE(RowNamed(*list, "Rtp")->isDisabled());
    EXPECT_FALSE(RowNamed(*list, "Peer1")->isDisabled());
    EXPECT_TRUE(RowNamed(*list, "Echo server")->isDisabled());
    // A refill during the call (a filter keystroke) keeps that.
    list->FillStationList(false);
    EXPECT_TRUE(RowNamed(*list, "Echo server")->isDisabled());
    EXPECT_FALSE(RowNamed(*list, "Peer1")->isDisabled());
    EXPECT_FALSE(list->findChild<QPushButton*>("Edit")->isEnabled());
    EXPECT_FALSE(list->findChild<QPushButton*>("Trashcan")->isEnabled());
    list->setLiveActive(false);
    EXPECT_FALSE(RowNamed(*list, "Echo server")->isDisabled());
}

// Every state a report may carry gives its row the icon the list shows for
// it, or leaves the row's icon as it was.
TEST_F(StationList, EachReportedStateGivesItsRowsIcon)
{
    auto list = MakeList();
    list->setSipServer("sip.test:5060", "me");
    list->setPresence(true, 5);
    list->AddStation(kLinkPhonebook, Profile("Peer", "peer@sip.test", "", ProtocolSip), -1);
    list->FillStationList(true);
    QTreeWidgetItem* row = RowNamed(*list, "Peer");
    ASSERT_NE(row, nullptr);
    const auto image = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
    const QIcon asBefore(":/URI");
    const struct {
        int state;
        const char* icon; // nullptr: the icon it had
    } cases[] = {
        {PeerOffline, ":/PresenceOffline"},
        {PeerAvailable, ":/PresenceAvailable"},
        {PeerBusy, ":/PresenceBusy"},
        {PeerAway, ":/PresenceAway"},
        {PeerAwayOther, ":/PresenceAway"},
        {PeerOnThePhone, ":/PresenceOnthephone"},
        {6, nullptr},
        {7, nullptr},
        {8, nullptr},
        {kPresenceOfflineReserved, ":/PresenceOffline"},
        {kPresenceOfflineReservedToo, ":/PresenceOffline"},
        {11, nullptr},
        {kPresenceSubscribed, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        row->setIcon(0, asBefore);
        list->displayPresence({{"peer@sip.test", c.state}});
        ASSERT_EQ(RowNamed(*list, "Peer"), row);
        EXPECT_EQ(image(row->icon(0)), image(c.icon ? QIcon(c.icon) : asBefore));
    }
}

TEST(PhonebookRecord, MatchPresenceAndNames)
{
    Phonebook book("x.csv", "x.csv");
    EXPECT_EQ(book.displayName, "x");
    EXPECT_FALSE(book.hidden);
    EXPECT_TRUE(Phonebook("k", "a.csv", "known").hidden);
    struct Case {
        const char* server;
        int32_t protocol;
        bool matches;
    } cases[] = {
        {"user", ProtocolSip, true},
        {"user:5060", ProtocolSip, true},
        {"user@sip.test", ProtocolAvSip, true},
        {"user@sip.test:5060", ProtocolSip, true},
        {"user@sip.test", ProtocolRtp, false},
        {"other@sip.test", ProtocolSip, false},
        {"User@sip.test", ProtocolSip, false},
    };
    for (const Case& c : cases)
        book.Add(Profile("s", c.server, "", c.protocol));
    const QVector<int> matched = book.MatchPresence("user@sip.test", "sip.test", PeerOnThePhone);
    QVector<int> expected;
    for (int i = 0; i < int(sizeof cases / sizeof cases[0]); ++i)
        if (cases[i].matches)
            expected << i;
    EXPECT_EQ(matched, expected);
    for (int i : expected)
        EXPECT_EQ(book.presenceState[i], int(PeerOnThePhone));
    // New stations follow the caller's format until edited.
    EXPECT_EQ(book.stations[0].answerMode, kStationAnswerSymmetric);
    StationProfile edited = Profile("e", "e.test");
    edited.answerMode = kStationAnswerOwnFormat;
    book.Replace(0, edited);
    EXPECT_EQ(book.stations[0].answerMode, kStationAnswerOwnFormat);
    EXPECT_EQ(book.presenceState[0], kPresenceNone);
    EXPECT_EQ(book.Find("e"), 0);
    EXPECT_EQ(book.Find("nobody"), -1);
}

// Pictures of the list on a real X display (run under Xvfb by its own CTest
// entry, which names the folder): two phonebooks, then filtered.
TEST_F(StationList, PicturesOnAnXDisplay)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ZUVO_SCREENSHOT_DIR"));
    if (folder.isEmpty() || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "only under Xvfb with ZUVO_SCREENSHOT_DIR";
    QDir().mkpath(folder);
    QTemporaryDir elsewhere;
    const QString added = elsewhere.path() + "/Regional studios.csv";
    Write(added, BookText({Profile("Studio Hamburg", "hh@sip.test", "", ProtocolSip),
                           Profile("Studio Köln", "koeln.test:5004"), Profile("Studio München", "muc.test:5004"),
                           Profile("Sports desk", "sport.test:5004"), Profile("Traffic centre", "traffic.test")}));
    auto list = MakeList();
    list->AddPhonebookFromFile(added);
    list->SelectAndRemember(2, 1);
    settings->setValue(LastUsedKey("Echo server"), "3/14/25, 9:30 AM");
    list->PhonebookAt(kLocalPhonebook)->lastUsed[0] = "3/14/25, 9:30 AM";
    list->PhonebookAt(2)->lastUsed[1] = "3/15/25, 7:02 PM";
    list->resize(480, 560);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get(), 10000));
    list->FillStationList(true);
    for (QTreeWidgetItem* book : {RowNamed(*list, "local"), RowNamed(*list, "Regional studios")})
        book->setExpanded(true);
    auto shoot = [&](const char* name) {
        QApplication::processEvents();
        QTest::qWait(200);
        const QImage picture = list->screen()->grabWindow(list->winId()).toImage();
        ASSERT_FALSE(picture.isNull());
        // A painted window has many colours; a blank one has one.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 20) << name;
        EXPECT_TRUE(picture.save(folder + "/" + name)) << name;
    };
    shoot("stationlist-two-phonebooks.png");
    QLineEdit* filter = list->findChild<QLineEdit*>("editFilter");
    QTest::keyClicks(filter, "studio");
    EXPECT_EQ(Rows(*list), QStringList({"Regional studios", "  Studio Hamburg", "  Studio Köln", "  Studio München"}));
    shoot("stationlist-filtered.png");
}

TEST_F(StationList, LinkAccountsSeedsAndSelectionByName)
{
    auto list = MakeList();
    QSignalSpy current(list.get(), &choosestation::NewProfile);
    EXPECT_FALSE(list->AddStationFromURI(
        "zuvo://ann:s%22ecret@desk.test:6000?Name=Desk&Seed=1234&Jitterbuffer=250&Bitrate=96000"));
    EXPECT_STREQ(list->station.user, "ann");
    EXPECT_STREQ(list->station.password, "secret");
    EXPECT_STREQ(list->station.secureSeed, "1234");
    EXPECT_EQ(list->station.extraJitterMs, 250);
    EXPECT_EQ(list->station.dynamicJitter, 0);
    EXPECT_EQ(list->station.bitrate, 96000);
    // Query items replace the URL's account.
    EXPECT_FALSE(list->AddStationFromURI("zuvo:desk.test?Name=Desk2&Username=bob&Password=pw"));
    EXPECT_STREQ(list->station.user, "bob");
    EXPECT_STREQ(list->station.password, "pw");
    // A PIN-coded station's row shows the PIN icon in place of presence.
    list->FillStationList(true);
    EXPECT_FALSE(RowNamed(*list, "Desk")->icon(0).isNull());
    EXPECT_TRUE(RowNamed(*list, "Desk2")->icon(0).isNull());

    // By name: the first station of that name becomes current, nothing is remembered.
    const int before = current.count();
    const QString remembered = settings->value("Stations/laststation").toString();
    EXPECT_TRUE(list->selectProfilebyName("Echo server"));
    EXPECT_EQ(current.count(), before + 1);
    EXPECT_EQ(list->currentPhonebook, kLocalPhonebook);
    EXPECT_STREQ(Fields(host).stationProfile.name, "Echo server");
    EXPECT_EQ(settings->value("Stations/laststation").toString(), remembered);
    EXPECT_FALSE(list->selectProfilebyName("Nobody"));
    EXPECT_EQ(current.count(), before + 1);
}
