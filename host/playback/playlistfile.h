// A ".lpl" playlist: an INI file listing audio files with one part each.
// Read loads every item or none at all; the host loads play lists through it
// and the editor reuses it. The object owns its items (with their parts and
// level data) and the settings object of the file it read last.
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

    int32_t count = 0;
    PlaylistItem* items = nullptr;
    std::unique_ptr<QSettings> settings;

private:
    void ReleaseItems();
};
