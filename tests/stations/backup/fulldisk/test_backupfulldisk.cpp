// Backup and restore on a disk that is full. The disk is a small tmpfs,
// mounted in a mount namespace of this test's own (the test program runs
// under `unshare -m`). A failure says what happened, the system's reason
// ("No space left on device") among its lines, one reason a line, and never
// calls a sound archive corrupt; nothing already on disk is lost, and a
// restore that cannot be whole restores nothing.
#include "stations/backuparchive.h"
#include "support/smalldisk.h"
#include "tests/support/qtprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include <memory>


namespace {

const char kPatterns[] = "*.ini;*.csv;";

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Bytes that do not compress: a phonebook larger than the disk, archived.
QByteArray Incompressible(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(50);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

class BackupFullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        disk = scratch.path() + "/disk";
        // 64 KiB: less than the phonebook below.
        const std::string notHere = testsupport::MountSmallDisk(disk, "size=64k");
        if (!notHere.empty())
            GTEST_SKIP() << notHere;
        mounted = true;
        store = std::make_unique<QSettings>(scratch.path() + "/settings.ini", QSettings::IniFormat);
        store->setValue("Options/SipUser", "reporter");
        store->sync();
    }
    void TearDown() override
    {
        store.reset();
        if (mounted)
            testsupport::UnmountSmallDisk(disk);
    }
    std::unique_ptr<BackupArchive> Archive(const QString& data)
    {
        auto archive = std::make_unique<BackupArchive>(QLatin1String(kPatterns));
        archive->DataDirectory = data;
        archive->SettingsStore = store.get();
        return archive;
    }

    QTemporaryDir scratch;
    QString disk;
    bool mounted = false;
    std::unique_ptr<QSettings> store;
};

} // namespace

TEST_F(BackupFullDisk, ABackupOntoAFullDiskSaysSoAndKeepsTheOlderOne)
{
    const QString data = scratch.path() + "/data/";
    Write(data + "Phonebooks/local.csv", Incompressible(256 * 1024));
    const QString target = disk + "/Backup.zip";
    Write(target, "the older backup");

    auto archive = Archive(data);
    EXPECT_FALSE(archive->Backup(target));
    const QStringList lines = archive->errorText.split('\n');
    ASSERT_GE(lines.size(), 2) << archive->errorText.toStdString();
    EXPECT_EQ(lines[0], "Archive error -1, No space left on device");
    EXPECT_EQ(lines[1], "Cannot backup settings to " + target);
    for (const QString& line : lines.mid(2))
        EXPECT_TRUE(line.startsWith("Cannot close the archive")) << line.toStdString();
    EXPECT_EQ(Read(target), "the older backup");
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{"Backup.zip"}) << "no half-written archive";
}

TEST_F(BackupFullDisk, ARestoreOntoAFullDiskNamesTheFileAndTheReason)
{
    // A sound archive, made on a disk with room.
    const QString roomy = scratch.path() + "/roomy/";
    Write(roomy + "Phonebooks/local.csv", Incompressible(256 * 1024));
    Write(roomy + "a.ini", "[General]\nx=1\n");
    const QString archivePath = scratch.path() + "/Backup.zip";
    auto made = Archive(roomy);
    ASSERT_TRUE(made->Backup(archivePath)) << made->errorText.toStdString();

    const QString data = disk + "/data/";
    Write(data + "Phonebooks/local.csv", "the old phonebook");
    auto archive = Archive(data);
    EXPECT_FALSE(archive->Restore(archivePath));
    EXPECT_EQ(archive->errorText, "Cannot write " + data + "Phonebooks/local.csv: No space left on device");
    EXPECT_EQ(Read(data + "Phonebooks/local.csv"), "the old phonebook");
    EXPECT_FALSE(QFileInfo::exists(data + "a.ini")) << "a restore that cannot be whole restores nothing";
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Phonebooks"})
        << "nothing of the unpacking is left";
    EXPECT_EQ(QDir(data + "Phonebooks").entryList(QDir::Files | QDir::Hidden), QStringList{"local.csv"})
        << "no half-written file";
    EXPECT_EQ(store->value("Options/SipUser").toString(), "reporter");
}
