// Mp4File: set-up, the recording writer (access units, NAL units, parameter
// sets), the sample tables and finishing a recorded movie.
#include "host/mp4/mp4file.h"

#include <algorithm>

namespace {

// The audio/video offset is taken from a picture's time stamp only within
// this bound: a camera clock that is not the time of day would otherwise make
// the recorder put hours of silence before the audio.
constexpr int64_t kMaxAvOffsetMs = 2000;
// The measured picture spacing replaces the nominal frame rate only when the
// units it was measured over span at least this long (units fed in a burst
// would give a spacing of 0 or 1 microsecond and a delta of 0).
constexpr uint64_t kMinRateMeasureUs = 2000000;
// The largest NAL unit a 32-bit sample size holds with its length word.
constexpr uint32_t kMaxNalBytes = 0xFFFFFFFFu - 4;

// Reads four bytes as a big-endian 32-bit word, so 00 00 01 2C gives 300.
uint32_t ReadWord(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace

// A null clock falls back to the shared system clock, and max32 is capped at kMp4Max32 whatever
// the caller passes.
Mp4File::Mp4File(Mp4Clock* clock, uint64_t max32)
    : clock_(clock ? clock : SystemMp4Clock()), max32_(std::min(max32, kMp4Max32))
{
    Reset();
}

Mp4File::~Mp4File()
{
    output_.Close();
    videoSource_.Close();
    audioSource_.Close();
}

// Returns everything to its defaults, including the formats and the cut range, which SetFileName
// leaves as they are.
void Mp4File::Reset()
{
    ResetMovie();
    ok_ = true;
    newChunk_ = true;
    waitingForKeyframe_.store(true, std::memory_order_release);
    avOffsetMs_.store(0, std::memory_order_release);
    measuredIntervalUs_ = 0;
    rateValue_ = 0;
    width_ = 0;
    height_ = 0;
    objectType_ = 0;
    sampleRate_ = 0;
    videoTimescale_ = 90000;
    channelCount_ = 0;
    sampleSize_ = 16;
    readBytesLeft_ = 0;
    samplesStarted_ = 0;
    sampleBytesLeft_ = 0;
    sampleEnded_ = false;
    // A negative bound means the cut has no start or no end on that side.
    cutStartMs_ = -1;
    cutEndMs_ = -1;
}

void Mp4File::ResetMovie()
{
    movie_ = Mp4Movie();
}

uint64_t Mp4File::SecondsSince1904() const
{
    // Adds the gap between the 1904 epoch of the MP4 headers and the Unix epoch; a sum of zero or
    // less gives 0.
    int64_t seconds = clock_->UnixSeconds() + kMp4EpochToUnixSeconds;
    // Stored as a 32-bit count, as the version-0 headers hold it.
    return seconds > 0 ? uint64_t(uint32_t(seconds)) : 0;
}

Mp4Track* Mp4File::CurrentTrack()
{
    auto found = movie_.tracks.find(movie_.currentTrack);
    return found == movie_.tracks.end() ? nullptr : &found->second;
}

Mp4Track* Mp4File::NewTrack(uint32_t handlerType)
{
    uint32_t number = movie_.nextTrackId++;
    Mp4Track track;
    track.trackId = number;
    track.handlerType = handlerType;
    // 0x0100 is full volume in the 8.8 fixed-point form of the track header.
    if (handlerType == FourCc("soun"))
        track.volume = 0x0100;
    movie_.tracks[number] = track;
    movie_.currentTrack = number;
    return &movie_.tracks[number];
}

// Begins a new recording into path: the movie and timing state are cleared, the brands are set,
// and a video track with one media-data entry is created, while the formats given earlier survive.
void Mp4File::SetFileName(const std::string& path)
{
    ResetMovie();
    ok_ = true;
    newChunk_ = true;
    waitingForKeyframe_.store(true, std::memory_order_release);
    avOffsetMs_.store(0, std::memory_order_release);
    measuredIntervalUs_ = 0;
    output_.SetPath(path);
    movie_.majorBrand = FourCc("mp42");
    movie_.minorVersion = 0;
    movie_.compatibleBrands = {FourCc("mp42"), FourCc("isom")};
    Mp4Track* video = NewTrack(FourCc("vide"));
    movie_.videoTrack = uint8_t(video->trackId);
    movie_.mediaData.push_back(Mp4MediaData());
}

void Mp4File::SetVideoFormat(uint16_t width, uint16_t height, uint32_t rateValue, uint32_t videoTimescale)
{
    width_ = width;
    height_ = height;
    rateValue_ = rateValue;
    videoTimescale_ = videoTimescale;
    // The starting audio/video offset is two picture spacings in milliseconds, so 2000000 / 30000
    // gives 66; a rate of 0 leaves the offset as it was.
    if (rateValue != 0)
        avOffsetMs_.store(int32_t(2000000 / rateValue), std::memory_order_release);
}

void Mp4File::SetAudioFormat(uint16_t channelCount, uint16_t sampleSize, uint32_t sampleRate)
{
    channelCount_ = channelCount;
    sampleSize_ = sampleSize;
    sampleRate_ = sampleRate;
}

// Stamps the movie and the video track with the current time and the stored format. Without a
// video track it returns false after setting only the movie's times and timescale.
bool Mp4File::FillHeaders()
{
    uint64_t now = SecondsSince1904();
    movie_.creationTime = now;
    movie_.modificationTime = now;
    movie_.timescale = videoTimescale_;
    if (movie_.videoTrack == 0 || !movie_.tracks.count(movie_.videoTrack))
        return false;
    movie_.currentTrack = movie_.videoTrack;
    Mp4Track& video = movie_.tracks[movie_.videoTrack];
    video.rateValue = rateValue_;
    video.creationTime = now;
    video.modificationTime = now;
    video.width = uint32_t(width_) << 16;
    video.height = uint32_t(height_) << 16;
    video.entryWidth = width_;
    video.entryHeight = height_;
    video.mediaCreationTime = now;
    video.mediaModificationTime = now;
    video.timescale = videoTimescale_;
    return true;
}

// Opens the output and lays down ftyp, wide and an mdat header of size 0, whose real size
// FinishMovie writes later. A failed open clears ok_; with no video track it returns before any
// box and writing_ stays false.
bool Mp4File::StartWriting()
{
    if (!output_.OpenWrite()) {
        ok_ = false;
        return false;
    }
    if (!FillHeaders())
        return ok_;
    WriteBox(FourCc("ftyp"));
    WriteBox(FourCc("wide"));
    WriteBoxHeader(FourCc("mdat"), 0);
    movie_.mediaData[0].position = output_.Position();
    movie_.mediaData[0].size = 0;
    ResetChunks();
    timingStartUs_ = 0;
    timingCount_ = 0;
    timingSpanUs_ = 0;
    truncatedUnits_ = 0;
    if (output_.Failed())
        ok_ = false;
    // Stored last with release, so a reader that sees writing through WaitingForKeyframe also sees
    // the set-up above.
    writing_.store(true, std::memory_order_release);
    return ok_;
}

bool Mp4File::WaitingForKeyframe() const
{
    return writing_.load(std::memory_order_acquire) && waitingForKeyframe_.load(std::memory_order_acquire);
}

// Splits a buffer of NAL units, each preceded by a 4-byte big-endian length, passes each to
// WriteNal and adds the bytes written to the video media data size.
void Mp4File::WriteAccessUnit(const uint8_t* data, int length, int64_t ptsMicroseconds)
{
    if (!output_.IsOpen() || !data || length <= 0 || movie_.mediaData.empty())
        return;
    // A PTS of 0 leaves the offset alone. Otherwise the offset is the time of day minus the PTS in
    // ms: 36000500 ms against a PTS of 36000400000 µs gives 100, which is kept because it lies
    // within 0 to kMaxAvOffsetMs.
    if (ptsMicroseconds != 0) {
        int64_t timeOfDayMs = std::max<int64_t>(clock_->TimeOfDayMs(), 0);
        int64_t offset = timeOfDayMs - ptsMicroseconds / 1000;
        if (offset >= 0 && offset <= kMaxAvOffsetMs)
            avOffsetMs_.store(int32_t(offset), std::memory_order_release);
    }
    uint64_t total = 0;
    size_t at = 0;
    const size_t size = size_t(length);
    // With 10 bytes and a first word of 6, the unit takes bytes 4 to 9 and the loop ends; a word
    // of 7 would count a truncated unit instead.
    while (at < size) {
        // A length word cut off, or a length past the end of the buffer: the
        // unit ends here and nothing beyond the buffer is read.
        if (size - at < 4 || ReadWord(data + at) > size - at - 4) {
            ++truncatedUnits_;
            break;
        }
        uint32_t nalLength = ReadWord(data + at);
        at += 4;
        total += WriteNal(data + at, nalLength);
        at += nalLength;
    }
    if (total != 0)
        movie_.mediaData[0].size += int64_t(total);
}

// Writes one NAL unit as its own sample, with a 4-byte length word before it. Returns the bytes
// written, or 0 when the unit is dropped or kept only as a parameter set.
uint32_t Mp4File::WriteNal(const uint8_t* unit, uint32_t length)
{
    movie_.currentTrack = movie_.videoTrack;
    if (!CurrentTrack() || length == 0 || length > kMaxNalBytes)
        return 0;
    // Disposable units (SEI, and anything marked unused for reference) never
    // reach the file.
    if ((unit[0] & kNalForbiddenBit) != 0 || (unit[0] & kNalRefIdcMask) == 0)
        return 0;
    switch (unit[0] & kNalTypeMask) {
    case kNalSps:
        AddSps(unit, length);
        return 0;
    case kNalPps:
        AddPps(unit, length);
        return 0;
    case kNalIdr:
        // A new chunk starts at each IDR picture, and StartChunkAtSync records it as a sync
        // sample.
        newChunk_ = true;
        waitingForKeyframe_.store(false, std::memory_order_release);
        break;
    default:
        if (waitingForKeyframe_.load(std::memory_order_relaxed))
            return 0;
        break;
    }
    if (newChunk_) {
        AddChunkOffset(uint64_t(output_.Position()));
        StartChunkAtSync();
        newChunk_ = false;
    }
    // A short write clears ok_, but the sample is still recorded with the bytes actually written.
    uint32_t written = output_.WriteBe32(length) ? 4 : 0;
    written += uint32_t(output_.Write(unit, length));
    if (written != length + 4)
        ok_ = false;

    // The average spacing of written units, from the time of day at which
    // they arrive; it corrects a nominal frame rate the camera does not keep.
    uint64_t now = uint64_t(std::max<int64_t>(clock_->TimeOfDayMs(), 0)) * 1000;
    // The first unit only marks timing as started, with an interval of 1. Later units give span
    // over count, so 31 units over 1000000 µs give 30 intervals of 33333 µs.
    if (measuredIntervalUs_ == 0) {
        timingCount_ = 0;
        timingStartUs_ = now;
        timingSpanUs_ = 0;
        measuredIntervalUs_ = 1;
    } else {
        ++timingCount_;
        if (now < timingStartUs_) {  // past midnight
            timingCount_ = 0;
            timingStartUs_ = now;
            timingSpanUs_ = 0;
        } else {
            timingSpanUs_ = now - timingStartUs_;
            measuredIntervalUs_ = uint32_t(std::min<uint64_t>(timingSpanUs_ / timingCount_, 0xFFFFFFFFu));
        }
    }

    AddSampleTime(0, 1);
    AddSampleSize(written);
    CountSample();
    return written;
}

namespace {

// Keeps a parameter set unless one equal to it byte for byte is kept already.
void KeepParameterSet(std::vector<std::vector<uint8_t>>* kept, const uint8_t* unit, uint32_t length)
{
    // Its length is stored as 16 bits.
    if (length > 0xFFFF)
        return;
    std::vector<uint8_t> set(unit, unit + length);
    if (std::find(kept->begin(), kept->end(), set) == kept->end())
        kept->push_back(std::move(set));
}

} // namespace

// Keeps the SPS in the video track's configuration. It takes profile, compatibility and level from
// bytes 1 to 3 whenever the unit is at least 4 bytes long, even when the set was already kept.
void Mp4File::AddSps(const uint8_t* unit, uint32_t length)
{
    auto found = movie_.tracks.find(movie_.videoTrack);
    if (found == movie_.tracks.end())
        return;
    Mp4AvcConfig& avc = found->second.avc;
    KeepParameterSet(&avc.sps, unit, length);
    if (length >= 4) {
        avc.profile = unit[1];
        avc.compatibility = unit[2];
        avc.level = unit[3];
    }
}

void Mp4File::AddPps(const uint8_t* unit, uint32_t length)
{
    auto found = movie_.tracks.find(movie_.videoTrack);
    if (found != movie_.tracks.end())
        KeepParameterSet(&found->second.avc.pps, unit, length);
}

// Gives ticks per sample: 1024 for any non-video track, and timescale*1000/rateValue for video, so
// 90000 and 25000 give 3600; it is 0 when no rate is known.
uint32_t Mp4File::TrackDelta(const Mp4Track& track) const
{
    if (track.handlerType != FourCc("vide"))
        return 1024;  // an AAC frame
    if (track.rateValue == 0)
        return 0;
    return uint32_t(std::min<uint64_t>(uint64_t(track.timescale) * 1000 / track.rateValue, 0xFFFFFFFFu));
}

// A delta of 0 uses TrackDelta and adds count to the first table entry, so those samples stay in
// one entry that FinishMovie can rewrite. An explicit delta joins the last entry only when it
// equals that entry's delta.
void Mp4File::AddSampleTime(uint32_t delta, uint32_t count)
{
    Mp4Track* track = CurrentTrack();
    if (!track)
        return;
    bool ownDelta = delta == 0;
    if (ownDelta)
        delta = TrackDelta(*track);
    track->mediaDuration += uint64_t(delta) * count;
    std::vector<Mp4TimeToSample>& table = track->timeToSample;
    if (ownDelta && !table.empty())
        table.front().count += count;
    else if (!ownDelta && !table.empty() && table.back().delta == delta)
        table.back().count += count;
    else
        table.push_back({count, delta});
}

// Appends a per-sample size. For sound it also keeps the largest sample and a halving average of
// bits: starting from 0, a 100-byte sample gives 400, and a 200-byte one after it gives 1000.
void Mp4File::AddSampleSize(uint32_t size)
{
    Mp4Track* track = CurrentTrack();
    if (!track)
        return;
    track->sampleSizes.push_back(size);
    track->sampleCount = uint32_t(track->sampleSizes.size());
    track->constantSampleSize = 0;
    if (track->handlerType == FourCc("soun")) {
        uint64_t bits = uint64_t(size) * 8;
        track->bufferSize = std::max(track->bufferSize, size);
        track->avgBitrate = (track->avgBitrate + bits) / 2;
        track->maxBitrate = std::max(track->maxBitrate, bits);
    }
}

void Mp4File::AddChunkOffset(uint64_t position)
{
    if (Mp4Track* track = CurrentTrack())
        track->chunkOffsets.push_back(position);
}

// Records the IDR opening a chunk as a sync sample and closes the previous chunk. The first sync
// sample is 1; each later one adds the open chunk's samples to the last sync number, so 1 plus 30
// samples gives 31.
void Mp4File::StartChunkAtSync()
{
    Mp4Track* track = CurrentTrack();
    if (!track)
        return;
    uint32_t sync = track->syncSamples.empty() ? 1 : track->syncSamples.back() + openChunkSamples_;
    track->syncSamples.push_back(sync);
    CloseLastChunk();
}

void Mp4File::CloseLastChunk()
{
    CloseChunk(openChunkSamples_);
    openChunkSamples_ = 0;
}

void Mp4File::ResetChunks()
{
    lastChunk_ = 0;
    openChunkSamples_ = 0;
}

// Chunks are numbered from 1 in closing order. An entry is added only when the per-chunk count
// changes, so chunks of 30, 30 and 15 samples give entries starting at chunks 1 and 3. An empty
// chunk adds nothing and sets the numbering back to 0.
void Mp4File::CloseChunk(uint32_t samples)
{
    if (samples == 0) {
        lastChunk_ = 0;
        return;
    }
    ++lastChunk_;
    Mp4Track* track = CurrentTrack();
    if (!track)
        return;
    std::vector<Mp4SampleToChunk>& table = track->sampleToChunk;
    if (table.empty() || table.back().samplesPerChunk != samples)
        table.push_back({lastChunk_, samples, 1});
}

void Mp4File::UpdateDurations()
{
    Mp4Track* track = CurrentTrack();
    if (!track)
        return;
    // An unknown (zero) timescale gives no duration rather than a division by zero.
    uint64_t duration = 0;
    // Converts through a 128-bit product so large counts cannot overflow: 180000 ticks at a
    // timescale of 90000 give 2000 in a 1000-unit movie.
    if (track->timescale == movie_.timescale)
        duration = track->mediaDuration;
    else if (track->timescale != 0)
        duration = uint64_t((unsigned __int128)track->mediaDuration * movie_.timescale / track->timescale);
    track->duration = duration;
    movie_.duration = std::max(movie_.duration, duration);
    if (track->edits.empty())
        track->edits.push_back({duration, 0, 1, 0});
    else
        track->edits.front().segmentDuration = duration;
}

// Closes the last chunk, fills the headers if they were never filled, corrects the rate, sets the
// durations, sizes the mdat and then writes the audio media data and the movie box.
void Mp4File::FinishMovie()
{
    movie_.currentTrack = movie_.videoTrack;
    CloseLastChunk();
    Mp4Track* video = CurrentTrack();
    if (video && video->entryWidth == 0)
        FillHeaders();
    // The measured rate replaces the nominal one only when it is more than 1% off: an interval of
    // 33333 µs gives 30000, which lies outside 24750 to 25250 for a nominal 25000.
    if (video && measuredIntervalUs_ > 0 && timingSpanUs_ >= kMinRateMeasureUs) {
        uint32_t measuredRate = uint32_t(1000000000u / measuredIntervalUs_);
        uint32_t tolerance = rateValue_ / 100;
        if (measuredRate != 0 && (measuredRate < rateValue_ - tolerance || measuredRate > rateValue_ + tolerance)) {
            rateValue_ = measuredRate;
            video->rateValue = measuredRate;
            if (video->timeToSample.size() == 1) {
                uint32_t delta = uint32_t(uint64_t(video->timescale) * 1000 / measuredRate);
                if (delta != 0) {
                    video->timeToSample[0].delta = delta;
                    video->mediaDuration = uint64_t(video->timeToSample[0].count) * delta;
                }
            }
        }
    }
    UpdateDurations();

    // The video media data's header, written with size 8 when recording
    // started: the 16-byte form reaches back over "wide".
    const Mp4MediaData& videoData = movie_.mediaData[0];
    uint64_t payload = uint64_t(videoData.size);
    int64_t headerAt = videoData.position - (Fits32(payload + 8) ? 8 : 16);
    WriteBoxHeader(FourCc("mdat"), payload, headerAt);

    WriteMediaData(FourCc("soun"));
    WriteBox(FourCc("moov"));
    if (output_.Failed())
        ok_ = false;
}

// Finishes the movie only when ok_ is still set, but always closes the output and clears writing_,
// so WaitingForKeyframe reports false afterwards.
bool Mp4File::Finish()
{
    if (output_.IsOpen()) {
        if (ok_)
            FinishMovie();
        if (!output_.Close())
            ok_ = false;
    }
    writing_.store(false, std::memory_order_release);
    return ok_;
}
