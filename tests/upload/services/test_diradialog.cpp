// The DIRA uploader against the tests' own DIRA service on loopback: the
// show handling (version, login, box list, destinations), boxes with their
// file in chunks of 1 MiB, refusals, history, Basic authorization.
#include "engine/base/codectable.h"
#include "servicefixture.h"
#include "upload/chunkclient.h"
#include "upload/uploaddira.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace servicetest;

namespace {

// Three destinations in the service's order: only "Archiv" is marked default, and "Studio C" has
// no "default" member at all, so the list shown must put the default first whatever order the
// service uses.
const QByteArray kDestinations =
    R"([{"name": "Studio B", "default": false}, {"name": "Archiv", "default": true}, {"name": "Studio C"}])";

// Each test starts with the shared service's records cleared, a new settings store holding a DIRA
// account, and a fresh recording; the fixture owns the dialog so that both tests and TearDown can
// destroy it.
class DiraDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Service(), nullptr);
        // The one service outlives every test, so trust is reset here after
        // AddressesAndCertificates turns it off, and Forget drops the requests and replies earlier
        // tests left behind.
        Service()->Trust(true);
        Service()->Forget();
        Service()->Set("destinations.json", kDestinations);
        stores.reset(new ServiceStore);
        // The title's quotes and the remark's ampersand are later checked in the box body: the
        // quotes come out escaped and the ampersand stays as it is.
        QSettings& store = *stores->store;
        store.setValue("Upload/DIRA/URL", Service()->Address("dira"));
        store.setValue("Upload/DIRA/user", ScrambleCredential(kUser));
        store.setValue("Upload/DIRA/password", ScrambleCredential(kPassword));
        store.setValue("Upload/DIRA/author", "Anna Author");
        store.setValue("Upload/DIRA/organisation", "ORG");
        store.setValue("Upload/DIRA/title", "Evening \"special\"");
        store.setValue("Upload/DIRA/remarks", "r & r");
        // Stored in lower case, yet the shown test expects the list's "Evening" to become current.
        store.setValue("Upload/DIRA/box", "evening");
        store.setValue("Upload/DIRA/codec", 10);
        ASSERT_TRUE(WriteRecording(stores->Recording("interview.wav"), 1.0));
    }
    void TearDown() override
    {
        // The dialog goes first so it never outlives the settings store it was built from.
        dialog.reset();
        stores.reset();
    }

    uploadDIRA* Open(const QString& path)
    {
        // Replaces any earlier dialog and destroys it; the transfer folder is the one
        // TransferEntries inspects afterwards.
        dialog = std::make_unique<uploadDIRA>(*stores->store);
        dialog->SetTransferFolder(stores->Folder("transfer"));
        // The direct connection runs the slot inside the emit, so the two QString pointers are
        // filled before the dialog reads them; it is wired before init and show so any credential
        // request they make gets an answer.
        QObject::connect(dialog.get(), SIGNAL(GetUploadCredentials(QString*, QString*)), stores->Settings(),
                         SLOT(GetDIRAUploadCredentials(QString*, QString*)), Qt::DirectConnection);
        dialog->init(path);
        dialog->show();
        return dialog.get();
    }
    // Both waits pass only once login, the box list and all three destinations in kDestinations
    // have arrived; they use EXPECT, so a timeout is reported without ending the test.
    uploadDIRA* OpenLoggedIn()
    {
        Open(stores->Recording("interview.wav"));
        EXPECT_TRUE(WaitFor([&] { return Child<QComboBox>("boxes")->count() > 0; }));
        EXPECT_TRUE(WaitFor([&] { return Child<QTreeWidget>("destinations")->topLevelItemCount() == 3; }));
        return dialog.get();
    }
    template <typename T>
    T* Child(const char* name)
    {
        // Looks children up by object name; a missing one is reported with its name and comes back
        // null.
        T* child = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString Status() { return Child<QLabel>("status")->text(); }
    // The status must equal the expected text exactly; on a timeout the last status is printed,
    // and the result lets callers stop with ASSERT_TRUE.
    bool SendAndWait(const QString& expected)
    {
        QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
        const bool reached = WaitFor([&] { return Status() == expected; });
        EXPECT_TRUE(reached) << Status().toStdString();
        return reached;
    }
    static QJsonObject Body(const QJsonObject& request)
    {
        // The service records each body as a string; if it is not a JSON object this gives an
        // empty object, so contains() checks on it are false.
        return QJsonDocument::fromJson(request["body"].toString().toUtf8()).object();
    }

    std::unique_ptr<ServiceStore> stores;
    std::unique_ptr<uploadDIRA> dialog;
};

TEST_F(DiraDialog, ShowingLogsInAndFillsBoxesAndDestinations)
{
    // Saved destinations are joined with semicolons, trailing one included, so "Archiv" and
    // "Studio C" should come up selected and "Studio B" should not.
    stores->store->setValue("Upload/DIRA/destinations", "Archiv;Studio C;");
    OpenLoggedIn();
    EXPECT_EQ(Child<QLabel>("version")->text(), "AFT:4.2.1");
    EXPECT_EQ(dialog->accountId(), "acct-1");
    const QList<QJsonObject> logins = Service()->Requests("dira_login");
    ASSERT_EQ(logins.size(), 1);
    EXPECT_TRUE(logins[0]["authorized"].toBool());
    EXPECT_TRUE(logins[0]["headers"].toObject()["User-Agent"].toString().startsWith("ZuvoLiveSE"));
    // Only the requests marked for it carry the account.
    EXPECT_FALSE(Service()->Requests("dira_version").value(0)["hasAuthorization"].toBool());
    EXPECT_FALSE(Service()->Requests("dira_definitions").value(0)["hasAuthorization"].toBool());
    // The saved "evening" selects the list's "Evening".
    EXPECT_EQ(Child<QComboBox>("boxes")->currentText(), "Evening");

    QTreeWidget* list = Child<QTreeWidget>("destinations");
    // The default comes first with ", default" added to its text, then the others in the service's
    // order: Archiv, Studio B, Studio C.
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Archiv, default");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Studio B");
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_FALSE(list->topLevelItem(1)->isSelected());
    EXPECT_TRUE(list->topLevelItem(2)->isSelected());
    EXPECT_TRUE(Status().isEmpty());
    // The password must not appear in any text the dialog shows.
    EXPECT_FALSE(ShownTexts(dialog.get()).contains(kPassword));

    // A box list without the saved box leaves none current.
    TearDown();
    SetUp();
    stores->store->setValue("Upload/DIRA/box", "Weekend");
    OpenLoggedIn();
    EXPECT_EQ(Child<QComboBox>("boxes")->currentIndex(), -1);
}

// One sending case: the size the rendered file is forced to, then the Content-Range header and
// Content-Length expected for each chunk.
struct DiraChunkCase {
    qint64 size;
    QStringList ranges;
    QList<qint64> lengths;
};

TEST_F(DiraDialog, DeliversTheBoxWithItsFileInChunks)
{
    const qint64 mib = 1048576;
    // With 1 MiB chunks, exactly 1 MiB goes in one request with an empty Content-Range; 1 MiB + 1
    // is split into "0/2" of 1048576 bytes and "1/2" of 1 byte; 3 MiB makes three full chunks
    // numbered index/count.
    const DiraChunkCase cases[] = {
        {mib, {""}, {mib}},
        {mib + 1, {"0/2", "1/2"}, {mib, 1}},
        {3 * mib, {"0/3", "1/3", "2/3"}, {mib, mib, mib}},
    };
    // Flipped after each case, so the first and third cases send no destinations and the second
    // sends two.
    bool withDestinations = false;
    for (const DiraChunkCase& c : cases) {
        SCOPED_TRACE(c.size);
        // Cleared per case so that each Requests list holds only this case's requests.
        Service()->Forget();
        Service()->Set("destinations.json", kDestinations);
        stores->store->setValue("Upload/DIRA/destinations", withDestinations ? "Studio C;Archiv;" : "");
        OpenLoggedIn();
        QByteArray sent;
        // Runs on the rendered transfer file before it is sent: Reshape forces it to the case's
        // size, and the bytes read back are compared with what the service stored.
        dialog->SetAfterRender([&](const QString& path) {
            Reshape(path, c.size);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            sent = file.readAll();
        });
        ASSERT_TRUE(SendAndWait("Ready !"));
        EXPECT_EQ(dialog->state(), uploadDIRA::Idle);

        const QList<QJsonObject> boxes = Service()->Requests("dira_box");
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0]["authorized"].toBool());
        const QString box = boxes[0]["body"].toString();
        // Compact, members in key order.
        EXPECT_FALSE(box.contains(' ') && !box.contains("\"Evening")) << box.toStdString();
        // Members come out in alphabetical order, with "destinations" present only when some are
        // chosen, and the creation time is UTC with milliseconds and a trailing Z.
        EXPECT_TRUE(QRegularExpression(R"(^\{"author":"Anna Author","description":"",(?:"destinations":\[.*\],)?)"
                                       R"("name":"Evening \\"special\\"","remark":"r & r","uploadStatus":"new",)"
                                       R"("userCreationTime":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z"\}$)")
                        .match(box)
                        .hasMatch())
            << box.toStdString();
        if (withDestinations)
            // In the list's order (the default first), by name alone.
            EXPECT_TRUE(box.contains(R"("destinations":[{"name":"Archiv"},{"name":"Studio C"}],)"))
                << box.toStdString();
        else
            EXPECT_FALSE(Body(boxes[0]).contains("destinations"));

        const QList<QJsonObject> files = Service()->Requests("dira_file");
        ASSERT_EQ(files.size(), 1);
        // The ids come from the service's records of its own answers and are used to check the
        // paths of later requests.
        const QString boxId = boxes[0]["id"].toString(), fileId = files.value(0)["id"].toString();
        EXPECT_EQ(files[0]["path"].toString(), "/dira/boxes/" + boxId + "/files");
        const QJsonObject file = Body(files[0]);
        // The size is checked both as a parsed value and as the literal "fileSize":N text in the
        // raw body, so it must be written as a plain integer.
        EXPECT_EQ(file["fileSize"].toVariant().toLongLong(), c.size);
        EXPECT_TRUE(files[0]["body"].toString().contains(QString("\"fileSize\":%1,").arg(c.size)));
        EXPECT_EQ(file["name"].toString(), "interview");
        // QJsonObject keys come back sorted, so this pins the exact set of members in the file
        // metadata, which has no destinations.
        EXPECT_EQ(file.keys(), QStringList({"addedTime", "author", "description", "fileSize", "name", "remark",
                                            "uploadStatus", "userCreationTime"}));

        const QList<QJsonObject> chunks = Service()->Requests("dira_chunk");
        ASSERT_EQ(chunks.size(), c.ranges.size());
        for (int i = 0; i < chunks.size(); ++i) {
            const QJsonObject headers = chunks[i]["headers"].toObject();
            EXPECT_EQ(chunks[i]["path"].toString(), "/dira/boxes/" + boxId + "/files/" + fileId);
            EXPECT_EQ(headers["Content-Range"].toString(), c.ranges[i]);
            EXPECT_EQ(headers["Content-Length"].toString().toLongLong(), c.lengths[i]);
            EXPECT_TRUE(chunks[i]["authorized"].toBool());
        }
        // What the service put together from all the chunks must equal the reshaped file byte for
        // byte.
        EXPECT_EQ(Service()->Stored(fileId), sent);

        const QList<QJsonObject> finishes = Service()->Requests("dira_finish");
        ASSERT_EQ(finishes.size(), 1);
        EXPECT_EQ(finishes[0]["method"].toString(), "PUT");
        EXPECT_EQ(finishes[0]["path"].toString(), "/dira/boxes/" + boxId);
        // The finishing PUT repeats the escaped box name and sets the status to "uploaded".
        EXPECT_EQ(finishes[0]["body"].toString(), "{\"name\":\"Evening \\\"special\\\"\",\"uploadStatus\":\"uploaded\"}");
        // The rendered transfer file has been removed once the delivery is done.
        EXPECT_TRUE(stores->TransferEntries().isEmpty());
        withDestinations = !withDestinations;
    }
}

TEST_F(DiraDialog, RefusedRepliesEndTheDelivery)
{
    struct Case {
        const char* reply;
        QByteArray body;
        const char* status;
    };
    // Replies are overridden step by step: a box id that is missing, a number or inside an array
    // is refused, as are an empty file id and any chunk or finish "result" that is not the boolean
    // true; the fail_ cases make the step answer with HTTP 500 instead.
    const Case cases[] = {
        {"reply_dira_box", R"({"name": "x"})", "Error at creating box"},
        {"reply_dira_box", R"({"id": 5})", "Error at creating box"},
        {"reply_dira_box", R"(["id"])", "Error at creating box"},
        {"reply_dira_file", R"({"id": ""})", "Error at post file metadata"},
        {"reply_dira_chunk", R"({"result": false})", "Error at uploading"},
        {"reply_dira_chunk", R"({"result": "true"})", "Error at uploading"},
        {"reply_dira_finish", R"({"result": false})", "Error at finishing box"},
        {"fail_dira_box", "1", "Error at upload:401, status:500\nThe server answered: 500 Internal Server Error"},
        {"fail_dira_chunk", "1", "Error at upload:401, status:500\nThe server answered: 500 Internal Server Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " " + c.body.toStdString());
        Service()->Forget();
        Service()->Set("destinations.json", kDestinations);
        Service()->Set(c.reply, c.body);
        OpenLoggedIn();
        // 1 MiB + 10 bytes makes two chunks, so the chunk and finish steps are reached.
        dialog->SetAfterRender([](const QString& path) { Reshape(path, 1048576 + 10); });
        ASSERT_TRUE(SendAndWait(c.status));
        // After a refusal the dialog is idle again and can send once more, and the transfer file
        // is gone.
        EXPECT_EQ(dialog->state(), uploadDIRA::Idle);
        EXPECT_TRUE(Child<QPushButton>("Send")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>("Stop")->isEnabled());
        EXPECT_TRUE(stores->TransferEntries().isEmpty());
    }
}

// Answers longer than any the service sends are given up while they arrive:
// each fails as the service's failures of that step do, and says why.
TEST_F(DiraDialog, OversizedAnswersAreGivenUp)
{
    // Where the oversized answer comes: while showing, after Send, or when the history tab is
    // opened.
    enum Step { Show, Send, History };
    const struct {
        const char* route;
        Step step;
        const char* status;  // its start; "Answer too long" ends it
    } cases[] = {
        {"dira_destinations", Show, "Error at getting destinations:"},
        {"dira_box", Send, "Error at upload:"},
        {"dira_file", Send, "Error at upload:"},
        {"dira_finish", Send, "Error at upload:"},
        {"dira_history", History, "Error at history:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        TearDown();
        SetUp();
        // Asks the service to make this route's answer one byte past kChunkAnswerBodyLimit.
        Service()->Set(QStringLiteral("pad_") + c.route, QByteArray::number(kChunkAnswerBodyLimit + 1));
        if (c.step == Show) {
            // Destinations are fetched while showing, so the test only opens the dialog;
            // OpenLoggedIn would wait for a list that never fills.
            Open(stores->Recording("interview.wav"));
        } else {
            OpenLoggedIn();
            if (c.step == Send) {
                dialog->SetAfterRender([](const QString& path) { Reshape(path, 100); });
                QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
            } else {
                // The second tab is the history; switching to it sends the history request.
                Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
            }
        }
        ASSERT_TRUE(WaitFor([&] { return Status().startsWith(c.status) && Status().endsWith("\nAnswer too long"); }))
            << Status().toStdString();
        // The request must have reached the service, so the failure comes from the answer's size.
        EXPECT_FALSE(Service()->Requests(c.route).isEmpty());
        EXPECT_EQ(dialog->state(), uploadDIRA::Idle);
        EXPECT_TRUE(stores->TransferEntries().isEmpty());
        if (c.step == Show) {
            EXPECT_EQ(Child<QTreeWidget>("destinations")->topLevelItemCount(), 0);
        } else if (c.step == Send) {
            EXPECT_TRUE(Child<QPushButton>("Send")->isEnabled());
        } else {
            // The history keeps its placeholder row instead of any answer.
            EXPECT_EQ(Child<QTreeWidget>("history")->topLevelItem(0)->text(0), "Getting history...");
        }
    }
}

// A service that takes a chunk and never answers: the delivery ends after
// the answer limit (shortened here) and says so.
TEST_F(DiraDialog, AServerThatStopsAnsweringEndsTheDelivery)
{
    OpenLoggedIn();
    // The answer limit is shortened so the test does not wait the full time. The file is 1 MiB +
    // 10 bytes, so there are chunks to hold.
    dialog->SetAnswerLimit(1000);
    dialog->SetAfterRender([](const QString& path) { Reshape(path, 1048576 + 10); });
    Service()->Set("hold_dira_chunk", "1");
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    // The service creates this marker once it holds a chunk, so the wait for Idle below starts
    // with a request actually pending.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Service()->Control() + "/holding_dira_chunk"); }));
    ASSERT_TRUE(WaitFor([&] { return dialog->state() == uploadDIRA::Idle; })) << Status().toStdString();
    EXPECT_EQ(Status(), "Error at upload:4, status:0\nThe server stopped answering.");
    EXPECT_FALSE(Child<QPushButton>("Stop")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("Send")->isEnabled());
    EXPECT_TRUE(stores->TransferEntries().isEmpty());
    // The hold is removed because the shared service would otherwise keep holding chunks in later
    // tests.
    QFile::remove(Service()->Control() + "/hold_dira_chunk");
}

// A service that answers a chunk a byte every 300 ms (each byte would start
// the answer limit again): the delivery ends at the chunk's overall deadline
// (shortened here) and says so as for a server that stopped answering.
TEST_F(DiraDialog, AServerThatTricklesItsAnswerEndsTheDelivery)
{
    OpenLoggedIn();
    dialog->SetAnswerDeadline(1000);
    // At 4000 bytes the file goes in a single chunk.
    dialog->SetAfterRender([](const QString& path) { Reshape(path, 4000); });
    // A byte every 300 ms keeps restarting the answer limit, so only the shortened deadline can
    // end the delivery.
    Service()->Set("trickle_dira_chunk", "300");
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dialog->state() == uploadDIRA::Idle; })) << Status().toStdString();
    EXPECT_EQ(Status(), "Error at upload:4, status:0\nThe server stopped answering.");
    EXPECT_TRUE(Child<QPushButton>("Send")->isEnabled());
    EXPECT_TRUE(stores->TransferEntries().isEmpty());
    QFile::remove(Service()->Control() + "/trickle_dira_chunk");
}

// The history shows the busy cursor until its answer; a dialog closed
// before the answer takes the cursor with it.
TEST_F(DiraDialog, ClosingWhileTheHistoryIsAwaitedLeavesNoBusyCursor)
{
    OpenLoggedIn();
    // No override cursor may be left over from earlier tests, or the checks below would prove
    // nothing.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    Service()->Set("hold_dira_history", "1");
    Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Service()->Control() + "/holding_dira_history"); }));
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Destroying the dialog while the history answer is still held must restore the cursor right
    // away.
    dialog.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QFile::remove(Service()->Control() + "/hold_dira_history");
}

TEST_F(DiraDialog, BasicAuthorizationCarriesTheStoredAccount)
{
    struct Case {
        const char* name;
        QVariant user, password;
        bool authorized;
    };
    // Correct scrambled credentials, none stored, and a wrong password: only the first is
    // accepted, yet every login carries an Authorization header.
    const Case cases[] = {
        {"scrambled", ScrambleCredential(kUser), ScrambleCredential(kPassword), true},
        {"empty", QVariant(), QVariant(), false},
        {"wrong password", ScrambleCredential(kUser), ScrambleCredential("nope"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // An invalid QVariant stands for an absent setting, so its key is removed instead of being
        // stored empty.
        for (const auto& [key, value] : {std::make_pair("Upload/DIRA/user", c.user),
                                         std::make_pair("Upload/DIRA/password", c.password)})
            if (value.isValid())
                stores->store->setValue(key, value);
            else
                stores->store->remove(key);
        Open(stores->Recording("interview.wav"));
        ASSERT_TRUE(WaitFor([&] { return !Service()->Requests("dira_login").isEmpty(); }));
        EXPECT_EQ(Service()->Requests("dira_login")[0]["authorized"].toBool(), c.authorized);
        EXPECT_TRUE(Service()->Requests("dira_login")[0]["hasAuthorization"].toBool());
        if (c.authorized)
            continue;
        // A refused login shows up as a destinations error ending in the HTTP status, and a later
        // Send fails with the server's 401 answer.
        ASSERT_TRUE(WaitFor([&] { return Status().startsWith("Error at getting destinations:"); }));
        EXPECT_TRUE(Status().endsWith("status:401"));
        dialog->SetAfterRender([](const QString& path) { Reshape(path, 10); });
        QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return Status().startsWith("Error at upload:"); })) << Status().toStdString();
        EXPECT_TRUE(Status().endsWith("status:401\nThe server answered: 401 Unauthorized")) << Status().toStdString();
        // Neither the wrong password nor the stored password may appear in the dialog's shown
        // texts.
        EXPECT_FALSE(ShownTexts(dialog.get()).contains("nope"));
        EXPECT_FALSE(ShownTexts(dialog.get()).contains(kPassword));
    }
}

TEST_F(DiraDialog, AddressesAndCertificates)
{
    // Explicit plain HTTP: used, with a warning; another scheme: nothing sent.
    stores->store->setValue("Upload/DIRA/URL", Service()->PlainAddress("dira"));
    Open(stores->Recording("interview.wav"));
    ASSERT_TRUE(WaitFor([&] { return Child<QComboBox>("boxes")->count() > 0; }));
    // The plain-HTTP address is still used, as the filled box list shows, but the status warns
    // about it.
    EXPECT_TRUE(Status().startsWith("Warning: plain HTTP")) << Status().toStdString();

    TearDown();
    SetUp();
    stores->store->setValue("Upload/DIRA/URL", "ftp://127.0.0.1/dira/");
    Open(stores->Recording("interview.wav"));
    EXPECT_EQ(Status(), "Can not log in");
    // The pause gives any request time to reach the service before checking that none arrived.
    QTest::qWait(100);
    EXPECT_TRUE(Service()->Requests().isEmpty());

    // Untrusted: the account never goes out, the destinations report the failure.
    TearDown();
    SetUp();
    Service()->Trust(false);
    Open(stores->Recording("interview.wav"));
    ASSERT_TRUE(WaitFor([&] { return Status().startsWith("Error at getting destinations:"); }));
    // Status 0 means no HTTP answer came back, and the service recorded no request, not even the
    // login.
    EXPECT_TRUE(Status().endsWith("status:0"));
    EXPECT_TRUE(Service()->Requests().isEmpty());
    EXPECT_TRUE(dialog->accountId().isEmpty());
}

TEST_F(DiraDialog, IdentifiersStayOneSegment)
{
    // Makes the service hand out ids that contain slashes.
    Service()->Set("slash_ids", "1");
    OpenLoggedIn();
    dialog->SetAfterRender([](const QString& path) { Reshape(path, 100); });
    ASSERT_TRUE(SendAndWait("Ready !"));
    const QString boxId = Service()->Requests("dira_box").value(0)["id"].toString();
    const QString fileId = Service()->Requests("dira_file").value(0)["id"].toString();
    ASSERT_TRUE(boxId.startsWith("box/"));
    // The box id is expected percent-encoded, with "/" as %2F, in the file, chunk and finish
    // paths, so each id stays a single path segment.
    const QString segment = QString(boxId).replace("/", "%2F");
    EXPECT_EQ(Service()->Requests("dira_file").value(0)["path"].toString(), "/dira/boxes/" + segment + "/files");
    EXPECT_EQ(Service()->Requests("dira_chunk").value(0)["path"].toString(),
              "/dira/boxes/" + segment + "/files/" + fileId);
    EXPECT_EQ(Service()->Requests("dira_finish").value(0)["path"].toString(), "/dira/boxes/" + segment);
}

TEST_F(DiraDialog, TheTransferFileStaysOutOfTheCurrentFolder)
{
    QTemporaryDir current;
    const QString before = QDir::currentPath();
    // The current folder is moved to an empty temporary folder so that any file written relative
    // to it shows up in the checks below.
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    OpenLoggedIn();
    QDir().mkpath(current.path() + "/x");
    // A name that climbs out of its folder: its slashes are dropped and its dots kept, giving
    // "..xtake.wav" inside the transfer folder.
    Child<QLineEdit>("filename")->setText("../x/take");
    QStringList made;
    dialog->SetAfterRender([&](const QString& path) { made << path; });
    ASSERT_TRUE(SendAndWait("Ready !"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0], stores->Folder("transfer") + "/..xtake.wav");
    EXPECT_EQ(QDir(current.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(current.path() + "/x").entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(stores->TransferEntries().isEmpty());
    // Puts the process's current folder back for later tests.
    QDir::setCurrent(before);
}

TEST_F(DiraDialog, HistoryRows)
{
    Service()->Set("dira_history.json", R"({"boxes": [
        {"box": {"name": "Morning", "userLastModificationTime": "2026-03-01T10:20:30.000Z", "uploadStatus": "uploaded"}},
        {"box": {"name": "Noon", "userLastModificationTime": "2026-03-02T12:00:00.500Z", "uploadStatus": "new"}}]})");
    OpenLoggedIn();
    Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    QTreeWidget* history = Child<QTreeWidget>("history");
    // Waits for both rows and the first name, since the list first shows a placeholder row while
    // the answer is pending.
    ASSERT_TRUE(WaitFor([&] { return history->topLevelItemCount() == 2 && history->topLevelItem(0)->text(0) == "Morning"; }));
    // The column shows the box's UTC modification time in local time, in the system locale's short
    // format.
    EXPECT_EQ(history->topLevelItem(0)->text(1),
              QLocale::system().toString(QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), Qt::UTC).toLocalTime(),
                                         QLocale::ShortFormat));
    EXPECT_EQ(history->topLevelItem(1)->text(2), "new");
    EXPECT_TRUE(Service()->Requests("dira_history").value(0)["authorized"].toBool());

    // Switching away and back fetches the history again; the one injected failure makes that
    // request answer 500.
    Service()->FailNext("dira_history", 1);
    Child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return Status() == "Error at history:401, status:500"; })) << Status().toStdString();
}

TEST_F(DiraDialog, SendStaysOffWithoutASource)
{
    // A playlist file whose content is not a playlist gives a source with no items, so Send stays
    // off and Channels reports 1.
    QFile list(stores->Recording("gone.lpl"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("not a playlist");
    list.close();
    Open(stores->Recording("gone.lpl"));
    EXPECT_EQ(dialog->source().ItemCount(), 0);
    EXPECT_FALSE(Child<QPushButton>("Send")->isEnabled());
    EXPECT_EQ(dialog->source().Channels(), 1);
}

TEST_F(DiraDialog, CodecBoxShowsAndKeepsTheCodecOfEachEntry)
{
    ExpectCodecBoxBothWays<uploadDIRA>(*stores->store, "Upload/DIRA/codec", [&] {
        // The old dialog is destroyed before each reopening, so only one dialog is bound to the
        // store at a time.
        dialog.reset();
        return Open(stores->Recording("interview.wav"));
    });
}

} // namespace
