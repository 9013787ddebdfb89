// The pieces the AFT and DIRA uploaders share: service addresses, path
// segments, the streaming XML reply reader, the DIRA JSON documents.
#include "upload/dirareply.h"
#include "upload/servicewire.h"
#include "upload/xmlreply.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(ServiceAddress, HttpsUnlessPlainIsAskedFor)
{
    struct Case {
        const char* setting;
        const char* base;
        bool plain;
    };
    const Case cases[] = {
        {"aft.example.test", "https://aft.example.test/", false},
        {"aft.example.test:8443/api", "https://aft.example.test:8443/api/", false},
        {"https://aft.example.test/api/", "https://aft.example.test/api/", false},
        {"HTTP://aft.example.test/api", "http://aft.example.test/api/", true},
        {"https://user:secret@aft.example.test/x", "https://aft.example.test/x/", false},
        {"ftp://aft.example.test/", "", false},
        {"", "", false},
        {"https://", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const ServiceAddress address = ReadServiceAddress(QString::fromUtf8(c.setting));
        EXPECT_EQ(address.base, QString::fromUtf8(c.base));
        EXPECT_EQ(address.plain, c.plain);
        EXPECT_FALSE(address.base.contains("secret"));
    }
}

TEST(ServiceAddress, IdentifiersBecomeOneSegment)
{
    EXPECT_EQ(PathSegment("acct-1_x.y~z"), "acct-1_x.y~z");
    EXPECT_EQ(PathSegment("a/b?c#d e%"), "a%2Fb%3Fc%23d%20e%25");
    const QNetworkRequest request =
        ServiceRequest("https://h.test/api/", "Upload/" + PathSegment("a/../b") + "/tx", "application/xml");
    EXPECT_EQ(request.url().path(QUrl::FullyEncoded), "/api/Upload/a%2F..%2Fb/tx");
    EXPECT_FALSE(request.rawHeader("User-Agent").isEmpty());
    EXPECT_EQ(request.header(QNetworkRequest::ContentTypeHeader).toString(), "application/xml");
    EXPECT_EQ(BasicAuthorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(LeadingDigits("64000 bit/s"), 64000);
    EXPECT_EQ(LeadingDigits("kbit"), 0);
    EXPECT_EQ(LeadingDigits("99999999999999"), 999999999);
}

TEST(XmlReply, NamedElementsWhereverTheyOccur)
{
    QStringList seen;
    const bool complete = ReadXmlReply(
        "<?xml version=\"1.0\"?><r xmlns=\"urn:x\"><a><Id>7</Id></a><UploadHistory><Title>T &amp; U</Title>"
        "<Inner><Status>ok</Status></Inner></UploadHistory><Id><b>x</b>y</Id></r>",
        {"Id", "Title", "Status"}, {"UploadHistory"},
        [&](const QString& name, const QString& text) { seen << name + "=" + text; });
    EXPECT_TRUE(complete);
    EXPECT_EQ(seen, QStringList({"Id=7", "UploadHistory=", "Title=T & U", "Status=ok", "Id=y"}));
    // A cut document gives what came before the fault.
    EXPECT_EQ(XmlReplyTexts("<l><string>one</string><string>two</string><string>th", "string"),
              QStringList({"one", "two"}));
    EXPECT_FALSE(ReadXmlReply("<a><b></a>", {"b"}, {}, [](const QString&, const QString&) {}));
    EXPECT_EQ(XmlText("a&b<c>d\"e'"), "a&amp;b&lt;c&gt;d\"e'");
}

TEST(DiraReply, OnlyTheExpectedFormCounts)
{
    EXPECT_EQ(DiraReplyId(R"({"id":"box-1"})"), "box-1");
    for (const char* refused : {R"({"id":5})", R"({"id":""})", R"({"name":"x"})", R"(["id"])", "", "{"})
        EXPECT_TRUE(DiraReplyId(refused).isEmpty()) << refused;
    EXPECT_TRUE(DiraReplyResult(R"({"result":true})"));
    for (const char* refused : {R"({"result":false})", R"({"result":"true"})", R"({"result":1})", "[true]", ""})
        EXPECT_FALSE(DiraReplyResult(refused)) << refused;
    const auto destinations = DiraDestinations(R"([{"name":"A"},{"name":"B","default":true},3])");
    ASSERT_EQ(destinations.size(), 2);
    EXPECT_TRUE(destinations[1].isDefault);
    EXPECT_TRUE(DiraDestinations(R"({"name":"A"})").isEmpty());
    const auto boxes = DiraHistory(
        R"({"boxes":[{"box":{"name":"M","userLastModificationTime":"2026-03-01T10:20:30.250Z","uploadStatus":"new"}}]})");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].lastChange, QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 250), Qt::UTC));
}

TEST(DiraReply, DocumentsAreCompactWithSortedKeys)
{
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    const DiraTexts texts{"Au", "De", "Ti", "Re"};
    EXPECT_EQ(DiraBoxDocument(texts, {"", "X", ""}, now),
              R"({"author":"Au","description":"De","destinations":[{"name":"X"}],"name":"Ti","remark":"Re",)"
              R"("uploadStatus":"new","userCreationTime":"2026-01-02T03:04:05.006Z"})");
    EXPECT_EQ(DiraBoxDocument(texts, {""}, now),
              R"({"author":"Au","description":"De","name":"Ti","remark":"Re","uploadStatus":"new",)"
              R"("userCreationTime":"2026-01-02T03:04:05.006Z"})");
    EXPECT_EQ(DiraFileDocument(texts, "take", 3145728, "2025-12-31T23:59:59.000Z", now),
              R"({"addedTime":"2026-01-02T03:04:05.006Z","author":"Au","description":"De","fileSize":3145728,)"
              R"("name":"take","remark":"Re","uploadStatus":"new","userCreationTime":"2025-12-31T23:59:59.000Z"})");
    EXPECT_EQ(DiraFinishDocument("T\"i"), R"({"name":"T\"i","uploadStatus":"uploaded"})");
}
