// Install modes over a fake sysfs tree and the marker file, the settings store
// of each mode as the host reads it, the instance key per mode, and the
// "zuvo:" desktop entry checked by the desktop tools.
#include "hostfixture.h"
#include "app/installmode.h"
#include "app/singleinstance.h"
#include "app/urlscheme.h"
#include "host/recordfile/recordfile.h"
#include "host/services/serviceendpoints.h"
#include "host/settings/settingkeys.h"
#include "windowbase/processvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// A sysfs tree with: sdb (a removable stick) with partition sdb1, sda (a fixed
// disk) with partition sda1, mmcblk0 (a removable card read whole), and
// nvme0n1 whose "removable" holds 0.
class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        Disk("sdb", "1", "sdb1");
        Disk("sda", "0", "sda1");
        Disk("mmcblk0", "1", nullptr);
        Disk("nvme0n1", "0\n", "nvme0n1p1");
    }
    void Disk(const char* disk, const char* removable, const char* partition)
    {
        const QString diskNode = root + "/devices/virtual/block/" + disk;
        WriteFile(diskNode + "/removable", removable);
        QDir().mkpath(root + "/class/block");
        QFile::link(diskNode, root + "/class/block/" + disk);
        if (partition) {
            WriteFile(diskNode + "/" + partition + "/partition", "1");
            QFile::link(diskNode + "/" + partition, root + "/class/block/" + partition);
        }
    }
    QTemporaryDir dir;
    QString root;
};

} // namespace

TEST_F(FakeSysfs, RemovableDevices)
{
    struct Case {
        const char* device;
        bool removable;
    } cases[] = {
        {"/dev/sdb1", true},  {"/dev/sdb", true},       {"/dev/sda1", false},      {"/dev/sda", false},
        {"/dev/mmcblk0", true}, {"/dev/nvme0n1p1", false}, {"/dev/sdz1", false},   {"overlay", false},
        {"", false},          {"/dev/", false},  {"tmpfs", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRemovableBlockDevice(c.device, root), c.removable) << c.device;
}

TEST_F(FakeSysfs, ModeAndDataFolder)
{
    QTemporaryDir programs;
    const QString portableFolder = programs.path() + "/portable";
    const QString plainFolder = programs.path() + "/plain";
    WriteFile(portableFolder + "/" + kPortableMarkerFile, "");
    QDir().mkpath(plainFolder);

    struct Case {
        const char* what;
        QString folder;
        QString device;
        InstallKind kind;
        QString basePath;
        QString dataDirectory;
    } cases[] = {
        {"marker on a fixed disk", portableFolder, "/dev/sda1", InstallKind::Portable, portableFolder + "/",
         portableFolder + "/"},
        {"marker on a removable drive wins", portableFolder, "/dev/sdb1", InstallKind::Portable,
         portableFolder + "/", portableFolder + "/"},
        {"removable drive", plainFolder, "/dev/sdb1", InstallKind::RemovableDrive, "/media/stick",
         "/media/stick/Windows/"},
        {"fixed disk", plainFolder, "/dev/sda1", InstallKind::Installed, "",
         QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/"},
    };
    for (const Case& c : cases) {
        const InstallMode mode = DecideInstallMode(c.folder, "/media/stick", c.device, root);
        EXPECT_EQ(int(mode.kind), int(c.kind)) << c.what;
        EXPECT_EQ(mode.basePath, c.basePath) << c.what;
        EXPECT_EQ(DataDirectoryForMode(mode), c.dataDirectory) << c.what;
    }
    // A drive mounted at the root gets "/Windows/" once.
    InstallMode rootMount{InstallKind::RemovableDrive, "/"};
    EXPECT_EQ(DataDirectoryForMode(rootMount), "/Windows/");
}

// The one store main() makes for the mode is the one the host reads: in a
// portable or removable-drive install the echo, office and relay hosts, the
// playback video output and the recorded video's size and rate come from
// ZuvoLiveSettings.ini, not from the per-user store (which here holds other
// values, as a machine's installed copy may).
TEST_F(FakeSysfs, TheModesSettingsFileReachesTheHost)
{
    QTemporaryDir programs;
    const QString portableFolder = programs.path() + "/portable";
    const QString plainFolder = programs.path() + "/plain";
    const QString stick = programs.path() + "/stick";
    WriteFile(portableFolder + "/" + kPortableMarkerFile, "");
    QDir().mkpath(plainFolder);
    QDir().mkpath(stick);
    {
        QSettings installed(kOrganisationName, kApplicationName);
        installed.setValue("Services/EchoTestHost", "echo.installed.test");
        installed.setValue("Services/OfficeCodecHost", "office.installed.test");
        installed.setValue("Services/RelayHost", "relay.installed.test");
        installed.setValue("Video/InputResolution", QSize(1920, 1080));
        installed.setValue("Video/InputFramerate", 50000);
        installed.setValue("Video/OutputDriver", "InstalledDriver");
        installed.setValue("Video/Output", "InstalledOutput");
    }
    const QByteArray settingsFile = "[Services]\n"
                                    "EchoTestHost=echo.portable.test\n"
                                    "OfficeCodecHost=office.portable.test\n"
                                    "RelayHost=relay.portable.test\n"
                                    "[Video]\n"
                                    "InputResolution=@Size(640 360)\n"
                                    "InputFramerate=30000\n"
                                    "OutputDriver=PortableDriver\n"
                                    "Output=PortableOutput\n";
    struct Case {
        const char* what;
        QString folder;
        QString device;
        InstallKind kind;
        QString settingsPath;
    } cases[] = {
        {"portable", portableFolder, "/dev/sda1", InstallKind::Portable,
         portableFolder + "/" + kPortableSettingsFile},
        {"removable drive", plainFolder, "/dev/sdb1", InstallKind::RemovableDrive,
         stick + "/" + kRemovableDataFolder + kPortableSettingsFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.settingsPath, settingsFile);
        const InstallMode mode = DecideInstallMode(c.folder, stick, c.device, root);
        ASSERT_EQ(int(mode.kind), int(c.kind));
        const std::unique_ptr<QSettings> store = OpenSettingsStore(mode);
        EXPECT_EQ(store->fileName().toStdString(), c.settingsPath.toStdString());

        auto host = std::make_unique<CLiveLib>(store.get());
        EXPECT_STREQ(Fields(*host).settings.server, "echo.portable.test:5042");
        const ServiceEndpoints services = ReadServiceEndpoints(Fields(*host).settingsStore);
        EXPECT_EQ(services.officeCodecServer.toStdString(), "office.portable.test:5010");
        EXPECT_EQ(services.relayHost.toStdString(), "relay.portable.test");
        EXPECT_EQ(PlaybackVideoOutput(Fields(*host).settingsStore).toStdString(), "PortableDriver@PortableOutput");

        // A station whose picture is the camera's own size and rate.
        QTemporaryDir recordings;
        StationProfile station = hosttest::Station(ProtocolRtp);
        station.videoWidth = 1;
        station.videoHeight = 1;
        station.videoFrameRate = 0;
        host->NewProfile(&station);
        ASSERT_EQ(host->OpenRecorder(recordings.path(), "camera", 1, "%b_%n"), 0);
        ASSERT_EQ(host->StartStopRecord(true), RecordOk);
        const Mp4Movie& movie = Fields(*host).recorder->Video().Movie();
        ASSERT_EQ(movie.tracks.count(movie.videoTrack), 1u);
        EXPECT_EQ(movie.tracks.at(movie.videoTrack).width >> 16, 640u);
        EXPECT_EQ(movie.tracks.at(movie.videoTrack).height >> 16, 360u);
        EXPECT_EQ(Fields(*host).recorder->Video().RateValue(), 30000u);
        ASSERT_EQ(host->StartStopRecord(false), RecordOk);
        host.reset();
        QFile::remove(c.settingsPath);
    }
    QSettings(kOrganisationName, kApplicationName).clear();
}

TEST(InstanceKey, PerInstallFolder)
{
    EXPECT_EQ(InstanceKey(QString()), QLatin1String("vadovuzaZAdov"));
    const QString a = InstanceKey("/media/stick/zuvo/");
    const QString b = InstanceKey("/home/me/zuvo/");
    EXPECT_TRUE(a.startsWith("vadovuzaZAdov-"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, InstanceKey("/media/stick/zuvo/"));
    // Safe as a file name whatever the folder holds.
    EXPECT_FALSE(InstanceKey("/a b/\"c\"/../").contains(QLatin1Char('/')));
}

TEST(UrlScheme, ExecLineQuoting)
{
    struct Case {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/zuvo/zuvolive", "\"/opt/zuvo/zuvolive\" %u"},
        {"/home/me/My Apps/zuvolive", "\"/home/me/My Apps/zuvolive\" %u"},
        {"/tmp/100%/zuvolive", "\"/tmp/100%%/zuvolive\" %u"},
        {"/tmp/a\"b/zuvolive", "\"/tmp/a\\\\\"b/zuvolive\" %u"},
        {"/tmp/$HOME/zuvolive", "\"/tmp/\\\\$HOME/zuvolive\" %u"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlSchemeExecLine(c.path), QString::fromUtf8(c.exec)) << c.path;
}

namespace {

QString RunTool(const QString& program, const QStringList& arguments, int* status)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        *status = -1;
        return QString();
    }
    *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll()).trimmed();
}

QString EntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications/" +
           kUrlSchemeDesktopFile;
}

} // namespace

TEST(UrlScheme, RegisteredForThePathRunning)
{
    QFile::remove(EntryPath());
    const QString program = "/media/stick/Zuvo Live/zuvolive";
    RegisterUrlProtocol(program);
    ASSERT_TRUE(QFileInfo::exists(EntryPath()));

    int status = 0;
    const QString problems = RunTool("desktop-file-validate", {EntryPath()}, &status);
    EXPECT_EQ(status, 0) << problems.toStdString();
    EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
    const QString handler = RunTool("xdg-mime", {"query", "default", kUrlSchemeMimeType}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(handler, QLatin1String(kUrlSchemeDesktopFile));

    QFile entry(EntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains("Exec=\"/media/stick/Zuvo Live/zuvolive\" %u\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("MimeType=x-scheme-handler/zuvo;\n"));
    entry.close();

    // The same path again leaves the file alone; another path rewrites it.
    ASSERT_TRUE(QFile::setPermissions(EntryPath(), QFileDevice::ReadOwner));
    RegisterUrlProtocol(program);
    EXPECT_FALSE(QFileInfo(EntryPath()).permissions() & QFileDevice::WriteOwner);
    ASSERT_TRUE(QFile::setPermissions(EntryPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    RegisterUrlProtocol("/opt/other/zuvolive");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains("Exec=\"/opt/other/zuvolive\" %u\n"));

    // A relative path is never registered.
    RegisterUrlProtocol("zuvolive");
    entry.close();
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains("/opt/other/zuvolive"));
}

// A settings file this user cannot read (left owned by root, mode 0600, by a
// start with sudo): the store is one of the run alone, the file is named,
// and what the run stores never reaches the file. Read as the user nobody:
// the test's thread takes nobody's file-system identity, under which root's
// file is as closed as to any other user.
TEST(SettingsStore, AFileThisUserCannotReadIsNamedAndLeftAsItIs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to own the file and to take another user's identity";
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroupOfRoots = 54321;
    const QByteArray stored = "[Stations]\nCurrent=Studio B\n";
    struct Case {
        const char* what;
        bool written;
        QFile::Permissions permissions;
        bool readable; // by nobody
    };
    const Case cases[] = {
        {"no file yet: a first start", false, QFile::ReadOwner | QFile::WriteOwner, true},
        {"a file every user may read", true, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther, true},
        {"root's own file", true, QFile::ReadOwner | QFile::WriteOwner, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Under /tmp itself: the test's own temporary folder is closed to others.
        QTemporaryDir folder(QStringLiteral("/tmp/zuvo-settings-XXXXXX"));
        ASSERT_TRUE(folder.isValid());
        // The folder nobody may enter and write, as its own would be.
        ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
        InstallMode mode;
        mode.kind = InstallKind::Portable;
        mode.basePath = folder.path() + QLatin1Char('/');
        const QString file = folder.filePath(QLatin1String(kPortableSettingsFile));
        if (c.written) {
            WriteFile(file, stored);
            ASSERT_TRUE(QFile::setPermissions(file, c.permissions));
            // A group none of root's: the file's other-users bits are what
            // nobody gets.
            ASSERT_EQ(chown(QFile::encodeName(file).constData(), 0, kNoGroupOfRoots), 0);
        }
        QString unreadable = QStringLiteral("stale");
        QString current;
        QString storeFile;
        setfsgid(kNobody);
        ASSERT_EQ(setfsuid(kNobody), 0);
        {
            std::unique_ptr<QSettings> store = OpenSettingsStore(mode, &unreadable);
            current = store->value(QStringLiteral("Stations/Current")).toString();
            storeFile = store->fileName();
            store->setValue(QStringLiteral("Stations/Current"), QStringLiteral("First start"));
            store->sync();
        }
        setfsuid(0);
        setfsgid(0);
        EXPECT_EQ(setfsuid(0), 0) << "root again";
        if (c.readable) {
            EXPECT_TRUE(unreadable.isEmpty());
            EXPECT_EQ(storeFile, file);
            EXPECT_EQ(current, c.written ? QStringLiteral("Studio B") : QString());
        } else {
            EXPECT_EQ(unreadable, file);
            EXPECT_NE(storeFile, file);
            EXPECT_TRUE(current.isEmpty());
            QFile after(file);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), stored) << "the file is left as it is";
            EXPECT_EQ(QFileInfo(file).ownerId(), 0u);
            EXPECT_FALSE(QFile::exists(storeFile)) << "the run's store goes with the run";
        }
    }
}
