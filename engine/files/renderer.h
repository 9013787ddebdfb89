// The renderer: turns a list of audio files, each cut into parts, into one
// continuous output. It reads the parts in order, fades in and out, converts
// channels and rate, encodes (linear PCM WAV, MPEG Layer II raw or as
// Broadcast Wave, AAC ADTS, or no encoding), and hands out the file header,
// the output block by block, and the "levl" peak envelope. The editor, the
// upload dialogs and the engine host render and probe files with it; the file
// player uses it without encoding. Every call runs on the caller's thread and
// takes no lock; the progress counters may be read from another thread.
//
// Use: RenderOpen, RenderHeader (before the first block), RenderNextBlock
// until it gives null, RenderLevelChunk, RenderClose. The data that follows
// the header is exactly as long as the header announces.
#pragma once
#include "engine/files/chunkfile.h"
#include "engine/files/playlistitem.h"

#include <cstdint>

// Fade words: length in ms in bits 0-23, curve in bits 24-31.
enum FadeCurve : uint32_t { FadeLinear = 0, FadeQuadratic = 1, FadeLogarithmic = 2 };
constexpr uint32_t kFadeLengthMask = 0x00FFFFFFu;
constexpr int kFadeCurveShift = 24;
inline uint32_t FadeWord(uint32_t ms, uint32_t curve) { return (ms & kFadeLengthMask) | (curve << kFadeCurveShift); }

enum RenderMode : int32_t {
    RenderModeProbe = -1,  // any negative mode: read items and parts only
    RenderModePlain = 0,   // output of the codec's own kind
    RenderModeMpegBwf = 1, // MPEG Layer II Broadcast Wave
};

constexpr int32_t kRenderNoEncoding = 28;  // codec: blocks of 32-bit samples

struct RenderRequest {
    int32_t mode = 0;
    const char* originator = nullptr;       // bext Originator
    const char* description = nullptr;      // bext Description
    const char* countryCode = nullptr;      // 2 characters
    const char* organisationCode = nullptr; // 3 characters
    char serialNumber[12] = {};
    int32_t fileRate = 0;      // written back: the output rate (the renderer's copy: the first item's rate)
    int32_t outputRate = 0;    // 0 = the first rendered item's rate
    int32_t channels = 0;      // 0 = most channels among the items; written back (1 or 2)
    int32_t totalSamples = 0;  // written back: frames at the source rate to render, 0 = none
    uint8_t originHour = 0, originMinute = 0, originSecond = 0;
    uint8_t originYear = 0, originMonth = 0, originDay = 0;  // year minus 2000
    int32_t codec = 0;         // CodecType, or kRenderNoEncoding
    int32_t bitrate = 0;       // bit/s
    int32_t samplesDone = 0;   // progress: source frames delivered
    int32_t currentItem = 0;   // in: -1 every item, >= 0 that item only; progress: item being read
    int32_t partPosition = 0;  // progress: frames read of the current part
    int32_t partLength = 0;    // progress: frames in the current part
    int32_t currentPart = 0;   // progress
    int32_t startMs = -1;      // start inside the first rendered item, -1 = its first part's start
    uint32_t fadeIn = 0;       // FadeWord
    uint32_t fadeOut = 0;
    int32_t itemCount = 0;
    PlaylistItem* items = nullptr;  // not copied; items are filled in by RenderOpen
};

struct Renderer;

// Opens a renderer over the request (null request: the handle stays null).
// Reads every item's file from the first rendered item on and fills its
// total, rate, channels and, where it has none, level data and parts; writes
// totalSamples, fileRate (= the output rate) and channels back into the
// request. A request without frames still gives a handle that gives nothing.
void RenderOpen(Renderer** handle, RenderRequest* request);
void RenderClose(Renderer** handle);

// The header bytes of the output file (owned by the renderer) with their
// length and the file extension (".wav", ".bwf", ".mp2", ".aac"; extension
// holds 8 bytes). Raw MPEG and AAC give length 0 with their extension. Null
// without output. With writeLevels and level data the RIFF size counts the
// chunk RenderLevelChunk gives. Positions the source at the start.
const uint8_t* RenderHeader(Renderer** handle, int32_t* length, char* extension, bool writeLevels);

// The next block (frames of 32-bit samples without encoding, else bytes),
// owned by the renderer and valid until the next call; null at the end or
// when the next read slot is still held by a consumer.
RenderBlock* RenderNextBlock(Renderer** handle, bool computeLevels);

// The "levl" chunk (128-byte header and channels x count values) collected
// with computeLevels; null when there are fewer than 256 frames or no levels
// were collected.
const uint8_t* RenderLevelChunk(Renderer** handle, int32_t* length);

// The renderer's request copy with the progress fields brought up to date;
// null for an empty handle.
RenderRequest* RenderProgress(Renderer** handle);

// Whether the renderer has delivered its last block (false before).
bool RenderFinished(Renderer** handle);

// Rewrites the part chunks of each item's file whose parts differ from those
// stored in the file. Closes a renderer in the handle first; the handle ends
// empty.
void RenderWriteParts(Renderer** handle, PlaylistItem* items, int32_t count);
