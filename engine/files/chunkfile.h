// ChunkFile: the reader of the program's RIFF WAVE source files and writer of
// their part chunks.
//
// Parsing reads the header chunks ("fmt ", "data", "cue ", "plst", "levl")
// and appends a "levl" peak envelope to a file that has none. Reading gives
// the audio in blocks of 32-bit samples (the audio in the top bits) through
// eight rotating slots, so a consumer can hold a block while the next is
// read. The parts of a file are stored as two "cue " points per part and one
// "plst" segment per part.
//
// The reader accepts what other software writes as well as what this program
// writes: odd-sized chunks with or without the RIFF pad byte, 8- to 32-bit
// integer samples in (bits + 7) / 8 byte containers, 32-bit float samples
// and the extensible format. Every size read from a file is bounded by what
// remains of the file before it sizes anything.
#pragma once
#include "engine/files/playlistitem.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

// One read slot; the renderer hands slots out as its blocks. `inUse` is
// cleared by whoever consumes the block (possibly another thread), so it is
// an atomic; data and size are written before inUse is set.
struct RenderBlock {
    std::atomic<int32_t> inUse{0};
    int32_t* data = nullptr;  // 32-bit samples, or encoded bytes written over them
    int32_t size = 0;         // frames of samples, or bytes of encoded output
    int32_t capacity = 0;     // int32 samples the buffer holds
};

// A "cue " point as stored in the file (24 bytes).
struct CuePoint {
    uint32_t id = 0;          // 1-based
    uint32_t position = 0;
    uint32_t chunkStart = 0;
    uint32_t blockStart = 0;
    uint32_t sampleOffset = 0; // frames
};

// A "plst" segment as stored in the file (12 bytes).
struct PlaylistSegment {
    uint32_t cueId = 0;
    int32_t length = 0;       // frames; read signed, a negative one swaps the part
    uint32_t loops = 0;
};

enum ChunkFileError : int32_t {
    ChunkFileOk = 0,
    ChunkFileReadError = 1,      // also: no such file, an empty file, a path too long
    ChunkFileBadRate = 2,        // below 8000 or above 192000 Hz, or no usable "fmt "
    ChunkFileBadSampleSize = 3,  // below 8 or above 32 bits, or not linear PCM or float
    ChunkFileEmptyData = 4,
    ChunkFileDataBeyondEnd = 5,  // "data" larger than the rest of the file
    ChunkFileBadChannels = 6,    // no channels, or more than kChunkFileMaxChannels
};

constexpr int kChunkSlotCount = 8;
constexpr int kChunkBlockSamples = 16384;   // samples of the file read per block
constexpr int kChunkSlotSamples = 32769;    // a mono block widened to two channels, plus one
constexpr int kChunkFileMaxChannels = 32;
constexpr int kChunkFileMaxCuePoints = 65536;

// Channel handling of ChunkFileReadBlock.
enum ChunkChannelMode : int32_t {
    ChunkChannelsAsFile = 0,
    ChunkChannelsToMono = 1,    // (L >> 1) + (R >> 1)
    ChunkChannelsToStereo = 2,  // a mono file duplicated; more channels: the first two
};

struct ChunkFile {
    FILE* file = nullptr;
    char path[256] = {};          // empty when the given path was longer
    RenderBlock slots[kChunkSlotCount];
    int32_t nextSlot = 0;
    uint8_t* rawBuffer = nullptr; // one block of file bytes

    // Format, valid after a parse.
    int64_t dataOffset = 0;
    int64_t dataBytes = 0;        // as the "data" chunk says
    uint32_t riffSize = 0;
    int32_t formatTag = 0;
    bool isFloat = false;
    int32_t totalFrames = 0;
    int32_t blockAlign = 0;       // container bytes x channels
    int32_t containerBytes = 0;   // (bits + 7) / 8
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t sampleRate = 0;
    int32_t error = ChunkFileOk;
    int32_t readFrame = 0;        // next frame ChunkFileReadBlock reads

    bool appendable = false;      // the chunks end exactly at the end of the file, so a
                                  // chunk appended there is found again
    bool hasLevels = false;       // a "levl" chunk was found (or appended)
    uint8_t* peaks = nullptr;     // peak values, channels interleaved
    int32_t peakBytes = 0;
    int32_t peakCount = 0;        // per channel
    CuePoint* cues = nullptr;
    int32_t cueCount = 0;
    PlaylistSegment* segments = nullptr;
    int32_t segmentCount = 0;
    FilePart* parts = nullptr;
    int32_t partCount = 0;
    int64_t cueChunkOffset = -1;  // file offsets of the chunk IDs, -1 = none
    int64_t plstChunkOffset = -1;
};

// Makes a record with its eight slot buffers and parses path when given.
ChunkFile* ChunkFileCreate(const char* path);
// Closes the file and frees the record with every buffer.
void ChunkFileDestroy(ChunkFile* cf);

// Reads the header chunks and parts of path (appending a "levl" chunk when
// the file has none); afterwards total frames, rate, channels, parts, peaks
// and the error code are valid and the file is closed. Returns the error code.
int32_t ChunkFileParse(ChunkFile* cf, const char* path);

// Opens the file ("rb", or "rb+" forUpdate) when it is not open and seeks to
// the audio. Slots still held by a consumer stay held (a player may still be
// reading blocks of the previous file). False when the file cannot be opened.
bool ChunkFileRewind(ChunkFile* cf, bool forUpdate);
// Positions reading at frame (clamped to the audio).
void ChunkFileSeek(ChunkFile* cf, int32_t frame);

// Reads the next block (16384 samples of the file, at most maxFrames frames
// when maxFrames > 0) into the next slot and gives the slot, marked in use;
// null when that slot is still in use. At the end of the audio the slot
// comes back with 0 frames. Reading stops at the end of the "data" chunk.
RenderBlock* ChunkFileReadBlock(ChunkFile* cf, int32_t channelMode, int32_t maxFrames = 0);

// Output channel count of a channel mode for this file.
int32_t ChunkFileOutputChannels(const ChunkFile* cf, int32_t channelMode);

void ChunkFileClose(ChunkFile* cf);

// Appends a "levl" chunk to a file that has none and takes its values as
// the file's peaks. Values are computed even when the file cannot be written
// or when its last chunk claims more bytes than the file holds (a chunk
// appended there would be swallowed and appended again at every parse).
void ChunkFileAddLevels(ChunkFile* cf);

// Writes the parts of item into the item's file: in place when the file's
// "cue " and "plst" chunks hold the same number of parts, else the old
// chunks are renamed "JUNK" and fresh ones appended. False when the file
// cannot be parsed or opened for update, or fresh chunks would not be found
// again (it is then left unchanged).
bool ChunkFileWriteParts(ChunkFile* cf, const PlaylistItem* item);
