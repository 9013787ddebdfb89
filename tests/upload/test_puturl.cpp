// The put address from a server, a directory and a remote name, and error
// texts cleaned of the account they would carry.
#include "upload/puturl.h"
#include "upload/transferfile.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char* server;
    const char* directory;
    const char* expected;
};

TEST(PutUrl, JoinsServerDirectoryAndNameWithSingleSlashes)
{
    const UrlCase cases[] = {
        {"ftp.example.test", "", "ftp://ftp.example.test/talk.mp2"},
        {"ftp.example.test", "in", "ftp://ftp.example.test/in/talk.mp2"},
        {"ftp.example.test/", "in", "ftp://ftp.example.test/in/talk.mp2"},
        {"ftp.example.test/", "", "ftp://ftp.example.test/talk.mp2"},
        {"ftp.example.test", "in/", "ftp://ftp.example.test/in/talk.mp2"},
        {"ftp://ftp.example.test", "in", "ftp://ftp.example.test/in/talk.mp2"},
        // Any case of the scheme is a scheme, not a host called "ftp".
        {"FTP://ftp.example.test", "in", "FTP://ftp.example.test/in/talk.mp2"},
        {"Ftp://ftp.example.test:2121", "", "Ftp://ftp.example.test:2121/talk.mp2"},
        {"sftp://ftp.example.test", "in", "sftp://ftp.example.test/in/talk.mp2"},
        {"SFTP://ftp.example.test", "", "SFTP://ftp.example.test/talk.mp2"},
        {"ftp.example.test:2121/base", "in", "ftp://ftp.example.test:2121/base/in/talk.mp2"},
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(PutUrlText(QString::fromLatin1(c.server), QString::fromLatin1(c.directory), QStringLiteral("talk.mp2")),
                  QString::fromLatin1(c.expected))
            << c.server << " | " << c.directory;
}

TEST(PutUrl, CarriesThePlainAccountAndParsesTheUpperCaseScheme)
{
    const QUrl url = PutUrl(QStringLiteral("FTP://127.0.0.1:2121"), QStringLiteral("in"), QStringLiteral("a.bwf"),
                            QStringLiteral("rep"), QStringLiteral("pw:@1"));
    EXPECT_EQ(url.scheme(), QStringLiteral("ftp"));
    EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(url.port(), 2121);
    EXPECT_EQ(url.path(), QStringLiteral("/in/a.bwf"));
    EXPECT_EQ(url.userName(), QStringLiteral("rep"));
    EXPECT_EQ(url.password(), QStringLiteral("pw:@1"));
}

TEST(PutUrl, ErrorTextsLoseTheAccount)
{
    const QUrl url = PutUrl(QStringLiteral("ftp.example.test"), QStringLiteral("in"), QStringLiteral("a b.bwf"),
                            QStringLiteral("rep"), QStringLiteral("pw:@1"));
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("Error while uploading ") + url.toString() + QStringLiteral(": refused"),
         QStringLiteral("Error while uploading ftp://ftp.example.test/in/a b.bwf: refused")},
        {QStringLiteral("Error ") + url.toString(QUrl::FullyEncoded),
         QStringLiteral("Error ftp://ftp.example.test/in/a%20b.bwf")},
        {QStringLiteral("login rep:pw:%401@ftp.example.test failed"), QStringLiteral("login ftp.example.test failed")},
        {QStringLiteral("login with pw%3A%401 failed"), QStringLiteral("login with  failed")},
        {QStringLiteral("password pw:@1 refused"), QStringLiteral("password  refused")},
        {QStringLiteral("Connection refused"), QStringLiteral("Connection refused")},
    };
    for (const auto& c : cases) {
        const QString cleaned = TextWithoutAccount(c.text, url);
        EXPECT_EQ(cleaned, c.expected) << c.text.toStdString();
        EXPECT_FALSE(cleaned.contains(QStringLiteral("pw:@1")));
        EXPECT_FALSE(cleaned.contains(QStringLiteral("pw%3A%401")));
    }
}

TEST(TransferFileName, KeepsTheFileInTheTransferFolder)
{
    const struct {
        const char* edited;
        const char* name;
    } cases[] = {{"talk", "talk"}, {"../../etc/passwd", "....etcpasswd"}, {"a\\b/c", "abc"}, {"/", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TransferFileName(QString::fromLatin1(c.edited)), QString::fromLatin1(c.name)) << c.edited;
}

} // namespace
