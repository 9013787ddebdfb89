// The settings dialog driven as a user drives it: its pages and edition, the
// values shown and taken back on OK, Cancel, the FTP server and identity
// editors, the refusals (commas in list entries, credentials that cannot be
// stored), the buttons with their file dialogs, and provisioning objects with
// their reading rules. The store is an INI file in a scratch folder; boxes
// are answered through the message-box hook.
#include "engine/base/codectable.h"
#include "host/credentials/credentials.h"
#include "host/credentials/machinekey.h"
#include "stations/machineidentifier.h"
#include "stations/optionkeys.h"
#include "stations/options.h"
#include "stations/optionsstorefixture.h"
#include "stations/provisioningjson.h"
#include "ui_options.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "tests/support/comboitems.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Parses the text and returns its top-level object. A parse error is reported as a non-fatal
// failure that names the text, and the case then goes on with the empty object that a null
// QJsonDocument gives.
QJsonObject Json(const char* text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// This is the platform's writable music location after cleanPath, which drops doubled and trailing
// separators. Folder strings built from it by appending "/Zuvo" or "/Before" can then be compared
// as plain text with what provisioning stores.
QString DialogMusicFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
}

// Returns the tab captions in index order, so a whole page list can be checked with a single
// QStringList comparison.
QStringList Captions(const QTabWidget* tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

using testsupport::Items;

// Every test gets the fixture's store and a dialog language fixed to US English, so the captions
// and texts compared below are the English ones. Every message box goes through the hook into the
// boxes list instead of waiting for a user.
class OptionsDialog : public OptionsStoreFixture {
protected:
    void SetUp() override
    {
        OptionsStoreFixture::SetUp();
        // The default locale is set here, before any Options is constructed, so every dialog a
        // test builds afterwards starts from it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Each box is recorded by its text and answered with Ok at once. A test counts refusals
        // with boxes.size() and reads their wording from the list, and nothing ever blocks on a
        // modal box.
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->text();
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        // The runner lambda captures this. It is cleared before the base TearDown so that no box
        // can reach a fixture that is being destroyed.
        SetMessageBoxRunner({});
        OptionsStoreFixture::TearDown();
    }
    // The dialog as the main window shows it from its menu.
    std::unique_ptr<Options> Shown(const ProtocolMenuRow* protocols = nullptr)
    {
        // Builds the dialog on the fixture's store. With no protocol table the first test expects
        // the pages Defaults, SIP and General.
        auto options = std::make_unique<Options>(*store, nullptr, protocols);
        Show(*options);
        return options;
    }
    // ShowTab(-1) comes before show(). The first test shows that an index outside the pages brings
    // the tab bar back at full height, so every page can be reached, as when the dialog is opened
    // from the menu.
    static void Show(Options& options)
    {
        options.ShowTab(-1);
        options.show();
    }
    // Hiding and showing again is how a test sees what the dialog loads at its next showing, for
    // example after Cancel.
    static void ShowAgain(Options& options)
    {
        options.hide();
        Show(options);
    }
    // Values go through QVariant::toString, so a stored bool true reads "true" and an int reads as
    // its decimal digits.
    QString Stored(const QString& key) const { return store->value(key).toString(); }
    // Credentials are stored scrambled. This returns the plain text so it can be compared with
    // what was typed or provided.
    QString StoredCredential(const QString& key) const { return UnscrambleCredential(Stored(key)); }
    // Writes the credential in the scrambled form, so the dialog reads it exactly as it reads a
    // credential it saved itself.
    void StoreCredential(const char* key, const QString& plain) { store->setValue(key, ScrambleCredential(plain)); }

    // Holds the texts of the boxes shown so far, in order. Tests clear it before each case they
    // count.
    QStringList boxes;
};

// ---- pages and edition ----

TEST_F(OptionsDialog, PagesByTheProtocolListAndShowTab)
{
    // Each row pairs a number with a caption, and each table ends with a {-1, ""} row. The cases
    // give the page list each table produces: with no table the SIP page shows, with a table
    // holding "ZUVO" but no "SIP" the ZUVO page takes its place, and with both tables the two
    // pages come before General.
    const ProtocolMenuRow relayOnly[] = {{32, "RTP"}, {37, "ZUVO"}, {-1, ""}};
    const ProtocolMenuRow both[] = {{34, "SIP"}, {37, "ZUVO"}, {-1, ""}};
    const struct {
        const ProtocolMenuRow* protocols;
        QStringList captions;
    } cases[] = {
        {nullptr, {"Defaults", "SIP", "General"}},
        {relayOnly, {"Defaults", "ZUVO", "General"}},
        {both, {"Defaults", "SIP", "ZUVO", "General"}},
    };
    for (const auto& c : cases) {
        auto options = std::make_unique<Options>(*store, nullptr, c.protocols);
        // The captions are checked before and after Show, so showing the dialog adds no page of
        // its own.
        EXPECT_EQ(Captions(options->form()->tabWidget), c.captions);
        Show(*options);
        EXPECT_EQ(Captions(options->form()->tabWidget), c.captions) << "the Ember+ page stays away";
    }

    auto options = Shown();
    QTabWidget* tabs = options->form()->tabWidget;
    // For an index inside the three pages, ShowTab selects that page and styles the tabs to zero
    // height, so the bar cannot be used to leave it. The indices -1, 3 and 99 all lie outside the
    // range 0 to 2. Each of them restores 2em tabs and leaves the page that was already selected.
    options->ShowTab(2);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(tabs->tabBar()->styleSheet(), "QTabBar::tab{ height: 0px; }");
    for (int outside : {-1, 3, 99}) {
        options->ShowTab(outside);
        EXPECT_EQ(tabs->tabBar()->styleSheet(), "QTabBar::tab{ height: 2em; }") << outside;
        EXPECT_EQ(tabs->currentIndex(), 2) << "the page stays";
    }
}

TEST_F(OptionsDialog, TheEditionShowsOnlyItsGroups)
{
    auto options = Shown();
    Ui::Options* ui = options->form();
    EXPECT_EQ(options->windowTitle(), "Options");
    EXPECT_EQ(options->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(options->isSizeGripEnabled());
    EXPECT_TRUE(ui->OK->isDefault());
    EXPECT_FALSE(ui->OK->autoDefault());
    EXPECT_FALSE(ui->Cancel->autoDefault());
    EXPECT_EQ(ui->OK->text(), "Ok");

    // A widget on a tab that is not current reports isVisible() false. So this first selects the
    // page whose widget is w's parent, which holds only for frames placed directly on a page, and
    // then asks.
    auto shownOnItsPage = [&](QWidget* w) {
        ui->tabWidget->setCurrentIndex(ui->tabWidget->indexOf(w->parentWidget()));
        return w->isVisible();
    };
    for (QWidget* w : std::initializer_list<QWidget*>{ui->frameLanguage, ui->phonebookaccount})
        EXPECT_TRUE(shownOnItsPage(w)) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->frame, ui->generalframe})
        EXPECT_TRUE(shownOnItsPage(w)) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->frameBackupRestore, ui->updateframe, ui->faderlevel_frame,
                                                     ui->lock_frame, ui->mute_frame, ui->guard_frame, ui->viewframe,
                                                     ui->clockframe, ui->nic_frame})
        EXPECT_TRUE(shownOnItsPage(w)) << w->objectName().toStdString();
    // isVisibleTo(tab_SIP) judges these fields against their own page, so the current tab does not
    // matter.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->rtpportedit, ui->ipv6, ui->User, ui->Password,
                                                     ui->sipserveredit, ui->sipdisplayname, ui->sipTlsAnyCertificate})
        EXPECT_TRUE(w->isVisibleTo(ui->tab_SIP)) << w->objectName().toStdString();
    const QList<QWidget*> hidden = {ui->callforwardframe, ui->extra_id_on_frame, ui->presenceframe, ui->Project,
                                    ui->frameEdit, ui->frameLogging, ui->returnrecord_frame, ui->autoloadrec_frame,
                                    ui->autoanswer, ui->configframe, ui->statuslight_frame, ui->AutoConnect_frame,
                                    ui->rtp_timeout, ui->rtp_timeout_label};
    // isVisibleTo(the dialog) being false means the widget or one of its ancestors is hidden,
    // whichever page is shown.
    for (QWidget* w : hidden)
        EXPECT_FALSE(w->isVisibleTo(options.get())) << w->objectName().toStdString();
    // A negative indexOf means the upload page is not among the tabs at all.
    EXPECT_LT(ui->tabWidget->indexOf(ui->tab_upload), 0);

    for (QLineEdit* password : {ui->pbpassword, ui->Password, ui->extra_id_Password, ui->FTP_uploadPassword,
                                ui->uploadPassword, ui->DIRA_password})
        EXPECT_EQ(password->echoMode(), QLineEdit::PasswordEchoOnEdit) << password->objectName().toStdString();
    EXPECT_EQ(ui->AFT->text(), "DigaMailbox");
    EXPECT_EQ(ui->micsliderlock->text(), "Microphone Fader lock");
    EXPECT_EQ(Items(ui->LoggingDays).last(), "Indefinitely");
    EXPECT_NE(options->findChild<QLabel*>("zuvo__user_label"), nullptr);
    EXPECT_FALSE(ui->sipTlsAnyCertificate->isChecked()) << "the registrar's certificate is checked by default";
    EXPECT_EQ(Items(ui->presencemax), QStringList({"Last 5 Connected", "All"}));
    EXPECT_EQ(Items(ui->comboRecord), QStringList({"Microphone as wav", "Mix as wav", "Return stream as wav",
                                                   "Microphone and Return stream as separate channels"}));
    // The fourth recording choice carries data 4, not its index 3. Code that stores
    // Options/ReturnStreamRecording must therefore use itemData; the OK round trip below stores 4
    // and expects it back.
    EXPECT_EQ(ui->comboRecord->itemData(3).toInt(), 4);
}

// Each upload service's switch shows its own settings fields (with their
// labels) and hides them again, and leaves every other service's fields as
// they were; off, the story's switch also hides its FTP destination. The
// dialog opens with the fields as the stored switches leave them.
TEST_F(OptionsDialog, EachUploadSwitchShowsOnlyItsOwnFields)
{
    // Each row names a service's switch, the fields it shows and hides, and fields that the switch
    // only ever hides.
    const struct {
        const char* box;
        QStringList fields;
        QStringList hiddenWhenOff; // hidden by the switch off, never shown by it on
    } services[] = {
        {"AFT", {"uploadURL", "uploadUser", "uploadPassword", "reporter", "organisation"}, {}},
        {"DIRA_on", {"DIRA_URL", "DIRA_user", "DIRA_password", "DIRA_author", "DIRA_id"}, {}},
        {"FT", {"FTgivenname", "FTsurname", "FTtelphone"}, {}},
        {"STORY_on", {"STORY_Cloud_on", "STORY_Cloud_dest", "StoryDir", "STORY_author", "STORY_organisation"},
         {"STORY_FTP_on", "STORY_FTP_dest"}},
        {"FTP", {"FTPservername", "FTP_uploadURL", "FTP_uploadDir", "FTP_uploadUser", "FTP_uploadPassword", "servers",
                 "newServer", "removeServer"},
         {}},
    };
    // Every field of every service, by its name, with its label where it has one.
    const auto hiddenOnes = [&services](const Options& options) {
        // Collects, in the fixed order of services, the names of fields and "_label" widgets that
        // are hidden explicitly. isHidden, unlike isVisible, does not depend on the current tab or
        // on the page being shown. The result is joined into one string below, so a mismatch
        // prints both lists whole.
        QStringList hidden;
        for (const auto& service : services)
            for (const QStringList& names : {service.fields, service.hiddenWhenOff})
                for (const QString& name : names) {
                    QWidget* field = options.findChild<QWidget*>(name);
                    EXPECT_NE(field, nullptr) << name.toStdString();
                    if (field && field->isHidden())
                        hidden << name;
                    QWidget* label = options.findChild<QWidget*>(name + "_label");
                    if (label && label->isHidden())
                        hidden << name + "_label";
                }
        return hidden;
    };
    // With an empty store the only hidden widgets are the DIRA fields with their labels and the
    // STORY FTP pair; the fields of AFT, FT, STORY and FTP are expected shown.
    const QStringList atStartOff = {"DIRA_URL",        "DIRA_URL_label",      "DIRA_user",    "DIRA_user_label",
                                    "DIRA_password",   "DIRA_password_label", "DIRA_author",  "DIRA_author_label",
                                    "DIRA_id",         "DIRA_id_label",       "STORY_FTP_on", "STORY_FTP_dest"};
    EXPECT_EQ(hiddenOnes(*Shown()).join(',').toStdString(), atStartOff.join(',').toStdString())
        << "the settings' switches are off by default";

    auto options = Shown();
    // The services run in order on one dialog, so each starts from the state the previous one
    // left. Switching on must unhide exactly its own fields and labels and nothing else. Switching
    // off must hide those fields plus its hiddenWhenOff list.
    for (const auto& service : services) {
        SCOPED_TRACE(service.box);
        auto* box = options->findChild<QCheckBox*>(service.box);
        ASSERT_NE(box, nullptr);
        const QStringList before = hiddenOnes(*options);
        box->setChecked(true);
        QStringList expected = before;
        // On must not touch hiddenWhenOff. For STORY_on, STORY_FTP_on and STORY_FTP_dest stay in
        // the expected hidden list after the switch is checked.
        for (const QString& name : service.fields) {
            expected.removeAll(name);
            expected.removeAll(name + "_label");
        }
        EXPECT_EQ(hiddenOnes(*options).join(',').toStdString(), expected.join(',').toStdString()) << "on";
        box->setChecked(false);
        QStringList after = hiddenOnes(*options);
        // Every field the switch governs must be hidden after off. These names are then struck
        // from both lists, so the final comparison covers only the other services' widgets, which
        // must be exactly as on left them.
        for (const QStringList& names : {service.fields, service.hiddenWhenOff})
            for (const QString& name : names) {
                EXPECT_TRUE(after.contains(name)) << "off: " << name.toStdString();
                after.removeAll(name);
                after.removeAll(name + "_label");
                expected.removeAll(name);
                expected.removeAll(name + "_label");
            }
        EXPECT_EQ(after.join(',').toStdString(), expected.join(',').toStdString()) << "off leaves the others";
    }
}

TEST_F(OptionsDialog, LanguagesAndTheStoredChoice)
{
    // A stored value selects the item carrying that data. Case 75 is not among the seven items'
    // data and falls back to the item whose data is 31.
    const struct {
        int stored;
        int selectedData;
    } cases[] = {{42, 42}, {0, 0}, {91, 91}, {31, 31}, {75 /* French: not offered */, 31}};
    for (const auto& c : cases) {
        store->setValue("Options/LanguageSet", c.stored);
        auto options = Shown();
        QComboBox* languages = options->form()->LanguageSet;
        // The seven items are English first, then "System Locale (…)" with data 0, then five
        // languages in a fixed order.
        ASSERT_EQ(languages->count(), 7);
        EXPECT_EQ(languages->itemText(0), "English");
        EXPECT_TRUE(languages->itemText(1).startsWith("System Locale ("));
        EXPECT_EQ(languages->itemData(1).toInt(), 0);
        EXPECT_EQ(QStringList({languages->itemText(2), languages->itemText(3), languages->itemText(4),
                               languages->itemText(5), languages->itemText(6)}),
                  QStringList({"Deutsch", "Español", "Italiano", "Nederlands", "Português"}));
        EXPECT_EQ(languages->currentData().toInt(), c.selectedData) << c.stored;
    }
}

TEST_F(OptionsDialog, InterfacesWithTheirKinds)
{
    // With -1 stored, "Default" at index 0 is selected. Every other entry's data is an interface
    // index that interfaceFromIndex must resolve to a valid, non-loopback interface. The entries
    // depend on the machine running the test, so the loop may have nothing to check.
    store->setValue("Options/Nic", -1);
    auto options = Shown();
    QComboBox* nics = options->form()->nic_combo;
    ASSERT_GE(nics->count(), 1);
    EXPECT_EQ(nics->itemText(0), "Default");
    EXPECT_EQ(nics->itemData(0).toInt(), -1);
    EXPECT_EQ(nics->currentIndex(), 0);
    for (int i = 1; i < nics->count(); ++i) {
        const QNetworkInterface nif = QNetworkInterface::interfaceFromIndex(nics->itemData(i).toInt());
        EXPECT_TRUE(nif.isValid());
        EXPECT_FALSE(nif.flags() & QNetworkInterface::IsLoopBack);
        EXPECT_TRUE(nics->itemText(i).startsWith(nif.humanReadableName()));
        // Only Ethernet interfaces are checked for the " , LAN" ending; other kinds may carry any
        // suffix after the readable name.
        if (nif.type() == QNetworkInterface::Ethernet) {
            EXPECT_TRUE(nics->itemText(i).endsWith(" , LAN"));
        }
    }
    // A stored interface is selected again.
    if (nics->count() > 1) {
        // This runs only where the machine lists at least one interface. Storing that entry's
        // index must make the next dialog select index 1.
        store->setValue("Options/Nic", nics->itemData(1).toInt());
        auto again = Shown();
        EXPECT_EQ(again->form()->nic_combo->currentIndex(), 1);
    }
}

// ---- OK and Cancel ----

TEST_F(OptionsDialog, OkWithoutEditsWritesTheStoredValuesBack)
{
    // Values of several QVariant types are stored. Comparing them through toString after OK shows
    // that loading and saving give each key back unchanged, bools and ints included.
    const std::vector<std::pair<const char*, QVariant>> texts = {
        {"Options/pbURL", "https://pb.test/book.csv"},
        {"Options/DefaultSipServer", "sip.test"},
        {"Options/SipDisplayname", "Reporter One"},
        {"Options/DefaultRecordingFolder", "/rec/here"},
        {"Options/RTPPort", 6010},
        {"Options/EnableIPV6", 1},
        {"Options/MicSliderLock", true},
        {"Options/MicFaderAsLevel", true},
        {"Options/MicMuteNotCue", true},
        {"Options/ButtonGuard", true},
        {"Options/ShowClock", true},
        {"Options/ShowConnectionQuality", false},
        {"Options/AutoCheckUpdates", false},
        {"Options/pbAutoLoad", true},
        {"Options/LanguageSet", 58},
        {"Options/FadeType", 2},
        {"Options/ReturnStreamRecording", 4},
        {"Options/CFNumber", "0301234"},
        {"Upload/URL", "https://aft.test"},
        {"Upload/FTP/URL", "ftp://default.test"},
        {"Upload/FTP/Directory", "/in"},
        {"Upload/FTP/Reporter", "Rita"},
        {"Upload/STORY/Cloud", "/cloud"},
        {"Options/SipTlsAnyCertificate", true},
    };
    for (const auto& [key, value] : texts)
        store->setValue(key, value);
    // Credentials are stored scrambled and compared after unscrambling, so the check is that OK
    // writes back the same plain text it loaded.
    const std::vector<std::pair<const char*, QString>> credentials = {
        {"Options/eDefaultUser", "alice"},   {"Options/eDefaultPassword", "pa55"}, {"Options/epbUser", "pbu"},
        {"Options/epbPassword", "pbp"},      {"Upload/FTP/User", "ftpu"},        {"Upload/FTP/Password", "ftpp"},
        {"Upload/euser", "aftu"},            {"Upload/epassword", "aftp"},       {"Upload/DIRA/user", "du"},
        {"Options/eDefaultZuvoUser", "relay"},
    };
    for (const auto& [key, plain] : credentials)
        StoreCredential(key, plain);
    // A server entry is five comma-joined fields with the last two scrambled. The whole string
    // must come back byte for byte, and the identity below follows the same shape. This is why the
    // list fields refuse commas.
    const QString server0 = "Archive,ftp://a.test,/x," + ScrambleCredential("u0") + "," + ScrambleCredential("p0");
    store->setValue(UploadKey::FtpServerCount, 1);
    store->setValue(QString(UploadKey::FtpServer).arg(0), server0);
    const QString identity = "Desk,desk.test,Desk," + ScrambleCredential("du") + "," + ScrambleCredential("dp");
    store->setValue(OptionsKey::IdentityCount, 1);
    store->setValue(QString(OptionsKey::Identity).arg(0), identity);

    auto options = Shown();
    // One OK click must emit hideme and NewOptions once each and raise no box.
    QSignalSpy hideme(options.get(), &Options::hideme);
    QSignalSpy applied(options.get(), &Options::NewOptions);
    QTest::mouseClick(options->form()->OK, Qt::LeftButton);
    EXPECT_EQ(hideme.count(), 1);
    EXPECT_EQ(applied.count(), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    for (const auto& [key, value] : texts)
        EXPECT_EQ(Stored(key), value.toString()) << key;
    for (const auto& [key, plain] : credentials)
        EXPECT_EQ(StoredCredential(key), plain) << key;
    EXPECT_EQ(Stored(QString(UploadKey::FtpServer).arg(0)), server0);
    EXPECT_EQ(Stored(QString(OptionsKey::Identity).arg(0)), identity);
}

TEST_F(OptionsDialog, OkTakesTheEditedFields)
{
    auto options = Shown();
    Ui::Options* ui = options->form();
    ui->pbURL->setText("https://new.test/pb.csv");
    ui->User->setText("bob");
    ui->sipTlsAnyCertificate->setChecked(true);
    ui->micsliderlock->setChecked(true);
    ui->LanguageSet->setCurrentIndex(ui->LanguageSet->findData(111));
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    // OK fills the dialog's public members as well as the store. pbURL, sipTlsAnyCertificate,
    // micSliderLock and languageSet take the edited values.
    EXPECT_EQ(options->pbURL, "https://new.test/pb.csv");
    EXPECT_EQ(StoredCredential("Options/eDefaultUser"), "bob");
    EXPECT_TRUE(options->sipTlsAnyCertificate);
    EXPECT_EQ(Stored("Options/SipTlsAnyCertificate"), "true");
    EXPECT_TRUE(options->micSliderLock);
    EXPECT_EQ(options->languageSet, 111);
}

TEST_F(OptionsDialog, RtpPortFieldOnOk)
{
    // A field that names no port is refused with a box and nothing stored;
    // an empty one stands for the default port.
    const struct {
        const char* field;
        int stored;
        bool refused;
    } cases[] = {{"0", 0, true}, {"abc", 0, true}, {"", 5004, false}, {"6000", 6000, false}, {" 7078 ", 7078, false}};
    for (const auto& c : cases) {
        store->remove("Options/RTPPort");
        boxes.clear();
        auto options = Shown();
        options->form()->rtpportedit->setText(c.field);
        QTest::mouseClick(options->form()->OK, Qt::LeftButton);
        EXPECT_EQ(store->value("Options/RTPPort").toInt(), c.stored) << c.field;
        // A refusal is exactly one box. An accepted field raises none.
        EXPECT_EQ(boxes.size(), c.refused ? 1 : 0) << c.field;
    }
}

TEST_F(OptionsDialog, CancelShowsTheValuesAgainAtTheNextShowing)
{
    // Only these two keys are seeded. Since Options/RTPPort is absent, the field shows 5004 at the
    // next showing.
    store->setValue("Options/pbURL", "https://pb.test");
    store->setValue("Upload/FTP/URL", "ftp://default.test");
    auto options = Shown();
    Ui::Options* ui = options->form();
    QSignalSpy hideme(options.get(), &Options::hideme);
    QSignalSpy applied(options.get(), &Options::NewOptions);
    ui->pbURL->setText("https://edited.test");
    ui->buttonguard->setChecked(true);
    ui->rtpportedit->setText("9999");
    // An edit of the "Default" FTP server committed by choosing another entry.
    ui->newServer->click();
    ui->servers->setCurrentIndex(0);
    ui->FTP_uploadURL->setText("ftp://committed.test");
    ui->servers->setCurrentIndex(1);
    QTest::mouseClick(ui->Cancel, Qt::LeftButton);
    EXPECT_EQ(hideme.count(), 1);
    EXPECT_EQ(applied.count(), 0);
    // After Cancel the plain fields show the store again and the unsaved "new" entry is gone. The
    // edit to "Default" survives in the dialog but does not reach the store.
    ShowAgain(*options);
    EXPECT_EQ(ui->pbURL->text(), "https://pb.test");
    EXPECT_FALSE(ui->buttonguard->isChecked());
    EXPECT_EQ(ui->rtpportedit->text(), "5004");
    EXPECT_EQ(Items(ui->servers), QStringList({"Default"})) << "the new entry was never saved";
    EXPECT_EQ(ui->FTP_uploadURL->text(), "ftp://committed.test");
    EXPECT_EQ(Stored("Upload/FTP/URL"), "ftp://default.test") << "reaches the store with the next OK";
    EXPECT_EQ(Stored("Options/pbURL"), "https://pb.test");
}

TEST_F(OptionsDialog, EscapeIsCancel)
{
    auto options = Shown();
    QSignalSpy hideme(options.get(), &Options::hideme);
    // Escape on a QDialog rejects it. The test expects that path to emit hideme just as the Cancel
    // button does.
    QTest::keyClick(options.get(), Qt::Key_Escape);
    EXPECT_EQ(hideme.count(), 1);
}

// ---- the FTP server editor ----

class FtpServerEditor : public OptionsDialog {
protected:
    // Seeds two servers, "One" and "Two", each with directory "/dir" and its own scrambled
    // credentials, behind the fixed "Default" entry.
    void SetUp() override
    {
        OptionsDialog::SetUp();
        store->setValue(UploadKey::FtpServerCount, 2);
        store->setValue(QString(UploadKey::FtpServer).arg(0), Entry("One", "ftp://one.test", "u1", "p1"));
        store->setValue(QString(UploadKey::FtpServer).arg(1), Entry("Two", "ftp://two.test", "u2", "p2"));
    }
    // Builds the stored form of an entry. It is used both to seed the store and to build the
    // expected string after OK, so equality there depends on ScrambleCredential giving the same
    // text for the same input.
    static QString Entry(const QString& name, const QString& url, const QString& user, const QString& password)
    {
        return QStringList{name, url, "/dir", ScrambleCredential(user), ScrambleCredential(password)}.join(",");
    }
};

TEST_F(FtpServerEditor, SwitchingKeepsEditsAndRemovingLosesOnlyItsOwn)
{
    auto options = Shown();
    Ui::Options* ui = options->form();
    EXPECT_EQ(Items(ui->servers), QStringList({"Default", "One", "Two"}));
    // "Default" is index 0. Its name field and the remove button stay disabled until another entry
    // is selected.
    EXPECT_FALSE(ui->FTPservername->isEnabled()) << "\"Default\" cannot be renamed";
    EXPECT_FALSE(ui->removeServer->isEnabled());

    ui->servers->setCurrentIndex(1);
    EXPECT_EQ(ui->FTP_uploadUser->text(), "u1");
    EXPECT_TRUE(ui->removeServer->isEnabled());
    // Typing into the name field renames the combo item at once, without any commit step.
    QTest::keyClicks(ui->FTPservername, "A");
    EXPECT_EQ(ui->servers->itemText(1), "OneA") << "typing renames the item at once";
    ui->FTP_uploadPassword->setText("p1-new");
    // Selecting "Two" commits One's new password into the dialog's list. Selecting "One" again
    // commits Two's unsaved user, and the name and password then shown are the ones kept for One.
    ui->servers->setCurrentIndex(2);
    ui->FTP_uploadUser->setText("u2-unsaved");
    ui->servers->setCurrentIndex(1);
    EXPECT_EQ(ui->FTPservername->text(), "OneA");
    EXPECT_EQ(ui->FTP_uploadPassword->text(), "p1-new");

    // "Two" with its edit goes; "One" keeps its edits.
    ui->servers->setCurrentIndex(2);
    // Removing "Two" drops it together with its uncommitted user edit. The STORY FTP destinations
    // are refilled from the remaining entries.
    ui->removeServer->click();
    EXPECT_EQ(Items(ui->servers), QStringList({"Default", "OneA"}));
    EXPECT_EQ(ui->FTPservername->text(), "OneA");
    EXPECT_EQ(Items(ui->STORY_FTP_dest), QStringList({"Default", "OneA"}));

    QTest::mouseClick(ui->OK, Qt::LeftButton);
    // After OK the count matches the list without "Default". Index 0 holds OneA with its original
    // user and the new password.
    EXPECT_EQ(store->value(UploadKey::FtpServerCount).toInt(), 1);
    EXPECT_EQ(Stored(QString(UploadKey::FtpServer).arg(0)), Entry("OneA", "ftp://one.test", "u1", "p1-new"));
}

TEST_F(FtpServerEditor, NewServerAndRemovingTheMiddleEntry)
{
    auto options = Shown();
    Ui::Options* ui = options->form();
    // A new server is appended as "new", selected, and shown with empty fields.
    ui->newServer->click();
    EXPECT_EQ(Items(ui->servers), QStringList({"Default", "One", "Two", "new"}));
    EXPECT_EQ(ui->servers->currentIndex(), 3);
    EXPECT_EQ(ui->FTPservername->text(), "new");
    EXPECT_EQ(ui->FTP_uploadURL->text(), "");
    ui->servers->setCurrentIndex(1);
    // Removing the middle entry leaves a current item, and the fields show that item, as the name
    // field equal to currentText proves.
    ui->removeServer->click();
    EXPECT_EQ(Items(ui->servers), QStringList({"Default", "Two", "new"}));
    EXPECT_EQ(ui->FTPservername->text(), ui->servers->currentText()) << "the new current item is shown";
}

TEST_F(FtpServerEditor, AFixedListHidesTheEditorAndTheStoryDestinations)
{
    const struct {
        bool fixed;
        QStringList servers;
        QStringList destinations;
    } cases[] = {
        {false, {"Default", "One", "Two"}, {"Default", "One", "Two"}},
        {true, {"Default"}, {"Default"}},
    };
    // A fixed list shows only "Default" in both combos and hides the new-server button. Turning
    // FTP on reveals the URL field but keeps the server combo hidden, and turning it off hides the
    // URL field again.
    for (const auto& c : cases) {
        store->setValue(UploadKey::FtpServersFixed, c.fixed);
        auto options = Shown();
        Ui::Options* ui = options->form();
        EXPECT_EQ(Items(ui->servers), c.servers) << c.fixed;
        EXPECT_EQ(Items(ui->STORY_FTP_dest), c.destinations) << c.fixed;
        EXPECT_EQ(ui->newServer->isVisibleTo(ui->FTP_exportgroup), !c.fixed);
        ui->FTP->setChecked(true);
        EXPECT_EQ(ui->servers->isVisibleTo(ui->FTP_exportgroup), !c.fixed) << "FTP on keeps a fixed list hidden";
        EXPECT_TRUE(ui->FTP_uploadURL->isVisibleTo(ui->FTP_exportgroup));
        ui->FTP->setChecked(false);
        EXPECT_FALSE(ui->FTP_uploadURL->isVisibleTo(ui->FTP_exportgroup));
    }
}

TEST_F(FtpServerEditor, TheStoryDestinationIsRememberedByItsEntry)
{
    // The story's FTP destination is stored as the whole entry string and found again by it when
    // the dialog opens, and again after the destinations are refilled.
    store->setValue("Upload/STORY/FTPServer", Entry("Two", "ftp://two.test", "u2", "p2"));
    auto options = Shown();
    Ui::Options* ui = options->form();
    EXPECT_EQ(ui->STORY_FTP_dest->currentText(), "Two");
    ui->servers->setCurrentIndex(1); // refills the destinations
    EXPECT_EQ(ui->STORY_FTP_dest->currentText(), "Two");
    // Choosing "Default" stores an empty string in Options for the story destination.
    ui->STORY_FTP_dest->setCurrentIndex(0);
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    EXPECT_EQ(Stored("Upload/STORY/FTPServer"), "");
}

// ---- the identity editor ----

TEST_F(OptionsDialog, IdentityEditor)
{
    auto options = Shown();
    Ui::Options* ui = options->form();
    // An empty store gives one editable "new" identity. Typing its name renames the item at once,
    // as in the server editor.
    EXPECT_EQ(Items(ui->extra_ids), QStringList({"new"})) << "an empty store gives one new entry";
    ui->extra_id_name->clear();
    QTest::keyClicks(ui->extra_id_name, "Night desk");
    EXPECT_EQ(ui->extra_ids->itemText(0), "Night desk");
    ui->extra_id_server->setText("night.test");
    ui->extra_id_User->setText("nu");
    ui->extra_id_Password->setText("np");
    // add_id keeps the edited entry, appends a fresh "new" one and selects it, which leaves the
    // fields empty.
    ui->add_id->click();
    EXPECT_EQ(Items(ui->extra_ids), QStringList({"Night desk", "new"}));
    EXPECT_EQ(ui->extra_id_server->text(), "");
    ui->extra_ids->setCurrentIndex(0);
    EXPECT_EQ(ui->extra_id_User->text(), "nu");
    ui->extra_ids->setCurrentIndex(1);
    // Removing the selected "new" entry leaves "Night desk" current with its fields shown again.
    ui->remove_id->click();
    EXPECT_EQ(Items(ui->extra_ids), QStringList({"Night desk"}));
    EXPECT_EQ(ui->extra_id_Password->text(), "np");
    ui->extra_id_on->setChecked(true);
    EXPECT_TRUE(ui->extra_ids_frame->isVisibleTo(ui->extra_id_on_frame));
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    EXPECT_EQ(store->value(OptionsKey::IdentityCount).toInt(), 1);
    // The third field stays empty because no display name was typed. The user and password are
    // stored scrambled, while identityList holds the same entry with plain credentials as a
    // QByteArray.
    EXPECT_EQ(Stored(QString(OptionsKey::Identity).arg(0)),
              "Night desk,night.test,," + ScrambleCredential("nu") + "," + ScrambleCredential("np"));
    ASSERT_EQ(options->identityList.size(), 1);
    EXPECT_EQ(options->identityList.at(0), QByteArray("Night desk,night.test,,nu,np"));
}

TEST_F(OptionsDialog, ADamagedIdentityEntryShowsEmptyFields)
{
    store->setValue(OptionsKey::IdentityCount, 2);
    // The first entry has five fields and an empty password. The second has only two fields.
    store->setValue(QString(OptionsKey::Identity).arg(0), "Full,full.test,Full," + ScrambleCredential("fu") + ",");
    store->setValue(QString(OptionsKey::Identity).arg(1), "Short,short.test");
    auto options = Shown();
    Ui::Options* ui = options->form();
    EXPECT_EQ(ui->extra_id_User->text(), "fu");
    ui->extra_ids->setCurrentIndex(1);
    // Selecting the short entry must clear every field, not leave the user shown for the previous
    // entry in place.
    EXPECT_EQ(ui->extra_id_User->text(), "") << "not the entry shown before";
    EXPECT_EQ(ui->extra_id_server->text(), "");
}

// ---- refusals ----

TEST_F(OptionsDialog, ACommaCannotBeTypedOrPastedIntoListEntries)
{
    auto options = Shown();
    Ui::Options* ui = options->form();
    // A new server entry is created first so the FTP fields are enabled for typing.
    ui->newServer->click();
    for (QLineEdit* field : {ui->FTPservername, ui->FTP_uploadURL, ui->FTP_uploadDir, ui->FTP_uploadUser,
                             ui->FTP_uploadPassword, ui->extra_id_name, ui->extra_id_server, ui->extra_id_displayname,
                             ui->extra_id_User, ui->extra_id_Password}) {
        // For each list field, typed commas are dropped ("a,b" gives "ab"). A paste holding a
        // comma is refused whole, while a paste without one is appended, giving "abxy".
        field->clear();
        QTest::keyClicks(field, "a,b");
        EXPECT_EQ(field->text(), "ab") << field->objectName().toStdString();
        QApplication::clipboard()->setText("x,y");
        field->paste();
        EXPECT_EQ(field->text(), "ab") << "pasted: " << field->objectName().toStdString();
        QApplication::clipboard()->setText("xy");
        field->paste();
        EXPECT_EQ(field->text(), "abxy") << field->objectName().toStdString();
    }
    // Fields outside the lists take commas.
    ui->sipdisplayname->clear();
    QTest::keyClicks(ui->sipdisplayname, "Doe, Jane");
    EXPECT_EQ(ui->sipdisplayname->text(), "Doe, Jane");
}

TEST_F(OptionsDialog, CredentialsThatCannotBeStoredRefuseOk)
{
    // This is a UTF-8 literal holding a character outside Latin-1. Each case names a credential
    // field by member pointer and gives the name the box must use for it.
    const QString euro = QString::fromUtf8("pa\u20acss");
    const struct {
        QLineEdit* Ui::Options::*field;
        const char* named;
    } cases[] = {
        {&Ui::Options::Password, "SIP password"},
        {&Ui::Options::User, "SIP user"},
        {&Ui::Options::pbpassword, "Phonebook password"},
        {&Ui::Options::zuvo_user, "ZUVO user"},
        {&Ui::Options::uploadPassword, "DigaMailbox password"},
        {&Ui::Options::DIRA_user, "Scotty user"},
        {&Ui::Options::FTP_uploadPassword, "FTP password"},
        {&Ui::Options::extra_id_User, "Extra identity user"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        auto options = Shown();
        QSignalSpy hideme(options.get(), &Options::hideme);
        QSignalSpy applied(options.get(), &Options::NewOptions);
        (options->form()->*c.field)->setText(euro);
        QTest::mouseClick(options->form()->OK, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1) << c.named;
        EXPECT_TRUE(boxes.at(0).startsWith(QString("The %1 holds a character that cannot be stored.").arg(c.named)))
            << boxes.at(0).toStdString();
        EXPECT_FALSE(boxes.at(0).contains(euro)) << "the box never shows the secret";
        EXPECT_EQ(hideme.count(), 0);
        EXPECT_EQ(applied.count(), 0);
        EXPECT_FALSE(store->contains("Options/RTPPort")) << "nothing written";
    }
    // Latin-1 letters are stored and come back.
    auto options = Shown();
    options->form()->Password->setText(QString::fromUtf8("Grüße"));
    QTest::mouseClick(options->form()->OK, Qt::LeftButton);
    EXPECT_EQ(StoredCredential("Options/eDefaultPassword"), QString::fromUtf8("Grüße"));
}

TEST_F(FtpServerEditor, AnEntryWhoseCredentialCannotBeStoredStaysShown)
{
    auto options = Shown();
    Ui::Options* ui = options->form();
    // Switching away from an entry whose user cannot be stored shows the box and returns the
    // selection to that entry with the typed text intact. Once the text is storable the switch
    // succeeds, shows Two's stored user, and raises no further box.
    ui->servers->setCurrentIndex(1);
    ui->FTP_uploadUser->setText(QString::fromUtf8("\u0141ukasz"));
    ui->servers->setCurrentIndex(2);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).startsWith("The FTP user holds"));
    EXPECT_EQ(ui->servers->currentIndex(), 1);
    EXPECT_EQ(ui->FTP_uploadUser->text(), QString::fromUtf8("\u0141ukasz"));
    ui->FTP_uploadUser->setText("Lukasz");
    ui->servers->setCurrentIndex(2);
    EXPECT_EQ(ui->FTP_uploadUser->text(), "u2");
    EXPECT_EQ(boxes.size(), 1);
}

// ---- buttons ----

TEST_F(OptionsDialog, BackupRestoreAndFolderButtons)
{
    // The suggested backup name is Documents/ZuvoLiveSE-Backup-<today as yyyy-MM-dd>.zip. Restore
    // starts in Documents. The folder questions start from the defaultRecordingFolder and
    // storyCloud members, not from the field texts.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString archive = documents + "/ZuvoLiveSE-Backup-test.zip";
    const QString chosenFolder = folder.filePath("chosen");
    const QString suggested =
        documents + "/ZuvoLiveSE-Backup-" + QDate::currentDate().toString("yyyy-MM-dd") + ".zip";

    auto options = Shown();
    Ui::Options* ui = options->form();
    QSignalSpy hideme(options.get(), &Options::hideme);
    QSignalSpy backup(options.get(), &Options::signalBackupData);
    QSignalSpy restore(options.get(), &Options::signalRestoreData);
    struct Asked {
        Options::FileQuestion kind;
        QString title, start, filter;
    };
    QList<Asked> asked;
    QString answer;
    // askFile replaces the file dialogs. Each call is recorded with its kind, title, start and
    // filter, and the current answer is returned; an empty answer stands for Cancel.
    options->askFile = [&](Options::FileQuestion kind, const QString& title, const QString& start,
                           const QString& filter) {
        asked << Asked{kind, title, start, filter};
        return answer;
    };
    options->defaultRecordingFolder = "/rec/start";
    options->storyCloud = "/cloud/start";

    using Q = Options::FileQuestion;
    const QString zip = "Zip Archive (*.zip)";
    const struct {
        QPushButton* button;
        QString answer;
        Asked question;
        QSignalSpy* spy;
        // Backup and restore hide the dialog even when the question is cancelled, but emit their
        // signal only with a name. The folder choices never hide it.
        int hidden;
    } cases[] = {
        {ui->BackupData, archive, {Q::SaveFile, "Choose File Destination for Backup", suggested, zip}, &backup, 1},
        {ui->BackupData, "", {Q::SaveFile, "Choose File Destination for Backup", suggested, zip}, &backup, 1},
        {ui->RestoreData, archive, {Q::OpenFile, "Choose Archive File to Restore", documents, zip}, &restore, 1},
        {ui->RestoreData, "", {Q::OpenFile, "Choose Archive File to Restore", documents, zip}, &restore, 1},
        {ui->ChooseLocation, "", {Q::Folder, "Choose location to record to", "/rec/start", ""}, nullptr, 0},
        {ui->ChooseLocation, chosenFolder, {Q::Folder, "Choose location to record to", "/rec/start", ""}, nullptr, 0},
        {ui->StoryDir, chosenFolder, {Q::Folder, "Choose Cloud Directory", "/cloud/start", ""}, nullptr, 0},
    };
    for (const auto& c : cases) {
        const int hiddenBefore = hideme.count();
        const int emittedBefore = c.spy ? c.spy->count() : 0;
        answer = c.answer;
        asked.clear();
        // The field is cleared before each case, so for ChooseLocation an empty answer must leave
        // it empty and a chosen folder must appear in it.
        ui->recordinglocation->clear();
        c.button->click();
        ASSERT_EQ(asked.size(), 1) << c.question.title.toStdString();
        EXPECT_EQ(asked.at(0).kind, c.question.kind);
        EXPECT_EQ(asked.at(0).title, c.question.title);
        EXPECT_EQ(asked.at(0).start, c.question.start) << c.question.title.toStdString();
        EXPECT_EQ(asked.at(0).filter, c.question.filter);
        EXPECT_EQ(hideme.count() - hiddenBefore, c.hidden) << c.question.title.toStdString();
        if (c.spy) {
            ASSERT_EQ(c.spy->count() - emittedBefore, c.answer.isEmpty() ? 0 : 1) << c.question.title.toStdString();
            if (!c.answer.isEmpty()) {
                EXPECT_EQ(c.spy->last().at(0).toString(), c.answer);
            }
        }
        if (c.button == ui->ChooseLocation) {
            EXPECT_EQ(ui->recordinglocation->text(), c.answer) << "Cancel leaves the field";
        }
    }
    // StoryDir fills STORY_Cloud_dest at once, while the storyCloud member keeps its value until
    // OK.
    EXPECT_EQ(ui->STORY_Cloud_dest->text(), chosenFolder);
    EXPECT_EQ(options->storyCloud, "/cloud/start") << "taken on OK only";

    // The slots for other windows emit only for a name.
    options->doBackupData("");
    options->doRestoreData("");
    EXPECT_EQ(backup.count(), 1);
    EXPECT_EQ(restore.count(), 1);
    options->doBackupData("/x.zip");
    EXPECT_EQ(backup.count(), 2);
}

// The toolkit's own dialog behind the folder question, answered by a click.
TEST_F(OptionsDialog, TheFolderQuestionIsTheToolkitsDialog)
{
    // No askFile is set here, so the real QFileDialog opens and runs its own event loop. The 20 ms
    // timer keeps firing inside that loop: it finds the visible dialog, checks its title and
    // ShowDirsOnly, and rejects it, which returns control to the click.
    auto options = Shown();
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                seen = dialog->windowTitle() == "Choose location to record to" &&
                       dialog->testOption(QFileDialog::ShowDirsOnly);
                dialog->reject();
            }
    });
    poll.start(20);
    options->form()->recordinglocation->setText("/kept");
    options->form()->ChooseLocation->click();
    EXPECT_TRUE(seen);
    // A rejected folder dialog leaves the field's earlier text in place.
    EXPECT_EQ(options->form()->recordinglocation->text(), "/kept");
}

TEST_F(OptionsDialog, ReloadRemoteConfigurationAsksAfterAPause)
{
    auto options = Shown();
    QSignalSpy reload(options.get(), &Options::reloadConfig);
    // The click shows "Loading..." and emits reloadConfig only later. QSignalSpy::wait runs the
    // event loop for up to 5 s until the signal arrives.
    options->form()->update_config->click();
    EXPECT_EQ(options->form()->config_lastloaded->text(), "Loading...");
    EXPECT_EQ(reload.count(), 0);
    EXPECT_TRUE(reload.wait(5000));
}

TEST_F(OptionsDialog, LoadNowStoresThePhonebookAndRefusesWhatCannotBeStored)
{
    auto options = Shown();
    Ui::Options* ui = options->form();
    QSignalSpy url(options.get(), &Options::NewPbURL);
    ui->pbURL->setText("https://pb.test/now.csv");
    ui->pbuser->setText("me");
    ui->pbpassword->setText(QString::fromUtf8("\u20ac"));
    // A password that cannot be stored gives one box and no NewPbURL. A storable one emits the URL
    // and writes the credential at once, without OK.
    ui->LoadPhonebook->click();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(url.count(), 0);
    ui->pbpassword->setText("ok");
    ui->LoadPhonebook->click();
    ASSERT_EQ(url.count(), 1);
    EXPECT_EQ(url.at(0).at(0).toString(), "https://pb.test/now.csv");
    EXPECT_EQ(StoredCredential("Options/epbPassword"), "ok");
}

TEST_F(OptionsDialog, GeometryIsStoredAndKeptBelowTheTop)
{
    // Small enough to fit the offscreen screen (800 x 600) before the form's
    // own least size applies.
    store->setValue("Geometry/Options", QRect(30, 5, 400, 300));
    {
        auto options = Shown();
        // The stored top of 5 is raised so the frame's top is 20. On hide, the frame geometry is
        // written back to the same key.
        EXPECT_EQ(options->frameGeometry().top(), 20);
        options->hide();
        const QRect stored = store->value("Geometry/Options").toRect();
        EXPECT_EQ(stored, options->frameGeometry());
    }
    store->setValue("Geometry/Options", QRect(40, 60, 420, 340));
    auto options = Shown();
    // A stored position whose top is already below that limit, here (40, 60), is used as it
    // stands.
    EXPECT_EQ(options->frameGeometry().topLeft(), QPoint(40, 60));
}

TEST_F(OptionsDialog, RetranslateKeepsTheChoices)
{
    store->setValue("Options/FadeType", 2);
    auto options = Shown();
    Ui::Options* ui = options->form();
    ui->LanguageSet->setCurrentIndex(ui->LanguageSet->findData(58));
    // Retranslate must keep the fade choice, the language data, all seven language items and the
    // page captions, and keep the "Last loaded: " prefix.
    options->Retranslate();
    EXPECT_EQ(ui->editFadeType->currentIndex(), 2);
    EXPECT_EQ(ui->LanguageSet->currentData().toInt(), 58);
    EXPECT_EQ(ui->LanguageSet->count(), 7);
    EXPECT_EQ(Captions(ui->tabWidget), QStringList({"Defaults", "SIP", "General"}));
    EXPECT_TRUE(ui->config_lastloaded->text().startsWith("Last loaded: "));
}

// ---- provisioning ----

TEST(ProvisioningJson, ReadingRules)
{
    // The cases set the reading rules. Text comes only from JSON strings, so "7" is text but not a
    // number. A number must be whole and fit an int, so 5.5 and 1e12 fall back to -1. A flag is
    // true only for a whole number other than zero, so 5, -3 and 2 are true while 0 and the JSON
    // true are false.
    const QJsonObject object = Json(R"({"s":"text","n":5,"f":5.5,"t":true,"z":null,"q":"7","neg":-3,"big":1e12,
                                         "zero":0,"two":2})");
    const struct {
        const char* key;
        QString text;
        int number;
        bool flag;
    } cases[] = {
        {"s", "text", -1, false}, {"n", "", 5, true},    {"f", "", -1, false},   {"t", "", -1, false},
        {"z", "", -1, false},     {"q", "7", -1, false},  {"neg", "", -3, true},  {"big", "", -1, false},
        {"zero", "", 0, false},   {"two", "", 2, true},  {"absent", "", -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProvisionedText(object, c.key), c.text) << c.key;
        EXPECT_EQ(ProvisionedNumber(object, c.key, -1), c.number) << c.key;
        EXPECT_EQ(ProvisionedFlag(object, c.key), c.flag) << c.key;
    }
    EXPECT_TRUE(Provided(object, "z")) << "null counts as present";
    EXPECT_FALSE(Provided(object, "absent"));
    // ListEntryField strips every comma, so "a,b,,c" becomes "abc".
    EXPECT_EQ(ListEntryField("a,b,,c"), "abc");
}

TEST(ProvisioningJson, RecordingFolderStaysInTheMusicFolder)
{
    // ".." segments are dropped rather than followed, so "a/../../b" gives Music/a/b and ".."
    // alone gives Music. An absolute path is kept only inside the music folder as a whole folder,
    // which is why "/home/r/MusicElse" is refused although it shares the prefix. An empty request
    // gives Music/Zuvo, and a backslash acts as a separator.
    const QString music = "/home/r/Music";
    const struct {
        const char* requested;
        const char* folder; // empty: refused
    } cases[] = {
        {"", "/home/r/Music/Zuvo"},
        {"Shows/Morning", "/home/r/Music/Shows/Morning"},
        {"../../etc", "/home/r/Music/etc"},
        {"a/../../b", "/home/r/Music/a/b"},
        {"./x/./y", "/home/r/Music/x/y"},
        {"/home/r/Music/Abs", "/home/r/Music/Abs"},
        {"/home/r/Music/../../../etc", "/home/r/Music/etc"},
        {"/home/r/Music", "/home/r/Music"},
        {"/home/r/MusicElse", ""},
        {"/tmp/elsewhere", ""},
        {"..", "/home/r/Music"},
        {"sub\\dir", "/home/r/Music/sub/dir"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProvisionedRecordingFolder(c.requested, music), c.folder) << c.requested;
}

// Seeds starting values that differ from what the cases provide, so each case can tell a key that
// was kept from one that was changed or cleared.
class Provisioning : public OptionsDialog {
protected:
    void SetUp() override
    {
        OptionsDialog::SetUp();
        store->setValue("Options/RTPPort", 6000);
        StoreCredential("Options/eDefaultPassword", "old");
        StoreCredential("Options/eDefaultUser", "olduser");
        store->setValue("Options/pbURL", "https://old.test");
        store->setValue("Options/DefaultRecordingFolder", DialogMusicFolder() + "/Before");
    }
};

TEST_F(Provisioning, GeneralObjectKeysAndTheirStoredValues)
{
    const struct {
        const char* json;
        const char* key;
        QString stored;
        bool scrambled;
    } cases[] = {
        {R"({"sip_rtp_port":0})", "Options/RTPPort", "6000", false},
        {R"({"sip_srv":"sip.new"})", "Options/RTPPort", "6000", false},
        {R"({"sip_rtp_port":"7000"})", "Options/RTPPort", "6000", false},
        {R"({"sip_rtp_port":7000.5})", "Options/RTPPort", "6000", false},
        {R"({"sip_rtp_port":7000})", "Options/RTPPort", "7000", false},
        {R"({"sip_srv":"sip.new"})", "Options/DefaultSipServer", "sip.new", false},
        {R"({"sip_srv":5})", "Options/DefaultSipServer", "", false},
        {R"({"sip_pw":null})", "Options/eDefaultPassword", "", true},
        {R"({"sip_pw":"s3cret"})", "Options/eDefaultPassword", "s3cret", true},
        {R"({"sip_pw":"p\u20ac"})", "Options/eDefaultPassword", "old", true},
        {R"({"sip_uri":"new"})", "Options/eDefaultUser", "new", true},
        {R"({"sip_srv":"x"})", "Options/eDefaultUser", "olduser", true},
        {R"({"aft_on":true})", "Options/AFT", "false", false},
        {R"({"aft_on":1})", "Options/AFT", "true", false},
        {R"({"aft_user":"au","aft_pw":"ap"})", "Upload/epassword", "ap", true},
        {R"({"aft_kennziffer":"K1"})", "Options/Organisation", "K1", false},
        {R"({"sip_ipv6":1})", "Options/EnableIPV6", "1", false},
        {R"({"sip_autoanswer":1})", "Options/AutoAnswer", "true", false},
        {R"({"sip_tls_any_certificate":1})", "Options/SipTlsAnyCertificate", "true", false},
        {R"({"pb_url":"https://pb.new","pb_user":"pu"})", "Options/epbUser", "pu", true},
        {R"({"pb_user":"pu"})", "Options/pbURL", "https://old.test", false},
        {R"({"opt_disp_jitter":0})", "Options/ShowConnectionQuality", "false", false},
        {R"({"opt_rec_returnstream":2})", "Options/ReturnStreamRecording", "2", false},
        {R"({"opt_fwd_auto":1,"opt_fwd_on":"0301","opt_fwd_off":"0302"})", "Options/CFNumberOff", "0302", false},
        {R"({"aft_dst_tab":"T","aft_lang":7})", "Upload/table", "T", false},
        {R"({"aft_dst_tab":"T","aft_lang":7})", "Upload/language", "", false},
    };
    for (const auto& c : cases) {
        auto options = std::make_unique<Options>(*store);
        QSignalSpy applied(options.get(), &Options::NewOptions);
        // Every object, whatever it sets, emits NewOptions once and updates the last-loaded label
        // and lastProvisioning.
        options->updateWithJSON(Json(c.json));
        EXPECT_EQ(applied.count(), 1) << c.json;
        EXPECT_EQ(c.scrambled ? StoredCredential(c.key) : Stored(c.key), c.stored) << c.json << " " << c.key;
        // Besides unscrambling to the provided value, a scrambled key must not hold that value as
        // plain text.
        if (c.scrambled && !c.stored.isEmpty()) {
            EXPECT_NE(Stored(c.key), c.stored) << "stored scrambled: " << c.key;
        }
        EXPECT_TRUE(options->form()->config_lastloaded->text().startsWith("Last loaded: ")) << c.json;
        EXPECT_NE(options->lastProvisioning, "Not yet loaded");
        // Put the starting values back for the next case.
        store->clear();
        // The store is emptied and SetUp run again, so each case starts from the same seeded
        // values and the runner is registered afresh.
        SetUp();
    }
}

TEST_F(Provisioning, GeneralObjectReachesTheWidgetsShownOrHidden)
{
    // The same object is applied to a dialog never shown and to a shown one. In both, the values
    // must reach the widgets, including turning AFT on, leaving FT off and showing the forward
    // number.
    for (bool shown : {false, true}) {
        auto options = shown ? Shown() : std::make_unique<Options>(*store);
        Ui::Options* ui = options->form();
        options->updateWithJSON(Json(R"({"sip_srv":"sip.w","sip_uri":"wu","sip_rtp_port":7010,"aft_on":1,
                                         "aft_url":"https://aft.w","opt_fwd_auto":1,"opt_fwd_on":"11"})"));
        EXPECT_EQ(ui->sipserveredit->text(), "sip.w");
        EXPECT_EQ(ui->User->text(), "wu");
        EXPECT_EQ(ui->rtpportedit->text(), "7010");
        EXPECT_TRUE(ui->AFT->isChecked());
        EXPECT_EQ(ui->uploadURL->text(), "https://aft.w");
        EXPECT_FALSE(ui->FT->isChecked());
        EXPECT_TRUE(ui->number->isVisibleTo(ui->callforwardframe));
        EXPECT_EQ(options->defaultSipServer, "sip.w");
        // A later OK writes the same values again from the widgets.
        if (shown) {
            // OK rereads every field from the widgets, so the provided server and port are written
            // again unchanged.
            QTest::mouseClick(ui->OK, Qt::LeftButton);
            EXPECT_EQ(Stored("Options/DefaultSipServer"), "sip.w");
            EXPECT_EQ(store->value("Options/RTPPort").toInt(), 7010);
        }
    }
}

TEST_F(Provisioning, AnEmptyObjectChangesNothing)
{
    auto options = Shown();
    const QStringList keysBefore = store->allKeys();
    QSignalSpy applied(options.get(), &Options::NewOptions);
    // Both slots take an empty object as "No configuration available", emit no signal and write no
    // key. The global-data slot changes nothing either, and the rtpPort member keeps the seeded
    // 6000.
    for (auto slot : {&Options::updateWithJSON, &Options::updateWithJSON_Kwel}) {
        options->form()->config_lastloaded->clear();
        (options.get()->*slot)(QJsonObject());
        EXPECT_EQ(options->form()->config_lastloaded->text(), "No configuration available");
    }
    options->updateWithJSON_GlobalData(QJsonObject());
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(store->allKeys(), keysBefore);
    EXPECT_EQ(options->rtpPort, 6000);
}

TEST_F(Provisioning, RecordingFolder)
{
    const QString music = DialogMusicFolder();
    const struct {
        bool portable;
        const char* json;
        QString folder;
    } cases[] = {
        {false, R"({"opt_rec_location":""})", music + "/Zuvo"},
        {false, R"({"opt_rec_location":"Shows/Morning"})", music + "/Shows/Morning"},
        {false, R"({"opt_rec_location":"../../../tmp/x"})", music + "/tmp/x"},
        {false, R"({"opt_rec_location":"/tmp/elsewhere"})", music + "/Before"},
        {false, R"({"opt_rec_location":5})", music + "/Zuvo"},
        {false, R"({"sip_srv":"s"})", music + "/Before"},
        {true, R"({"opt_rec_location":"Shows"})", music + "/Before"},
        {false, R"({"opt_rec_location":"Out/x"})", music + "/Before"},
        {false, R"({"opt_rec_location":"Out"})", music + "/Before"},
    };
    // A link inside the music folder that leads out of it.
    QTemporaryDir outside;
    // A link named "Out" inside the music folder leads to a scratch folder outside it. Requests
    // through the link ("Out", "Out/x") are refused and the earlier folder stays, as for any path
    // outside the music folder.
    const auto linkOut = [&] { QFile::link(outside.path(), music + "/Out"); };
    for (const auto& c : cases) {
        // Each case starts with an emptied music folder holding only the link, and with
        // Music/Before stored as the current folder.
        QDir(music).removeRecursively();
        QDir().mkpath(music);
        linkOut();
        store->setValue("Options/DefaultRecordingFolder", music + "/Before");
        PortableMode = c.portable;
        auto options = std::make_unique<Options>(*store);
        options->updateWithJSON(Json(c.json));
        EXPECT_EQ(options->defaultRecordingFolder, c.folder) << c.json;
        EXPECT_EQ(Stored("Options/DefaultRecordingFolder"), c.folder) << c.json;
        // In portable mode the key is ignored: the folder stays, the field stays empty and no
        // folder is made. Otherwise the resulting folder exists afterwards, even when the stored
        // one was kept, but nothing is made outside or through the link.
        EXPECT_EQ(options->form()->recordinglocation->text(), c.portable ? QString() : c.folder) << c.json;
        EXPECT_EQ(QDir(c.folder).exists(), !c.portable) << c.json << " created outside portable mode only";
        EXPECT_FALSE(QDir("/tmp/elsewhere").exists());
        EXPECT_FALSE(QDir(outside.path() + "/x").exists()) << "nothing made through the link";
        // Reset after every case. The checks above are non-fatal, so this line runs even when one
        // fails.
        PortableMode = false;
    }
}

TEST_F(Provisioning, BroadcasterObject)
{
    auto options = std::make_unique<Options>(*store);
    QSignalSpy applied(options.get(), &Options::NewOptions);
    // The JSON mixes valid and invalid values on purpose. A port of 0 and a string DSCP are
    // refused, and the list entries carry commas inside their fields.
    options->updateWithJSON_Kwel(Json(R"({"sip_srv":"sip.k","sip_uri":"ku","sip_pw":"kp","sip_displayname":"K",
        "sip_rtp_port":0,"opt_autoload_rec":1,"sip_dscp":46,"rtp_dscp":"46","sip_transport":2,"rtp_time_out":3,
        "sip_sessiontimer":90,
        "Kwel_departments":"News;Sport","Kwel_defdep":"News","Kwel_userid":"rep1",
        "Kwel_FTP_URL":"ftp://def.k","Kwel_FTP_user":"fu","Kwel_FTP_pw":"fp",
        "Kwel_FTP":[{"name":"Main, central","URL":"ftp://a,k","user":"u,a","pw":"pa"},{"name":"Backup","URL":"ftp://b.k"}]})"));
    EXPECT_EQ(applied.count(), 1);
    // No "pb_url": the phonebook still logs on with the SIP account.
    EXPECT_EQ(Stored("Options/pbURL"), "https://old.test");
    // With no phonebook URL provided, the phonebook user and password follow the SIP account.
    EXPECT_EQ(StoredCredential("Options/epbUser"), "ku");
    EXPECT_EQ(StoredCredential("Options/epbPassword"), "kp");
    EXPECT_EQ(Stored("Options/SipDisplayname"), "K");
    EXPECT_EQ(store->value("Options/RTPPort").toInt(), 6000);
    EXPECT_EQ(store->value("Options/SipDscp").toInt(), 46);
    EXPECT_EQ(store->value("Options/RtpDscp").toInt(), 0) << "a string is no number";
    EXPECT_EQ(store->value("Options/SipTransport").toInt(), 2);
    EXPECT_EQ(store->value("Options/RtpTimeOut").toInt(), 3);
    EXPECT_EQ(store->value("Options/SipSessiontimer").toInt(), 90);
    EXPECT_EQ(Stored("Options/AutoLoadRecording"), "true");
    // AutoLoadRecording is stored as "true" while the autoPlayFile member stays false.
    EXPECT_FALSE(options->autoPlayFile);
    EXPECT_EQ(Stored("Upload/FTP/Departments"), "News;Sport");
    EXPECT_EQ(Stored("Upload/FTP/Department"), "News");
    EXPECT_EQ(Stored("Upload/FTP/Reporter"), "rep1");
    EXPECT_EQ(Stored("Upload/FTP/URL"), "ftp://def.k");
    EXPECT_EQ(StoredCredential("Upload/FTP/User"), "fu");
    EXPECT_EQ(StoredCredential("Upload/FTP/Password"), "fp");
    EXPECT_EQ(store->value(UploadKey::FtpServerCount).toInt(), 2);
    EXPECT_EQ(Stored(QString(UploadKey::FtpServer).arg(0)),
              "Main central,ftp://ak,," + ScrambleCredential("ua") + "," + ScrambleCredential("pa"))
        << "commas stripped, directory empty";
    EXPECT_EQ(Stored(QString(UploadKey::FtpServer).arg(1)), "Backup,ftp://b.k,,,");
    EXPECT_TRUE(store->value(UploadKey::FtpServersFixed).toBool());

    // The list is fixed for the user now.
    Show(*options);
    EXPECT_EQ(Items(options->form()->servers), QStringList({"Default"}));
    EXPECT_FALSE(options->form()->servers->isVisibleTo(options->form()->FTP_exportgroup));
    EXPECT_EQ(Items(options->form()->STORY_FTP_dest), QStringList({"Default"}));
    EXPECT_EQ(options->form()->FTP_uploadURL->text(), "ftp://def.k");
}

TEST_F(Provisioning, BroadcasterObjectWhileShownRefillsTheLists)
{
    auto options = Shown();
    Ui::Options* ui = options->form();
    // Applied while the dialog is open, the object refills the lists at once. The fixed list
    // leaves only "Default", and the URL field shows the new default server.
    options->updateWithJSON_Kwel(Json(R"({"Kwel_FTP_URL":"ftp://live.k","Kwel_FTP":[{"name":"Only"}]})"));
    EXPECT_EQ(Items(ui->servers), QStringList({"Default"}));
    EXPECT_EQ(ui->FTP_uploadURL->text(), "ftp://live.k");
    EXPECT_FALSE(ui->newServer->isVisibleTo(ui->FTP_exportgroup));
    // An empty array leaves the list keys alone.
    store->setValue(UploadKey::FtpServersFixed, false);
    // An empty array changes neither the fixed flag reset above nor the count of 1 left by the
    // previous call.
    options->updateWithJSON_Kwel(Json(R"({"Kwel_FTP":[]})"));
    EXPECT_FALSE(store->value(UploadKey::FtpServersFixed).toBool());
    EXPECT_EQ(store->value(UploadKey::FtpServerCount).toInt(), 1);
}

TEST_F(Provisioning, BroadcasterServerListIsBounded)
{
    auto options = Shown();
    QJsonArray servers;
    // One entry more than kMaxOptionListEntries is provided. Only the first kMaxOptionListEntries
    // are stored, and no key exists at the next index.
    for (int i = 0; i <= kMaxOptionListEntries; ++i)
        servers.append(QJsonObject{{"name", QStringLiteral("s%1").arg(i)}});
    options->updateWithJSON_Kwel(QJsonObject{{"Kwel_FTP", servers}});
    EXPECT_EQ(store->value(UploadKey::FtpServerCount).toInt(), kMaxOptionListEntries);
    EXPECT_FALSE(store->contains(QString::fromLatin1(UploadKey::FtpServer).arg(kMaxOptionListEntries)));
}

TEST_F(Provisioning, GlobalDataObject)
{
    const struct {
        const char* json;
        QString server, user, ftpUrl, ftpUser, ftpPath;
        int recordLength;
    } cases[] = {
        {R"({"SIP":{"Server":"g.sip","User":"gu"},"FTP":[{"Server":"ftp://1","Username":"a","Path":"/p1"},
            {"Server":"ftp://2"}],"recordLength":30})",
         "g.sip", "gu", "ftp://2", "a", "/p1", 30},
        {R"({"SIP":{},"recordLength":2.5})", "", "olduser", "", "", "", 20},
        {R"({"FTP":"none"})", "", "olduser", "", "", "", 20},
    };
    for (const auto& c : cases) {
        auto options = std::make_unique<Options>(*store);
        QSignalSpy applied(options.get(), &Options::NewOptions);
        const QString lastLoaded = options->lastProvisioning;
        options->updateWithJSON_GlobalData(Json(c.json));
        EXPECT_EQ(applied.count(), 1);
        EXPECT_EQ(Stored("Options/DefaultSipServer"), c.server) << c.json;
        EXPECT_EQ(StoredCredential("Options/eDefaultUser"), c.user) << c.json;
        EXPECT_EQ(Stored("Upload/FTP/URL"), c.ftpUrl) << c.json;
        EXPECT_EQ(StoredCredential("Upload/FTP/User"), c.ftpUser) << c.json;
        EXPECT_EQ(Stored("Upload/FTP/Directory"), c.ftpPath) << c.json;
        // The fixture never seeds this key, so its absence shows that global data never writes an
        // FTP password.
        EXPECT_FALSE(store->contains("Upload/FTP/Password")) << "the password is not touched";
        EXPECT_EQ(store->value("Options/recordLength").toInt(), c.recordLength) << c.json;
        // Unlike the general object, global data leaves lastProvisioning as it was.
        EXPECT_EQ(options->lastProvisioning, lastLoaded);
        store->clear();
        SetUp();
    }
}

// ---- pictures ----

// Each page on a real X display (run under Xvfb by its own CTest entry).
TEST_F(OptionsDialog, PicturesOnAnXDisplay)
{
    // Runs only on the xcb platform with the target folder named in the environment. Elsewhere the
    // test is skipped, not failed.
    const QString pictures = QString::fromLocal8Bit(qgetenv("ZUVO_SCREENSHOT_DIR"));
    if (pictures.isEmpty() || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "only under Xvfb with ZUVO_SCREENSHOT_DIR";
    QDir().mkpath(pictures);
    store->setValue("Options/pbURL", "https://phonebooks.example/newsroom.csv");
    StoreCredential("Options/epbUser", "newsroom");
    StoreCredential("Options/epbPassword", "secret");
    store->setValue("Options/DefaultSipServer", "sip.example");
    StoreCredential("Options/eDefaultUser", "reporter7");
    StoreCredential("Options/eDefaultPassword", "secret");
    store->setValue("Options/SipDisplayname", "Reporter Seven");
    store->setValue("Options/MicFaderAsLevel", true);
    store->setValue("Options/ButtonGuard", true);
    store->setValue("Geometry/Options", QRect(10, 20, 540, 670));
    StoreCredential("Options/eDefaultZuvoUser", "relay7");
    store->setValue("Options/ZuvoDisplayname", "Reporter Seven");
    // The relay page shows with a protocol list that holds the relay service.
    const ProtocolMenuRow withRelay[] = {{34, "SIP"}, {37, "ZUVO"}, {-1, ""}};
    const struct {
        const ProtocolMenuRow* protocols;
        int page;
        const char* name;
    } shots[] = {
        {nullptr, 0, "options-defaults.png"},
        {nullptr, 1, "options-sip.png"},
        {nullptr, 2, "options-general.png"},
        {withRelay, 2, "options-zuvo.png"},
    };
    for (const auto& shot : shots) {
        auto options = Shown(shot.protocols);
        // Waits for the window to be exposed, then processes events and pauses briefly so the page
        // switch is painted before the grab.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(options.get(), 10000));
        options->form()->tabWidget->setCurrentIndex(shot.page);
        QApplication::processEvents();
        QTest::qWait(200);
        const QImage picture = options->screen()->grabWindow(options->winId()).toImage();
        ASSERT_FALSE(picture.isNull());
        // Samples every fourth pixel in both directions. More than 20 distinct colours rejects a
        // blank or uniform grab before the picture is saved.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 20) << shot.name;
        EXPECT_TRUE(picture.save(pictures + "/" + shot.name)) << shot.name;
    }
}

} // namespace

TEST_F(OptionsDialog, OkRefusesAPortOutsideTheRange)
{
    store->setValue("Options/RTPPort", 6010);
    store->setValue("Options/Ember/Port", 9100);
    Options options(*store);
    // Set before Show, so the shown dialog carries the Ember+ page and its port field can be
    // checked alongside the RTP one.
    options.emberPageShown = true;
    Show(options);
    Ui::Options* form = options.form();
    ASSERT_GE(form->tabWidget->indexOf(form->tab_ember), 0);
    QSignalSpy hidden(&options, &Options::hideme);
    struct Case {
        QLineEdit* field;
        const char* text;
        const char* box; // null: taken, and the dialog closes
    };
    // Out-of-range, negative, non-numeric and empty ports are each refused with a box naming the
    // field and the text as typed. The two bounds 65535 and 1 are accepted. Unlike the RTP field,
    // an empty Ember+ field is refused.
    const Case cases[] = {
        {form->rtpportedit, "70000", "The RTP port \"70000\" cannot be used: a port is a number from 1 to 65535."},
        {form->rtpportedit, "0", "The RTP port \"0\" cannot be used: a port is a number from 1 to 65535."},
        {form->rtpportedit, "-5004", "The RTP port \"-5004\" cannot be used: a port is a number from 1 to 65535."},
        {form->rtpportedit, "50o4", "The RTP port \"50o4\" cannot be used: a port is a number from 1 to 65535."},
        {form->emberport, "65536", "The Ember+ port \"65536\" cannot be used: a port is a number from 1 to 65535."},
        {form->emberport, "", "The Ember+ port \"\" cannot be used: a port is a number from 1 to 65535."},
        {form->rtpportedit, "65535", nullptr},
        {form->emberport, "1", nullptr},
    };
    int closes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An accepted case closes the dialog, so it is shown again before the next case.
        if (!options.isVisible())
            Show(options);
        boxes.clear();
        c.field->setText(QString::fromUtf8(c.text));
        // The stored texts are read before the click so a refusal can be shown to change neither
        // key.
        const QString rtpBefore = Stored("Options/RTPPort"), emberBefore = Stored("Options/Ember/Port");
        form->OK->click();
        if (c.box) {
            EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.box)});
            EXPECT_EQ(hidden.count(), closes) << "the dialog stays open";
            EXPECT_EQ(Stored("Options/RTPPort"), rtpBefore);
            EXPECT_EQ(Stored("Options/Ember/Port"), emberBefore);
            // A refusal also brings up the page that holds the offending field.
            EXPECT_TRUE(form->tabWidget->currentWidget()->isAncestorOf(c.field));
            // The field is set back to its stored value so the next case's only bad field is its
            // own.
            c.field->setText(c.field == form->rtpportedit ? rtpBefore : emberBefore);
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
            EXPECT_EQ(hidden.count(), ++closes);
            EXPECT_EQ(Stored(c.field == form->rtpportedit ? "Options/RTPPort" : "Options/Ember/Port"),
                      QString::fromUtf8(c.text));
            // Hidden here so that the next case's Show loads the dialog afresh from the store.
            options.hide();
        }
    }
}
