// The records of an MP4 (ISO base media) file as Mp4File writes and reads
// them: the movie, its tracks and their sample tables. Plain values, owned by
// the Mp4File that fills them; no function here touches a file.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A four-character box or brand code as the big-endian word it is in the file.
constexpr uint32_t FourCc(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// Seconds from 1904-01-01 (the file's epoch) to 1970-01-01.
constexpr int64_t kMp4EpochToUnixSeconds = 2082844800;
// Unity transformation matrix of the movie and track headers (16.16 and 2.30).
constexpr uint32_t kMp4UnityMatrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
// The tool tag written into every file.
constexpr char kMp4ToolTag[] = "Morvansquellith mp4 1.0";

struct Mp4TimeToSample {
    uint32_t count = 0;
    uint32_t delta = 0;   // media units
};

struct Mp4SampleToChunk {
    uint32_t firstChunk = 0;        // from 1
    uint32_t samplesPerChunk = 0;
    uint32_t descriptionIndex = 1;
};

struct Mp4Edit {
    uint64_t segmentDuration = 0;   // movie units
    int64_t mediaTime = 0;          // media units; -1 is an empty edit
    uint16_t rateInteger = 1;
    uint16_t rateFraction = 0;
};

// H.264 decoder configuration ("avcC").
struct Mp4AvcConfig {
    uint8_t version = 1;
    uint8_t profile = 0;
    uint8_t compatibility = 0;
    uint8_t level = 0;
    uint8_t lengthSizeMinusOne = 3;
    std::vector<std::vector<uint8_t>> sps;
    std::vector<std::vector<uint8_t>> pps;
};

// One track, kept in the movie's track table by its number.
struct Mp4Track {
    uint32_t rateValue = 0;          // video: frames per 1000 seconds

    // Track header ("tkhd").
    uint32_t flags = 7;              // enabled, in movie, in preview
    uint64_t creationTime = 0;       // seconds since 1904
    uint64_t modificationTime = 0;
    uint32_t trackId = 0;
    uint32_t reserved = 0;
    uint64_t duration = 0;           // movie units
    uint16_t volume = 0;             // 8.8; 0x0100 for sound
    uint32_t width = 0;              // 16.16
    uint32_t height = 0;             // 16.16

    // Media header ("mdhd").
    uint64_t mediaCreationTime = 0;
    uint64_t mediaModificationTime = 0;
    uint32_t timescale = 0;
    uint64_t mediaDuration = 0;      // media units
    uint16_t language = 0;

    // Handler ("hdlr").
    uint32_t handlerType = 0;        // 'vide' or 'soun'
    std::string handlerName;

    // Video media header ("vmhd").
    uint16_t graphicsMode = 0;
    uint16_t opColor[3] = {0, 0, 0};

    // Sample description ("stsd") and its one entry.
    uint32_t descriptionVersionFlags = 0;
    uint16_t dataReferenceIndex = 1;

    // Visual sample entry ("avc1").
    uint16_t entryWidth = 0;
    uint16_t entryHeight = 0;
    uint32_t horizontalResolution = 0x00480000;  // 72 dpi, 16.16
    uint32_t verticalResolution = 0x00480000;
    uint32_t entryReserved = 0;
    uint16_t frameCount = 1;
    char compressorName[32] = "AVC Coding";
    uint16_t depth = 0x0018;
    int16_t entryPreDefined = -1;
    Mp4AvcConfig avc;

    // Audio sample entry ("mp4a" or "lpcm").
    uint16_t channelCount = 0;
    uint16_t sampleSize = 0;          // bits
    uint32_t entryPreDefinedWord = 0;
    uint32_t sampleRate1616 = 0;      // 16.16, so at most 65535 Hz
    uint32_t sampleRateHz = 0;        // the true rate ("lpcm" carries it as a double)
    uint8_t audioObjectType = 2;      // MPEG-4 audio object type of the AudioSpecificConfig (2: AAC LC)
    uint8_t lpcmFormatFlags = 12;     // signed integer, packed, little-endian

    // Elementary stream figures ("esds"). While samples are added the two
    // rates hold bits per frame; the audio import turns them into bits per
    // second. A linear PCM track keeps frames per packet in maxBitrate and
    // bytes per packet in avgBitrate.
    uint32_t bufferSize = 0;
    uint64_t maxBitrate = 0;
    uint64_t avgBitrate = 0;

    // Sound media header ("smhd").
    int16_t balance = 0;

    // Sample tables.
    std::vector<Mp4TimeToSample> timeToSample;
    std::vector<uint32_t> sampleSizes;
    uint32_t constantSampleSize = 0;  // 0: the table holds the sizes
    uint32_t sampleCount = 0;
    std::vector<Mp4SampleToChunk> sampleToChunk;
    std::vector<uint64_t> chunkOffsets;
    std::vector<uint32_t> syncSamples;  // sample numbers from 1

    std::vector<Mp4Edit> edits;
};

// One media-data box: where its payload starts and how long it is.
struct Mp4MediaData {
    int64_t position = 0;
    int64_t size = 0;
};

struct Mp4Movie {
    uint32_t majorBrand = FourCc("mp41");
    uint32_t minorVersion = 0;
    std::vector<uint32_t> compatibleBrands;
    std::vector<Mp4MediaData> mediaData;   // entry 0: the video media data

    // Movie header ("mvhd").
    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    uint32_t timescale = 0;
    uint64_t duration = 0;
    uint32_t rate = 0x00010000;
    uint16_t volume = 0x0100;
    uint32_t nextTrackId = 1;

    std::map<uint32_t, Mp4Track> tracks;
    uint32_t currentTrack = 0;

    // Metadata handler (the "hdlr" inside "meta").
    uint32_t metaHandlerType = FourCc("mdir");
    std::string metaHandlerName;

    uint8_t videoTrack = 0;   // 0: none
    uint8_t audioTrack = 0;
};
