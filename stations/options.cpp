/*
 * Edits the program's options in a dialog that is itself the held OptionValues. The values are
 * loaded from the settings store at construction. ShowTab reads the keys that are read on showing,
 * and each showEvent rebuilds the menus and copies the values into the form through the
 * TextFields, FlagFields and IndexFields tables. The FTP server and identity editors show one
 * comma-joined entry at a time in their line edits and commit it back into the menu's item data,
 * credentials scrambled, before another entry is shown. OK refuses bad credentials or ports, reads
 * the form into a copy, applies the OK rules, writes the store and emits NewOptions; Cancel only
 * hides.
 */
#include "stations/options.h"

#include "engine/base/codectable.h"
#include "host/credentials/credentials.h"
#include "host/links/addressresolve.h"
#include "stations/optionkeys.h"
#include "stations/uploadservices.h"
#include "stations/writefailure.h"
#include "ui_options.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>

namespace {

// The protocol list the station editor and this dialog offer.
constexpr int32_t kOfferedProtocolsContext = 31;
// Protocol numbers looked up in the offered list: when one is absent, the constructor removes its
// tab (relay or SIP).
constexpr int32_t kProtocolSip = 34;
constexpr int32_t kProtocolRelay = 37;
// A stored rectangle higher than this would hide the title bar under a
// top panel.
constexpr int kLowestTop = 20;
// The pause before asking for the configuration again, so "Loading..." is
// drawn first.
constexpr int kReloadConfigDelayMs = 50;
// presenceMax value for the first presence menu item ("Last 5 Connected"); any other stored value
// selects "All", and OK stores 0 for "All".
constexpr int kPresenceLastFive = 5;
// Languages offered besides English (31) and the system language (0), by
// the toolkit's language numbers: German, Spanish, Italian, Dutch, Portuguese.
constexpr int kEnglishLanguage = 31;
// Each is shown by its own native name through LanguageMenuName, in this order after English and
// the system entry.
constexpr int kOfferedLanguages[] = {42, 111, 58, 30, 91};

// Tabs of height 0px leave only the page ShowTab chose reachable; 2em brings every tab back when
// ShowTab gets no valid tab.
const char kShowAllTabs[] = "QTabBar::tab{ height: 2em; }";
const char kShowOneTab[] = "QTabBar::tab{ height: 0px; }";

// The field at index of a comma-separated entry, or an empty string past the last field; for
// "new,,,," index 0 gives "new" and index 3 gives "".
QString EntryField(const QString& entry, int index)
{
    return entry.section(QLatin1Char(','), index, index);
}

// The values the form shows one to one.
struct TextField {
    // Both directions use the same table: ShowValues copies the member into the widget,
    // on_OK_clicked copies the widget back into the member.
    QLineEdit* edit;
    QString OptionValues::*value;
};
struct FlagField {
    QCheckBox* box;
    bool OptionValues::*value;
};
struct IndexField {
    QComboBox* combo;
    int OptionValues::*value;
};

// A widget hidden by ApplyEdition is still listed, so its value is shown and read back on OK and
// passes through unchanged unless edited; a field added here is both shown and stored.
std::vector<TextField> TextFields(Ui::Options* ui)
{
    using V = OptionValues;
    return {
        {ui->pbURL, &V::pbURL},
        {ui->pbuser, &V::pbUser},
        {ui->pbpassword, &V::pbPassword},
        {ui->recordinglocation, &V::defaultRecordingFolder},
        {ui->sipserveredit, &V::defaultSipServer},
        {ui->User, &V::defaultUser},
        {ui->Password, &V::defaultPassword},
        {ui->sipdisplayname, &V::sipDisplayName},
        {ui->zuvo_user, &V::relayUser},
        {ui->zuvo_password, &V::relayPassword},
        {ui->zuvo_name, &V::relayDisplayName},
        {ui->FTP_reporter, &V::ftpReporter},
        {ui->FTP_organisation, &V::ftpOrganisation},
        {ui->FTP_country, &V::ftpCountry},
        {ui->uploadURL, &V::aftURL},
        {ui->uploadUser, &V::aftUser},
        {ui->uploadPassword, &V::aftPassword},
        {ui->reporter, &V::reporter},
        {ui->organisation, &V::organisation},
        {ui->DIRA_URL, &V::diraURL},
        {ui->DIRA_user, &V::diraUser},
        {ui->DIRA_password, &V::diraPassword},
        {ui->DIRA_author, &V::diraAuthor},
        {ui->DIRA_id, &V::diraOrganisation},
        {ui->FTgivenname, &V::ftGivenName},
        {ui->FTsurname, &V::ftFamilyName},
        {ui->FTtelphone, &V::ftTelephoneNumber},
        {ui->STORY_Cloud_dest, &V::storyCloud},
        {ui->STORY_author, &V::storyAuthor},
        {ui->STORY_organisation, &V::storyOrganisation},
        {ui->number, &V::cfNumber},
        {ui->numberoff, &V::cfNumberOff},
        {ui->embername, &V::emberName},
    };
}

// The dialog is passed because each upload service's switch is looked up by object name
// (settingsBox) on every call rather than through ui.
std::vector<FlagField> FlagFields(Ui::Options* ui, const QWidget* dialog)
{
    using V = OptionValues;
    std::vector<FlagField> fields = {
        {ui->AutoLoadPhonebook, &V::pbAutoLoad},
        {ui->autoanswer, &V::autoAnswer},
        {ui->sipTlsAnyCertificate, &V::sipTlsAnyCertificate},
        {ui->refuseDirectCalls, &V::refuseDirectCalls},
        {ui->presence, &V::presence},
    };
    // The upload services' switches, one a listed service.
    for (const UploadService& service : kUploadServices)
        fields.push_back({dialog->findChild<QCheckBox*>(QLatin1String(service.settingsBox)), service.on});
    const std::vector<FlagField> rest = {
        {ui->AutoUpdateCheck, &V::autoCheckUpdates},
        {ui->AutoConnectAtStartup, &V::autoConnect},
        {ui->AutoCallForward, &V::autoCallForward},
        {ui->autoloadrec, &V::autoLoadRecording},
        {ui->autoplayfile, &V::autoPlayFile},
        {ui->micFaderAsLevel, &V::micFaderAsLevel},
        {ui->micsliderlock, &V::micSliderLock},
        {ui->MicMuteNotCue, &V::micMuteNotCue},
        {ui->buttonguard, &V::buttonGuard},
        {ui->connectionquality, &V::showConnectionQuality},
        {ui->rt_clock, &V::showClock},
        {ui->statuslight, &V::statusLight},
        {ui->emberastag, &V::emberNameAsTag},
        {ui->emberastitle, &V::emberNameAsTitle},
    };
    // The fixed switches after the service switches, giving one table for showing and for OK.
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

// These combos store the item position itself, not item data, so reordering their items would
// change what a stored value means; Retranslate keeps these positions across retranslateUi.
std::vector<IndexField> IndexFields(Ui::Options* ui)
{
    using V = OptionValues;
    return {{ui->editFadeType, &V::fadeType}, {ui->LoggingLevel, &V::loggingLevel}, {ui->LoggingDays, &V::logKeeping}};
}

// Selects the last item whose data is value; none leaves the selection.
void SelectByData(QComboBox* combo, int value)
{
    // Walks from the end so the last match wins; items without data are skipped. With the language
    // menu, value 0 selects the "System Locale" item.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i).isValid() && combo->itemData(i).toInt() == value) {
            combo->setCurrentIndex(i);
            return;
        }
}

QString LanguageMenuName(int language)
{
    // The first word of the language's native name, its first letter upper-cased; an empty name
    // stays empty.
    QString name = QLocale(QLocale::Language(language)).nativeLanguageName().section(QLatin1Char(' '), 0, 0);
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
}

// Appended to an interface's name in the network menu; other interface types add nothing.
QString InterfaceKindSuffix(QNetworkInterface::InterfaceType type)
{
    switch (type) {
    case QNetworkInterface::Virtual:
        return QStringLiteral(" , Virtual");
    case QNetworkInterface::Ethernet:
        return QStringLiteral(" , LAN");
    case QNetworkInterface::Wifi:
        return QStringLiteral(" , WIFI");
    case QNetworkInterface::Ieee80216:
        return QStringLiteral(" , WiMAX");
    case QNetworkInterface::Ieee1394:
        return QStringLiteral(" , FireWire");
    default:
        return QString();
    }
}

// Scans rows up to the kProtocolMenuEnd marker; a null table holds nothing.
bool ListHolds(const ProtocolMenuRow* table, int32_t protocol)
{
    for (const ProtocolMenuRow* row = table; row && row->protocol != kProtocolMenuEnd; ++row)
        if (row->protocol == protocol)
            return true;
    return false;
}

} // namespace

// The values are loaded before the form is set up, so later steps here (the presence box, the
// service fields that follow at start) see the loaded values. With protocols null, the list for
// kOfferedProtocolsContext decides which link tabs stay.
Options::Options(QSettings& settings, QWidget* parent, const ProtocolMenuRow* protocols)
    : QDialog(parent), ui(new Ui::Options), settingsStore(settings)
{
    OptionFolders folders;
    folders.portable = PortableMode;
    folders.dataDirectory = DataDirectory;
    folders.musicFolder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // Replaces the whole OptionValues part of this dialog with the loaded values.
    static_cast<OptionValues&>(*this) = LoadOptionValues(settingsStore, folders);
    KeepSettingsPrivate(settingsStore);

    // The form, without the tabs of link kinds that are not offered.
    ui->setupUi(this);
    ui->tabWidget->setCurrentIndex(0);
    emberPage_ = ui->tab_ember;
    const ProtocolMenuRow* offered = protocols ? protocols : GetProtocolTable(kOfferedProtocolsContext);
    // indexOf gives -1 for a tab that is not in the widget, and removing index -1 changes nothing.
    if (!ListHolds(offered, kProtocolRelay))
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(ui->tab_ZUVO));
    if (!ListHolds(offered, kProtocolSip))
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(ui->tab_SIP));

    // The relay service needs neither a password nor a server here.
    for (QWidget* w : {static_cast<QWidget*>(ui->zuvo_password), static_cast<QWidget*>(ui->zuvo_password_label),
                       static_cast<QWidget*>(ui->zuvo_server), static_cast<QWidget*>(ui->zuvo_server_label)})
        w->hide();

    // The stored rectangle, else one centred on the main window; its top no
    // higher than kLowestTop.
    windowRect_ = frameGeometry();
    // With a parent, the default rectangle is centred on it; a rectangle stored under
    // GeometryKey::Options replaces it on the next line.
    if (parentWidget())
        windowRect_.moveCenter(parentWidget()->frameGeometry().center());
    windowRect_ = settingsStore.value(QLatin1String(GeometryKey::Options), windowRect_).toRect();
    // setTop keeps the bottom edge, so the window gets shorter instead of moving: top 5 with
    // height 400 becomes top 20 with height 385.
    if (windowRect_.top() < kLowestTop)
        windowRect_.setTop(kLowestTop);

    // Passwords show only while they are edited.
    for (QLineEdit* password : {ui->pbpassword, ui->Password, ui->extra_id_Password, ui->FTP_uploadPassword,
                                ui->uploadPassword, ui->DIRA_password})
        password->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    // A service with a shownName gets that text on its switch instead of the form's.
    for (const UploadService& service : kUploadServices)
        if (service.shownName)
            findChild<QCheckBox*>(QLatin1String(service.settingsBox))->setText(QLatin1String(service.shownName));

    // Hides the groups this edition leaves out before anything is shown.
    ApplyEdition();

    // Index 0 is "last five", index 1 "all"; ShowValues and on_OK_clicked map presenceMax to and
    // from these positions.
    ui->presencemax->addItem(tr("Last 5 Connected"));
    ui->presencemax->addItem(tr("All"));
    ui->presence->setChecked(presence);
    for (const UploadService& service : kUploadServices) {
        auto* box = findChild<QCheckBox*>(QLatin1String(service.settingsBox));
        // Toggling a service's switch shows or hides its fields at once, without waiting for OK.
        connect(box, &QCheckBox::toggled, this, [this, &service](bool on) { ShowServiceFields(service, on); });
        // Only services marked fieldsFollowAtStart are matched to the loaded switch here; for the
        // others the fields change on the first toggle, which setChecked in ShowValues fires only
        // when the state changes.
        if (service.fieldsFollowAtStart)
            ShowServiceFields(service, this->*service.on);
    }

    FillLanguages();
    grabGesture(Qt::TapAndHoldGesture);

    // An FTP server or identity entry is five fields joined by ",": a comma
    // typed or pasted into one of them would shift the fields after it.
    auto* noComma = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), this);
    for (QLineEdit* field : {ui->FTPservername, ui->FTP_uploadURL, ui->FTP_uploadDir, ui->FTP_uploadUser,
                             ui->FTP_uploadPassword, ui->extra_id_name, ui->extra_id_server, ui->extra_id_displayname,
                             ui->extra_id_User, ui->extra_id_Password})
        field->setValidator(noComma);
    // Adds or removes the Ember+ page according to emberPageShown.
    ShowEmberPage();

    // Every file question goes through askFile; Folder leaves the switch and asks for an existing
    // directory.
    askFile = [this](FileQuestion kind, const QString& title, const QString& start, const QString& filter) {
        switch (kind) {
        case FileQuestion::SaveFile:
            return QFileDialog::getSaveFileName(this, title, start, filter);
        case FileQuestion::OpenFile:
            return QFileDialog::getOpenFileName(this, title, start, filter);
        case FileQuestion::Folder:
            break;
        }
        return QFileDialog::getExistingDirectory(this, title, start, QFileDialog::ShowDirsOnly);
    };
}

// Defined here, where Ui::Options is a complete type, so the owning pointer can delete it.
Options::~Options() = default;

// The edition: these groups are hidden and their values held off at load.
void Options::ApplyEdition()
{
    // Hidden widgets still take part in ShowValues and OK through the field tables; the upload tab
    // is removed outright.
    const QList<QWidget*> hidden = {
        ui->AutoCallForward,  ui->callforwardframe, ui->FTP_exportgroup,  ui->STORY_FTP_on,       ui->STORY_FTP_dest,
        ui->FT_group,         ui->STORY_group,      ui->extra_id_on_frame, ui->DIRA_exportgroup,  ui->AutoConnect_frame,
        ui->AFT_exportgroup,  ui->presenceframe,    ui->Project,          ui->frameEdit,          ui->returnrecord_frame,
        ui->autoloadrec_frame, ui->autoanswer,      ui->configframe,      ui->frameLogging,       ui->statuslight_frame,
        ui->autoplayfile,     ui->rtp_timeout_label, ui->rtp_timeout,
    };
    for (QWidget* w : hidden)
        w->hide();
    ui->tabWidget->removeTab(ui->tabWidget->indexOf(ui->tab_upload));
}

void Options::FillLanguages()
{
    // Keeps the current choice across a rebuild; on the first fill the menu is empty and the held
    // languageSet is used. Signals are blocked so the rebuild reports no change.
    const int chosen = ui->LanguageSet->currentData().isValid() ? ui->LanguageSet->currentData().toInt() : languageSet;
    QSignalBlocker block(ui->LanguageSet);
    ui->LanguageSet->clear();
    // The item data is the stored value: 31 for English, 0 for the system language.
    ui->LanguageSet->addItem(QLocale::languageToString(QLocale::Language(kEnglishLanguage)), kEnglishLanguage);
    ui->LanguageSet->addItem(tr("System Locale (%1)").arg(QLocale::system().nativeLanguageName()), 0);
    for (int language : kOfferedLanguages)
        ui->LanguageSet->addItem(LanguageMenuName(language), language);
    // Adding the first item makes it current, so a value found in no item leaves English selected.
    SelectByData(ui->LanguageSet, chosen);
}

void Options::FillInterfaces()
{
    // "Default" carries -1: a nic of -1, or a stored interface that is no longer listed, leaves it
    // selected, and OK then stores -1.
    ui->nic_combo->clear();
    ui->nic_combo->addItem(tr("Default"), -1);
    ui->nic_combo->setCurrentIndex(0);
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nif : interfaces) {
        const auto flags = nif.flags();
        // Only interfaces that are up, running, have addresses and are neither loopback,
        // point-to-point nor PPP are offered.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack) || (flags & QNetworkInterface::IsPointToPoint) ||
            nif.addressEntries().isEmpty() || nif.type() == QNetworkInterface::Ppp)
            continue;
        // The item data is the interface index; the item whose index equals nic becomes current.
        ui->nic_combo->addItem(nif.humanReadableName() + InterfaceKindSuffix(nif.type()), nif.index());
        if (nif.index() == nic)
            ui->nic_combo->setCurrentIndex(ui->nic_combo->count() - 1);
    }
}

void Options::FillRecordingChoices()
{
    ui->comboRecord->clear();
    // The data values skip 3, so the last item is at position 3 but stores 4; this is why
    // selection goes by data, not position. An unmatched stored value leaves the first item
    // selected, and OK then stores 0.
    ui->comboRecord->addItem(tr("Microphone as wav"), 0);
    ui->comboRecord->addItem(tr("Mix as wav"), 1);
    ui->comboRecord->addItem(tr("Return stream as wav"), 2);
    ui->comboRecord->addItem(tr("Microphone and Return stream as separate channels"), 4);
    ui->comboRecord->setVisible(true);
    ui->labelRecording->setVisible(true);
    SelectByData(ui->comboRecord, returnStreamRecording);
}

void Options::ShowEmberPage()
{
    // emberPage_ keeps the page so it can be added back after removal; an added page goes at the
    // end of the tabs.
    const int index = ui->tabWidget->indexOf(emberPage_);
    if (emberPageShown && index < 0)
        ui->tabWidget->addTab(emberPage_, QStringLiteral("Ember+"));
    else if (!emberPageShown && index >= 0)
        ui->tabWidget->removeTab(index);
}

// ---- showing ----

void Options::ShowTab(int tab)
{
    // Reads the keys read on each showing, plus those read on the first showing only the first
    // time. A tab outside the range shows every tab; a valid tab is made current and the tab bar
    // collapses so only it shows.
    ReadShownOptionKeys(settingsStore, *this, !shownBefore_);
    shownBefore_ = true;
    if (tab < 0 || tab >= ui->tabWidget->count()) {
        ui->tabWidget->tabBar()->setStyleSheet(QLatin1String(kShowAllTabs));
        return;
    }
    ui->tabWidget->setCurrentIndex(tab);
    ui->tabWidget->tabBar()->setStyleSheet(QLatin1String(kShowOneTab));
}

void Options::showEvent(QShowEvent* event)
{
    // The lists are filled afresh on each showing, then the values.
    FillInterfaces();
    ShowEmberPage();
    ui->extra_id_on->setChecked(extraIdentitiesOn != 0);
    ui->extra_ids_frame->setVisible(extraIdentitiesOn != 0);
    // The identity and server menus are rebuilt before ShowValues; rebuilding the servers also
    // rebuilds the story destinations.
    FillIdentityEditor();
    FillServers();
    ShowValues();
    setFocus();
    FitRectToScreen(this, windowRect_);
    QDialog::showEvent(event);
}

void Options::ShowValues()
{
    // Copies the held values into the form through the shared field tables.
    for (const TextField& field : TextFields(ui.get()))
        field.edit->setText(this->*field.value);
    for (const FlagField& field : FlagFields(ui.get(), this))
        field.box->setChecked(this->*field.value);
    for (const IndexField& field : IndexFields(ui.get()))
        field.combo->setCurrentIndex(this->*field.value);
    SetPortField(rtpPort);
    ui->ipv6->setChecked(enableIPv6 != 0);
    // storyOutput nonzero selects FTP, zero selects Cloud; the two boxes are always set opposite
    // each other.
    ui->STORY_FTP_on->setChecked(storyOutput != 0);
    ui->STORY_Cloud_on->setChecked(storyOutput == 0);
    ui->emberport->setText(QString::number(emberPort));

    // The return-stream recording is chosen in the recording menu filled next, so this box stays
    // hidden.
    ui->returnrecord->hide();
    FillRecordingChoices();

    // Called directly because setChecked above fires toggled only when the state changes, and the
    // number fields must match autoCallForward either way.
    on_AutoCallForward_toggled(autoCallForward);
    ShowLastLoaded();
    ui->EmberTagColor->setStyleSheet(QStringLiteral("QFrame{background-color: %1}").arg(QString()));

    SelectByData(ui->LanguageSet, languageSet);

    // A stored 5 selects "Last 5 Connected"; any other value, such as 0, selects "All".
    ui->presencemax->setVisible(presence);
    ui->presencemax_label->setVisible(presence);
    ui->presencemax->setCurrentIndex(presenceMax == kPresenceLastFive ? 0 : 1);
}

void Options::SetPortField(int port)
{
    // The RTP port is shown as a decimal number in the field.
    ui->rtpportedit->setText(QString::number(port));
}

void Options::ShowLastLoaded()
{
    // Shows the time of the last provisioning after the "Last loaded: " text.
    ui->config_lastloaded->setText(tr("Last loaded: ") + lastProvisioning);
}

void Options::hideEvent(QHideEvent* event)
{
    // Each hide stores the rectangle that the constructor reads back on the next start.
    windowRect_ = frameGeometry();
    settingsStore.setValue(QLatin1String(GeometryKey::Options), windowRect_);
    QDialog::hideEvent(event);
}

void Options::keyReleaseEvent(QKeyEvent* event)
{
    // Key releases go to the main window when there is one, so its shortcuts keep working while
    // the dialog has focus.
    if (parentWidget())
        QCoreApplication::sendEvent(parentWidget(), event);
    else
        QDialog::keyReleaseEvent(event);
}

void Options::reject()
{
    // Escape and closing the window act as Cancel: nothing is written to the store, and the next
    // showing refills the form from the held values.
    on_Cancel_clicked();
}

void Options::Retranslate()
{
    // retranslateUi can reset combo boxes whose items the form defines, so their positions are
    // saved first and restored after.
    const int fade = ui->editFadeType->currentIndex();
    const int level = ui->LoggingLevel->currentIndex();
    const int days = ui->LoggingDays->currentIndex();
    ui->retranslateUi(this);
    ui->editFadeType->setCurrentIndex(fade);
    ui->LoggingLevel->setCurrentIndex(level);
    ui->LoggingDays->setCurrentIndex(days);
    // These items are added in code, not by the form, so they are retranslated here.
    ui->presencemax->setItemText(0, tr("Last 5 Connected"));
    ui->presencemax->setItemText(1, tr("All"));
    // The language menu is rebuilt with translated names, keeping the current choice through
    // currentData.
    FillLanguages();
    ShowLastLoaded();
}

// ---- OK and Cancel ----

void Options::on_OK_clicked()
{
    // A credential is stored one byte a character: refuse what would be lost
    // before anything changes.
    if (RefuseUnstorableCredentials({ui->User, ui->Password, ui->zuvo_user, ui->zuvo_password, ui->pbuser,
                                     ui->pbpassword, ui->FTP_uploadUser, ui->FTP_uploadPassword, ui->extra_id_User,
                                     ui->extra_id_Password, ui->uploadUser, ui->uploadPassword, ui->DIRA_user,
                                     ui->DIRA_password}))
        return;
    // Checked after the credentials; either refusal returns before any entry is committed or any
    // value changes.
    if (RefuseUnusablePorts())
        return;

    // The shown entries first; the "Default" server's fields go into the
    // option values themselves.
    CommitShownServer();
    // The commits must come before the copy below: the Default server's fields go into ftpURL and
    // its siblings on this object, and the copy takes them from there.
    CommitShownIdentity();

    // The form's values over the ones held.
    OptionValues edited = *this;
    edited.extraIdentitiesOn = ui->extra_id_on->isChecked() ? 1 : 0;
    edited.presence = ui->presence->isChecked();
    // The menu's position is turned back into the stored value: 5 for "Last 5 Connected", 0 for
    // "All".
    edited.presenceMax = ui->presencemax->currentIndex() == 0 ? kPresenceLastFive : 0;
    edited.ftpServers.clear();
    // Starts at 1 because item 0 is "Default", not a list entry; with a fixed list the menu holds
    // only "Default", so the list comes out empty.
    for (int i = 1; i < ui->servers->count(); ++i)
        edited.ftpServers << ui->servers->itemData(i).toString();
    edited.identities.clear();
    for (int i = 0; i < ui->extra_ids->count(); ++i)
        edited.identities << ui->extra_ids->itemData(i).toString();
    for (const TextField& field : TextFields(ui.get()))
        edited.*field.value = field.edit->text();
    for (const FlagField& field : FlagFields(ui.get(), this))
        edited.*field.value = field.box->isChecked();
    for (const IndexField& field : IndexFields(ui.get()))
        edited.*field.value = field.combo->currentIndex();
    edited.storyOutput = ui->STORY_FTP_on->isChecked() ? 1 : 0;
    edited.storyFtpServer = ui->STORY_FTP_dest->currentData().toString();
    edited.enableIPv6 = ui->ipv6->isChecked() ? 1 : 0;
    // Text that is not a number gives 0; RefuseUnusablePorts has already turned down an unusable
    // Ember+ port on a shown page.
    edited.emberPort = ui->emberport->text().trimmed().toInt();
    // Without a selected item the held value is kept.
    if (ui->comboRecord->currentData().isValid())
        edited.returnStreamRecording = ui->comboRecord->currentData().toInt();
    if (ui->nic_combo->currentData().isValid())
        edited.nic = ui->nic_combo->currentData().toInt();
    if (ui->LanguageSet->currentData().isValid())
        edited.languageSet = ui->LanguageSet->currentData().toInt();

    // CommitOk replaces the held values and writes them; a nonzero result is the reason the store
    // could not be written.
    const int notSaved = CommitOk(edited, ui->rtpportedit->text());
    if (notSaved != 0) {
        // The values apply until the program ends; the dialog stays open so
        // OK can be tried again once there is room.
        QMessageBox box(QMessageBox::Critical, tr("Settings not saved"),
                        tr("The settings were not saved to %1: %2.\nThey apply until the program ends.")
                            .arg(settingsStore.fileName(), WriteFailureReason(notSaved)),
                        QMessageBox::Ok, this);
        PrepareMessageBox(&box);
        RunMessageBox(&box);
        return;
    }
    // The dialog is hidden only when everything was written.
    Q_EMIT hideme();
}

bool Options::RefuseUnusablePorts()
{
    // A port field as checked before OK: its label for the message and whether an empty field
    // falls back to the default.
    struct PortField {
        QLineEdit* edit;
        QString name;
        bool emptyMeansDefault;
    };
    // An empty RTP port field is allowed (it becomes 5004); an empty Ember+ port field is refused.
    const PortField fields[] = {{ui->rtpportedit, tr("RTP port"), true}, {ui->emberport, tr("Ember+ port"), false}};
    for (const PortField& field : fields) {
        // A field on a page the dialog does not show keeps its stored value.
        int page = -1;
        // Finds the tab page holding the field; a field on a removed page, such as the Ember+ page
        // when it is not shown, is not checked.
        for (int i = 0; i < ui->tabWidget->count() && page < 0; ++i)
            if (ui->tabWidget->widget(i)->isAncestorOf(field.edit))
                page = i;
        if (page < 0)
            continue;
        const QString text = field.edit->text().trimmed();
        // A nonzero result from PortFromText counts as a usable port; anything else brings the
        // message.
        if ((text.isEmpty() && field.emptyMeansDefault) || PortFromText(text) != 0)
            continue;
        QMessageBox box(QMessageBox::Warning, tr("Options"),
                        tr("The %1 \"%2\" cannot be used: a port is a number from 1 to 65535.").arg(field.name, text));
        PrepareMessageBox(&box);
        RunMessageBox(&box);
        // The page with the bad field is brought up and its field focused for mending.
        ui->tabWidget->setCurrentIndex(page);
        field.edit->setFocus();
        return true;
    }
    return false;
}

void Options::on_Cancel_clicked()
{
    Q_EMIT hideme();
}

int Options::CommitOk(const OptionValues& edited, const QString& rtpPortField)
{
    // The earlier values are kept for WriteOkOptionKeys and for the update-check step below.
    const OptionValues previous = *this;
    OptionValues& values = *this;
    values = ApplyOkRules(edited, previous, rtpPortField);
    int notSaved = 0;
    // The write check is set up before the writes and its result read after them.
    const SettingsWriteCheck check(settingsStore);
    WriteOkOptionKeys(settingsStore, values, previous);
    notSaved = check.Result();
    // An update check is asked for only when the setting goes from off to on.
    if (!previous.autoCheckUpdates && values.autoCheckUpdates)
        Q_EMIT CheckForUpdates();
    raise();
    // Emitted even when writing failed, because the held values have already been replaced.
    Q_EMIT NewOptions();
    return notSaved;
}

// The label used in the credential message; a field not listed is named by its object name.
QString Options::CredentialFieldName(const QLineEdit* field) const
{
    if (field == ui->User)
        return tr("SIP user");
    if (field == ui->Password)
        return tr("SIP password");
    if (field == ui->zuvo_user)
        return tr("ZUVO user");
    if (field == ui->zuvo_password)
        return tr("ZUVO password");
    if (field == ui->pbuser)
        return tr("Phonebook user");
    if (field == ui->pbpassword)
        return tr("Phonebook password");
    if (field == ui->FTP_uploadUser)
        return tr("FTP user");
    if (field == ui->FTP_uploadPassword)
        return tr("FTP password");
    if (field == ui->extra_id_User)
        return tr("Extra identity user");
    if (field == ui->extra_id_Password)
        return tr("Extra identity password");
    if (field == ui->uploadUser)
        return QStringLiteral("DigaMailbox ") + tr("user");
    if (field == ui->uploadPassword)
        return QStringLiteral("DigaMailbox ") + tr("password");
    if (field == ui->DIRA_user)
        return QStringLiteral("Scotty ") + tr("user");
    if (field == ui->DIRA_password)
        return QStringLiteral("Scotty ") + tr("password");
    return field->objectName();
}

// Stops at the first field whose text CredentialStorable refuses, so only one message is shown.
bool Options::RefuseUnstorableCredentials(const QList<QLineEdit*>& fields)
{
    for (QLineEdit* field : fields) {
        if (CredentialStorable(field->text()))
            continue;
        QMessageBox box(QMessageBox::Warning, tr("Options"),
                        tr("The %1 holds a character that cannot be stored.\n\nUser names and passwords may only "
                           "hold Western European (Latin-1) letters, digits and signs.")
                            .arg(CredentialFieldName(field)));
        PrepareMessageBox(&box);
        RunMessageBox(&box);
        // A hidden field is not focused. The page is found only when the field's direct parent is
        // a tab page; a field nested deeper is focused without a page change.
        if (field->isVisibleTo(this)) {
            const int page = ui->tabWidget->indexOf(field->parentWidget());
            if (page >= 0)
                ui->tabWidget->setCurrentIndex(page);
            field->setFocus();
        }
        return true;
    }
    return false;
}

// ---- the FTP server editor ----

void Options::FillServers()
{
    {
        // Signals are blocked during the rebuild so the handler runs only once, explicitly, after
        // the menu is complete.
        QSignalBlocker block(ui->servers);
        ui->servers->clear();
        ui->servers->addItem(tr("Default"));
        // With a fixed list no entries are added, and the server controls and the story
        // destination menu are hidden.
        if (ftpServersFixed) {
            for (QWidget* w : {static_cast<QWidget*>(ui->servers), static_cast<QWidget*>(ui->newServer),
                               static_cast<QWidget*>(ui->removeServer), static_cast<QWidget*>(ui->STORY_FTP_dest)})
                w->hide();
        } else {
            for (const QString& entry : ftpServers)
                ui->servers->addItem(EntryField(entry, 0), entry);
        }
        ui->servers->setCurrentIndex(0);
    }
    // -1 makes the handler skip the credential check and the commit, so nothing stale is written
    // into the new menu; it then shows Default.
    shownServer_ = -1;
    on_servers_currentIndexChanged(0);
}

void Options::CommitShownServer()
{
    // A list entry becomes five comma-joined fields with the user and password scrambled, for
    // example "A,u,d,<scrambled user>,<scrambled password>"; Default's fields go unscrambled into
    // the held values; -1 commits nothing.
    if (shownServer_ > 0 && shownServer_ < ui->servers->count()) {
        const QString entry = QStringList{ui->FTPservername->text(), ui->FTP_uploadURL->text(),
                                          ui->FTP_uploadDir->text(), ScrambleCredential(ui->FTP_uploadUser->text()),
                                          ScrambleCredential(ui->FTP_uploadPassword->text())}
                                  .join(QLatin1Char(','));
        ui->servers->setItemData(shownServer_, entry);
        ui->servers->setItemText(shownServer_, ui->FTPservername->text());
    } else if (shownServer_ == 0) {
        ftpURL = ui->FTP_uploadURL->text();
        ftpDirectory = ui->FTP_uploadDir->text();
        ftpUser = ui->FTP_uploadUser->text();
        ftpPassword = ui->FTP_uploadPassword->text();
    }
}

// Remembers which item the edit fields now show, so the next commit goes back to that item.
void Options::ShowServer(int index)
{
    shownServer_ = index;
    if (index > 0) {
        const QString entry = ui->servers->itemData(index).toString();
        ui->FTPservername->setEnabled(true);
        ui->FTPservername->setText(EntryField(entry, 0));
        ui->FTP_uploadURL->setText(EntryField(entry, 1));
        ui->FTP_uploadDir->setText(EntryField(entry, 2));
        // Fields 3 and 4 are stored scrambled and shown unscrambled.
        ui->FTP_uploadUser->setText(UnscrambleCredential(EntryField(entry, 3)));
        ui->FTP_uploadPassword->setText(UnscrambleCredential(EntryField(entry, 4)));
    } else if (index == 0) {
        // Default has no name of its own, so its name field is disabled and reads "Default".
        ui->FTPservername->setEnabled(false);
        ui->FTPservername->setText(tr("Default"));
        ui->FTP_uploadURL->setText(ftpURL);
        ui->FTP_uploadDir->setText(ftpDirectory);
        ui->FTP_uploadUser->setText(ftpUser);
        ui->FTP_uploadPassword->setText(ftpPassword);
    }
}

void Options::on_servers_currentIndexChanged(int index)
{
    // The shown entry is committed scrambled: what cannot be stored stays
    // shown until it is mended.
    if (shownServer_ >= 0 && RefuseUnstorableCredentials({ui->FTP_uploadUser, ui->FTP_uploadPassword})) {
        QSignalBlocker block(ui->servers);
        ui->servers->setCurrentIndex(shownServer_);
        return;
    }
    CommitShownServer();
    // When the index did not change, as after that restore, the fields are not reloaded and the
    // edits stay.
    if (index != shownServer_)
        ShowServer(index);
    // Only a list entry can be removed, never Default.
    ui->removeServer->setEnabled(shownServer_ > 0);
    // Rebuilt on every change so the destinations follow the names and entries just committed.
    FillStoryDestinations();
}

void Options::on_FTPservername_textEdited(const QString& name)
{
    // Renames the menu item while typing; the entry itself is committed later.
    if (shownServer_ > 0 && shownServer_ < ui->servers->count())
        ui->servers->setItemText(shownServer_, name);
}

void Options::on_FTPservername_editingFinished()
{
    CommitShownServer();
}

void Options::on_newServer_clicked()
{
    {
        QSignalBlocker block(ui->servers);
        // Added with signals blocked and then selected with signals on, so the handler commits the
        // entry shown so far and shows the new one: name "new", other fields empty.
        ui->servers->addItem(EntryField(QLatin1String(kNewListEntry), 0), QLatin1String(kNewListEntry));
    }
    ui->servers->setCurrentIndex(ui->servers->count() - 1);
}

void Options::on_removeServer_clicked()
{
    // shownServer_ is set to -1 first so that, if removeItem fires the handler, it neither checks
    // nor commits the removed entry's fields into the item that takes its place; the handler then
    // sets shownServer_ again.
    shownServer_ = -1;
    ui->servers->removeItem(ui->servers->currentIndex());
    // Removing the current item need not change the current index's number.
    if (shownServer_ == -1)
        on_servers_currentIndexChanged(ui->servers->currentIndex());
}

void Options::FillStoryDestinations()
{
    QComboBox* destinations = ui->STORY_FTP_dest;
    // On the first fill the stored storyFtpServer is matched; later fills keep the current
    // selection's entry.
    const QString remembered =
        destinations->count() == 0 ? storyFtpServer : destinations->currentData().toString();
    QSignalBlocker block(destinations);
    destinations->clear();
    // "Default" carries no data, so choosing it stores an empty storyFtpServer on OK.
    destinations->addItem(tr("Default"));
    for (int i = 1; i < ui->servers->count(); ++i) {
        const QString entry = ui->servers->itemData(i).toString();
        destinations->addItem(ui->servers->itemText(i), entry);
        // Matching compares whole entries, so once a server's fields are edited its old entry no
        // longer matches and "Default" stays selected.
        if (!remembered.isEmpty() && entry == remembered)
            destinations->setCurrentIndex(destinations->count() - 1);
    }
}

// ---- the identity editor ----

void Options::FillIdentityEditor()
{
    {
        // There is no "Default" item here; an empty list leaves no current item and the handler
        // clears the fields.
        QSignalBlocker block(ui->extra_ids);
        ui->extra_ids->clear();
        for (const QString& entry : identities)
            ui->extra_ids->addItem(EntryField(entry, 0), entry);
    }
    shownIdentity_ = -1;
    on_extra_ids_currentIndexChanged(ui->extra_ids->currentIndex());
}

void Options::CommitShownIdentity()
{
    // Nothing is shown (-1) or the item is gone: nothing is committed.
    if (shownIdentity_ < 0 || shownIdentity_ >= ui->extra_ids->count())
        return;
    const QString entry = QStringList{ui->extra_id_name->text(), ui->extra_id_server->text(),
                                      ui->extra_id_displayname->text(), ScrambleCredential(ui->extra_id_User->text()),
                                      ScrambleCredential(ui->extra_id_Password->text())}
                              .join(QLatin1Char(','));
    ui->extra_ids->setItemData(shownIdentity_, entry);
    ui->extra_ids->setItemText(shownIdentity_, ui->extra_id_name->text());
}

void Options::on_extra_ids_currentIndexChanged(int index)
{
    if (shownIdentity_ >= 0 && RefuseUnstorableCredentials({ui->extra_id_User, ui->extra_id_Password})) {
        QSignalBlocker block(ui->extra_ids);
        ui->extra_ids->setCurrentIndex(shownIdentity_);
        return;
    }
    CommitShownIdentity();
    const QList<QLineEdit*> fields = {ui->extra_id_name, ui->extra_id_server, ui->extra_id_displayname,
                                      ui->extra_id_User, ui->extra_id_Password};
    // With no item (index -1) the fields are emptied.
    if (index < 0) {
        for (QLineEdit* field : fields)
            field->clear();
        return;
    }
    shownIdentity_ = index;
    // The first five parts fill the five fields. An entry of fewer than five parts, such as "a,b",
    // shows all fields empty; "new,,,," shows the name "new" and the rest empty.
    const QStringList parts = ui->extra_ids->itemData(index).toString().split(QLatin1Char(','));
    // A damaged entry shows empty fields rather than the previous entry's.
    for (int i = 0; i < fields.size(); ++i) {
        QString text = parts.size() >= fields.size() ? parts.at(i) : QString();
        // Fields 3 and 4, user and password, are stored scrambled.
        fields.at(i)->setText(i >= 3 ? UnscrambleCredential(text) : text);
    }
}

void Options::on_extra_id_name_textEdited(const QString& name)
{
    if (shownIdentity_ >= 0 && shownIdentity_ < ui->extra_ids->count())
        ui->extra_ids->setItemText(shownIdentity_, name);
}

void Options::on_add_id_clicked()
{
    {
        QSignalBlocker block(ui->extra_ids);
        // Same pattern as a new server: the shown identity is committed before the new entry is
        // shown.
        ui->extra_ids->addItem(EntryField(QLatin1String(kNewListEntry), 0), QLatin1String(kNewListEntry));
    }
    ui->extra_ids->setCurrentIndex(ui->extra_ids->count() - 1);
}

void Options::on_remove_id_clicked()
{
    // Same pattern as removing a server: -1 keeps the removed entry's fields from being committed
    // into its successor.
    shownIdentity_ = -1;
    ui->extra_ids->removeItem(ui->extra_ids->currentIndex());
    if (shownIdentity_ == -1)
        on_extra_ids_currentIndexChanged(ui->extra_ids->currentIndex());
}

void Options::on_extra_id_on_toggled(bool on)
{
    // Only shows or hides the list; OK reads the box into extraIdentitiesOn.
    ui->extra_ids_frame->setVisible(on);
}

// ---- the service switches ----

namespace {
// A field's label is its parent's descendant named after the field with "_label" added; a field
// without such a label changes alone.
void ShowFields(const QList<QWidget*>& fields, bool on)
{
    for (QWidget* field : fields) {
        field->setVisible(on);
        if (auto* label = field->parentWidget()->findChild<QWidget*>(field->objectName() + QLatin1String("_label")))
            label->setVisible(on);
    }
}
} // namespace

void Options::ShowServiceFields(const UploadService& service, bool on)
{
    // The service's field names are one string separated by spaces; each name is looked up among
    // the dialog's children.
    const auto named = [this](const char* names) {
        QList<QWidget*> fields;
        for (const QString& name : QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            fields << findChild<QWidget*>(name);
        return fields;
    };
    ShowFields(named(service.settingsFields), on);
    // The hiddenWhenOff fields are hidden when the switch goes off, but switching on does not show
    // them.
    if (!on)
        ShowFields(named(service.hiddenWhenOff), false);
    // With a settings group, every widget in it except the switch itself follows the switch.
    if (service.settingsGroup) {
        const QWidget* box = findChild<QWidget*>(QLatin1String(service.settingsBox));
        for (QWidget* w : findChild<QWidget*>(QLatin1String(service.settingsGroup))->findChildren<QWidget*>())
            if (w != box)
                w->setVisible(on);
    }
    // Toggling a group can show the server controls again, so a fixed list hides them once more.
    if (ftpServersFixed)
        for (QWidget* w : {static_cast<QWidget*>(ui->servers), static_cast<QWidget*>(ui->newServer),
                           static_cast<QWidget*>(ui->removeServer)})
            w->hide();
}

void Options::on_AutoCallForward_toggled(bool on)
{
    // The number fields and their labels follow the call-forward switch.
    ShowFields({ui->number, ui->numberoff}, on);
}

void Options::on_presence_toggled(bool on)
{
    // Held at once, not only on OK, so the menu follows the box.
    presence = on;
    ShowFields({ui->presencemax}, on);
}

// ---- the other buttons ----

void Options::on_BackupData_clicked()
{
    // The dialog is hidden before the file question.
    Q_EMIT hideme();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested file is in the documents folder, named with today's date as yyyy-MM-dd.
    const QString suggested = documents + QStringLiteral("/ZuvoLiveSE-Backup-%1.zip")
                                              .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QString file =
        askFile(FileQuestion::SaveFile, tr("Choose File Destination for Backup"), suggested, tr("Zip Archive (*.zip)"));
    // An empty name means the question was cancelled, and nothing is sent.
    if (!file.isEmpty())
        Q_EMIT signalBackupData(file);
}

void Options::on_RestoreData_clicked()
{
    Q_EMIT hideme();
    const QString file = askFile(FileQuestion::OpenFile, tr("Choose Archive File to Restore"),
                                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                 tr("Zip Archive (*.zip)"));
    if (!file.isEmpty())
        Q_EMIT signalRestoreData(file);
}

void Options::on_ChooseLocation_clicked()
{
    // Starts at the held folder and fills only the field; the folder is stored on OK.
    const QString folder =
        askFile(FileQuestion::Folder, tr("Choose location to record to"), defaultRecordingFolder, QString());
    if (!folder.isEmpty())
        ui->recordinglocation->setText(folder);
}

void Options::on_StoryDir_clicked()
{
    const QString folder = askFile(FileQuestion::Folder, tr("Choose Cloud Directory"), storyCloud, QString());
    if (!folder.isEmpty())
        ui->STORY_Cloud_dest->setText(folder);
}

void Options::on_LoadPhonebook_clicked()
{
    // Checked here because the phonebook credentials are stored at once, without OK.
    if (RefuseUnstorableCredentials({ui->pbuser, ui->pbpassword}))
        return;
    LoadPhonebookNow(ui->pbURL->text(), ui->pbuser->text(), ui->pbpassword->text());
}

void Options::on_update_config_clicked()
{
    ui->config_lastloaded->setText(tr("Loading..."));
    // The timer's context is the dialog, so it does not fire once the dialog is gone.
    QTimer::singleShot(kReloadConfigDelayMs, this, [this] {
        QCoreApplication::processEvents();
        Q_EMIT reloadConfig();
    });
}

// These slots do nothing; the form's values reach the held values only through the field tables on
// OK.
void Options::on_uploadUser_textChanged(const QString&) {}
void Options::on_uploadPassword_textChanged(const QString&) {}
void Options::on_reporter_textChanged(const QString&) {}
void Options::on_organisation_textChanged(const QString&) {}
void Options::on_autoloadrec_clicked() {}
void Options::on_autoplayfile_clicked() {}
void Options::on_FTsurname_textChanged(const QString&) {}
void Options::on_FTtelphone_textChanged(const QString&) {}
void Options::on_SelectEmberTagColor() {}

// ---- slots for other windows ----

void Options::LoadPhonebookNow(const QString& url, const QString& user, const QString& password)
{
    // Stores the phonebook values at once and announces the new URL.
    StorePhonebookNow(settingsStore, *this, url, user, password);
    Q_EMIT NewPbURL(url);
}

void Options::NewDefaultFolder(QString folder)
{
    // Brings the dialog forward and fills the recording field; an empty folder leaves the field as
    // it was, and the folder is stored only on OK.
    show();
    activateWindow();
    raise();
    setFocus();
    if (!folder.isEmpty())
        ui->recordinglocation->setText(folder);
}

void Options::GetDefaultFolder(QString) {}

// An empty file name sends nothing.
void Options::doBackupData(QString file)
{
    if (!file.isEmpty())
        Q_EMIT signalBackupData(file);
}

void Options::doRestoreData(QString file)
{
    if (!file.isEmpty())
        Q_EMIT signalRestoreData(file);
}

// An empty url or the held pbURL gets the held user and password; any other url leaves the outputs
// untouched.
void Options::GetPhonebookCredentials(QString& url, QString* user, QString* pw)
{
    if (!url.isEmpty() && url != pbURL)
        return;
    if (user)
        *user = pbUser;
    if (pw)
        *pw = pbPassword;
}

void Options::GetFTPUploadCredentials(QString* user, QString* pw)
{
    // Works in place: an empty input gives the Default server's user or password, and a non-empty
    // input is taken as a stored list field and returned unscrambled.
    if (user)
        *user = user->isEmpty() ? ftpUser : UnscrambleCredential(*user);
    if (pw)
        *pw = pw->isEmpty() ? ftpPassword : UnscrambleCredential(*pw);
}

void Options::GetUploadCredentials(QString* user, QString* pw)
{
    // The held credentials, as they are.
    if (user)
        *user = aftUser;
    if (pw)
        *pw = aftPassword;
}

void Options::GetDIRAUploadCredentials(QString* user, QString* pw)
{
    if (user)
        *user = diraUser;
    if (pw)
        *pw = diraPassword;
}

void Options::GetFTCredentials(QString* pw)
{
    // The held FT credential, as it is.
    if (pw)
        *pw = ftCredential;
}
