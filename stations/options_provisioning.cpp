// The settings dialog's provisioning slots: a broadcaster's JSON object sets
// accounts, servers, phonebook access, upload targets and a few behaviour
// options at once, shown or hidden, without OK.
#include "host/credentials/credentials.h"
#include "stations/optionkeys.h"
#include "stations/options.h"
#include "stations/provisioningjson.h"
#include "ui_options.h"
#include "windowbase/processvalues.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The keys of the provisioning objects.
constexpr char kAftUrl[] = "aft_url";
constexpr char kAftUser[] = "aft_user";
constexpr char kAftPassword[] = "aft_pw";
constexpr char kAftAuthor[] = "aft_author";
constexpr char kAftOrganisation[] = "aft_kennziffer";
constexpr char kAftOn[] = "aft_on";
constexpr char kSipServer[] = "sip_srv";
constexpr char kSipUser[] = "sip_uri";
constexpr char kSipPassword[] = "sip_pw";
constexpr char kSipDisplayName[] = "sip_displayname";
constexpr char kSipRtpPort[] = "sip_rtp_port";
constexpr char kSipIPv6[] = "sip_ipv6";
constexpr char kSipAutoAnswer[] = "sip_autoanswer";
// Accept any registrar certificate with SIP over TLS (a self-signed registrar).
constexpr char kSipTlsAnyCertificate[] = "sip_tls_any_certificate";
constexpr char kPhonebookUrl[] = "pb_url";
constexpr char kPhonebookUser[] = "pb_user";
constexpr char kPhonebookPassword[] = "pb_pw";
constexpr char kRecordingFolder[] = "opt_rec_location";
constexpr char kShowJitter[] = "opt_disp_jitter";
constexpr char kReturnStreamRecording[] = "opt_rec_returnstream";
constexpr char kCallForwardOn[] = "opt_fwd_auto";
constexpr char kCallForwardNumber[] = "opt_fwd_on";
constexpr char kCallForwardNumberOff[] = "opt_fwd_off";
constexpr char kAutoLoadRecording[] = "opt_autoload_rec";
constexpr char kSipDscp[] = "sip_dscp";
constexpr char kRtpDscp[] = "rtp_dscp";
constexpr char kRtpTimeOut[] = "rtp_time_out";
constexpr char kSipTransport[] = "sip_transport";
constexpr char kSipSessionTimer[] = "sip_sessiontimer";
constexpr char kDepartments[] = "Kwel_departments";
constexpr char kDefaultDepartment[] = "Kwel_defdep";
constexpr char kFtpReporter[] = "Kwel_userid";
constexpr char kFtpUrl[] = "Kwel_FTP_URL";
constexpr char kFtpUser[] = "Kwel_FTP_user";
constexpr char kFtpPassword[] = "Kwel_FTP_pw";
constexpr char kFtpServers[] = "Kwel_FTP";
constexpr char kGlobalSip[] = "SIP";
constexpr char kGlobalFtp[] = "FTP";
constexpr char kGlobalRecordLength[] = "recordLength";
// Stored as the recording length when the global object has no usable whole number under
// recordLength.
constexpr int kDefaultRecordLength = 20;

// The AFT uploader's keys, copied as texts when present.
const struct {
    // json is the provisioning key read; store is the settings key the text goes under, written
    // straight into settingsStore with no member or widget.
    const char* json;
    const char* store;
} kAftUploaderKeys[] = {
    {"aft_dst_tab", UploadKey::AftTable},
    {"aft_informat", UploadKey::AftInformat},
    {"aft_lang", UploadKey::AftLanguage},
    {"aft_src", UploadKey::AftSource},
};

// The Take helpers share one rule: a key Provided does not accept leaves the current value as it
// is, so a partial object changes only what it names.
void TakeText(const QJsonObject& config, const char* key, QString& value)
{
    if (Provided(config, key))
        value = ProvisionedText(config, key);
}

// A credential that scrambling would damage is not taken: the one before
// stays, rather than a log-on that fails without a hint.
void TakeCredential(const QJsonObject& config, const char* key, QString& value)
{
    if (!Provided(config, key))
        return;
    const QString text = ProvisionedText(config, key);
    // CredentialStorable decides whether the text survives scrambling; when it refuses, value
    // keeps its earlier content.
    if (CredentialStorable(text))
        value = text;
}

void TakeNumber(const QJsonObject& config, const char* key, int& value)
{
    // A present key that is not a whole number in int range still replaces value, with
    // ProvisionedNumber's default fallback.
    if (Provided(config, key))
        value = ProvisionedNumber(config, key);
}

void TakeFlag(const QJsonObject& config, const char* key, bool& value)
{
    if (Provided(config, key))
        value = ProvisionedFlag(config, key);
}

} // namespace

// Persists the named members of *this into settingsStore; each section below calls it right after
// taking its values, so they reach the store section by section.
void Options::WriteKeys(std::initializer_list<const char*> keys)
{
    WriteNamedOptionKeys(settingsStore, *this, keys);
}

void Options::RefuseEmptyConfig()
{
    // Only the status label changes; no member or stored key is touched.
    ui->config_lastloaded->setText(tr("No configuration available"));
}

// Shared by both broadcaster slots; withDisplayName decides whether sip_displayname is read and
// whether its key is written.
void Options::TakeSipAccount(const QJsonObject& config, bool withDisplayName)
{
    // The port goes through a local so that a provided 0 cannot replace the current RTP port.
    int port = rtpPort;
    TakeText(config, kSipServer, defaultSipServer);
    TakeCredential(config, kSipUser, defaultUser);
    TakeCredential(config, kSipPassword, defaultPassword);
    if (withDisplayName)
        TakeText(config, kSipDisplayName, sipDisplayName);
    TakeNumber(config, kSipRtpPort, port);
    TakeFlag(config, kSipTlsAnyCertificate, sipTlsAnyCertificate);
    if (port != 0)
        rtpPort = port;
    ui->sipserveredit->setText(defaultSipServer);
    ui->User->setText(defaultUser);
    ui->Password->setText(defaultPassword);
    // The display name field is refreshed even when withDisplayName is false, showing the member
    // unchanged.
    ui->sipdisplayname->setText(sipDisplayName);
    ui->sipTlsAnyCertificate->setChecked(sipTlsAnyCertificate);
    SetPortField(rtpPort);
    WriteKeys({OptionsKey::DefaultUser, OptionsKey::DefaultPassword, OptionsKey::DefaultSipServer, OptionsKey::RtpPort,
               OptionsKey::SipTlsAnyCertificate});
    if (withDisplayName)
        WriteKeys({OptionsKey::SipDisplayname});
}

void Options::TakeRecordingFolder(const QJsonObject& config)
{
    // In portable mode the recording folder is left alone: nothing is read, created or stored.
    if (PortableMode)
        return;
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    QString folder = defaultRecordingFolder;
    if (Provided(config, kRecordingFolder)) {
        // Only a folder inside the music folder: an object from the network
        // must not create folders anywhere else.
        const QString cleaned = ProvisionedRecordingFolder(ProvisionedText(config, kRecordingFolder), music);
        // The music folder is created first because ResolvesInside canonicalises it and refuses
        // everything while it does not exist.
        QDir().mkpath(music);
        // Both checks must pass: ProvisionedRecordingFolder judges the text, and ResolvesInside
        // judges where existing links really lead. If either fails, the previous folder stays.
        if (!cleaned.isEmpty() && ResolvesInside(cleaned, music))
            folder = cleaned;
    }
    // A relative folder such as "Recordings" becomes the music path plus "/Recordings" before it
    // is created.
    if (QDir::isRelativePath(folder))
        folder = music + QLatin1Char('/') + folder;
    // Runs even when the object names no folder, so the current folder exists afterwards.
    QDir().mkpath(folder);
    defaultRecordingFolder = folder;
    ui->recordinglocation->setText(folder);
    WriteKeys({OptionsKey::DefaultRecordingFolder});
}

void Options::StampProvisioning()
{
    // The time is formatted in the current locale's short format, so the stored text follows the
    // locale it was made in.
    lastProvisioning = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    ShowLastLoaded();
    WriteKeys({OptionsKey::ConfigLoaded});
}

void Options::RefillListsIfVisible()
{
    // Only a shown dialog reloads its lists from the store here; a hidden one reads them when it
    // is next shown.
    if (!isVisible())
        return;
    ReadShownOptionKeys(settingsStore, *this, false);
    FillIdentityEditor();
    FillServers();
}

// Handles the general broadcaster object: each section takes what the object names, mirrors it in
// the widgets and writes its keys, and the time stamp and NewOptions follow last.
void Options::updateWithJSON(QJsonObject config)
{
    // An empty object changes nothing and says so.
    if (config.isEmpty()) {
        RefuseEmptyConfig();
        return;
    }

    // The upload service: address, account, author and organisation.
    TakeText(config, kAftUrl, aftURL);
    TakeCredential(config, kAftUser, aftUser);
    TakeCredential(config, kAftPassword, aftPassword);
    TakeText(config, kAftAuthor, reporter);
    TakeText(config, kAftOrganisation, organisation);
    TakeFlag(config, kAftOn, uploadAFT);
    ui->uploadURL->setText(aftURL);
    ui->uploadUser->setText(aftUser);
    ui->uploadPassword->setText(aftPassword);
    ui->reporter->setText(reporter);
    ui->organisation->setText(organisation);
    ui->AFT->setChecked(uploadAFT);
    WriteKeys({UploadKey::AftUrl, UploadKey::AftUser, UploadKey::AftPassword, OptionsKey::AftOn, OptionsKey::Reporter,
               OptionsKey::Organisation});

    // The file transfer service is held off, whatever the object says.
    uploadFT = false;
    // uploadFT, its credential and its checkbox are reset on every call, so this object always
    // leaves that upload off.
    ftCredential.clear();
    ui->FT->setChecked(false);

    // The SIP account, IPv6 and automatic answer.
    TakeSipAccount(config, false);
    // enableIPv6 is an int, so any number is stored as given; the checkbox only shows whether it
    // is nonzero.
    TakeNumber(config, kSipIPv6, enableIPv6);
    TakeFlag(config, kSipAutoAnswer, autoAnswer);
    ui->ipv6->setChecked(enableIPv6 != 0);
    ui->autoanswer->setChecked(autoAnswer);
    WriteKeys({OptionsKey::EnableIpv6, OptionsKey::AutoAnswer});

    // The phonebook download.
    TakeText(config, kPhonebookUrl, pbURL);
    TakeCredential(config, kPhonebookUser, pbUser);
    TakeCredential(config, kPhonebookPassword, pbPassword);
    ui->pbURL->setText(pbURL);
    ui->pbuser->setText(pbUser);
    ui->pbpassword->setText(pbPassword);
    WriteKeys({OptionsKey::PbUrl, OptionsKey::PbUser, OptionsKey::PbPassword});

    TakeRecordingFolder(config);

    TakeFlag(config, kShowJitter, showConnectionQuality);
    ui->connectionquality->setChecked(showConnectionQuality);
    WriteKeys({OptionsKey::ShowConnectionQuality});

    // The recording of the return audio.
    TakeNumber(config, kReturnStreamRecording, returnStreamRecording);
    // findData looks the value up among the combo's item data. A number no item carries leaves the
    // combo where it was, while the member and the store still take the number.
    const int recordItem = ui->comboRecord->findData(returnStreamRecording);
    if (recordItem >= 0)
        ui->comboRecord->setCurrentIndex(recordItem);
    WriteKeys({OptionsKey::ReturnStreamRecording});

    // Call forwarding.
    TakeFlag(config, kCallForwardOn, autoCallForward);
    TakeText(config, kCallForwardNumber, cfNumber);
    TakeText(config, kCallForwardNumberOff, cfNumberOff);
    ui->AutoCallForward->setChecked(autoCallForward);
    ui->number->setText(cfNumber);
    ui->numberoff->setText(cfNumberOff);
    // Called directly so the dependent widgets follow; setChecked emits no toggled signal when the
    // state did not change.
    on_AutoCallForward_toggled(autoCallForward);
    WriteKeys({OptionsKey::AutoCallForward, OptionsKey::CfNumber, OptionsKey::CfNumberOff});

    // The upload service's own keys, stored as they come.
    for (const auto& key : kAftUploaderKeys)
        if (Provided(config, key.json))
            settingsStore.setValue(QLatin1String(key.store), ProvisionedText(config, key.json));

    // Stamped after every section has run and written its keys.
    StampProvisioning();
    Q_EMIT NewOptions();
}

// Handles the other broadcaster object: SIP account with display name, phonebook, display and
// network options, then the FTP upload and an optional fixed server list.
void Options::updateWithJSON_Kwel(QJsonObject config)
{
    // An empty object changes nothing and says so.
    if (config.isEmpty()) {
        RefuseEmptyConfig();
        return;
    }

    // The SIP account with its display name.
    TakeSipAccount(config, true);

    // The phonebook logs on with the SIP account.
    TakeText(config, kPhonebookUrl, pbURL);
    // The phonebook copies the SIP credentials just taken, so TakeSipAccount has to run first;
    // pb_user and pb_pw are not read here.
    pbUser = defaultUser;
    pbPassword = defaultPassword;
    ui->pbURL->setText(pbURL);
    ui->pbuser->setText(pbUser);
    ui->pbpassword->setText(pbPassword);
    WriteKeys({OptionsKey::PbUrl, OptionsKey::PbUser, OptionsKey::PbPassword});

    // What the live panel shows, and loading a finished recording (which
    // excludes playing a file at once).
    TakeFlag(config, kShowJitter, showConnectionQuality);
    ui->connectionquality->setChecked(showConnectionQuality);
    TakeFlag(config, kAutoLoadRecording, autoLoadRecording);
    ui->autoloadrec->setChecked(autoLoadRecording);
    // Only switching auto-load on clears auto-play; a 0 leaves autoPlayFile as it was.
    if (autoLoadRecording) {
        autoPlayFile = false;
        ui->autoplayfile->setChecked(false);
    }
    WriteKeys({OptionsKey::ShowConnectionQuality, OptionsKey::AutoLoadRecording});

    // Network: DSCP marks, RTP time-out, SIP transport and session timer.
    TakeNumber(config, kSipDscp, sipDscp);
    TakeNumber(config, kRtpDscp, rtpDscp);
    TakeNumber(config, kRtpTimeOut, rtpTimeOut);
    TakeNumber(config, kSipTransport, sipTransport);
    TakeNumber(config, kSipSessionTimer, sipSessionTimer);
    WriteKeys({OptionsKey::SipDscp, OptionsKey::RtpDscp, OptionsKey::RtpTimeOut, OptionsKey::SipTransport,
               OptionsKey::SipSessionTimer});

    // The FTP upload: departments and reporter.
    TakeText(config, kDepartments, departments);
    TakeText(config, kDefaultDepartment, defaultDepartment);
    TakeText(config, kFtpReporter, ftpReporter);
    ui->FTP_reporter->setText(ftpReporter);
    WriteKeys({UploadKey::FtpDepartments, UploadKey::FtpDepartment, UploadKey::FtpReporter});

    // The FTP account.
    TakeText(config, kFtpUrl, ftpURL);
    TakeCredential(config, kFtpUser, ftpUser);
    TakeCredential(config, kFtpPassword, ftpPassword);

    // A fixed list of the broadcaster's servers.
    const QJsonArray servers = config.value(QLatin1String(kFtpServers)).toArray();
    if (!servers.isEmpty()) {
        // The readers take no more than the first kMaxOptionListEntries.
        for (int i = 0; i < std::min(int(servers.size()), kMaxOptionListEntries); ++i) {
            const QJsonObject server = servers.at(i).toObject();
            QString user, password;
            // user and password start empty, so a credential that CredentialStorable refuses
            // leaves that field empty.
            TakeCredential(server, "user", user);
            TakeCredential(server, "pw", password);
            // Commas are stripped from each field because the entry is itself comma-joined: name,
            // URL, empty directory, scrambled user, scrambled password.
            const QString entry = QStringList{ListEntryField(ProvisionedText(server, "name")),
                                              ListEntryField(ProvisionedText(server, "URL")), QString(),
                                              ScrambleCredential(ListEntryField(user)),
                                              ScrambleCredential(ListEntryField(password))}
                                      .join(QLatin1Char(','));
            settingsStore.setValue(QString::fromLatin1(UploadKey::FtpServer).arg(i), entry);
            // The count is rewritten after each entry, so it always matches the entries written so
            // far.
            settingsStore.setValue(QLatin1String(UploadKey::FtpServerCount), i + 1);
        }
        settingsStore.setValue(QLatin1String(UploadKey::FtpServersFixed), true);
        ftpServersFixed = true;
        // The in-memory list is emptied; the fixed servers now live only in the store.
        ftpServers.clear();
    }

    // FtpDirectory is written from its current member, which this object does not set.
    WriteKeys({UploadKey::FtpUser, UploadKey::FtpPassword, UploadKey::FtpDirectory, UploadKey::FtpUrl});
    RefillListsIfVisible();
    StampProvisioning();
    Q_EMIT NewOptions();
}

void Options::updateWithJSON_GlobalData(QJsonObject config)
{
    // Unlike the broadcaster slots, an empty object returns without a message, and this slot makes
    // no time stamp.
    if (config.isEmpty())
        return;

    // The default SIP server and user.
    const QJsonObject sip = config.value(QLatin1String(kGlobalSip)).toObject();
    // A missing SIP object leaves both values unchanged, but the fields and keys are still
    // refreshed.
    if (!sip.isEmpty()) {
        TakeText(sip, "Server", defaultSipServer);
        TakeCredential(sip, "User", defaultUser);
    }
    ui->User->setText(defaultUser);
    ui->sipserveredit->setText(defaultSipServer);
    WriteKeys({OptionsKey::DefaultUser, OptionsKey::DefaultSipServer});

    // The FTP account; the last element that names a value wins.
    const QJsonArray ftp = config.value(QLatin1String(kGlobalFtp)).toArray();
    // Each element overwrites only the keys it names: if two elements name Server, the second
    // one's ends up in ftpURL, while a Path given only in the first still stands.
    for (const QJsonValue& element : ftp) {
        const QJsonObject server = element.toObject();
        TakeText(server, "Server", ftpURL);
        TakeCredential(server, "Username", ftpUser);
        TakeText(server, "Path", ftpDirectory);
    }
    WriteKeys({UploadKey::FtpUser, UploadKey::FtpDirectory, UploadKey::FtpUrl});

    // The recording length.
    settingsStore.setValue(QLatin1String(OptionsKey::RecordLength),
                            ProvisionedNumber(config, kGlobalRecordLength, kDefaultRecordLength));

    RefillListsIfVisible();
    Q_EMIT NewOptions();
}
