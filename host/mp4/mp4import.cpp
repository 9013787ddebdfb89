// Mp4File: complete files. The track records from a raw H.264 file and an
// audio side file, the video media data from the raw file (units behind
// lengths or behind start codes), and the audio media data from an ADTS AAC
// stream or a RIFF WAVE file. Sources are streamed; only the sample tables
// are held in memory.
#include "host/mp4/mp4aac.h"
#include "host/mp4/mp4file.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr size_t kAdtsHeaderBytes = 7;
constexpr size_t kAdtsCrcBytes = 2;
constexpr size_t kAdtsMaxFrameBytes = 8191;  // 13-bit frame length
constexpr uint16_t kAdtsSyncMin = 0xFFF0;
constexpr uint16_t kRiffStart = 0x5249;     // "RI"
constexpr uint16_t kWaveFormatFloat = 3;
// Format flags of the "lpcm" entry.
constexpr uint8_t kLpcmFloat = 1;
constexpr uint8_t kLpcmSigned = 4;
constexpr uint8_t kLpcmPacked = 8;
// Bounds on a WAV side file's format: past them the header is not believed.
constexpr uint32_t kWavMaxBlockAlign = 4096;
constexpr uint32_t kWavMaxByteRate = 64u << 20;
// Raw video is scanned for start codes in blocks of this size.
constexpr size_t kScanBlockBytes = 1 << 20;

uint64_t SecondsSince1904Of(int64_t unixSeconds)
{
    int64_t seconds = unixSeconds + kMp4EpochToUnixSeconds;
    return seconds > 0 ? uint64_t(uint32_t(seconds)) : 0;
}

// Creation and last modification time of a file, seconds since 1904. A file
// system that keeps no birth time gives the modification time for both.
void FileTimes(const std::string& path, uint64_t* created, uint64_t* modified)
{
    struct statx info;
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) {
        *created = *modified = 0;
        return;
    }
    *modified = SecondsSince1904Of(info.stx_mtime.tv_sec);
    *created = (info.stx_mask & STATX_BTIME) ? SecondsSince1904Of(info.stx_btime.tv_sec) : *modified;
}

// The first two bytes of a side file, big-endian; 0 when it has fewer.
uint16_t SideFileStart(Mp4Stream& side)
{
    uint16_t start = 0;
    if (!side.Seek(0) || !side.ReadBe16(&start))
        return 0;
    return start;
}

bool IsAdts(uint16_t start) { return start >= kAdtsSyncMin; }
bool IsRiff(uint16_t start) { return start == kRiffStart; }

uint32_t ReadLe32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// NAL units of a raw H.264 file: each behind a 4-byte big-endian length, or
// (from the first word 00 00 00 01 on) each behind a start code.
class RawVideoReader {
public:
    explicit RawVideoReader(Mp4Stream& file) : file_(file) {}

    bool Next(std::vector<uint8_t>* unit)
    {
        unit->clear();
        if (startCodes_)
            return NextByStartCode(unit);
        uint8_t word[4];
        if (!Take(word, 4))
            return false;
        uint32_t length = (uint32_t(word[0]) << 24) | (uint32_t(word[1]) << 16) | (uint32_t(word[2]) << 8) | word[3];
        if (length == 1 && first_) {
            first_ = false;
            startCodes_ = true;
            return NextByStartCode(unit);
        }
        first_ = false;
        if (length == 0)
            return Next(unit);
        // Never more than the file holds, whatever the length says.
        unit->resize(size_t(std::min<uint64_t>(length, Remaining())));
        return Take(unit->data(), unit->size()) && !unit->empty();
    }

private:
    bool Fill()
    {
        if (at_ < block_.size())
            return true;
        block_.resize(kScanBlockBytes);
        block_.resize(file_.Read(block_.data(), block_.size()));
        consumed_ += at_;
        at_ = 0;
        return !block_.empty();
    }

    uint64_t Remaining()
    {
        int64_t size = file_.Size();
        uint64_t read = consumed_ + at_;
        uint64_t total = uint64_t(std::max<int64_t>(size, 0));
        return total > read ? total - read : 0;
    }

    bool Take(uint8_t* into, size_t count)
    {
        while (count > 0) {
            if (!Fill())
                return false;
            size_t n = std::min(count, block_.size() - at_);
            std::memcpy(into, block_.data() + at_, n);
            at_ += n;
            into += n;
            count -= n;
        }
        return true;
    }

    // The unit runs to the next start code (00 00 01 or 00 00 00 01), which
    // is consumed, or to the end of the file.
    bool NextByStartCode(std::vector<uint8_t>* unit)
    {
        int zeros = 0;
        while (Fill()) {
            uint8_t byte = block_[at_++];
            if (byte == 0) {
                ++zeros;
                continue;
            }
            if (byte == 1 && zeros >= 2) {
                if (!unit->empty())
                    return true;
                zeros = 0;
                continue;  // a start code before any byte of the unit
            }
            unit->insert(unit->end(), size_t(zeros), 0);
            zeros = 0;
            unit->push_back(byte);
        }
        return !unit->empty();
    }

    Mp4Stream& file_;
    std::vector<uint8_t> block_;
    size_t at_ = 0;
    uint64_t consumed_ = 0;
    bool first_ = true;
    bool startCodes_ = false;
};

} // namespace

bool Mp4File::PrepareTracks()
{
    movie_.majorBrand = FourCc("mp42");
    movie_.minorVersion = 0;
    movie_.compatibleBrands.push_back(FourCc("mp42"));
    movie_.compatibleBrands.push_back(FourCc("isom"));
    uint64_t now = SecondsSince1904();
    movie_.creationTime = now;
    movie_.modificationTime = now;
    movie_.timescale = videoTimescale_;

    if (!videoSource_.Path().empty() && videoSource_.OpenRead() && movie_.videoTrack == 0) {
        Mp4Track* video = NewTrack(FourCc("vide"));
        video->rateValue = rateValue_;
        FileTimes(videoSource_.Path(), &video->creationTime, &video->modificationTime);
        video->width = uint32_t(width_) << 16;
        video->height = uint32_t(height_) << 16;
        video->entryWidth = width_;
        video->entryHeight = height_;
        video->mediaCreationTime = video->creationTime;
        video->mediaModificationTime = video->modificationTime;
        video->timescale = videoTimescale_;
        movie_.videoTrack = uint8_t(video->trackId);
        movie_.mediaData.push_back(Mp4MediaData());
    }

    if (!audioSource_.Path().empty() && audioSource_.OpenRead()) {
        uint16_t start = SideFileStart(audioSource_);
        if (!IsAdts(start) && !IsRiff(start)) {
            // Neither ADTS nor RIFF: the file gets no audio track (and an
            // empty audio media data), so it stays well formed.
            movie_.tracks.erase(movie_.audioTrack);
            movie_.audioTrack = 0;
            audioSource_.Close();
            return true;
        }
        Mp4Track sound;
        FileTimes(audioSource_.Path(), &sound.creationTime, &sound.modificationTime);
        sound.mediaCreationTime = sound.creationTime;
        sound.mediaModificationTime = sound.modificationTime;
        sound.volume = 0x0100;
        sound.handlerType = FourCc("soun");
        sound.timescale = sampleRate_;
        if (movie_.audioTrack != 0 && movie_.tracks.count(movie_.audioTrack)) {
            sound.trackId = movie_.audioTrack;
            movie_.tracks[sound.trackId] = sound;
            movie_.currentTrack = sound.trackId;
        } else {
            Mp4Track* track = NewTrack(FourCc("soun"));
            uint32_t number = track->trackId;
            sound.trackId = number;
            *track = sound;
            movie_.audioTrack = uint8_t(number);
            movie_.mediaData.push_back(Mp4MediaData());
        }
    }
    return true;
}

int64_t Mp4File::WriteMediaData(uint32_t source)
{
    bool video = source == FourCc("vide");
    Mp4Stream& from = video ? videoSource_ : audioSource_;
    // Without its source file (a recording has no side file) the media data
    // is an empty box.
    if (!from.IsOpen())
        return WriteBoxHeader(FourCc("mdat"), 0);
    return video ? WriteVideoMediaData() : WriteSoundMediaData();
}

// A media-data header written before its payload, rewritten with the size
// the payload came to, in the form (8 or 16 bytes) it was written in.
void Mp4File::RewriteMediaDataHeader(int64_t headerAt, uint64_t payloadSize, bool wide)
{
    int64_t end = output_.Position();
    output_.Seek(headerAt);
    if (wide) {
        output_.WriteBe32(1);
        output_.WriteBe32(FourCc("mdat"));
        output_.WriteBe64(payloadSize + 16);
    } else if (payloadSize + 8 <= kMp4Max32) {
        output_.WriteBe32(uint32_t(payloadSize + 8));
        output_.WriteBe32(FourCc("mdat"));
    } else {
        ok_ = false;  // grew past what its 8-byte header can say
    }
    output_.Seek(end);
}

int64_t Mp4File::WriteVideoMediaData()
{
    uint64_t expected = uint64_t(std::max<int64_t>(videoSource_.Size(), 0));
    int64_t headerAt = output_.Position();
    bool wideHeader = !Fits32(expected + 8);
    int64_t payloadAt = WriteBoxHeader(FourCc("mdat"), expected);
    ResetChunks();
    movie_.currentTrack = movie_.videoTrack;
    videoSource_.Seek(0);
    RawVideoReader reader(videoSource_);
    std::vector<uint8_t> unit;
    uint64_t written = 0;
    while (reader.Next(&unit))
        written += WriteNal(unit.data(), uint32_t(std::min<size_t>(unit.size(), 0xFFFFFFFFu)));
    movie_.currentTrack = movie_.videoTrack;
    CloseLastChunk();
    UpdateDurations();
    SkipPreroll();
    RewriteMediaDataHeader(headerAt, written, wideHeader);
    if (!movie_.mediaData.empty())
        movie_.mediaData[0] = {payloadAt, int64_t(written)};
    return output_.Position();
}

void Mp4File::SkipPreroll()
{
    Mp4Track* video = CurrentTrack();
    if (!video || prerollSamples_ == 0 || video->timeToSample.empty() || video->edits.empty())
        return;
    uint64_t preroll = std::min<uint64_t>(uint64_t(prerollSamples_) * video->timeToSample.front().delta,
                                          video->mediaDuration);
    uint64_t shown = video->mediaDuration - preroll;
    if (video->timescale != 0 && video->timescale != movie_.timescale)
        shown = uint64_t((unsigned __int128)shown * movie_.timescale / video->timescale);
    video->edits.front().segmentDuration = shown;
    video->edits.front().mediaTime = int64_t(preroll);
    video->duration = shown;
    movie_.duration = shown;
}

int64_t Mp4File::WriteSoundMediaData()
{
    uint64_t expected = uint64_t(std::max<int64_t>(audioSource_.Size(), 0));
    int64_t headerAt = output_.Position();
    bool wideHeader = !Fits32(expected + 8);
    int64_t payloadAt = WriteBoxHeader(FourCc("mdat"), expected);
    uint16_t start = SideFileStart(audioSource_);
    int64_t written = IsAdts(start) ? ImportAdts() : IsRiff(start) ? ImportWav() : 0;
    RewriteMediaDataHeader(headerAt, uint64_t(written), wideHeader);
    if (movie_.audioTrack != 0 && movie_.mediaData.size() >= 2)
        movie_.mediaData[1] = {payloadAt, written};
    return output_.Position();
}

int64_t Mp4File::ImportAdts()
{
    movie_.currentTrack = movie_.audioTrack;
    Mp4Track* track = CurrentTrack();
    if (!track || !audioSource_.Seek(0))
        return 0;
    ResetChunks();
    uint32_t framesInChunk = 0;
    bool first = true;
    int64_t total = 0;
    std::vector<uint8_t> payload(kAdtsMaxFrameBytes);
    for (;;) {
        uint8_t header[kAdtsHeaderBytes];
        if (audioSource_.Read(header, sizeof header) != sizeof header)
            break;
        if (header[0] != 0xFF || (header[1] & 0xF0) != 0xF0)
            break;
        bool protectionAbsent = header[1] & 1;
        uint8_t profile = header[2] >> 6;
        uint32_t rateIndex = (header[2] >> 2) & 0xF;
        if (rateIndex >= uint32_t(kAacRateCount))
            break;
        uint16_t channels = uint16_t(((header[2] & 1) << 2) | (header[3] >> 6));
        size_t frameLength = (size_t(header[3] & 3) << 11) | (size_t(header[4]) << 3) | (header[5] >> 5);
        size_t headerLength = kAdtsHeaderBytes + (protectionAbsent ? 0 : kAdtsCrcBytes);
        // A frame shorter than its own header is no frame: the import ends.
        if (frameLength < headerLength)
            break;
        if (!protectionAbsent) {
            uint8_t crc[kAdtsCrcBytes];
            if (audioSource_.Read(crc, sizeof crc) != sizeof crc)
                break;
        }
        objectType_ = 0x40;
        if (first) {
            // The format, and the AudioSpecificConfig, come from the first
            // header, so "mp4a" and "esds" agree.
            sampleRate_ = kAacRates[rateIndex];
            channelCount_ = channels;
            track->audioObjectType = uint8_t(profile + 1);
            first = false;
        }
        size_t payloadLength = frameLength - headerLength;
        if (payloadLength == 0)
            continue;
        if (audioSource_.Read(payload.data(), payloadLength) != payloadLength)
            break;  // a frame cut off at the end of the file
        if (framesInChunk == 0) {
            track->timescale = sampleRate_;
            AddChunkOffset(uint64_t(output_.Position()));
            StartChunkAtSync();
        }
        uint32_t written = uint32_t(output_.Write(payload.data(), payloadLength));
        AddSampleTime(0, 1);
        AddSampleSize(written);
        CountSample();
        total += written;
        if (++framesInChunk >= std::max<uint32_t>(sampleRate_ / 1000, 1))
            framesInChunk = 0;
    }
    CloseLastChunk();
    UpdateDurations();
    track->channelCount = channelCount_;
    track->sampleSize = sampleSize_;
    track->sampleRateHz = sampleRate_;
    track->sampleRate1616 = sampleRate_ <= 0xFFFF ? sampleRate_ << 16 : 0;
    // Bits per frame to bits per second (64-bit: 96 kHz frames of 6 KB overflow 32 bits).
    track->avgBitrate = track->avgBitrate * track->timescale / 1024;
    track->maxBitrate = track->maxBitrate * track->timescale / 1024;
    return total;
}

int64_t Mp4File::ImportWav()
{
    movie_.currentTrack = movie_.audioTrack;
    Mp4Track* track = CurrentTrack();
    if (!track || !audioSource_.Seek(0))
        return 0;
    const int64_t fileSize = audioSource_.Size();
    uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, byteRate = 0;
    int64_t dataStart = 0;
    uint64_t dataSize = 0;
    int64_t position = 0;
    while (position + 8 <= fileSize && audioSource_.Seek(position)) {
        uint8_t chunk[8];
        if (audioSource_.Read(chunk, 8) != 8)
            break;
        uint32_t size = ReadLe32(chunk + 4);
        position += 8;
        if (std::memcmp(chunk, "RIFF", 4) == 0) {
            uint8_t form[4];
            if (audioSource_.Read(form, 4) != 4 || std::memcmp(form, "WAVE", 4) != 0)
                return 0;
            position += 4;
            continue;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t format[16] = {};
            if (size < sizeof format || audioSource_.Read(format, sizeof format) != sizeof format)
                return 0;
            formatTag = ReadLe16(format);
            channels = ReadLe16(format + 2);
            rate = ReadLe32(format + 4);
            byteRate = ReadLe32(format + 8);
            blockAlign = ReadLe16(format + 12);
            bits = ReadLe16(format + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            dataStart = position;
            dataSize = size;
        }
        position += int64_t(size);
    }
    if (dataStart == 0 || dataSize == 0 || rate == 0 || blockAlign == 0 || blockAlign > kWavMaxBlockAlign)
        return 0;
    if (byteRate == 0 || byteRate > kWavMaxByteRate || byteRate < blockAlign)
        byteRate = uint32_t(std::min<uint64_t>(uint64_t(rate) * blockAlign, kWavMaxByteRate));
    // Whole frames only, and only what the file holds.
    dataSize = std::min<uint64_t>(dataSize, uint64_t(std::max<int64_t>(fileSize - dataStart, 0)));
    dataSize -= dataSize % blockAlign;

    objectType_ = 0;
    sampleRate_ = rate;
    channelCount_ = channels;
    sampleSize_ = bits;
    track->timescale = rate;
    track->sampleSizes.clear();
    track->constantSampleSize = blockAlign;
    lastChunk_ = 0;

    const size_t chunkBytes = std::max<size_t>(byteRate / blockAlign, 1) * blockAlign;
    std::vector<uint8_t> block(chunkBytes);
    uint64_t copied = 0;
    audioSource_.Seek(dataStart);
    while (copied < dataSize) {
        size_t want = size_t(std::min<uint64_t>(chunkBytes, dataSize - copied));
        size_t got = audioSource_.Read(block.data(), want);
        got -= got % blockAlign;
        if (got == 0)
            break;
        AddChunkOffset(uint64_t(output_.Position()));
        size_t written = output_.Write(block.data(), got);
        written -= written % blockAlign;
        if (written == 0) {
            track->chunkOffsets.pop_back();
            break;
        }
        CloseChunk(uint32_t(written / blockAlign));
        copied += written;
        if (written != got)
            break;
    }
    // Frame count, tables and durations follow the bytes copied, not the header.
    uint32_t frames = uint32_t(copied / blockAlign);
    if (frames != 0)
        AddSampleTime(1, frames);
    track->sampleCount = frames;
    UpdateDurations();
    track->channelCount = channels;
    track->sampleSize = bits;
    track->sampleRateHz = rate;
    track->sampleRate1616 = rate <= 0xFFFF ? rate << 16 : 0;
    track->lpcmFormatFlags = formatTag == kWaveFormatFloat ? (kLpcmFloat | kLpcmPacked)
                             : bits <= 8                  ? kLpcmPacked  // 8-bit WAV is unsigned
                                                          : (kLpcmSigned | kLpcmPacked);
    track->avgBitrate = blockAlign;  // bytes per packet
    track->maxBitrate = 1;           // frames per packet
    return int64_t(copied);
}
