#include "stations/backuparchive.h"

#include "host/credentials/credentials.h"
#include "stations/optionkeys.h"
#include "stations/zipentries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The entry that holds every key of the settings store.
const char kSettingsEntry[] = "settings.ini.bak";
// The part of an entry name that marks an archive as a backup of this program.
const char kBackupMark[] = "Phonebooks";
// No file the program reads is larger than a phonebook can be, so no entry
// of a backup is; and all entries together stay under a bound that holds
// the phonebooks a station list can keep with plenty to spare.
constexpr quint64 kMaxEntryBytes = 16ull * 1024 * 1024;
constexpr quint64 kMaxArchiveBytes = 64ull * 1024 * 1024;
constexpr quint64 kMiB = 1024 * 1024;
// A backup holds at most a hundred phonebooks, each with its .bak copy, and
// a few settings files: far fewer entries than this.
constexpr int kMaxEntries = 4096;
// The folder inside the data folder where a restore unpacks and checks the
// archive; hidden, so a backup never holds it.
const char kStagingPattern[] = "/.restore-XXXXXX";

// Why the system refused a read or write, as its own text ("No space left
// on device").
QString SystemReason(int error)
{
    return qt_error_string(error);
}

// The canonical path of the deepest part of path that exists, with the rest
// of path appended as it stands: where path resolves once its missing
// folders are made.
QString ResolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QDir::cleanPath(path);
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    return QFileInfo(existing).canonicalFilePath() + rest;
}

bool Inside(const QString& path, const QString& root)
{
    return !path.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')));
}

// "C:" and the like at the start of a name.
bool HasDriveLetter(const QString& name)
{
    return name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter();
}

// Makes folder and whatever is missing above it; the folders made are the
// owner's alone, as they hold phonebooks with station passwords. Those it
// made are added to made.
bool MakePrivatePath(const QString& folder, QStringList* made)
{
    QStringList missingFolders;
    for (QString missing = QDir::cleanPath(folder); !missing.isEmpty() && !QFileInfo::exists(missing);) {
        missingFolders << missing;
        const int slash = missing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        missing.truncate(slash);
    }
    const bool sound = QDir().mkpath(folder);
    for (const QString& path : missingFolders) {
        if (!QFileInfo::exists(path))
            continue;
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        *made << path;
    }
    return sound;
}

// Removes the folders a refused restore made (each is empty again), the
// deepest first.
void RemoveFolders(QStringList made)
{
    std::sort(made.begin(), made.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& path : made)
        QDir().rmdir(path);
}

// A credential decoded with this computer's key is text; one scrambled with
// another computer's key decodes to characters nobody types (control
// characters), or to nothing when it is no scramble at all.
bool DecodesToText(const QString& scrambled)
{
    if (scrambled.isEmpty())
        return true;
    const QString plain = UnscrambleCredential(scrambled);
    if (plain.isEmpty())
        return false;
    for (const QChar c : plain)
        if (!c.isPrint())
            return false;
    return true;
}

// The settings' credentials as the user knows them.
struct CredentialName {
    const char* key;
    const char* name;
};
const CredentialName kCredentialNames[] = {
    {OptionsKey::DefaultUser, QT_TRANSLATE_NOOP("BackupArchive", "SIP account: user")},
    {OptionsKey::DefaultPassword, QT_TRANSLATE_NOOP("BackupArchive", "SIP account: password")},
    {OptionsKey::DefaultZuvoUser, QT_TRANSLATE_NOOP("BackupArchive", "Relay account: user")},
    {OptionsKey::DefaultZuvoPassword, QT_TRANSLATE_NOOP("BackupArchive", "Relay account: password")},
    {OptionsKey::PbUser, QT_TRANSLATE_NOOP("BackupArchive", "Phonebook account: user")},
    {OptionsKey::PbPassword, QT_TRANSLATE_NOOP("BackupArchive", "Phonebook account: password")},
    {UploadKey::AftUser, QT_TRANSLATE_NOOP("BackupArchive", "Upload account: user")},
    {UploadKey::AftPassword, QT_TRANSLATE_NOOP("BackupArchive", "Upload account: password")},
    {UploadKey::DiraUser, QT_TRANSLATE_NOOP("BackupArchive", "DIRA account: user")},
    {UploadKey::DiraPassword, QT_TRANSLATE_NOOP("BackupArchive", "DIRA account: password")},
    {UploadKey::FtpUser, QT_TRANSLATE_NOOP("BackupArchive", "FTP account: user")},
    {UploadKey::FtpPassword, QT_TRANSLATE_NOOP("BackupArchive", "FTP account: password")},
};

} // namespace

QStringList BackupArchive::CredentialsNotDecoding(QSettings& store)
{
    QStringList names;
    for (int row = 0; row < kOptionKeyCount; ++row) {
        const OptionKey& option = kOptionKeys[row];
        if (option.type != OptionType::Scrambled || DecodesToText(store.value(QLatin1String(option.key)).toString()))
            continue;
        QString name = QLatin1String(option.key);
        for (const CredentialName& known : kCredentialNames)
            if (qstrcmp(known.key, option.key) == 0)
                name = tr(known.name);
        names << name;
    }
    // The extra SIP identities: name,server,display name,user,password.
    const int identities = StoredListCount(store, OptionsKey::IdentityCount);
    for (int i = 0; i < identities; ++i) {
        const QString entry = store.value(QString::fromLatin1(OptionsKey::Identity).arg(i)).toString();
        const QStringList fields = entry.split(QLatin1Char(','));
        if (fields.size() < 5)
            continue;
        if (!DecodesToText(fields.at(3)))
            names << tr("SIP identity %1: user").arg(fields.at(0));
        if (!DecodesToText(fields.at(4)))
            names << tr("SIP identity %1: password").arg(fields.at(0));
    }
    return names;
}

BackupArchive::BackupArchive(const QString& patterns)
{
    patterns_ = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!patterns_.contains(QStringLiteral("*.bak")))
        patterns_ << QStringLiteral("*.bak");
    for (const QString& pattern : patterns_)
        matchers_ << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
}

bool BackupArchive::Matches(const QString& fileName) const
{
    for (const QRegularExpression& matcher : matchers_)
        if (matcher.match(fileName).hasMatch())
            return true;
    return false;
}

// ---- backup ----

bool BackupArchive::Backup(QString file)
{
    errorText.clear();
    // The archive is written beside its place under a hidden name, made
    // for the user alone, and takes the place of an older one only when it
    // is complete, so a failed backup leaves the previous one as it was.
    const QFileInfo target(file);
    QDir().mkpath(target.absolutePath());
    QTemporaryFile written(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));

    zipFile archive = written.open() ? ZipCreateOnDescriptor(written.handle()) : nullptr;
    if (!archive) {
        errorText = tr("Cannot create archive %1").arg(file);
        return false;
    }

    // The data folder's files, then the settings copy; each reason a line of
    // its own.
    QStringList reasons;
    base_ = DataDirectory;
    bool archiveSound = AddFolder(DataDirectory, archive);
    if (!archiveSound)
        reasons << errorText << tr("Cannot backup settings to %1").arg(file);

    // The settings copy holds every key, credentials among them, so it
    // is written in a folder of this process's own, never under a known name
    // in the shared temporary folder. An archive that could not take a file
    // takes no more.
    QTemporaryDir settingsFolder;
    const QString settingsCopy = settingsFolder.filePath(QLatin1String(kSettingsEntry));
    if (archiveSound) {
        bool settingsCopied = false;
        {
            QSettings copy(settingsCopy, QSettings::IniFormat);
            settingsCopied = CopySettings(SettingsStore, &copy);
            if (!settingsCopied)
                reasons << tr("Cannot create settings %1").arg(settingsCopy);
        }
        // A store without keys leaves no copy to add: its own text says so.
        if (settingsCopied && !AddFile(settingsCopy, QLatin1String(kSettingsEntry), archive))
            reasons << errorText << tr("Cannot backup %1").arg(settingsCopy);
        QFile::remove(settingsCopy);
    }

    errno = 0;
    if (zipClose(archive, nullptr) != ZIP_OK) {
        const int closeError = errno;
        reasons << (closeError ? tr("Cannot close the archive") + QStringLiteral(": ") + SystemReason(closeError)
                               : tr("Cannot close the archive"));
    }
    errorText = reasons.join(QLatin1Char('\n'));

    // Only a complete archive, on the disk, takes the older one's place.
    if (!errorText.isEmpty())
        return false;
    if (::fsync(written.handle()) != 0 ||
        std::rename(QFile::encodeName(written.fileName()).constData(), QFile::encodeName(file).constData()) != 0) {
        errorText = tr("Cannot create archive %1").arg(file);
        return false;
    }
    written.setAutoRemove(false);
    return true;
}

bool BackupArchive::AddFolder(const QString& folder, zipFile archive)
{
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    // The subfolders first; hidden folders and files are left out
    // (QDir::Hidden not asked for).
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!AddFolder(folder + sub + QLatin1Char('/'), archive))
            return false;
    // Then the folder's own files whose names a backup holds.
    const QDir base(base_);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!Matches(name))
            continue;
        const QString path = folder + name;
        if (!AddFile(path, base.relativeFilePath(path), archive))
            return false;
    }
    return true;
}

bool BackupArchive::AddFile(const QString& path, const QString& entryName, zipFile archive)
{
    errno = 0;
    const int error = ZipAddFile(archive, path, entryName);
    const int systemError = errno;
    if (error == ZIP_OK)
        return true;
    // The writer's number says little; the system's reason (a full disk)
    // says what happened.
    errorText = tr("Archive error %1, ").arg(error) + (systemError ? SystemReason(systemError) : entryName);
    return false;
}

bool BackupArchive::CopySettings(QSettings* from, QSettings* to)
{
    if (!from || !to)
        return false;
    const QStringList keys = from->allKeys();
    if (keys.isEmpty())
        return false;
    for (const QString& key : keys)
        to->setValue(key, from->value(key));
    to->sync();
    return true;
}

bool BackupArchive::CopyFile(const QString& from, const QString& to)
{
    if (from == to)
        return true;
    QFile::remove(to);
    return QFile::copy(from, to);
}

// ---- restore ----

bool BackupArchive::EntryAllowed(const QString& name, const QString& root) const
{
    // Without a data folder every entry would land relative to the root of
    // the file system or the working folder.
    if (root.isEmpty() || !QDir::isAbsolutePath(root))
        return false;
    if (name.isEmpty() || name.contains(QChar(0)) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('/')) || HasDriveLetter(name))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral("..")))
        return false;
    // A folder of the data folder may be a symlink to somewhere else.
    return Inside(ResolvedPath(QFileInfo(root + QLatin1Char('/') + name).path()), root);
}

namespace {

// What is wrong with an entry that did not come whole, for the user.
QString DamageText(const QString& name, ZipExtract result, quint64 extracted, quint64 size)
{
    QString why;
    switch (result) {
    case ZipExtract::EndsEarly:
        why = BackupArchive::tr("%1 is damaged (its data ends after %2 of its %3 bytes): nothing restored.")
                  .arg(name)
                  .arg(extracted)
                  .arg(size);
        break;
    case ZipExtract::WrongChecksum:
        why = BackupArchive::tr("%1 is damaged (its data does not match its checksum): nothing restored.").arg(name);
        break;
    default:
        why = BackupArchive::tr("%1 is damaged (its data cannot be read): nothing restored.").arg(name);
        break;
    }
    return BackupArchive::tr("Corrupt zip archive") + QLatin1Char('\n') + why;
}

// One file of a restore, unpacked and checked, waiting for its place.
struct StagedFile {
    QString name; // the entry's
    QString target;
    QString path; // where it waits
};

// Unpacks the current entry into staging and checks it whole (its size
// and CRC). Empty when it is; else why the restore is refused. step is how
// moving to the entry went.
QString StageEntry(unzFile archive, int step, const ZipEntry& entry, const QString& target, const QString& staging,
                   QString* stagedPath)
{
    QTemporaryFile written(staging + QStringLiteral("/entry-XXXXXX"));
    if (!written.open())
        return BackupArchive::tr("Cannot write %1: %2").arg(target, written.errorString());
    quint64 extracted = 0;
    const ZipExtract result =
        step == UNZ_OK ? UnzExtractCurrent(archive, entry, &written, &extracted) : ZipExtract::Unreadable;
    // A write the disk refused is no damage of the archive.
    if (written.error() == QFileDevice::NoError)
        written.flush();
    if (result == ZipExtract::TargetRefused || written.error() != QFileDevice::NoError)
        return BackupArchive::tr("Cannot write %1: %2").arg(target, written.errorString());
    if (result != ZipExtract::Whole)
        return DamageText(entry.name, result, extracted, entry.size);
    written.setAutoRemove(false);
    *stagedPath = written.fileName();
    return QString();
}

// Makes the folders the files go to, before the first file is replaced
// (those made are added to madeFolders). Empty when all stand inside the
// data folder whose canonical path is root, with nothing but a file at each
// target; else why the restore is refused.
QString MakeTargetFolders(const QVector<StagedFile>& staged, const QString& root, QStringList* madeFolders)
{
    for (const StagedFile& file : staged) {
        const QString folder = QFileInfo(file.target).path();
        errno = 0;
        if (!MakePrivatePath(folder, madeFolders)) {
            const int reason = errno;
            return BackupArchive::tr("Cannot write %1: %2").arg(file.target, SystemReason(reason));
        }
        if (!Inside(QFileInfo(folder).canonicalFilePath(), root))
            return BackupArchive::tr("Corrupt zip archive") + QLatin1Char('\n') +
                   BackupArchive::tr("%1 leads out of the data folder: nothing restored.").arg(file.name);
        if (QFileInfo(file.target).isDir() && !QFileInfo(file.target).isSymLink())
            return BackupArchive::tr("Cannot write %1: %2").arg(file.target, SystemReason(EISDIR));
    }
    return QString();
}

// Puts the staged files in their places; the reasons of those that could
// not be. rename replaces whatever stands at a target, a symlink included,
// without following it; within one file system it fails for no reason
// MakeTargetFolders has not ruled out.
QStringList PlaceFiles(const QVector<StagedFile>& staged)
{
    QStringList reasons;
    for (const StagedFile& file : staged) {
        if (std::rename(QFile::encodeName(file.path).constData(), QFile::encodeName(file.target).constData()) == 0)
            continue;
        const int reason = errno;
        reasons << BackupArchive::tr("Cannot write %1: %2").arg(file.target, SystemReason(reason));
    }
    return reasons;
}

// The notices of a restore, a line each: the entries skipped, and the
// credentials of the restored settings that must be entered again.
QString RestoreNotices(const QStringList& skipped, QSettings& store)
{
    QStringList notices;
    if (!skipped.isEmpty())
        notices << BackupArchive::tr("Not restored (no part of a backup): %1").arg(skipped.join(QStringLiteral(", ")));
    // Credentials are scrambled with a key of the computer that stored them:
    // a backup of another computer brings them garbled.
    const QStringList garbled = BackupArchive::CredentialsNotDecoding(store);
    if (!garbled.isEmpty())
        notices << BackupArchive::tr("These credentials were stored on another computer and must be entered again: %1")
                       .arg(garbled.join(QStringLiteral(", ")));
    return notices.join(QLatin1Char('\n'));
}

} // namespace

// What the archive's directory says a restore would do.
struct BackupArchive::RestorePlan {
    QString root; // the data folder's canonical path
    QVector<ZipEntry> entries;
    QVector<bool> restored; // per entry: whether it is restored or skipped
    QStringList skipped;    // the names of those skipped
};

QString BackupArchive::ReadRestorePlan(unzFile archive, RestorePlan* plan) const
{
    const ZipDirectory directory = UnzReadDirectory(archive, kMaxEntries, &plan->entries);
    if (directory == ZipDirectory::TooMany)
        return tr("The archive holds more entries than a backup holds (%1): nothing restored.").arg(kMaxEntries);
    bool marked = false;
    for (const ZipEntry& entry : plan->entries)
        marked = marked || entry.name.contains(QLatin1String(kBackupMark));
    if (!marked)
        return tr("Not a zuvo backup archive !");
    // Without a data folder every entry would land relative to the root of
    // the file system or the working folder.
    plan->root = ResolvedPath(base_);
    if (base_.isEmpty() || !QDir::isAbsolutePath(plan->root))
        return tr("Corrupt zip archive");
    if (directory == ZipDirectory::Unreadable)
        return tr("Corrupt zip archive") + QLatin1Char('\n') +
               tr("Entry %1 of the archive cannot be read: nothing restored.").arg(plan->entries.size() + 1);
    return ChooseEntries(plan);
}

QString BackupArchive::ChooseEntries(RestorePlan* plan) const
{
    // Every entry is checked before anything changes: a crafted archive
    // could otherwise write anywhere the user can. Folder entries (an
    // archive unpacked and packed again has them) and files a backup never
    // holds are skipped; a name that leads out of the data folder refuses
    // the archive whole.
    const QVector<ZipEntry>& entries = plan->entries;
    plan->restored.fill(false, entries.size());
    quint64 total = 0;
    QString tooLarge;
    bool hasSettings = false;
    for (int i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        const bool folderEntry = entry.name.endsWith(QLatin1Char('/'));
        const QString name = folderEntry ? entry.name.chopped(1) : entry.name;
        if (!EntryAllowed(name, plan->root))
            return tr("Corrupt zip archive") + QLatin1Char('\n') +
                   tr("%1 leads out of the data folder: nothing restored.").arg(entry.name);
        const QString fileName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        plan->restored[i] = !folderEntry && (Matches(fileName) || name == QLatin1String(kSettingsEntry));
        if (!plan->restored[i]) {
            plan->skipped << entry.name;
            continue;
        }
        hasSettings = hasSettings || entry.name == QLatin1String(kSettingsEntry);
        // Sizes from the archive's directory; the reader never gives more
        // than an entry's size says.
        if (entry.size > kMaxEntryBytes && tooLarge.isEmpty())
            tooLarge = tr("%1 would be %2 MiB, larger than a phonebook can be (16 MiB): nothing restored.")
                           .arg(entry.name)
                           .arg((entry.size + kMiB - 1) / kMiB);
        total += entry.size;
    }
    if (tooLarge.isEmpty() && total > kMaxArchiveBytes)
        tooLarge =
            tr("The files of the archive would take %1 MiB, more than a backup holds (%2 MiB): nothing restored.")
                .arg((total + kMiB - 1) / kMiB)
                .arg(kMaxArchiveBytes / kMiB);
    if (!tooLarge.isEmpty())
        return tooLarge;
    // Files without their settings are no whole backup: the program would
    // start with phonebooks the settings do not know.
    if (!hasSettings)
        return tr("Cannot restore settings from %1").arg(base_);
    return QString();
}

QString BackupArchive::UnpackAndPlace(unzFile archive, const RestorePlan& plan, QStringList* madeFolders,
                                      QStringList* reasons)
{
    // Every entry is unpacked beside the data folder's files and checked
    // whole (its size and CRC) before the first file is replaced.
    QTemporaryDir staging(plan.root + QLatin1String(kStagingPattern));
    QVector<StagedFile> staged;
    QString settingsCopy;
    QString refusal;
    if (!staging.isValid())
        refusal = tr("Cannot write %1: %2").arg(base_, staging.errorString());
    int step = unzGoToFirstFile(archive);
    for (int i = 0; refusal.isEmpty() && i < plan.entries.size(); ++i, step = unzGoToNextFile(archive)) {
        if (!plan.restored[i])
            continue;
        const ZipEntry& entry = plan.entries[i];
        const QString target = plan.root + QLatin1Char('/') + entry.name;
        QString path;
        refusal = StageEntry(archive, step, entry, target, staging.path(), &path);
        if (!refusal.isEmpty())
            break;
        if (entry.name == QLatin1String(kSettingsEntry))
            settingsCopy = path;
        else
            staged.append({entry.name, target, path});
    }

    // The store is cleared only for a copy that holds keys, so a missing
    // or empty copy never leaves the program without settings.
    std::unique_ptr<QSettings> copy;
    if (refusal.isEmpty()) {
        copy = std::make_unique<QSettings>(settingsCopy, QSettings::IniFormat);
        if (copy->allKeys().isEmpty() || !SettingsStore)
            refusal = tr("Cannot restore settings from %1").arg(base_);
    }
    if (refusal.isEmpty())
        refusal = MakeTargetFolders(staged, plan.root, madeFolders);
    if (!refusal.isEmpty()) {
        // The staging folder goes before the folders this restore made, as
        // it may stand in one of them.
        copy.reset();
        staging.remove();
        return refusal;
    }

    // All is whole: the files take their places.
    *reasons = PlaceFiles(staged);
    SettingsStore->clear();
    SettingsStore->sync();
    if (!CopySettings(copy.get(), SettingsStore))
        *reasons << tr("Cannot restore settings from %1").arg(base_);
    return QString();
}

bool BackupArchive::Restore(QString file)
{
    errorText.clear();
    noticeText.clear();
    base_ = DataDirectory;
    unzFile archive = UnzOpenPath(file);
    unz_global_info64 global{};
    if (!archive || unzGetGlobalInfo64(archive, &global) != UNZ_OK) {
        errorText = tr("No Files in the archive !?");
        if (archive)
            unzClose(archive);
        return false;
    }
    // The archive is read in two passes (its directory, then its entries)
    // and closed on every way out.
    struct Closer {
        unzFile archive;
        ~Closer() { unzClose(archive); }
    } closer{archive};

    RestorePlan plan;
    errorText = ReadRestorePlan(archive, &plan);
    if (!errorText.isEmpty())
        return false;

    // Whatever this restore made goes again when it refuses, so a refused
    // restore leaves the data folder as it was.
    QStringList madeFolders;
    errno = 0;
    if (!MakePrivatePath(base_, &madeFolders)) {
        const int reason = errno;
        errorText = tr("Cannot write %1: %2").arg(base_, SystemReason(reason));
        RemoveFolders(madeFolders);
        return false;
    }
    QStringList reasons;
    const QString refusal = UnpackAndPlace(archive, plan, &madeFolders, &reasons);
    if (!refusal.isEmpty()) {
        RemoveFolders(madeFolders);
        errorText = refusal;
        return false;
    }
    errorText = reasons.join(QLatin1Char('\n'));
    noticeText = RestoreNotices(plan.skipped, *SettingsStore);
    return errorText.isEmpty();
}
