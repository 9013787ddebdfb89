// BackupArchive: everything the user has set up, as one ZIP archive, and
// back. A backup holds the data folder's files that match the include
// patterns ("*.ini", "*.csv" and "*.bak" for the main window's "*.ini;*.csv;"),
// in all its subfolders, under their paths relative to the data folder with
// "/" separators, and "settings.ini.bak": every key of the settings store as
// an INI file. An archive counts as a backup of this program when an entry
// name contains "Phonebooks". The format stays what it is, so that backups
// move between installations.
//
// A restore checks every entry before anything changes: an entry must be a
// relative name without "..", backslash or drive letter, land inside the
// data folder (symlinked folders included); otherwise the archive is refused
// whole. Folder entries and files that match no include pattern are skipped
// (noticeText names them). No more than 4096 entries, none larger than a
// phonebook can be (16 MiB) and all together no more than 64 MiB, as the
// archive's directory says (the reader never gives more), and a settings
// copy among them: else nothing is written. Then every entry is unpacked
// into a hidden folder inside the data folder and checked whole (as many
// bytes as the directory says, with its CRC); only when all are, the files
// are renamed over their targets (an existing symlink there is replaced,
// never written through) and the settings replaced. A refused restore
// leaves the data folder and the settings as they were, and errorText
// names the entry at fault.
//
// The main window makes one for each backup or restore and reads errorText
// after a failure. Threads: GUI thread; it blocks while it works.
#pragma once
#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

#include <minizip/unzip.h>
#include <minizip/zip.h>

class QSettings;

class BackupArchive {
    Q_DECLARE_TR_FUNCTIONS(BackupArchive)

public:
    // patterns: ";"-separated file name patterns; "*.bak" is always added,
    // and an empty part matches no file.
    explicit BackupArchive(const QString& patterns);

    // The data folder, ending with "/"; the settings store (not owned).
    QString DataDirectory;
    QSettings* SettingsStore = nullptr;
    // Empty while all goes well; what went wrong after a failure, one
    // reason a line.
    QString errorText;
    // After a restore, for the user, a line each: the entries skipped (folder
    // entries, files a backup never holds), and the credentials of the
    // settings that do not decode to text with this computer's key (stored
    // on another computer: they must be entered again). Empty when neither.
    QString noticeText;

    // True when errorText stayed empty. A backup replaces the archive only
    // when it succeeded; the archive is readable by the user alone.
    bool Backup(QString file);
    // True when errorText stayed empty; the settings take full effect after
    // a restart.
    bool Restore(QString file);
    QStringList Patterns() const { return patterns_; }
    // Whether a file name matches an include pattern, without regard to case.
    bool Matches(const QString& fileName) const;

    // Working steps. folder ends with "/"; a folder that does not exist adds
    // nothing. Entry names are made relative to the base folder.
    bool AddFolder(const QString& folder, zipFile archive);
    bool AddFile(const QString& path, const QString& entryName, zipFile archive);
    // Every key of from into to; false when from has none (to unchanged).
    static bool CopySettings(QSettings* from, QSettings* to);
    // Replaces to with a copy of from; true at once when both are the same.
    static bool CopyFile(const QString& from, const QString& to);
    // The credentials of store (the user's names for them) whose stored
    // value does not decode to text with this computer's key.
    static QStringList CredentialsNotDecoding(QSettings& store);

private:
    // Whether an entry may be restored into the data folder whose canonical
    // path is root.
    bool EntryAllowed(const QString& name, const QString& root) const;
    // A restore's steps; each gives why the restore is refused, empty when
    // it goes on. The archive's directory, read and checked whole before
    // anything changes: what each entry would become.
    struct RestorePlan;
    QString ReadRestorePlan(unzFile archive, RestorePlan* plan) const;
    QString ChooseEntries(RestorePlan* plan) const;
    // The chosen entries unpacked and checked, then put in their places and
    // the settings replaced; reasons names what could not be put in place.
    // The folders it makes are added to madeFolders.
    QString UnpackAndPlace(unzFile archive, const RestorePlan& plan, QStringList* madeFolders, QStringList* reasons);

    QStringList patterns_;
    QVector<QRegularExpression> matchers_;
    QString base_;
};
