// Headers of the program's RIFF WAVE files: the 44-byte PCM WAV header, the
// MPEG Layer II Broadcast Wave header (EBU Tech 3285 "bext", "fmt " of the
// MPEG-1 wave format, "fact", "mext", "data"), and the 128-byte "levl" peak
// envelope header (EBU Tech 3285 Supplement 3). All integers little-endian;
// chunks are written as they are, without pad bytes after an odd size.
#pragma once
#include <cstdint>

constexpr int kWavHeaderBytes = 44;
constexpr int kLevelHeaderBytes = 128;
constexpr int kLevelBlockFrames = 256;   // frames summarised by one peak value
constexpr int kBextFixedBytes = 602;     // bext fields before CodingHistory
constexpr int kMpegBwfFixedBytes = 712;  // header bytes besides the CodingHistory's L
constexpr int kCodingHistoryMax = 256;   // longest CodingHistory text written

// 44 bytes: "RIFF", size, "WAVE", "fmt " (16: PCM), "data", size. The RIFF
// size is data + 36 + extraChunkBytes (chunks that will follow the audio);
// sizes beyond 32 bits are clamped to 0xFFFFFFFF.
void WritePcmWavHeader(uint8_t* out, int channels, int sampleRate, int bitsPerSample,
                       uint64_t dataBytes, uint64_t extraChunkBytes);

// The "levl" chunk header as the program writes it.
struct LevelHeader {
    uint32_t version = 0;
    uint32_t format = 1;          // one unsigned byte per value
    uint32_t pointsPerValue = 1;
    uint32_t blockSize = kLevelBlockFrames;
    uint32_t channels = 0;
    uint32_t count = 0;           // peak frames
    uint32_t peakOfPeaks = 0xFFFFFFFFu; // position; all ones = not given
    uint32_t offsetToPeaks = kLevelHeaderBytes;
    char timestamp[28] = {};      // "%04d:%02d:%02d:%02d:%02d:%02d:%03d" or zeros
};

// 128 bytes from the chunk ID: "levl", size = channels x count + 120, the fields.
void WriteLevelHeader(uint8_t* out, const LevelHeader& header);

// Modified Julian day of a Gregorian date.
int32_t ModifiedJulianDay(int year, int month, int day);

// What the renderer puts into a Broadcast Wave header.
struct BextFields {
    const char* description = nullptr;      // at most 255 characters, else the template's text
    const char* originator = nullptr;       // at most 31 characters, else the template's text
    const char* countryCode = nullptr;      // 2 characters
    const char* organisationCode = nullptr; // 3 characters
    char serialNumber[12] = {};
    int year = 2000, month = 1, day = 1;    // full year
    int hour = 0, minute = 0, second = 0;
    int channels = 1;
    uint16_t clockCount = 0;                // part of the UMID material number
    const char* codingHistory = nullptr;
};

// TimeReferenceLow: samples at 48 kHz since midnight (fits 32 bits).
uint32_t BextTimeReference(int hour, int minute, int second);

// Fills the 602 fixed bext bytes (from Description to the reserved area) from
// the template and the fields.
void FillBextFixedFields(uint8_t* bext, const BextFields& fields);

struct MpegBwfFormat {
    int channels = 1;
    int sampleRate = 48000;
    int bitrate = 64000;
    uint32_t frames = 0;   // MPEG frames in "data"
};

// Bytes of one Layer II frame without padding: 144 x bitrate / rate (MPEG-1),
// 72 x bitrate / rate below 32000 Hz (MPEG-2).
int MpegFrameBytes(int sampleRate, int bitrate);

// The whole MPEG Layer II Broadcast Wave header (L + 712 bytes, L the
// CodingHistory length rounded down to even) into out, which holds
// kMpegBwfFixedBytes + kCodingHistoryMax bytes. Returns its length.
int BuildMpegBwfHeader(uint8_t* out, const BextFields& fields, const MpegBwfFormat& format);
