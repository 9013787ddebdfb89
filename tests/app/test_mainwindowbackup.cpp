// Backup and restore from the settings dialog through the main window: the
// boxes it shows (answered by the test's box runner), the archive in the
// data folder's place, and, after a restore, the program started again. The
// restore runs in a child run of this program, because it ends by starting
// the program anew; the restarted copy reports itself through a marker file.
#include "app/argumentmessage.h"
#include "app/installmode.h"
#include "app/mainwindow.h"
#include "app/restart.h"
#include "app/xplatform.h"
#include "stations/backuparchive.h"
#include "stations/options.h"
#include "tests/support/childprocess.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/types.h>

namespace {

const char kArchiveVariable[] = "ZUVO_TEST_RESTORE_ARCHIVE";
const char kMarkerVariable[] = "ZUVO_TEST_RESTART_MARKER";
const char kChildTest[] = "MainWindowData.DISABLED_RestoreAnsweredYes";
const QByteArray kPhonebook = "\"Name\",\"Address\"\r\n\"Studio Köln\",\"koeln.test:5004\"\r\n";

class MainWindowData : public ::testing::Test {
protected:
    std::unique_ptr<MainWindow> Make()
    {
        MainWindowStart start;
        start.argumentMessage = BuildArgumentMessage({"/p"});
        start.notifier = &notifier;
        start.settings = settings.get();
        return std::make_unique<MainWindow>(start);
    }
    // Every box as "title|text", each answered by answer(title).
    void RecordBoxes(const std::function<int(const QString&)>& answer)
    {
        SetMessageBoxRunner([this, answer](QMessageBox* box) {
            boxes << box->windowTitle() + "|" + box->text();
            return answer(box->windowTitle());
        });
    }
    void TearDown() override { SetMessageBoxRunner(nullptr); }

    xplatform notifier;
    // The installed mode's store, as main() makes it; it outlives each window.
    const std::unique_ptr<QSettings> settings = OpenSettingsStore(InstallMode{});
    QStringList boxes;
};

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The settings dialog's backup button hands the chosen file to the main
// window, which writes the archive and says where; a failure shows the
// archive's own text; no file chosen does nothing.
TEST_F(MainWindowData, BackupFromTheSettingsDialog)
{
    auto window = Make();
    Write(DataDirectory + "Phonebooks/local.csv", kPhonebook);
    QTemporaryDir folder;
    RecordBoxes([](const QString&) { return int(QMessageBox::Ok); });
    const struct {
        QString file;
        QStringList boxes;
    } cases[] = {
        {folder.filePath("Backup.zip"), {"Backup data done|All Data Saved to:\n" + folder.filePath("Backup.zip")}},
        {folder.filePath("Backup.zip/inside.zip"),
         {"Backup data error|Cannot create archive " + folder.filePath("Backup.zip/inside.zip")}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        boxes.clear();
        Q_EMIT window->options->signalBackupData(c.file);
        QCoreApplication::processEvents(); // a queued connection
        EXPECT_EQ(boxes, c.boxes) << c.file.toStdString();
    }
    QProcess unzip;
    unzip.start("unzip", {"-Z1", folder.filePath("Backup.zip")});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    // The station list's own phonebooks are there too.
    const QStringList entries = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(entries.contains("Phonebooks/local.csv")) << entries.join(" ").toStdString();
    EXPECT_TRUE(entries.contains("settings.ini.bak")) << entries.join(" ").toStdString();
}

// A restore answered Yes, in a child run: the data and the settings come
// back, the box says the program restarts, and it does.
TEST_F(MainWindowData, RestoreFromTheSettingsDialogRestartsTheProgram)
{
    QTemporaryDir folder;
    const QString data = folder.filePath("data") + "/";
    Write(data + "Phonebooks/local.csv", kPhonebook);
    QSettings store(folder.filePath("settings.ini"), QSettings::IniFormat);
    store.setValue("Options/SipUser", "restored reporter");
    BackupArchive backup(QStringLiteral("*.ini;*.csv;"));
    backup.DataDirectory = data;
    backup.SettingsStore = &store;
    const QString archive = folder.filePath("Backup_all.zip");
    ASSERT_TRUE(backup.Backup(archive)) << backup.errorText.toStdString();

    const QString marker = folder.filePath("restarted");
    const std::string log = folder.filePath("child.log").toStdString();
    // The run was started by a link with a password. The restart hands on
    // no arguments: the environment carries the test framework's flags to
    // the restarted copy, so that it runs this one case and nothing else.
    const std::string password = "restart-secret-" + std::to_string(QCoreApplication::applicationPid());
    testsupport::ChildProcess child;
    ASSERT_TRUE(testsupport::StartThisProgram(
        child, {}, kChildTest,
        {std::string(kArchiveVariable) + "=" + archive.toStdString(),
         std::string(kMarkerVariable) + "=" + marker.toStdString(), std::string("GTEST_FILTER=") + kChildTest,
         "GTEST_ALSO_RUN_DISABLED_TESTS=1"},
        log, {"zuvo:studio.example:5004?Name=Linked&Password=" + password}));
    const qint64 childPid = child.Pid();
    ASSERT_TRUE(child.Finish(120) && testsupport::ChildTestPassed(log, kChildTest)) << "see " << log;

    // The restarted copy writes its process id and the id of the run it
    // waited for, then its command line, and ends by itself.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(marker) && waited.elapsed() < 60000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(marker)) << "the program was not started again";
    const QByteArray written = Read(marker);
    const int lineEnd = written.indexOf('\n');
    ASSERT_GT(lineEnd, 0);
    const QByteArray commandLine = written.mid(lineEnd + 1);
    EXPECT_FALSE(commandLine.contains(password.c_str())) << commandLine.toStdString();
    EXPECT_EQ(commandLine.count('\0'), 1) << "the program alone: " << commandLine.toStdString();
    const QList<QByteArray> ids = written.left(lineEnd).split(' ');
    ASSERT_EQ(ids.size(), 2);
    const qint64 restarted = ids[0].toLongLong();
    EXPECT_EQ(ids[1].toLongLong(), childPid) << "the restarted copy learns whom to wait for";
    while (!ProcessHasEnded(restarted) && waited.elapsed() < 120000)
        QThread::msleep(20);
    if (!ProcessHasEnded(restarted))
        kill(pid_t(restarted), SIGKILL);
    EXPECT_TRUE(ProcessHasEnded(restarted));
}

// Run only as the child of the case above.
TEST_F(MainWindowData, DISABLED_RestoreAnsweredYes)
{
    const QString marker = qEnvironmentVariable(kMarkerVariable);
    ASSERT_FALSE(marker.isEmpty());
    if (qEnvironmentVariableIsSet(kRestartAfterVariable)) {
        // The restarted program: say so, with its command line, and end.
        Write(marker + ".part", QByteArray::number(QCoreApplication::applicationPid()) + " " +
                                    qgetenv(kRestartAfterVariable) + "\n" + Read("/proc/self/cmdline"));
        ASSERT_TRUE(QFile::rename(marker + ".part", marker));
        return;
    }
    auto window = Make();
    window->Settings().setValue("Options/SipUser", "someone else");
    QFile::remove(DataDirectory + "Phonebooks/local.csv");
    RecordBoxes([](const QString& title) {
        return title == "Restore data" ? int(QMessageBox::Yes) : int(QMessageBox::Ok);
    });
    const QString archive = qEnvironmentVariable(kArchiveVariable);
    Q_EMIT window->options->signalRestoreData(archive);
    QCoreApplication::processEvents(); // a queued connection
    EXPECT_EQ(boxes, QStringList({"Restore data|Are you sure to restore all data from:\n" + archive,
                                  "Restore data done|All Data Restored\n\nApplication needs to restart"}));
    EXPECT_EQ(Read(DataDirectory + "Phonebooks/local.csv"), kPhonebook);
    EXPECT_EQ(window->Settings().value("Options/SipUser").toString(), "restored reporter");
    EXPECT_FALSE(QFile::exists(DataDirectory + "settings.ini.bak"));
}

} // namespace
