// The versions file's reader and the version order: the published entries,
// a body cut anywhere (no read past its end), values without a closing
// quote, and the history of the versions newer than the running one.
#include "stations/versionsfile.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionOrder, Table)
{
    const struct {
        const char* newv;
        const char* oldv;
        int order;
    } cases[] = {
        // Part by part as numbers; a missing part counts as 0.
        {"5.0", "4.2.1", 1},
        {"4.3", "4.2.1", 1},
        {"4.2.1", "5.0", -1},
        {"4.2.1.1", "9.9.9", -1},
        {"4.2.1.1", "4.2.1", 1},
        {"4.2.1", "4.2.1.1", -1},
        {"4.2", "4.2.0", 0},
        {"4.2.0.0", "4.2", 0},
        {"4", "3.99.99", 1},
        {"4.10.0", "4.9.9", 1},     // numbers, not text
        {"4.2.1", "4.2.1", 0},
        {"4.2.0", "4.2.1", -1},
        {"5.0.0", "4.9.9", 1},
        {"0", "4.2.1", -1},         // nothing stored yet
        {"0", "0", 0},
        {"4.x.1", "4.0.1", 0},      // a part that is not a number counts as 0
        {"4..1", "4.0.1", 0},       // empty parts are kept and count as 0
        {"", "4.2.1", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersions(QString::fromUtf8(c.newv), QString::fromUtf8(c.oldv)), c.order)
            << c.newv << " against " << c.oldv;
}

TEST(VersionsFileReader, PublishedEntries)
{
    const QByteArray body = "version=\"4.3.0\"\r\n"
                            "download=\"https://downloads.test/zuvo-4.3.0.deb\"\r\n"
                            "instructions=\"Install over the old one, Grüße.\"\r\n"
                            "history_4.2.0=\"old one\"\r\n"
                            "history_4.2.1=\"running one\"\r\n"
                            "history_4.2.2=\"- fixes\\n\"\r\n"
                            "history_4.3.0=\"- new: video\"\r\n";
    const VersionsFile file = ReadVersionsFile(body, QStringLiteral("4.2.1"));
    EXPECT_TRUE(file.hasVersion);
    EXPECT_EQ(file.version, "4.3.0");
    EXPECT_TRUE(file.hasDownload);
    EXPECT_EQ(file.download, "https://downloads.test/zuvo-4.3.0.deb");
    EXPECT_TRUE(file.hasInstructions);
    EXPECT_EQ(file.instructions, QString::fromUtf8("Install over the old one, Grüße."));
    // In file order, each version directly followed by its text.
    EXPECT_EQ(file.history, "4.2.2- fixes\\n4.3.0- new: video");
}

TEST(VersionsFileReader, MissingAndCutEntries)
{
    const struct {
        const char* what;
        QByteArray body;
        bool hasVersion;
        const char* version;
        bool hasDownload;
        const char* download;
        const char* history;
    } cases[] = {
        {"empty", "", false, "", false, "", ""},
        {"key at the very end", "version=", true, "", false, "", ""},
        {"opening quote at the end", "version=\"", true, "", false, "", ""},
        {"no closing quote", "version=\"4.2.9", true, "4.2.9", false, "", ""},
        {"empty download", "version=\"4.2.9\" download=\"\"", true, "4.2.9", true, "", ""},
        {"download cut", "version=\"4.2.9\" download=\"https://x", true, "4.2.9", true, "https://x", ""},
        {"first version counts", "version=\"4.2.9\" version=\"4.2.8\"", true, "4.2.9", false, "", ""},
        {"history without =", "history_4.2.9", false, "", false, "", ""},
        {"history value at the end", "history_4.2.9=", false, "", false, "", "4.2.9"},
        {"history value cut", "history_4.2.9=\"abc", false, "", false, "", "4.2.9abc"},
        {"history mentioning history_", "history_4.2.9=\"see history_4.3.0=x\" history_4.3.1=\"y\"", false, "", false,
         "", "4.2.9see history_4.3.0=x4.3.1y"},
    };
    for (const auto& c : cases) {
        const VersionsFile file = ReadVersionsFile(c.body, QStringLiteral("4.2.1"));
        EXPECT_EQ(file.hasVersion, c.hasVersion) << c.what;
        EXPECT_EQ(file.version, QString::fromUtf8(c.version)) << c.what;
        EXPECT_EQ(file.hasDownload, c.hasDownload) << c.what;
        EXPECT_EQ(file.download, QString::fromUtf8(c.download)) << c.what;
        EXPECT_FALSE(file.hasInstructions) << c.what;
        EXPECT_EQ(file.history, QString::fromUtf8(c.history)) << c.what;
    }
}

// Every prefix of a published file reads without running past its end: a
// value is never longer than what the prefix holds.
TEST(VersionsFileReader, EveryPrefixOfAFile)
{
    const QByteArray body = "version=\"4.3.0\" download=\"https://d.test/x\" instructions=\"i\" "
                            "history_4.2.2=\"a\" history_4.3.0=\"b\"";
    for (int length = 0; length <= body.size(); ++length) {
        const QByteArray cut = body.left(length);
        const VersionsFile file = ReadVersionsFile(cut, QStringLiteral("4.2.1"));
        EXPECT_LE(file.version.size(), 5) << length;
        EXPECT_LE(file.history.size(), QStringLiteral("4.2.2a4.3.0b").size()) << length;
    }
}

// A long text keeps what the notice shows: each value up to its limit, cut
// between characters (never between the halves of one outside the basic
// plane), whatever the UTF-8 length of its characters.
TEST(VersionsFileReader, LongTextsAreCutWhereTheNoticeEnds)
{
    const struct {
        const char* what;
        QString lead;      // before the repeated character
        QString character; // repeated far beyond the limit
    } cases[] = {
        {"ASCII", "", "a"},
        {"two UTF-8 bytes", "", QString::fromUtf8("\xc3\xbc")},
        {"three UTF-8 bytes", "", QString::fromUtf8("\xe2\x82\xac")},
        {"four UTF-8 bytes", "", QString::fromUtf8("\xf0\x9f\x8e\xb5")},
        {"a pair across the limit", "x", QString::fromUtf8("\xf0\x9f\x8e\xb5")},
    };
    for (const auto& c : cases) {
        for (const int limit : {kMaxValueChars, kMaxHistoryChars}) {
            const bool history = limit == kMaxHistoryChars;
            // The history's text follows its version, which counts as well.
            const QString lead = (history ? QStringLiteral("4.3.0") : QString()) + c.lead;
            const QString text = c.lead + c.character.repeated(2 * limit);
            const QByteArray body = history ? "history_4.3.0=\"" + text.toUtf8() + "\""
                                            : "instructions=\"" + text.toUtf8() + "\"";
            const VersionsFile file = ReadVersionsFile(body, QStringLiteral("4.2.1"));
            const QString got = history ? file.history : file.instructions;
            const int whole = (limit - lead.size()) / c.character.size();
            EXPECT_EQ(got, lead + c.character.repeated(whole)) << c.what << (history ? ", history" : ", instructions");
        }
    }

    // Many entries: whole ones while they fit, then the head of the next.
    QByteArray body = "version=\"" + QByteArray(kMaxValueChars * 3, '9') + "\" download=\"https://d.test/" +
                      QByteArray(kMaxValueChars * 3, 'd') + "\"";
    QString all;
    for (int i = 0; all.size() < 3 * kMaxHistoryChars; ++i) {
        const QString entry = QStringLiteral("4.3.%1").arg(i);
        const QString text = QStringLiteral(" entry %1 of a long history\n").arg(i);
        body += "history_" + entry.toUtf8() + "=\"" + text.toUtf8() + "\" ";
        all += entry + text;
    }
    const VersionsFile file = ReadVersionsFile(body, QStringLiteral("4.2.1"));
    EXPECT_EQ(file.history, all.left(kMaxHistoryChars));
    EXPECT_EQ(file.version, QString(kMaxValueChars, QLatin1Char('9')));
    EXPECT_EQ(file.download, ("https://d.test/" + QString(kMaxValueChars, QLatin1Char('d'))).left(kMaxValueChars));
}

// What an older program stored is cut the same way.
TEST(VersionsFileReader, CutText)
{
    const QString note = QString::fromUtf8("\xf0\x9f\x8e\xb5");
    const struct {
        QString text;
        int limit;
        QString cut;
    } cases[] = {
        {"", 4, ""},
        {"abc", 4, "abc"},
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd"},
        {"ab" + note, 4, "ab" + note},
        {"abc" + note, 4, "abc"},
        {note + note + note, 5, note + note},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutText(c.text, c.limit), c.cut) << c.text.toStdString() << " at " << c.limit;
}

} // namespace
