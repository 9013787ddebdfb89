// The file player: plays a file or playlist into the send path in place of
// the microphone. The engine instance makes one (FilePlayerCreate at the
// first play), hands it each play request (FilePlayerInit), lets the host's
// play timer keep blocks queued (FilePlayerTimer) and calls PlayerRead from
// the capture thread while playing (from the output thread while the
// capture hands over nothing; the engine lets one of them in at a time).
//
// Threads: FilePlayerInit, FilePlayerInfo, FilePlayerSetPlaying and
// FilePlayerDestroy run on the GUI thread; FilePlayerTimer on the host's play
// timer thread; PlayerRead on the capture thread (the reader). The timer
// thread hands rendered blocks to the reader through a single-producer
// single-consumer ring of block pointers; the reader gives each block back
// by clearing its in-use flag. Init and destroy first stop both
// other threads' use of the player (clear the playing flag and wait until
// PlayerRead and FilePlayerTimer are out), so the renderer and its blocks are
// never freed while read.
#pragma once
#include "engine/files/playlistitem.h"

#include <cstdint>

// What the host asks to play; the player's copy is also its information
// record (LiveLibPlayInfo).
struct PlayRequest {
    int32_t channels = 1;       // channels of the send path (EngineSettings channels)
    int32_t sampleRate = 44100; // rate of the file being played
    int32_t itemCount = 0;
    PlaylistItem* items = nullptr;
    int32_t currentItem = 0;    // out: item being played
    int32_t firstItem = -1;     // -1 = the whole list, else that item only
    int32_t startMs = -1;       // start inside the first item, -1 = its first part
    int32_t partPosition = 0;   // out
    int32_t partLength = 0;     // out
    int32_t samplesDone = 0;    // out
    int32_t length = 0;         // out: frames of the first part (the list total for firstItem -1)
};

struct FilePlayer;

constexpr int32_t kPlayerRingSize = 32;
constexpr int32_t kPlayerAheadMs = 500;          // of the file queued ahead of the capture thread
constexpr int32_t kPlayerSourceSamples = 16384;  // the rate converter's input buffer

FilePlayer* FilePlayerCreate();
void FilePlayerDestroy(FilePlayer* player);

// Starts a play: stops the previous one, sets the converter from the file's
// rate to audioRate, opens a renderer without encoding over the request's
// items with outputChannels channels and queues the first two blocks. The
// playing flag stays clear (FilePlayerSetPlaying starts the output). False
// when nothing can be played (no items, no frames).
bool FilePlayerInit(FilePlayer* player, const PlayRequest& request, int32_t outputChannels, int32_t audioRate);

// Tops the queue up to two blocks. 1 while playback continues, 0 when it has
// ended (every block rendered and read) or nothing plays.
int32_t FilePlayerTimer(FilePlayer* player);

// Frames of file audio PlayerRead has delivered since the play started.
int64_t FilePlayerPosition(const FilePlayer* player);

// The player's request copy with currentItem, partPosition, partLength,
// samplesDone, sampleRate and channels brought up to date; null without a
// player or renderer.
PlayRequest* FilePlayerInfo(FilePlayer* player);

void FilePlayerSetPlaying(FilePlayer* player, bool on);
bool FilePlayerIsPlaying(const FilePlayer* player);

// Writes frames frames of file audio (the send path's channel count) over
// block while playing. With no block queued at all the block is left as it
// is; when the queued audio runs out within the block, the rest is silence.
void PlayerRead(FilePlayer* player, int32_t* block, int32_t frames);
