#include "stations/optionkeys.h"

#include "host/credentials/credentials.h"
#include "host/links/addressresolve.h"

#include <QSettings>

#include <algorithm>

namespace {

using V = OptionValues;
using L = OptionLoad;
using W = OptionWrite;
constexpr bool kProv = true;
constexpr bool kNoProv = false;

constexpr OptionKey Text(const char* key, QString V::*value, L load, W write, bool prov)
{
    return {key, OptionType::Text, load, write, prov, nullptr, value, nullptr, nullptr};
}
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
    return {key, type, L::NotRead, W::No, prov, nullptr, nullptr, nullptr, nullptr};
}

} // namespace

const OptionKey kOptionKeys[] = {
    Text("Options/ConfigLoaded", &V::lastProvisioning, L::Read, W::No, kProv),
    Number("Options/Nic", &V::nic, L::Read, W::Ok, kNoProv),
    Scrambled("Options/eDefaultZuvoUser", &V::relayUser, L::Read, W::Ok, kNoProv),
    Scrambled("Options/eDefaultZuvoPassword", &V::relayPassword, L::Read, W::Ok, kNoProv),
    Text("Options/ZuvoDisplayname", &V::relayDisplayName, L::Read, W::Ok, kNoProv),
    Scrambled("Options/eDefaultUser", &V::defaultUser, L::Read, W::Ok, kProv, "Options/DefaultUser"),
    Scrambled("Options/eDefaultPassword", &V::defaultPassword, L::Read, W::Ok, kProv, "Options/DefaultPassword"),
    Text("Options/DefaultSipServer", &V::defaultSipServer, L::Read, W::Ok, kProv),
    Text("Options/SipDisplayname", &V::sipDisplayName, L::Read, W::Ok, kProv),
    Scrambled("Options/epbUser", &V::pbUser, L::Read, W::Ok, kProv, "Options/pbUser"),
    Scrambled("Options/epbPassword", &V::pbPassword, L::Read, W::Ok, kProv, "Options/pbPassword"),
    Text("Options/pbURL", &V::pbURL, L::Read, W::Ok, kProv),
    Flag("Options/pbAutoLoad", &V::pbAutoLoad, L::Read, W::Ok, kNoProv),
    Flag("Options/MicMuteNotCue", &V::micMuteNotCue, L::Read, W::Ok, kNoProv),
    Flag("Options/AutoCheckUpdates", &V::autoCheckUpdates, L::Read, W::Ok, kNoProv),
    Text("Options/AudioInputPreset", &V::audioInputPreset, L::Read, W::Unchanged, kNoProv),
    Text("Options/DefaultRecordingFolder", &V::defaultRecordingFolder, L::Read, W::Ok, kProv),
    Flag("Options/XTalkCompensation", &V::xTalkCompensation, L::Read, W::Unchanged, kNoProv),
    Flag("Options/KeepScreenOn", &V::keepScreenOn, L::Read, W::Unchanged, kNoProv),
    Flag("Options/ShowConnectionQuality", &V::showConnectionQuality, L::Read, W::Ok, kProv),
    Number("Options/ReturnStreamRecording", &V::returnStreamRecording, L::Read, W::Ok, kProv),
    Flag("Options/AutoLoadRecording", &V::autoLoadRecording, L::Read, W::Ok, kProv),
    Flag("Options/AutoPlayFile", &V::autoPlayFile, L::Read, W::Ok, kNoProv),
    Flag("Options/ButtonGuard", &V::buttonGuard, L::Read, W::Ok, kNoProv),
    Flag("Options/MicSliderLock", &V::micSliderLock, L::Read, W::Ok, kNoProv),
    Flag("Options/MicFaderAsLevel", &V::micFaderAsLevel, L::Read, W::Ok, kNoProv),
    Flag("Options/ShowClock", &V::showClock, L::Read, W::Ok, kNoProv),
    Text("Options/Reporter", &V::reporter, L::Read, W::Ok, kProv),
    Text("Options/Organisation", &V::organisation, L::Read, W::Ok, kProv),
    Flag("Options/AutoCallForward", &V::autoCallForward, L::Read, W::Ok, kProv),
    Text("Options/CFNumber", &V::cfNumber, L::Read, W::Ok, kProv),
    Text("Options/CFNumberOff", &V::cfNumberOff, L::Read, W::Ok, kProv),
    Number("Options/RTPPort", &V::rtpPort, L::Read, W::Ok, kProv),
    Number("Options/EnableIPV6", &V::enableIPv6, L::Read, W::Ok, kProv),
    Flag("Options/AutoAnswer", &V::autoAnswer, L::NotRead, W::Ok, kProv),
    Number("Options/SipTransport", &V::sipTransport, L::Read, W::No, kProv),
    Number("Options/SipSessiontimer", &V::sipSessionTimer, L::Read, W::No, kProv),
    Number("Options/SipDscp", &V::sipDscp, L::Read, W::No, kProv),
    Number("Options/RtpDscp", &V::rtpDscp, L::Read, W::No, kProv),
    Flag("Options/SipTlsAnyCertificate", &V::sipTlsAnyCertificate, L::Read, W::Ok, kProv),
    Number("Options/RtpTimeOut", &V::rtpTimeOut, L::Read, W::Unchanged, kProv),
    Number("Options/LanguageSet", &V::languageSet, L::Read, W::Ok, kNoProv),
    Number("Options/FadeType", &V::fadeType, L::Read, W::Ok, kNoProv),
    Flag("Options/AFT", &V::uploadAFT, L::NotRead, W::Ok, kProv),
    Flag("Options/FT", &V::uploadFT, L::NotRead, W::Ok, kNoProv),
    Flag("Options/STORY", &V::uploadSTORY, L::NotRead, W::Ok, kNoProv),
    Flag("Options/AutoConnectAtStartup", &V::autoConnect, L::NotRead, W::Ok, kNoProv),
    Number("Options/LoggingLevel", &V::loggingLevel, L::NotRead, W::Ok, kNoProv),
    Number("Options/LoggingDays", &V::logKeeping, L::NotRead, W::Ok, kNoProv),
    Flag("Options/ShowStatusLight", &V::statusLight, L::NotRead, W::Ok, kNoProv),
    Number("Options/SIP/ExtraIDOn", &V::extraIdentitiesOn, L::NotRead, W::Ok, kNoProv),
    Text("Options/Ember/Name", &V::emberName, L::NotRead, W::Ok, kNoProv),
    Number("Options/Ember/Port", &V::emberPort, L::NotRead, W::Ok, kNoProv),
    Flag("Options/Ember/NameAsTitle", &V::emberNameAsTitle, L::NotRead, W::Ok, kNoProv),
    Flag("Options/Ember/NameAsTag", &V::emberNameAsTag, L::NotRead, W::Ok, kNoProv),
    Number("Options/Ember/GroupTag", &V::emberGroupTag, L::NotRead, W::Ok, kNoProv),
    Untouched("Options/recordLength", OptionType::Number, kProv),
    Untouched("Options/Country", OptionType::Text, kNoProv),

    Text("Upload/URL", &V::aftURL, L::Read, W::Ok, kProv),
    Scrambled("Upload/euser", &V::aftUser, L::Read, W::Ok, kProv, "Upload/user"),
    Scrambled("Upload/epassword", &V::aftPassword, L::Read, W::Ok, kProv, "Upload/password"),
    Number("Upload/STORY/Output", &V::storyOutput, L::Read, W::Ok, kNoProv),
    Text("Upload/STORY/Cloud", &V::storyCloud, L::Read, W::Ok, kNoProv),
    Text("Upload/STORY/Author", &V::storyAuthor, L::Read, W::Ok, kNoProv),
    Text("Upload/STORY/Organisation", &V::storyOrganisation, L::Read, W::Ok, kNoProv),
    Text("Upload/STORY/FTPServer", &V::storyFtpServer, L::FirstShow, W::Ok, kNoProv),
    Text("Upload/DIRA/URL", &V::diraURL, L::Read, W::Ok, kNoProv),
    Scrambled("Upload/DIRA/user", &V::diraUser, L::Read, W::Ok, kNoProv),
    Scrambled("Upload/DIRA/password", &V::diraPassword, L::Read, W::Ok, kNoProv),
    Text("Upload/DIRA/author", &V::diraAuthor, L::Read, W::Ok, kNoProv),
    Text("Upload/DIRA/organisation", &V::diraOrganisation, L::Read, W::Ok, kNoProv),
    Flag("Upload/DIRA/On", &V::uploadDIRA, L::NotRead, W::Ok, kNoProv),
    Text("Upload/FT/GivenName", &V::ftGivenName, L::EachShow, W::Ok, kNoProv),
    Text("Upload/FT/FamilyName", &V::ftFamilyName, L::EachShow, W::Ok, kNoProv),
    Text("Upload/FT/TelephoneNumber", &V::ftTelephoneNumber, L::EachShow, W::Ok, kNoProv),
    Untouched("Upload/FT/Organisation", OptionType::Text, kNoProv),
    // The story service's API root and its plain-HTTP twin; unset: the built-in service.
    Untouched("Upload/FT/ServiceRoot", OptionType::Text, kNoProv),
    Untouched("Upload/FT/PlainRoot", OptionType::Text, kNoProv),
    Flag("Upload/FTP/On", &V::uploadFTP, L::NotRead, W::Ok, kNoProv),
    Text("Upload/FTP/URL", &V::ftpURL, L::Read, W::Ok, kProv),
    Text("Upload/FTP/Directory", &V::ftpDirectory, L::Read, W::Ok, kProv),
    Scrambled("Upload/FTP/User", &V::ftpUser, L::Read, W::Ok, kProv),
    Scrambled("Upload/FTP/Password", &V::ftpPassword, L::Read, W::Ok, kProv),
    Text("Upload/FTP/Reporter", &V::ftpReporter, L::Read, W::Ok, kProv),
    Text("Upload/FTP/Country", &V::ftpCountry, L::Read, W::Ok, kNoProv),
    Text("Upload/FTP/Organisation", &V::ftpOrganisation, L::Read, W::Ok, kNoProv),
    Flag(kFtpServersFixedKey, &V::ftpServersFixed, L::EachShow, W::No, kProv),
    Text("Upload/FTP/Departments", &V::departments, L::NotRead, W::No, kProv),
    Text("Upload/FTP/Department", &V::defaultDepartment, L::NotRead, W::No, kProv),
    Untouched("Upload/table", OptionType::Text, kProv),
    Untouched("Upload/informat", OptionType::Text, kProv),
    Untouched("Upload/language", OptionType::Text, kProv),
    Untouched("Upload/source", OptionType::Text, kProv),
};
const int kOptionKeyCount = int(sizeof kOptionKeys / sizeof kOptionKeys[0]);

namespace {

void ReadKey(QSettings& store, const OptionKey& row, OptionValues& values)
{
    const OptionValues fresh;
    const QString key = QLatin1String(row.key);
    switch (row.type) {
    case OptionType::Text:
        if (row.text)
            values.*row.text = store.value(key, fresh.*row.text).toString();
        break;
    case OptionType::Scrambled:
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

void WriteKey(QSettings& store, const OptionKey& row, const OptionValues& values)
{
    const QString key = QLatin1String(row.key);
    switch (row.type) {
    case OptionType::Text:
        store.setValue(key, values.*row.text);
        break;
    case OptionType::Scrambled:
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
    if (!store.contains(oldUser)) {
        values.*user.text = UnscrambleCredential(store.value(QLatin1String(user.key)).toString());
        values.*password.text = UnscrambleCredential(store.value(QLatin1String(password.key)).toString());
        return;
    }
    values.*user.text = store.value(oldUser).toString();
    values.*password.text = store.value(oldPassword).toString();
    store.setValue(QLatin1String(user.key), ScrambleCredential(values.*user.text));
    store.setValue(QLatin1String(password.key), ScrambleCredential(values.*password.text));
    store.remove(oldUser);
    store.remove(oldPassword);
}

QString FieldOf(const QString& entry, int index)
{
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
    if (store.value(QLatin1String(kFtpServersFixedKey), false).toBool())
        return;
    store.setValue(QLatin1String(kFtpServerCountKey), 0);
    for (int i = 1; i <= values.ftpServers.size(); ++i) {
        store.setValue(QString::fromLatin1(kFtpServerKey).arg(i - 1), values.ftpServers.at(i - 1));
        store.setValue(QLatin1String(kFtpServerCountKey), i);
    }
}

void SaveIdentities(QSettings& store, OptionValues& values)
{
    values.identityList.clear();
    for (int i = 0; i < values.identities.size(); ++i) {
        const QString& entry = values.identities.at(i);
        if (values.extraIdentitiesOn && !FieldOf(entry, 1).isEmpty())
            values.identityList << UnscrambledListEntry(entry).toLocal8Bit();
        store.setValue(QString::fromLatin1(kIdentityKey).arg(i), entry);
    }
    store.setValue(QLatin1String(kIdentityCountKey), values.identities.size());
    if (values.identities.isEmpty())
        values.extraIdentitiesOn = 0;
}

} // namespace

int StoredListCount(QSettings& store, const char* countKey)
{
    return std::clamp(store.value(QLatin1String(countKey), 0).toInt(), 0, kMaxOptionListEntries);
}

QString UnscrambledListEntry(const QString& entry)
{
    const QStringList fields = entry.split(QLatin1Char(','));
    if (fields.size() < 5)
        return QStringLiteral(",,,,");
    return QStringList{fields.at(0), fields.at(1), fields.at(2), UnscrambleCredential(fields.at(3)),
                       UnscrambleCredential(fields.at(4))}
        .join(QLatin1Char(','));
}

void FillIdentities(QSettings& store, OptionValues& values)
{
    values.identityList.clear();
    values.identities = ReadList(store, kIdentityCountKey, kIdentityKey);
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

    if (values.defaultRecordingFolder.size() < 2)
        values.defaultRecordingFolder =
            folders.portable ? folders.dataDirectory + QLatin1String("../Audio") : folders.musicFolder;
    if (values.autoLoadRecording)
        values.autoPlayFile = false;
    if (values.fadeType > kHighestFadeType)
        values.fadeType = kHighestFadeType;
    FillIdentities(store, values);
    return values;
}

void ReadShownOptionKeys(QSettings& store, OptionValues& values, bool firstShow)
{
    for (int i = 0; i < kOptionKeyCount; ++i) {
        const OptionKey& row = kOptionKeys[i];
        if (row.load == OptionLoad::EachShow || (firstShow && row.load == OptionLoad::FirstShow))
            ReadKey(store, row, values);
    }
    values.ftpServers =
        values.ftpServersFixed ? QStringList() : ReadList(store, kFtpServerCountKey, kFtpServerKey);
    FillIdentities(store, values);
}

int RtpPortFromField(const QString& field)
{
    const int port = PortFromText(field.trimmed());
    return port != 0 ? port : kDefaultRtpPort;
}

OptionValues ApplyOkRules(OptionValues edited, const OptionValues& previous, const QString& rtpPortField)
{
    edited.rtpPort = RtpPortFromField(rtpPortField);
    if (!IsPortNumber(edited.emberPort))
        edited.emberPort = previous.emberPort;
    edited.uploadFT = edited.uploadFT && !edited.ftCredential.isEmpty();
    // Values without a field go back as they were.
    for (int i = 0; i < kOptionKeyCount; ++i) {
        const OptionKey& row = kOptionKeys[i];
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
    SaveFtpServers(store, values);
    SaveIdentities(store, values);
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
    if (url != values.pbURL)
        store.remove(QLatin1String(kLastPhonebookUrlKey));
    values.pbURL = url;
    values.pbUser = user;
    values.pbPassword = password;
    store.setValue(QStringLiteral("Options/pbURL"), url);
    store.setValue(QStringLiteral("Options/epbUser"), ScrambleCredential(user));
    store.setValue(QStringLiteral("Options/epbPassword"), ScrambleCredential(password));
    KeepSettingsPrivate(store);
}

void WriteNamedOptionKeys(QSettings& store, const OptionValues& values, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        for (int i = 0; i < kOptionKeyCount; ++i)
            if (qstrcmp(kOptionKeys[i].key, key) == 0 &&
                (kOptionKeys[i].text || kOptionKeys[i].number || kOptionKeys[i].flag)) {
                WriteKey(store, kOptionKeys[i], values);
                break;
            }
    KeepSettingsPrivate(store);
}
