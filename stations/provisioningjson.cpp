#include "stations/provisioningjson.h"

#include <QDir>
#include <QJsonValue>
#include <QStringList>

#include <cmath>
#include <limits>

QString ProvisionedText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

int ProvisionedNumber(const QJsonObject& object, const char* key, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max()))
        return fallback;
    return int(number);
}

bool ProvisionedFlag(const QJsonObject& object, const char* key)
{
    return ProvisionedNumber(object, key) != 0;
}

QString ListEntryField(const QString& value)
{
    QString field = value;
    return field.remove(QLatin1Char(','));
}

QString ProvisionedRecordingFolder(const QString& requested, const QString& musicFolder)
{
    const QString music = QDir::cleanPath(musicFolder);
    if (music.isEmpty())
        return QString();
    QString text = requested;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.isEmpty())
        text = QStringLiteral("Zuvo");
    const bool absolute = QDir::isAbsolutePath(text);
    QStringList kept;
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            kept << part;
    const QString joined = kept.join(QLatin1Char('/'));
    const QString folder = QDir::cleanPath(absolute ? QStringLiteral("/") + joined : music + QLatin1Char('/') + joined);
    if (folder != music && !folder.startsWith(music + QLatin1Char('/')))
        return QString();
    return folder;
}
