// Mp4File: the reader. Parses a file into the movie records and reads the
// video samples back NAL unit by NAL unit. Any ".mp4" beside a recording is
// opened, so the file is untrusted: box sizes are clamped to their parent and
// the file, only known leaf boxes are read (and only up to a cap), entry
// counts are bounded by their payload, nesting is bounded, and a zero
// timescale or divisor gives an unknown (0) result.
#include "host/mp4/mp4file.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sys/stat.h>

namespace {

constexpr uint32_t kLevelTop = FourCc("    ");
// Containers deeper than this are not walked (a file of nested boxes would
// otherwise run the parse out of stack).
constexpr int kMaxBoxDepth = 16;
// The largest leaf read into memory: a sample size table of 16 million
// pictures (about a week at 25 fps).
constexpr int64_t kMaxLeafBytes = 64ll << 20;
// The video player's clock runs at 90 kHz.
constexpr int64_t kPlayerTimescale = 90000;
// Bytes of fields before the children of the sample entries.
constexpr int64_t kVisualEntryFields = 78;
constexpr int64_t kAudioEntryFields = 28;

// Big-endian fields of a payload in memory; reading past its end gives zeros.
class Cursor {
public:
    explicit Cursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint8_t U8() { return at_ < bytes_.size() ? bytes_[at_++] : (at_++, 0); }
    uint16_t U16() { return uint16_t((U8() << 8) | U8()); }
    uint32_t U32()
    {
        uint32_t high = U16();
        return (high << 16) | U16();
    }
    uint64_t U64()
    {
        uint64_t high = U32();
        return (high << 32) | U32();
    }
    uint64_t Wide(bool wide) { return wide ? U64() : U32(); }
    void Skip(size_t count) { at_ += count; }
    size_t Left() const { return at_ < bytes_.size() ? bytes_.size() - at_ : 0; }
    size_t At() const { return at_; }
    std::vector<uint8_t> Bytes(size_t count)
    {
        count = std::min(count, Left());
        // Past the end (fields skipped beyond a payload cut short) there is
        // nothing to take, and no position to take it from.
        if (count == 0)
            return std::vector<uint8_t>();
        std::vector<uint8_t> out(bytes_.begin() + long(at_), bytes_.begin() + long(at_ + count));
        at_ += count;
        return out;
    }
    // An entry count, bounded by the entries of `entryBytes` the payload holds.
    uint32_t Count(size_t entryBytes)
    {
        uint32_t count = U32();
        return uint32_t(std::min<size_t>(count, Left() / entryBytes));
    }
    // A descriptor length: 1 to 4 bytes of 7-bit groups.
    uint32_t DescriptorLength()
    {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b = U8();
            length = (length << 7) | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        return length;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

bool IsContainer(uint32_t type)
{
    switch (type) {
    case FourCc("moov"):
    case FourCc("trak"):
    case FourCc("mdia"):
    case FourCc("minf"):
    case FourCc("dinf"):
    case FourCc("stbl"):
    case FourCc("edts"):
    case FourCc("udta"):
    case FourCc("ilst"):
    case 0xA9746F6F:  // "©too"
        return true;
    default:
        return false;
    }
}

// Leaves whose payload the reader reads; every other box is passed over.
bool IsKnownLeaf(uint32_t type)
{
    static const std::set<uint32_t> known = {
        FourCc("ftyp"), FourCc("mvhd"), FourCc("tkhd"), FourCc("mdhd"), FourCc("hdlr"), FourCc("vmhd"),
        FourCc("smhd"), FourCc("avcC"), FourCc("esds"), FourCc("lpcm"), FourCc("stts"), FourCc("stsz"),
        FourCc("stsc"), FourCc("stss"), FourCc("stco"), FourCc("co64"), FourCc("elst"), FourCc("url "),
        FourCc("urn "), FourCc("alis"), FourCc("data")};
    return known.count(type) != 0;
}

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
    ParseBoxes(kLevelTop, 0, fileSize_, 0);
    output_.Close();
    if (ok_ && known) {
        parsedPath_ = path;
        parsedSize_ = int64_t(info.st_size);
        parsedModifiedNs_ = ModifiedNs(info);
    }
    return ok_;
}

int64_t Mp4File::ParseBoxes(uint32_t levelType, int64_t start, int64_t end, int depth)
{
    end = std::min(end, fileSize_);
    if (depth > kMaxBoxDepth)
        return end;
    const uint32_t parentType = levelType == kLevelTop ? 0 : levelType;
    int64_t position = start;
    while (ok_ && position < end) {
        if (end - position < 8 || !output_.Seek(position))
            break;
        uint32_t size32 = 0, type = 0;
        if (!output_.ReadBe32(&size32) || !output_.ReadBe32(&type))
            break;
        int64_t headerLength = 8;
        uint64_t size = size32;
        if (size32 == 1) {
            if (end - position < 16 || !output_.ReadBe64(&size))
                break;
            headerLength = 16;
        } else if (size32 == 0) {
            if (position == 0) {
                size = uint64_t(end - position);  // the only box: it runs to the end of the file
            } else {
                position += 4;  // a zero word: padding
                continue;
            }
        }
        if (size < uint64_t(headerLength)) {
            ok_ = false;
            break;
        }
        // A box never reaches past what holds it.
        size = std::min<uint64_t>(size, uint64_t(end - position));
        int64_t payloadAt = position + headerLength;
        int64_t payloadSize = int64_t(size) - headerLength;
        if (IsContainer(type)) {
            if (type == FourCc("moov") && moovPosition_ < 0)
                moovPosition_ = position;
            ParseBoxes(type, payloadAt, payloadAt + payloadSize, depth + 1);
        } else if (type != FourCc("uuid")) {
            ParseBox(parentType, type, payloadAt, payloadSize, depth);
        }
        position += int64_t(size);
    }
    return position;
}

void Mp4File::ParseBox(uint32_t parentType, uint32_t type, int64_t position, int64_t size, int depth)
{
    Mp4Track* track = CurrentTrack();
    const bool video = track && track->handlerType == FourCc("vide");
    const bool sound = track && track->handlerType == FourCc("soun");

    // Boxes with fields and then children.
    switch (type) {
    case FourCc("mdat"):
        movie_.mediaData.push_back({position, size});
        return;
    case FourCc("meta"):
        ParseBoxes(type, position + 4, position + size, depth + 1);
        return;
    case FourCc("dref"):
    case FourCc("stsd"): {
        if (!output_.Seek(position))
            return;
        uint32_t versionFlags = 0;
        output_.ReadBe32(&versionFlags);
        if (type == FourCc("stsd")) {
            if (!track)
                return;
            track->descriptionVersionFlags = versionFlags;
        }
        ParseBoxes(type, position + 8, position + size, depth + 1);
        return;
    }
    case FourCc("avc1"):
    case FourCc("mp4a"): {
        bool visual = type == FourCc("avc1");
        if (visual ? !video : !sound)
            return;
        int64_t fields = visual ? kVisualEntryFields : kAudioEntryFields;
        std::vector<uint8_t> bytes(size_t(std::min(fields, size)));
        if (!output_.Seek(position) || output_.Read(bytes.data(), bytes.size()) != bytes.size())
            return;
        Cursor c(bytes);
        c.Skip(6);
        track->dataReferenceIndex = c.U16();
        if (visual) {
            c.Skip(16);
            track->entryWidth = c.U16();
            track->entryHeight = c.U16();
            track->horizontalResolution = c.U32();
            track->verticalResolution = c.U32();
            track->entryReserved = c.U32();
            track->frameCount = c.U16();
            std::vector<uint8_t> name = c.Bytes(sizeof track->compressorName);
            std::memset(track->compressorName, 0, sizeof track->compressorName);
            // An entry cut short before its name gives no bytes (and no buffer).
            const size_t nameBytes = std::min(name.size(), sizeof track->compressorName - 1);
            if (nameBytes != 0)
                std::memcpy(track->compressorName, name.data(), nameBytes);
            track->depth = c.U16();
            track->entryPreDefined = int16_t(c.U16());
        } else {
            if (track->descriptionVersionFlags != 0)
                return;
            c.Skip(8);
            track->channelCount = c.U16();
            track->sampleSize = c.U16();
            track->entryPreDefinedWord = c.U32();
            track->sampleRate1616 = c.U32();
            track->sampleRateHz = track->sampleRate1616 >> 16;
            channelCount_ = track->channelCount;
            sampleSize_ = track->sampleSize;
            objectType_ = 0x40;
        }
        ParseBoxes(type, position + fields, position + size, depth + 1);
        return;
    }
    default:
        break;
    }

    if (!IsKnownLeaf(type))
        return;
    // A leaf larger than any this program writes is refused rather than read.
    if (size > kMaxLeafBytes) {
        ok_ = false;
        return;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!output_.Seek(position))
        return;
    bytes.resize(output_.Read(bytes.data(), bytes.size()));
    Cursor c(bytes);

    switch (type) {
    case FourCc("ftyp"): {
        movie_.majorBrand = c.U32();
        movie_.minorVersion = c.U32();
        bool known = false;
        auto isKnown = [](uint32_t brand) {
            return brand == FourCc("mp41") || brand == FourCc("mp42") || brand == FourCc("qt  ");
        };
        known = isKnown(movie_.majorBrand);
        while (c.Left() >= 4) {
            uint32_t brand = c.U32();
            movie_.compatibleBrands.push_back(brand);
            known = known || isKnown(brand);
        }
        ok_ = known;
        return;
    }
    case FourCc("mvhd"): {
        bool wide = c.U32() != 0;
        movie_.creationTime = c.Wide(wide);
        movie_.modificationTime = c.Wide(wide);
        movie_.timescale = c.U32();
        movie_.duration = c.Wide(wide);
        movie_.rate = c.U32();
        movie_.volume = c.U16();
        c.Skip(70);
        movie_.nextTrackId = c.U32();
        videoTimescale_ = movie_.timescale;
        return;
    }
    case FourCc("tkhd"): {
        uint32_t versionFlags = c.U32();
        bool wide = (versionFlags >> 24) != 0;
        Mp4Track fresh;
        fresh.flags = versionFlags & 0xFFFFFF;
        fresh.creationTime = c.Wide(wide);
        fresh.modificationTime = c.Wide(wide);
        fresh.trackId = c.U32();
        fresh.reserved = c.U32();
        fresh.duration = c.Wide(wide);
        c.Skip(12);
        fresh.volume = c.U16();
        c.Skip(2 + 36);
        fresh.width = c.U32();
        fresh.height = c.U32();
        movie_.tracks[fresh.trackId] = fresh;
        movie_.currentTrack = fresh.trackId;
        return;
    }
    case FourCc("hdlr"): {
        c.Skip(4 + 4);  // version and flags, pre-defined
        uint32_t handlerType = c.U32();
        c.Skip(12);
        std::string name;
        if (bytes.size() > 24 + 1) {
            std::vector<uint8_t> text = c.Bytes(bytes.size() - 24);
            name.assign(text.begin(), std::find(text.begin(), text.end(), 0));
        }
        if (parentType == FourCc("meta")) {
            movie_.metaHandlerType = handlerType;
            movie_.metaHandlerName = name;
            return;
        }
        if (parentType != FourCc("mdia") || !track)
            return;
        track->handlerType = handlerType;
        track->handlerName = name;
        // Track numbers above 255 cannot be the video or the audio track.
        if (track->trackId == 0 || track->trackId > 255)
            return;
        if (handlerType == FourCc("soun")) {
            movie_.audioTrack = uint8_t(track->trackId);
            sampleRate_ = track->timescale;
        } else if (handlerType == FourCc("vide")) {
            movie_.videoTrack = uint8_t(track->trackId);
            videoTimescale_ = track->timescale;
            width_ = uint16_t(track->width >> 16);
            height_ = uint16_t(track->height >> 16);
        }
        return;
    }
    default:
        break;
    }

    // Everything below belongs to the current track.
    if (!track)
        return;
    switch (type) {
    case FourCc("mdhd"): {
        bool wide = c.U32() != 0;
        track->mediaCreationTime = c.Wide(wide);
        track->mediaModificationTime = c.Wide(wide);
        track->timescale = c.U32();
        track->mediaDuration = c.Wide(wide);
        track->language = c.U16();
        return;
    }
    case FourCc("vmhd"):
        if (!video)
            return;
        c.Skip(4);
        track->graphicsMode = c.U16();
        for (uint16_t& colour : track->opColor)
            colour = c.U16();
        return;
    case FourCc("smhd"):
        c.Skip(4);
        track->balance = int16_t(c.U16());
        return;
    case FourCc("avcC"): {
        Mp4AvcConfig& avc = track->avc;
        avc.version = c.U8();
        avc.profile = c.U8();
        avc.compatibility = c.U8();
        avc.level = c.U8();
        avc.lengthSizeMinusOne = c.U8() & 3;
        for (int sets = 0; sets < 2; ++sets) {
            int count = sets == 0 ? (c.U8() & 0x1F) : c.U8();
            for (int i = 0; i < count && c.Left() >= 2; ++i) {
                std::vector<uint8_t> set = c.Bytes(c.U16());
                (sets == 0 ? avc.sps : avc.pps).push_back(std::move(set));
            }
        }
        return;
    }
    case FourCc("esds"): {
        c.Skip(4);
        // ES descriptor, decoder configuration, decoder specific information, SL configuration.
        while (c.Left() >= 2) {
            uint8_t tag = c.U8();
            uint32_t length = c.DescriptorLength();
            size_t end = c.At() + length;
            if (tag == 0x03) {
                c.Skip(3);  // ES ID, flags
                continue;   // the others lie inside it
            }
            if (tag == 0x04) {
                c.Skip(1);  // object type indication
                track->bufferSize = c.U32() & 0xFFFFFF;
                track->maxBitrate = c.U32();
                track->avgBitrate = c.U32();
                continue;   // the decoder specific information lies inside it
            }
            if (tag == 0x05 && length >= 1) {
                uint8_t first = c.U8();
                track->audioObjectType = uint8_t(first >> 3);
            }
            c.Skip(end > c.At() ? end - c.At() : 0);
        }
        return;
    }
    case FourCc("lpcm"): {
        if (!sound)
            return;
        c.Skip(6);
        track->dataReferenceIndex = c.U16();
        c.Skip(2 + 2 + 4 + 2 + 2 + 2 + 2 + 4 + 4);
        uint64_t bits = c.U64();
        double rate;
        std::memcpy(&rate, &bits, sizeof rate);
        track->channelCount = uint16_t(c.U32());
        c.Skip(4);
        track->sampleSize = uint16_t(c.U32());
        track->lpcmFormatFlags = uint8_t(c.U32());
        track->avgBitrate = c.U32();
        track->maxBitrate = c.U32();
        uint32_t hz = rate > 0 && rate < 4294967295.0 ? uint32_t(rate) : 0;
        track->sampleRateHz = hz;
        track->sampleRate1616 = hz <= 0xFFFF ? hz << 16 : 0;
        channelCount_ = track->channelCount;
        sampleSize_ = track->sampleSize;
        objectType_ = 0;
        return;
    }
    case FourCc("stts"): {
        c.Skip(4);
        uint32_t count = c.Count(8);
        for (uint32_t i = 0; i < count; ++i) {
            Mp4TimeToSample entry;
            entry.count = c.U32();
            entry.delta = c.U32();
            track->timeToSample.push_back(entry);
        }
        if (track->trackId == movie_.videoTrack) {
            uint64_t samples = 0, duration = 0;
            for (const Mp4TimeToSample& e : track->timeToSample) {
                samples += e.count;
                duration += uint64_t(e.count) * e.delta;
            }
            uint64_t average = samples ? duration / samples : 0;
            if (average != 0) {
                rateValue_ = uint32_t(std::min<uint64_t>(uint64_t(track->timescale) * 1000 / average, 0xFFFFFFFFu));
                track->rateValue = rateValue_;
            }
        }
        return;
    }
    case FourCc("stsz"): {
        c.Skip(4);
        track->constantSampleSize = c.U32();
        track->sampleCount = c.U32();
        if (track->constantSampleSize == 0) {
            uint32_t count = uint32_t(std::min<size_t>(track->sampleCount, c.Left() / 4));
            track->sampleSizes.reserve(count);
            for (uint32_t i = 0; i < count; ++i)
                track->sampleSizes.push_back(c.U32());
            track->sampleCount = count;
        }
        return;
    }
    case FourCc("stsc"): {
        c.Skip(4);
        uint32_t count = c.Count(12);
        for (uint32_t i = 0; i < count; ++i) {
            Mp4SampleToChunk entry;
            entry.firstChunk = c.U32();
            entry.samplesPerChunk = c.U32();
            entry.descriptionIndex = c.U32();
            track->sampleToChunk.push_back(entry);
        }
        return;
    }
    case FourCc("stss"): {
        c.Skip(4);
        uint32_t count = c.Count(4);
        for (uint32_t i = 0; i < count; ++i)
            track->syncSamples.push_back(c.U32());
        return;
    }
    case FourCc("stco"):
    case FourCc("co64"): {
        bool wide = type == FourCc("co64");
        c.Skip(4);
        uint32_t count = c.Count(wide ? 8 : 4);
        for (uint32_t i = 0; i < count; ++i)
            track->chunkOffsets.push_back(c.Wide(wide));
        return;
    }
    case FourCc("elst"): {
        bool wide = c.U32() != 0;
        uint32_t count = c.Count(wide ? 20 : 12);
        for (uint32_t i = 0; i < count; ++i) {
            Mp4Edit edit;
            edit.segmentDuration = c.Wide(wide);
            edit.mediaTime = wide ? int64_t(c.U64()) : int64_t(c.U32());
            edit.rateInteger = c.U16();
            edit.rateFraction = c.U16();
            track->edits.push_back(edit);
        }
        return;
    }
    default:
        return;  // "url ", "urn ", "alis", "data": nothing kept
    }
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
