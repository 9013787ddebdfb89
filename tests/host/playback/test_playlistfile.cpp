// Writing playlists: what lands on disk, what reads back, and the lists that
// must never be written because an item's path did not fit.
#include "host/playback/playlistfile.h"
#include "netbench/wavio.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// 800 zero samples at 8000 Hz mono, the 800 used as every item's total; the folder is created
// first because names may hold subfolders.
void MakeWav(const QString& path)
{
    netbench::WavAudio audio;
    audio.rate = 8000;
    audio.channels = 1;
    audio.samples.assign(800, 0);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(netbench::WriteWav(path.toStdString(), audio, 16)) << path.toStdString();
}

struct ItemSpec {
    // Also gives the expected path, made absolute against the folder it is read from.
    QString name; // relative to the test folder
    QString friendly;
    int32_t total;
    std::vector<FilePart> parts;
};

// Items owning their parts, freed at the end of the test.
struct Items {
    std::vector<PlaylistItem> list;
    ~Items()
    {
        for (PlaylistItem& item : list)
            PlaylistItemClear(&item);
    }
};

// Builds items as a caller would: absolute local paths, UTF-16 friendly names, the spec's total
// and parts.
void Fill(Items& out, const QDir& folder, const std::vector<ItemSpec>& specs)
{
    out.list.resize(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        PlaylistItem& item = out.list[i];
        const QByteArray local = folder.absoluteFilePath(specs[i].name).toLocal8Bit();
        // A path of kItemPathSize bytes or more is not copied at all.
        if (local.size() < kItemPathSize)
            std::memcpy(item.path, local.constData(), size_t(local.size()));
        // Copies size() UTF-16 units of 2 bytes each, without a terminator.
        std::memcpy(item.friendlyName, specs[i].friendly.utf16(), size_t(specs[i].friendly.size()) * 2);
        item.totalSamples = specs[i].total;
        item.partCount = int32_t(specs[i].parts.size());
        // One element more than the parts, so an item with no parts still gets an array.
        item.parts = new FilePart[specs[i].parts.size() + 1];
        std::copy(specs[i].parts.begin(), specs[i].parts.end(), item.parts);
    }
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // An unopenable file reads as empty bytes, so a check on its contents fails instead of
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A non-ASCII file name for the encoding case.
const QString kCologne = QString::fromUtf8("K\xc3\xb6ln \xd0\x98\xd0\xbd\xd1\x82\xd0\xb5\xd1\x80\xd0\xb2\xd1\x8c\xd1\x8e.wav");

} // namespace

TEST(PlaylistFile, WritesWhatReadsBack)
{
    struct Case {
        const char* name;
        std::vector<ItemSpec> written;
        // SetItems with the list's own items, only the first n of them.
        int rewriteWith;    // -1: no rewrite; else SetItems with the first n items
        bool moveFolder;    // the playlist moves to another folder with its files
        // Settings keys and their string values as a QSettings reader sees them in the written
        // file.
        std::map<QString, QString> rawKeys; // keys as the file holds them
        int readCount;
        std::vector<ItemSpec> read; // names relative to the (moved) folder
    };
    const Case cases[] = {
        {"three parts read back as one",
         {{"a.wav", "A", 800, {{10, 20}, {30, 40}, {50, 60}}}},
         -1, false,
         {{"item_0/part_2/start", "50"}, {"item_0/part_2/end", "60"}},
         1, {{"a.wav", "A", 800, {{10, 20}}}}},
        {"no parts read as the whole file",
         {{"a.wav", "", 800, {}}},
         -1, false, {{"item_0/friendly-name", ""}},
         1, {{"a.wav", "", 800, {{0, 800}}}}},
        {"own folder: bare names, readable after a move",
         {{"a.wav", "", 800, {{0, 800}}}, {"sub/b.wav", "B", 800, {{1, 2}}}},
         -1, true,
         {{"size/size", "2"}, {"item_0/name", "a.wav"}, {"item_1/name", "sub/b.wav"}},
         2, {{"a.wav", "", 800, {{0, 800}}}, {"sub/b.wav", "B", 800, {{1, 2}}}}},
        {"rewrite with fewer items leaves the old groups",
         {{"a.wav", "", 800, {{0, 1}}}, {"b.wav", "", 800, {{0, 2}}}, {"c.wav", "", 800, {{0, 3}}}},
         1, false,
         {{"size/size", "1"}, {"item_2/name", "c.wav"}},
         1, {{"a.wav", "", 800, {{0, 1}}}}},
        {"non-ASCII names and friendly names with commas",
         {{kCologne, QString::fromUtf8("Take 1, K\xc3\xb6ln, \"live\""), 800, {{0, 800}}}},
         -1, false,
         {{"item_0/name", kCologne}},
         1, {{kCologne, QString::fromUtf8("Take 1, K\xc3\xb6ln, \"live\""), 800, {{0, 800}}}}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QDir folder(dir.path() + "/list");
        for (const ItemSpec& spec : c.written)
            MakeWav(folder.absoluteFilePath(spec.name));
        Items items;
        Fill(items, folder, c.written);
        const QString listPath = folder.absoluteFilePath("show.lpl");
        {
            PlaylistFile list;
            ASSERT_TRUE(list.Create(listPath, items.list.data(), int32_t(items.list.size()))) << c.name;
            if (c.rewriteWith >= 0) {
                ASSERT_TRUE(list.SetItems(list.items, c.rewriteWith)) << c.name;
            }
        }
        // QSettings writes a nested key of an INI group with a backslash, so this finds the first
        // part's key only when parts were written.
        EXPECT_EQ(FileBytes(listPath).contains("part_0\\start"), !c.written[0].parts.empty()) << c.name;
        QDir readFolder = folder;
        if (c.moveFolder) {
            // Renames the folder holding the list and its files, so reading must resolve bare
            // names against the new folder.
            ASSERT_TRUE(QDir().rename(folder.path(), dir.path() + "/moved")) << c.name;
            readFolder = QDir(dir.path() + "/moved");
        }
        const QString readPath = readFolder.absoluteFilePath("show.lpl");
        {
            QSettings raw(readPath, QSettings::IniFormat);
            for (const auto& key : c.rawKeys)
                EXPECT_EQ(raw.value(key.first).toString(), key.second) << c.name << " " << key.first.toStdString();
        }
        PlaylistFile reader;
        // Each expected item reads back with one part, whether zero, one or three were written.
        ASSERT_EQ(reader.Read(readPath, false), c.readCount) << c.name;
        for (int i = 0; i < c.readCount; ++i) {
            const ItemSpec& want = c.read[size_t(i)];
            const PlaylistItem& got = reader.items[i];
            EXPECT_EQ(QString::fromLocal8Bit(got.path), readFolder.absoluteFilePath(want.name)) << c.name;
            EXPECT_EQ(QString::fromUtf16(got.friendlyName), want.friendly) << c.name;
            EXPECT_EQ(got.totalSamples, want.total) << c.name;
            ASSERT_EQ(got.partCount, 1) << c.name;
            EXPECT_EQ(got.parts[0].start, want.parts[0].start) << c.name;
            EXPECT_EQ(got.parts[0].end, want.parts[0].end) << c.name;
        }
    }
}

// A path past the item's 255 bytes reads as empty: the list is never written
// back (its empty name would end every later read), and no item is renamed
// to a path that does not fit.
TEST(PlaylistFile, PathsThatDoNotFitAreNeverWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Cyrillic takes two bytes a letter: 100 letters in two folders pass 255.
    const QString deep = QString(100, QChar(0x0418)) + "/" + QString(100, QChar(0x0418)) + "/x.wav";
    const QString longPath = QDir(dir.path()).absoluteFilePath(deep);
    ASSERT_GE(longPath.toLocal8Bit().size(), kItemPathSize);
    MakeWav(longPath);
    MakeWav(dir.filePath("a.wav"));
    const QString listPath = dir.filePath("show.lpl");
    {
        QSettings list(listPath, QSettings::IniFormat);
        list.setValue("size/size", 2);
        list.setValue("item_0/name", "a.wav");
        list.setValue("item_0/total", 800);
        list.setValue("item_1/name", deep);
        list.setValue("item_1/total", 800);
    }
    const QByteArray before = FileBytes(listPath);

    PlaylistFile list;
    // Both items are read; the long one only loses its path.
    ASSERT_EQ(list.Read(listPath, false), 2);
    EXPECT_EQ(list.items[1].path[0], '\0');
    EXPECT_FALSE(list.Write());
    // Refusal also leaves the count at 2.
    EXPECT_FALSE(list.SetItems(list.items, list.count));
    EXPECT_EQ(list.count, 2);
    const QString copyPath = dir.filePath("copy.lpl");
    // Create refuses before making any file, and the original keeps every byte.
    EXPECT_FALSE(list.Create(copyPath, list.items, list.count));
    EXPECT_FALSE(QFile::exists(copyPath));
    EXPECT_EQ(FileBytes(listPath), before);

    // Renaming: refused past 255 bytes with the item unchanged; an unknown
    // path is not found; a fitting one renames every matching item.
    const QString a = dir.filePath("a.wav");
    // The refused rename leaves the item found under its old path.
    EXPECT_EQ(list.RenameItem(a, longPath), PlaylistFile::RenameResult::PathTooLong);
    EXPECT_TRUE(list.Contains(a));
    EXPECT_EQ(list.RenameItem(dir.filePath("gone.wav"), dir.filePath("b.wav")), PlaylistFile::RenameResult::NotFound);
    EXPECT_EQ(list.RenameItem(a, dir.filePath("b.wav")), PlaylistFile::RenameResult::Renamed);
    EXPECT_FALSE(list.Contains(a));
    EXPECT_TRUE(list.Contains(dir.filePath("b.wav")));
    // Matching is case-sensitive, and an empty path matches no item.
    EXPECT_FALSE(list.Contains(dir.filePath("B.wav")));
    EXPECT_FALSE(list.Contains(QString()));
}
