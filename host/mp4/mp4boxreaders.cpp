// Mp4File: the boxes the reader knows and how each is read, one row per box
// type (kBoxReaders below): the walk over a file's boxes, the one size check
// every leaf passes before it is read, and the reader of each box. Any
// ".mp4" beside a recording is opened, so the file is untrusted: box sizes
// are clamped to their parent and the file, only the boxes of the table are
// read (leaves only up to a cap), entry counts are bounded by their payload,
// nesting is bounded, and a box is read only in the track it belongs to.
#include "host/mp4/mp4file.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Containers deeper than this are not walked (a file of nested boxes would
// otherwise run the parse out of stack).
constexpr int kMaxBoxDepth = 16;
// The largest leaf read into memory: a sample size table of 16 million
// pictures (about a week at 25 fps).
constexpr int64_t kMaxLeafBytes = 64ll << 20;
// Bytes of fields before the children of the sample entries.
constexpr int64_t kVisualEntryFields = 78;
constexpr int64_t kAudioEntryFields = 28;
// The iTunes-style tool tag ("©too"), whose first character is no ASCII.
constexpr uint32_t kToolTagBox = 0xA9746F6F;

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

} // namespace

// How a box of the table is read.
enum class Mp4File::BoxShape {
    Container,  // children only, from the start of the payload
    Fields,     // its reader takes what it needs from the file (and walks the children after its fields)
    Leaf,       // the payload is read into memory (up to kMaxLeafBytes) and handed to its reader
};

// Which track a box belongs to: elsewhere it is passed over.
enum class Mp4File::BoxTrack {
    Any,    // the movie's, or the reader decides
    Track,  // the current track
    Video,  // the current track, a video track
    Sound,  // the current track, a sound track
};

struct Mp4File::BoxReader {
    uint32_t type;
    BoxShape shape;
    BoxTrack track;
    void (Mp4File::*read)(const BoxAt& box);  // null: read and nothing kept
};

struct Mp4File::BoxAt {
    uint32_t parentType;  // 0 at the top of the file
    uint32_t type;
    int64_t position;     // of the payload
    int64_t size;         // of the payload, within its parent and the file
    int depth;
    Mp4Track* track;      // the current track, or null before the first "tkhd"
    std::vector<uint8_t> payload;  // a leaf's payload as far as the file holds it
};

const Mp4File::BoxReader* Mp4File::FindBoxReader(uint32_t type)
{
    static const BoxReader kBoxReaders[] = {
        {FourCc("moov"), BoxShape::Container, BoxTrack::Any, nullptr},
        {FourCc("trak"), BoxShape::Container, BoxTrack::Any, nullptr},
        {FourCc("mdia"), BoxShape::Container, BoxTrack::Any, nullptr},
        {FourCc("minf"), BoxShape::Container, BoxTrack::Any, nullptr},
        {FourCc("dinf"), BoxShape::Container, BoxTrack::Any, nullptr},
        {FourCc("stbl"), BoxShape::Container, BoxTrack::Any, nullptr},
        {FourCc("edts"), BoxShape::Container, BoxTrack::Any, nullptr},
        {FourCc("udta"), BoxShape::Container, BoxTrack::Any, nullptr},
        {FourCc("ilst"), BoxShape::Container, BoxTrack::Any, nullptr},
        {kToolTagBox, BoxShape::Container, BoxTrack::Any, nullptr},

        {FourCc("mdat"), BoxShape::Fields, BoxTrack::Any, &Mp4File::ReadMediaData},
        {FourCc("meta"), BoxShape::Fields, BoxTrack::Any, &Mp4File::ReadMetadata},
        {FourCc("dref"), BoxShape::Fields, BoxTrack::Any, &Mp4File::ReadVersionedChildren},
        {FourCc("stsd"), BoxShape::Fields, BoxTrack::Track, &Mp4File::ReadVersionedChildren},
        {FourCc("avc1"), BoxShape::Fields, BoxTrack::Video, &Mp4File::ReadSampleEntry},
        {FourCc("mp4a"), BoxShape::Fields, BoxTrack::Sound, &Mp4File::ReadSampleEntry},

        {FourCc("ftyp"), BoxShape::Leaf, BoxTrack::Any, &Mp4File::ReadFileType},
        {FourCc("mvhd"), BoxShape::Leaf, BoxTrack::Any, &Mp4File::ReadMovieHeader},
        {FourCc("tkhd"), BoxShape::Leaf, BoxTrack::Any, &Mp4File::ReadTrackHeader},
        {FourCc("hdlr"), BoxShape::Leaf, BoxTrack::Any, &Mp4File::ReadHandler},
        {FourCc("mdhd"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadMediaHeader},
        {FourCc("vmhd"), BoxShape::Leaf, BoxTrack::Video, &Mp4File::ReadVideoMediaHeader},
        {FourCc("smhd"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadSoundMediaHeader},
        {FourCc("avcC"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadAvcConfig},
        {FourCc("esds"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadElementaryStream},
        {FourCc("lpcm"), BoxShape::Leaf, BoxTrack::Sound, &Mp4File::ReadLinearPcmEntry},
        {FourCc("stts"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadTimeToSample},
        {FourCc("stsz"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadSampleSizes},
        {FourCc("stsc"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadSampleToChunk},
        {FourCc("stss"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadSyncSamples},
        {FourCc("stco"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadChunkOffsets},
        {FourCc("co64"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadChunkOffsets},
        {FourCc("elst"), BoxShape::Leaf, BoxTrack::Track, &Mp4File::ReadEditList},
        {FourCc("url "), BoxShape::Leaf, BoxTrack::Track, nullptr},
        {FourCc("urn "), BoxShape::Leaf, BoxTrack::Track, nullptr},
        {FourCc("alis"), BoxShape::Leaf, BoxTrack::Track, nullptr},
        {FourCc("data"), BoxShape::Leaf, BoxTrack::Track, nullptr},
    };
    const auto found = std::find_if(std::begin(kBoxReaders), std::end(kBoxReaders),
                                    [type](const BoxReader& reader) { return reader.type == type; });
    return found == std::end(kBoxReaders) ? nullptr : found;
}

int64_t Mp4File::ParseBoxes(uint32_t levelType, int64_t start, int64_t end, int depth)
{
    end = std::min(end, fileSize_);
    if (depth > kMaxBoxDepth)
        return end;
    const uint32_t parentType = levelType == kTopLevel ? 0 : levelType;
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
        // A box of a type not in the table ("uuid", "free", ...) is passed over.
        if (const BoxReader* reader = FindBoxReader(type)) {
            if (reader->shape == BoxShape::Container) {
                if (type == FourCc("moov") && moovPosition_ < 0)
                    moovPosition_ = position;
                ParseBoxes(type, payloadAt, payloadAt + payloadSize, depth + 1);
            } else {
                ParseBox(*reader, BoxAt{parentType, type, payloadAt, payloadSize, depth, CurrentTrack(), {}});
            }
        }
        position += int64_t(size);
    }
    return position;
}

void Mp4File::ParseBox(const BoxReader& reader, BoxAt box)
{
    if (reader.shape == BoxShape::Leaf) {
        // A leaf larger than any this program writes is refused rather than read.
        if (box.size > kMaxLeafBytes) {
            ok_ = false;
            return;
        }
        box.payload.resize(static_cast<size_t>(box.size));
        if (!output_.Seek(box.position))
            return;
        box.payload.resize(output_.Read(box.payload.data(), box.payload.size()));
    }
    const Mp4Track* track = box.track;
    switch (reader.track) {
    case BoxTrack::Any:
        break;
    case BoxTrack::Track:
        if (!track)
            return;
        break;
    case BoxTrack::Video:
        if (!track || track->handlerType != FourCc("vide"))
            return;
        break;
    case BoxTrack::Sound:
        if (!track || track->handlerType != FourCc("soun"))
            return;
        break;
    }
    if (reader.read)
        (this->*reader.read)(box);
}

// ------------------------------------------------ boxes of fields and children

void Mp4File::ReadMediaData(const BoxAt& box)
{
    movie_.mediaData.push_back({box.position, box.size});
}

void Mp4File::ReadMetadata(const BoxAt& box)
{
    ParseBoxes(box.type, box.position + 4, box.position + box.size, box.depth + 1);  // behind version and flags
}

// "dref" and "stsd": version and flags, an entry count, the entries.
void Mp4File::ReadVersionedChildren(const BoxAt& box)
{
    if (!output_.Seek(box.position))
        return;
    uint32_t versionFlags = 0;
    output_.ReadBe32(&versionFlags);
    if (box.type == FourCc("stsd"))
        box.track->descriptionVersionFlags = versionFlags;
    ParseBoxes(box.type, box.position + 8, box.position + box.size, box.depth + 1);
}

// "avc1" in a video track, "mp4a" in a sound track: the entry's fields, then
// its children ("avcC", "esds").
void Mp4File::ReadSampleEntry(const BoxAt& box)
{
    Mp4Track* track = box.track;
    bool visual = box.type == FourCc("avc1");
    int64_t fields = visual ? kVisualEntryFields : kAudioEntryFields;
    std::vector<uint8_t> bytes(size_t(std::min(fields, box.size)));
    if (!output_.Seek(box.position) || output_.Read(bytes.data(), bytes.size()) != bytes.size())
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
        // Only a version-0 sound description has the fields this reads.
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
    ParseBoxes(box.type, box.position + fields, box.position + box.size, box.depth + 1);
}

// ------------------------------------------------------------------- leaves

void Mp4File::ReadFileType(const BoxAt& box)
{
    Cursor c(box.payload);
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
}

void Mp4File::ReadMovieHeader(const BoxAt& box)
{
    Cursor c(box.payload);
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
}

// A track header starts a new current track.
void Mp4File::ReadTrackHeader(const BoxAt& box)
{
    Cursor c(box.payload);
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
}

// A handler names the metadata (inside "meta") or the current track's media
// (inside "mdia"); anywhere else it names nothing.
void Mp4File::ReadHandler(const BoxAt& box)
{
    Cursor c(box.payload);
    c.Skip(4 + 4);  // version and flags, pre-defined
    uint32_t handlerType = c.U32();
    c.Skip(12);
    std::string name;
    if (box.payload.size() > 24 + 1) {
        std::vector<uint8_t> text = c.Bytes(box.payload.size() - 24);
        name.assign(text.begin(), std::find(text.begin(), text.end(), 0));
    }
    if (box.parentType == FourCc("meta")) {
        movie_.metaHandlerType = handlerType;
        movie_.metaHandlerName = name;
        return;
    }
    Mp4Track* track = box.track;
    if (box.parentType != FourCc("mdia") || !track)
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
}

void Mp4File::ReadMediaHeader(const BoxAt& box)
{
    Cursor c(box.payload);
    Mp4Track* track = box.track;
    bool wide = c.U32() != 0;
    track->mediaCreationTime = c.Wide(wide);
    track->mediaModificationTime = c.Wide(wide);
    track->timescale = c.U32();
    track->mediaDuration = c.Wide(wide);
    track->language = c.U16();
}

void Mp4File::ReadVideoMediaHeader(const BoxAt& box)
{
    Cursor c(box.payload);
    Mp4Track* track = box.track;
    c.Skip(4);
    track->graphicsMode = c.U16();
    for (uint16_t& colour : track->opColor)
        colour = c.U16();
}

void Mp4File::ReadSoundMediaHeader(const BoxAt& box)
{
    Cursor c(box.payload);
    c.Skip(4);
    box.track->balance = int16_t(c.U16());
}

void Mp4File::ReadAvcConfig(const BoxAt& box)
{
    Cursor c(box.payload);
    Mp4AvcConfig& avc = box.track->avc;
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
}

void Mp4File::ReadElementaryStream(const BoxAt& box)
{
    Cursor c(box.payload);
    Mp4Track* track = box.track;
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
}

// A version-2 sound entry of linear PCM: the rate as a double, then the
// channels, the sample size, the format flags and the packet sizes.
void Mp4File::ReadLinearPcmEntry(const BoxAt& box)
{
    Cursor c(box.payload);
    Mp4Track* track = box.track;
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
}

void Mp4File::ReadTimeToSample(const BoxAt& box)
{
    Cursor c(box.payload);
    Mp4Track* track = box.track;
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
}

void Mp4File::ReadSampleSizes(const BoxAt& box)
{
    Cursor c(box.payload);
    Mp4Track* track = box.track;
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
}

void Mp4File::ReadSampleToChunk(const BoxAt& box)
{
    Cursor c(box.payload);
    c.Skip(4);
    uint32_t count = c.Count(12);
    for (uint32_t i = 0; i < count; ++i) {
        Mp4SampleToChunk entry;
        entry.firstChunk = c.U32();
        entry.samplesPerChunk = c.U32();
        entry.descriptionIndex = c.U32();
        box.track->sampleToChunk.push_back(entry);
    }
}

void Mp4File::ReadSyncSamples(const BoxAt& box)
{
    Cursor c(box.payload);
    c.Skip(4);
    uint32_t count = c.Count(4);
    for (uint32_t i = 0; i < count; ++i)
        box.track->syncSamples.push_back(c.U32());
}

// "stco" (32-bit offsets) and "co64".
void Mp4File::ReadChunkOffsets(const BoxAt& box)
{
    Cursor c(box.payload);
    bool wide = box.type == FourCc("co64");
    c.Skip(4);
    uint32_t count = c.Count(wide ? 8 : 4);
    for (uint32_t i = 0; i < count; ++i)
        box.track->chunkOffsets.push_back(c.Wide(wide));
}

void Mp4File::ReadEditList(const BoxAt& box)
{
    Cursor c(box.payload);
    bool wide = c.U32() != 0;
    uint32_t count = c.Count(wide ? 20 : 12);
    for (uint32_t i = 0; i < count; ++i) {
        Mp4Edit edit;
        edit.segmentDuration = c.Wide(wide);
        edit.mediaTime = wide ? int64_t(c.U64()) : int64_t(c.U32());
        edit.rateInteger = c.U16();
        edit.rateFraction = c.U16();
        box.track->edits.push_back(edit);
    }
}
