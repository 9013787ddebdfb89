// The three install modes. The first that applies wins:
// - portable: a file "vindoportableinstall" beside the program; settings and
//   data in the program's folder;
// - removable drive: the program lies on a removable disk (a USB stick);
//   settings and data in the folder "Windows/" at the drive's mount point,
//   so the stick carries them from machine to machine;
// - installed: the per-user settings store and application-data folder.
// Removable is read from sysfs: the mount's block device, or the disk it is a
// partition of, has "removable" = 1. The sysfs root is a parameter so tests
// can lay out a tree of their own.
#pragma once
#include <QString>

#include <memory>

class QSettings;

constexpr char kPortableMarkerFile[] = "vindoportableinstall";
constexpr char kPortableSettingsFile[] = "ZuvoLiveSettings.ini";
// The removable drive's data folder (kRemovableDataFolder) is named in
// windowbase/processvalues.h, beside InstallBasePath: the windows read it too.

enum class InstallKind { Installed, Portable, RemovableDrive };

struct InstallMode {
    InstallKind kind = InstallKind::Installed;
    QString basePath; // portable: folder + "/"; removable: the mount point; else empty
};

// True when the block device (such as "/dev/sdb1") or the disk it is a
// partition of is marked removable under sysfsRoot ("/sys" on a real system).
bool IsRemovableBlockDevice(const QString& device, const QString& sysfsRoot);

// Decides the mode for a program in programFolder whose file system is
// mounted at mountRoot from device.
InstallMode DecideInstallMode(const QString& programFolder, const QString& mountRoot, const QString& device,
                              const QString& sysfsRoot);

// The mode of the running program (its folder as /proc/self/exe names it),
// without side effects: main() keys the single-instance guard with it before
// the application object exists.
InstallMode CurrentInstallMode(const QString& sysfsRoot = QStringLiteral("/sys"));

// The mode of the running program, decided once by main().
// Sets PortableMode, RemovableDriveMode and InstallBasePath; in removable-drive
// mode registers the "zuvo:" URL scheme for this program.
InstallMode DetectPortableInstall(const QString& sysfsRoot = QStringLiteral("/sys"));

// The running program's absolute path, without needing the application object.
QString RunningProgramPath();

// The data folder of the decided mode (see processvalues.h); it ends with "/".
QString DataDirectoryForMode(const InstallMode& mode);

// Installed: the program's own folders, its maker's folders under the XDG
// config and data homes and its data folder, made owner-only, or narrowed to
// owner-only when an earlier build made them open: the settings hold
// credentials, the phonebooks passwords, the data folder recordings. The
// portable modes keep the folder the user chose as it is. main() calls it
// before the settings store or any window writes there.
void KeepProgramFoldersPrivate(const InstallMode& mode);

// The program's one settings store for the decided mode: the native per-user
// store when installed, ZuvoLiveSettings.ini in the data folder in portable
// and removable-drive modes. main() makes it and hands it to the main window,
// which hands it to the host and the windows; it is the only place the
// program opens its store.
std::unique_ptr<QSettings> OpenSettingsStore(const InstallMode& mode);
// The same, unless the store's file exists and this user cannot read it (a
// file left owned by root by a start with sudo): the store is then one of
// this run alone, in a folder of its own that goes with it, so the file is
// neither read as a first start's nor written over, and `unreadable` names
// the file; otherwise `unreadable` is cleared.
std::unique_ptr<QSettings> OpenSettingsStore(const InstallMode& mode, QString* unreadable);
