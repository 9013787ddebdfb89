// One audio file of a playlist or render, and the parts of it that play.
//
// The editor, the upload dialogs, the engine host, the renderer and the file
// player all hand these records around. The holder of an item owns its
// `parts` and `levelData` arrays; the renderer allocates them with new[] when
// it gives an item the parts or levels of its file, so the holder frees them
// with delete[] (PlaylistItemClear does both).
#pragma once
#include <cstdint>

// Frames start <= frame < end of the item's file; the two last words stay 0.
struct FilePart {
    int32_t start = 0;
    int32_t end = 0;
    int32_t reserved[2] = {0, 0};
};

constexpr int kItemPathSize = 256;

struct PlaylistItem {
    char path[kItemPathSize] = {};           // local 8-bit encoding, NUL-terminated
    char16_t friendlyName[kItemPathSize] = {};
    int32_t partCount = 0;                   // 0 = the whole file
    FilePart* parts = nullptr;
    int32_t levelBytes = 0;                  // peak envelope ("levl" values, channels interleaved)
    uint8_t* levelData = nullptr;
    int32_t totalSamples = 0;                // frames of the file
    int32_t sampleRate = 0;
    int32_t channels = 0;
};

// Frees the item's parts and level data and zeroes their counts.
inline void PlaylistItemClear(PlaylistItem* item)
{
    delete[] item->parts;
    item->parts = nullptr;
    item->partCount = 0;
    delete[] item->levelData;
    item->levelData = nullptr;
    item->levelBytes = 0;
}
