#include "host/settings/settingkeys.h"

#include <QSettings>
#include <QSize>

namespace {

using T = SettingType;
using R = SettingRead;
using W = SettingWriter;

// The built-in echo-test account; a site points EchoTestHost at its server.
const SettingKey kServiceKeys[] = {
    // host of the echo test (port 5042)
    {"Services/EchoTestHost", T::HostName, nullptr, R::HostStart, W::Site, nullptr},
    {"Services/eEchoTestUser", T::Scrambled, "tamsu", R::HostStart, W::Conversion, "Services/EchoTestUser"},
    {"Services/eEchoTestPassword", T::Scrambled, "tirvaku", R::HostStart, W::Conversion, "Services/EchoTestPassword"},
    {"Services/EchoTestMount", T::Text, "tirvaku", R::HostStart, W::Site, nullptr},
    {"Services/EchoTestDescription", T::Text, "Pelvu3", R::HostStart, W::Site, nullptr},
    {"Services/EchoTestStreamTitle", T::Text, "hello PC", R::HostStart, W::Site, nullptr},
    // host of the office codec a connect without a station calls (port 5010)
    {"Services/OfficeCodecHost", T::HostName, nullptr, R::EachConnect, W::Site, nullptr},
    // host of the relay service (port 5052)
    {"Services/RelayHost", T::HostName, nullptr, R::EachConnect, W::Site, nullptr},
};
static_assert(sizeof kServiceKeys / sizeof kServiceKeys[0] == size_t(ServiceKey::Count), "one row per service key");

const SettingKey kVideoKeys[] = {
    // "System" (the system's cameras) or "Blackmagic" (capture-card inputs)
    {"Video/InputDriver", T::Text, kVideoSystemDriver, R::EachUse, W::VideoChooser, nullptr},
    // the camera's description, or the card input's display name
    {"Video/InputDevice", T::Text, nullptr, R::EachUse, W::VideoChooser, nullptr},
    // the camera's resolution; a station's "default" size is this one
    {"Video/InputResolution", T::Size, nullptr, R::EachUse, W::VideoChooser, nullptr},
    // frames per 1000 s, 0 for any rate; a station without a rate of its own takes this one
    {"Video/InputFramerate", T::Number, "0", R::EachUse, W::VideoChooser, nullptr},
    {"Video/OutputDriver", T::Text, "System default", R::EachUse, W::Site, nullptr},
    {"Video/Output", T::Text, "System default", R::EachUse, W::Site, nullptr},
};
static_assert(sizeof kVideoKeys / sizeof kVideoKeys[0] == size_t(VideoKey::Count), "one row per video key");

const SettingKey kFileKeys[] = {
    // the file the play button plays; empty when none is loaded
    {"Files/Play", T::Text, nullptr, R::NotRead, W::LivePanel, nullptr},
    // the recording's base name, taken again when the recording folder changes
    {"Files/Record", T::Text, "Recording", R::EachUse, W::LivePanel, nullptr},
    // the number of the current recording
    {"Files/RecordNr", T::Number, "0", R::NotRead, W::LivePanel, nullptr},
};
static_assert(sizeof kFileKeys / sizeof kFileKeys[0] == size_t(FileKey::Count), "one row per file key");

} // namespace

const SettingKey& Row(ServiceKey key)
{
    return kServiceKeys[int(key)];
}

const SettingKey& Row(VideoKey key)
{
    return kVideoKeys[int(key)];
}

const SettingKey& Row(FileKey key)
{
    return kFileKeys[int(key)];
}

SettingTable ServiceKeyTable()
{
    return {kServiceKeys, int(ServiceKey::Count)};
}

SettingTable VideoKeyTable()
{
    return {kVideoKeys, int(VideoKey::Count)};
}

SettingTable FileKeyTable()
{
    return {kFileKeys, int(FileKey::Count)};
}

QVariant DefaultValue(const SettingKey& row)
{
    const QString text = row.fallback ? QString::fromUtf8(row.fallback) : QString();
    switch (row.type) {
    case SettingType::Text:
    case SettingType::Scrambled:
    case SettingType::HostName:
        return text;
    case SettingType::Number:
        return text.toInt();
    case SettingType::Size:
        return QSize();
    }
    return QVariant();
}

QVariant StoredSetting(const QSettings* store, const SettingKey& row)
{
    const QVariant fallback = DefaultValue(row);
    if (!store)
        return fallback;
    const QVariant stored = store->value(QLatin1String(row.key), fallback);
    switch (row.type) {
    case SettingType::Text:
    case SettingType::Scrambled:
        return stored.toString();
    case SettingType::HostName:
        return stored.toString().trimmed();
    case SettingType::Number:
        return stored.toInt();
    case SettingType::Size:
        return stored.toSize();
    }
    return stored;
}

void StoreSetting(QSettings* store, const SettingKey& row, const QVariant& value)
{
    if (store)
        store->setValue(QLatin1String(row.key), value);
}

QVariant StoredSetting(const QSettings* store, const QString& key, const QVariant& fallback)
{
    return store ? store->value(key, fallback) : fallback;
}

QVariant StoredSetting(const QSettings* store, const char* key, const QVariant& fallback)
{
    return StoredSetting(store, QString::fromLatin1(key), fallback);
}

void StoreSetting(QSettings* store, const QString& key, const QVariant& value)
{
    if (store)
        store->setValue(key, value);
}

void StoreSetting(QSettings* store, const char* key, const QVariant& value)
{
    StoreSetting(store, QString::fromLatin1(key), value);
}

QString PlaybackVideoOutput(const QSettings* store)
{
    return StoredSetting(store, Row(VideoKey::OutputDriver)).toString() + QLatin1Char('@') +
           StoredSetting(store, Row(VideoKey::Output)).toString();
}
