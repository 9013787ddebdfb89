/*
 * Reads and writes ".lpl" playlists as INI files through QSettings, keeping the items in a heap
 * array with `count` beside it and the QSettings of the file read or created last. Read fills the
 * array from the file. SetItems copies a caller's items in and writes them with Write, and Create
 * first binds a new file. RenameItem and Contains search the items by comparing their paths as
 * local 8-bit text. Every replacement of the array goes through ReleaseItems first.
 */
#include "host/playback/playlistfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <climits>
#include <cstring>

PlaylistFile::PlaylistFile() = default;

PlaylistFile::~PlaylistFile()
{
    ReleaseItems();
}

// Clears only the first `count` items, then frees the array and resets `count` to zero, so a later
// Read or SetItems starts from nothing.
void PlaylistFile::ReleaseItems()
{
    for (int32_t i = 0; i < count; ++i)
        PlaylistItemClear(&items[i]);
    delete[] items;
    items = nullptr;
    count = 0;
}

int PlaylistFile::Read(const QString& path, bool keepMissing)
{
    ReleaseItems();
    // The object is bound to this file even when the read fails, so a later Write goes here.
    settings.reset(new QSettings(path, QSettings::IniFormat));
    const int size = settings->value(QStringLiteral("size/size"), 0).toInt();
    // A missing or non-numeric count reads as 0 and gives no list; the upper bound caps the size
    // of the array allocated below.
    if (size <= 0 || size > kMaxPlaylistItems)
        return 0;
    // Items of a list that does not read whole are freed with the array.
    items = new PlaylistItem[size]();
    const QDir folder = QFileInfo(path).absoluteDir();
    // Entries are read as item_0, item_1, … up to the stored size; the first entry with no name
    // ends the loop.
    for (int i = 0; i < size; ++i) {
        const QString key = QStringLiteral("item_%1/").arg(i);
        const QString name = settings->value(key + QStringLiteral("name")).toString();
        if (name.isEmpty())
            break;
        // The slot at index `count` is reused when the previous entry was skipped, so it is
        // cleared and reset before it is filled in.
        PlaylistItem& item = items[count];
        PlaylistItemClear(&item);
        item = PlaylistItem();
        const QString absolute = QDir::cleanPath(folder.absoluteFilePath(name));
        const QByteArray local = absolute.toLocal8Bit();
        // A path of kItemPathSize bytes or more is left empty rather than cut short, and Write and
        // SetItems refuse a list holding it.
        if (local.size() < kItemPathSize)
            std::memcpy(item.path, local.constData(), size_t(local.size()));
        // A skipped item leaves `count` unchanged, so the list ends short and is dropped below.
        if (!keepMissing && !QFileInfo::exists(absolute))
            continue;
        const QString friendly = settings->value(key + QStringLiteral("friendly-name")).toString();
        // At most kItemPathSize - 1 UTF-16 units are copied, which keeps the last unit of the
        // field for the terminator.
        const int units = std::min<int>(friendly.size(), kItemPathSize - 1);
        std::memcpy(item.friendlyName, friendly.utf16(), size_t(units) * sizeof(char16_t));
        // Stored as unsigned and taken back as int32_t, mirroring Write.
        item.totalSamples = int32_t(settings->value(key + QStringLiteral("total"), 0).toUInt());
        // No part start means 0, and no end or an end of 0 means the whole file: a total of 480000
        // with no part keys gives the part 0..480000. Starts are capped at INT32_MAX and ends are
        // clamped to 0..INT32_MAX.
        int64_t start = settings->value(key + QStringLiteral("part_0/start"), -1).toLongLong();
        int64_t end = settings->value(key + QStringLiteral("part_0/end"), 0).toLongLong();
        if (start < 0)
            start = 0;
        if (end == 0)
            end = item.totalSamples;
        item.parts = new FilePart[1];
        item.parts[0].start = int32_t(std::min<int64_t>(start, INT32_MAX));
        item.parts[0].end = int32_t(std::clamp<int64_t>(end, 0, INT32_MAX));
        item.partCount = 1;
        ++count;
    }
    if (count != size) {
        // A missing entry or file: the list is read whole or not at all. The
        // skipped slot may hold a path but never parts.
        ReleaseItems();
        return 0;
    }
    return size;
}

// Read leaves a path that did not fit empty, so an empty first byte marks such an item.
bool PlaylistFile::AllPathsFit(const PlaylistItem* list, int32_t listCount)
{
    for (int32_t i = 0; i < listCount; ++i)
        if (list[i].path[0] == '\0')
            return false;
    return true;
}

bool PlaylistFile::Write()
{
    if (!settings || !AllPathsFit(items, count))
        return false;
    // Names are written relative to the playlist's own folder: /music/a/x.wav in /music/list.lpl
    // is stored as a/x.wav.
    const QDir folder = QFileInfo(settings->fileName()).absoluteDir();
    settings->setValue(QStringLiteral("size/size"), count);
    for (int32_t i = 0; i < count; ++i) {
        const PlaylistItem& item = items[i];
        const QString key = QStringLiteral("item_%1/").arg(i);
        const QString path = QString::fromLocal8Bit(item.path);
        settings->setValue(key + QStringLiteral("name"), folder.relativeFilePath(path));
        settings->setValue(key + QStringLiteral("friendly-name"), QString::fromUtf16(item.friendlyName));
        settings->setValue(key + QStringLiteral("total"), uint32_t(item.totalSamples));
        for (int32_t k = 0; k < item.partCount; ++k) {
            const QString part = key + QStringLiteral("part_%1/").arg(k);
            settings->setValue(part + QStringLiteral("start"), uint32_t(item.parts[k].start));
            settings->setValue(part + QStringLiteral("end"), uint32_t(item.parts[k].end));
        }
    }
    // Written now rather than at the next event loop turn, so that a file
    // that cannot be written is reported to the caller.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool PlaylistFile::SetItems(const PlaylistItem* newItems, int32_t newCount)
{
    // Everything is checked before anything changes, so a refusal leaves both the old items and
    // the file untouched.
    if (newCount < 0 || newCount > kMaxPlaylistItems || !AllPathsFit(newItems, newCount))
        return false;
    // Copied before the old items go: the caller may pass this list's own.
    PlaylistItem* copies = newCount > 0 ? new PlaylistItem[newCount]() : nullptr;
    for (int32_t i = 0; i < newCount; ++i) {
        const PlaylistItem& from = newItems[i];
        PlaylistItem& to = copies[i];
        std::memcpy(to.path, from.path, sizeof to.path);
        std::memcpy(to.friendlyName, from.friendlyName, sizeof to.friendlyName);
        // The last unit is forced to a terminator, so a source field without one still gives a
        // bounded string.
        to.path[kItemPathSize - 1] = '\0';
        to.friendlyName[kItemPathSize - 1] = u'\0';
        to.totalSamples = from.totalSamples;
        // Parts are copied only when the source has some; otherwise the copy keeps the part fields
        // of its value-initialised item.
        if (from.partCount > 0 && from.parts) {
            to.parts = new FilePart[size_t(from.partCount)];
            std::copy(from.parts, from.parts + from.partCount, to.parts);
            to.partCount = from.partCount;
        }
    }
    ReleaseItems();
    items = copies;
    count = newCount;
    // The items stay replaced even when the write fails; the result reports only the write.
    return Write();
}

bool PlaylistFile::Create(const QString& path, const PlaylistItem* newItems, int32_t newCount)
{
    if (newCount < 0 || newCount > kMaxPlaylistItems || !AllPathsFit(newItems, newCount))
        return false;
    // SetItems repeats the same checks, which have already passed here, so binding the new file
    // cannot be followed by a refusal.
    settings.reset(new QSettings(path, QSettings::IniFormat));
    return SetItems(newItems, newCount);
}

PlaylistFile::RenameResult PlaylistFile::RenameItem(const QString& oldPath, const QString& newPath)
{
    if (!Contains(oldPath))
        return RenameResult::NotFound;
    const QByteArray local = newPath.toLocal8Bit();
    // Checked before any item changes, so an empty newPath, or one that does not fit, leaves every
    // item as it was.
    if (local.isEmpty() || local.size() >= kItemPathSize)
        return RenameResult::PathTooLong;
    for (int32_t i = 0; i < count; ++i) {
        PlaylistItem& item = items[i];
        if (QString::fromLocal8Bit(item.path) != oldPath)
            continue;
        // The field is zeroed first, so no tail of a longer old path remains behind a shorter new
        // one.
        std::memset(item.path, 0, sizeof item.path);
        std::memcpy(item.path, local.constData(), size_t(local.size()));
    }
    return RenameResult::Renamed;
}

// Empty paths are skipped, so an empty argument never matches an item whose path did not fit.
bool PlaylistFile::Contains(const QString& path) const
{
    for (int32_t i = 0; i < count; ++i)
        if (items[i].path[0] != '\0' && QString::fromLocal8Bit(items[i].path) == path)
            return true;
    return false;
}
