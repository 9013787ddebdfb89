// Mp4File: the program's own MP4 container. It writes the companion video of
// a recording as the pictures arrive, and keeps the movie in the records of
// mp4records.h.
//
// A recording: construct, SetFileName, SetVideoFormat, SetAudioFormat,
// StartWriting, then WriteAccessUnit for every encoded picture, and Finish.
// WriteAccessUnit runs on the video encoder's thread; StartWriting, Finish,
// WaitingForKeyframe and AvOffsetMs on the recorder's threads. The class takes
// no lock: the caller keeps calls on one object from overlapping, except that
// WaitingForKeyframe and AvOffsetMs may be read at any time (atomics).
// Finish comes after the last access unit.
//
// Reading (the companion-video player): Open, OpenRead, then ReadNal until it
// gives an empty unit, with Sps and Pps at each IDR unit, and SampleEnded
// and FrameDuration after each unit; CloseRead. A sample may hold several
// units (SEI, several slices, as other encoders write them). Cutting (the editor's render, the upload):
// SetCutRange, then one CutToFile per object. Files are untrusted: every size
// and count read is bounded by what holds it, and layouts the reader does not
// follow are refused (false), never read at wrong offsets.
//
// File layout of a recording: "ftyp", "wide", "mdat" (the video samples, one
// NAL unit behind its 32-bit length per sample), an empty "mdat" and "moov".
// A box of 4 GiB or more gets a 16-byte header (the video "mdat" takes the
// place of "wide" for it), chunk offsets past 4 GiB make "co64", durations
// past 32 bits make version-1 headers.
#pragma once
#include "host/mp4/mp4clock.h"
#include "host/mp4/mp4records.h"
#include "host/mp4/mp4stream.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The largest value a 32-bit size, offset or duration field holds.
constexpr uint64_t kMp4Max32 = 0xFFFFFFFFull;
// The type of four blanks: WriteBox writes the whole complete file.
constexpr uint32_t kMp4CompleteFile = FourCc("    ");

class Mp4File {
public:
    // `clock`: the time of day and calendar (null: the system clock).
    // `max32`: the largest value written in a 32-bit field; tests lower it to
    // reach the 64-bit forms without writing gigabytes.
    explicit Mp4File(Mp4Clock* clock = nullptr, uint64_t max32 = kMp4Max32);
    // Closes any file still open, without completing it.
    ~Mp4File();
    Mp4File(const Mp4File&) = delete;
    Mp4File& operator=(const Mp4File&) = delete;

    // Starts a new movie for the MP4 file at `path` (nothing is opened yet)
    // with an empty video track.
    void SetFileName(const std::string& path);
    // `rateValue`: frames per 1000 seconds (25000 for 25 fps); the recorder
    // passes a timescale of 90000.
    void SetVideoFormat(uint16_t width, uint16_t height, uint32_t rateValue, uint32_t videoTimescale);
    // The format a new audio track starts with.
    void SetAudioFormat(uint16_t channelCount, uint16_t sampleSize, uint32_t sampleRate);
    // Opens the MP4 file (truncated) and writes the head of a recording.
    bool StartWriting();
    // One encoded picture: NAL units, each behind its big-endian 32-bit length
    // (SPS and PPS in a call of their own or at the head of a keyframe).
    // `ptsMicroseconds`: the picture's time of day, 0 when it has none.
    void WriteAccessUnit(const uint8_t* data, int length, int64_t ptsMicroseconds);
    // Completes and closes the file; false when anything failed on the way
    // (then the file is closed as it stands).
    bool Finish();
    // True while writing and no IDR picture has come yet.
    bool WaitingForKeyframe() const;
    // Audio lead over video in milliseconds (two frame times until the first
    // stamped picture).
    int32_t AvOffsetMs() const { return avOffsetMs_.load(std::memory_order_acquire); }
    // Writes one box with its children at the current position of the MP4
    // file; gives the position after it (0 for a type it does not write).
    // `argument`: the track number (track boxes), the parent type ("hdlr")
    // or the source kind ("mdat": 'vide' or 'soun').
    int64_t WriteBox(uint32_t type, uint32_t argument = 0);

    // Reading. Open parses a file into the records (again only when the file
    // changed since the last parse); false for a file that is not an MP4 of a
    // known brand or is malformed.
    bool Open(const std::string& path);
    // Prepares reading the video samples; false without a video track or
    // when the samples do not lie back to back, NAL units behind 4-byte
    // lengths.
    bool OpenRead();
    // The next NAL unit without its length; empty at the end. A unit never
    // reaches past the media data; one whose length runs past its sample
    // ends the sample.
    std::vector<uint8_t> ReadNal();
    // The last unit read was the last of its sample (of its picture).
    bool SampleEnded() const { return sampleEnded_; }
    std::vector<uint8_t> Sps() const;
    std::vector<uint8_t> Pps() const;
    // The duration of the sample of the last unit read, in 90 kHz units (0
    // when unknown).
    int64_t FrameDuration() const;
    void CloseRead();
    // The offset into the video media data of the sample at `timeMs`.
    uint64_t VideoOffsetAt(uint32_t timeMs);

    // Cutting: the range in milliseconds, -1 for the start or the end.
    void SetCutRange(int64_t startMs, int64_t endMs)
    {
        cutStartMs_ = startMs;
        cutEndMs_ = endMs;
    }
    // Writes the cut range of `sourcePath` (a recorded MP4, or raw H.264 when
    // its suffix is "h264") with the audio of `audioPath` (ADTS or WAV) as a
    // new MP4 at `outputPath`. The output is written beside itself and
    // renamed over `outputPath` only when complete.
    bool CutToFile(const std::string& outputPath, const std::string& sourcePath, const std::string& audioPath);
    // Pictures before the first IDR of a range's start that a cut keeps and
    // its edit list skips (0 when the range starts at an IDR picture).
    uint32_t PrerollSamples() const { return prerollSamples_; }

    // Complete files (used by CutToFile): the track records from the named
    // sources, and the audio media data from an ADTS or WAV side file.
    bool PrepareTracks();
    int64_t ImportAdts();
    int64_t ImportWav();

    bool Ok() const { return ok_; }
    const Mp4Movie& Movie() const { return movie_; }
    uint32_t RateValue() const { return rateValue_; }
    uint32_t VideoTimescale() const { return videoTimescale_; }
    // Access units that ended early because a NAL length ran past the buffer.
    uint32_t TruncatedUnits() const { return truncatedUnits_; }

    // Video NAL unit types and the parts of the first byte the writer reads.
    static constexpr uint8_t kNalForbiddenBit = 0x80;
    static constexpr uint8_t kNalRefIdcMask = 0x60;
    static constexpr uint8_t kNalTypeMask = 0x1F;
    static constexpr uint8_t kNalIdr = 5;
    static constexpr uint8_t kNalSps = 7;
    static constexpr uint8_t kNalPps = 8;

private:
    void Reset();
    void ResetMovie();
    bool FillHeaders();
    uint64_t SecondsSince1904() const;
    Mp4Track* CurrentTrack();
    Mp4Track* NewTrack(uint32_t handlerType);

    // Writes a box header for `payloadSize` bytes (8 bytes, or 16 when the
    // whole box does not fit in 32 bits), where the file stands (position 0)
    // or at `position` and back; gives the position after the header.
    int64_t WriteBoxHeader(uint32_t type, uint64_t payloadSize, int64_t position = 0);
    int64_t WriteMediaData(uint32_t source);
    uint32_t WriteNal(const uint8_t* unit, uint32_t length);
    void AddSps(const uint8_t* unit, uint32_t length);
    void AddPps(const uint8_t* unit, uint32_t length);
    void FinishMovie();
    void UpdateDurations();
    bool Fits32(uint64_t value) const { return value <= max32_; }

    // Box readers (mp4boxreaders.cpp): one row per box type the reader
    // knows (its shape, the track it belongs to, its reader), and the walk
    // over a file's boxes that finds each box's row.
    enum class BoxShape;
    enum class BoxTrack;
    struct BoxReader;
    struct BoxAt;
    // The level above the file's top boxes (ParseBoxes).
    static constexpr uint32_t kTopLevel = FourCc("    ");
    static const BoxReader* FindBoxReader(uint32_t type);
    int64_t ParseBoxes(uint32_t levelType, int64_t start, int64_t end, int depth);
    void ParseBox(const BoxReader& reader, BoxAt box);
    void ReadMediaData(const BoxAt& box);
    void ReadMetadata(const BoxAt& box);
    void ReadVersionedChildren(const BoxAt& box);
    void ReadSampleEntry(const BoxAt& box);
    void ReadFileType(const BoxAt& box);
    void ReadMovieHeader(const BoxAt& box);
    void ReadTrackHeader(const BoxAt& box);
    void ReadHandler(const BoxAt& box);
    void ReadMediaHeader(const BoxAt& box);
    void ReadVideoMediaHeader(const BoxAt& box);
    void ReadSoundMediaHeader(const BoxAt& box);
    void ReadAvcConfig(const BoxAt& box);
    void ReadElementaryStream(const BoxAt& box);
    void ReadLinearPcmEntry(const BoxAt& box);
    void ReadTimeToSample(const BoxAt& box);
    void ReadSampleSizes(const BoxAt& box);
    void ReadSampleToChunk(const BoxAt& box);
    void ReadSyncSamples(const BoxAt& box);
    void ReadChunkOffsets(const BoxAt& box);
    void ReadEditList(const BoxAt& box);

    // Reader (mp4reader.cpp).
    bool VideoSamplesBackToBack(bool oneUnitPerSample);
    uint32_t SampleAt(uint32_t timeMs);
    uint64_t OffsetOfSample(uint32_t index) const;
    uint64_t VideoSampleBytes() const;

    // Cutter (mp4cutter.cpp).
    bool ExtractRange(std::string* sourcePath, int64_t startMs, int64_t endMs, std::string* rawPath);
    bool RemuxInPlace(const std::string& outputPath, const std::string& sourcePath, const std::string& audioPath);
    bool WriteCompleteFile(const std::string& outputPath, const std::string& rawPath, const std::string& audioPath,
                           const std::vector<uint8_t>& sps, const std::vector<uint8_t>& pps);
    bool OpenOutputBeside(const std::string& outputPath);
    bool CommitOutput(bool keep);

    // Complete files (mp4import.cpp).
    int64_t WriteVideoMediaData();
    int64_t WriteSoundMediaData();
    void RewriteMediaDataHeader(int64_t headerAt, uint64_t payloadSize, bool wide);
    void SkipPreroll();

    // Box writers (mp4boxes.cpp): leaves are built in memory and written
    // whole; containers get a placeholder header patched at their end.
    int64_t WriteLeaf(uint32_t type, const std::vector<uint8_t>& payload);
    int64_t BeginContainer(uint32_t type);
    int64_t EndContainer(int64_t headerPosition);
    int64_t WriteMovieBox();
    int64_t WriteTrackBox(uint32_t trackNumber);
    int64_t WriteMediaBox(Mp4Track& track);
    int64_t WriteMediaInformationBox(Mp4Track& track);
    int64_t WriteSampleTableBox(Mp4Track& track);
    int64_t WriteSampleDescriptionBox(Mp4Track& track);
    int64_t WriteVisualEntryBox(Mp4Track& track);
    int64_t WriteAacEntryBox(Mp4Track& track);
    int64_t WriteUserDataBox();
    std::vector<uint8_t> FileTypePayload() const;
    std::vector<uint8_t> MovieHeaderPayload() const;
    std::vector<uint8_t> ObjectDescriptorPayload() const;
    std::vector<uint8_t> TrackHeaderPayload(const Mp4Track& track) const;
    std::vector<uint8_t> MediaHeaderPayload(const Mp4Track& track) const;
    std::vector<uint8_t> HandlerPayload(uint32_t handlerType, const std::string& name) const;
    std::vector<uint8_t> AvcConfigPayload(const Mp4Track& track) const;
    std::vector<uint8_t> EsdsPayload(const Mp4Track& track) const;
    std::vector<uint8_t> LpcmPayload(const Mp4Track& track) const;
    std::vector<uint8_t> ChunkOffsetPayload(const Mp4Track& track, bool wide) const;
    std::vector<uint8_t> EditListPayload(const Mp4Track& track) const;

    // Sample tables of the current track.
    void AddSampleTime(uint32_t delta, uint32_t count);
    void AddSampleSize(uint32_t size);
    void AddChunkOffset(uint64_t position);
    void StartChunkAtSync();
    void CountSample() { ++openChunkSamples_; }
    void CloseLastChunk();
    void ResetChunks();
    void CloseChunk(uint32_t samples);
    uint32_t TrackDelta(const Mp4Track& track) const;

    Mp4Clock* clock_;
    uint64_t max32_;

    Mp4Stream videoSource_;   // raw H.264 of a complete file
    Mp4Stream audioSource_;   // ADTS or WAV side file
    Mp4Stream output_;        // the MP4 file

    bool ok_ = true;
    Mp4Movie movie_;

    // Video format.
    uint32_t rateValue_ = 0;
    uint32_t videoTimescale_ = 90000;
    uint16_t width_ = 0;
    uint16_t height_ = 0;

    // Audio format.
    uint8_t objectType_ = 0;        // 0x40: AAC ("mp4a"), 0: linear PCM ("lpcm")
    uint32_t sampleRate_ = 0;
    uint16_t channelCount_ = 0;
    uint16_t sampleSize_ = 16;

    int64_t cutStartMs_ = -1;
    int64_t cutEndMs_ = -1;

    // Writer state.
    bool newChunk_ = true;
    std::atomic<bool> writing_{false};
    std::atomic<bool> waitingForKeyframe_{true};
    std::atomic<int32_t> avOffsetMs_{0};
    uint32_t measuredIntervalUs_ = 0;   // 0: not measured yet
    uint32_t truncatedUnits_ = 0;

    // Chunk bookkeeping and unit timing.
    uint32_t lastChunk_ = 0;
    uint32_t openChunkSamples_ = 0;
    uint64_t timingStartUs_ = 0;        // time of day of the first timed unit
    uint64_t timingCount_ = 0;          // units since then
    uint64_t timingSpanUs_ = 0;         // time from the first timed unit to the last

    // Sample reading.
    uint64_t readBytesLeft_ = 0;
    uint32_t samplesStarted_ = 0;   // the sample of the last unit read, from 1
    uint64_t sampleBytesLeft_ = 0;  // of that sample
    bool sampleEnded_ = false;

    // The last parse: which file, as it was then.
    std::string parsedPath_;
    int64_t parsedSize_ = -1;
    int64_t parsedModifiedNs_ = -1;
    int64_t moovPosition_ = -1;     // of the first "moov"
    int64_t fileSize_ = 0;

    // Cutting.
    uint32_t prerollSamples_ = 0;
    std::string outputTarget_;      // the path the finished output is renamed to
};
