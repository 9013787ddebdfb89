// The story upload dialog driven as a reporter would, against the tests' own
// story service: the account list, adding files, sending, failures with the
// retry countdown and the stop after five retries, a failed completion,
// cancel, the history and its retrieval. No secret ever reaches the status
// line or a trace.
#include "host/credentials/machinekey.h"
#include "stations/options.h"
#include "storyfixture.h"
#include "storyserver.h"
#include "upload/chunkclient.h"
#include "upload/story/uploadft.h"
#include "windowbase/processvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace storyfixture;

namespace {

StoryServer* server = nullptr;
QTemporaryDir* keyFolder = nullptr;
QStringList traces;

// The message handler installed for the whole suite keeps only the message text and drops its type
// and context. Nothing is printed while tests run, and TearDown can scan every trace for secrets.
void KeepTrace(QtMsgType, const QMessageLogContext&, const QString& message)
{
    traces << message;
}

// The account list answer starts with text before the JSON object, so the dialog must find the
// object itself. The tests expect exactly News, Sport and Culture as targets from it: the "public"
// entry and the "ACC-1" entry (a case different from "acc-1") are kept, and "Hidden" for acc-2 is
// left out. MaxTotalSizeInGb 2 is the limit the quota test measures against. ExpirationInDays 3
// comes back as the story's expiryDays.
const QByteArray kAccounts = "garbage before the object {\"MaxTotalSizeInGb\": 2, \"ExpirationInDays\": 3, "
                             "\"accounts\": [{\"name\": \"desk@radio.example\", \"account\": \"acc-1\"}, "
                             "{\"name\": \"other\", \"account\": \"acc-2\"}], "
                             "\"lra\": [{\"account\": \"public\", \"targets\": [\"News\"]}, "
                             "{\"account\": \"ACC-1\", \"targets\": [\"Sport\", \"Culture\"]}, "
                             "{\"account\": \"acc-2\", \"targets\": [\"Hidden\"]}]}";

// Each test gets a fresh scratch folder, a settings file aimed at the suite's story server and a
// dialog already opened on it. TearDown fails the test if any secret shows up in a trace or in any
// status text seen.
class StoryDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The window tests' main hides the desktop's data folders; the MIME
        // database lives there.
        setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
        keyFolder = new QTemporaryDir;
        SetMachineIdentifier(MachineKeySource{QByteArray(), keyFolder->path(), QString()});
        server = new StoryServer;
        // The server must be running before any dialog is made, because SetUp writes its roots
        // into the settings.
        ASSERT_TRUE(server->Start());
        // The message handler is installed last, so traces kept from here on belong to the tests.
        // It is removed first in TearDownTestSuite, before the server and folder are deleted.
        qInstallMessageHandler(KeepTrace);
    }
    static void TearDownTestSuite()
    {
        qInstallMessageHandler(nullptr);
        delete server;
        delete keyFolder;
        // The pointer is reset after the delete, so a later SetUp stops at its ASSERT_NE rather
        // than using a deleted server.
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(server, nullptr);
        // Forget drops the requests of earlier tests, so every Requests count in a test starts at
        // zero. The default account list is set again because some tests replace it.
        server->Forget();
        server->SetAccounts(kAccounts);
        ASSERT_TRUE(scratch.isValid());
        // The settings live in a new ini file under scratch, so nothing carries over between
        // tests. Both service roots point at the test server, plain and TLS.
        store = std::make_unique<QSettings>(scratch.path() + "/settings.ini", QSettings::IniFormat);
        store->setValue(UploadKey::FtServiceRoot, server->Root());
        store->setValue(UploadKey::FtPlainRoot, server->PlainRoot());
        store->setValue("Upload/FT/Organisation", "Radio.example");
        store->setValue("Upload/FT/FamilyName", "Berg");
        store->setValue("Upload/FT/GivenName", "Anna");
        store->setValue("Upload/FT/TelephoneNumber", "+41 1");
        UserAgent = "ZuvoLiveSE(_4.2.1_)Linux";
        folder = scratch.path() + "/veyft";
        // Every test starts with a dialog already opened on the story folder.
        MakeDialog();
    }
    void TearDown() override
    {
        // Each secret is checked against every kept trace and every status text recorded by
        // Status. A failure prints the text that held it.
        for (const QString& secret : Secrets())
            for (const QString& text : traces + shown)
                EXPECT_FALSE(text.contains(secret)) << text.toStdString();
        traces.clear();
        dialog.reset();
    }
    void MakeDialog(bool withPassword = true)
    {
        // Any earlier dialog is replaced here. A retry tick of 10 keeps retry countdowns short
        // unless a test sets its own.
        dialog = std::make_unique<uploadFT>(*store);
        dialog->SetRetryTick(10);
        // Without a password, GetFTCredentials stays unconnected so a test can connect its own
        // slot. The direct connection fills the pointer before the emit returns.
        if (withPassword)
            QObject::connect(dialog.get(), &uploadFT::GetFTCredentials, dialog.get(),
                             [](QString* pw) { *pw = QString::fromLatin1(kServicePassword); }, Qt::DirectConnection);
        dialog->Open(folder);
        // Opening is done once the account list has produced targets or a status text has
        // appeared, whichever comes first.
        ASSERT_TRUE(WaitFor([&] { return dialog->replicators->topLevelItemCount() > 0 || !Status().isEmpty(); }));
    }
    QStringList Secrets() const
    {
        QStringList secrets{kServicePassword};
        for (const QJsonObject& request : server->Requests("auth/upload"))
            secrets << request["headers"].toObject()["X-VINDO-TOKEN"].toString();
        // Empty entries are dropped because every text contains the empty string, which would fail
        // every test.
        secrets.removeAll(QString());
        return secrets;
    }
    QString Status()
    {
        const QString text = dialog->status->text();
        // Each new status text is recorded, with consecutive repeats skipped. Polling through
        // Status therefore keeps the intermediate texts TearDown checks, as far as a poll saw
        // them.
        if (shown.isEmpty() || shown.last() != text)
            shown << text;
        return text;
    }
    bool WaitForStatus(const QString& text)
    {
        return WaitFor([&] { return Status() == text; });
    }
    // A story ready to send: a file, title, location, one target chosen.
    void Prepare(const QString& name = "take.mp3", int size = 30000)
    {
        // The flag is false so the file is added to the current story.
        dialog->init(WriteFile(scratch.path() + "/in/" + name, Pattern(size, 1)), false);
        dialog->thema->setText("Flood");
        // setText does not emit editingFinished, so each slot is called by hand for the dialog to
        // take the title and the location.
        dialog->on_thema_editingFinished();
        dialog->city->setText("Basel");
        dialog->on_city_editingFinished();
        // The first target is selected; with the default account list that is News.
        dialog->replicators->topLevelItem(0)->setSelected(true);
    }

    // Members are destroyed in reverse order. The dialog goes before the settings it was built on,
    // and both go before scratch removes its folder.
    QTemporaryDir scratch;
    QString folder;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<uploadFT> dialog;
    QStringList shown;
};

TEST_F(StoryDialog, AccountListAndAStorySentToTheEnd)
{
    QStringList targets;
    for (int i = 0; i < dialog->replicators->topLevelItemCount(); ++i)
        targets << dialog->replicators->topLevelItem(i)->text(0);
    // The target list keeps the order of the account list. Stop and Send start disabled because
    // there is no story yet.
    EXPECT_EQ(targets, (QStringList{"News", "Sport", "Culture"}));
    EXPECT_FALSE(dialog->Stop->isEnabled());
    EXPECT_FALSE(dialog->Send->isEnabled());

    Prepare();
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(dialog->Send->isEnabled());
    EXPECT_EQ(dialog->Send->text(), "Send");
    EXPECT_TRUE(dialog->Cancel->isHidden());
    ASSERT_EQ(dialog->fileList->topLevelItemCount(), 1);
    // The MIME type is detected from the file, audio/mpeg for the mp3.
    EXPECT_EQ(dialog->fileList->topLevelItem(0)->text(2), "audio/mpeg");
    EXPECT_EQ(dialog->Story().notificationList, "News");
    // notificationList holds the selected target. expiryDays comes from ExpirationInDays in the
    // account list.
    EXPECT_EQ(dialog->Story().expiryDays, 3);

    dialog->Send->click();
    ASSERT_TRUE(WaitForStatus("Ready, Story sent successfully")) << Status().toStdString();
    EXPECT_FALSE(dialog->Stop->isEnabled());
    // A finished story empties the file list. The service saw one completion, answered with 200.
    EXPECT_EQ(dialog->fileList->topLevelItemCount(), 0);
    EXPECT_EQ(server->Requests("auth/done").size(), 1);
    EXPECT_EQ(server->Requests("auth/done")[0]["status"].toInt(), 200);

    dialog->tabWidget->setCurrentIndex(1);
    // The History tab lists the story with its state ("Send") and its title.
    ASSERT_EQ(dialog->History->topLevelItemCount(), 1);
    EXPECT_EQ(dialog->History->topLevelItem(0)->text(2), "Send");
    EXPECT_EQ(dialog->History->topLevelItem(0)->text(3), "Flood");
    // A sent story comes back with its descriptive data only.
    dialog->on_History_itemClicked(dialog->History->topLevelItem(0), 0);
    EXPECT_EQ(Status(), "Meta data retrieved from story Flood");
    EXPECT_EQ(dialog->thema->text(), "Flood");
    EXPECT_EQ(dialog->fileList->topLevelItemCount(), 0);
    // Retrieving a history entry switches back to the first tab.
    EXPECT_EQ(dialog->tabWidget->currentIndex(), 0);
}

// Each entry of the codec box converts with its codec, kept for the next story.
TEST_F(StoryDialog, CodecBoxKeepsTheCodecOfEachEntry)
{
    EXPECT_EQ(dialog->codec->count(), 3);
    const int entries[] = {3, 0, 10};  // AAC-HE, MP2, linear PCM in a WAV file
    for (int row = 0; row < 3; ++row) {
        dialog->codec->setCurrentIndex(row);
        // on_thema_editingFinished stores the chosen row's codec number under Upload/codec, so the
        // setting follows each change of the box.
        dialog->on_thema_editingFinished();
        EXPECT_EQ(store->value("Upload/codec").toInt(), entries[row]) << row;
    }
}

TEST_F(StoryDialog, RetryCountdownAndStopAfterFiveRetries)
{
    Prepare();
    // The server fails 100 token requests, more than the dialog will try, so every attempt fails.
    server->FailNext("token", 100);
    // A tick of 300 ms keeps the countdown slow enough for the polls to see 55 and then 50
    // seconds.
    dialog->SetRetryTick(300);
    dialog->Send->click();
    ASSERT_TRUE(WaitForStatus("Error at upload request, Server replied: Service Unavailable"));
    ASSERT_TRUE(WaitForStatus("Error: Trying again in 55 seconds"));
    ASSERT_TRUE(WaitForStatus("Error: Trying again in 50 seconds"));
    // A tick of 1 lets the remaining countdowns run out quickly. Stop goes disabled once the
    // retries end, and the last failure stays on the status line.
    dialog->SetRetryTick(1);
    ASSERT_TRUE(WaitFor([&] { return !dialog->Stop->isEnabled(); }));
    EXPECT_EQ(Status(), "Error at upload request, Server replied: Service Unavailable");
    EXPECT_EQ(server->Requests("token").size(), 6) << "the first try and five retries";
}

TEST_F(StoryDialog, StopDuringTheRetryWait)
{
    Prepare();
    server->FailNext("upload", 1);
    // A tick of 60000 keeps the retry far off, so Stop lands during the wait.
    dialog->SetRetryTick(60000);
    dialog->Send->click();
    ASSERT_TRUE(WaitForStatus("Error at upload, Server replied: Service Unavailable"));
    dialog->Stop->click();
    // Stopping after a token was issued offers Resend and Cancel. The file list stays locked.
    EXPECT_EQ(Status(), "Transfer stopped by user");
    EXPECT_EQ(dialog->Send->text(), "Resend");
    EXPECT_FALSE(dialog->Cancel->isHidden());
    EXPECT_TRUE(dialog->Send->isEnabled());
    EXPECT_FALSE(dialog->fileList->isEnabled()) << "the story is frozen once it has a token";

    // Resend continues with the chunk in flight, without forceNew.
    dialog->Send->click();
    ASSERT_TRUE(WaitForStatus("Ready, Story sent successfully")) << Status().toStdString();
    // The story still holds its token, so the last token request is sent without forceNew.
    EXPECT_FALSE(server->Requests("token").last()["form"].toObject().contains("forceNew"));
}

TEST_F(StoryDialog, AFailedCompletionLeavesTryResend)
{
    Prepare();
    // Only the completion fails, once. The dialog does not retry it.
    server->FailNext("done", 1);
    dialog->Send->click();
    ASSERT_TRUE(WaitForStatus("Error at upload, Server replied: Service Unavailable"));
    ASSERT_TRUE(WaitFor([&] { return !dialog->Stop->isEnabled(); }));
    EXPECT_EQ(dialog->Send->text(), "Try Resend");
    // After a failed completion, the token is cleared and the file goes back to chunk 0,
    // unfinished. "Try Resend" then starts the story from the beginning.
    EXPECT_TRUE(dialog->Story().token.isEmpty());
    ASSERT_EQ(dialog->Story().files.size(), 1u);
    EXPECT_EQ(dialog->Story().files[0]->lastChunkId, 0);
    EXPECT_FALSE(dialog->Story().files[0]->finished);
}

TEST_F(StoryDialog, AccountListsWithoutTargets)
{
    const struct {
        QByteArray document;
        const char* status;
    } cases[] = {
        {"{\"accounts\": [], \"lra\": [{\"account\": \"acc-2\", \"targets\": [\"Hidden\"]}]}", "LRA list read error"},
        {"no object here", "LRA list empty response"},
        {"[1, 2]", "LRA list empty response"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server->SetAccounts(c.document);
        // Each case makes a new dialog, and its wait ends once the status has appeared.
        MakeDialog();
        EXPECT_TRUE(WaitForStatus(c.status));
        EXPECT_EQ(dialog->replicators->topLevelItemCount(), 0);
    }
    server->FailNext("lra", 1);
    MakeDialog();
    EXPECT_TRUE(WaitForStatus("Error at LRA list request, Server replied: Service Unavailable"));
}

// An answer read whole (the token's, the account list's) larger than an
// answer can be is given up, not read into memory: a broken or hostile
// server makes the request fail like any other fault.
TEST_F(StoryDialog, OversizedAnswersAreGivenUp)
{
    const struct {
        const char* route;
        const char* status;
    } cases[] = {
        {"lra", "Error at LRA list request, Server replied: Answer too long"},
        {"token", "Error at upload request, Server replied: Answer too long"},
    };
    // Spaces a JSON reader would pass over, more than the limit.
    const int spaces = kChunkAnswerBodyLimit + 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        server->Forget();
        server->PadAnswers(c.route, spaces);
        MakeDialog();
        if (QByteArray(c.route) == "token") {
            Prepare();
            // The token case needs a story to send. A tick of 1 runs through the retries quickly,
            // and the wait ends when Stop is disabled.
            dialog->SetRetryTick(1);
            dialog->Send->click();
            ASSERT_TRUE(WaitFor([&] { return !dialog->Stop->isEnabled(); }));
        }
        EXPECT_TRUE(WaitForStatus(c.status)) << Status().toStdString();
        // The request did reach the server, so the failure came from the size of the answer.
        EXPECT_FALSE(server->Requests(c.route).isEmpty());
    }
}

TEST_F(StoryDialog, AnUntrustedCertificateIsNeverIgnored)
{
    const QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    QSslConfiguration stranger = trusting;
    // With an empty CA list, the test server's certificate is not trusted.
    stranger.setCaCertificates({});
    QSslConfiguration::setDefaultConfiguration(stranger);
    server->Forget();
    MakeDialog();
    // MakeDialog has already waited for a status, so the account list request ran under the
    // untrusting configuration. Restoring the default here keeps the other tests unaffected.
    QSslConfiguration::setDefaultConfiguration(trusting);
    EXPECT_TRUE(WaitFor([&] { return Status().startsWith("Error at LRA list request, Server replied: "); }))
        << Status().toStdString();
    EXPECT_EQ(dialog->replicators->topLevelItemCount(), 0);
    // The server recorded no request, so the connection was refused before any data went over it.
    EXPECT_TRUE(server->Requests("lra").isEmpty()) << "nothing went over the unchecked connection";
}

TEST_F(StoryDialog, QuotaTextAndColour)
{
    Prepare();
    const struct {
        qulonglong bytes;
        const char* text;
        const char* colour;
    } cases[] = {
        {3ull << 29, "1.50 GB used / 0.50 GB remaining", "#000000"},
        {5ull << 29, "2.50 GB used / -0.50 GB remaining", "#ff0000"},
    };
    for (const auto& c : cases) {
        // fileSize is kept as text, so the quota is computed from the number written into it.
        dialog->Story().files[0]->fileSize = QString::number(c.bytes);
        dialog->on_removeFile_clicked(); // nothing selected: the quota is shown again
        EXPECT_TRUE(dialog->quota->text().contains(c.text)) << dialog->quota->text().toStdString();
        EXPECT_TRUE(dialog->quota->text().contains(QString("color:") + c.colour));
    }
    // A story over the quota cannot be sent.
    EXPECT_FALSE(dialog->Send->isEnabled()) << "over the limit";
}

TEST_F(StoryDialog, ProgramsAreRefusedByContent)
{
    QFile elf("/bin/true");
    ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
    // A program saved with a .wav name tests that files are refused by content, not by extension.
    const QString program = WriteFile(scratch.path() + "/in/program.wav", elf.readAll());
    const QString script = WriteFile(scratch.path() + "/in/run.txt", "#!/bin/sh\necho hello\n");
    const QString wav = WavFile(scratch.path() + "/in/take.wav", 1, 48000, 4800);
    // The WAV with the owner's execute bit set is still added, so the permission bits do not make
    // a file count as a program.
    QFile::setPermissions(wav, QFile::permissions(wav) | QFileDevice::ExeOwner);
    const QString empty = WriteFile(scratch.path() + "/in/empty.mp3", QByteArray());
    const struct {
        QString path;
        const char* status;
    } cases[] = {
        {program, "Error: transmission of executable not supported"},
        {script, "Error: transmission of executable not supported"},
        {empty, "Error: File empty.mp3 is empty"},
        {wav, "File added"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        dialog->init(c.path, false);
        EXPECT_EQ(Status(), c.status);
    }
    // Of the four files, only the WAV reaches the list.
    ASSERT_EQ(dialog->fileList->topLevelItemCount(), 1);
    EXPECT_EQ(dialog->fileList->topLevelItem(0)->text(0), "take.wav");
    // The same path again adds nothing; init with the flag leaves a story alone.
    dialog->init(wav, false);
    dialog->init(WriteFile(scratch.path() + "/in/more.mp3", Pattern(10, 2)), true);
    EXPECT_EQ(dialog->fileList->topLevelItemCount(), 1);
}

TEST_F(StoryDialog, CancelHistoryAndRetrieve)
{
    Prepare();
    server->FailNext("upload", 1);
    // A tick of 60000 holds the retry so Stop and then Cancel can be clicked during the wait.
    dialog->SetRetryTick(60000);
    dialog->Send->click();
    ASSERT_TRUE(WaitForStatus("Error at upload, Server replied: Service Unavailable"));
    dialog->Stop->click();
    ASSERT_FALSE(dialog->Cancel->isHidden());
    dialog->Cancel->click();
    EXPECT_EQ(Status(), "Story Cancelled");
    // Cancel empties the story and turns Resend back into Send.
    EXPECT_EQ(dialog->fileList->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->Send->text(), "Send");

    dialog->tabWidget->setCurrentIndex(1);
    ASSERT_EQ(dialog->History->topLevelItemCount(), 1);
    EXPECT_EQ(dialog->History->topLevelItem(0)->text(2), "Cancelled");
    dialog->on_History_itemClicked(dialog->History->topLevelItem(0), 0);
    EXPECT_EQ(Status(), "Meta data retrieved from story Flood");
    // Unlike a sent story, a cancelled one comes back with its files, without a token and at chunk
    // 0. Send then starts it fresh and completes it.
    ASSERT_EQ(dialog->fileList->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog->Story().token.isEmpty());
    EXPECT_EQ(dialog->Story().files[0]->lastChunkId, 0);
    EXPECT_TRUE(dialog->Send->isEnabled());
    dialog->Send->click();
    ASSERT_TRUE(WaitForStatus("Ready, Story sent successfully")) << Status().toStdString();
}

TEST_F(StoryDialog, PlainHttpWarnings)
{
    dialog->plainHttp->setChecked(true);
    // Ticking plain HTTP warns at once.
    EXPECT_EQ(Status(), "Warning: Plain HTTP sends the files and the transfer token without encryption");
    // With the service root itself set to plain HTTP, a new dialog warns that the service is
    // reached without encryption.
    store->setValue(UploadKey::FtServiceRoot, server->PlainRoot());
    MakeDialog();
    ASSERT_TRUE(WaitForStatus("Warning: the story service is reached without encryption"));
}

// The password comes from the settings dialog's slot, connected directly, at
// every init: the plain credential it holds, or nothing.
TEST_F(StoryDialog, PasswordFromTheSettingsDialog)
{
    const struct {
        const char* credential;
        const char* status;
    } cases[] = {
        {kServicePassword, "Ready, Story sent successfully"},
        {"", "Error at upload request, Server replied: Unauthorized"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server->Forget();
        // The options object works on the same settings and holds the credential for its
        // GetFTCredentials slot.
        Options options(*store);
        options.ftCredential = QString::fromLatin1(c.credential);
        MakeDialog(false);
        // The connection is made before Prepare, because the password is fetched when Prepare
        // calls init.
        QObject::connect(dialog.get(), &uploadFT::GetFTCredentials, &options, &Options::GetFTCredentials,
                         Qt::DirectConnection);
        Prepare();
        EXPECT_EQ(dialog->Story().password, QString::fromLatin1(c.credential));
        dialog->SetRetryTick(1);
        dialog->Send->click();
        ASSERT_TRUE(WaitFor([&] { return !dialog->Stop->isEnabled(); }));
        // An empty credential is rejected by the server as Unauthorized.
        EXPECT_EQ(Status(), c.status);
        const QList<QJsonObject> tokens = server->Requests("token");
        ASSERT_FALSE(tokens.isEmpty());
        // The first token request carried exactly the credential the slot gave, empty included.
        EXPECT_EQ(tokens[0]["form"].toObject()["password"].toString(), c.credential);
        // The dialog is destroyed inside the loop, before the options its connection points at go
        // out of scope, and before the next case makes a new one.
        dialog.reset();
    }
}

TEST_F(StoryDialog, PicturesOnAnXDisplay)
{
    const QByteArray target = qgetenv("ZUVO_SCREENSHOT_DIR");
    // Without the environment variable naming a folder, the test is skipped.
    if (target.isEmpty())
        GTEST_SKIP() << "pictures only on a virtual X display";
    Prepare("My take.mp3");
    dialog->init(WriteFile(scratch.path() + "/in/photo.jpg", "\xff\xd8\xff\xe0" + Pattern(5000, 3)), false);
    dialog->comments->setPlainText("Water rising at the old bridge");
    // With nothing selected, removeFile only refreshes the quota line before the picture.
    dialog->on_removeFile_clicked();
    dialog->show();
    // The wait lets the window paint before grab takes the picture.
    QTest::qWait(300);
    QDir().mkpath(QString::fromLocal8Bit(target));
    ASSERT_TRUE(dialog->grab().save(QString::fromLocal8Bit(target) + "/storyupload.png"));
    dialog->Send->click();
    ASSERT_TRUE(WaitForStatus("Ready, Story sent successfully"));
    dialog->tabWidget->setCurrentIndex(1);
    QTest::qWait(300);
    ASSERT_TRUE(dialog->grab().save(QString::fromLocal8Bit(target) + "/storyupload_history.png"));
}

} // namespace
