/*
 * Reads and writes single keys through SettingsStore, returning the fallback or writing nothing
 * when there is no store.
 */
#include "video/videosettings.h"

#include "app/processvalues.h"

#include <QSettings>

namespace videosettings {

QVariant Value(const char* key, const QVariant& fallback)
{
    return SettingsStore ? SettingsStore->value(QLatin1String(key), fallback) : fallback;
}

void SetValue(const char* key, const QVariant& value)
{
    if (SettingsStore)
        SettingsStore->setValue(QLatin1String(key), value);
}

} // namespace videosettings
