// Phonebook downloads and station discovery against a web server of the
// test's own (phonebookserver.py on 127.0.0.1: plain HTTP, HTTPS with a
// certificate of a CA made here and trusted by this process only, and HTTPS
// with a certificate nobody vouches for). The server logs every request;
// boxes are answered by the test's runner; proxies are cleared.
#include "engine/phonebook/phonebookcsv.h"
#include "stations/choosestation.h"
#include "stations/chooseurl.h"
#include "stations/stationtestdata.h"
#include "support/childprocess.h"
#include "support/jsonlines.h"
#include "support/loopbackports.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "tests/support/qtprint.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>


namespace {

constexpr char kUserAgent[] = "ZuvoLiveSE(_4.2.1_)Linux";
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr int kModeBits = 0x7077;

// Waits with events running until done() holds or the deadline passes.
template <typename Done>
bool WaitFor(Done done, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

using stationtest::BookText;
using stationtest::Profile;

const char kFilters[] = R"(<filters>
<filter name="Empty"></filter>
<filter name="Dept & co"><option name="news/sport"/><option name="tv"/></filter>
</filters>)";

const char kDiscovery[] = R"(<?xml version="1.0"?>
<discovery>
<profiles>
 <profile name="G722"><sdp>a=rtpmap:9 G722/8000
</sdp></profile>
</profiles>
<user-agents>
 <user-agent sip-id="Studio 1 &lt;sip:studio1@sip.test&gt;"><profile-rec><profile-ref name="G722"/></profile-rec></user-agent>
</user-agents>
</discovery>
)";

bool RunOpenssl(const QStringList& arguments, const QString& folder)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": "
                      << openssl.readAll().toStdString();
        return false;
    }
    return true;
}

// The server, its certificates and its files, once for all cases.
struct PhonebookServer {
    QTemporaryDir folder;
    testsupport::ChildProcess process;
    QString log;
    int http = 0, https = 0, untrusted = 0;

    bool Start()
    {
        if (!folder.isValid())
            return false;
        const QString dir = folder.path();
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        QFile extension(dir + "/san.ext");
        if (!extension.open(QIODevice::WriteOnly))
            return false;
        extension.write("subjectAltName=IP:127.0.0.1\n");
        extension.close();
        if (!RunOpenssl(QStringList{"req", "-x509"} + ec +
                            QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Zuvo test CA"},
                        dir) ||
            !RunOpenssl(QStringList{"req"} + ec +
                            QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
                        dir) ||
            !RunOpenssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                         "-out", "server.pem", "-days", "2", "-extfile", "san.ext"},
                        dir) ||
            !RunOpenssl(QStringList{"req", "-x509"} + ec +
                            QStringList{"-keyout", "other.key", "-out", "other.pem", "-days", "2", "-subj",
                                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                        dir))
            return false;
        // Trusted by this process alone.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(tls.caCertificates() + QSslCertificate::fromPath(dir + "/ca.pem"));
        QSslConfiguration::setDefaultConfiguration(tls);

        QDir().mkpath(dir + "/root");
        Write("list.csv", BookText({Profile("Studio A", "a.test:5004"), Profile("Studio B", "b.test:5004")}));
        Write("v2-list.csv", BookText({Profile("Studio C", "c.test:5004")}));
        Write("team.txt", BookText({Profile("T1", "t1.test"), Profile("G1", "g1.test", "Guests"),
                                    Profile("W1", "w1.test", "Web links")}));
        Write("page.csv", "<html><body>Not a phonebook</body></html>");
        Write("filters.xml", kFilters);
        Write("discovery.xml", kDiscovery);

        log = dir + "/requests.log";
        const std::string out = (dir + "/server.out").toStdString();
        if (!process.Start({"/usr/bin/python3", ZUVO_PHONEBOOK_SERVER, "--root", (dir + "/root").toStdString(), "--log",
                            log.toStdString(), "--cert", (dir + "/server.pem").toStdString(), "--key",
                            (dir + "/server.key").toStdString(), "--untrusted-cert", (dir + "/other.pem").toStdString(),
                            "--untrusted-key", (dir + "/other.key").toStdString()},
                           out))
            return false;
        QByteArray line;
        const bool ready = WaitFor([&] {
            QFile file(QString::fromStdString(out));
            if (file.open(QIODevice::ReadOnly))
                line = file.readAll();
            return line.contains('\n');
        });
        if (!ready || std::sscanf(line.constData(), "ports %d %d %d", &http, &https, &untrusted) != 3) {
            ADD_FAILURE() << "the server did not start: " << line.toStdString();
            return false;
        }
        return true;
    }
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.path() + "/root/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray File(const QString& name) const
    {
        QFile file(folder.path() + "/root/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every request logged so far.
    QList<QJsonObject> Requests() const { return testsupport::ReadJsonLines(log); }
    // The bytes sent by the endless or trickling answer to `path` once the
    // server saw the connection end; -1 while it still sends.
    qint64 SentUntilEnd(const QString& path) const
    {
        for (const QJsonObject& end : testsupport::ReadJsonLines(log + ".ends"))
            if (end["path"].toString() == path)
                return qint64(end["sent"].toDouble());
        return -1;
    }
};

PhonebookServer* server = nullptr;

class PhonebookDownload : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        SystemProxyList.clear();
        server = new PhonebookServer;
        if (!server->Start()) {
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete server; // the child is killed by its pid
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(server, nullptr) << "no phonebook server";
        ASSERT_TRUE(data.isValid());
        DataDirectory = data.path() + "/";
        UserAgent = kUserAgent;
        settings = std::make_unique<QSettings>(data.path() + "/settings.ini", QSettings::IniFormat);
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->windowTitle() + ": " + box->text();
            return int(QMessageBox::Ok);
        });
        list = std::make_unique<choosestation>(*settings);
        list->SetDownloadTimeout(20000);
        // As the settings dialog answers: the phonebook account for its own
        // address or for none.
        QObject::connect(
            list.get(), &choosestation::GetPhonebookCredentials, list.get(),
            [this](QString& url, QString* user, QString* pw) {
                if (url.isEmpty() || url == accountAddress) {
                    *user = accountUser;
                    *pw = accountPassword;
                }
            },
            Qt::DirectConnection);
        QObject::connect(list.get(), &choosestation::PhonebookWarning, [this](QString text) { warnings << text; });
        QObject::connect(list.get(), &choosestation::PhonebookFromInternetOk, [this] { ++loadedOk; });
        requestsBefore = server->Requests().size();
    }
    void TearDown() override
    {
        list.reset();
        SetMessageBoxRunner({});
        DataDirectory.clear();
    }
    QString Http(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(server->http).arg(path); }
    QString Https(const QString& path) const
    {
        return QString("https://127.0.0.1:%1%2").arg(server->https).arg(path);
    }
    // The requests of this case.
    QList<QJsonObject> Requests() const { return server->Requests().mid(requestsBefore); }
    QStringList Paths() const
    {
        QStringList paths;
        for (const QJsonObject& request : Requests())
            paths << request["path"].toString();
        return paths;
    }
    QByteArray Saved(const QString& name) const
    {
        QFile file(data.path() + "/Phonebooks/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList PhonebookNames() const
    {
        QStringList names;
        for (int pb = 0; pb < list->PhonebookCount(); ++pb)
            names << list->PhonebookAt(pb)->displayName;
        return names;
    }
    void Account(const QString& address, const QString& user, const QString& password)
    {
        accountAddress = address;
        accountUser = user;
        accountPassword = password;
    }

    QTemporaryDir data;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<choosestation> list;
    QStringList boxes;
    QStringList warnings;
    int loadedOk = 0;
    int requestsBefore = 0;
    QString accountAddress, accountUser, accountPassword;
};

} // namespace

TEST_F(PhonebookDownload, HttpsWithTheAccountSavesTheFileAsItCame)
{
    const QString address = Https("/auth/list.csv");
    Account(address, "u", "p");
    EXPECT_FALSE(list->DownloadPhonebook(address));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_EQ(loadedOk, 1);
    EXPECT_TRUE(warnings.isEmpty());
    const QList<QJsonObject> requests = Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0]["method"].toString(), "GET");
    EXPECT_EQ(requests[0]["path"].toString(), "/auth/list.csv");
    EXPECT_EQ(requests[0]["auth"].toString(), "Basic dTpw");
    EXPECT_EQ(requests[0]["agent"].toString(), kUserAgent);
    EXPECT_EQ(Saved("list.csv"), server->File("list.csv"));
    EXPECT_EQ(QFileInfo(data.path() + "/Phonebooks/list.csv").permissions() & kModeBits, kOwnerFile);
    EXPECT_EQ(settings->value("Phonebooks/list.csv").toString(), address);
    ASSERT_EQ(list->PhonebookCount(), 3);
    EXPECT_EQ(list->PhonebookAt(2)->displayName, "list");
    EXPECT_EQ(list->PhonebookAt(2)->source, address);
    EXPECT_EQ(list->StationCount(2), 2);
    EXPECT_EQ(list->Station(2, 0)->locked, 1);

    // A ".txt" file with groups makes two phonebooks of one file, and its
    // station of the group "Web links" joins the link phonebook; a second
    // download of the same address replaces them all rather than adding.
    const QString team = Https("/files/team.txt");
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(list->DownloadPhonebook(team));
        EXPECT_EQ(PhonebookNames(), QStringList({"local", "Web links", "list", "team", "Guests"}));
        ASSERT_EQ(list->StationCount(kLinkPhonebook), 1);
        EXPECT_STREQ(list->Station(kLinkPhonebook, 0)->name, "W1");
    }
    EXPECT_EQ(loadedOk, 3);
}

TEST_F(PhonebookDownload, TheAccountGoesOnlyEncryptedOrToAnAddressWrittenAsHttp)
{
    struct Case {
        QString address;
        const char* expectedAuth;
        bool warned;
        QString box; // empty: loaded
    };
    const Case cases[] = {
        {Https("/auth/list.csv"), "Basic dTpw", false, ""},
        // Written as http: sent, with a warning on the live panel's line.
        {Http("/auth/list.csv"), "Basic dTpw", true, ""},
        // Without a scheme (made http): never sent.
        {QString("127.0.0.1:%1/auth/list.csv").arg(server->http), "", false,
         QString("Download error: The phonebook http://127.0.0.1:%1/auth/list.csv could not be downloaded.\n"
                 "Phonebook URL requires authentication")
             .arg(server->http)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        boxes.clear();
        warnings.clear();
        requestsBefore = server->Requests().size();
        Account(c.address, "u", "p");
        EXPECT_EQ(list->DownloadPhonebook(c.address), !c.box.isEmpty());
        const QList<QJsonObject> requests = Requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0]["auth"].toString(), c.expectedAuth);
        EXPECT_EQ(warnings, c.warned ? QStringList{"Phonebook password sent unencrypted (http)"} : QStringList());
        EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }

    // User info in an address is neither sent nor kept nor shown.
    boxes.clear();
    requestsBefore = server->Requests().size();
    const QString withSecret = QString("https://me:topsecret@127.0.0.1:%1/files/").arg(server->https);
    EXPECT_FALSE(list->DownloadPhonebook(withSecret + "team.txt"));
    EXPECT_TRUE(list->DownloadPhonebook(withSecret + "missing.csv"));
    ASSERT_EQ(Requests().size(), 2);
    for (const QJsonObject& request : Requests())
        EXPECT_EQ(request["auth"].toString(), "");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Download error: ")) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains("topsecret")) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains("me:")) << boxes[0].toStdString();
    EXPECT_EQ(settings->value("Phonebooks/team.txt").toString(), Https("/files/team.txt"));
    for (int pb = 0; pb < list->PhonebookCount(); ++pb)
        EXPECT_FALSE(list->PhonebookAt(pb)->source.contains("topsecret"));
}

TEST_F(PhonebookDownload, RedirectsAreFollowedWithinLimits)
{
    struct Case {
        QString address;
        int requests;
        QString box; // empty: loaded
    };
    const Case cases[] = {
        {Http("/redirect/10/list.csv"), 11, ""},
        {Http("/redirect/11/list.csv"), 11, "Download error: The phonebook address redirects more than 10 times."},
        {Http("/redirect-to/https/list.csv"), 2, ""},
        {Http("/redirect-to/ftp/list.csv"), 1, "Download error: The phonebook server redirects to no usable address."},
        {Http("/redirect-to/file/list.csv"), 1,
         "Download error: The phonebook server redirects to no usable address."},
        {Http("/nolocation/list.csv"), 1, "Download error: The phonebook server redirects to no usable address."},
        {Http("/emptylocation/list.csv"), 1, "Download error: The phonebook server redirects to no usable address."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        boxes.clear();
        requestsBefore = server->Requests().size();
        EXPECT_EQ(list->DownloadPhonebook(c.address), !c.box.isEmpty());
        EXPECT_EQ(Requests().size(), c.requests);
        EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }
    // The file keeps the name and source of the address asked for; the
    // account does not follow the redirect.
    EXPECT_EQ(settings->value("Phonebooks/list.csv").toString(), Http("/redirect-to/https/list.csv"));
    requestsBefore = server->Requests().size();
    const QString address = Https("/redirect/1/list.csv");
    Account(address, "u", "p");
    EXPECT_FALSE(list->DownloadPhonebook(address));
    const QList<QJsonObject> requests = Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0]["auth"].toString(), "Basic dTpw");
    EXPECT_EQ(requests[1]["path"].toString(), "/redirect/0/list.csv");
    EXPECT_EQ(requests[1]["auth"].toString(), "");
    EXPECT_EQ(requests[1]["agent"].toString(), kUserAgent);
}

TEST_F(PhonebookDownload, FailuresSayWhyAndLoadNothing)
{
    struct Case {
        QString address;
        int requests;
        QString box;     // the whole text, or
        QStringList has; // parts of it
    };
    const Case cases[] = {
        {Http("/files/missing.csv"), 1, "", {"Download error: ", "Not Found"}},
        {Http("/status/500/list.csv"), 1, "", {"Download error: ", "Internal Server Error"}},
        {Http("/silent/list.csv"), 1,
         "Download error: The phonebook " + Http("/silent/list.csv") +
             " could not be downloaded.\nThe phonebook server did not answer within 2 seconds.",
         {}},
        {Http("/huge/list.csv"), 1,
         "Download error: The phonebook " + Http("/huge/list.csv") +
             " could not be downloaded.\nThe answer is larger than a phonebook can be (16 MiB): not loaded.",
         {}},
        {Http("/biglength/list.csv"), 1,
         "Download error: The phonebook " + Http("/biglength/list.csv") +
             " could not be downloaded.\nThe answer is larger than a phonebook can be (16 MiB): not loaded.",
         {}},
        {QString("https://127.0.0.1:%1/files/list.csv").arg(server->untrusted), 0, "",
         {"Download error: ", "SSL handshake failed", "self-signed"}},
        {Http("/files/page.csv"), 1, "Download error: No station found in page.csv.", {}},
        // Refused before any request.
        {Http("/files/list"), 0, "Download error: Incorrect Phonebook URL", {}},
        {Http("/files/list.CSV"), 0, "Download error: Incorrect Phonebook URL", {}},
        {Http("/files/uri.CSV"), 0, "Download error: Incorrect Phonebook URL", {}},
        {Http("/files/local.csv"), 0,
         "Filename error: Can not overwrite local phonebook.\nPlease rename it on your webserver.", {}},
        {Http("/files/LOCAL.csv"), 0,
         "Filename error: Can not overwrite local phonebook.\nPlease rename it on your webserver.", {}},
        {Http("/files/uri.csv"), 0,
         "Filename error: Can not overwrite local phonebook.\nPlease rename it on your webserver.", {}},
        {Http("/files/URI.csv"), 0,
         "Filename error: Can not overwrite local phonebook.\nPlease rename it on your webserver.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        boxes.clear();
        requestsBefore = server->Requests().size();
        // Only the silent server is given up early; the others answer.
        list->SetDownloadTimeout(c.address.contains("/silent/") ? 2000 : 20000);
        EXPECT_TRUE(list->DownloadPhonebook(c.address));
        EXPECT_EQ(Requests().size(), c.requests);
        ASSERT_EQ(boxes.size(), 1);
        if (!c.box.isEmpty()) {
            EXPECT_EQ(boxes[0], c.box);
        }
        for (const QString& part : c.has)
            EXPECT_TRUE(boxes[0].contains(part)) << boxes[0].toStdString();
    }
    // An empty address asks nothing and says nothing.
    boxes.clear();
    EXPECT_TRUE(list->DownloadPhonebook(QString()));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(loadedOk, 0);
    EXPECT_EQ(list->PhonebookCount(), 2);
    const QStringList files = QDir(data.path() + "/Phonebooks").entryList(QDir::Files);
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()), QSet<QString>({"local.csv", "URI.csv"}));
}

// The list holds a network manager only while a request runs: while one
// lives, the toolkit polls the network interfaces every ten seconds and
// wakes an idle program. Whether the request loads, fails or is redirected,
// none is left once it has ended, and the next request makes a new one.
TEST_F(PhonebookDownload, NoNetworkManagerStaysWhileNothingIsAsked)
{
    auto managers = [&] { return list->findChildren<QNetworkAccessManager*>().size(); };
    EXPECT_EQ(managers(), 0) << "none before the first request";
    struct Case {
        QString address;
        bool loads;
    } cases[] = {
        {Https("/files/list.csv"), true},
        {Http("/files/missing.csv"), false},
        {Http("/redirect/1/list.csv"), true},
        {Https("/files/team.txt"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        boxes.clear();
        EXPECT_EQ(list->DownloadPhonebook(c.address), !c.loads);
        EXPECT_EQ(boxes.isEmpty(), c.loads) << boxes.join("\n").toStdString();
        EXPECT_TRUE(WaitFor([&] { return managers() == 0; })) << "the manager went with the request";
    }
}

TEST_F(PhonebookDownload, AnUpdateReplacesAPhonebookOnlyWithStations)
{
    const QString address = Http("/files/list.csv");
    ASSERT_FALSE(list->DownloadPhonebook(address));
    const QByteArray first = Saved("list.csv");
    // The same file name from an address that gives no stations: the old
    // phonebook stays, on disk and in the list.
    EXPECT_TRUE(list->DownloadPhonebook(Http("/status/200/list.csv")));
    EXPECT_EQ(boxes, QStringList{"Download error: No station found in list.csv."});
    EXPECT_EQ(Saved("list.csv"), first);
    EXPECT_EQ(list->StationCount(2), 2);
    EXPECT_EQ(settings->value("Phonebooks/list.csv").toString(), address);
    // With stations it is replaced, not added.
    EXPECT_FALSE(list->DownloadPhonebook(Http("/v2/list.csv")));
    EXPECT_EQ(Saved("list.csv"), server->File("v2-list.csv"));
    EXPECT_EQ(PhonebookNames(), QStringList({"local", "Web links", "list"}));
    EXPECT_STREQ(list->Station(2, 0)->name, "Studio C");
    EXPECT_EQ(settings->value("Phonebooks/list.csv").toString(), Http("/v2/list.csv"));
    EXPECT_EQ(loadedOk, 2);
}

TEST_F(PhonebookDownload, ReloadFetchesEveryAddressOnce)
{
    // Two files, one of them of two groups: three web phonebooks, two addresses.
    ASSERT_FALSE(list->DownloadPhonebook(Http("/files/team.txt")));
    ASSERT_FALSE(list->DownloadPhonebook(Https("/files/list.csv")));
    EXPECT_EQ(PhonebookNames(), QStringList({"local", "Web links", "team", "Guests", "list"}));
    requestsBefore = server->Requests().size();
    list->on_Reload_clicked();
    QStringList paths = Paths();
    paths.sort();
    EXPECT_EQ(paths, QStringList({"/files/list.csv", "/files/team.txt"}));
    EXPECT_EQ(PhonebookNames().size(), 5);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

TEST_F(PhonebookDownload, OneDownloadAtATime)
{
    list->SetDownloadTimeout(3000);
    bool secondResult = false;
    bool askedDuringWait = false;
    // Posted now, it runs in the first turn of the download's wait: while
    // the silent server holds the download.
    QTimer::singleShot(0, list.get(), [&] {
        askedDuringWait = true;
        secondResult = list->DownloadPhonebook(Http("/files/list.csv"));
        list->AddPhonebookFromKwelDiscovery();
    });
    EXPECT_TRUE(list->DownloadPhonebook(Http("/silent/list.csv")));
    EXPECT_TRUE(askedDuringWait);
    EXPECT_TRUE(secondResult);
    EXPECT_EQ(Paths(), QStringList{"/silent/list.csv"});
    EXPECT_EQ(boxes, QStringList({"Download error: A phonebook download is still running: try again when it has ended.",
                                  "Download error: A phonebook download is still running: try again when it has ended.",
                                  "Download error: The phonebook " + Http("/silent/list.csv") +
                                      " could not be downloaded.\nThe phonebook server did not answer within 3 "
                                      "seconds."}));
    // Afterwards the next one runs.
    list->SetDownloadTimeout(20000);
    EXPECT_FALSE(list->DownloadPhonebook(Http("/files/list.csv")));
}

// A download given up (too large, or too slow) ends its transfer at once:
// the server sees the connection end while the box is still open, and the
// next download runs.
TEST_F(PhonebookDownload, AGivenUpTransferEndsAndFreesTheNext)
{
    struct Case {
        QString path;
        QString reason;
        qint64 sentAtMost; // what the server may have sent by then
        int timeoutMs;     // the download's time-out for no progress
    };
    const Case cases[] = {
        // Without a length, as fast as it is taken: the limit and what the
        // sockets buffer, not gigabytes.
        {"/endless/list.csv", "The answer is larger than a phonebook can be (16 MiB): not loaded.", 64 << 20, 2000},
        // A little more than the limit, then the connection held: the size
        // alone ends it, while the time-out is far off.
        {"/burst/list.csv", "The answer is larger than a phonebook can be (16 MiB): not loaded.", 17 << 20,
         3600 * 1000},
        // A byte now and then is no progress: given up after the time-out.
        {"/trickle/list.csv", "The phonebook download made no progress for 2 seconds: given up.", 1000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        boxes.clear();
        qint64 sentWhileOpen = -1;
        SetMessageBoxRunner([&](QMessageBox* box) {
            boxes << box->windowTitle() + ": " + box->text();
            WaitFor([&] { return (sentWhileOpen = server->SentUntilEnd(c.path)) >= 0; });
            return int(QMessageBox::Ok);
        });
        list->SetDownloadTimeout(c.timeoutMs);
        EXPECT_TRUE(list->DownloadPhonebook(Http(c.path)));
        EXPECT_EQ(boxes, QStringList{"Download error: The phonebook " + Http(c.path) + " could not be downloaded.\n" +
                                     c.reason});
        EXPECT_GE(sentWhileOpen, 0) << "the transfer went on while the box was open";
        EXPECT_LE(sentWhileOpen, c.sentAtMost);
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->windowTitle() + ": " + box->text();
            return int(QMessageBox::Ok);
        });
        boxes.clear();
        list->SetDownloadTimeout(20000);
        EXPECT_FALSE(list->DownloadPhonebook(Http("/files/list.csv")));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    }
}

// An offline start: the box names the phonebook that could not be fetched.
TEST_F(PhonebookDownload, AFailedStartUpDownloadNamesItsPhonebook)
{
    const QString address = QString("http://127.0.0.1:%1/files/list.csv").arg(testsupport::FreeTcpPort());
    settings->setValue("Options/pbURL", address);
    settings->setValue("Options/pbAutoLoad", true);
    list->reloadDefaultUrl();
    EXPECT_EQ(boxes, QStringList{"Download error: The phonebook " + address +
                                 " could not be downloaded.\nConnection refused"});
    EXPECT_EQ(list->PhonebookCount(), 2);
}

TEST_F(PhonebookDownload, StartUpAndProvisioningAddresses)
{
    // Without the auto-load flag nothing is fetched.
    settings->setValue("Options/pbURL", Http("/files/list.csv"));
    list->reloadDefaultUrl();
    EXPECT_TRUE(Requests().isEmpty());
    settings->setValue("Options/pbAutoLoad", true);
    list->reloadDefaultUrl();
    EXPECT_EQ(Paths(), QStringList{"/files/list.csv"});

    requestsBefore = server->Requests().size();
    QJsonObject config;
    config["pb_url"] = Http("/files/team.txt");
    config["pb_vey_url"] = Https("/files/list.csv");
    config["other"] = Http("/files/other.csv");
    list->updateWithJSON(config);
    EXPECT_EQ(Paths(), QStringList({"/files/team.txt", "/files/list.csv"}));
    EXPECT_EQ(PhonebookNames(), QStringList({"local", "Web links", "team", "Guests", "list"}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

TEST_F(PhonebookDownload, DiscoveryAsksPerOptionAndKeepsEachAnswer)
{
    struct Case {
        QString pbUrl;
        QString downloadFirst; // a download whose address becomes the base
        QString login;         // the first two fields of every body
        QString base;
    };
    const Case cases[] = {
        // Encrypted, to the settings' own server: the account goes, encoded.
        {Https("/disc/list.csv"), "", "username=r%26p%40sip.test&pwdhash=a%26b%3Dc%20d", Https("/disc/list.csv")},
        // Plain http: no account.
        {Http("/disc/list.csv"), "", "username=&pwdhash=", Http("/disc/list.csv")},
        // The base is another server than the settings': no account.
        {Http("/disc/list.csv"), Https("/files/list.csv"), "username=&pwdhash=", Https("/files/list.csv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.toStdString() + " " + c.login.toStdString());
        list = std::make_unique<choosestation>(*settings);
        QObject::connect(
            list.get(), &choosestation::GetPhonebookCredentials, list.get(),
            [](QString& url, QString* user, QString* pw) {
                if (url.isEmpty()) {
                    *user = "r&p";
                    *pw = "a&b=c d";
                }
            },
            Qt::DirectConnection);
        settings->setValue("Options/pbURL", c.pbUrl);
        settings->setValue("Options/DefaultSipServer", "sip.test");
        if (!c.downloadFirst.isEmpty()) {
            ASSERT_FALSE(list->DownloadPhonebook(c.downloadFirst));
        }
        requestsBefore = server->Requests().size();
        list->AddPhonebookFromKwelDiscovery();
        const QString path = QUrl(c.base).path();
        const QList<QJsonObject> requests = Requests();
        ASSERT_EQ(requests.size(), 3);
        EXPECT_EQ(requests[0]["path"].toString(), path + "/filters");
        EXPECT_EQ(requests[0]["body"].toString(), c.login);
        EXPECT_EQ(requests[1]["path"].toString(), path + "/useragents");
        EXPECT_EQ(requests[1]["body"].toString(), c.login + "&Dept%20%26%20co=news%2Fsport");
        EXPECT_EQ(requests[2]["body"].toString(), c.login + "&Dept%20%26%20co=tv");
        for (const QJsonObject& request : requests) {
            EXPECT_EQ(request["method"].toString(), "POST");
            EXPECT_EQ(request["agent"].toString(), kUserAgent);
            EXPECT_EQ(request["type"].toString(), "application/x-www-form-urlencoded");
            EXPECT_EQ(request["auth"].toString(), "");
        }
        // Each option's answer is a phonebook of its own, named after the option.
        EXPECT_EQ(Saved("news_sport.xml"), server->File("discovery.xml"));
        EXPECT_EQ(Saved("tv.xml"), server->File("discovery.xml"));
        EXPECT_EQ(settings->value("Phonebooks/news_sport.xml").toString(), "news_sport.xml");
        QFile filters(data.path() + "/kwelfilters.xml");
        ASSERT_TRUE(filters.open(QIODevice::ReadOnly));
        EXPECT_EQ(filters.readAll(), QByteArray(kFilters));
        EXPECT_TRUE(PhonebookNames().contains("news_sport"));
        EXPECT_TRUE(PhonebookNames().contains("tv"));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    }
}

TEST_F(PhonebookDownload, TheAddressDialogClosesOnlyOnSuccess)
{
    // The dialog and the list wired as the main window wires them.
    auto dialog = std::make_unique<ChooseURL>(*settings);
    int closeRequests = 0;
    QObject::connect(dialog.get(), &ChooseURL::hideme, [&] { ++closeRequests; });
    QObject::connect(dialog.get(), &ChooseURL::NewURL, list.get(),
                     [&](QString url) { dialog->Finish(list->DownloadPhonebook(url)); });
    dialog->ShowURL(Http("/files/missing.csv"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
    EXPECT_EQ(closeRequests, 0);
    EXPECT_FALSE(settings->contains("Last phonebook URL"));
    ASSERT_EQ(boxes.size(), 1);
    dialog->ShowURL("  " + Https("/files/list.csv") + " ");
    QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(loadedOk, 1);
    EXPECT_EQ(settings->value("Last phonebook URL").toString(), Https("/files/list.csv"));
}
