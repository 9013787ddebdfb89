// The update check against an HTTPS server of the test's own
// (versionserver.py on 127.0.0.1, which logs every request's path and
// headers). The test makes two certificate authorities with openssl: the
// first is trusted by this test process alone (Qt's default SSL
// configuration), the second by no one. The reply time is measured on a
// clock the test holds still, except where a reply is made late on purpose.
#include "stations/swupdate.h"
#include "stations/versionsfile.h"
#include "tests/support/childprocess.h"
#include "tests/support/jsonlines.h"
#include "tests/support/testca.h"
#include "tests/support/waitfor.h"
#include "windowbase/processvalues.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const char kVersionsPath[] = "/versions/ZuvoLiveSE_Linux_versions.txt";
const char kTestUserAgent[] = "ZuvoLiveSE(_4.2.1_)Linux";
constexpr int kDeadlineMs = 20000;
// Long enough that a reply always comes after the one-second rule.
constexpr int kLateReplyMs = 1500;

int64_t StillClock()
{
    return 0;
}

bool WaitFor(const std::function<bool()>& condition, int deadlineMs = kDeadlineMs)
{
    return testsupport::WaitUntil(condition, deadlineMs, 10);
}

// One running versionserver.py: its folder of served files, its request log
// and its port.
class VersionServer {
public:
    bool Start(const QString& folder, const QString& name)
    {
        root_ = folder + "/" + name + "-root";
        log_ = folder + "/" + name + "-requests.log";
        const QString portFile = folder + "/" + name + ".port";
        const QString silentPortFile = folder + "/" + name + ".silent-port";
        QDir().mkpath(root_ + "/versions");
        if (!process_.Start({"/usr/bin/python3", ZUVO_VERSION_SERVER, "--cert", (folder + "/" + name + ".pem").toStdString(),
                             "--key", (folder + "/" + name + ".key").toStdString(), "--root", root_.toStdString(),
                             "--log", log_.toStdString(), "--port-file", portFile.toStdString(),
                             "--silent-port-file", silentPortFile.toStdString()},
                            (folder + "/" + name + "-server.log").toStdString()))
            return false;
        if (!WaitFor([&] { return QFile::exists(portFile) && QFile::exists(silentPortFile); }))
            return false;
        port_ = ReadPort(portFile);
        silentPort_ = ReadPort(silentPortFile);
        return port_ > 0 && silentPort_ > 0;
    }
    void Stop() { process_.Kill(); }

    QString Address() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }
    // A listener that takes connections and never answers, not even the TLS handshake.
    QString SilentAddress() const { return QStringLiteral("https://127.0.0.1:%1").arg(silentPort_); }
    // How many clients left the silent listener.
    int SilentEnds() const { return testsupport::ReadJsonLines(log_ + ".silent").size(); }
    // Answers a byte every ms milliseconds (0: at once).
    void Trickle(int ms) const { Write(root_ + "/trickle_ms", QByteArray::number(ms)); }
    // Answers with the headers and then nothing.
    void Stall(bool on) const
    {
        if (on)
            Write(root_ + "/stall", "1");
        else
            QFile::remove(root_ + "/stall");
    }
    void Publish(const QByteArray& document) const { Write(root_ + kVersionsPath, document); }
    void Delay(int ms) const { Write(root_ + "/delay_ms", QByteArray::number(ms)); }
    void AnswerWith(int status) const { Write(root_ + "/status", QByteArray::number(status)); }
    // Answers of count bytes without a length (0: the file as it is).
    void Stream(qint64 count) const { Write(root_ + "/stream_bytes", QByteArray::number(count)); }
    // The bytes each streamed answer sent until it ended, in order.
    QList<qint64> StreamEnds() const
    {
        QList<qint64> sent;
        for (const QJsonObject& end : testsupport::ReadJsonLines(log_ + ".ends"))
            sent << qint64(end["sent"].toDouble());
        return sent;
    }
    // The requests logged so far, each {"path": ..., "headers": {...}}.
    QList<QJsonObject> Requests() const { return testsupport::ReadJsonLines(log_); }
    void ForgetRequests() const { QFile::remove(log_); }

private:
    static int ReadPort(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toInt() : 0;
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    testsupport::ChildProcess process_;
    QString root_;
    QString log_;
    int port_ = 0;
    int silentPort_ = 0;
};

QTemporaryDir* serverFolder = nullptr;
VersionServer* trusted = nullptr;
VersionServer* stranger = nullptr;

const QByteArray kHistoryDocument = "version=\"4.3.0\"\n"
                                    "download=\"https://127.0.0.1:9/zuvo-4.3.0.deb\"\n"
                                    "instructions=\"Install it over the old one.\"\n"
                                    "history_4.2.0=\"\n- before\"\n"
                                    "history_4.2.1=\"\n- the running one\"\n"
                                    "history_4.2.2=\"\n- fixes\"\n"
                                    "history_4.3.0=\"\n- camera video\"\n";

QByteArray VersionDocument(const char* version)
{
    return QByteArray("version=\"") + version + "\"\ndownload=\"https://127.0.0.1:9/z.deb\"\nhistory_" + version +
           "=\" news\"\n";
}

class UpdateServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testsupport::BypassProxies();
        serverFolder = new QTemporaryDir;
        // Each server has an authority of its own (<name>-ca.pem); this
        // process alone trusts the first.
        for (const QString name : {"trusted", "stranger"})
            ASSERT_TRUE(testsupport::MakeLoopbackCertificates(serverFolder->path(), "Zuvo update test " + name + "-ca",
                                                              name, name + "-ca"));
        testsupport::TrustOnlyAuthority(serverFolder->filePath("trusted-ca.pem"));
        trusted = new VersionServer;
        stranger = new VersionServer;
        ASSERT_TRUE(trusted->Start(serverFolder->path(), "trusted"));
        ASSERT_TRUE(stranger->Start(serverFolder->path(), "stranger"));
    }
    static void TearDownTestSuite()
    {
        delete trusted;
        delete stranger;
        delete serverFolder;
        trusted = stranger = nullptr;
        serverFolder = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(trusted, nullptr);
        NewStore();
        UserAgent = kTestUserAgent;
        trusted->Delay(0);
        trusted->AnswerWith(200);
        trusted->Stream(0);
        trusted->Trickle(0);
        trusted->Stall(false);
        trusted->ForgetRequests();
    }

    // A store of a program that last checked `lastCheck` days from today,
    // pointed at `server`.
    void NewStore(int lastCheck = 0, const VersionServer* server = trusted)
    {
        store = std::make_unique<QSettings>(settingsFolder.filePath(QStringLiteral("settings-%1.ini").arg(++stores)),
                                            QSettings::IniFormat);
        store->setValue("Update check/last", QDate::currentDate().addDays(lastCheck));
        store->setValue("Update check/server", server->Address());
    }
    QString Stored(const char* key) const { return store->value(QLatin1String(key), QStringLiteral("0")).toString(); }
    // A request of the dialog's own, timed on the still clock.
    static void CheckNow(swupdate& dialog, int deadlineMs = kDeadlineMs)
    {
        dialog.monotonicClock = StillClock;
        dialog.CheckForUpdates();
        ASSERT_TRUE(dialog.RequestInProgress());
        ASSERT_TRUE(WaitFor([&] { return !dialog.RequestInProgress(); }, deadlineMs));
    }

    QTemporaryDir settingsFolder;
    std::unique_ptr<QSettings> store;
    int stores = 0;
};

// At start a request goes out only when the last check is two days old or
// more, or in the future; it fetches the Linux versions file with the
// program's user agent, stores what it read and makes today the last check.
TEST_F(UpdateServer, StartChecksWhenTheLastCheckIsTwoDaysOld)
{
    trusted->Publish(VersionDocument("4.2.2"));
    const struct {
        int lastCheck;
        bool check;
        bool request;
    } cases[] = {
        {0, true, false}, {-1, true, false}, {-2, true, true}, {-30, true, true},
        {3, true, true}, // a future date counts as due
        {-2, false, false}, // the automatic check is off
    };
    int expectedRequests = 0;
    for (const auto& c : cases) {
        NewStore(c.lastCheck);
        swupdate dialog(nullptr, *store, c.check);
        EXPECT_EQ(dialog.RequestInProgress(), c.request) << c.lastCheck;
        if (!c.request) {
            EXPECT_EQ(store->value("Update check/last").toDate(), QDate::currentDate().addDays(c.lastCheck));
            EXPECT_EQ(Stored("Update check/lastversion"), "0");
            continue;
        }
        ++expectedRequests;
        ASSERT_TRUE(WaitFor([&] { return !dialog.RequestInProgress(); })) << c.lastCheck;
        EXPECT_EQ(store->value("Update check/last").toDate(), QDate::currentDate());
        EXPECT_EQ(Stored("Update check/lastversion"), "4.2.2") << c.lastCheck;
        EXPECT_EQ(Stored("Update check/lastdownload"), "https://127.0.0.1:9/z.deb");
        EXPECT_EQ(Stored("Update check/lasthistory"), "4.2.2 news");
        EXPECT_EQ(Stored("Update check/lastinstructions"),
                  "After downloading, just install the new version over the old one.");
    }
    const QList<QJsonObject> requests = trusted->Requests();
    ASSERT_EQ(requests.size(), expectedRequests);
    for (const QJsonObject& request : requests) {
        EXPECT_EQ(request["path"].toString(), kVersionsPath);
        EXPECT_EQ(request["headers"].toObject()["User-Agent"].toString(), kTestUserAgent);
    }
}

// The dialog holds a network manager only while a check runs: while one
// lives, the toolkit polls the network interfaces every ten seconds and
// wakes an idle program. Whether the check reads a file, meets a server
// error or an untrusted certificate, none is left once it has ended.
TEST_F(UpdateServer, NoNetworkManagerStaysBetweenChecks)
{
    trusted->Publish(VersionDocument("4.2.2"));
    swupdate dialog(nullptr, *store, false);
    auto managers = [&] { return dialog.findChildren<QNetworkAccessManager*>().size(); };
    EXPECT_EQ(managers(), 0) << "none before the first check";
    const struct {
        const VersionServer* server;
        int status;
        const char* what;
    } cases[] = {
        {trusted, 200, "read"},
        {trusted, 500, "server error"},
        {stranger, 200, "untrusted certificate"},
        {trusted, 200, "read again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store->setValue("Update check/server", c.server->Address());
        trusted->AnswerWith(c.status);
        CheckNow(dialog);
        EXPECT_TRUE(WaitFor([&] { return managers() == 0; })) << "the manager went with the check";
    }
    EXPECT_EQ(trusted->Requests().size(), 3);
}

// History entries for 4.2.0, 4.2.1, 4.2.2 and 4.3.0 keep the two newer than
// the running 4.2.1, in file order, each version followed by its text; a
// prompt reply shows the notice at once.
TEST_F(UpdateServer, HistorySinceTheRunningVersion)
{
    trusted->Publish(kHistoryDocument);
    swupdate dialog(nullptr, *store, false);
    CheckNow(dialog);
    const QString history = "4.2.2\n- fixes4.3.0\n- camera video";
    EXPECT_EQ(Stored("Update check/lasthistory"), history);
    EXPECT_EQ(Stored("Update check/lastversion"), "4.3.0");
    EXPECT_EQ(Stored("Update check/lastinstructions"), "Install it over the old one.");
    EXPECT_EQ(dialog.History(), history);
    EXPECT_TRUE(dialog.isVisible());
}

// A reply within a second shows the notice; a later one is only stored, and
// the notice waits for the next start.
TEST_F(UpdateServer, ALateReplyIsOnlyStored)
{
    trusted->Publish(VersionDocument("4.2.2"));
    trusted->Delay(kLateReplyMs);
    swupdate dialog(nullptr, *store, false); // the real monotonic clock
    dialog.CheckForUpdates();
    ASSERT_TRUE(WaitFor([&] { return !dialog.RequestInProgress(); }));
    EXPECT_EQ(Stored("Update check/lastversion"), "4.2.2");
    EXPECT_FALSE(dialog.isVisible());

    swupdate nextStart(nullptr, *store, true);
    EXPECT_TRUE(nextStart.isVisible());
    EXPECT_FALSE(nextStart.RequestInProgress());
}

// An answer larger than a versions file can be (16 MiB) is given up while
// it arrives, with the length it announces or without one, and changes
// nothing stored; one below keeps no more of its history than the notice
// shows. The settings file stays small either way.
TEST_F(UpdateServer, AnAnswerLargerThanAVersionsFileIsGivenUp)
{
    constexpr qint64 kMiB = 1024 * 1024;
    // Entries newer than the running version, each shown in the history.
    QByteArray entries;
    QString history;
    for (int i = 0; history.size() < 2 * kMaxHistoryChars; ++i) {
        const QByteArray line = "history_4.3." + QByteArray::number(i) + "=\" - release notes\"\n";
        entries += line;
        history += QStringLiteral("4.3.%1 - release notes").arg(i);
    }
    const QByteArray document = "version=\"4.3.0\"\ndownload=\"https://127.0.0.1:9/z.deb\"\n" + entries;
    auto filled = [&](qint64 size) {
        QByteArray bytes = document;
        while (bytes.size() < size)
            bytes += entries;
        return bytes.left(int(size));
    };
    const QString tooLarge = "The update server's answer is larger than a versions file can be (16 MiB): not read.";
    const struct {
        const char* what;
        qint64 served;   // the size of the served file
        qint64 streamed; // 0: served with its length; else this many bytes without one
        bool read;
    } cases[] = {
        {"16 MiB and a byte, announced", 16 * kMiB + 1, 0, false},
        {"64 MiB without a length", 2 * kMiB, 64 * kMiB, false},
        {"just below the limit", 16 * kMiB - 64 * 1024, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewStore();
        trusted->Stream(0);
        trusted->Publish(VersionDocument("4.2.2"));
        swupdate dialog(nullptr, *store, false);
        // Sizes are judged here, not time: 16 MiB under the sanitizers may
        // take longer than a request's deadline.
        dialog.requestDeadlineMs = 120000;
        CheckNow(dialog);
        ASSERT_EQ(Stored("Update check/lastversion"), "4.2.2");
        dialog.hide();

        trusted->Publish(filled(c.served));
        trusted->Stream(c.streamed);
        const int ended = trusted->StreamEnds().size();
        CheckNow(dialog, 120000);
        store->sync();
        EXPECT_LT(QFileInfo(store->fileName()).size(), 4 * kMaxHistoryChars);
        if (c.read) {
            EXPECT_TRUE(dialog.LastFailure().isEmpty()) << dialog.LastFailure().toStdString();
            EXPECT_EQ(Stored("Update check/lastversion"), "4.3.0");
            EXPECT_EQ(Stored("Update check/lasthistory"), history.left(kMaxHistoryChars));
            EXPECT_EQ(dialog.History(), history.left(kMaxHistoryChars));
            EXPECT_TRUE(dialog.isVisible());
            continue;
        }
        EXPECT_EQ(dialog.LastFailure(), tooLarge);
        EXPECT_EQ(Stored("Update check/lastversion"), "4.2.2");
        EXPECT_EQ(Stored("Update check/lasthistory"), "4.2.2 news");
        EXPECT_FALSE(dialog.isVisible());
        if (c.streamed) {
            // The client went away long before the server was done.
            ASSERT_TRUE(WaitFor([&] { return trusted->StreamEnds().size() > ended; }));
            EXPECT_LT(trusted->StreamEnds().last(), 40 * kMiB);
        }
    }
}

// A skipped version stays quiet; a newer one brings the notice back.
TEST_F(UpdateServer, ASkippedVersionStaysQuietUntilANewerOne)
{
    trusted->Publish(VersionDocument("4.2.2"));
    swupdate dialog(nullptr, *store, false);
    QObject::connect(&dialog, &swupdate::hideme, &dialog, &QWidget::hide);
    CheckNow(dialog);
    ASSERT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.findChild<QWidget*>("Skip"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Stored("Update check/skipversion"), "4.2.2");

    CheckNow(dialog);
    EXPECT_FALSE(dialog.isVisible()) << "the same version again";
    trusted->Publish(VersionDocument("4.2.3"));
    CheckNow(dialog);
    EXPECT_TRUE(dialog.isVisible()) << "a newer version";
    EXPECT_EQ(dialog.Latest(), "4.2.3");
}

// A server whose certificate no one trusts: SSL errors end the request,
// nothing is stored and nothing is shown.
TEST_F(UpdateServer, AnUntrustedCertificateStoresNothing)
{
    stranger->Publish(VersionDocument("4.2.2"));
    NewStore(0, stranger);
    swupdate dialog(nullptr, *store, false);
    CheckNow(dialog);
    EXPECT_EQ(Stored("Update check/lastversion"), "0");
    EXPECT_EQ(Stored("Update check/lasthistory"), "0");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(stranger->Requests().isEmpty()) << "no request passed the handshake";
}

// A missing file, a server error or a redirect keeps what an earlier reply
// stored (a redirect's page is no versions file).
TEST_F(UpdateServer, AFailedReplyKeepsTheStoredValues)
{
    trusted->Publish(VersionDocument("4.2.2"));
    swupdate dialog(nullptr, *store, false);
    CheckNow(dialog);
    ASSERT_EQ(Stored("Update check/lastversion"), "4.2.2");
    dialog.hide();

    const struct {
        const char* what;
        int status;
        bool published;
    } cases[] = {
        {"missing file", 200, false},
        {"server error", 500, true},
        {"moved", 301, true},
        {"found elsewhere", 302, true},
    };
    for (const auto& c : cases) {
        const QString file = serverFolder->filePath("trusted-root") + kVersionsPath;
        if (c.published)
            trusted->Publish(VersionDocument("4.2.9"));
        else
            QFile::remove(file);
        trusted->AnswerWith(c.status);
        const int before = trusted->Requests().size();
        CheckNow(dialog);
        EXPECT_EQ(trusted->Requests().size(), before + 1) << c.what << ": the redirect is not followed";
        EXPECT_EQ(Stored("Update check/lastversion"), "4.2.2") << c.what;
        EXPECT_EQ(Stored("Update check/lasthistory"), "4.2.2 news") << c.what;
        EXPECT_EQ(Stored("Update check/lastinstructions"),
                  "After downloading, just install the new version over the old one.")
            << c.what;
        EXPECT_FALSE(dialog.isVisible()) << c.what;
    }
}

// A new request aborts the one in progress (only the new reply is read);
// closing the program with a request in progress ends it quietly.
TEST_F(UpdateServer, ANewRequestReplacesTheOneInProgress)
{
    trusted->Publish(VersionDocument("4.2.2"));
    trusted->Delay(kLateReplyMs);
    auto dialog = std::make_unique<swupdate>(nullptr, *store, false);
    dialog->monotonicClock = StillClock;
    dialog->CheckForUpdates();
    ASSERT_TRUE(WaitFor([&] { return trusted->Requests().size() == 1; }));
    trusted->Delay(0);
    trusted->Publish(VersionDocument("4.2.3"));
    dialog->CheckForUpdates();
    ASSERT_TRUE(WaitFor([&] { return !dialog->RequestInProgress(); }));
    EXPECT_EQ(Stored("Update check/lastversion"), "4.2.3");
    EXPECT_TRUE(dialog->isVisible());

    trusted->Delay(kLateReplyMs);
    dialog->CheckForUpdates();
    ASSERT_TRUE(WaitFor([&] { return trusted->Requests().size() == 3; }));
    dialog.reset();
    // The aborted first request must not have been stored over the second.
    EXPECT_EQ(Stored("Update check/lastversion"), "4.2.3");
}

} // namespace

// A server that takes the connection and never answers, one that trickles
// its answer a byte at a time, and one that sends its headers and then
// nothing hold a check no longer than its deadline: the request ends
// silently (nothing stored, no notice, no failure said), its network
// manager goes, and the server sees the connection close. The deadline is
// shortened; a trickled answer would take minutes.
TEST_F(UpdateServer, ASilentOrTricklingServerIsGivenUpAtTheDeadline)
{
    constexpr int kShortDeadlineMs = 1500;
    const struct {
        const char* what;
        bool silent;
        int trickleMs;
        bool stall;
    } cases[] = {
        {"accepts and never answers", true, 0, false},
        {"a byte every 400 ms", false, 400, false},
        {"headers, then nothing", false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewStore();
        if (c.silent)
            store->setValue("Update check/server", trusted->SilentAddress());
        trusted->Publish(VersionDocument("4.3.0"));
        trusted->Trickle(c.trickleMs);
        trusted->Stall(c.stall);
        const int silentEnds = trusted->SilentEnds();
        const int answerEnds = trusted->StreamEnds().size();
        swupdate dialog(nullptr, *store, false);
        dialog.requestDeadlineMs = kShortDeadlineMs;
        dialog.monotonicClock = StillClock;
        QElapsedTimer clock;
        clock.start();
        dialog.CheckForUpdates();
        ASSERT_TRUE(dialog.RequestInProgress());
        ASSERT_TRUE(WaitFor([&] { return !dialog.RequestInProgress(); })) << "still waiting after 20 s";
        EXPECT_GE(clock.elapsed(), kShortDeadlineMs);
        EXPECT_TRUE(dialog.LastFailure().isEmpty()) << dialog.LastFailure().toStdString();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(Stored("Update check/lastversion"), "0");
        EXPECT_TRUE(WaitFor([&] { return dialog.findChildren<QNetworkAccessManager*>().isEmpty(); }));
        if (c.silent)
            EXPECT_TRUE(WaitFor([&] { return trusted->SilentEnds() > silentEnds; })) << "the connection stayed";
        else
            EXPECT_TRUE(WaitFor([&] { return trusted->StreamEnds().size() > answerEnds; })) << "the connection stayed";
    }
}
