/*
 * Decides how the program is installed and where its settings and data live. DecideInstallMode
 * first looks for the portable marker file next to the program, then asks sysfs whether the
 * filesystem holding it lies on a removable block device, and otherwise leaves the default mode.
 * DetectPortableInstall stores the result in process-wide values, and on a removable drive it
 * registers the link handler. DataDirectoryForMode and OpenSettingsStore then choose folders from
 * the mode. OpenSettingsStore falls back to a store in a temporary folder when the real file
 * exists but cannot be opened.
 */
#include "app/installmode.h"

#include "app/urlscheme.h"
#include "host/ownfolder.h"
#include "windowbase/processvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// An empty result on failure means a missing attribute never compares equal to "1".
QString ReadSysfsLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // sysfs attributes are one short line; read no more than that.
    return QString::fromLatin1(file.read(64)).trimmed();
}

} // namespace

bool IsRemovableBlockDevice(const QString& device, const QString& sysfsRoot)
{
    // Only /dev/ paths count: "/dev/sdb1" gives the name "sdb1", looked up as sysfsRoot +
    // "/class/block/sdb1".
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    const QString name = QFileInfo(device).fileName();
    // Refusing ".." keeps the name from climbing out of the class/block folder.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    // canonicalFilePath follows the class/block link to the device's own folder and is empty when
    // no such entry exists.
    const QString node = QFileInfo(sysfsRoot + QStringLiteral("/class/block/") + name).canonicalFilePath();
    if (node.isEmpty())
        return false;
    if (ReadSysfsLine(node + QStringLiteral("/removable")) == QLatin1String("1"))
        return true;
    // A partition has no "removable" of its own: its disk is the folder above.
    if (QFileInfo::exists(node + QStringLiteral("/partition")))
        return ReadSysfsLine(QFileInfo(node).path() + QStringLiteral("/removable")) == QLatin1String("1");
    return false;
}

InstallMode DecideInstallMode(const QString& programFolder, const QString& mountRoot, const QString& device,
                              const QString& sysfsRoot)
{
    InstallMode mode;
    const QString folder = QDir(programFolder).absolutePath();
    // The marker file is checked first, so a portable copy on a removable drive counts as
    // Portable.
    if (QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(kPortableMarkerFile))) {
        mode.kind = InstallKind::Portable;
        // The portable base path always ends in '/', so file names can be appended directly.
        mode.basePath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        return mode;
    }
    if (IsRemovableBlockDevice(device, sysfsRoot)) {
        mode.kind = InstallKind::RemovableDrive;
        // The mount root is stored as given; DataDirectoryForMode adds the missing slash.
        mode.basePath = mountRoot;
        return mode;
    }
    return mode;
}

QString RunningProgramPath()
{
    // Resolving /proc/self/exe gives the running binary's real path; the result is empty if the
    // link cannot be resolved.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

InstallMode CurrentInstallMode(const QString& sysfsRoot)
{
    const QString folder = QFileInfo(RunningProgramPath()).absolutePath();
    // QStorageInfo gives the mount root and the block device of the filesystem that holds the
    // program's folder.
    const QStorageInfo storage(folder);
    return DecideInstallMode(folder, storage.rootPath(), QString::fromLocal8Bit(storage.device()), sysfsRoot);
}

InstallMode DetectPortableInstall(const QString& sysfsRoot)
{
    const InstallMode mode = CurrentInstallMode(sysfsRoot);
    // Sets the process-wide mode values; code that reads them must run after this call.
    PortableMode = mode.kind == InstallKind::Portable;
    RemovableDriveMode = mode.kind == InstallKind::RemovableDrive;
    InstallBasePath = mode.basePath;
    if (RemovableDriveMode)
        RegisterUrlProtocol(RunningProgramPath());
    return mode;
}

QString DataDirectoryForMode(const InstallMode& mode)
{
    switch (mode.kind) {
    case InstallKind::Portable:
        return mode.basePath;
    case InstallKind::RemovableDrive: {
        QString base = mode.basePath;
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        return base + QLatin1String(kRemovableDataFolder);
    }
    case InstallKind::Installed:
        break;
    }
    // AppDataLocation is built from the application and organisation names, so those must be set
    // before this is called.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
}

void KeepProgramFoldersPrivate(const InstallMode& mode)
{
    // Only an installed copy keeps its folders owner-only; portable and removable-drive folders
    // are left as they are.
    if (mode.kind != InstallKind::Installed)
        return;
    const QString maker = QLatin1Char('/') + QLatin1String(kOrganisationName);
    const QString folders[] = {
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + maker,
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + maker,
        DataDirectoryForMode(mode),
    };
    for (const QString& folder : folders)
        if (!KeepOwnFolderPrivate(folder))
            qWarning("%s could not be made owner-only (not a folder of this user's own)", qPrintable(folder));
}

namespace {

// The folder of a store of one run, made before the store and removed with it.
struct RunFolder {
    // As the first base of RunOnlySettings, this is built before the QSettings base and destroyed
    // after it, so the folder exists for the store's whole life.
    QTemporaryDir folder;
};

class RunOnlySettings : private RunFolder, public QSettings {
public:
    RunOnlySettings() : QSettings(folder.filePath(QStringLiteral("settings.conf")), QSettings::IniFormat) {}
};

} // namespace

std::unique_ptr<QSettings> OpenSettingsStore(const InstallMode& mode, QString* unreadable)
{
    std::unique_ptr<QSettings> store = OpenSettingsStore(mode);
    if (unreadable)
        unreadable->clear();
    // Opened as the store would read it: a file that is not there is a
    // first start's; one that is there, or behind a folder this user cannot
    // enter, is someone else's.
    const QString file = store->fileName();
    // errno is read right after a failed open, because close runs only when the open succeeded,
    // and then the descriptor test decides first.
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0)
        ::close(descriptor);
    // A missing file (ENOENT) is a first start and keeps the real store; any other failure, such
    // as EACCES, falls through to the run-only store.
    if (descriptor >= 0 || errno == ENOENT)
        return store;
    if (unreadable)
        *unreadable = file;
    // This store's file lives in the temporary folder, so any settings written in this run are
    // removed with it.
    return std::make_unique<RunOnlySettings>();
}

std::unique_ptr<QSettings> OpenSettingsStore(const InstallMode& mode)
{
    if (mode.kind == InstallKind::Installed)
        return std::make_unique<QSettings>(QLatin1String(kOrganisationName), QLatin1String(kApplicationName));
    // Portable and removable-drive copies keep an INI file in their own data folder.
    return std::make_unique<QSettings>(DataDirectoryForMode(mode) + QLatin1String(kPortableSettingsFile),
                                       QSettings::IniFormat);
}
