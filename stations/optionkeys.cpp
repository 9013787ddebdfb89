/*
 * Maps each settings key of the options form to a row in kOptionKeys. A row gives the key's type
 * and the member of OptionValues that holds it. It also says when the key is read: at load, on
 * each or the first show, or never. And it says whether OK writes it as edited, writes it back as
 * it was before, or leaves it alone. LoadOptionValues, ReadShownOptionKeys, ApplyOkRules and
 * WriteOkOptionKeys walk this table instead of naming keys. StorePhonebookNow and
 * WriteNamedOptionKeys write chosen keys outside that path. Credentials are stored scrambled. The
 * FTP server list and the extra identities are stored as a count key plus indexed entry keys.
 */
#include "stations/optionkeys.h"

#include "host/credentials/credentials.h"
#include "host/links/addressresolve.h"

#include <QSettings>

#include <algorithm>

namespace {

using V = OptionValues;
using L = OptionLoad;
using W = OptionWrite;
// The value put into the prov column of each row.
constexpr bool kProv = true;
constexpr bool kNoProv = false;

// Each helper fills only the member pointer that matches its type and leaves the other two null,
// so the read and OK loops pick the right member by testing which pointer is set.
constexpr OptionKey Text(const char* key, QString V::*value, L load, W write, bool prov)
{
    return {key, OptionType::Text, load, write, prov, nullptr, value, nullptr, nullptr};
}
// olderPlainKey names where this credential was once kept unscrambled. LoadOptionValues treats a
// row carrying it as the user half of a pair whose password row comes directly after it.
constexpr OptionKey Scrambled(const char* key, QString V::*value, L load, W write, bool prov,
                              const char* olderPlainKey = nullptr)
{
    return {key, OptionType::Scrambled, load, write, prov, olderPlainKey, value, nullptr, nullptr};
}
constexpr OptionKey Number(const char* key, int V::*value, L load, W write, bool prov)
{
    return {key, OptionType::Number, load, write, prov, nullptr, nullptr, value, nullptr};
}
constexpr OptionKey Flag(const char* key, bool V::*value, L load, W write, bool prov)
{
    return {key, OptionType::Flag, load, write, prov, nullptr, nullptr, nullptr, value};
}
// A key only provisioning (or nothing) writes and no option value holds.
constexpr OptionKey Untouched(const char* key, OptionType type, bool prov)
{
    // With all member pointers null and W::No, neither the load and write loops nor
    // WriteNamedOptionKeys touch such a row.
    return {key, type, L::NotRead, W::No, prov, nullptr, nullptr, nullptr, nullptr};
}

} // namespace

// Row order matters. Each row with an older plain key must be followed by its partner password
// row, and Read rows are loaded in table order.
const OptionKey kOptionKeys[] = {
    Text(OptionsKey::ConfigLoaded, &V::lastProvisioning, L::Read, W::No, kProv),
    Number(OptionsKey::Nic, &V::nic, L::Read, W::Ok, kNoProv),
    Scrambled(OptionsKey::DefaultZuvoUser, &V::relayUser, L::Read, W::Ok, kNoProv),
    Scrambled(OptionsKey::DefaultZuvoPassword, &V::relayPassword, L::Read, W::Ok, kNoProv),
    Text(OptionsKey::ZuvoDisplayname, &V::relayDisplayName, L::Read, W::Ok, kNoProv),
    Scrambled(OptionsKey::DefaultUser, &V::defaultUser, L::Read, W::Ok, kProv, "Options/DefaultUser"),
    Scrambled(OptionsKey::DefaultPassword, &V::defaultPassword, L::Read, W::Ok, kProv, "Options/DefaultPassword"),
    Text(OptionsKey::DefaultSipServer, &V::defaultSipServer, L::Read, W::Ok, kProv),
    Text(OptionsKey::SipDisplayname, &V::sipDisplayName, L::Read, W::Ok, kProv),
    Scrambled(OptionsKey::PbUser, &V::pbUser, L::Read, W::Ok, kProv, "Options/pbUser"),
    Scrambled(OptionsKey::PbPassword, &V::pbPassword, L::Read, W::Ok, kProv, "Options/pbPassword"),
    Text(OptionsKey::PbUrl, &V::pbURL, L::Read, W::Ok, kProv),
    Flag(OptionsKey::PbAutoLoad, &V::pbAutoLoad, L::Read, W::Ok, kNoProv),
    Flag(OptionsKey::MicMuteNotCue, &V::micMuteNotCue, L::Read, W::Ok, kNoProv),
    Flag(OptionsKey::AutoCheckUpdates, &V::autoCheckUpdates, L::Read, W::Ok, kNoProv),
    Text(OptionsKey::AudioInputPreset, &V::audioInputPreset, L::Read, W::Unchanged, kNoProv),
    Text(OptionsKey::DefaultRecordingFolder, &V::defaultRecordingFolder, L::Read, W::Ok, kProv),
    Flag(OptionsKey::XTalkCompensation, &V::xTalkCompensation, L::Read, W::Unchanged, kNoProv),
    Flag(OptionsKey::KeepScreenOn, &V::keepScreenOn, L::Read, W::Unchanged, kNoProv),
    Flag(OptionsKey::ShowConnectionQuality, &V::showConnectionQuality, L::Read, W::Ok, kProv),
    Number(OptionsKey::ReturnStreamRecording, &V::returnStreamRecording, L::Read, W::Ok, kProv),
    Flag(OptionsKey::AutoLoadRecording, &V::autoLoadRecording, L::Read, W::Ok, kProv),
    Flag(OptionsKey::AutoPlayFile, &V::autoPlayFile, L::Read, W::Ok, kNoProv),
    Flag(OptionsKey::ButtonGuard, &V::buttonGuard, L::Read, W::Ok, kNoProv),
    Flag(OptionsKey::MicSliderLock, &V::micSliderLock, L::Read, W::Ok, kNoProv),
    Flag(OptionsKey::MicFaderAsLevel, &V::micFaderAsLevel, L::Read, W::Ok, kNoProv),
    Flag(OptionsKey::ShowClock, &V::showClock, L::Read, W::Ok, kNoProv),
    Text(OptionsKey::Reporter, &V::reporter, L::Read, W::Ok, kProv),
    Text(OptionsKey::Organisation, &V::organisation, L::Read, W::Ok, kProv),
    Flag(OptionsKey::AutoCallForward, &V::autoCallForward, L::Read, W::Ok, kProv),
    Text(OptionsKey::CfNumber, &V::cfNumber, L::Read, W::Ok, kProv),
    Text(OptionsKey::CfNumberOff, &V::cfNumberOff, L::Read, W::Ok, kProv),
    Number(OptionsKey::RtpPort, &V::rtpPort, L::Read, W::Ok, kProv),
    Number(OptionsKey::EnableIpv6, &V::enableIPv6, L::Read, W::Ok, kProv),
    Flag(OptionsKey::AutoAnswer, &V::autoAnswer, L::NotRead, W::Ok, kProv),
    Number(OptionsKey::SipTransport, &V::sipTransport, L::Read, W::No, kProv),
    Number(OptionsKey::SipSessionTimer, &V::sipSessionTimer, L::Read, W::No, kProv),
    Number(OptionsKey::SipKeepAlive, &V::sipKeepAlive, L::Read, W::No, kNoProv),
    Number(OptionsKey::SipRegisterInterval, &V::sipRegisterInterval, L::Read, W::No, kNoProv),
    Number(OptionsKey::SipDscp, &V::sipDscp, L::Read, W::No, kProv),
    Number(OptionsKey::RtpDscp, &V::rtpDscp, L::Read, W::No, kProv),
    Flag(OptionsKey::SipTlsAnyCertificate, &V::sipTlsAnyCertificate, L::Read, W::Ok, kProv),
    Flag(OptionsKey::RefuseDirectCalls, &V::refuseDirectCalls, L::Read, W::Ok, kNoProv),
    Number(OptionsKey::RtpTimeOut, &V::rtpTimeOut, L::Read, W::Unchanged, kProv),
    Number(OptionsKey::LanguageSet, &V::languageSet, L::Read, W::Ok, kNoProv),
    Number(OptionsKey::FadeType, &V::fadeType, L::Read, W::Ok, kNoProv),
    Flag(OptionsKey::AftOn, &V::uploadAFT, L::NotRead, W::Ok, kProv),
    Flag(OptionsKey::FtOn, &V::uploadFT, L::NotRead, W::Ok, kNoProv),
    Flag(OptionsKey::StoryOn, &V::uploadSTORY, L::NotRead, W::Ok, kNoProv),
    Flag(OptionsKey::AutoConnectAtStartup, &V::autoConnect, L::NotRead, W::Ok, kNoProv),
    Number(OptionsKey::LoggingLevel, &V::loggingLevel, L::NotRead, W::Ok, kNoProv),
    Number(OptionsKey::LoggingDays, &V::logKeeping, L::NotRead, W::Ok, kNoProv),
    Flag(OptionsKey::ShowStatusLight, &V::statusLight, L::NotRead, W::Ok, kNoProv),
    Number(OptionsKey::SipExtraIdOn, &V::extraIdentitiesOn, L::NotRead, W::Ok, kNoProv),
    Text(OptionsKey::EmberName, &V::emberName, L::NotRead, W::Ok, kNoProv),
    Number(OptionsKey::EmberPort, &V::emberPort, L::NotRead, W::Ok, kNoProv),
    Flag(OptionsKey::EmberNameAsTitle, &V::emberNameAsTitle, L::NotRead, W::Ok, kNoProv),
    Flag(OptionsKey::EmberNameAsTag, &V::emberNameAsTag, L::NotRead, W::Ok, kNoProv),
    Number(OptionsKey::EmberGroupTag, &V::emberGroupTag, L::NotRead, W::Ok, kNoProv),
    Untouched(OptionsKey::RecordLength, OptionType::Number, kProv),
    Untouched(OptionsKey::Country, OptionType::Text, kNoProv),

    Text(UploadKey::AftUrl, &V::aftURL, L::Read, W::Ok, kProv),
    Scrambled(UploadKey::AftUser, &V::aftUser, L::Read, W::Ok, kProv, "Upload/user"),
    Scrambled(UploadKey::AftPassword, &V::aftPassword, L::Read, W::Ok, kProv, "Upload/password"),
    Number(UploadKey::StoryOutput, &V::storyOutput, L::Read, W::Ok, kNoProv),
    Text(UploadKey::StoryCloud, &V::storyCloud, L::Read, W::Ok, kNoProv),
    Text(UploadKey::StoryAuthor, &V::storyAuthor, L::Read, W::Ok, kNoProv),
    Text(UploadKey::StoryOrganisation, &V::storyOrganisation, L::Read, W::Ok, kNoProv),
    Text(UploadKey::StoryFtpServer, &V::storyFtpServer, L::FirstShow, W::Ok, kNoProv),
    Text(UploadKey::DiraUrl, &V::diraURL, L::Read, W::Ok, kNoProv),
    Scrambled(UploadKey::DiraUser, &V::diraUser, L::Read, W::Ok, kNoProv),
    Scrambled(UploadKey::DiraPassword, &V::diraPassword, L::Read, W::Ok, kNoProv),
    Text(UploadKey::DiraAuthor, &V::diraAuthor, L::Read, W::Ok, kNoProv),
    Text(UploadKey::DiraOrganisation, &V::diraOrganisation, L::Read, W::Ok, kNoProv),
    Flag(UploadKey::DiraOn, &V::uploadDIRA, L::NotRead, W::Ok, kNoProv),
    Text(UploadKey::FtGivenName, &V::ftGivenName, L::EachShow, W::Ok, kNoProv),
    Text(UploadKey::FtFamilyName, &V::ftFamilyName, L::EachShow, W::Ok, kNoProv),
    Text(UploadKey::FtTelephoneNumber, &V::ftTelephoneNumber, L::EachShow, W::Ok, kNoProv),
    Untouched(UploadKey::FtOrganisation, OptionType::Text, kNoProv),
    // The story service's API root and its plain-HTTP twin; unset: the built-in service.
    Untouched(UploadKey::FtServiceRoot, OptionType::Text, kNoProv),
    Untouched(UploadKey::FtPlainRoot, OptionType::Text, kNoProv),
    Flag(UploadKey::FtpOn, &V::uploadFTP, L::NotRead, W::Ok, kNoProv),
    Text(UploadKey::FtpUrl, &V::ftpURL, L::Read, W::Ok, kProv),
    Text(UploadKey::FtpDirectory, &V::ftpDirectory, L::Read, W::Ok, kProv),
    Scrambled(UploadKey::FtpUser, &V::ftpUser, L::Read, W::Ok, kProv),
    Scrambled(UploadKey::FtpPassword, &V::ftpPassword, L::Read, W::Ok, kProv),
    Text(UploadKey::FtpReporter, &V::ftpReporter, L::Read, W::Ok, kProv),
    Text(UploadKey::FtpCountry, &V::ftpCountry, L::Read, W::Ok, kNoProv),
    Text(UploadKey::FtpOrganisation, &V::ftpOrganisation, L::Read, W::Ok, kNoProv),
    Flag(UploadKey::FtpServersFixed, &V::ftpServersFixed, L::EachShow, W::No, kProv),
    Text(UploadKey::FtpDepartments, &V::departments, L::NotRead, W::No, kProv),
    Text(UploadKey::FtpDepartment, &V::defaultDepartment, L::NotRead, W::No, kProv),
    Untouched(UploadKey::AftTable, OptionType::Text, kProv),
    Untouched(UploadKey::AftInformat, OptionType::Text, kProv),
    Untouched(UploadKey::AftLanguage, OptionType::Text, kProv),
    Untouched(UploadKey::AftSource, OptionType::Text, kProv),
};
// The count is derived from the array, so a new row needs no other change here.
const int kOptionKeyCount = int(sizeof kOptionKeys / sizeof kOptionKeys[0]);

namespace {

void ReadKey(QSettings& store, const OptionKey& row, OptionValues& values)
{
    // A default-constructed OptionValues supplies each member's default when the key is absent.
    // For example, with no "Options/RTPPort" in the store, rtpPort keeps the value OptionValues
    // starts with.
    const OptionValues fresh;
    const QString key = QLatin1String(row.key);
    switch (row.type) {
    case OptionType::Text:
        if (row.text)
            values.*row.text = store.value(key, fresh.*row.text).toString();
        break;
    case OptionType::Scrambled:
        // The fresh default is passed to ReadScrambledKey as the fallback for this credential.
        if (row.text)
            values.*row.text = ReadScrambledKey(store, key, QString(), fresh.*row.text);
        break;
    case OptionType::Number:
        if (row.number)
            values.*row.number = store.value(key, fresh.*row.number).toInt();
        break;
    case OptionType::Flag:
        if (row.flag)
            values.*row.flag = store.value(key, fresh.*row.flag).toBool();
        break;
    }
}

// Member pointers are dereferenced unchecked. Callers only pass rows built by Text, Scrambled,
// Number or Flag, the ones whose pointer for their type is set.
void WriteKey(QSettings& store, const OptionKey& row, const OptionValues& values)
{
    const QString key = QLatin1String(row.key);
    switch (row.type) {
    case OptionType::Text:
        store.setValue(key, values.*row.text);
        break;
    case OptionType::Scrambled:
        // Written through ScrambleCredential so that ReadScrambledKey and UnscrambleCredential can
        // read it back.
        store.setValue(key, ScrambleCredential(values.*row.text));
        break;
    case OptionType::Number:
        store.setValue(key, values.*row.number);
        break;
    case OptionType::Flag:
        store.setValue(key, values.*row.flag);
        break;
    }
}

// A (user, password) pair of credentials stored in plain text before they
// were scrambled. The older user key alone decides: both are taken, stored
// scrambled and removed; an older password without its user key stays in
// the store, unused.
void ReadConvertedPair(QSettings& store, const OptionKey& user, const OptionKey& password, OptionValues& values)
{
    const QString oldUser = QLatin1String(user.olderPlainKey);
    const QString oldPassword = QLatin1String(password.olderPlainKey);
    // When the older user key is absent, both halves come from the scrambled keys. Unlike ReadKey,
    // there is no fallback to the fresh default here.
    if (!store.contains(oldUser)) {
        values.*user.text = UnscrambleCredential(store.value(QLatin1String(user.key)).toString());
        values.*password.text = UnscrambleCredential(store.value(QLatin1String(password.key)).toString());
        return;
    }
    // The migration reads the plain pair, stores it scrambled and removes both old keys, so later
    // loads take the branch above.
    values.*user.text = store.value(oldUser).toString();
    values.*password.text = store.value(oldPassword).toString();
    store.setValue(QLatin1String(user.key), ScrambleCredential(values.*user.text));
    store.setValue(QLatin1String(password.key), ScrambleCredential(values.*password.text));
    store.remove(oldUser);
    store.remove(oldPassword);
}

QString FieldOf(const QString& entry, int index)
{
    // Fields are comma-separated and counted from 0, so for "a,b,c" index 1 gives "b" and an index
    // past the end gives an empty string.
    return entry.section(QLatin1Char(','), index, index);
}

QStringList ReadList(QSettings& store, const char* countKey, const char* entryKey)
{
    QStringList entries;
    const int count = StoredListCount(store, countKey);
    for (int i = 0; i < count; ++i)
        entries << store.value(QString::fromLatin1(entryKey).arg(i)).toString();
    return entries;
}

void SaveFtpServers(QSettings& store, const OptionValues& values)
{
    // A list marked fixed is left exactly as it is stored.
    if (store.value(QLatin1String(UploadKey::FtpServersFixed), false).toBool())
        return;
    // The count is set to 0 first and raised after each entry, so it only ever covers entries
    // already written. Older entries past the new count remain stored, but ReadList never reads
    // beyond the count.
    store.setValue(QLatin1String(UploadKey::FtpServerCount), 0);
    for (int i = 1; i <= values.ftpServers.size(); ++i) {
        store.setValue(QString::fromLatin1(UploadKey::FtpServer).arg(i - 1), values.ftpServers.at(i - 1));
        store.setValue(QLatin1String(UploadKey::FtpServerCount), i);
    }
}

void SaveIdentities(QSettings& store, OptionValues& values)
{
    values.identityList.clear();
    for (int i = 0; i < values.identities.size(); ++i) {
        const QString& entry = values.identities.at(i);
        // identityList gets an entry only when extra identities are on and its field 1 is
        // non-empty. The entry is unscrambled and in local 8-bit encoding, while the stored entry
        // keeps its scrambled fields.
        if (values.extraIdentitiesOn && !FieldOf(entry, 1).isEmpty())
            values.identityList << UnscrambledListEntry(entry).toLocal8Bit();
        store.setValue(QString::fromLatin1(OptionsKey::Identity).arg(i), entry);
    }
    store.setValue(QLatin1String(OptionsKey::IdentityCount), values.identities.size());
    // WriteOkOptionKeys runs this before its table loop, so this zero is what gets written to
    // "Options/SIP/ExtraIDOn".
    if (values.identities.isEmpty())
        values.extraIdentitiesOn = 0;
}

} // namespace

int StoredListCount(QSettings& store, const char* countKey)
{
    // A negative stored count becomes 0 and one above kMaxOptionListEntries is capped, which
    // bounds the ReadList loop. A missing key counts as 0.
    return std::clamp(store.value(QLatin1String(countKey), 0).toInt(), 0, kMaxOptionListEntries);
}

QString UnscrambledListEntry(const QString& entry)
{
    const QStringList fields = entry.split(QLatin1Char(','));
    // An entry with fewer than five fields becomes five empty fields. Fields past the fifth are
    // dropped, and fields 3 and 4 are unscrambled.
    if (fields.size() < 5)
        return QStringLiteral(",,,,");
    return QStringList{fields.at(0), fields.at(1), fields.at(2), UnscrambleCredential(fields.at(3)),
                       UnscrambleCredential(fields.at(4))}
        .join(QLatin1Char(','));
}

void FillIdentities(QSettings& store, OptionValues& values)
{
    values.identityList.clear();
    values.identities = ReadList(store, OptionsKey::IdentityCount, OptionsKey::Identity);
    // An empty stored list gets one kNewListEntry placeholder, so the form always has a row, and
    // identityList stays empty.
    if (values.identities.isEmpty())
        values.identities << QLatin1String(kNewListEntry);
    else if (values.extraIdentitiesOn)
        for (const QString& entry : values.identities)
            values.identityList << UnscrambledListEntry(entry).toLocal8Bit();
}

OptionValues LoadOptionValues(QSettings& store, const OptionFolders& folders)
{
    OptionValues values;
    for (int i = 0; i < kOptionKeyCount; ++i) {
        const OptionKey& row = kOptionKeys[i];
        // Rows marked EachShow or FirstShow are skipped here and read by ReadShownOptionKeys.
        if (row.load != OptionLoad::Read)
            continue;
        // Converted pairs are two rows in a row, the user first.
        if (row.olderPlainKey && i + 1 < kOptionKeyCount) {
            ReadConvertedPair(store, row, kOptionKeys[i + 1], values);
            ++i;
            continue;
        }
        ReadKey(store, row, values);
    }

    // Held off whatever the store says: the form hides what would change them.
    values.uploadAFT = values.uploadFTP = values.uploadDIRA = values.uploadFT = values.uploadSTORY = false;
    values.presence = false;
    values.presenceMax = 0;
    values.extraIdentitiesOn = 0;
    values.autoConnect = false;
    values.autoAnswer = false;
    values.statusLight = false;
    values.loggingLevel = 0;
    values.emberNameAsTitle = values.emberNameAsTag = false;
    values.emberPageShown = false;
    values.ftCredential.clear();

    // An empty or one-character folder is replaced. In portable mode "../Audio" is appended
    // directly to dataDirectory, with no separator added.
    if (values.defaultRecordingFolder.size() < 2)
        values.defaultRecordingFolder =
            folders.portable ? folders.dataDirectory + QLatin1String("../Audio") : folders.musicFolder;
    // When both are set, autoLoadRecording wins and autoPlayFile is cleared.
    if (values.autoLoadRecording)
        values.autoPlayFile = false;
    // Only the upper end is clamped, so a negative stored value passes through.
    if (values.fadeType > kHighestFadeType)
        values.fadeType = kHighestFadeType;
    // extraIdentitiesOn was set to 0 above, so this call only fills identities (or the
    // placeholder) and leaves identityList empty.
    FillIdentities(store, values);
    return values;
}

void ReadShownOptionKeys(QSettings& store, OptionValues& values, bool firstShow)
{
    for (int i = 0; i < kOptionKeyCount; ++i) {
        const OptionKey& row = kOptionKeys[i];
        // FirstShow rows, such as the story FTP server, are read only when firstShow is true.
        // EachShow rows are re-read on every show.
        if (row.load == OptionLoad::EachShow || (firstShow && row.load == OptionLoad::FirstShow))
            ReadKey(store, row, values);
    }
    // ftpServersFixed is an EachShow row, so it was just refreshed. A fixed list appears empty in
    // values, and SaveFtpServers then leaves the stored one alone.
    values.ftpServers =
        values.ftpServersFixed ? QStringList() : ReadList(store, UploadKey::FtpServerCount, UploadKey::FtpServer);
    // Identities are re-read on every show, which replaces any unsaved edits in values.identities.
    FillIdentities(store, values);
}

int RtpPortFromField(const QString& field)
{
    const int port = PortFromText(field.trimmed());
    // A port of 0 from PortFromText falls back to kDefaultRtpPort.
    return port != 0 ? port : kDefaultRtpPort;
}

OptionValues ApplyOkRules(OptionValues edited, const OptionValues& previous, const QString& rtpPortField)
{
    // The port comes from the raw field text, not from edited.rtpPort.
    edited.rtpPort = RtpPortFromField(rtpPortField);
    // An invalid Ember port keeps the previous one instead of being written.
    if (!IsPortNumber(edited.emberPort))
        edited.emberPort = previous.emberPort;
    // The FT upload can only stay on when there is a credential.
    edited.uploadFT = edited.uploadFT && !edited.ftCredential.isEmpty();
    // Values without a field go back as they were.
    for (int i = 0; i < kOptionKeyCount; ++i) {
        const OptionKey& row = kOptionKeys[i];
        // The Unchanged rows, such as RtpTimeOut or KeepScreenOn, get their previous values.
        // WriteOkOptionKeys still writes them, so the store keeps what it had.
        if (row.write != OptionWrite::Unchanged)
            continue;
        if (row.text)
            edited.*row.text = previous.*row.text;
        if (row.number)
            edited.*row.number = previous.*row.number;
        if (row.flag)
            edited.*row.flag = previous.*row.flag;
    }
    return edited;
}

void WriteOkOptionKeys(QSettings& store, OptionValues& values, const OptionValues& previous)
{
    // SaveIdentities must run before the table loop, because it can zero extraIdentitiesOn, and
    // that value is then written with the other keys.
    SaveFtpServers(store, values);
    SaveIdentities(store, values);
    // Dropping the last-used address makes ChooseURL fall back to the newly saved phonebook
    // address.
    if (values.pbURL != previous.pbURL)
        store.remove(QLatin1String(kLastPhonebookUrlKey));
    for (int i = 0; i < kOptionKeyCount; ++i) {
        const OptionKey& row = kOptionKeys[i];
        if (row.write != OptionWrite::No)
            WriteKey(store, row, values);
    }
    KeepSettingsPrivate(store);
}

void StorePhonebookNow(QSettings& store, OptionValues& values, const QString& url, const QString& user,
                       const QString& password)
{
    // Only a change of address drops the last-used one, for the same reason as in
    // WriteOkOptionKeys.
    if (url != values.pbURL)
        store.remove(QLatin1String(kLastPhonebookUrlKey));
    values.pbURL = url;
    values.pbUser = user;
    values.pbPassword = password;
    store.setValue(QLatin1String(OptionsKey::PbUrl), url);
    // values keeps the plain user and password, while the store gets them scrambled.
    store.setValue(QLatin1String(OptionsKey::PbUser), ScrambleCredential(user));
    store.setValue(QLatin1String(OptionsKey::PbPassword), ScrambleCredential(password));
    KeepSettingsPrivate(store);
}

void WriteNamedOptionKeys(QSettings& store, const OptionValues& values, std::initializer_list<const char*> keys)
{
    // Keys are matched by string content, not by pointer. The first row with a member pointer is
    // written. Unknown keys and Untouched rows are skipped without notice.
    for (const char* key : keys)
        for (int i = 0; i < kOptionKeyCount; ++i)
            if (qstrcmp(kOptionKeys[i].key, key) == 0 &&
                (kOptionKeys[i].text || kOptionKeys[i].number || kOptionKeys[i].flag)) {
                WriteKey(store, kOptionKeys[i], values);
                break;
            }
    KeepSettingsPrivate(store);
}
