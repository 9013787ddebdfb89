#include "upload/serviceform.h"

#include "app/processvalues.h"
#include "engine/base/codectable.h"

#include <QComboBox>
#include <QSettings>

QVariant SettingValue(const char* key, const QVariant& fallback)
{
    return SettingsStore ? SettingsStore->value(QLatin1String(key), fallback) : fallback;
}

void SetSettingValue(const char* key, const QVariant& value)
{
    if (SettingsStore)
        SettingsStore->setValue(QLatin1String(key), value);
}

void FillBitrateBox(QComboBox* box, int32_t codec, int32_t channels, int32_t stored)
{
    box->clear();
    const int32_t* rates = GetBitrateList(codec, channels, 48000);
    int current = 0;
    for (int i = 0; rates && rates[i] != 0; ++i) {
        box->addItem(QString::number(rates[i]));
        if (rates[i] == stored)
            current = i;
    }
    box->setCurrentIndex(box->count() > 0 ? current : -1);
}

void SelectIgnoringCase(QComboBox* box, const QString& value)
{
    const int found = box->findText(value, Qt::MatchFixedString);
    box->setCurrentIndex(found >= 0 ? found : (box->count() > 0 ? 0 : -1));
}
