// Mp4File: the reader. Parses a file into the movie records (each box by its
// reader, mp4boxreaders.cpp) and reads the video samples back NAL unit by
// NAL unit. Any ".mp4" beside a recording is opened, so the file is
// untrusted: sample reads stay within the media data and the tables, and a
// zero timescale or divisor gives an unknown (0) result.
#include "host/mp4/mp4file.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// The video player's clock runs at 90 kHz.
constexpr int64_t kPlayerTimescale = 90000;

std::vector<uint8_t> FirstSet(const std::vector<std::vector<uint8_t>>& sets)
{
    return sets.empty() ? std::vector<uint8_t>() : sets.front();
}

int64_t ModifiedNs(const struct stat& info)
{
    return int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

bool Mp4File::Open(const std::string& path)
{
    struct stat info;
    bool known = stat(path.c_str(), &info) == 0;
    if (known && path == parsedPath_ && ok_ && movie_.videoTrack != 0 && !movie_.mediaData.empty() &&
        int64_t(info.st_size) == parsedSize_ && ModifiedNs(info) == parsedModifiedNs_)
        return true;
    Reset();
    parsedPath_.clear();
    moovPosition_ = -1;
    output_.Close();
    output_.SetPath(path);
    if (!output_.OpenRead()) {
        ok_ = false;
        return false;
    }
    fileSize_ = output_.Size();
    ParseBoxes(kTopLevel, 0, fileSize_, 0);
    output_.Close();
    if (ok_ && known) {
        parsedPath_ = path;
        parsedSize_ = int64_t(info.st_size);
        parsedModifiedNs_ = ModifiedNs(info);
    }
    return ok_;
}

uint64_t Mp4File::VideoSampleBytes() const
{
    auto found = movie_.tracks.find(movie_.videoTrack);
    if (found == movie_.tracks.end())
        return 0;
    const Mp4Track& track = found->second;
    if (track.constantSampleSize != 0)
        return uint64_t(track.constantSampleSize) * track.sampleCount;
    uint64_t total = 0;
    for (uint32_t size : track.sampleSizes)
        total += size;
    return total;
}

// The layout this reader follows: the video samples back to back from the
// start of the first media data, in sample order, each one or more NAL
// units behind 4-byte lengths (one each when `oneUnitPerSample`, as the
// recorder writes them), and the movie box after them.
bool Mp4File::VideoSamplesBackToBack(bool oneUnitPerSample)
{
    auto found = movie_.tracks.find(movie_.videoTrack);
    if (found == movie_.tracks.end() || movie_.mediaData.empty())
        return false;
    const Mp4Track& track = found->second;
    const Mp4MediaData& data = movie_.mediaData[0];
    if (track.avc.lengthSizeMinusOne != 3 || track.constantSampleSize != 0 ||
        track.sampleSizes.size() != track.sampleCount)
        return false;
    if (moovPosition_ >= 0 && moovPosition_ < data.position)
        return false;
    if (track.sampleCount == 0)
        return true;
    // Walk the chunks: each must start where the one before ended.
    uint64_t expected = uint64_t(data.position);
    size_t sample = 0;
    size_t entry = 0;
    for (size_t chunk = 0; chunk < track.chunkOffsets.size() && sample < track.sampleSizes.size(); ++chunk) {
        while (entry + 1 < track.sampleToChunk.size() && track.sampleToChunk[entry + 1].firstChunk <= chunk + 1)
            ++entry;
        if (entry >= track.sampleToChunk.size() || track.chunkOffsets[chunk] != expected)
            return false;
        uint32_t perChunk = track.sampleToChunk[entry].samplesPerChunk;
        for (uint32_t i = 0; i < perChunk && sample < track.sampleSizes.size(); ++i)
            expected += track.sampleSizes[sample++];
    }
    if (sample != track.sampleSizes.size() || expected > uint64_t(data.position + data.size))
        return false;
    // The first sample's first length word: the whole sample when it holds
    // one unit, within it otherwise.
    uint32_t length = 0;
    if (!output_.Seek(data.position) || !output_.ReadBe32(&length) || track.sampleSizes[0] < 4)
        return false;
    return oneUnitPerSample ? length == track.sampleSizes[0] - 4 : length <= track.sampleSizes[0] - 4;
}

bool Mp4File::OpenRead()
{
    if (!output_.IsOpen() && !output_.OpenRead())
        return false;
    if (movie_.videoTrack == 0 || !movie_.tracks.count(movie_.videoTrack) || movie_.mediaData.empty())
        return false;
    if (!VideoSamplesBackToBack(false))
        return false;
    movie_.currentTrack = movie_.videoTrack;
    readBytesLeft_ = VideoSampleBytes();
    samplesStarted_ = 0;
    sampleBytesLeft_ = 0;
    sampleEnded_ = false;
    return output_.Seek(movie_.mediaData[0].position);
}

std::vector<uint8_t> Mp4File::ReadNal()
{
    std::vector<uint8_t> unit;
    if (!output_.IsOpen())
        return unit;
    if (sampleBytesLeft_ > 0 && sampleBytesLeft_ <= 4) {
        // Bytes at a sample's end too few for a unit: passed over.
        uint8_t rest[4];
        const size_t skip = size_t(std::min<uint64_t>(sampleBytesLeft_, readBytesLeft_));
        if (output_.Read(rest, skip) != skip) {
            readBytesLeft_ = 0;
            return unit;
        }
        readBytesLeft_ -= skip;
        sampleBytesLeft_ = 0;
    }
    if (readBytesLeft_ <= 4)
        return unit;
    if (sampleBytesLeft_ == 0) {
        // The next sample; its size bounds its units (the media data's end
        // bounds them all).
        const Mp4Track& track = movie_.tracks[movie_.currentTrack];
        sampleBytesLeft_ = samplesStarted_ < track.sampleSizes.size() ? track.sampleSizes[samplesStarted_]
                                                                      : readBytesLeft_;
        ++samplesStarted_;
    }
    uint32_t length = 0;
    if (!output_.ReadBe32(&length)) {
        readBytesLeft_ = 0;
        return unit;
    }
    readBytesLeft_ -= 4;
    sampleBytesLeft_ = sampleBytesLeft_ >= 4 ? sampleBytesLeft_ - 4 : 0;
    if (length <= 1)
        return unit;
    // Never more than what is left of the media data, whatever the length
    // says; a unit running past its sample ends the sample.
    unit.resize(size_t(std::min<uint64_t>(length, readBytesLeft_)));
    unit.resize(output_.Read(unit.data(), unit.size()));
    readBytesLeft_ -= unit.size();
    sampleBytesLeft_ = length <= sampleBytesLeft_ ? sampleBytesLeft_ - length : 0;
    sampleEnded_ = sampleBytesLeft_ <= 4;
    if (unit.empty())
        readBytesLeft_ = 0;
    return unit;
}

std::vector<uint8_t> Mp4File::Sps() const
{
    auto found = movie_.tracks.find(movie_.currentTrack);
    return found == movie_.tracks.end() ? std::vector<uint8_t>() : FirstSet(found->second.avc.sps);
}

std::vector<uint8_t> Mp4File::Pps() const
{
    auto found = movie_.tracks.find(movie_.currentTrack);
    return found == movie_.tracks.end() ? std::vector<uint8_t>() : FirstSet(found->second.avc.pps);
}

int64_t Mp4File::FrameDuration() const
{
    auto found = movie_.tracks.find(movie_.currentTrack);
    if (found != movie_.tracks.end() && samplesStarted_ != 0) {
        const Mp4Track& track = found->second;
        uint64_t before = 0;
        for (const Mp4TimeToSample& entry : track.timeToSample) {
            if (samplesStarted_ <= before + entry.count) {
                if (track.timescale == kPlayerTimescale)
                    return entry.delta;
                return track.timescale ? int64_t(uint64_t(entry.delta) * kPlayerTimescale / track.timescale) : 0;
            }
            before += entry.count;
        }
    }
    return rateValue_ ? int64_t(kPlayerTimescale * 1000 / rateValue_) : 0;
}

void Mp4File::CloseRead()
{
    output_.Close();
}

uint32_t Mp4File::SampleAt(uint32_t timeMs)
{
    Mp4Track* track = CurrentTrack();
    if (!track)
        return 0;
    uint64_t time = track->timescale == 1000 ? timeMs : uint64_t(timeMs) * track->timescale / 1000;
    uint64_t start = 0;
    uint64_t samples = 0;
    for (const Mp4TimeToSample& entry : track->timeToSample) {
        uint64_t end = start + uint64_t(entry.count) * entry.delta;
        if (end > time)
            return uint32_t(samples + (entry.delta ? (time - start) / entry.delta : 0));
        start = end;
        samples += entry.count;
    }
    return uint32_t(std::min<uint64_t>(samples, 0xFFFFFFFFu));
}

uint64_t Mp4File::OffsetOfSample(uint32_t index) const
{
    auto found = movie_.tracks.find(movie_.currentTrack);
    if (found == movie_.tracks.end())
        return 0;
    const Mp4Track& track = found->second;
    if (track.constantSampleSize != 0)
        return uint64_t(index) * track.constantSampleSize;
    uint64_t offset = 0;
    size_t count = std::min<size_t>(index, track.sampleSizes.size());
    for (size_t i = 0; i < count; ++i)
        offset += track.sampleSizes[i];
    return offset;
}

uint64_t Mp4File::VideoOffsetAt(uint32_t timeMs)
{
    Mp4Track* track = CurrentTrack();
    if (!track || movie_.mediaData.empty())
        return 0;
    uint64_t samples = 0;
    for (const Mp4TimeToSample& entry : track->timeToSample)
        samples += entry.count;
    uint32_t index = SampleAt(timeMs);
    if (index >= samples)
        return uint64_t(movie_.mediaData[0].size);
    return OffsetOfSample(index);
}
