// A ".lpl" playlist: an INI file listing audio files with one part each.
// Read loads every item or none at all; the host loads play lists through it,
// the editor creates, rewrites and renames items with it, the file chooser
// asks it which playlists refer to a file. The object owns its items (with
// their parts and level data) and the settings object of the file it read or
// created last, to which every write goes.
//
// Item names are stored relative to the playlist's folder, so a folder moved
// with its playlist stays readable. An item's path has kItemPathSize bytes
// in the local 8-bit encoding; a path that does not fit is read as empty,
// and a list holding such an item is never written back: its empty name
// would end every later read before the item.
//
// Threads: GUI thread.
#pragma once
#include "engine/files/playlistitem.h"

#include <QString>

#include <cstdint>
#include <memory>

class QSettings;

// A "size/size" above this reads as no list: the count sizes the item array.
constexpr int32_t kMaxPlaylistItems = 100000;

class PlaylistFile {
public:
    PlaylistFile();
    ~PlaylistFile();
    PlaylistFile(const PlaylistFile&) = delete;
    PlaylistFile& operator=(const PlaylistFile&) = delete;

    // The number of items read: every item of "size/size", each made absolute
    // against the playlist's folder, with one part; 0 (and no items) when an
    // item is missing before that count, or (unless keepMissing) its file is.
    int Read(const QString& path, bool keepMissing);

    // Writes "size/size" and every item with all its parts to the bound file.
    // Keys of items beyond the count stay: readers go by "size/size". False,
    // with the file as it was, when no file is bound, an item's path is
    // empty (it did not fit), or the file cannot be written.
    bool Write();
    // Replaces the items with copies of the given ones (path, friendly name,
    // total, parts; not rate, channels or levels) and writes them. Refused,
    // with nothing changed, when a given item's path is empty.
    bool SetItems(const PlaylistItem* newItems, int32_t newCount);
    // Binds the object to path (an existing file is updated, not emptied)
    // and SetItems. Refused, with nothing bound or changed, like SetItems.
    bool Create(const QString& path, const PlaylistItem* newItems, int32_t newCount);

    enum class RenameResult { NotFound, Renamed, PathTooLong };
    // Every item whose path is oldPath takes newPath; not written (the
    // caller writes on Renamed). A newPath that does not fit leaves every
    // item as it was.
    RenameResult RenameItem(const QString& oldPath, const QString& newPath);
    // Some item's path is exactly path (case-sensitive).
    bool Contains(const QString& path) const;

    int32_t count = 0;
    PlaylistItem* items = nullptr;
    std::unique_ptr<QSettings> settings;

private:
    void ReleaseItems();
    static bool AllPathsFit(const PlaylistItem* list, int32_t listCount);
};
