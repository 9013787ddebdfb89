#include "stations/backuparchive.h"

#include <QCoreApplication>

BackupArchive::BackupArchive(const QString& patterns)
{
    patterns_ = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!patterns_.contains(QStringLiteral("*.bak")))
        patterns_ << QStringLiteral("*.bak");
}

bool BackupArchive::Backup(QString)
{
    errorText = QCoreApplication::translate("BackupArchive", "Backup is not built into this program yet.");
    return false;
}

bool BackupArchive::Restore(QString)
{
    errorText = QCoreApplication::translate("BackupArchive", "Restore is not built into this program yet.");
    return false;
}
