// The AFT uploader against the tests' own AFT service on loopback: login and
// the definition chain, chunks and the UploadData registration, history,
// provisioning, Stop and the failures, driven as a user drives the dialog.
#include "engine/base/codectable.h"
#include "servicefixture.h"
#include "upload/chunkclient.h"
#include "upload/uploadaft.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QXmlStreamReader>

using namespace servicetest;

namespace {

// The definitions the service answers with, one list per field. The dialog asks for each field in
// turn, and the tests rely on these lists: three replication targets for the tree rows
// OpenLoggedIn waits for, and table and theme entries that differ from the stored values only in
// case.
const QByteArray kDefinitions = R"({"Table": ["Radio", "Online"], "Type": ["Beitrag", "O-Ton"],
  "Theme": ["Politik", "Sport"], "Priority": ["normal", "hoch"], "Language": ["Deutsch", "English"],
  "Department": ["Nachrichten", "Kultur"], "Replicator": ["rep-a", "rep-b"],
  "ReplicationTargets": ["Studio A", "Studio B", "Studio C"]})";

// The metadata items of an UploadData document, in order.
QList<QPair<QString, QString>> Items(const QByteArray& document, QString* transaction = nullptr,
                                     QString* xmlns = nullptr)
{
    // Pairs are built in document order: a Name element's text is held until the next Value, which
    // is paired with it. A Value before any Name gets an empty name.
    QList<QPair<QString, QString>> items;
    QXmlStreamReader reader(document);
    QString name;
    while (!reader.atEnd()) {
        // Only start elements matter. readElementText moves the reader past the element's end, so
        // its text is never seen again as a separate token.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Each capture happens only when the caller passes somewhere to put it. Without xmlns, an
        // UploadData element matches none of the other names and is skipped.
        if (reader.name() == QLatin1String("UploadData") && xmlns)
            *xmlns = reader.namespaceUri().toString();
        else if (reader.name() == QLatin1String("TransactionId") && transaction)
            *transaction = reader.readElementText();
        else if (reader.name() == QLatin1String("Name"))
            name = reader.readElementText();
        else if (reader.name() == QLatin1String("Value"))
            items << qMakePair(name, reader.readElementText());
    }
    // A parse error fails the test and shows the whole document, but the pairs read before the
    // error are still returned.
    EXPECT_FALSE(reader.hasError()) << document.toStdString();
    return items;
}

// Each test gets a freshly set up service and its own scratch store, filled with the settings a
// logged-in upload needs.
class AftDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Aborts the test when the shared service could not be started, before any of the calls
        // below use it.
        ASSERT_NE(Service(), nullptr);
        // The default SSL configuration is process-wide. A test that withdrew trust would
        // otherwise leave every later test unable to connect.
        Service()->Trust(true);
        Service()->Forget();
        Service()->Set("definitions.json", kDefinitions);
        // A new ServiceStore brings a new scratch folder and sets the fixed machine key, so the
        // credentials below are scrambled with that key.
        stores.reset(new ServiceStore);
        QSettings& store = *stores->store;
        store.setValue("Upload/URL", Service()->Address("aft"));
        // Stored scrambled, as the program stores them. SendWithoutLogin replaces the password to
        // make the login fail.
        store.setValue("Upload/euser", ScrambleCredential(kUser));
        store.setValue("Upload/epassword", ScrambleCredential(kPassword));
        store.setValue("Options/Reporter", "Rita Reporter");
        store.setValue("Options/Organisation", "ORG");
        store.setValue("Options/Country", "DE");
        // The markup characters check escaping: registration item 0 must read back exactly this
        // text after XML parsing.
        store.setValue("Upload/title", "Morning <news> & more");
        store.setValue("Upload/source", "Eigen");
        store.setValue("Upload/informat", "IF1");
        // A non-ASCII city, which must come back unchanged as PlaceOfRecording.
        store.setValue("Upload/city", "Köln");
        // Stored in other case than the offered entries, "Online" and "Sport", to show that saved
        // values are matched ignoring case.
        store.setValue("Upload/table", "online");
        store.setValue("Upload/theme", "SPORT");
        store.setValue("Upload/codec", 10);
        // One second at the default 48000 Hz. This is what makes the registration's Duration item
        // read 1000, and the dialog names the upload "talk.wav" from this path.
        ASSERT_TRUE(WriteRecording(stores->Recording("talk.take2.wav"), 1.0));
    }
    void TearDown() override
    {
        // The dialog goes first: it was built on the fixture's store and connected to the settings
        // dialog that stores owns.
        dialog.reset();
        stores.reset();
    }

    // The dialog as its caller opens it: the settings dialog answers the
    // account question directly, init with the recording, then shown.
    uploadAFT* Open(const QString& path)
    {
        // Assigning the pointer destroys any earlier dialog. Tests that open twice, or loop, rely
        // on this.
        dialog = std::make_unique<uploadAFT>(*stores->store);
        // Every outcome checked below ends with this folder empty, so the rendered transfer file's
        // removal can be observed here.
        dialog->SetTransferFolder(stores->Folder("transfer"));
        // A direct connection runs the settings dialog's slot inside the emit. The two strings are
        // therefore filled by the time the dialog reads them after emitting.
        QObject::connect(dialog.get(), SIGNAL(GetUploadCredentials(QString*, QString*)), stores->Settings(),
                         SLOT(GetUploadCredentials(QString*, QString*)), Qt::DirectConnection);
        // init gets the recording before the dialog is shown, as its caller does.
        dialog->init(path);
        dialog->show();
        return dialog.get();
    }
    // Logged in means the whole definition chain has been asked, ending with ReplicationTargets,
    // and the tree shows the three targets from kDefinitions.
    uploadAFT* OpenLoggedIn()
    {
        Open(stores->Recording("talk.take2.wav"));
        EXPECT_TRUE(WaitFor([&] { return !Service()->Requests("aft_definitions").isEmpty() &&
                                         Service()->Requests("aft_definitions").last()["field"] ==
                                             "ReplicationTargets"; }));
        EXPECT_TRUE(WaitFor([&] { return Child<QTreeWidget>("replicators")->topLevelItemCount() == 3; }));
        return dialog.get();
    }
    // A missing widget is reported by name through a non-fatal expectation, and the null pointer
    // is returned as it is.
    template <typename T>
    T* Child(const char* name)
    {
        T* child = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The status label's text, which is how most tests follow the dialog's progress.
    QString Status() { return Child<QLabel>("status")->text(); }
    bool Idle() { return dialog->state() == uploadAFT::Idle; }

    // Declared before dialog, so it would outlive the dialog even without TearDown's explicit
    // order.
    std::unique_ptr<ServiceStore> stores;
    std::unique_ptr<uploadAFT> dialog;
};

// With no saved value for a list, its first entry is chosen; saved targets select their rows in
// the replicator tree.
TEST_F(AftDialog, LogsInAndFillsTheListsFromTheDefinitionChain)
{
    // Targets are stored as a list with a trailing semicolon, the same form the dialog writes back
    // after a send.
    stores->store->setValue("Upload/replicatortargets", "Studio A;Studio C;");
    OpenLoggedIn();
    // The whole chain follows from a single login.
    const QList<QJsonObject> logins = Service()->Requests("aft_login");
    ASSERT_EQ(logins.size(), 1);
    EXPECT_TRUE(logins[0]["userMatched"].toBool());
    EXPECT_FALSE(logins[0]["hasAuthorization"].toBool());
    EXPECT_TRUE(logins[0]["headers"].toObject()["User-Agent"].toString().startsWith("ZuvoLiveSE"));
    // acct-1 is the account the service answers with unless a test sets "account" itself.
    EXPECT_EQ(dialog->accountId(), "acct-1");
    EXPECT_EQ(Status(), "Logged in");

    QStringList fields;
    for (const QJsonObject& request : Service()->Requests("aft_definitions"))
        fields << request["field"].toString();
    // One request per field, in this fixed order. ReplicationTargets comes last and is the request
    // OpenLoggedIn waits for.
    EXPECT_EQ(fields, QStringList({"Table", "Type", "Theme", "Priority", "Language", "Department", "Replicator",
                                   "ReplicationTargets"}));
    EXPECT_EQ(Service()->Requests("aft_definitions").last()["selektor"].toString(), "rep-b");
    // Saved values are chosen ignoring case; without one, the first entry.
    EXPECT_EQ(Child<QComboBox>("tables")->currentText(), "Online");
    EXPECT_EQ(Child<QComboBox>("themes")->currentText(), "Sport");
    EXPECT_EQ(Child<QComboBox>("types")->currentText(), "Beitrag");
    EXPECT_EQ(Child<QComboBox>("language")->currentText(), "Deutsch");
    QStringList selected;
    for (QTreeWidgetItem* row : Child<QTreeWidget>("replicators")->selectedItems())
        selected << row->text(0);
    selected.sort();
    EXPECT_EQ(selected, QStringList({"Studio A", "Studio C"}));
    EXPECT_TRUE(Child<QPushButton>("Send")->isEnabled());
    // The password must not appear in any title, label, button, field, box entry or tree row.
    EXPECT_FALSE(ShownTexts(dialog.get()).contains(kPassword));
}

// size is the transfer file's length after Reshape, targets the stored replication targets, and
// lengths the chunk sizes the service must receive.
struct ChunkCase {
    qint64 size;
    QStringList targets;
    QList<qint64> lengths;
};

TEST_F(AftDialog, SendsTheFileInChunksAndRegistersTheUpload)
{
    // Chunks hold at most 16384 bytes. So 16384 bytes is one chunk, 16385 is 16384 + 1, and
    // 3·16384 + 100 is three full chunks and 100 bytes.
    const ChunkCase cases[] = {
        {16384, {}, {16384}},
        {16385, {"Studio A", "Studio C"}, {16384, 1}},
        {3 * 16384 + 100, {}, {16384, 16384, 16384, 100}},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.size);
        // The fixture is set up once for all cases, so each case resets the service and sets the
        // definitions again before logging in anew.
        Service()->Forget();
        Service()->Set("definitions.json", kDefinitions);
        // An empty list is stored as empty text; otherwise the targets are joined with a trailing
        // ";", for example "Studio A;Studio C;".
        stores->store->setValue("Upload/replicatortargets", c.targets.isEmpty() ? "" : c.targets.join(";") + ";");
        OpenLoggedIn();
        QByteArray sent;
        // Runs on the rendered transfer file. Reshape gives it exactly c.size bytes, and sent
        // keeps those bytes for comparison with what the service stored.
        dialog->SetAfterRender([&](const QString& path) {
            Reshape(path, c.size);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            sent = file.readAll();
        });
        QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
        // "Ready !" is the status after both the chunks and the registration have succeeded.
        ASSERT_TRUE(WaitFor([&] { return Status() == "Ready !"; })) << Status().toStdString();
        EXPECT_TRUE(Idle());

        const QList<QJsonObject> chunks = Service()->Requests("aft_upload");
        ASSERT_EQ(chunks.size(), c.lengths.size());
        qint64 offset = 0;
        for (int i = 0; i < chunks.size(); ++i) {
            const QJsonObject headers = chunks[i]["headers"].toObject();
            // Every chunk goes to Upload/<account>/<transaction>.
            EXPECT_EQ(chunks[i]["path"].toString(), "/aft/Upload/acct-1/tx-1");
            EXPECT_EQ(headers["Content-Length"].toString().toLongLong(), c.lengths[i]);
            // The offset is the running sum of earlier chunk lengths. For 16385 bytes that gives
            // 0, then 16384.
            EXPECT_EQ(headers["mbOffset"].toString().toLongLong(), offset);
            // Mode 0 marks the first chunk, and 1 every chunk after it.
            EXPECT_EQ(headers["mbMode"].toString(), i == 0 ? "0" : "1");
            EXPECT_EQ(headers["mbFilename"].toString(), "talk.wav");
            EXPECT_EQ(headers["Content-Type"].toString(), "application/octet-stream");
            offset += c.lengths[i];
        }
        // The service's reassembled file must equal the reshaped bytes, proving the chunks were
        // sent in order with none lost.
        EXPECT_EQ(Service()->Stored("tx-1"), sent);
        EXPECT_TRUE(stores->TransferEntries().isEmpty());

        const QList<QJsonObject> registrations = Service()->Requests("aft_transaction");
        // The first transaction request fetches the identifier and the second registers the
        // upload, so the document is read from the second.
        ASSERT_EQ(registrations.size(), 2);  // the identifier, then the registration
        EXPECT_EQ(registrations[1]["method"].toString(), "POST");
        EXPECT_EQ(registrations[1]["headers"].toObject()["Accept"].toString(), "application/xml");
        QString transaction, xmlns;
        const QByteArray document = Service()->Stored("registration.xml");
        // The title already contains spaces, so this check in effect fails only on "> <", which
        // would mean whitespace between elements.
        EXPECT_FALSE(document.contains(' ') && document.contains("> <"));
        const auto items = Items(document, &transaction, &xmlns);
        EXPECT_EQ(transaction, "tx-1");
        EXPECT_EQ(xmlns, QLatin1String(kAftNamespace));
        // One more item when targets are chosen: ReplicationTargets comes last, as item 21.
        ASSERT_EQ(items.size(), c.targets.isEmpty() ? 21 : 22);
        EXPECT_EQ(items[0], qMakePair(QString("Title"), QString("Morning <news> & more")));
        EXPECT_EQ(items[1], qMakePair(QString("Author"), QString("Rita Reporter")));
        EXPECT_EQ(items[2], qMakePair(QString("Filename"), QString("talk.wav")));
        EXPECT_EQ(items[3], qMakePair(QString("Table"), QString("Online")));
        EXPECT_EQ(items[6], qMakePair(QString("Id"), QString("ORG")));
        EXPECT_EQ(items[8], qMakePair(QString("PlaceOfRecording"), QString("Köln")));
        // Duration comes from the one-second recording, in milliseconds. Reshape changes only the
        // transfer file, not the recording.
        EXPECT_EQ(items[17], qMakePair(QString("Duration"), QString("1000")));
        EXPECT_EQ(items[19], qMakePair(QString("Replicator"), QString("rep-b")));
        EXPECT_EQ(items[20], qMakePair(QString("Class"), QString("AUDIO")));
        if (!c.targets.isEmpty())
            EXPECT_EQ(items[21], qMakePair(QString("ReplicationTargets"), QString("Studio A;Studio C;")));
        // After the send, the store holds the selected targets in the same form, or empty text
        // when none were selected.
        EXPECT_EQ(stores->store->value("Upload/replicatortargets").toString(),
                  c.targets.isEmpty() ? QString() : c.targets.join(";") + ";");
    }
}

// The account identifier goes into paths percent-encoded: "/" becomes %2F, "?" becomes %3F and "#"
// becomes %23, so it stays one segment and cannot end the path early.
TEST_F(AftDialog, AnAccountIdWithPathCharactersStaysOneSegment)
{
    Service()->Set("account", "team/7?x#y");
    OpenLoggedIn();
    EXPECT_EQ(dialog->accountId(), "team/7?x#y");
    for (const QJsonObject& request : Service()->Requests("aft_definitions"))
        EXPECT_TRUE(request["path"].toString().startsWith("/aft/Definitions/team%2F7%3Fx%23y/?field="));
    // 20000 bytes make two chunks, 16384 and 3616. Only the first chunk's path is checked.
    dialog->SetAfterRender([](const QString& path) { Reshape(path, 20000); });
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Status() == "Ready !"; })) << Status().toStdString();
    EXPECT_EQ(Service()->Requests("aft_upload").value(0)["path"].toString(), "/aft/Upload/team%2F7%3Fx%23y/tx-1");
    // Changing to the History tab is what sends the history request.
    Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return !Service()->Requests("aft_history").isEmpty(); }));
    EXPECT_EQ(Service()->Requests("aft_history")[0]["path"].toString(), "/aft/History/team%2F7%3Fx%23y");
}

TEST_F(AftDialog, ChunkAndRegistrationFailuresAreReported)
{
    struct Failure {
        const char* route;
        const char* status;
    };
    // A failed chunk shows the upload error with the service's answer. A failed first transaction
    // request, the identifier, shows that no transaction ID was obtained.
    for (const Failure& f : {Failure{"aft_upload", "Error at upload:401, status:500\n"
                                                   "The server answered: 500 Internal Server Error"},
                             Failure{"aft_transaction", "Can not get transaction ID"}}) {
        SCOPED_TRACE(f.route);
        Service()->Forget();
        Service()->Set("definitions.json", kDefinitions);
        OpenLoggedIn();
        dialog->SetAfterRender([](const QString& path) { Reshape(path, 40000); });
        // Armed after the login, so only the next request on this route fails; 40000 bytes give
        // three chunks, and the first one fails.
        Service()->FailNext(f.route, 1);
        QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return Status() == f.status; })) << Status().toStdString();
        EXPECT_TRUE(Idle());
        EXPECT_TRUE(stores->TransferEntries().isEmpty());
        // After a failure the buttons are back as when idle.
        EXPECT_FALSE(Child<QPushButton>("Stop")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>("Send")->isEnabled());
    }
    // The registration: its identifier request goes through, the document is refused.
    Service()->Forget();
    Service()->Set("definitions.json", kDefinitions);
    OpenLoggedIn();
    // 100 bytes make a single chunk, leaving little time between the first chunk and the
    // registration.
    dialog->SetAfterRender([](const QString& path) { Reshape(path, 100); });
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !Service()->Requests("aft_upload").isEmpty(); }));
    Service()->FailNext("aft_transaction", 1);
    ASSERT_TRUE(WaitFor([&] { return Status() == "Error at registering upload"; })) << Status().toStdString();
    EXPECT_TRUE(Idle());
}

// Answers longer than any the service sends are given up while they arrive:
// the step fails as when the service fails, and the status says why.
TEST_F(AftDialog, OversizedAnswersAreGivenUp)
{
    // Holds, as decimal text, one more than the chunk answer body limit. It is given to the
    // service through the route's pad_ control.
    const QByteArray spaces = QByteArray::number(kChunkAnswerBodyLimit + 1);
    const struct {
        const char* route;
        bool send;  // the answer awaited is the one to a Send
        const char* status;
    } cases[] = {
        {"aft_login", false, "Can not log in\nAnswer too long"},
        {"aft_transaction", true, "Can not get transaction ID\nAnswer too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        // Each case starts from a fresh store and service state, because the login case must fail
        // before any login has happened.
        TearDown();
        SetUp();
        Service()->Set(QStringLiteral("pad_") + c.route, spaces);
        // The transaction answer is only awaited after a Send, which needs a login first. The
        // login answer is awaited right after opening.
        if (c.send) {
            OpenLoggedIn();
            dialog->SetAfterRender([](const QString& path) { Reshape(path, 100); });
            QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
        } else {
            Open(stores->Recording("talk.take2.wav"));
        }
        ASSERT_TRUE(WaitFor([&] { return Status() == c.status; })) << Status().toStdString();
        // The request reached the service; the failure came from its oversized answer.
        EXPECT_FALSE(Service()->Requests(c.route).isEmpty());
        EXPECT_TRUE(Idle());
        // No chunk follows a failed login or a missing transaction ID.
        EXPECT_TRUE(Service()->Requests("aft_upload").isEmpty());
        EXPECT_TRUE(stores->TransferEntries().isEmpty());
    }

    // The history shows no rows from an answer given up: it keeps waiting.
    TearDown();
    SetUp();
    Service()->Set("history.xml", "<ArrayOfUploadHistory><UploadHistory><Title>First</Title>"
                                  "<UploadDate>2026-03-01T10:20:30Z</UploadDate><Status>Done</Status>"
                                  "</UploadHistory></ArrayOfUploadHistory>");
    Service()->Set("pad_aft_history", spaces);
    OpenLoggedIn();
    // There must be no busy cursor before the tab changes, so the wait below shows the cursor
    // being removed.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    // The busy cursor goes once the answer is handled.
    ASSERT_TRUE(WaitFor([&] { return QApplication::overrideCursor() == nullptr; }));
    // The history request was sent once and not repeated after the answer was given up.
    EXPECT_EQ(Service()->Requests("aft_history").size(), 1);
    QTreeWidget* history = Child<QTreeWidget>("history");
    // Only the waiting row remains; the padded answer's row is not shown.
    ASSERT_EQ(history->topLevelItemCount(), 1);
    EXPECT_EQ(history->topLevelItem(0)->text(0), "Getting history...");
}

TEST_F(AftDialog, StopWhileRenderingLeavesNoFileAndSendsNothing)
{
    // Two minutes of audio, so rendering takes long enough for Stop to arrive while it runs.
    ASSERT_TRUE(WriteRecording(stores->Recording("long.wav"), 120.0));
    stores->store->setValue("Upload/codec", 0);  // MP2: slow enough to stop in the middle
    Open(stores->Recording("long.wav"));
    ASSERT_TRUE(WaitFor([&] { return Child<QPushButton>("Send")->isEnabled(); }));
    Service()->Forget();
    // Queued before the click. It fires only once Send's handling lets the event loop run during
    // rendering, which is why the status can be checked right after the click returns.
    QTimer::singleShot(0, [&] { QTest::mouseClick(Child<QPushButton>("Stop"), Qt::LeftButton); });
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    EXPECT_EQ(Status(), "Stopped");
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(stores->TransferEntries().isEmpty());
    // Gives any late transaction request time to reach the service.
    QTest::qWait(200);
    EXPECT_TRUE(Service()->Requests("aft_transaction").isEmpty());
}

TEST_F(AftDialog, StopWhileTheTransactionIsAwaitedStartsNoUpload)
{
    OpenLoggedIn();
    // The service holds the transaction answer, so Stop arrives while the dialog waits for it. The
    // wait below ends once rendering has written the transfer file.
    Service()->Set("hold_aft_transaction", "1");
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !stores->TransferEntries().isEmpty(); }));
    QTest::mouseClick(Child<QPushButton>("Stop"), Qt::LeftButton);
    EXPECT_EQ(Status(), "Stopped");
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(stores->TransferEntries().isEmpty());
    // Releases the held answer. The wait then shows that its late arrival starts no upload.
    QFile::remove(Service()->Control() + "/hold_aft_transaction");
    QTest::qWait(300);
    EXPECT_TRUE(Service()->Requests("aft_upload").isEmpty());
}

// A service that takes a chunk and never answers: the upload ends after the
// answer limit (shortened here) and says so.
TEST_F(AftDialog, AServerThatStopsAnsweringEndsTheUpload)
{
    OpenLoggedIn();
    // The answer limit is cut to 1000 ms so the test ends quickly. 40000 bytes give three chunks,
    // and the first is held.
    dialog->SetAnswerLimit(1000);
    dialog->SetAfterRender([](const QString& path) { Reshape(path, 40000); });
    Service()->Set("hold_aft_upload", "1");
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    // The service creates holding_aft_upload once it has the chunk and is holding it.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Service()->Control() + "/holding_aft_upload"); }));
    ASSERT_TRUE(WaitFor([&] { return Idle(); })) << Status().toStdString();
    EXPECT_EQ(Status(), "Error at upload:4, status:0\nThe server stopped answering.");
    EXPECT_FALSE(Child<QPushButton>("Stop")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("Send")->isEnabled());
    EXPECT_TRUE(stores->TransferEntries().isEmpty());
    // Releases the service, so later tests' chunks are not held.
    QFile::remove(Service()->Control() + "/hold_aft_upload");
}

// A service that answers a chunk a byte every 300 ms (each byte would start
// the answer limit again): the upload ends at the chunk's overall deadline
// (shortened here) and says so as for a server that stopped answering.
TEST_F(AftDialog, AServerThatTricklesItsAnswerEndsTheUpload)
{
    OpenLoggedIn();
    // Each byte arrives within 300 ms, which would restart the answer limit each time. The 1000 ms
    // deadline for the whole answer still runs out after about three bytes.
    dialog->SetAnswerDeadline(1000);
    // 4000 bytes fit in one chunk, so a second chunk request could only mean the upload went on
    // after the deadline.
    dialog->SetAfterRender([](const QString& path) { Reshape(path, 4000); });
    Service()->Set("trickle_aft_upload", "300");
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Idle(); })) << Status().toStdString();
    EXPECT_EQ(Status(), "Error at upload:4, status:0\nThe server stopped answering.");
    EXPECT_TRUE(Child<QPushButton>("Send")->isEnabled());
    EXPECT_TRUE(stores->TransferEntries().isEmpty());
    EXPECT_EQ(Service()->Requests("aft_upload").size(), 1) << "no chunk after the one given up";
    // Removes the trickle setting, so later answers come at full speed.
    QFile::remove(Service()->Control() + "/trickle_aft_upload");
}

// The history shows the busy cursor until its answer; a dialog closed
// before the answer takes the cursor with it, or every later window of the
// program would keep it.
TEST_F(AftDialog, ClosingWhileTheHistoryIsAwaitedLeavesNoBusyCursor)
{
    OpenLoggedIn();
    // Starts without a busy cursor, so the cursor seen below is the history's own.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    Service()->Set("hold_aft_history", "1");
    Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Service()->Control() + "/holding_aft_history"); }));
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Destroying the dialog while the answer is held must restore the cursor.
    dialog.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QFile::remove(Service()->Control() + "/hold_aft_history");
}

// Stop ends the chunk in flight at once; the next upload opens a fresh
// connection and goes through whole.
TEST_F(AftDialog, StopDuringAChunkEndsItAndTheNextUploadGoesThrough)
{
    // 40000 bytes give three chunks; the service holds the first.
    OpenLoggedIn();
    dialog->SetAfterRender([](const QString& path) { Reshape(path, 40000); });
    Service()->Set("hold_aft_upload", "1");
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Service()->Control() + "/holding_aft_upload"); }));
    EXPECT_EQ(Status(), "Uploading");
    QTest::mouseClick(Child<QPushButton>("Stop"), Qt::LeftButton);
    // Stop acts at once: the status and buttons are checked right after the click, with no wait.
    EXPECT_EQ(Status(), "Error at upload:5, status:0");
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(Child<QPushButton>("Stop")->isEnabled());
    EXPECT_TRUE(stores->TransferEntries().isEmpty());
    // The held chunk (the first) goes on in the service; nothing follows it.
    QFile::remove(Service()->Control() + "/hold_aft_upload");
    ASSERT_TRUE(WaitFor([&] { return !Service()->Requests("aft_upload").isEmpty(); }));
    QTest::qWait(200);
    // Every chunk logged is at offset 0, so none was sent after the stopped one.
    for (const QJsonObject& chunk : Service()->Requests("aft_upload"))
        EXPECT_EQ(chunk["headers"].toObject()["mbOffset"].toString(), "0");

    // The next upload on the same dialog: 40000 bytes are 16384 + 16384 + 7232, three chunks.
    Service()->Forget();
    Service()->Set("definitions.json", kDefinitions);
    QByteArray sent;
    dialog->SetAfterRender([&](const QString& path) {
        Reshape(path, 40000);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        sent = file.readAll();
    });
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Status() == "Ready !"; })) << Status().toStdString();
    // Answered chunks only: the stopped one's late answer to a closed
    // connection may still be logged as a failure.
    int answered = 0;
    // Counts only answered chunks with status 200.
    for (const QJsonObject& chunk : Service()->Requests("aft_upload"))
        answered += chunk["status"].toInt() == 200;
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(Service()->Stored("tx-1"), sent);
}

TEST_F(AftDialog, SendWithoutLoginEndsWithoutAFile)
{
    // The user matches but the password does not, so the service refuses the login.
    stores->store->setValue("Upload/epassword", ScrambleCredential("wrong"));
    Open(stores->Recording("talk.take2.wav"));
    ASSERT_TRUE(WaitFor([&] { return Status() == "Can not log in"; }));
    EXPECT_EQ(Service()->Requests("aft_login").value(0)["status"].toInt(), 401);
    EXPECT_TRUE(Service()->Requests("aft_login").value(0)["userMatched"].toBool());
    // The theme and type lists stay empty without a login: fill them as a login would.
    Child<QComboBox>("themes")->addItem("Sport");
    Child<QComboBox>("types")->addItem("Beitrag");
    ASSERT_TRUE(Child<QPushButton>("Send")->isEnabled());
    QTest::mouseClick(Child<QPushButton>("Send"), Qt::LeftButton);
    // The send ends idle with the login status unchanged, and without a transfer file or
    // transaction request.
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    EXPECT_EQ(Status(), "Can not log in");
    EXPECT_TRUE(stores->TransferEntries().isEmpty());
    EXPECT_TRUE(Service()->Requests("aft_transaction").isEmpty());
}

TEST_F(AftDialog, LoginFailures)
{
    // arrange changes the setup before opening; expected is matched as a prefix; logins is the
    // number of login requests the service must see.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString expected;  // status, or its start
        int logins;        // requests the service sees
    };
    const Case cases[] = {
        {"empty credentials", [&] { stores->store->remove("Upload/euser"); stores->store->remove("Upload/epassword"); },
         "Can not log in", 1},
        {"untrusted certificate", [&] { Service()->Trust(false); }, "SSL certificate error:\n", 0},
        {"service gone", [&] { stores->store->setValue("Upload/URL", "127.0.0.1:1/aft/"); }, "Can not log in", 0},
        {"other scheme", [&] { stores->store->setValue("Upload/URL", "ftp://127.0.0.1/aft/"); }, "Can not log in", 0},
        {"user info in the address",
         [&] { stores->store->setValue("Upload/URL", "https://someone:secret@" + Service()->Address("aft")); },
         "Logged in", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts clean; the untrusted case's withdrawn trust is restored by the next
        // SetUp.
        TearDown();
        SetUp();
        c.arrange();
        Open(stores->Recording("talk.take2.wav"));
        ASSERT_TRUE(WaitFor([&] { return Status().startsWith(c.expected); })) << Status().toStdString();
        // Gives a late login request time to reach the service before the count is checked.
        QTest::qWait(50);
        EXPECT_EQ(Service()->Requests("aft_login").size(), c.logins);
        // The certificate error must carry detail beyond its prefix.
        if (QString(c.name) == "untrusted certificate")
            EXPECT_GT(Status().size(), c.expected.size());
        EXPECT_FALSE(Status().contains("secret"));
        EXPECT_FALSE(ShownTexts(dialog.get()).contains(kPassword));
    }
}

TEST_F(AftDialog, PlainHttpOnlyWhenAskedForAndWithAWarning)
{
    stores->store->setValue("Upload/URL", Service()->PlainAddress("aft"));
    OpenLoggedIn();
    // Plain HTTP still logs in, but the status begins with a warning.
    EXPECT_TRUE(Status().startsWith("Warning: plain HTTP")) << Status().toStdString();
    EXPECT_EQ(Service()->Requests("aft_login").size(), 1);
}

TEST_F(AftDialog, HistoryRows)
{
    // Two rows; "&amp;" in the first title must show as "&".
    Service()->Set("history.xml", "<ArrayOfUploadHistory><UploadHistory><Title>First &amp; best</Title>"
                                  "<UploadDate>2026-03-01T10:20:30Z</UploadDate><Status>Done</Status></UploadHistory>"
                                  "<UploadHistory><Title>Second</Title><UploadDate>2026-03-02T08:00:00Z</UploadDate>"
                                  "<Status>Failed</Status></UploadHistory></ArrayOfUploadHistory>");
    // Before a login: only the waiting row, nothing sent.
    stores->store->setValue("Upload/URL", "");
    Open(stores->Recording("talk.take2.wav"));
    // Called directly, as the tab is already unset before a login; only the waiting row appears.
    dialog->on_tabWidget_currentChanged(1);
    QTreeWidget* history = Child<QTreeWidget>("history");
    ASSERT_EQ(history->topLevelItemCount(), 1);
    EXPECT_EQ(history->topLevelItem(0)->text(0), "Getting history...");
    QTest::qWait(50);
    EXPECT_TRUE(Service()->Requests("aft_history").isEmpty());

    stores->store->setValue("Upload/URL", Service()->Address("aft"));
    // Logging in again reads the address stored just before.
    dialog->reLogIn();
    ASSERT_TRUE(WaitFor([&] { return !dialog->accountId().isEmpty(); }));
    Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return history->topLevelItemCount() == 2; }));
    EXPECT_EQ(history->topLevelItem(0)->text(0), "First & best");
    // The UTC timestamp is converted to local time, and the date and time columns show it in the
    // system's short formats.
    const QDateTime first = QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), Qt::UTC).toLocalTime();
    EXPECT_EQ(history->topLevelItem(0)->text(1), QLocale::system().toString(first.date(), QLocale::ShortFormat));
    EXPECT_EQ(history->topLevelItem(0)->text(2), QLocale::system().toString(first.time(), QLocale::ShortFormat));
    EXPECT_EQ(history->topLevelItem(1)->text(3), "Failed");
}

TEST_F(AftDialog, ProvisioningSetsTheFieldsAndLogsInAgain)
{
    OpenLoggedIn();
    Service()->Forget();
    Service()->Set("definitions.json", kDefinitions);
    // Provisioning values are stored as given ("RADIO", "english"), while the lists show the
    // entries that match them ignoring case.
    dialog->updateWithJSON(QJsonDocument::fromJson(R"({"aft_dst_tab": "RADIO", "aft_informat": "IF9",
        "aft_lang": "english", "aft_src": "Agentur", "aft_dst_rpl": "Studio B;"})").object());
    EXPECT_EQ(Child<QLineEdit>("informat")->text(), "IF9");
    EXPECT_EQ(Child<QLineEdit>("source")->text(), "Agentur");
    EXPECT_EQ(Child<QComboBox>("language")->currentText(), "English");
    EXPECT_EQ(Child<QComboBox>("tables")->currentText(), "Radio");
    EXPECT_EQ(stores->store->value("Upload/table").toString(), "RADIO");
    EXPECT_EQ(stores->store->value("Upload/language").toString(), "english");
    EXPECT_EQ(stores->store->value("Upload/source").toString(), "Agentur");
    EXPECT_EQ(stores->store->value("Upload/informat").toString(), "IF9");
    EXPECT_EQ(stores->store->value("Upload/replicatortargets").toString(), "Studio B;");
    // Provisioning logs in again: one login and the eight definition requests, one per field.
    ASSERT_TRUE(WaitFor([&] { return Service()->Requests("aft_login").size() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return Service()->Requests("aft_definitions").size() == 8; }));
    // The stored target "Studio B;" selects exactly that row once the targets arrive.
    ASSERT_TRUE(WaitFor([&] { return Child<QTreeWidget>("replicators")->selectedItems().size() == 1; }));
    EXPECT_EQ(Child<QTreeWidget>("replicators")->selectedItems()[0]->text(0), "Studio B");
    // A value that is not a text gives empty text.
    dialog->updateWithJSON(QJsonDocument::fromJson(R"({"aft_src": 5})").object());
    EXPECT_EQ(Child<QLineEdit>("source")->text(), "");
}

TEST_F(AftDialog, SendStaysOffWithoutASource)
{
    OpenLoggedIn();
    EXPECT_TRUE(Child<QPushButton>("Send")->isEnabled());
    // An empty list file opens as a source with no items, so Send turns off.
    QFile list(stores->Recording("empty.lpl"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.close();
    dialog->init(stores->Recording("empty.lpl"));
    EXPECT_EQ(dialog->source().ItemCount(), 0);
    EXPECT_FALSE(Child<QPushButton>("Send")->isEnabled());
    // An empty path clears the file name and leaves Send off.
    dialog->init(QString());
    EXPECT_TRUE(Child<QLineEdit>("filename")->text().isEmpty());
    EXPECT_FALSE(Child<QPushButton>("Send")->isEnabled());
}

} // namespace

namespace {

TEST_F(AftDialog, FormTextsAndAccessibleNames)
{
    Open(stores->Recording("talk.take2.wav"));
    EXPECT_EQ(dialog->windowTitle(), "Dialog");
    QTabWidget* tabs = Child<QTabWidget>("tabWidget");
    EXPECT_EQ(tabs->tabText(0), "Send");
    EXPECT_EQ(tabs->tabText(1), "History");
    const struct {
        const char* field;
        const char* accessible;
    } fields[] = {{"filename", "file name"}, {"title", "title"},         {"source", "quelle"},
                  {"informat", "informat"},  {"city", "aufnahme ort"},   {"editor", "bearbeiter"},
                  {"owner", "rechteinhaber"}, {"description", "kommentar"}, {"replicators", "replicators"},
                  {"history", "History"}};
    // Each field's accessible name and description are the same text.
    for (const auto& f : fields) {
        QWidget* widget = Child<QWidget>(f.field);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->accessibleName(), f.accessible);
        EXPECT_EQ(widget->accessibleDescription(), f.accessible);
    }
    // Required fields carry a red asterisk; the others none.
    QStringList labels;
    // Only labels with a buddy widget are form labels.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->buddy())
            labels << label->text();
    EXPECT_TRUE(labels.contains("File name<span style=\"color:#ff0000;\">*</span>"));
    EXPECT_TRUE(labels.contains("Aufnahmeort<span style=\"color:#ff0000;\">*</span>"));
    EXPECT_TRUE(labels.contains("RA-Zieltabelle"));
    EXPECT_EQ(Child<QComboBox>("codec")->itemText(1), "MP2");
    // MP2 alone offers the BWF file; choosing it back hides the box.
    QCheckBox* bwf = Child<QCheckBox>("bwf");
    EXPECT_TRUE(bwf->isHidden());
    // Row 1 is MP2, the codec that offers the BWF box.
    dialog->on_codec_activated(1);
    EXPECT_FALSE(bwf->isHidden());
    // After retranslation the Exit button reads "Done".
    dialog->Retranslate();
    EXPECT_EQ(Child<QPushButton>("Exit")->text(), "Done");
}

TEST_F(AftDialog, CodecBoxShowsAndKeepsTheCodecOfEachEntry)
{
    // Each open first destroys the old dialog, since ExpectCodecBoxBothWays needs a fresh dialog
    // that reads the codec it just stored under Upload/codec.
    ExpectCodecBoxBothWays<uploadAFT>(*stores->store, "Upload/codec", [&] {
        dialog.reset();
        return Open(stores->Recording("talk.take2.wav"));
    });
}

} // namespace
