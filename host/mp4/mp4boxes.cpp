// Mp4File: the box writers. Leaf boxes are assembled in memory and written
// whole; containers are written in place and get their size patched at the
// end. Every box with a 64-bit layout takes it when a value it carries does
// not fit in 32 bits.
#include "host/mp4/mp4aac.h"
#include "host/mp4/mp4file.h"
#include "host/mp4/mp4payload.h"

#include <algorithm>

namespace {

// The version byte sits in the top 8 bits of a full box's version-and-flags word, so OR-ing this
// in selects the 64-bit layout while leaving any flags below it untouched.
constexpr uint32_t kVersion1 = 0x01000000;
// The compressor name of the visual sample entry: 32 bytes, no length byte.
constexpr size_t kCompressorNameBytes = 32;
// Descriptor tags of the elementary stream descriptor.
constexpr uint8_t kEsDescriptorTag = 0x03;
constexpr uint8_t kDecoderConfigTag = 0x04;
constexpr uint8_t kDecoderSpecificTag = 0x05;
constexpr uint8_t kSlConfigTag = 0x06;
constexpr uint8_t kInitialObjectDescriptorTag = 0x10;
// The object type indication written into the decoder configuration descriptor of "esds".
constexpr uint8_t kObjectTypeMpeg4Audio = 0x40;
constexpr uint8_t kAudioStreamType = 0x15;  // audio stream, upstream 0, reserved 1
// Profile levels of the initial object descriptor: 0xFF is "none required".
constexpr uint8_t kProfileNone = 0xFF;
// Written as the audio or video profile level of "iods" only when that track is present.
constexpr uint8_t kProfileUnspecified = 0x0F;

// A descriptor's tag and its length in four 7-bit groups.
void PutDescriptorHeader(Mp4Payload* p, uint8_t tag, uint32_t length)
{
    // Every length takes four bytes, the first three with the continuation bit set, so lengths up
    // to 2^28-1 fit and EsdsPayload can count each descriptor header as five bytes; length 7
    // becomes 0x80 0x80 0x80 0x07.
    p->Put8(tag);
    p->Put8(0x80 | ((length >> 21) & 0x7F));
    p->Put8(0x80 | ((length >> 14) & 0x7F));
    p->Put8(0x80 | ((length >> 7) & 0x7F));
    p->Put8(length & 0x7F);
}

// Saturates rather than truncates: a 64-bit bitrate of 5000000000 is written as 0xFFFFFFFF.
uint32_t Clamp32(uint64_t value) { return uint32_t(std::min<uint64_t>(value, 0xFFFFFFFFu)); }

} // namespace

// Writes a header for a payload of payloadSize bytes and returns the file position just after it.
// A nonzero position rewrites a header at that spot and then returns the stream to where it was;
// zero writes at the current position.
int64_t Mp4File::WriteBoxHeader(uint32_t type, uint64_t payloadSize, int64_t position)
{
    int64_t back = -1;
    if (position != 0) {
        back = output_.Position();
        output_.Seek(position);
    }
    // Compact form: a 32-bit size that counts the 8 header bytes. Otherwise size word 1 marks a
    // 64-bit size after the type that counts all 16 header bytes, which is how ParseBoxes reads
    // size 1 back.
    if (Fits32(payloadSize + 8)) {
        output_.WriteBe32(uint32_t(payloadSize + 8));
        output_.WriteBe32(type);
    } else {
        output_.WriteBe32(1);
        output_.WriteBe32(type);
        output_.WriteBe64(payloadSize + 16);
    }
    // Taken before seeking back, so a rewritten header still reports where its own payload starts.
    int64_t after = output_.Position();
    if (back >= 0)
        output_.Seek(back);
    return after;
}

// Returns the position after the payload, which is where the next sibling begins.
int64_t Mp4File::WriteLeaf(uint32_t type, const std::vector<uint8_t>& payload)
{
    WriteBoxHeader(type, payload.size());
    output_.Write(payload.data(), payload.size());
    return output_.Position();
}

// Writes a placeholder size of 8, an empty box, and returns the header's position; the caller must
// hand that position to EndContainer once the children are written.
int64_t Mp4File::BeginContainer(uint32_t type)
{
    int64_t headerAt = output_.Position();
    output_.WriteBe32(8);
    output_.WriteBe32(type);
    return headerAt;
}

int64_t Mp4File::EndContainer(int64_t headerPosition)
{
    int64_t end = output_.Position();
    // The size covers the header and every child, measured from the placeholder to the current end
    // of output.
    uint64_t size = uint64_t(end - headerPosition);
    // Containers keep the 8-byte header their children were written behind.
    if (size > kMp4Max32) {
        // The placeholder size of 8 stays as written and the failure is only recorded in ok_.
        ok_ = false;
        return end;
    }
    // Seek back to patch the size, then return to the end so later boxes follow this one.
    output_.Seek(headerPosition);
    output_.WriteBe32(uint32_t(size));
    output_.Seek(end);
    return end;
}

// Returns the file position after the box written, or 0 when the output is not open, the type is
// unknown, or a per-track box names a track that is not in movie_.tracks.
int64_t Mp4File::WriteBox(uint32_t type, uint32_t argument)
{
    if (!output_.IsOpen())
        return 0;
    switch (type) {
    // The whole file in order: file type, "wide", the video then the sound media data, and the
    // movie box last; the result is the position after the movie box.
    case kMp4CompleteFile:
        WriteBox(FourCc("ftyp"));
        WriteBox(FourCc("wide"));
        WriteMediaData(FourCc("vide"));
        WriteMediaData(FourCc("soun"));
        return WriteMovieBox();
    case FourCc("ftyp"):
        return WriteLeaf(type, FileTypePayload());
    case FourCc("wide"):
        return WriteLeaf(type, {});
    case FourCc("mdat"):
        return WriteMediaData(argument);
    case FourCc("moov"):
        return WriteMovieBox();
    case FourCc("mvhd"):
        return WriteLeaf(type, MovieHeaderPayload());
    case FourCc("iods"):
        return WriteLeaf(type, ObjectDescriptorPayload());
    case FourCc("trak"):
        return WriteTrackBox(argument);
    case FourCc("udta"):
        return WriteUserDataBox();
    case FourCc("hdlr"):
        // A stand-alone handler box carries the given type and an empty name.
        return WriteLeaf(type, HandlerPayload(argument, std::string()));
    default:
        break;
    }
    // Boxes of one track: the argument is its number.
    auto found = movie_.tracks.find(argument);
    if (found == movie_.tracks.end())
        return 0;
    Mp4Track& track = found->second;
    // Writing any per-track box also makes that track the current one, as WriteTrackBox does.
    movie_.currentTrack = argument;
    switch (type) {
    case FourCc("tkhd"):
        return WriteLeaf(type, TrackHeaderPayload(track));
    case FourCc("mdia"):
        return WriteMediaBox(track);
    case FourCc("mdhd"):
        return WriteLeaf(type, MediaHeaderPayload(track));
    case FourCc("minf"):
        return WriteMediaInformationBox(track);
    case FourCc("stbl"):
        return WriteSampleTableBox(track);
    case FourCc("stsd"):
        return WriteSampleDescriptionBox(track);
    case FourCc("avc1"):
        return WriteVisualEntryBox(track);
    case FourCc("avcC"):
        return WriteLeaf(type, AvcConfigPayload(track));
    case FourCc("mp4a"):
        return WriteAacEntryBox(track);
    case FourCc("esds"):
        return WriteLeaf(type, EsdsPayload(track));
    case FourCc("lpcm"):
        return WriteLeaf(type, LpcmPayload(track));
    case FourCc("stco"):
        return WriteLeaf(type, ChunkOffsetPayload(track, false));
    case FourCc("co64"):
        return WriteLeaf(type, ChunkOffsetPayload(track, true));
    case FourCc("elst"):
        return WriteLeaf(type, EditListPayload(track));
    default:
        return 0;
    }
}

std::vector<uint8_t> Mp4File::FileTypePayload() const
{
    Mp4Payload p;
    p.Put32(movie_.majorBrand);
    p.Put32(movie_.minorVersion);
    for (uint32_t brand : movie_.compatibleBrands)
        p.Put32(brand);
    return p.Take();
}

std::vector<uint8_t> Mp4File::MovieHeaderPayload() const
{
    // Only the duration picks the layout; both times are then written at that same width.
    bool wide = !Fits32(movie_.duration);
    Mp4Payload p;
    p.Put32(wide ? kVersion1 : 0);
    p.PutWide(movie_.creationTime, wide);
    p.PutWide(movie_.modificationTime, wide);
    p.Put32(movie_.timescale);
    p.PutWide(movie_.duration, wide);
    p.Put32(movie_.rate);
    p.Put16(movie_.volume);
    // Two reserved bytes follow the 16-bit volume, then 8 more before the 3x3 matrix; six zero
    // words of pre-defined fields follow the matrix.
    p.PutZeros(2 + 8);
    for (uint32_t m : kMp4UnityMatrix)
        p.Put32(m);
    p.PutZeros(6 * 4);
    p.Put32(movie_.nextTrackId);
    return p.Take();
}

std::vector<uint8_t> Mp4File::ObjectDescriptorPayload() const
{
    // A track counts only when its number is nonzero and it exists in movie_.tracks.
    bool hasAudio = movie_.audioTrack != 0 && movie_.tracks.count(movie_.audioTrack);
    bool hasVideo = movie_.videoTrack != 0 && movie_.tracks.count(movie_.videoTrack);
    Mp4Payload p;
    p.Put32(0);
    // Length 7: the 2-byte ID-and-flags word plus five profile level bytes.
    PutDescriptorHeader(&p, kInitialObjectDescriptorTag, 7);
    p.Put16(0x004F);  // descriptor 1, no URL, no inline profiles, reserved bits set
    p.Put8(kProfileNone);  // object descriptors
    p.Put8(kProfileNone);  // scene
    p.Put8(hasAudio ? kProfileUnspecified : kProfileNone);
    p.Put8(hasVideo ? kProfileUnspecified : kProfileNone);
    p.Put8(kProfileNone);  // graphics
    return p.Take();
}

std::vector<uint8_t> Mp4File::TrackHeaderPayload(const Mp4Track& track) const
{
    bool wide = !Fits32(track.duration);
    Mp4Payload p;
    // The track's flags keep only their low 24 bits; the top byte is the version.
    p.Put32((wide ? kVersion1 : 0) | (track.flags & 0xFFFFFF));
    p.PutWide(track.creationTime, wide);
    p.PutWide(track.modificationTime, wide);
    p.Put32(track.trackId);
    // A reserved word here, and 8 reserved bytes after the duration.
    p.Put32(0);
    p.PutWide(track.duration, wide);
    p.PutZeros(8);
    p.Put16(0);  // layer
    p.Put16(0);  // alternate group
    p.Put16(track.volume);
    p.Put16(0);
    for (uint32_t m : kMp4UnityMatrix)
        p.Put32(m);
    // Width and height go out as stored; ReadHandler takes their upper 16 bits as the picture
    // size.
    p.Put32(track.width);
    p.Put32(track.height);
    return p.Take();
}

std::vector<uint8_t> Mp4File::MediaHeaderPayload(const Mp4Track& track) const
{
    // As in the movie header, only the media duration chooses version 1.
    bool wide = !Fits32(track.mediaDuration);
    Mp4Payload p;
    p.Put32(wide ? kVersion1 : 0);
    p.PutWide(track.mediaCreationTime, wide);
    p.PutWide(track.mediaModificationTime, wide);
    p.Put32(track.timescale);
    p.PutWide(track.mediaDuration, wide);
    p.Put16(track.language);
    p.Put16(0);
    return p.Take();
}

std::vector<uint8_t> Mp4File::HandlerPayload(uint32_t handlerType, const std::string& name) const
{
    Mp4Payload p;
    // The version-and-flags word, then the pre-defined word.
    p.Put32(0);
    p.Put32(0);
    p.Put32(handlerType);
    p.PutZeros(12);
    // The name ends in a zero byte; an empty name leaves just that byte, 25 payload bytes in all,
    // which ReadHandler takes as no name.
    p.PutBytes(name.data(), name.size());
    p.Put8(0);
    return p.Take();
}

int64_t Mp4File::WriteMovieBox()
{
    // The children follow the order the reader walks: header, "iods", video track, audio track,
    // user data. A track number of 0 means that track is absent and no "trak" is written for it.
    int64_t header = BeginContainer(FourCc("moov"));
    WriteLeaf(FourCc("mvhd"), MovieHeaderPayload());
    WriteLeaf(FourCc("iods"), ObjectDescriptorPayload());
    if (movie_.videoTrack != 0)
        WriteTrackBox(movie_.videoTrack);
    if (movie_.audioTrack != 0)
        WriteTrackBox(movie_.audioTrack);
    WriteUserDataBox();
    return EndContainer(header);
}

int64_t Mp4File::WriteTrackBox(uint32_t trackNumber)
{
    auto found = movie_.tracks.find(trackNumber);
    // An unknown track writes nothing and returns the current position.
    if (found == movie_.tracks.end())
        return output_.Position();
    Mp4Track& track = found->second;
    movie_.currentTrack = trackNumber;
    int64_t header = BeginContainer(FourCc("trak"));
    WriteLeaf(FourCc("tkhd"), TrackHeaderPayload(track));
    WriteMediaBox(track);
    // Each track gets an edit box holding one edit list, even when that list has no entries.
    int64_t edits = BeginContainer(FourCc("edts"));
    WriteLeaf(FourCc("elst"), EditListPayload(track));
    EndContainer(edits);
    return EndContainer(header);
}

int64_t Mp4File::WriteMediaBox(Mp4Track& track)
{
    int64_t header = BeginContainer(FourCc("mdia"));
    WriteLeaf(FourCc("mdhd"), MediaHeaderPayload(track));
    WriteLeaf(FourCc("hdlr"), HandlerPayload(track.handlerType, track.handlerName));
    WriteMediaInformationBox(track);
    return EndContainer(header);
}

int64_t Mp4File::WriteMediaInformationBox(Mp4Track& track)
{
    int64_t header = BeginContainer(FourCc("minf"));
    Mp4Payload mediaHeader;
    if (track.handlerType == FourCc("vide")) {
        mediaHeader.Put32(1);  // flags 1, as the format requires
        mediaHeader.Put16(track.graphicsMode);
        for (uint16_t c : track.opColor)
            mediaHeader.Put16(c);
        WriteLeaf(FourCc("vmhd"), mediaHeader.Take());
    } else {
        mediaHeader.Put32(0);
        // The signed balance goes out as its 16-bit pattern, followed by a reserved 16-bit word.
        mediaHeader.Put16(uint16_t(track.balance));
        mediaHeader.Put16(0);
        WriteLeaf(FourCc("smhd"), mediaHeader.Take());
    }
    // "dinf" holds "dref" holding one "url " with flags 1: the data is in this file.
    Mp4Payload url;
    // The data information box is small and fixed, so it is built whole in memory with PutBox
    // instead of as containers patched on the file.
    url.Put32(1);
    Mp4Payload references;
    // Version-and-flags 0, then an entry count of one.
    references.Put32(0);
    references.Put32(1);
    references.PutBox(FourCc("url "), url.Take());
    Mp4Payload information;
    information.PutBox(FourCc("dref"), references.Take());
    WriteLeaf(FourCc("dinf"), information.Take());
    WriteSampleTableBox(track);
    return EndContainer(header);
}

int64_t Mp4File::WriteSampleTableBox(Mp4Track& track)
{
    int64_t header = BeginContainer(FourCc("stbl"));
    // The sample description comes first, then the time-to-sample, size, sample-to-chunk and chunk
    // offset tables.
    WriteSampleDescriptionBox(track);

    Mp4Payload times;
    times.Put32(0);
    times.Put32(uint32_t(track.timeToSample.size()));
    for (const Mp4TimeToSample& entry : track.timeToSample) {
        times.Put32(entry.count);
        times.Put32(entry.delta);
    }
    WriteLeaf(FourCc("stts"), times.Take());

    Mp4Payload sizes;
    sizes.Put32(0);
    // A nonzero constant size means every sample has that size and no per-sample list follows; the
    // sample count is written either way.
    sizes.Put32(track.constantSampleSize);
    sizes.Put32(track.sampleCount);
    if (track.constantSampleSize == 0)
        for (uint32_t size : track.sampleSizes)
            sizes.Put32(size);
    WriteLeaf(FourCc("stsz"), sizes.Take());

    Mp4Payload chunks;
    chunks.Put32(0);
    chunks.Put32(uint32_t(track.sampleToChunk.size()));
    for (const Mp4SampleToChunk& entry : track.sampleToChunk) {
        chunks.Put32(entry.firstChunk);
        chunks.Put32(entry.samplesPerChunk);
        chunks.Put32(entry.descriptionIndex);
    }
    WriteLeaf(FourCc("stsc"), chunks.Take());

    // 64-bit offsets are used only when the largest offset fails Fits32; a track with no chunks
    // gets an empty "stco".
    bool wideOffsets = !track.chunkOffsets.empty() &&
                       !Fits32(*std::max_element(track.chunkOffsets.begin(), track.chunkOffsets.end()));
    WriteLeaf(wideOffsets ? FourCc("co64") : FourCc("stco"), ChunkOffsetPayload(track, wideOffsets));

    // A sync sample table only for video tracks; sound tracks get none.
    if (track.handlerType == FourCc("vide")) {
        Mp4Payload sync;
        sync.Put32(0);
        sync.Put32(uint32_t(track.syncSamples.size()));
        for (uint32_t sample : track.syncSamples)
            sync.Put32(sample);
        WriteLeaf(FourCc("stss"), sync.Take());
    }
    return EndContainer(header);
}

std::vector<uint8_t> Mp4File::ChunkOffsetPayload(const Mp4Track& track, bool wide) const
{
    Mp4Payload p;
    p.Put32(0);
    p.Put32(uint32_t(track.chunkOffsets.size()));
    // wide gives eight bytes per offset instead of four; the caller passes the same choice it used
    // to name the box.
    for (uint64_t offset : track.chunkOffsets)
        p.PutWide(offset, wide);
    return p.Take();
}

int64_t Mp4File::WriteSampleDescriptionBox(Mp4Track& track)
{
    int64_t header = BeginContainer(FourCc("stsd"));
    // The version-and-flags word and an entry count of 1 are written straight after the header,
    // then the single entry.
    output_.WriteBe32(0);
    output_.WriteBe32(1);
    // Video gets "avc1"; a sound track gets "mp4a" when objectType_ is set (the reader sets 0x40
    // for "mp4a") and a linear PCM entry when it is 0.
    if (track.handlerType == FourCc("vide"))
        WriteVisualEntryBox(track);
    else if (objectType_ != 0)
        WriteAacEntryBox(track);
    else
        WriteLeaf(FourCc("lpcm"), LpcmPayload(track));
    return EndContainer(header);
}

int64_t Mp4File::WriteVisualEntryBox(Mp4Track& track)
{
    // The fixed fields are built first: 78 bytes, the same count the reader passes before the
    // children.
    Mp4Payload fields;
    fields.PutZeros(6);
    fields.Put16(track.dataReferenceIndex);
    fields.PutZeros(16);
    fields.Put16(track.entryWidth);
    fields.Put16(track.entryHeight);
    fields.Put32(track.horizontalResolution);
    fields.Put32(track.verticalResolution);
    fields.Put32(track.entryReserved);
    fields.Put16(track.frameCount);
    // All 32 bytes are written, whatever the name holds.
    fields.PutBytes(track.compressorName, kCompressorNameBytes);
    fields.Put16(track.depth);
    fields.Put16(uint16_t(track.entryPreDefined));
    // The entry is a container so that "avcC" nests inside it after the fields.
    int64_t header = BeginContainer(FourCc("avc1"));
    output_.Write(fields.Bytes().data(), fields.Bytes().size());
    WriteLeaf(FourCc("avcC"), AvcConfigPayload(track));
    return EndContainer(header);
}

std::vector<uint8_t> Mp4File::AvcConfigPayload(const Mp4Track& track) const
{
    const Mp4AvcConfig& avc = track.avc;
    Mp4Payload p;
    p.Put8(avc.version);
    p.Put8(avc.profile);
    p.Put8(avc.compatibility);
    p.Put8(avc.level);
    // The top six bits are reserved ones; the low two carry the NAL length size minus one.
    p.Put8(0xFC | (avc.lengthSizeMinusOne & 3));
    size_t spsCount = std::min<size_t>(avc.sps.size(), 31);
    // Three reserved one bits over a 5-bit count, so at most 31 sequence parameter sets are
    // written and any more are dropped.
    p.Put8(0xE0 | uint32_t(spsCount));
    for (size_t i = 0; i < spsCount; ++i) {
        p.Put16(uint32_t(avc.sps[i].size()));
        p.PutBytes(avc.sps[i]);
    }
    // The picture parameter set count is a full byte, capped at 255.
    size_t ppsCount = std::min<size_t>(avc.pps.size(), 255);
    p.Put8(uint32_t(ppsCount));
    for (size_t i = 0; i < ppsCount; ++i) {
        p.Put16(uint32_t(avc.pps[i].size()));
        p.PutBytes(avc.pps[i]);
    }
    return p.Take();
}

int64_t Mp4File::WriteAacEntryBox(Mp4Track& track)
{
    // The fixed fields of the audio entry: 28 bytes, matching the reader's count.
    Mp4Payload fields;
    fields.PutZeros(6);
    fields.Put16(track.dataReferenceIndex);
    fields.PutZeros(8);
    fields.Put16(track.channelCount);
    fields.Put16(track.sampleSize);
    fields.Put32(track.entryPreDefinedWord);
    fields.Put32(track.sampleRate1616);
    int64_t header = BeginContainer(FourCc("mp4a"));
    output_.Write(fields.Bytes().data(), fields.Bytes().size());
    WriteLeaf(FourCc("esds"), EsdsPayload(track));
    return EndContainer(header);
}

std::vector<uint8_t> Mp4File::EsdsPayload(const Mp4Track& track) const
{
    // The rate in Hz when known, else the whole-number part of the 16.16 rate.
    uint32_t rate = track.sampleRateHz != 0 ? track.sampleRateHz : track.sampleRate1616 >> 16;
    std::vector<uint8_t> config = AacSpecificConfig(track.audioObjectType, rate, track.channelCount);
    const uint32_t specificLength = uint32_t(config.size());
    // 13 bytes of decoder configuration fields (object type, stream type with buffer size, two
    // bitrates), a 5-byte header for the specific information, then the config; for 44100 Hz
    // stereo AAC LC the config is 2 bytes, giving 20.
    const uint32_t decoderLength = 13 + 5 + specificLength;
    // ES ID and flags (3 bytes), the decoder descriptor's 5-byte header and body, then the SL
    // descriptor's 5-byte header and 1 byte; 44100 Hz stereo gives 3+5+20+5+1 = 34.
    const uint32_t esLength = 3 + 5 + decoderLength + 5 + 1;
    Mp4Payload p;
    p.Put32(0);
    PutDescriptorHeader(&p, kEsDescriptorTag, esLength);
    // The track ID serves as the 16-bit ES ID, followed by a zero flags byte.
    p.Put16(track.trackId);
    p.Put8(0);
    PutDescriptorHeader(&p, kDecoderConfigTag, decoderLength);
    p.Put8(kObjectTypeMpeg4Audio);
    // The stream type fills the top byte; the buffer size is capped to the 24 bits below it.
    p.Put32((uint32_t(kAudioStreamType) << 24) | std::min<uint32_t>(track.bufferSize, 0xFFFFFF));
    p.Put32(Clamp32(track.maxBitrate));
    p.Put32(Clamp32(track.avgBitrate));
    PutDescriptorHeader(&p, kDecoderSpecificTag, specificLength);
    p.PutBytes(config);
    PutDescriptorHeader(&p, kSlConfigTag, 1);
    p.Put8(2);  // predefined: MP4 files
    return p.Take();
}

std::vector<uint8_t> Mp4File::LpcmPayload(const Mp4Track& track) const
{
    // Sound description version 2: the rate is a double, so rates above
    // 65535 Hz (which the 16.16 field cannot hold) keep their true value.
    double rate = track.sampleRateHz != 0 ? double(track.sampleRateHz) : double(track.sampleRate1616 >> 16);
    Mp4Payload p;
    p.PutZeros(6);
    p.Put16(track.dataReferenceIndex);
    p.Put16(2);       // version
    p.Put16(0);       // revision
    p.Put32(0);       // vendor
    p.Put16(3);       // always 3
    p.Put16(16);      // always 16
    p.Put16(0xFFFE);  // always -2
    p.Put16(0);
    p.Put32(0x00010000);
    // The 64 payload bytes written here plus the 8-byte box header.
    p.Put32(72);      // size of this description
    p.PutDouble(rate);
    p.Put32(track.channelCount);
    p.Put32(0x7F000000);
    p.Put32(track.sampleSize);
    p.Put32(track.lpcmFormatFlags);
    p.Put32(Clamp32(track.avgBitrate));  // bytes per packet
    p.Put32(Clamp32(track.maxBitrate));  // frames per packet
    return p.Take();
}

std::vector<uint8_t> Mp4File::EditListPayload(const Mp4Track& track) const
{
    // Version 1 when any segment duration or non-negative media time does not fit 32 bits; a
    // negative media time alone never forces it.
    bool wide = false;
    for (const Mp4Edit& edit : track.edits)
        if (!Fits32(edit.segmentDuration) || (edit.mediaTime >= 0 && !Fits32(uint64_t(edit.mediaTime))))
            wide = true;
    Mp4Payload p;
    p.Put32(wide ? kVersion1 : 0);
    p.Put32(uint32_t(track.edits.size()));
    for (const Mp4Edit& edit : track.edits) {
        p.PutWide(edit.segmentDuration, wide);
        // The media time is passed as its unsigned bit pattern.
        p.PutWide(uint64_t(edit.mediaTime), wide);
        p.Put16(edit.rateInteger);
        p.Put16(edit.rateFraction);
    }
    return p.Take();
}

int64_t Mp4File::WriteUserDataBox()
{
    int64_t header = BeginContainer(FourCc("udta"));
    int64_t meta = BeginContainer(FourCc("meta"));
    // "meta" carries a zero version-and-flags word before its children, which ReadMetadata skips.
    output_.WriteBe32(0);
    // The handler repeats what ReadHandler stored in movie_ from a "meta" handler.
    WriteLeaf(FourCc("hdlr"), HandlerPayload(movie_.metaHandlerType, movie_.metaHandlerName));
    // The tool tag: "ilst" holding the text in "©too"/"data". It sits inside
    // "meta", after the handler that says how to read it: metadata readers
    // look for it only there.
    int64_t list = BeginContainer(FourCc("ilst"));
    int64_t tool = BeginContainer(0xA9746F6F);  // "©too"
    Mp4Payload data;
    data.Put32(1);  // text
    data.Put32(0);  // locale
    data.PutBytes(kMp4ToolTag, sizeof kMp4ToolTag);  // with its zero byte
    WriteLeaf(FourCc("data"), data.Take());
    // Closed innermost first, so each size patch already covers the boxes inside it.
    EndContainer(tool);
    EndContainer(list);
    EndContainer(meta);
    return EndContainer(header);
}
