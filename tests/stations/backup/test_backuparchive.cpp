// Backup and restore of the data folder and the settings. Archives are read
// back by the restore and by Info-ZIP's unzip and zipinfo (the format is
// what other ZIP programs read); refused and hostile archives are made with
// python's zipfile. Data folders and settings stores live in scratch
// folders.
#include "host/credentials/credentials.h"
#include "host/credentials/machinekey.h"
#include "stations/backuparchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {

const char kPatterns[] = "*.ini;*.csv;";

struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    return run;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry of a folder (hidden ones too, symlinks as links) with a hash
// of its content, to show that nothing changed.
QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QFileInfo info(path);
        QByteArray what = info.isSymLink() ? "link:" + info.symLinkTarget().toUtf8()
                          : info.isDir()   ? QByteArray("folder")
                                           : QCryptographicHash::hash(Read(path), QCryptographicHash::Sha1).toHex();
        entries.insert(QDir(folder).relativeFilePath(path), what);
    }
    return entries;
}

QMap<QString, QVariant> AllSettings(QSettings& settings)
{
    QMap<QString, QVariant> all;
    for (const QString& key : settings.allKeys())
        all.insert(key, settings.value(key));
    return all;
}

// An archive made by python's zipfile: entries {name, content} as they
// stand (no name is cleaned), stored or deflated.
void MakeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries, bool deflated = true)
{
    QJsonArray list;
    for (const auto& entry : entries)
        list.append(QJsonArray{entry.first, QString::fromLatin1(entry.second)});
    const QString script = QStringLiteral(
        "import json, sys, zipfile\n"
        "entries = json.loads(sys.argv[2])\n"
        "method = zipfile.ZIP_DEFLATED if sys.argv[3] == '1' else zipfile.ZIP_STORED\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as archive:\n"
        "    for name, content in entries:\n"
        "        info = zipfile.ZipInfo(name)\n"
        "        info.compress_type = method\n"
        "        archive.writestr(info, content.encode('latin-1'))\n");
    const ToolRun run = RunTool(QStringLiteral("/usr/bin/python3"),
                            {"-c", script, path, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)),
                             deflated ? "1" : "0"});
    ASSERT_EQ(run.exitCode, 0) << "python's zipfile";
}

// An archive made by python's zipfile of entries {name, size} whose
// content is size zero bytes, deflated (a large file in a small archive),
// and a settings copy with one key.
void MakeSizedZip(const QString& path, const QList<QPair<QString, qint64>>& entries)
{
    QJsonArray list;
    for (const auto& entry : entries)
        list.append(QJsonArray{entry.first, double(entry.second)});
    const QString script = QStringLiteral(
        "import json, sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as archive:\n"
        "    for name, size in json.loads(sys.argv[2]):\n"
        "        archive.writestr(name, bytes(int(size)))\n"
        "    archive.writestr('settings.ini.bak', '[Options]\\nSipUser=restored\\n')\n");
    const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    const ToolRun run = RunTool(QStringLiteral("/usr/bin/python3"), {"-c", script, path, json});
    ASSERT_EQ(run.exitCode, 0) << "python's zipfile";
}

// One entry of an archive made by MakeDamagedZip.
struct Damaged {
    Damaged(const QString& name, const QByteArray& content, bool deflated = true, const QByteArray& declared = {},
            bool garbled = false)
        : name(name), content(content), deflated(deflated), declared(declared), garbled(garbled)
    {
    }
    QString name;
    QByteArray content;  // what the archive holds
    bool deflated;
    QByteArray declared; // when set, the size and CRC the headers give instead
    bool garbled;        // the deflated data starts with a block type that does not exist
};

// An archive made by python's zipfile whose headers may lie about an
// entry (its size and CRC those of other bytes) or whose deflated data is
// no deflate stream; Info-ZIP's unzip -t finds either.
void MakeDamagedZip(const QString& path, const QList<Damaged>& entries)
{
    QJsonArray list;
    for (const Damaged& entry : entries)
        list.append(QJsonArray{entry.name, QString::fromLatin1(entry.content), entry.deflated,
                               entry.declared.isNull() ? QJsonValue() : QJsonValue(QString::fromLatin1(entry.declared)),
                               entry.garbled});
    const QString script = QStringLiteral(
        "import json, struct, sys, zipfile, zlib\n"
        "path, spec = sys.argv[1], json.load(open(sys.argv[2]))\n"
        "with zipfile.ZipFile(path, 'w') as archive:\n"
        "    for name, content, deflated, declared, garbled in spec:\n"
        "        info = zipfile.ZipInfo(name)\n"
        "        info.compress_type = zipfile.ZIP_DEFLATED if deflated else zipfile.ZIP_STORED\n"
        "        archive.writestr(info, content.encode('latin-1'))\n"
        "with zipfile.ZipFile(path) as archive:\n"
        "    infos = archive.infolist()\n"
        "data = bytearray(open(path, 'rb').read())\n"
        "central = struct.unpack_from('<I', data, len(data) - 22 + 16)[0]\n"
        "for (name, content, deflated, declared, garbled), info in zip(spec, infos):\n"
        "    local = info.header_offset\n"
        "    names, extra = struct.unpack_from('<HH', data, local + 26)\n"
        "    if garbled:\n"
        "        data[local + 30 + names + extra] = 0xFF\n"
        "    if declared is not None:\n"
        "        lie = declared.encode('latin-1')\n"
        "        struct.pack_into('<I', data, local + 14, zlib.crc32(lie))\n"
        "        struct.pack_into('<I', data, local + 22, len(lie))\n"
        "        struct.pack_into('<I', data, central + 16, zlib.crc32(lie))\n"
        "        struct.pack_into('<I', data, central + 24, len(lie))\n"
        "    n, m, k = struct.unpack_from('<HHH', data, central + 28)\n"
        "    central += 46 + n + m + k\n"
        "open(path, 'wb').write(data)\n");
    // A list of thousands of entries is longer than one argument may be.
    const QString specPath = path + ".json";
    Write(specPath, QJsonDocument(list).toJson(QJsonDocument::Compact));
    const ToolRun run = RunTool(QStringLiteral("/usr/bin/python3"), {"-c", script, path, specPath});
    QFile::remove(specPath);
    ASSERT_EQ(run.exitCode, 0) << "python's zipfile";
}

class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = folder.filePath("data") + "/";
        store = std::make_unique<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
        store->setValue("Options/AutoCheckUpdates", "true");
        store->setValue("Options/SipUser", QString::fromUtf8("Reporterin Jürgens"));
        store->setValue("Geometry/Main", QRect(10, 20, 300, 400));
        store->setValue("Update check/lastversion", "4.2.2");
        store->setValue("top", "42");
        store->sync();
        original = AllSettings(*store);
    }

    void MakeDataFolder()
    {
        Write(data + "Phonebooks/local.csv", "\"Name\",\"Address\"\r\n\"Studio Köln\",\"koeln.test:5004\"\r\n");
        Write(data + "Phonebooks/URI.csv", "\"Name\",\"Address\"\r\n\"Echo\",\"sip:echo@echo.test\"\r\n");
        Write(data + "a.ini", "[General]\nx=1\n");
        Write(data + "b.wav", QByteArray(4096, '\x11'));
    }

    std::unique_ptr<BackupArchive> Archive()
    {
        auto archive = std::make_unique<BackupArchive>(QLatin1String(kPatterns));
        archive->DataDirectory = data;
        archive->SettingsStore = store.get();
        return archive;
    }

    QStringList Entries(const QString& archive) const
    {
        const ToolRun run = RunTool("unzip", {"-Z1", archive});
        EXPECT_EQ(run.exitCode, 0) << "unzip -Z1 " << archive.toStdString();
        return QString::fromUtf8(run.output).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    QString data;
    std::unique_ptr<QSettings> store;
    QMap<QString, QVariant> original;
};

TEST_F(Backup, PatternsAlwaysHoldBak)
{
    EXPECT_EQ(BackupArchive(kPatterns).Patterns(), QStringList({"*.ini", "*.csv", "*.bak"}));
    BackupArchive archive(kPatterns);
    const struct {
        const char* name;
        bool matches;
    } cases[] = {{"local.csv", true}, {"LOCAL.CSV", true}, {"a.Ini", true}, {"settings.ini.bak", true},
                 {"b.wav", false}, {"csv", false},        {"local.csv.tmp", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(archive.Matches(c.name), c.matches) << c.name;
}

// The matching files and the settings copy, deflated, UTF-8 names flagged,
// readable by Info-ZIP, and for the user alone.
TEST_F(Backup, HoldsTheMatchingFilesAndTheSettings)
{
    MakeDataFolder();
    Write(data + ".hidden/secret.csv", "x");
    Write(data + "Phonebooks/.lock.csv", "x");
    const QString archivePath = folder.filePath("Backup.zip");
    auto archive = Archive();
    ASSERT_TRUE(archive->Backup(archivePath)) << archive->errorText.toStdString();
    EXPECT_TRUE(archive->errorText.isEmpty());

    EXPECT_EQ(Entries(archivePath),
              QStringList({"Phonebooks/URI.csv", "Phonebooks/local.csv", "a.ini", "settings.ini.bak"}));
    EXPECT_EQ(RunTool("unzip", {"-tq", archivePath}).exitCode, 0) << "unzip -t";
    const QString listing = QString::fromUtf8(RunTool("zipinfo", {archivePath}).output);
    EXPECT_EQ(listing.count("defN"), 4) << listing.toStdString();

    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(archivePath).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // No half-written archive or settings copy is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"Backup.zip", "settings.ini"}));

    // The settings copy as Info-ZIP extracts it holds every key.
    const QString unpacked = folder.filePath("unpacked");
    ASSERT_EQ(RunTool("unzip", {"-q", archivePath, "-d", unpacked}).exitCode, 0);
    QSettings copy(unpacked + "/settings.ini.bak", QSettings::IniFormat);
    EXPECT_EQ(AllSettings(copy), original);
    EXPECT_EQ(Read(unpacked + "/Phonebooks/local.csv"), Read(data + "Phonebooks/local.csv"));
}

// Names beyond ASCII carry the UTF-8 flag: Info-ZIP shows them as they are.
TEST_F(Backup, NamesAreUtf8)
{
    MakeDataFolder();
    const QString name = QString::fromUtf8("Phonebooks/Studios Köln und Zürich.csv");
    Write(data + name, "x");
    const QString archivePath = folder.filePath("Backup.zip");
    auto archive = Archive();
    ASSERT_TRUE(archive->Backup(archivePath)) << archive->errorText.toStdString();
    EXPECT_TRUE(Entries(archivePath).contains(name)) << Entries(archivePath).join(" | ").toStdString();
    const ToolRun flags = RunTool(QStringLiteral("/usr/bin/python3"),
                                  {"-c",
                                   "import sys, zipfile\n"
                                   "print(all(i.flag_bits & 0x800 for i in zipfile.ZipFile(sys.argv[1]).infolist()))",
                                   archivePath});
    EXPECT_EQ(flags.output.trimmed(), "True") << "every name flagged UTF-8";
}

// A backup into a folder that is missing makes it; a second backup replaces
// the first; a failed one leaves the older archive as it was.
TEST_F(Backup, MissingFolderAndAnOlderArchive)
{
    MakeDataFolder();
    const QString archivePath = folder.filePath("new/deeper/Backup.zip");
    auto archive = Archive();
    ASSERT_TRUE(archive->Backup(archivePath)) << archive->errorText.toStdString();
    EXPECT_EQ(Entries(archivePath).size(), 4);

    QFile::remove(data + "a.ini");
    ASSERT_TRUE(Archive()->Backup(archivePath));
    EXPECT_EQ(Entries(archivePath), QStringList({"Phonebooks/URI.csv", "Phonebooks/local.csv", "settings.ini.bak"}));

    // A store without keys: the backup fails and says so.
    const QByteArray before = Read(archivePath);
    QSettings empty(folder.filePath("empty.ini"), QSettings::IniFormat);
    auto failing = Archive();
    failing->SettingsStore = &empty;
    EXPECT_FALSE(failing->Backup(archivePath));
    EXPECT_TRUE(failing->errorText.startsWith("Cannot create settings ")) << failing->errorText.toStdString();
    EXPECT_EQ(Read(archivePath), before);
    EXPECT_EQ(QDir(folder.filePath("new/deeper")).entryList(QDir::Files | QDir::Hidden), QStringList({"Backup.zip"}));

    // A place where no file can be made.
    Write(folder.filePath("plainfile"), "x");
    auto blocked = Archive();
    EXPECT_FALSE(blocked->Backup(folder.filePath("plainfile/Backup.zip")));
    EXPECT_EQ(blocked->errorText, "Cannot create archive " + folder.filePath("plainfile/Backup.zip"));
}

// A backup restores into an empty data folder: the files byte for byte and
// every key with its value; the store holds nothing else afterwards.
TEST_F(Backup, RestoresIntoAnEmptyDataFolder)
{
    MakeDataFolder();
    const QString archivePath = folder.filePath("Backup.zip");
    ASSERT_TRUE(Archive()->Backup(archivePath));
    const QMap<QString, QByteArray> files = {
        {"Phonebooks/local.csv", Read(data + "Phonebooks/local.csv")},
        {"Phonebooks/URI.csv", Read(data + "Phonebooks/URI.csv")},
        {"a.ini", Read(data + "a.ini")},
    };

    data = folder.filePath("another/data") + "/";
    store->clear();
    store->setValue("Options/SipUser", "someone else");
    store->setValue("only/here", 1);
    auto archive = Archive();
    ASSERT_TRUE(archive->Restore(archivePath)) << archive->errorText.toStdString();
    for (auto file = files.begin(); file != files.end(); ++file)
        EXPECT_EQ(Read(data + file.key()), file.value()) << file.key().toStdString();
    EXPECT_FALSE(QFile::exists(data + "b.wav"));
    EXPECT_FALSE(QFile::exists(data + "settings.ini.bak")) << "the settings copy is removed";
    // The phonebooks hold station passwords: what the restore made is the owner's alone.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& made : {data, data + "Phonebooks"})
        EXPECT_EQ(QFileInfo(made).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  ownerOnly)
            << made.toStdString();
    EXPECT_EQ(QFileInfo(data + "Phonebooks/local.csv").permissions() &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(AllSettings(*store), original);
    QSettings reread(folder.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(AllSettings(reread), original) << "written to disk";
}

// Archives that are no backup of this program, and hostile ones, are
// refused before anything is written: the data folder, the folder around it
// and the settings stay as they were.
TEST_F(Backup, RefusedArchivesChangeNothing)
{
    MakeDataFolder();
    const QByteArray csv = "\"Name\",\"Address\"\r\n";
    const QPair<QString, QByteArray> phonebook{"Phonebooks/local.csv", "\"replaced\"\r\n"};
    const QPair<QString, QByteArray> settings{"settings.ini.bak", "[Options]\nSipUser=intruder\n"};
    auto leadsOut = [](const QString& name) {
        return "Corrupt zip archive\n" + name + " leads out of the data folder: nothing restored.";
    };
    const struct {
        const char* what;
        QList<QPair<QString, QByteArray>> entries;
        const char* rawFile; // instead of entries: a file that is no archive
        QString error;
    } cases[] = {
        {"no phonebooks", {{"a.ini", "x"}, settings}, nullptr, "Not a zuvo backup archive !"},
        {"no archive", {}, "just some text, no archive", "No Files in the archive !?"},
        {"empty file", {}, "", "No Files in the archive !?"},
        {"climbs out", {phonebook, {"../evil.csv", csv}, settings}, nullptr, leadsOut("../evil.csv")},
        {"climbs out later", {phonebook, {"Phonebooks/../../evil.csv", csv}}, nullptr,
         leadsOut("Phonebooks/../../evil.csv")},
        {"absolute", {phonebook, {folder.filePath("evil.csv"), csv}}, nullptr, leadsOut(folder.filePath("evil.csv"))},
        {"backslashes", {phonebook, {"Phonebooks\\..\\..\\evil.csv", csv}}, nullptr,
         leadsOut("Phonebooks\\..\\..\\evil.csv")},
        {"drive letter", {phonebook, {"C:/evil.csv", csv}}, nullptr, leadsOut("C:/evil.csv")},
        {"a folder entry that climbs out", {phonebook, {"Phonebooks/../../", ""}}, nullptr,
         leadsOut("Phonebooks/../../")},
    };
    const QString archivePath = folder.filePath("Backup_hostile.zip");
    for (const auto& c : cases) {
        if (c.rawFile)
            Write(archivePath, c.rawFile);
        else
            MakeZip(archivePath, c.entries);
        const QMap<QString, QByteArray> around = Snapshot(folder.path());
        auto archive = Archive();
        EXPECT_FALSE(archive->Restore(archivePath)) << c.what;
        EXPECT_EQ(archive->errorText, c.error) << c.what;
        EXPECT_EQ(Snapshot(folder.path()), around) << c.what;
        EXPECT_EQ(AllSettings(*store), original) << c.what;
    }
}

// An archive whose files would be larger than the program takes (one
// larger than a phonebook can be, or all together over 64 MiB) is refused
// before anything is written, from its directory's sizes.
TEST_F(Backup, OversizedArchivesAreRefusedBeforeWriting)
{
    MakeDataFolder();
    constexpr qint64 kMiB = 1024 * 1024;
    const struct {
        const char* what;
        QList<QPair<QString, qint64>> entries;
        QString error; // empty: restored
    } cases[] = {
        {"a phonebook of 16 MiB and a byte", {{"Phonebooks/big.csv", 16 * kMiB + 1}},
         "Phonebooks/big.csv would be 17 MiB, larger than a phonebook can be (16 MiB): nothing restored."},
        {"a settings file of 40 MiB", {{"Phonebooks/local.csv", 10}, {"a.ini", 40 * kMiB}},
         "a.ini would be 40 MiB, larger than a phonebook can be (16 MiB): nothing restored."},
        // With the settings copy a little short of 75 MiB.
        {"five phonebooks of almost 15 MiB",
         {{"Phonebooks/1.csv", 15 * kMiB - 1024}, {"Phonebooks/2.csv", 15 * kMiB - 1024},
          {"Phonebooks/3.csv", 15 * kMiB - 1024}, {"Phonebooks/4.csv", 15 * kMiB - 1024},
          {"Phonebooks/5.csv", 15 * kMiB - 1024}},
         "The files of the archive would take 75 MiB, more than a backup holds (64 MiB): nothing restored."},
        // A skipped file counts for nothing.
        {"a large file a backup never holds", {{"Phonebooks/local.csv", 10}, {"video.mp4", 40 * kMiB}}, ""},
    };
    const QString archivePath = folder.filePath("Backup_large.zip");
    for (const auto& c : cases) {
        MakeSizedZip(archivePath, c.entries);
        EXPECT_LT(QFileInfo(archivePath).size(), 1024 * 1024) << c.what;
        const QMap<QString, QByteArray> around = Snapshot(data);
        auto archive = Archive();
        archive->Restore(archivePath);
        if (c.error.isEmpty()) {
            EXPECT_EQ(Read(data + "Phonebooks/local.csv"), QByteArray(10, '\0')) << c.what;
            EXPECT_FALSE(QFile::exists(data + "video.mp4")) << c.what;
            EXPECT_EQ(store->value("Options/SipUser").toString(), "restored") << c.what;
            continue;
        }
        EXPECT_EQ(archive->errorText, c.error) << c.what;
        EXPECT_EQ(Snapshot(data), around) << c.what;
        EXPECT_EQ(AllSettings(*store), original) << c.what;
    }
}

// Folder entries and files a backup never holds (a backup unpacked and
// packed again, with what else lay in the folder) are skipped and named;
// the rest is restored.
TEST_F(Backup, FolderEntriesAndForeignFilesAreSkipped)
{
    MakeDataFolder();
    const QString archivePath = folder.filePath("Backup.zip");
    ASSERT_TRUE(Archive()->Backup(archivePath));
    const QByteArray local = Read(data + "Phonebooks/local.csv");
    // Unpacked, a file added, and packed again with zip -r.
    const QString unpacked = folder.filePath("unpacked");
    ASSERT_EQ(RunTool("unzip", {"-q", archivePath, "-d", unpacked}).exitCode, 0);
    Write(unpacked + "/Phonebooks/run.sh", "#!/bin/sh\n");
    const QString repacked = folder.filePath("Repacked.zip");
    QProcess zip;
    zip.setWorkingDirectory(unpacked);
    zip.start("zip", {"-q", "-r", repacked, "."});
    ASSERT_TRUE(zip.waitForFinished(60000));
    ASSERT_EQ(zip.exitCode(), 0);
    ASSERT_TRUE(Entries(repacked).contains("Phonebooks/")) << "zip -r writes folder entries";

    const struct {
        const char* what;
        QString archive;
        QList<QPair<QString, QByteArray>> entries; // made by python, when no archive is named
        QString notice;
    } cases[] = {
        {"packed again", repacked, {}, "Not restored (no part of a backup): Phonebooks/, Phonebooks/run.sh"},
        {"a program and a folder",
         folder.filePath("Made.zip"),
         {{"Phonebooks/", ""}, {"Phonebooks/local.csv", local}, {".bashrc", "x"}, {"settings.ini.bak", "[a]\nb=1\n"}},
         "Not restored (no part of a backup): Phonebooks/, .bashrc"},
    };
    for (const auto& c : cases) {
        if (!c.entries.isEmpty())
            MakeZip(c.archive, c.entries);
        ASSERT_TRUE(QFile::remove(data + "Phonebooks/local.csv"));
        auto archive = Archive();
        EXPECT_TRUE(archive->Restore(c.archive)) << c.what << ": " << archive->errorText.toStdString();
        EXPECT_EQ(archive->noticeText, c.notice) << c.what;
        EXPECT_EQ(Read(data + "Phonebooks/local.csv"), local) << c.what;
        EXPECT_FALSE(QFile::exists(data + "Phonebooks/run.sh")) << c.what;
        EXPECT_FALSE(QFile::exists(data + ".bashrc")) << c.what;
    }
}

// Credentials are scrambled with a key of the computer that stored them: a
// backup restored on another computer brings them garbled, and the restore
// names each one to be entered again (the stored values stay as they came).
TEST_F(Backup, CredentialsFromAnotherComputerAreNamed)
{
    MakeDataFolder();
    MachineKeySource here;
    here.machineId = "00112233445566778899aabbccddeeff";
    MachineKeySource there;
    there.machineId = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    const struct {
        const char* what;
        MachineKeySource restoredOn;
        QString notice;
    } cases[] = {
        {"the same computer", here, ""},
        {"another computer", there,
         "These credentials were stored on another computer and must be entered again: SIP account: user, "
         "SIP account: password, Phonebook account: password, SIP identity Studio: password"},
    };
    const QString archivePath = folder.filePath("Backup.zip");
    for (const auto& c : cases) {
        SetMachineIdentifier(here);
        store->setValue("Options/eDefaultUser", ScrambleCredential("reporter.koeln"));
        store->setValue("Options/eDefaultPassword", ScrambleCredential("S3cret-Passw0rd!"));
        store->setValue("Options/epbPassword", ScrambleCredential("phonebook-pass"));
        store->setValue("Options/epbUser", ""); // nothing stored: nothing to enter again
        store->setValue("Options/SIP/NrExtraIdentities", 1);
        store->setValue("Options/SIP/Server0",
                        "Studio,sip.test,Studio,," + ScrambleCredential("identity-password"));
        const QMap<QString, QVariant> stored = AllSettings(*store);
        ASSERT_TRUE(Archive()->Backup(archivePath));

        SetMachineIdentifier(c.restoredOn);
        store->clear();
        auto archive = Archive();
        EXPECT_TRUE(archive->Restore(archivePath)) << c.what << ": " << archive->errorText.toStdString();
        EXPECT_EQ(archive->noticeText, c.notice) << c.what;
        EXPECT_EQ(AllSettings(*store), stored) << c.what;
    }
    SetMachineIdentifier(here);
}

// A symlink where an entry lands is replaced, never written through; a
// symlinked folder that leads out of the data folder refuses the archive.
TEST_F(Backup, SymlinksAreNeverWrittenThrough)
{
    MakeDataFolder();
    const QString archivePath = folder.filePath("Backup.zip");
    ASSERT_TRUE(Archive()->Backup(archivePath));
    const QByteArray local = Read(data + "Phonebooks/local.csv");

    const QString victim = folder.filePath("victim.csv");
    Write(victim, "precious");
    ASSERT_TRUE(QFile::remove(data + "Phonebooks/local.csv"));
    ASSERT_TRUE(QFile::link(victim, data + "Phonebooks/local.csv"));
    auto archive = Archive();
    ASSERT_TRUE(archive->Restore(archivePath)) << archive->errorText.toStdString();
    EXPECT_FALSE(QFileInfo(data + "Phonebooks/local.csv").isSymLink());
    EXPECT_EQ(Read(data + "Phonebooks/local.csv"), local);
    EXPECT_EQ(Read(victim), "precious");

    // The phonebook folder itself a link to a folder elsewhere.
    const QString elsewhere = folder.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QDir(data + "Phonebooks").removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, data + "Phonebooks"));
    const QMap<QString, QByteArray> around = Snapshot(folder.path());
    auto refused = Archive();
    EXPECT_FALSE(refused->Restore(archivePath));
    EXPECT_EQ(refused->errorText,
              "Corrupt zip archive\nPhonebooks/URI.csv leads out of the data folder: nothing restored.");
    EXPECT_EQ(Snapshot(folder.path()), around);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// Without a data folder nothing is restored anywhere.
TEST_F(Backup, WithoutADataFolderNothingIsRestored)
{
    MakeDataFolder();
    const QString archivePath = folder.filePath("Backup.zip");
    ASSERT_TRUE(Archive()->Backup(archivePath));
    const QMap<QString, QByteArray> around = Snapshot(folder.path());
    data.clear();
    auto archive = Archive();
    EXPECT_FALSE(archive->Restore(archivePath));
    EXPECT_EQ(archive->errorText, "Corrupt zip archive");
    EXPECT_EQ(Snapshot(folder.path()), around);
    EXPECT_FALSE(QFile::exists("/Phonebooks/local.csv"));
    EXPECT_FALSE(QFile::exists("Phonebooks/local.csv"));
    EXPECT_EQ(AllSettings(*store), original);
}

// An archive with an entry that is not whole (its data ends before the
// size its headers give, or does not match their CRC, or is no deflate
// stream), or that holds no usable settings copy, restores nothing: the
// data folder (or its absence) and the settings stay as they were, whatever
// came before the fault in the archive, and the error names the fault.
TEST_F(Backup, DamagedArchivesRestoreNothing)
{
    QByteArray stations = "\"Name\",\"Address\"\r\n";
    for (int i = 0; i < 400; ++i)
        stations += "\"Studio " + QByteArray::number(i) + "\",\"studio" + QByteArray::number(i) + ".test:5004\"\r\n";
    const QByteArray quarter = stations.left(stations.size() / 4);
    QByteArray flipped = stations;
    flipped[flipped.size() / 2] = 'X';
    const Damaged uri{"Phonebooks/URI.csv", "\"Name\",\"Address\"\r\n\"new\",\"sip:new@x.test\"\r\n"};
    const Damaged ini{"a.ini", "[General]\nx=2\n"};
    const Damaged settings{"settings.ini.bak", "[Options]\nSipUser=restored\n"};
    QList<Damaged> manyWithoutSettings;
    for (int i = 0; i < 400; ++i)
        manyWithoutSettings << Damaged{QStringLiteral("Phonebooks/p%1.csv").arg(i), "\"Name\"\r\n"};
    QList<Damaged> tooMany;
    for (int i = 0; i < 20000; ++i)
        tooMany << Damaged{QStringLiteral("Phonebooks/p%1.csv").arg(i), "x"};

    const QString local = "Phonebooks/local.csv";
    const QString corrupt = "Corrupt zip archive\n" + local + " is damaged ";
    const struct {
        const char* what;
        QList<Damaged> entries;
        QString error; // %1: the data folder
    } cases[] = {
        {"deflated data ends at a quarter",
         {uri, {local, quarter, true, stations}, ini, settings},
         corrupt + QStringLiteral("(its data ends after %1 of its %2 bytes): nothing restored.")
                       .arg(quarter.size())
                       .arg(stations.size())},
        {"stored data ends at a quarter",
         {uri, ini, {local, quarter, false, stations}, settings},
         corrupt + QStringLiteral("(its data ends after %1 of its %2 bytes): nothing restored.")
                       .arg(quarter.size())
                       .arg(stations.size())},
        {"a byte changed", {uri, {local, flipped, false, stations}, settings},
         corrupt + "(its data does not match its checksum): nothing restored."},
        {"no deflate stream", {uri, ini, settings, {local, stations, true, {}, true}},
         corrupt + "(its data cannot be read): nothing restored."},
        {"the settings copy damaged", {uri, {"settings.ini.bak", "[a]\n", true, "[a]\nb=1\n"}},
         "Corrupt zip archive\nsettings.ini.bak is damaged (its data ends after 4 of its 8 bytes): nothing restored."},
        {"no settings copy", manyWithoutSettings, "Cannot restore settings from %1"},
        {"an empty settings copy", {uri, ini, {"settings.ini.bak", ""}}, "Cannot restore settings from %1"},
        {"20000 entries without a settings copy", tooMany,
         "The archive holds more entries than a backup holds (4096): nothing restored."},
    };
    const QString archivePath = folder.filePath("Backup_damaged.zip");
    for (const auto& c : cases) {
        MakeDamagedZip(archivePath, c.entries);
        // Into the data folder as it is, and into one not yet made.
        for (const QString& into : {folder.filePath("data") + "/", folder.filePath("new/data") + "/"}) {
            SCOPED_TRACE(std::string(c.what) + " into " + into.toStdString());
            data = into;
            if (into == folder.filePath("data") + "/")
                MakeDataFolder();
            const QMap<QString, QByteArray> around = Snapshot(folder.path());
            auto archive = Archive();
            EXPECT_FALSE(archive->Restore(archivePath));
            EXPECT_EQ(archive->errorText, c.error.contains("%1") ? c.error.arg(data) : c.error);
            EXPECT_EQ(Snapshot(folder.path()), around);
            EXPECT_FALSE(QFileInfo::exists(folder.filePath("new"))) << "no folder is left behind";
            EXPECT_EQ(AllSettings(*store), original);
        }
    }
    // Info-ZIP finds the same damage.
    MakeDamagedZip(archivePath, {uri, {local, quarter, true, stations}, settings});
    EXPECT_NE(RunTool("unzip", {"-tq", archivePath}).exitCode, 0);
    // Made whole, the same archive restores.
    MakeDamagedZip(archivePath, {uri, {local, stations}, ini, settings});
    data = folder.filePath("data") + "/";
    auto archive = Archive();
    EXPECT_TRUE(archive->Restore(archivePath)) << archive->errorText.toStdString();
    EXPECT_EQ(Read(data + local), stations);
    EXPECT_EQ(Read(data + "a.ini"), ini.content);
    EXPECT_EQ(store->allKeys(), QStringList({"Options/SipUser"}));
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"Phonebooks", "a.ini", "b.wav"}))
        << "nothing of the unpacking is left";
}

// What stands in the way once the archive is read (an entry of its
// directory that cannot be read, a file where the data folder or a
// phonebook folder goes, a folder where a file goes) refuses the restore
// whole and names the place and the system's reason.
TEST_F(Backup, ObstaclesInTheWayRestoreNothing)
{
    const QPair<QString, QByteArray> local{"Phonebooks/local.csv", "\"Name\"\r\n\"new\",\"new.test\"\r\n"};
    const QPair<QString, QByteArray> ini{"a.ini", "[General]\nx=2\n"};
    const QPair<QString, QByteArray> settings{"settings.ini.bak", "[Options]\nSipUser=restored\n"};
    const struct {
        const char* what;
        QString data;          // the data folder, in the test's folder
        QString file;          // a plain file put there, in the test's folder
        QString folder;        // an empty folder put there, in the test's folder
        bool unreadableSecond; // the second entry's header in the directory spoilt
        QString error;         // %1: the data folder
    } cases[] = {
        {"an unreadable entry", "data/", "", "", true,
         "Corrupt zip archive\nEntry 2 of the archive cannot be read: nothing restored."},
        {"a file where the data folder goes", "plain/data/", "plain", "", false, "Cannot write %1: Not a directory"},
        {"a file where the phonebooks go", "data/", "data/Phonebooks", "", false,
         "Cannot write %1Phonebooks/local.csv: File exists"},
        {"a folder where a file goes", "data/", "", "data/a.ini", false, "Cannot write %1a.ini: Is a directory"},
    };
    const QString archivePath = folder.filePath("Backup_obstacles.zip");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeZip(archivePath, {local, ini, settings});
        if (c.unreadableSecond) {
            QByteArray bytes = Read(archivePath);
            const int first = bytes.indexOf("PK\x01\x02");
            const int second = bytes.indexOf("PK\x01\x02", first + 1);
            ASSERT_GT(second, first);
            bytes[second + 2] = 'x';
            Write(archivePath, bytes);
        }
        QDir(folder.filePath("data")).removeRecursively();
        QFile::remove(folder.filePath("plain"));
        data = folder.filePath(c.data);
        if (c.data == "data/")
            MakeDataFolder();
        if (!c.file.isEmpty()) {
            QDir(folder.filePath(c.file)).removeRecursively();
            Write(folder.filePath(c.file), "a file");
        }
        if (!c.folder.isEmpty()) {
            QFile::remove(folder.filePath(c.folder));
            QDir().mkpath(folder.filePath(c.folder));
        }
        const QMap<QString, QByteArray> around = Snapshot(folder.path());
        auto archive = Archive();
        EXPECT_FALSE(archive->Restore(archivePath));
        EXPECT_EQ(archive->errorText, c.error.contains("%1") ? c.error.arg(data) : c.error);
        EXPECT_EQ(Snapshot(folder.path()), around);
        EXPECT_EQ(AllSettings(*store), original);
    }
}

TEST_F(Backup, CopySettingsAndCopyFile)
{
    QSettings empty(folder.filePath("empty.ini"), QSettings::IniFormat);
    QSettings target(folder.filePath("target.ini"), QSettings::IniFormat);
    EXPECT_FALSE(BackupArchive::CopySettings(&empty, &target));
    EXPECT_TRUE(target.allKeys().isEmpty());
    EXPECT_TRUE(BackupArchive::CopySettings(store.get(), &target));
    EXPECT_EQ(AllSettings(target), original);

    const QString from = folder.filePath("from.csv");
    const QString to = folder.filePath("to.csv");
    Write(from, "new");
    Write(to, "old");
    EXPECT_TRUE(BackupArchive::CopyFile(from, to));
    EXPECT_EQ(Read(to), "new");
    EXPECT_TRUE(BackupArchive::CopyFile(from, from));
    EXPECT_EQ(Read(from), "new");
}

} // namespace
