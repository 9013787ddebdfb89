// Both service dialogs, logged in, as pictures on a virtual X display.
#include "servicefixture.h"
#include "upload/uploadaft.h"
#include "upload/uploaddira.h"

#include <QComboBox>
#include <QImage>
#include <QTreeWidget>

using namespace servicetest;

TEST(ServiceDialogs, PicturesOnAnXDisplay)
{
    // Without the screenshot folder variable the test is skipped, so normal runs take no pictures.
    const char* folder = getenv("ZUVO_SCREENSHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "pictures are taken on a virtual X display";
    QDir().mkpath(folder);
    ASSERT_NE(Service(), nullptr);
    Service()->Forget();
    // The AFT dialog's lists are filled from these definitions; its replicator list comes from the
    // two ReplicationTargets.
    Service()->Set("definitions.json", R"({"Table": ["Radio"], "Type": ["Beitrag"], "Theme": ["Politik"],
        "Priority": ["normal"], "Language": ["Deutsch"], "Department": ["Nachrichten"], "Replicator": ["rep"],
        "ReplicationTargets": ["Studio A", "Studio B"]})");
    Service()->Set("destinations.json", R"([{"name": "Archiv", "default": true}, {"name": "Studio B"}])");
    // Both dialogs share one store: the AFT keys sit under Upload and Options, the DIRA keys under
    // Upload/DIRA.
    ServiceStore stores;
    QSettings& store = *stores.store;
    store.setValue("Upload/URL", Service()->Address("aft"));
    store.setValue("Upload/euser", ScrambleCredential(kUser));
    store.setValue("Upload/epassword", ScrambleCredential(kPassword));
    store.setValue("Upload/DIRA/URL", Service()->Address("dira"));
    store.setValue("Upload/DIRA/user", ScrambleCredential(kUser));
    store.setValue("Upload/DIRA/password", ScrambleCredential(kPassword));
    store.setValue("Options/Reporter", "Rita Reporter");
    store.setValue("Options/Organisation", "ORG");
    store.setValue("Upload/title", "Morning news");
    store.setValue("Upload/DIRA/title", "Evening news");
    ASSERT_TRUE(WriteRecording(stores.Recording("interview.wav"), 1.0));

    uploadAFT aft(store);
    // The AFT dialog gets its credentials from GetUploadCredentials, while the DIRA dialog uses
    // GetDIRAUploadCredentials.
    QObject::connect(&aft, SIGNAL(GetUploadCredentials(QString*, QString*)), stores.Settings(),
                     SLOT(GetUploadCredentials(QString*, QString*)), Qt::DirectConnection);
    aft.init(stores.Recording("interview.wav"));
    aft.show();
    ASSERT_TRUE(WaitFor([&] { return aft.findChild<QTreeWidget*>("replicators")->topLevelItemCount() == 2; }));
    // Waits a further 200 ms after the lists are filled before grabbing the dialog's pixels.
    QTest::qWait(200);
    EXPECT_TRUE(aft.grab().toImage().save(QString(folder) + "/aft_upload.png"));

    uploadDIRA dira(store);
    QObject::connect(&dira, SIGNAL(GetUploadCredentials(QString*, QString*)), stores.Settings(),
                     SLOT(GetDIRAUploadCredentials(QString*, QString*)), Qt::DirectConnection);
    dira.init(stores.Recording("interview.wav"));
    dira.show();
    // The picture is taken only after both destinations and at least one box have arrived.
    ASSERT_TRUE(WaitFor([&] { return dira.findChild<QTreeWidget*>("destinations")->topLevelItemCount() == 2 &&
                                     dira.findChild<QComboBox*>("boxes")->count() > 0; }));
    QTest::qWait(200);
    EXPECT_TRUE(dira.grab().toImage().save(QString(folder) + "/dira_upload.png"));
}
