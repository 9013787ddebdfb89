// The FTP upload dialog against pyftpdlib on loopback (started and stopped
// by its process id): the rendered transfer put byte for byte, the companion
// video cut and put to the server's root, the put addresses as the server
// sees them, and the failures (a wrong password, no server, a server gone,
// Stop while rendering and while putting) with texts that hold no account.
#include "cutfixture.h"
#include "engine/base/codectable.h"
#include "tests/support/childprocess.h"
#include "tests/support/loopbackports.h"
#include "tests/support/slowserver.h"
#include "tests/upload/uploadfixture.h"
#include "upload/ftpput.h"
#include "upload/transferfile.h"

#include <QElapsedTimer>
#include <QBuffer>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <csignal>
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

using uploadtest::Child;
using uploadtest::UploadStore;
using uploadtest::WritePlaylist;
using uploadtest::WriteRecording;

const QString kUser = QStringLiteral("rep");
const QString kPassword = QStringLiteral("pw:@1");
// A fixed stamp, so the dialog's Broadcast Wave header can be rendered again.
const QDateTime kStamp(QDate(2026, 3, 14), QTime(9, 26, 53));
constexpr int kPassivePorts = 20;
constexpr int kPutDeadlineMs = 60000;

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two Broadcast Wave files equal but for the UMID's clock count (two bytes
// at 372 of the "bext" data), which stamps each render apart.
bool SameBroadcastWave(QByteArray a, QByteArray b)
{
    const int bext = a.indexOf("bext");
    if (a.size() != b.size() || bext < 0 || bext != b.indexOf("bext") || a.size() < bext + 8 + 374)
        return false;
    for (QByteArray* bytes : {&a, &b})
        (*bytes)[bext + 8 + 372] = (*bytes)[bext + 8 + 373] = 0;
    return a == b;
}

int32_t LeadingNumberOf(Upload* upload)
{
    return Child<QComboBox>(upload, "bitrate")->currentText().toInt();
}

class FtpServer {
public:
    // readLimit: bytes per second the server takes of a put (0 = any).
    bool Start(const QString& root, const QString& logPath, int readLimit = 0)
    {
        port = testsupport::FreeTcpPortRun(1 + kPassivePorts);
        if (port == 0)
            return false;
        log = logPath;
        return Run(root, readLimit);
    }
    // The server stopped and started again on its ports, as after a restart.
    bool Restart(const QString& root)
    {
        Stop();
        return Run(root, 0);
    }
    bool Run(const QString& root, int readLimit)
    {
        const std::vector<std::string> args = {"/usr/bin/python3",
                                               ZUVO_FTP_SERVER,
                                               "--port",
                                               std::to_string(port),
                                               "--passive",
                                               std::to_string(port + 1) + "-" + std::to_string(port + kPassivePorts),
                                               "--root",
                                               QFile::encodeName(root).toStdString(),
                                               "--user",
                                               kUser.toStdString(),
                                               "--password",
                                               kPassword.toStdString(),
                                               "--read-limit",
                                               std::to_string(readLimit)};
        return child.Start(args, QFile::encodeName(log).toStdString()) &&
               testsupport::WaitTcpPortListening(port, 30000);
    }
    void Stop() { child.Kill(); }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    QString Log() const { return QString::fromUtf8(Bytes(log)); }

    testsupport::ChildProcess child;
    uint16_t port = 0;
    QString log;
};

class FtpUpload : public UploadStore {
protected:
    void SetUp() override
    {
        UploadStore::SetUp();
        root = Folder(QStringLiteral("server"));
        // The network layer sends no MKD: the folder is there beforehand.
        QDir().mkpath(root + QStringLiteral("/in"));
        ASSERT_TRUE(server.Start(root, Folder(QStringLiteral("ftpserver.log"))));
    }
    void TearDown() override
    {
        UploadStore::TearDown();
        server.Stop();
    }

    Upload* OpenStamped(const QString& file)
    {
        Upload* upload = Open(file);
        upload->SetClock([] { return kStamp; });
        return upload;
    }

    // Send as a user presses it, and the wait until the dialog is idle again.
    bool SendAndWait(Upload* upload)
    {
        QTest::mouseClick(Child<QPushButton>(upload, "Send"), Qt::LeftButton);
        return WaitFor([upload] { return upload->state() == Upload::State::Idle; }, kPutDeadlineMs);
    }

    // The transfer rendered again, as the dialog renders it, into "again".
    QByteArray RenderedAgain(const QString& source, const TransferFormat& format, const QString& name)
    {
        UploadSource again;
        again.Load(source);
        const QString folder = Folder(QStringLiteral("again"));
        QDir().mkpath(folder);
        const TransferFile made = RenderTransferFile(again.request, format, folder, name, {});
        EXPECT_EQ(made.result, TransferFile::Made);
        const QByteArray bytes = Bytes(made.localPath);
        QFile::remove(made.localPath);
        return bytes;
    }

    QString ServerFile(const QString& name) const { return root + QLatin1Char('/') + name; }

    QString root;
    FtpServer server;
};

struct ProbedStream {
    QString codec;
    double seconds = 0;
};

std::vector<ProbedStream> Probe(const QString& path)
{
    const testsupport::ProgramOutput out = testsupport::RunProgram(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,duration", "-of", "csv=p=0",
         QFile::encodeName(path).toStdString()});
    std::vector<ProbedStream> streams;
    if (out.status != 0)
        return streams;
    for (const QString& line : QString::fromStdString(out.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() >= 2)
            streams.push_back({fields[0], fields[1].toDouble()});
    }
    return streams;
}

double StreamSeconds(const std::vector<ProbedStream>& streams, const QString& codec)
{
    for (const ProbedStream& stream : streams)
        if (stream.codec == codec)
            return stream.seconds;
    return -1;
}

TEST_F(FtpUpload, ARecordingWithItsVideo)
{
    const QString path = Recording(QStringLiteral("talk.take1.wav"));
    ASSERT_TRUE(WriteRecording(path, 10.0, 48000, 1, 48000, 5 * 48000));
    mp4test::MakeRecording(QFile::encodeName(Recording(QStringLiteral("talk.take1.mp4"))).toStdString());
    StoreDefaultServer(server.Address(), QStringLiteral("in"), kUser, kPassword);
    const int32_t bitrate = GetBitrateList(CodecMp2, 1, 48000)[0];
    store->setValue(QStringLiteral("Upload/FTP/codec"), int(CodecMp2));
    store->setValue(QStringLiteral("Upload/FTP/bitrate"), bitrate);
    store->setValue(QStringLiteral("Upload/FTP/BWF"), true);
    store->setValue(QStringLiteral("Upload/FTP/description"), QStringLiteral("Council meeting"));
    store->setValue(QStringLiteral("Upload/FTP/Reporter"), QStringLiteral("Anna"));
    store->setValue(QStringLiteral("Upload/FTP/Country"), QStringLiteral("NL"));
    store->setValue(QStringLiteral("Upload/FTP/Organisation"), QStringLiteral("ZUV"));

    Upload* upload = OpenStamped(path);
    ASSERT_TRUE(SendAndWait(upload));
    EXPECT_EQ(Status(), QStringLiteral("Upload ready: talk.mp4"));
    QProgressBar* progress = Child<QProgressBar>(upload, "progressBar");
    EXPECT_EQ(progress->value(), progress->maximum());

    TransferFormat format;
    format.codec = CodecMp2;
    format.bitrate = bitrate;
    format.bwf = true;
    format.originator = QStringLiteral("Anna");
    format.description = QStringLiteral("Council meeting");
    format.country = QStringLiteral("NL");
    format.organisation = QStringLiteral("ZUV");
    format.origination = kStamp;
    const QByteArray expected = RenderedAgain(path, format, QStringLiteral("talk"));
    ASSERT_GT(expected.size(), 1000);
    EXPECT_TRUE(SameBroadcastWave(Bytes(ServerFile(QStringLiteral("in/talk.bwf"))), expected));

    // The video at the root, cut to the part (1 s to 5 s): it starts at the
    // IDR picture at 1 s.
    const std::vector<ProbedStream> streams = Probe(ServerFile(QStringLiteral("talk.mp4")));
    EXPECT_NEAR(StreamSeconds(streams, QStringLiteral("h264")), 4.0, 1.0);
    EXPECT_NEAR(StreamSeconds(streams, QStringLiteral("aac")), 4.0, 0.5);
    EXPECT_TRUE(TransferFolderEntries().isEmpty()) << TransferFolderEntries().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(server.Log().contains(QStringLiteral("STOR ") + root + QStringLiteral("/in/talk.bwf")));
    EXPECT_TRUE(server.Log().contains(QStringLiteral("STOR ") + root + QStringLiteral("/talk.mp4")));
}

TEST_F(FtpUpload, APartCoveringTheWholeRecordingPutsTheWholeVideo)
{
    const QString path = Recording(QStringLiteral("whole.wav"));
    ASSERT_TRUE(WriteRecording(path, 10.0));
    mp4test::MakeRecording(QFile::encodeName(Recording(QStringLiteral("whole.mp4"))).toStdString());
    StoreDefaultServer(server.Address(), QString(), kUser, kPassword);
    Upload* upload = OpenStamped(path);
    ASSERT_TRUE(SendAndWait(upload));
    EXPECT_EQ(Status(), QStringLiteral("Upload ready: whole.mp4"));
    EXPECT_TRUE(QFile::exists(ServerFile(QStringLiteral("whole.aac"))));
    const std::vector<ProbedStream> streams = Probe(ServerFile(QStringLiteral("whole.mp4")));
    EXPECT_NEAR(StreamSeconds(streams, QStringLiteral("h264")), 10.0, 0.5);
    EXPECT_TRUE(TransferFolderEntries().isEmpty());
}

TEST_F(FtpUpload, EveryCodecsBitrateGivesTheVideoItsSound)
{
    const QString path = Recording(QStringLiteral("clip.wav"));
    ASSERT_TRUE(WriteRecording(path, 10.0, 48000, 2, 2 * 48000, 4 * 48000));
    mp4test::MakeRecording(QFile::encodeName(Recording(QStringLiteral("clip.mp4"))).toStdString());
    StoreDefaultServer(server.Address(), QString(), kUser, kPassword);
    for (const int32_t codec : {CodecMp2, CodecL16, CodecAacHe}) {
        // The highest bitrate the codec offers is the one the video's AAC-HE gets.
        const int32_t* offered = GetBitrateList(codec, 2, 48000);
        int32_t highest = 0;
        for (; *offered != 0; ++offered)
            highest = std::max(highest, *offered);
        SCOPED_TRACE(std::to_string(codec) + " at " + std::to_string(highest));
        store->setValue(QStringLiteral("Upload/FTP/codec"), int(codec));
        store->setValue(QStringLiteral("Upload/FTP/bitrate"), highest);
        QFile::remove(ServerFile(QStringLiteral("clip.mp4")));
        dialog.reset();
        Upload* upload = OpenStamped(path);
        ASSERT_TRUE(SendAndWait(upload));
        EXPECT_EQ(Status(), QStringLiteral("Upload ready: clip.mp4"));
        const std::vector<ProbedStream> streams = Probe(ServerFile(QStringLiteral("clip.mp4")));
        EXPECT_NEAR(StreamSeconds(streams, QStringLiteral("aac")), 2.0, 0.5);
        EXPECT_NEAR(StreamSeconds(streams, QStringLiteral("h264")), 2.0, 1.0);
        EXPECT_TRUE(TransferFolderEntries().isEmpty());
        upload->hide();
    }
}

TEST_F(FtpUpload, SourcesAndCodecsGiveTheirRemoteNames)
{
    const QString take = Recording(QStringLiteral("talk.take2.wav"));
    ASSERT_TRUE(WriteRecording(take, 2.0, 48000, 2));
    const QString first = Recording(QStringLiteral("one.wav"));
    const QString second = Recording(QStringLiteral("two.wav"));
    ASSERT_TRUE(WriteRecording(first, 1.0, 48000, 1));
    ASSERT_TRUE(WriteRecording(second, 0.5, 44100, 2));
    const QString list = Recording(QStringLiteral("show.lpl"));
    ASSERT_TRUE(WritePlaylist(list, {first, second}, {48000, 22050}));
    StoreDefaultServer(server.Address(), QStringLiteral("in"), kUser, kPassword);
    const struct {
        QString source;
        int32_t codec;
        bool bwf;
        QString remote;
    } cases[] = {
        {take, CodecMp2, false, QStringLiteral("talk.mp2")},
        {take, CodecL16, false, QStringLiteral("talk.wav")},
        {take, CodecAacHe, false, QStringLiteral("talk.aac")},
        {list, CodecL16, false, QStringLiteral("show.wav")},
        {list, CodecMp2, true, QStringLiteral("show.bwf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote.toStdString() + " from " + c.source.toStdString());
        const int32_t channels = 2;
        const int32_t bitrate = GetBitrateList(c.codec, channels, 48000)[0];
        store->setValue(QStringLiteral("Upload/FTP/codec"), int(c.codec));
        store->setValue(QStringLiteral("Upload/FTP/bitrate"), bitrate);
        store->setValue(QStringLiteral("Upload/FTP/BWF"), c.bwf);
        dialog.reset();
        Upload* upload = OpenStamped(c.source);
        ASSERT_TRUE(SendAndWait(upload));
        EXPECT_EQ(Status(), QStringLiteral("Upload ready: ") + c.remote);
        TransferFormat format;
        format.codec = c.codec;
        format.bitrate = LeadingNumberOf(upload);
        format.bwf = c.bwf;
        format.origination = kStamp;
        const QByteArray expected = RenderedAgain(c.source, format, QFileInfo(c.remote).completeBaseName());
        ASSERT_GT(expected.size(), 100);
        const QByteArray put = Bytes(ServerFile(QStringLiteral("in/") + c.remote));
        EXPECT_TRUE(c.bwf ? SameBroadcastWave(put, expected) : put == expected);
        EXPECT_TRUE(TransferFolderEntries().isEmpty());
        upload->hide();
    }
}

struct AddressCase {
    const char* server;  // %1: host and port
    const char* directory;
    const char* serverPath;  // where the file lands; null: the put fails
    const char* error;
};

TEST_F(FtpUpload, PutAddresses)
{
    const QString path = Recording(QStringLiteral("plain.wav"));
    ASSERT_TRUE(WriteRecording(path, 0.5));
    store->setValue(QStringLiteral("Upload/FTP/codec"), int(CodecL16));
    const AddressCase cases[] = {
        {"%1", "", "plain.wav", nullptr},
        {"%1", "in", "in/plain.wav", nullptr},
        {"ftp://%1", "in", "in/plain.wav", nullptr},
        {"FTP://%1", "in", "in/plain.wav", nullptr},
        {"ftp://%1/", "", "plain.wav", nullptr},
        {"ftp://%1/", "in/", "in/plain.wav", nullptr},
        {"sftp://%1", "in", nullptr, "FTP error: Protocol \"sftp\" is unknown"},
    };
    for (const AddressCase& c : cases) {
        const QString address = QString::fromLatin1(c.server).arg(server.Address());
        SCOPED_TRACE(address.toStdString() + " | " + c.directory);
        QFile::remove(ServerFile(QStringLiteral("plain.wav")));
        QFile::remove(ServerFile(QStringLiteral("in/plain.wav")));
        StoreDefaultServer(address, QString::fromLatin1(c.directory), kUser, kPassword);
        dialog.reset();
        Upload* upload = OpenStamped(path);
        ASSERT_TRUE(SendAndWait(upload));
        if (c.serverPath) {
            EXPECT_EQ(Status(), QStringLiteral("Upload ready: plain.wav"));
            EXPECT_EQ(Bytes(ServerFile(QString::fromLatin1(c.serverPath))).size(), 44 + 24000 * 2);
            EXPECT_TRUE(server.Log().contains(QStringLiteral("STOR ") + root + QLatin1Char('/') +
                                              QString::fromLatin1(c.serverPath)));
        } else {
            EXPECT_EQ(Status(), QString::fromLatin1(c.error));
        }
        EXPECT_TRUE(TransferFolderEntries().isEmpty());
        upload->hide();
    }
}

// A failed put's text: "FTP error: " and the network layer's own words,
// without the account.
void ExpectAccountlessError(const QString& status, const QString& password)
{
    EXPECT_TRUE(status.startsWith(QStringLiteral("FTP error: "))) << status.toStdString();
    EXPECT_GT(status.size(), int(strlen("FTP error: ")));
    EXPECT_FALSE(status.contains(password)) << status.toStdString();
    EXPECT_FALSE(status.contains(QUrl::toPercentEncoding(password))) << status.toStdString();
    EXPECT_FALSE(status.contains(kUser + QLatin1Char(':'))) << status.toStdString();
    EXPECT_FALSE(status.contains(kUser + QLatin1Char('@'))) << status.toStdString();
}

TEST_F(FtpUpload, AWrongPasswordOrNoServerIsAnFtpError)
{
    const QString path = Recording(QStringLiteral("plain.wav"));
    ASSERT_TRUE(WriteRecording(path, 0.5));
    const QString wrong = QStringLiteral("wr0ng:@pass");
    StoreDefaultServer(server.Address(), QStringLiteral("in"), kUser, wrong);
    Upload* upload = OpenStamped(path);
    ASSERT_TRUE(SendAndWait(upload));
    ExpectAccountlessError(Status(), wrong);
    EXPECT_EQ(Child<QProgressBar>(upload, "progressBar")->value(), 0);
    EXPECT_TRUE(TransferFolderEntries().isEmpty());
    EXPECT_TRUE(Child<QPushButton>(upload, "Send")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(upload, "Stop")->isEnabled());
    EXPECT_EQ(Child<QPushButton>(upload, "Exit")->text(), QStringLiteral("Done"));

    // The server stopped: the connection is refused.
    StoreDefaultServer(server.Address(), QStringLiteral("in"), kUser, kPassword);
    server.Stop();
    upload->hide();
    upload->show();
    ASSERT_TRUE(SendAndWait(upload));
    ExpectAccountlessError(Status(), kPassword);
    EXPECT_TRUE(TransferFolderEntries().isEmpty());
}

// Puts one after the other, each as the user sends it: every put logs in
// with its own entry's account, and a server that closed its connections
// since the last put (restarted) takes the next one.
TEST_F(FtpUpload, EveryPutLogsInAfreshWithItsOwnAccount)
{
    const QString path = Recording(QStringLiteral("plain.wav"));
    ASSERT_TRUE(WriteRecording(path, 0.5));
    const QString wrong = QStringLiteral("wr0ng:@pass");
    const struct {
        const char* what;
        QString password;
        bool restartFirst;
        bool ready;
    } puts[] = {
        {"a good put", kPassword, false, true},
        {"the same user with a wrong password", wrong, false, false},
        {"the right password again", kPassword, false, true},
        {"a put after the server restarted", kPassword, true, true},
        {"a wrong password after the restart", wrong, false, false},
    };
    Upload* upload = nullptr;
    for (const auto& put : puts) {
        if (put.restartFirst) {
            ASSERT_TRUE(server.Restart(root)) << put.what;
        }
        QFile::remove(ServerFile(QStringLiteral("in/plain.aac")));
        StoreDefaultServer(server.Address(), QStringLiteral("in"), kUser, put.password);
        if (upload)
            upload->hide();
        upload = OpenStamped(path);
        ASSERT_TRUE(SendAndWait(upload)) << put.what << ": " << Status().toStdString();
        if (put.ready) {
            EXPECT_EQ(Status(), QStringLiteral("Upload ready: plain.aac")) << put.what;
            EXPECT_TRUE(QFile::exists(ServerFile(QStringLiteral("in/plain.aac")))) << put.what;
        } else {
            ExpectAccountlessError(Status(), put.password);
            EXPECT_FALSE(QFile::exists(ServerFile(QStringLiteral("in/plain.aac")))) << put.what;
        }
    }
}

// The put reports its progress as the toolkit's replies do, at most once in
// a tenth of a second besides its last report, which gives the whole size;
// the server gets every byte, in order, of a file that is no multiple of the
// pieces the put reads.
TEST_F(FtpUpload, ThePutReportsProgressAtMostTenTimesASecond)
{
    QByteArray bytes(32 * 1024 * 1024 + 12345, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((quint32(i) * 131u + quint32(i) / 4099u) & 0xffu);
    const QString path = Folder(QStringLiteral("put.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    FtpPut put;
    std::vector<std::pair<qint64, qint64>> reports;
    bool finished = false;
    QObject::connect(&put, &FtpPut::progress, [&](qint64 done, qint64 total) { reports.emplace_back(done, total); });
    QObject::connect(&put, &FtpPut::finished, [&] { finished = true; });
    QUrl url(QStringLiteral("ftp://%1/in/put.bin").arg(server.Address()));
    url.setUserName(kUser);
    url.setPassword(kPassword);
    QElapsedTimer clock;
    clock.start();
    put.Start(url, &source);
    ASSERT_TRUE(WaitFor([&] { return finished; }, kPutDeadlineMs));
    const qint64 tookMs = clock.elapsed();
    EXPECT_TRUE(put.ErrorText().isEmpty()) << put.ErrorText().toStdString();
    EXPECT_TRUE(Bytes(ServerFile(QStringLiteral("in/put.bin"))) == bytes);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(qint64(bytes.size()), qint64(bytes.size())));
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].first, reports[i].first);
    // However long the put took, one report for each tenth of a second of
    // it at most, and the last.
    EXPECT_LE(reports.size(), size_t(tookMs / 100 + 2)) << "after " << tookMs << " ms";
}

// A server that never answers, one that trickles an endless greeting a byte
// every 200 ms (each byte would start the no-progress limit again), and one
// that logs the user in and then trickles its answer to the password: the
// put ends at its overall deadline (shortened here; the no-progress limit
// stays at 30 s), said as a server that stopped answering, and lets the
// connection go.
TEST(FtpPutDeadline, ASlowServerEndsThePutAtItsDeadline)
{
    constexpr int kDeadlineMs = 1000;
    QByteArray endlessGreeting;
    while (endlessGreeting.size() < 4000)
        endlessGreeting += "220-Welcome, this takes a while\r\n";
    const struct {
        const char* name;
        QByteArray whole;
        QByteArray trickled;
    } cases[] = {
        {"silent", "", ""},
        {"trickled greeting", "", endlessGreeting},
        // The answer to USER comes with the greeting, before it is asked.
        {"logged in, then trickled", "220 ready\r\n331 password\r\n", "230-" + endlessGreeting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SlowServer server(c.whole, c.trickled, 200);
        ASSERT_TRUE(server.listening);
        QBuffer source;
        source.setData("ten bytes!");
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        FtpPut put;
        put.SetAnswerDeadline(kDeadlineMs);
        bool finished = false;
        QObject::connect(&put, &FtpPut::finished, [&] { finished = true; });
        QUrl url(QStringLiteral("ftp://127.0.0.1:%1/in/put.bin").arg(server.Port()));
        url.setUserName(QStringLiteral("reporter"));
        url.setPassword(QStringLiteral("secret"));
        QElapsedTimer clock;
        clock.start();
        put.Start(url, &source);
        ASSERT_TRUE(WaitFor([&] { return finished; }, 20000)) << "still waiting after 20 s";
        EXPECT_GE(clock.elapsed(), kDeadlineMs);
        EXPECT_EQ(put.ErrorText(), QStringLiteral("The server stopped answering."));
        EXPECT_TRUE(WaitFor([&] { return server.closedByClient == 1; }, 10000)) << "the connection stayed";
    }
}

TEST_F(FtpUpload, StopWhileRendering)
{
    const QString path = Recording(QStringLiteral("talk.wav"));
    ASSERT_TRUE(WriteRecording(path, 5.0));
    StoreDefaultServer(server.Address(), QStringLiteral("in"), kUser, kPassword);
    Upload* upload = OpenStamped(path);
    // Stop is pressed as soon as Send lets events run.
    QTimer::singleShot(0, upload, [upload] {
        QTest::mouseClick(upload->findChild<QPushButton*>(QStringLiteral("Stop")), Qt::LeftButton);
    });
    ASSERT_TRUE(SendAndWait(upload));
    EXPECT_EQ(Status(), QStringLiteral("Stopped"));
    EXPECT_EQ(Child<QProgressBar>(upload, "progressBar")->value(), 0);
    EXPECT_TRUE(TransferFolderEntries().isEmpty());
    EXPECT_FALSE(QFile::exists(ServerFile(QStringLiteral("in/talk.aac"))));
    EXPECT_TRUE(Child<QPushButton>(upload, "Send")->isEnabled());
}

// A put that lasts: a slow server, and what ends it while it runs.
class SlowFtpUpload : public FtpUpload {
protected:
    void SetUp() override
    {
        UploadStore::SetUp();
        root = Folder(QStringLiteral("server"));
        QDir().mkpath(root + QStringLiteral("/in"));
        ASSERT_TRUE(server.Start(root, Folder(QStringLiteral("ftpserver.log")), 32 * 1024));
    }

    // A WAVE transfer of about 1 MB running, some of it taken.
    Upload* StartSlowPut()
    {
        const QString path = Recording(QStringLiteral("long.wav"));
        EXPECT_TRUE(WriteRecording(path, 10.0));
        store->setValue(QStringLiteral("Upload/FTP/codec"), int(CodecL16));
        StoreDefaultServer(server.Address(), QStringLiteral("in"), kUser, kPassword);
        Upload* upload = OpenStamped(path);
        QTest::mouseClick(Child<QPushButton>(upload, "Send"), Qt::LeftButton);
        QProgressBar* progress = Child<QProgressBar>(upload, "progressBar");
        EXPECT_TRUE(WaitFor(
            [&] { return Status() == QStringLiteral("Uploading: long.wav") && progress->value() > 0; },
            kPutDeadlineMs));
        EXPECT_EQ(upload->state(), Upload::State::Sending);
        EXPECT_EQ(Child<QPushButton>(upload, "Exit")->text(), QStringLiteral("Hide"));
        return upload;
    }
};

TEST_F(SlowFtpUpload, StopWhilePuttingReturnsToIdle)
{
    Upload* upload = StartSlowPut();
    // While it puts, a new play file, a new showing and a new language leave
    // the running transfer alone.
    QLineEdit* fileName = Child<QLineEdit>(upload, "filename");
    upload->init(Recording(QStringLiteral("other.wav")));
    upload->hide();
    upload->show();
    upload->Retranslate();
    EXPECT_EQ(fileName->text(), QStringLiteral("long"));
    EXPECT_EQ(Status(), QStringLiteral("Uploading: long.wav"));
    EXPECT_EQ(Child<QPushButton>(upload, "Exit")->text(), QStringLiteral("Hide"));
    EXPECT_FALSE(Child<QPushButton>(upload, "Send")->isEnabled());
    QTest::mouseClick(Child<QPushButton>(upload, "Stop"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([upload] { return upload->state() == Upload::State::Idle; }, kPutDeadlineMs));
    ExpectAccountlessError(Status(), kPassword);
    EXPECT_EQ(Child<QPushButton>(upload, "Exit")->text(), QStringLiteral("Done"));
    EXPECT_TRUE(Child<QPushButton>(upload, "Send")->isEnabled());
    EXPECT_TRUE(TransferFolderEntries().isEmpty());
}

TEST_F(SlowFtpUpload, AServerGoneDuringThePutIsAnFtpError)
{
    Upload* upload = StartSlowPut();
    // Only the closed connection can end the put within the wait: the limit
    // for a silent server is far beyond it.
    upload->SetStallLimit(10 * kPutDeadlineMs);
    // Hidden, the put goes on; then its server goes away.
    QTest::mouseClick(Child<QPushButton>(upload, "Exit"), Qt::LeftButton);
    upload->hide();
    EXPECT_EQ(upload->state(), Upload::State::Sending);
    server.Stop();
    ASSERT_TRUE(WaitFor([upload] { return upload->state() == Upload::State::Idle; }, kPutDeadlineMs))
        << Status().toStdString();
    ExpectAccountlessError(Status(), kPassword);
    EXPECT_TRUE(Status().contains(QStringLiteral("closed"))) << Status().toStdString();
    EXPECT_FALSE(QFile::exists(ServerFile(QStringLiteral("in/long.wav"))) &&
                 QFileInfo(ServerFile(QStringLiteral("in/long.wav"))).size() == 44 + 10 * 48000 * 2);
    EXPECT_TRUE(TransferFolderEntries().isEmpty());
}

// A server that stops taking data and answering (its process stopped): the
// put is given up after the limit for a silent server (shortened here).
TEST_F(SlowFtpUpload, AServerThatStopsAnsweringIsAnFtpError)
{
    Upload* upload = StartSlowPut();
    upload->SetStallLimit(1000);
    ASSERT_EQ(kill(server.child.Pid(), SIGSTOP), 0);
    const bool ended = WaitFor([upload] { return upload->state() == Upload::State::Idle; }, kPutDeadlineMs);
    kill(server.child.Pid(), SIGCONT);
    ASSERT_TRUE(ended) << Status().toStdString();
    EXPECT_EQ(Status(), QStringLiteral("FTP error: The server stopped answering."));
    EXPECT_TRUE(Child<QPushButton>(upload, "Send")->isEnabled());
    EXPECT_TRUE(TransferFolderEntries().isEmpty());
}

} // namespace
