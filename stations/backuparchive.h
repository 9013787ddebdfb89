// BackupArchive: backup and restore of the data folder and the settings as
// one archive. Archives are not built into this program yet: Backup and
// Restore refuse, touch nothing and say so in errorText.
#pragma once
#include <QString>
#include <QStringList>

class QSettings;

class BackupArchive {
public:
    // patterns: ";"-separated file name patterns; "*.bak" is always added.
    explicit BackupArchive(const QString& patterns);

    QString DataDirectory;
    QSettings* SettingsStore = nullptr;
    QString errorText;

    bool Backup(QString file);
    bool Restore(QString file);
    QStringList Patterns() const { return patterns_; }

private:
    QStringList patterns_;
};
