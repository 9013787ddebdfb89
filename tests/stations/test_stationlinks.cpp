// "zuvo:" links from outside: control characters leave every text, a name
// too long for its field is cut at a character boundary, an IPv6 address
// keeps its brackets, every number is held to its field's range, and a codec
// nothing can send with refuses the link with a box that names it.
#include "stations/choosestation.h"
#include "stations/stationlistfixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The station list's fixture; its boxes are kept as "title: text".
class StationLinks : public stationtest::StationList {};

// With percent escapes it repeats an encoded letter inside a link; with raw UTF-8 bytes it builds
// the expected decoded name.
QString Repeat(const char* utf8, int times)
{
    return QString::fromUtf8(utf8).repeated(times);
}

} // namespace

TEST_F(StationLinks, HostileLinksAreCleanedOrRefused)
{
    choosestation list(*settings);
    // Counts offers to call: one for each accepted link, none for a refused one.
    QSignalSpy asked(&list, &choosestation::AskToCall);
    struct Case {
        const char* what;
        QString link;
        QString name;   // empty: refused, with a box naming refusal
        QString server;
        int codec;
        int jitterMs;
        // Cases that leave out Codec, Jitterbuffer or Bitrate expect 3, 100 and 32000.
        int32_t bitrate;
        const char* refusal;
    };
    // Every expected name is at most 255 bytes, cut only between whole letters. "a" plus 127
    // two-byte letters is 255 bytes, and one more would be 257. 85 three-byte signs are 255 bytes.
    // "ab" plus 63 four-byte signs is 254 bytes, and one more would be 258. Jitter is held to 0
    // through 9999, and bitrate to 1 through INT32_MAX.
    const Case cases[] = {
        {"ESC, DEL, TAB and a C1 control leave the name", "zuvo:c.test?Name=A%1B[31mB%7FC%09D%C2%9BE",
         "A[31mBCDE", "c.test", 3, 100, 32000, nullptr},
        {"controls leave the server and the account", "zuvo:x.test?Host=s%09.test:5004&Username=u%1Bv&Name=S", "S",
         "s.test:5004", 3, 100, 32000, nullptr},
        {"a long name of two-byte letters is cut before the letter that does not fit",
         "zuvo:l1.test?Name=a" + Repeat("%C3%B6", 200), "a" + Repeat("\xc3\xb6", 127), "l1.test", 3, 100, 32000,
         nullptr},
        {"a long name of three-byte signs", "zuvo:l2.test?Name=" + Repeat("%E2%82%AC", 100),
         Repeat("\xe2\x82\xac", 85), "l2.test", 3, 100, 32000, nullptr},
        {"a long name of four-byte signs", "zuvo:l3.test?Name=ab" + Repeat("%F0%9F%8E%99", 70),
         "ab" + Repeat("\xf0\x9f\x8e\x99", 63), "l3.test", 3, 100, 32000, nullptr},
        {"a name that just fits", "zuvo:l4.test?Name=" + QString(255, QLatin1Char('n')), QString(255, QLatin1Char('n')),
         "l4.test", 3, 100, 32000, nullptr},
        {"IPv6 with a port keeps its brackets", "zuvo://[::1]:5004?Name=Six", "Six", "[::1]:5004", 3, 100, 32000,
         nullptr},
        {"IPv6 without a port", "zuvo://[fe80::1]?Name=Six2", "Six2", "[fe80::1]", 3, 100, 32000, nullptr},
        {"jitter buffer beyond its range", "zuvo:j1.test?Name=J1&Jitterbuffer=99999999", "J1", "j1.test", 3, 9999,
         32000, nullptr},
        {"jitter buffer beyond 64 bits", "zuvo:j2.test?Name=J2&Jitterbuffer=123456789012345678901234567890", "J2",
         "j2.test", 3, 9999, 32000, nullptr},
        {"negative jitter buffer", "zuvo:j3.test?Name=J3&Jitterbuffer=-5", "J3", "j3.test", 3, 0, 32000, nullptr},
        {"jitter buffer in range", "zuvo:j4.test?Name=J4&Jitterbuffer=250", "J4", "j4.test", 3, 250, 32000, nullptr},
        {"bitrate beyond 32 bits", "zuvo:b1.test?Name=B1&Bitrate=99999999999", "B1", "b1.test", 3, 100, INT32_MAX,
         nullptr},
        {"negative bitrate", "zuvo:b2.test?Name=B2&Bitrate=-64000", "B2", "b2.test", 3, 100, 1, nullptr},
        {"a usable codec", "zuvo:k1.test?Name=K1&Codec=10", "K1", "k1.test", 10, 100, 32000, nullptr},
        {"codec 200", "zuvo:k2.test?Name=K2&Codec=200", QString(), QString(), 0, 0, 0,
         "Station not added: The link's codec 200 cannot be used: the station \"K2\" is not added."},
        {"codec 266 (would wrap to 10)", "zuvo:k3.test?Name=K3&Codec=266", QString(), QString(), 0, 0, 0,
         "Station not added: The link's codec 266 cannot be used: the station \"K3\" is not added."},
        {"a codec kept in files only", "zuvo:k4.test?Name=K4&Codec=1", QString(), QString(), 0, 0, 0,
         "Station not added: The link's codec 1 cannot be used: the station \"K4\" is not added."},
        {"no encoding", "zuvo:k5.test?Name=K5&Codec=27", QString(), QString(), 0, 0, 0,
         "Station not added: The link's codec 27 cannot be used: the station \"K5\" is not added."},
        {"a negative codec", "zuvo:k6.test?Name=K6&Codec=-1", QString(), QString(), 0, 0, 0,
         "Station not added: The link's codec -1 cannot be used: the station \"K6\" is not added."},
        {"a codec that is no number", "zuvo:k7.test?Name=K7&Codec=aac", QString(), QString(), 0, 0, 0,
         "Station not added: The link's codec aac cannot be used: the station \"K7\" is not added."},
    };
    // Tracks the accepted links; the link phonebook should hold exactly this many.
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so each case sees only its own boxes.
        boxes.clear();
        const int askedBefore = int(asked.count());
        // The result is false both ways; acceptance shows in the boxes, the station count and the
        // signal instead.
        EXPECT_FALSE(list.AddStationFromURI(c.link)) << "every zuvo: link is taken or refused";
        if (c.name.isEmpty()) {
            EXPECT_EQ(boxes, QStringList({QString::fromUtf8(c.refusal)}));
            EXPECT_EQ(asked.count(), askedBefore) << "a refused station is not offered for a call";
            EXPECT_EQ(list.StationCount(kLinkPhonebook), added);
            continue;
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
        ++added;
        ASSERT_EQ(list.StationCount(kLinkPhonebook), added);
        // The newest station is at index added - 1.
        const StationProfile* station = list.Station(kLinkPhonebook, added - 1);
        EXPECT_EQ(QString::fromUtf8(station->name), c.name);
        EXPECT_EQ(QString::fromUtf8(station->server), c.server);
        EXPECT_EQ(station->codec, c.codec);
        EXPECT_EQ(station->extraJitterMs, c.jitterMs);
        EXPECT_EQ(station->bitrate, c.bitrate);
        // The second case put an ESC into the user name; no station may keep one.
        EXPECT_EQ(QByteArray(station->user).indexOf('\x1b'), -1);
        ASSERT_EQ(asked.count(), askedBefore + 1);
        // The offer carries the cleaned name.
        EXPECT_EQ(asked.last().at(0).toString(), c.name);
    }
    // What the file holds reads back as the list shows it.
    const QList<StationProfile> stored = ReadBack("URI.csv");
    // Refused links store nothing, so the file holds exactly the accepted stations, in list order.
    ASSERT_EQ(stored.size(), added);
    for (int i = 0; i < added; ++i) {
        EXPECT_STREQ(stored[i].name, list.Station(kLinkPhonebook, i)->name);
        EXPECT_STREQ(stored[i].server, list.Station(kLinkPhonebook, i)->server);
        EXPECT_EQ(stored[i].extraJitterMs, list.Station(kLinkPhonebook, i)->extraJitterMs);
    }
}
