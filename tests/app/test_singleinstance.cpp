// One instance per user: the lock and its stale-owner take-over, the
// hand-over reader's bounds, and two real instances of the program.
#include "app/argumentmessage.h"
#include "app/handoverreader.h"
#include "app/restart.h"
#include "app/singleinstance.h"
#include "windowbase/messagebox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

namespace {

// How long a wait on the program (it starts, answers, writes, ends) may take
// before the program counts as stuck. Under the sanitizers on a loaded
// machine a start or an end alone can take over ten seconds; the deadline
// only ends a test whose program never gets there.
constexpr int kStuckMs = 60000;

// Runs the event loop until done() holds or deadlineMs passes.
template <typename Done>
bool WaitFor(Done done, int deadlineMs = kStuckMs)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Waits until a program's hand-over server at name accepts connections.
bool WaitForServer(const QString& name)
{
    return WaitFor(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(name);
            return probe.waitForConnected(100);
        });
}

// The hand-over server of the installed program, in this test's runtime folder.
QString InstalledServer()
{
    return QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + "/" + kInstanceKey;
}

// Starts program as the user would (its output passed on) and waits until it
// is ready: its hand-over server at server answers.
::testing::AssertionResult StartProgramAndWaitForServer(QProcess& process, const QString& server,
                                                        const QStringList& arguments = {},
                                                        const QString& program = QStringLiteral(ZUVO_PROGRAM))
{
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(kStuckMs))
        return ::testing::AssertionFailure() << program.toStdString() << " did not start";
    if (!WaitForServer(server))
        return ::testing::AssertionFailure() << "its server " << server.toStdString() << " never answered";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(SingleInstance, LockTakenOverFromAGoneOwner)
{
    QTemporaryDir folder;
    const QString key = QStringLiteral("guard-test");
    // A lock left by a process that no longer exists.
    {
        QFile stale(folder.path() + "/" + key + ".lock");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("999999\nzuvolive\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    SingleInstanceGuard first(key, folder.path());
    EXPECT_EQ(int(first.Start(BuildArgumentMessage({"p"}))), int(StartDecision::First));
    EXPECT_TRUE(first.Held());

    // While the first holds it and listens nowhere, a second start cannot hand
    // over and says so instead of vanishing (its hand-over gives up after its
    // connect time).
    SingleInstanceGuard second(key, folder.path());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(int(second.Start(BuildArgumentMessage({"p"}))), int(StartDecision::Unanswered));
    EXPECT_GE(clock.elapsed(), kHandOverTimeoutMs);
}

TEST(SingleInstance, ListenReplacesAStaleSocketFile)
{
    QTemporaryDir folder;
    const QString name = folder.path() + "/sock";
    QFile leftover(name);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    QLocalServer server;
    ASSERT_TRUE(ListenForHandOver(&server, name));
    // Owner-only socket.
    EXPECT_EQ(QFileInfo(name).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                 QFileDevice::ReadGroup | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
}

TEST(HandOverReader, Bounds)
{
    QTemporaryDir folder;
    const QString name = folder.path() + "/handover";
    QLocalServer server;
    ASSERT_TRUE(ListenForHandOver(&server, name));

    // What ends the read is told by the time-out each case gives: one far
    // beyond the wait's deadline where the peer's disconnect or the size
    // bound must end it, the usual one where only the time-out can.
    constexpr int kNever = 10 * 60 * 1000;
    struct Case {
        const char* what;
        QByteArray sent;
        bool disconnect;
        QByteArray expected;
        int timeoutMs;
    } cases[] = {
        {"whole message then disconnect", BuildArgumentMessage({"/p", "zuvo:x"}), true,
         BuildArgumentMessage({"/p", "zuvo:x"}), kNever},
        {"more than the longest message is cut", QByteArray(5000, 'q'), false,
         QByteArray(kArgumentMessageMaxSize, 'q'), kNever},
        {"a silent peer ends after the time-out", QByteArray(), false, QByteArray(), kHandOverTimeoutMs},
        {"part of a message from a peer that stays", QByteArray("\0\x02/p", 4), false, QByteArray("\0\x02/p", 4),
         kHandOverTimeoutMs},
    };
    for (const Case& c : cases) {
        QLocalSocket client;
        client.connectToServer(name);
        ASSERT_TRUE(client.waitForConnected(5000)) << c.what;
        ASSERT_TRUE(WaitFor([&] { return server.hasPendingConnections(); })) << c.what;
        QElapsedTimer clock;
        clock.start();
        auto* reader = new HandOverReader(server.nextPendingConnection(), c.timeoutMs);
        QByteArray got;
        bool finished = false;
        QObject::connect(reader, &HandOverReader::Finished, [&](QByteArray message) {
            got = message;
            finished = true;
        });
        if (!c.sent.isEmpty()) {
            client.write(c.sent);
            client.flush();
        }
        if (c.disconnect)
            client.disconnectFromServer();
        ASSERT_TRUE(WaitFor([&] { return finished; })) << c.what;
        EXPECT_EQ(got, c.expected) << c.what;
        if (c.timeoutMs != kNever) {
            EXPECT_GE(clock.elapsed(), c.timeoutMs * 9 / 10) << c.what << ": it ended before its time-out";
        }
        client.abort();
    }
}

namespace {

// The program started as the user would, with this test's HOME and XDG folders.
class TwoInstances : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     "/Morvansquellith/ZuvoLive-SE/";
        linkBook = dataFolder + "Phonebooks/URI.csv";
        QFile::remove(linkBook);
        server = InstalledServer();
        ASSERT_TRUE(StartProgramAndWaitForServer(first, server));
    }
    void TearDown() override
    {
        // SIGTERM ends it as closing its window would: status 0, settings written.
        first.terminate();
        if (!first.waitForFinished(kStuckMs)) {
            first.kill();
            first.waitForFinished(5000);
            ADD_FAILURE() << "the first instance did not end on SIGTERM";
            return;
        }
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
        QSettings settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                               "/Morvansquellith/ZuvoLive-SE.conf",
                           QSettings::NativeFormat);
        EXPECT_TRUE(settings.contains("Geometry/MainWindow"));
    }
    // The second start's exit code once it has ended by itself (-1 when it
    // crashed or was still running at a deadline for a stuck process).
    int SecondStart(const QStringList& arguments)
    {
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(ZUVO_PROGRAM), arguments);
        if (!second.waitForFinished(kStuckMs)) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }
    QByteArray LinkBook() const
    {
        QFile file(linkBook);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QProcess first;
    QString dataFolder, linkBook, server;
};

} // namespace

TEST_F(TwoInstances, ALinkReachesTheFirst)
{
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(linkBook); }));
    const QByteArray before = LinkBook();

    EXPECT_EQ(SecondStart({QStringLiteral("zuvo:studio.example:5004?Name=Studio%20K%C3%B6ln")}), 0);
    ASSERT_TRUE(WaitFor([&] { return LinkBook().contains("\"Studio K\xc3\xb6ln\",studio.example:5004,"); }))
        << LinkBook().toStdString();
    EXPECT_TRUE(LinkBook().startsWith(before));
    EXPECT_EQ(first.state(), QProcess::Running);

    // Without arguments nothing changes (and it still ends by itself).
    const QByteArray after = LinkBook();
    EXPECT_EQ(SecondStart({}), 0);
    // The hand-over is read asynchronously: give the first instance the time
    // a link would need, then check nothing arrived.
    EXPECT_EQ(SecondStart({QStringLiteral("zuvo:marker.example")}), 0);
    ASSERT_TRUE(WaitFor([&] { return LinkBook().contains("marker.example"); }));
    EXPECT_EQ(LinkBook().left(after.size()), after);
    EXPECT_EQ(LinkBook().count('\n'), after.count('\n') + 1);
}

namespace {

// What ps shows of a process: its arguments as they lie in its memory now.
QByteArray CommandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A link may carry a password, and a process's arguments are there for every
// user to read (ps) as long as it runs: once the program has read its link,
// only the link's scheme stays there, in the first start and in a second one
// alike, and the second's link still reaches the first.
TEST(SingleInstanceProgram, ALinksPasswordLeavesTheCommandLine)
{
    const QByteArray program = QByteArrayLiteral(ZUVO_PROGRAM);
    const QByteArray scheme = program + '\0' + "zuvo:";
    const QString linkBook = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             "/Morvansquellith/ZuvoLive-SE/Phonebooks/URI.csv";
    auto linked = [&](const char* name) {
        QFile book(linkBook);
        return book.open(QIODevice::ReadOnly) && book.readAll().contains(name);
    };
    const QByteArray run = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray firstSecret = "first-secret-" + run;
    const QByteArray secondSecret = "second-secret-" + run;

    QProcess first;
    ASSERT_TRUE(StartProgramAndWaitForServer(
        first, InstalledServer(), {QString::fromLatin1("zuvo:first.example:5004?Name=First&Password=" + firstSecret)}));
    ASSERT_TRUE(WaitFor([&] { return linked("\"First\""); })) << "the first start did not read its link";
    const QByteArray firstShown = CommandLine(first.processId());
    EXPECT_TRUE(firstShown.startsWith(scheme)) << firstShown.toStdString();
    EXPECT_FALSE(firstShown.contains(firstSecret)) << firstShown.toStdString();

    // A second start held before its hand-over (by a previous copy named in
    // its environment, which a restarted start waits for), its link read.
    QProcess previous;
    previous.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(previous.waitForStarted(kStuckMs));
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kRestartAfterVariable), QString::number(previous.processId()));
    second.setProcessEnvironment(environment);
    second.start(QString::fromLatin1(program),
                 {QString::fromLatin1("zuvo:second.example:5004?Name=Second&Password=" + secondSecret)});
    ASSERT_TRUE(second.waitForStarted(kStuckMs));
    QByteArray secondShown;
    ASSERT_TRUE(WaitFor([&] {
        secondShown = CommandLine(second.processId());
        return secondShown.startsWith(scheme) && !secondShown.contains(secondSecret);
    })) << secondShown.toStdString();
    EXPECT_EQ(second.state(), QProcess::Running) << "it did not wait";

    previous.kill();
    previous.waitForFinished(kStuckMs);
    if (!second.waitForFinished(kStuckMs)) {
        second.kill();
        second.waitForFinished(5000);
        ADD_FAILURE() << "the second start did not end";
    }
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitFor([&] { return linked("\"Second\""); })) << "the second start's link did not reach the first";
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(kStuckMs));
}

TEST(SingleInstanceProgram, StartsWhenTheLockOwnerIsGone)
{
    {
        QFile stale(InstalledServer() + ".lock");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("999999\nzuvolive\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    QProcess program;
    EXPECT_TRUE(StartProgramAndWaitForServer(program, InstalledServer()));
    EXPECT_EQ(program.state(), QProcess::Running);
    program.terminate();
    program.waitForFinished(kStuckMs);
}

TEST(SingleInstanceProgram, EndsAsOnClosingWhenTerminatedWhileStarting)
{
    // Its server listens before its window is built: a SIGTERM as soon as it
    // answers arrives while it is still starting. It ends as closing the
    // window would, leaving neither its lock nor its socket behind.
    const QString server = InstalledServer();
    QProcess program;
    ASSERT_TRUE(StartProgramAndWaitForServer(program, server));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(kStuckMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(server + ".lock"));
    EXPECT_FALSE(QFileInfo::exists(server));
}

TEST(SingleInstanceProgram, PortableFolderHandsOverToItsOwnInstance)
{
    // A copy of the program in a folder with the marker file keeps its data
    // there, and a second start from the same folder hands over to it.
    QTemporaryDir scratch;
    const QString folder = scratch.path() + "/Zuvo Portable";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + "/zuvolive";
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZUVO_PROGRAM), program));
    QFile marker(folder + "/vindoportableinstall");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QString basePath = QFileInfo(folder).canonicalFilePath() + "/";
    const QString server = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + "/" + InstanceKey(basePath);

    QProcess first;
    ASSERT_TRUE(StartProgramAndWaitForServer(first, server, {}, program));
    const QString linkBook = folder + "/Phonebooks/URI.csv";
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(linkBook); }));

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(program, {QStringLiteral("zuvo:portable.example?Name=Portable")});
    ASSERT_TRUE(second.waitForFinished(kStuckMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitFor([&] {
        QFile file(linkBook);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"Portable\",portable.example,");
    }));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(kStuckMs);
}

// The program's own folders hold credentials (settings), passwords
// (phonebooks) and recordings: a first start in an empty home makes them
// owner-only, and a start over folders an earlier build made open narrows
// them. Folders that are not the program's own (the home, the XDG bases that
// were there) stay as they were.
TEST(ProgramFolders, AreOwnerOnlyAfterAStart)
{
    struct Case {
        const char* name;
        bool earlierBuild; // the folders exist, mode 0755
    } cases[] = {{"empty home", false}, {"folders an earlier build made", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString root = home.path();
        const QString config = root + "/.config/Morvansquellith";
        const QString maker = root + "/.local/share/Morvansquellith";
        const QString data = maker + "/ZuvoLive-SE";
        ASSERT_TRUE(QDir().mkpath(root + "/run"));
        ASSERT_TRUE(QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        if (c.earlierBuild) {
            for (const QString& folder : {config, data, data + "/Phonebooks"}) {
                ASSERT_TRUE(QDir().mkpath(folder));
                ASSERT_TRUE(QFile::setPermissions(folder, open));
            }
            ASSERT_TRUE(QFile::setPermissions(root + "/.local", open));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", root);
        environment.insert("XDG_CONFIG_HOME", root + "/.config");
        environment.insert("XDG_DATA_HOME", root + "/.local/share");
        environment.insert("XDG_CACHE_HOME", root + "/.cache");
        environment.insert("XDG_RUNTIME_DIR", root + "/run");
        QProcess program;
        program.setProcessEnvironment(environment);
        ASSERT_TRUE(StartProgramAndWaitForServer(program, root + "/run/" + kInstanceKey));
        // The station list writes its two phonebooks once it is made.
        EXPECT_TRUE(WaitFor([&] { return QFile::exists(data + "/Phonebooks/URI.csv"); }));
        program.terminate();
        if (!program.waitForFinished(kStuckMs)) {
            program.kill();
            program.waitForFinished(5000);
            ADD_FAILURE() << "the program did not end on SIGTERM";
        }
        constexpr QFile::Permissions kModeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                 QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        for (const QString& folder : {config, maker, data, data + "/Phonebooks"})
            EXPECT_EQ(int(QFile::permissions(folder) & kModeBits), int(ownerOnly)) << folder.toStdString();
        EXPECT_EQ(int(QFile::permissions(config + "/ZuvoLive-SE.conf") & kModeBits),
                  int(QFile::ReadOwner | QFile::WriteOwner));
        if (c.earlierBuild)
            EXPECT_EQ(int(QFile::permissions(root + "/.local") & kModeBits), int(open)) << "not the program's own";
    }
}

TEST(SingleInstance, HandOverWaitsForAServerNotListeningYet)
{
    // The running instance holds its lock a moment before it listens; a
    // second start in that moment still hands over. The server here starts
    // listening only after the sender has begun trying.
    QTemporaryDir folder;
    const QString name = folder.path() + "/late";
    const QByteArray message = BuildArgumentMessage({"/p", "zuvo:late.example"});
    std::atomic<int> result{-1};
    std::thread sender([&] { result = HandOverMessage(name, message, kStuckMs) ? 1 : 0; });
    QLocalServer server;
    QTimer::singleShot(300, &server, [&] { ASSERT_TRUE(ListenForHandOver(&server, name)); });
    QByteArray got;
    QLocalSocket* peer = nullptr;
    const bool arrived = WaitFor([&] {
        if (!peer && server.hasPendingConnections())
            peer = server.nextPendingConnection();
        if (peer)
            got += peer->readAll();
        return got.size() >= message.size();
    });
    sender.join();
    EXPECT_TRUE(arrived);
    EXPECT_EQ(got, message);
    EXPECT_EQ(result.load(), 1);

    // Nobody listening at all: it gives up after its time.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(HandOverMessage(folder.path() + "/nobody", message, 300));
    EXPECT_GE(clock.elapsed(), 290);
}

// The restart after a restore: the old process's id in the environment makes
// the new one wait for its end; a link it was given never reaches the old one.
TEST(Restart, WaitsForTheNamedProcessToEnd)
{
    QProcess old;
    old.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(old.waitForStarted(kStuckMs));
    const QByteArray pid = QByteArray::number(old.processId());
    struct Case {
        const char* what;
        QByteArray value;
        bool endOld;
        bool waited;
    } cases[] = {
        {"nothing named", QByteArray(), false, true},
        {"not a number", "abc", false, true},
        {"a process that stays", pid, false, false},
        {"a process that ends", pid, true, true},
    };
    for (const Case& c : cases) {
        if (c.value.isEmpty())
            qunsetenv(kRestartAfterVariable);
        else
            qputenv(kRestartAfterVariable, c.value);
        std::thread ender;
        if (c.endOld) // ends while the wait runs; a zombie counts as ended
            ender = std::thread([pid] { ::kill(pid_t(pid.toLongLong()), SIGTERM); });
        EXPECT_EQ(WaitForRestartedFrom(c.endOld ? kStuckMs : 300), c.waited) << c.what;
        if (ender.joinable())
            ender.join();
        EXPECT_FALSE(qEnvironmentVariableIsSet(kRestartAfterVariable)) << c.what;
    }
    EXPECT_TRUE(ProcessHasEnded(old.processId()));
    old.waitForFinished(kStuckMs);
}

namespace {

// The state letter /proc shows for a process ('Z' for a zombie), 0 when gone.
char ProcessState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 0;
}

} // namespace

// The old instance ended by a signal: its first thread is a zombie at once,
// its other threads still run a moment with its lock and server. Until they
// are gone it has not ended, or the new process would hand its start to it.
TEST(Restart, AProcessWhoseFirstThreadEndedHasNotEnded)
{
    QProcess lingering;
    lingering.start(QStringLiteral(LINGERING_THREAD_PROGRAM), QStringList());
    ASSERT_TRUE(lingering.waitForStarted(kStuckMs));
    const qint64 pid = lingering.processId();
    ASSERT_TRUE(WaitFor([&] { return ProcessState(pid) == 'Z'; }));
    EXPECT_FALSE(ProcessHasEnded(pid));
    qputenv(kRestartAfterVariable, QByteArray::number(pid));
    EXPECT_FALSE(WaitForRestartedFrom(300));

    // Its last thread ends it: a zombie of no thread left (or gone) has ended.
    lingering.closeWriteChannel();
    EXPECT_TRUE(WaitFor([&] { return ProcessHasEnded(pid); }));
    EXPECT_TRUE(WaitFor([&] { return lingering.state() == QProcess::NotRunning; }));
    EXPECT_EQ(lingering.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lingering.exitCode(), 0);
}

TEST(Restart, TheNewProgramRunsAfterTheOldOneHasEnded)
{
    const QString server = InstalledServer();
    QProcess old;
    ASSERT_TRUE(StartProgramAndWaitForServer(old, server));

    QProcess restarted;
    restarted.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kRestartAfterVariable), QString::number(old.processId()));
    restarted.setProcessEnvironment(environment);
    restarted.start(QStringLiteral(ZUVO_PROGRAM), {QStringLiteral(ZUVO_PROGRAM)});
    ASSERT_TRUE(restarted.waitForStarted(kStuckMs));
    // Handing over would end it within a second: it waits instead.
    EXPECT_FALSE(restarted.waitForFinished(3000)) << "exit code " << restarted.exitCode();

    old.terminate();
    ASSERT_TRUE(old.waitForFinished(kStuckMs));
    // Now it is the one instance: its own server answers.
    EXPECT_TRUE(WaitFor([&] {
        QLocalSocket probe;
        probe.connectToServer(server);
        return restarted.state() == QProcess::Running && probe.waitForConnected(200);
    }));
    EXPECT_EQ(restarted.state(), QProcess::Running) << "exit code " << restarted.exitCode();
    restarted.terminate();
    EXPECT_TRUE(restarted.waitForFinished(kStuckMs));
}

// An old instance that does not end within the wait gets nothing: the new
// start neither hands its link to it nor runs beside it, but says in a
// message box that the previous copy has not ended, and ends once that is
// closed.
TEST(Restart, AnOldInstanceThatDoesNotEndIsReported)
{
    const QString server = InstalledServer();
    const QString linkBook = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             "/Morvansquellith/ZuvoLive-SE/Phonebooks/URI.csv";
    QProcess old;
    ASSERT_TRUE(StartProgramAndWaitForServer(old, server));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(linkBook); }));

    QProcess restarted;
    restarted.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kRestartAfterVariable), QString::number(old.processId()));
    restarted.setProcessEnvironment(environment);
    restarted.start(QStringLiteral(ZUVO_PROGRAM), {QStringLiteral("zuvo:stillrunning.example")});
    ASSERT_TRUE(restarted.waitForStarted(kStuckMs));
    // Its wait runs out (the old one stays), then it says so, or (the fault)
    // hands its link over and ends.
    QByteArray said;
    const bool reported = WaitFor(
        [&] {
            said += restarted.readAll();
            return said.contains("previous copy has not ended") || restarted.state() == QProcess::NotRunning;
        });
    said += restarted.readAll();
    EXPECT_TRUE(reported && said.contains("previous copy has not ended")) << said.toStdString();
    EXPECT_EQ(restarted.state(), QProcess::Running) << "it ended without its box: exit code " << restarted.exitCode();

    // Closing its box (here: a termination signal, which ends every loop)
    // ends it as a start that did not happen.
    restarted.terminate();
    if (!restarted.waitForFinished(kStuckMs)) {
        restarted.kill();
        restarted.waitForFinished(5000);
        ADD_FAILURE() << "the restarted program did not end on SIGTERM";
    }
    EXPECT_EQ(restarted.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(restarted.exitCode(), 1);
    QFile book(linkBook);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    EXPECT_FALSE(book.readAll().contains("stillrunning.example"));
    EXPECT_EQ(old.state(), QProcess::Running);
    old.terminate();
    EXPECT_TRUE(old.waitForFinished(kStuckMs));
    EXPECT_EQ(old.exitCode(), 0);
}

TEST(Restart, TheReportIsAWarningBoxThroughTheProgramsHook)
{
    struct Shown {
        QMessageBox::Icon icon;
        QString text;
    };
    std::vector<Shown> shown;
    SetMessageBoxRunner([&shown](QMessageBox* box) {
        shown.push_back({box->icon(), box->text()});
        return int(QMessageBox::Ok);
    });
    ReportRestartedFromStillRunning();
    SetMessageBoxRunner(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(shown[0].text.contains("previous copy has not ended")) << shown[0].text.toStdString();
}
