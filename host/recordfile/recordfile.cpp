/*
 * Records audio as 24-bit PCM WAV files, each with a bext chunk, the header sizes and a peak
 * envelope after the audio. The recording splits into numbered files at a size limit, and an MP4
 * companion can be written beside it. On the audio thread, Write packs samples into a ring of
 * fixed slots and collects one peak byte per channel per level group into separately allocated
 * peak blocks. On the disk side, Flush writes full slots to the file and updates the sizes; a slot
 * marked as a file's end closes that file and opens the next free name. Slots change hands by
 * their atomic full flag, peak blocks by atomic pointers, and names and problem texts under
 * nameMutex_. Start must come before Write, and Finish writes the last partial slot, closes or
 * removes the file and reports lost audio.
 */
#include "host/recordfile/recordfile.h"

#include "engine/base/byteorder.h"
#include "engine/files/bwfheader.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Header offsets of the recording file.
constexpr int kRiffSizeAt = 4;
// The header is RIFF, its size and WAVE, then a bext chunk whose 8-byte head and 604-byte body end
// at 624. The 24-byte fmt chunk starts there, and the data chunk head follows at 648 with its size
// at 652, giving 656 header bytes.
constexpr int kBextAt = 12;
constexpr uint32_t kBextBytes = 604;
constexpr int kOriginationDateAt = 340;
constexpr int kOriginationTimeAt = 350;
constexpr int kTimeReferenceAt = 358;
constexpr int kFmtAt = 624;
constexpr int kDataAt = 648;
constexpr int kDataSizeAt = 652;
constexpr int kBytesPerSample = 3;   // the upper 24 bits of the engine's samples
constexpr int kPeakShift = 23;       // a 32-bit magnitude to one peak byte
constexpr uint64_t kPeakByteMax = 255;
constexpr uint64_t kSmallestPeakBlock = 256;
// 4096 blocks of peaks hold over a month of 192 kHz stereo; blocks behind a
// finished file are freed, so only a split-free recording that long stops
// storing peaks.
constexpr int kMaxPeakBlocks = 4096;
// A lowered limit still holds a header, a peak chunk and two ring slots.
constexpr uint64_t kSmallestFileLimit = kRecordHeaderBytes + kLevelHeaderBytes + 2 * kRecordSlotBytes;
// Numbers tried upwards for a free name; the negative start looks back this far.
constexpr int kNumberSearch = 100000;
// A negative number passed to FreeName scans existing names from this number down to 1.
constexpr int kHighestLookedBack = 100;
// %n is padded to at least three digits: 7 gives 007, while 1234 stays 1234.
constexpr int kMinimumDigits = 3;
constexpr int kKeptSeconds = 2;      // a recording of this much audio or less is removed
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 384000;

void PutId(uint8_t* at, const char* id)
{
    std::memcpy(at, id, 4);
}

// Drops the last four characters, the ".wav" that MakeFileName always appends.
QString CompanionName(const QString& wavName)
{
    return wavName.left(wavName.size() - 4) + QStringLiteral(".mp4");
}

// The 656-byte header with the sizes still 0.
void FillHeader(uint8_t* h, int channels, int rate, const QDateTime& start, uint64_t timeReference)
{
    // Zeroing leaves the bext text fields and the RIFF and data sizes empty; WriteSizes fills the
    // sizes later.
    std::memset(h, 0, kRecordHeaderBytes);
    PutId(h, "RIFF");
    PutId(h + 8, "WAVE");
    PutId(h + kBextAt, "bext");
    WriteLe32(h + kBextAt + 4, kBextBytes);
    const QByteArray date = start.date().toString(QStringLiteral("yyyy-MM-dd")).toLocal8Bit().left(10);
    const QByteArray time = start.time().toString(QStringLiteral("hh:mm:ss")).toLocal8Bit().left(8);
    std::memcpy(h + kOriginationDateAt, date.constData(), size_t(date.size()));
    std::memcpy(h + kOriginationTimeAt, time.constData(), size_t(time.size()));
    // The bext time reference is 64 bits, written as its low half and then its high half.
    WriteLe32(h + kTimeReferenceAt, uint32_t(timeReference));
    WriteLe32(h + kTimeReferenceAt + 4, uint32_t(timeReference >> 32));
    PutId(h + kFmtAt, "fmt ");
    WriteLe32(h + kFmtAt + 4, 16);
    WriteLe16(h + kFmtAt + 8, 1);
    WriteLe16(h + kFmtAt + 10, uint16_t(channels));
    WriteLe32(h + kFmtAt + 12, uint32_t(rate));
    // Byte rate and block align count 3 bytes per sample: 48 kHz stereo gives 288000 bytes per
    // second and 6 bytes per frame.
    WriteLe32(h + kFmtAt + 16, uint32_t(rate * channels * kBytesPerSample));
    WriteLe16(h + kFmtAt + 20, uint16_t(channels * kBytesPerSample));
    WriteLe16(h + kFmtAt + 22, 24);
    PutId(h + kDataAt, "data");
}

// Samples since midnight at `time`.
uint64_t TimeReferenceAt(const QDateTime& time, int rate)
{
    // Only the time of day counts, not the date: 48000 Hz at 00:00:01.500 gives 48000 * 1500 /
    // 1000 = 72000.
    return uint64_t(rate) * uint64_t(time.time().msecsSinceStartOfDay()) / 1000;
}

} // namespace

// --- Names --------------------------------------------------------------------

QString RecordFile::MakeFileName(const QString& folder, const QString& baseName, int number,
                                 const QString& nameTemplate)
{
    QString name = nameTemplate;
    // %b and %i both take the base name.
    name.replace(QLatin1String("%b"), baseName);
    name.replace(QLatin1String("%i"), baseName);
    if (name.contains(QLatin1String("%n")))
        name.replace(QLatin1String("%n"), QStringLiteral("%1").arg(number, kMinimumDigits, 10, QLatin1Char('0')));
    // %s is read from the clock at each call, so names made at different moments can differ.
    if (name.contains(QLatin1String("%s")))
        name.replace(QLatin1String("%s"), QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-HHmmss")));
    // Also cleans the base name: no separator or other character a file
    // system or an upload could trip over survives.
    QString clean;
    clean.reserve(name.size());
    // Only ASCII letters, digits, '-', '+', '.', '_' and space are kept, so "a/b:c" becomes "abc";
    // a separator in the template is dropped too, and the file always lands directly in folder.
    for (QChar c : name) {
        const ushort u = c.unicode();
        const bool asciiLetter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        const bool digit = u >= '0' && u <= '9';
        if (asciiLetter || digit || u == '-' || u == '+' || u == '.' || u == '_' || u == ' ')
            clean.append(c);
    }
    return folder + QLatin1Char('/') + clean + QStringLiteral(".wav");
}

QString RecordFile::FreeName(const QString& folder, const QString& baseName, int* number,
                             const QString& nameTemplate, bool* taken)
{
    int n = *number;
    // A negative number asks for one past the highest existing name numbered 1 to 100. With names
    // 3 and 7 present, the downward scan meets 7 first and starts at 8; with none present, it
    // starts at 1.
    if (n < 0) {
        n = 1;
        for (int k = kHighestLookedBack; k >= 1; --k) {
            if (QFileInfo::exists(MakeFileName(folder, baseName, k, nameTemplate))) {
                n = k + 1;
                break;
            }
        }
    }
    // An existing recording is never replaced: go up to the first number
    // whose recording and companion video are both free.
    for (int tries = 0; tries < kNumberSearch; ++tries, ++n) {
        const QString name = MakeFileName(folder, baseName, n, nameTemplate);
        if (!QFileInfo::exists(name) && !QFileInfo::exists(CompanionName(name))) {
            *number = n;
            *taken = false;
            return name;
        }
        if (MakeFileName(folder, baseName, n + 1, nameTemplate) == name)
            break; // the name does not depend on the number
    }
    *number = n;
    *taken = true;
    return MakeFileName(folder, baseName, n, nameTemplate);
}

// --- Life -------------------------------------------------------------------------

RecordFile::RecordFile(const QString& folder, const QString& baseName, int number, const QString& nameTemplate,
                       uint64_t fileLimitBytes, Mp4Clock* videoClock, uint64_t peakBlockBytes)
    : folder_(folder), baseName_(baseName), nameTemplate_(nameTemplate),
      fileLimit_(std::max(std::min(fileLimitBytes, kRecordFileLimit), kSmallestFileLimit)),
      mp4_(videoClock)
{
    // A power of two: peak indexes split into block and place by shifts.
    peakBlockBytes_ = kSmallestPeakBlock;
    // The largest power of two from 256 up that is not above the request or kRecordPeakBlockBytes:
    // a request of 1000 goes 256, 512 and stops because 1024 > 1000. Any request below 512 stays
    // at 256.
    while (peakBlockBytes_ * 2 <= std::min<uint64_t>(peakBlockBytes, kRecordPeakBlockBytes))
        peakBlockBytes_ *= 2;
    bool taken = false;
    const QString name = FreeName(folder, baseName, &number, nameTemplate, &taken);
    // A taken name is only noted here; Start looks again and refuses to record under it.
    nameTaken_ = taken;
    SetCurrentName(name, number);
    mp4_.SetFileName(CompanionName(name).toStdString());

    for (Slot& slot : slots_)
        slot.bytes.reset(new uint8_t[kRecordSlotBytes]);
    // Every block pointer starts null; block 0 is made here, and ResetPeaks makes block 1 at
    // Start.
    peakBlocks_.reset(new std::atomic<uint8_t*>[kMaxPeakBlocks]);
    for (int i = 0; i < kMaxPeakBlocks; ++i)
        peakBlocks_[i].store(nullptr, std::memory_order_relaxed);
    peakBlocks_[0].store(new uint8_t[peakBlockBytes_], std::memory_order_relaxed);

    const QDateTime now = QDateTime::currentDateTime();
    // The stamp is taken once, at construction, and goes into the level header of every file this
    // object closes.
    std::snprintf(levelStamp_, sizeof levelStamp_, "%04d:%02d:%02d:%02d:%02d:%02d:%03d", now.date().year(),
                  now.date().month(), now.date().day(), now.time().hour(), now.time().minute(), now.time().second(),
                  now.time().msec());
}

RecordFile::~RecordFile()
{
    if (file_.isOpen())
        file_.close();
    for (int i = 0; i < kMaxPeakBlocks; ++i)
        delete[] peakBlocks_[i].load(std::memory_order_relaxed);
}

// The name, number, split list and problems are all read and changed under nameMutex_, because
// GoOnInNextFile renames on the disk side while other threads call the accessors.
void RecordFile::SetCurrentName(const QString& name, int number)
{
    std::lock_guard<std::mutex> lock(nameMutex_);
    fileName_ = name;
    number_ = number;
}

QString RecordFile::FileName() const
{
    std::lock_guard<std::mutex> lock(nameMutex_);
    return fileName_;
}

int RecordFile::Number() const
{
    std::lock_guard<std::mutex> lock(nameMutex_);
    return number_;
}

QStringList RecordFile::SplitFiles() const
{
    std::lock_guard<std::mutex> lock(nameMutex_);
    return splitFiles_;
}

QString RecordFile::ErrorText() const
{
    std::lock_guard<std::mutex> lock(nameMutex_);
    return problems_;
}

// Problems gather one per line, from one Start until the next Start clears them.
void RecordFile::Remember(const QString& problem)
{
    std::lock_guard<std::mutex> lock(nameMutex_);
    if (!problems_.isEmpty())
        problems_ += QLatin1Char('\n');
    problems_ += problem;
}

// Empties every slot and sets the write and read ends of the ring back to slot 0.
void RecordFile::ResetRing()
{
    for (Slot& slot : slots_) {
        slot.full.store(0, std::memory_order_relaxed);
        slot.fill = 0;
        slot.endsFile = false;
        slot.peakEnd = 0;
    }
    writeSlot_ = 0;
    writeFill_ = 0;
    readSlot_ = 0;
}

void RecordFile::ResetPeaks()
{
    // Block 0 is kept and every other block is freed. Blocks 0 and 1 are then made present, so the
    // first peaks need no allocation on the audio thread.
    for (int i = 1; i < kMaxPeakBlocks; ++i)
        delete[] peakBlocks_[i].exchange(nullptr, std::memory_order_relaxed);
    EnsurePeakBlock(0);
    EnsurePeakBlock(1);
    flushedPeakEnd_ = 0;
    peakIndex_ = 0;
    filePeakStart_ = 0;
    groupMax_[0] = groupMax_[1] = 0;
    groupFrames_ = 0;
}

bool RecordFile::Start(const RecordFormat& format)
{
    // Cleared first, so Write does nothing after a refused start.
    started_ = false;
    {
        std::lock_guard<std::mutex> lock(nameMutex_);
        problems_.clear();
        splitFiles_.clear();
    }
    QString name = FileName();
    // A name found free at construction may be taken by now; if so, the search goes on from the
    // current number.
    if (!nameTaken_ && (QFileInfo::exists(name) || QFileInfo::exists(CompanionName(name)))) {
        // The name was taken since (a kept recording of this object, or
        // another program): never written over, the next free number serves.
        int number = Number();
        bool taken = false;
        name = FreeName(folder_, baseName_, &number, nameTemplate_, &taken);
        nameTaken_ = taken;
        SetCurrentName(name, number);
    }
    if (nameTaken_) {
        Remember(QStringLiteral("No free name for the recording %1").arg(name));
        return false;
    }
    // Only mono or stereo is accepted, from 8 kHz to 384 kHz; groupMax_ holds two channels.
    if (format.channels < 1 || format.channels > 2 || format.sampleRate < kLowestRate ||
        format.sampleRate > kHighestRate) {
        Remember(QStringLiteral("Cannot record %1 channels at %2 Hz").arg(format.channels).arg(format.sampleRate));
        return false;
    }
    sampleRate_.store(format.sampleRate, std::memory_order_relaxed);
    channels_.store(format.channels, std::memory_order_relaxed);
    // 3 bytes per channel: 6 for stereo.
    frameBytes_ = format.channels * kBytesPerSample;
    framesWritten_ = 0;
    fileDataBytes_ = 0;
    videoPadPending_ = false;
    droppedBlocks_.store(0, std::memory_order_relaxed);
    droppedFrames_.store(0, std::memory_order_relaxed);
    diskFull_.store(false, std::memory_order_relaxed);
    ResetRing();
    ResetPeaks();
    diskPeakStart_ = 0;
    diskFrames_ = 0;
    filesDone_ = 0;

    startTime_ = QDateTime::currentDateTime();
    startTimeReference_ = TimeReferenceAt(startTime_, format.sampleRate);
    // The WAV file is opened before the video, so a failed open has no video to undo.
    if (!OpenFile(name, startTime_, startTimeReference_))
        return false;

    // A zero video rate records audio only.
    videoOn_ = format.videoRate != 0;
    if (videoOn_) {
        videoName_ = CompanionName(name);
        mp4_.SetFileName(videoName_.toStdString());
        mp4_.SetVideoFormat(format.videoWidth, format.videoHeight, format.videoRate, 90000);
        mp4_.SetAudioFormat(uint16_t(format.channels), 24, uint32_t(format.sampleRate));
        // A video that cannot start takes the new audio file with it, so neither file is left
        // behind.
        if (!mp4_.StartWriting()) {
            Remember(QStringLiteral("Cannot write the video file %1").arg(CompanionName(name)));
            file_.close();
            QFile::remove(name);
            QFile::remove(CompanionName(name));
            videoOn_ = false;
            return false;
        }
    }
    // Only from here on does Write accept audio.
    started_ = true;
    return true;
}

// --- The audio thread -----------------------------------------------------------

uint64_t RecordFile::FramesThatFit() const
{
    // used counts the header, the level header, this file's audio bytes and the peak bytes it has
    // made so far. One more peak byte per channel is reserved for the group under way.
    const uint64_t channels = uint64_t(channels_.load(std::memory_order_relaxed));
    const uint64_t used = kRecordHeaderBytes + kLevelHeaderBytes + fileDataBytes_ + (peakIndex_ - filePeakStart_);
    if (used + channels >= fileLimit_)
        return 0;
    // n frames take n x frameBytes of audio and at most channels x (n / 256 + 1)
    // peak bytes (the group under way included).
    const uint64_t room = fileLimit_ - used - channels;
    // Solves n * frameBytes + channels * n / 256 <= room. For stereo with 6-byte frames and room
    // 1000000, this gives 256000000 / 1538 = 166449 frames, taking 998694 audio bytes and 1300
    // peak bytes.
    return room * kLevelBlockFrames / (kLevelBlockFrames * uint64_t(frameBytes_) + channels);
}

uint64_t RecordFile::FreeRingBytes() const
{
    // A full write slot has not yet been drained by the disk side, so no space is free.
    if (slots_[writeSlot_].full.load(std::memory_order_acquire))
        return 0;
    uint64_t free = uint64_t(kRecordSlotBytes - writeFill_);
    // Adds each following slot up to the first full one, so the space counted runs on from the
    // write position without a gap.
    for (int i = 1; i < kRecordRingSlots; ++i) {
        if (slots_[(writeSlot_ + i) % kRecordRingSlots].full.load(std::memory_order_acquire))
            break;
        free += kRecordSlotBytes;
    }
    return free;
}

void RecordFile::Write(const int32_t* samples, int frames)
{
    if (!started_ || !samples || frames <= 0)
        return;
    // Audio before the first picture is not recorded; the first block after
    // it is preceded by the audio's lead over the video, in silence.
    if (videoOn_ && mp4_.WaitingForKeyframe()) {
        videoPadPending_ = true;
        return;
    }
    uint64_t pad = 0;
    // The pad is the video's lead in frames: 40 ms at 48 kHz gives 1920 frames of silence, and a
    // zero or negative offset gives none.
    if (videoPadPending_) {
        const int32_t offsetMs = mp4_.AvOffsetMs();
        pad = offsetMs > 0 ? uint64_t(offsetMs) * uint64_t(sampleRate_.load(std::memory_order_relaxed)) / 1000 : 0;
    }
    const uint64_t total = pad + uint64_t(frames);
    uint64_t needed = total * uint64_t(frameBytes_);
    const uint64_t fit = FramesThatFit();
    // Each file end crossed leaves the rest of its slot unused, so a whole slot per crossing is
    // added to the need. perFile is the frames one fresh file holds, counted with two peak bytes
    // per group. With total 1000 and fit 400, (600 / perFile) is 0 for any large perFile, so one
    // slot is added.
    if (total > fit) {
        // Each file ended on the way closes the slot it ends in.
        const uint64_t perFile = std::max<uint64_t>(
            (fileLimit_ - kRecordHeaderBytes - kLevelHeaderBytes - 2) * kLevelBlockFrames /
                (kLevelBlockFrames * uint64_t(frameBytes_) + 2),
            1);
        needed += (1 + (total - fit) / perFile) * kRecordSlotBytes;
    }
    if (needed > FreeRingBytes()) {
        // The disk is behind by the whole ring: this block is lost, never
        // written over audio still waiting for the disk.
        droppedBlocks_.fetch_add(1, std::memory_order_relaxed);
        droppedFrames_.fetch_add(uint64_t(frames), std::memory_order_relaxed);
        return;
    }
    // Silence and audio are stored only once the whole need is known to be free, so a block is
    // never stored in part.
    if (pad > 0)
        PutFrames(nullptr, pad);
    // The pad is added only once, at the first block after the keyframe.
    videoPadPending_ = false;
    PutFrames(samples, uint64_t(frames));
}

void RecordFile::PutFrames(const int32_t* samples, uint64_t frames)
{
    const int channels = channels_.load(std::memory_order_relaxed);
    while (frames > 0) {
        const uint64_t fit = FramesThatFit();
        // The full file ends in the ring, and the loop goes on into the next file; EndFileInRing
        // zeroes the counts that FramesThatFit reads, so the new file's room starts afresh.
        if (fit == 0) {
            EndFileInRing();
            continue;
        }
        const uint64_t n = std::min(frames, fit);
        // A null pointer means silence: zero bytes go to the ring and no peaks are stored.
        if (samples)
            StorePeaks(samples, n);
        CopyToRing(samples, n);
        fileDataBytes_ += n * uint64_t(frameBytes_);
        framesWritten_ += n;
        if (samples)
            samples += n * uint64_t(channels);
        frames -= n;
    }
}

namespace {

// The largest magnitude of `frames` samples of one channel, `stride` apart.
// The magnitude of the most negative sample, 2^31, needs the unsigned
// negation (its signed negation overflows).
uint64_t LargestMagnitude(const int32_t* samples, uint64_t frames, int stride)
{
    uint32_t largest = 0;
    for (uint64_t f = 0; f < frames; ++f) {
        const uint32_t v = uint32_t(samples[f * uint64_t(stride)]);
        // Examples: -5 gives 5, and the most negative sample, bits 0x80000000, gives 0x80000000.
        const uint32_t magnitude = (v & 0x80000000u) ? 0u - v : v;
        largest = magnitude > largest ? magnitude : largest;
    }
    return largest;
}

} // namespace

void RecordFile::StorePeaks(const int32_t* samples, uint64_t frames)
{
    const int channels = channels_.load(std::memory_order_relaxed);
    while (frames > 0) {
        // Up to the end of the group under way.
        const uint64_t run = std::min(frames, uint64_t(kLevelBlockFrames - groupFrames_));
        for (int c = 0; c < channels; ++c)
            groupMax_[c] = std::max(groupMax_[c], LargestMagnitude(samples + c, run, channels));
        samples += run * uint64_t(channels);
        frames -= run;
        groupFrames_ += int32_t(run);
        if (groupFrames_ < kLevelBlockFrames)
            continue;
        for (int c = 0; c < channels; ++c) {
            // The peaks of all channels are interleaved: one byte per channel per group, in
            // channel order.
            const uint64_t block = peakIndex_ / peakBlockBytes_;
            // Beyond kMaxPeakBlocks the byte is not stored and peakIndex_ does not move, so the
            // envelope simply stops growing.
            if (block < uint64_t(kMaxPeakBlocks)) {
                uint8_t* store = peakBlocks_[block].load(std::memory_order_acquire);
                if (!store)
                    store = EnsurePeakBlock(block); // the flusher fell a whole block behind
                if (store) {
                    // peakBlockBytes_ is a power of two, so the mask gives the place within a
                    // block: with 1024-byte blocks, index 2050 is block 2, place 2. The byte is
                    // the magnitude's top bits: 0x40000000 >> 23 = 128, and full scale 2^31 gives
                    // 256, capped to 255.
                    store[peakIndex_ & (peakBlockBytes_ - 1)] =
                        uint8_t(std::min(groupMax_[c] >> kPeakShift, kPeakByteMax));
                    ++peakIndex_;
                }
            }
            groupMax_[c] = 0;
        }
        groupFrames_ = 0;
    }
}

void RecordFile::CopyToRing(const int32_t* samples, uint64_t frames)
{
    const int channels = channels_.load(std::memory_order_relaxed);
    while (frames > 0) {
        Slot& slot = slots_[writeSlot_];
        // Space is counted in whole frames, so no frame is split across two slots.
        const uint64_t space = uint64_t(kRecordSlotBytes - writeFill_) / uint64_t(frameBytes_);
        const uint64_t n = std::min(frames, space);
        uint8_t* out = slot.bytes.get() + writeFill_;
        const uint64_t count = n * uint64_t(channels);
        if (samples) {
            // Four samples make three little-endian words of their upper 24 bits.
            uint64_t i = 0;
            for (; i + 4 <= count; i += 4) {
                const uint32_t s0 = uint32_t(samples[i]), s1 = uint32_t(samples[i + 1]);
                const uint32_t s2 = uint32_t(samples[i + 2]), s3 = uint32_t(samples[i + 3]);
                // Four samples' upper three bytes go into 12 bytes. Word 0 holds s0's bytes 1-3
                // and s1's byte 1; word 1 holds s1's bytes 2-3 and s2's bytes 1-2; word 2 holds
                // s2's byte 3 and s3's bytes 1-3. The low byte of each sample is dropped.
                WriteLe32(out, (s0 >> 8) | (s1 >> 8) << 24);
                WriteLe32(out + 4, (s1 >> 16) | (s2 >> 8) << 16);
                WriteLe32(out + 8, (s2 >> 24) | (s3 & 0xFFFFFF00u));
                out += 4 * kBytesPerSample;
            }
            // The remaining samples, fewer than four, are packed byte by byte in the same order.
            for (; i < count; ++i) {
                const uint32_t v = uint32_t(samples[i]);
                out[0] = uint8_t(v >> 8);
                out[1] = uint8_t(v >> 16);
                out[2] = uint8_t(v >> 24);
                out += kBytesPerSample;
            }
            samples += count;
        } else {
            std::memset(out, 0, count * kBytesPerSample);
        }
        writeFill_ += int32_t(n * uint64_t(frameBytes_));
        frames -= n;
        // A slot is handed over here only when it is exactly full; a partly filled slot waits for
        // more audio, a file end or Finish.
        if (writeFill_ == kRecordSlotBytes)
            MarkSlotFull(false);
    }
}

void RecordFile::MarkSlotFull(bool endsFile)
{
    Slot& slot = slots_[writeSlot_];
    // fill, endsFile and peakEnd are all set before the release store of full, so the disk side's
    // acquire load sees them.
    slot.fill = writeFill_;
    slot.endsFile = endsFile;
    // peakEnd records how many peak bytes existed when this slot closed; the disk side writes and
    // frees peaks only up to it.
    slot.peakEnd = peakIndex_;
    slot.full.store(1, std::memory_order_release);
    writeSlot_ = (writeSlot_ + 1) % kRecordRingSlots;
    writeFill_ = 0;
}

void RecordFile::EndFileInRing()
{
    MarkSlotFull(true);
    // The group under way belongs to the full file and gives no peak; the
    // next file's envelope starts with its first frame.
    groupMax_[0] = groupMax_[1] = 0;
    groupFrames_ = 0;
    // With filePeakStart_ moved and fileDataBytes_ at zero, FramesThatFit counts room for a fresh
    // file.
    filePeakStart_ = peakIndex_;
    fileDataBytes_ = 0;
}

// --- The disk side --------------------------------------------------------------

void RecordFile::Flush()
{
    for (;;) {
        // Slots drain strictly in ring order, stopping at the first one that is not full.
        Slot& slot = slots_[readSlot_];
        if (!slot.full.load(std::memory_order_acquire))
            break;
        flushedPeakEnd_ = slot.peakEnd;
        WriteToFile(slot.bytes.get(), slot.fill);
        // The slot's bytes are written first, so a file closes holding all its audio before the
        // next one opens.
        if (slot.endsFile)
            GoOnInNextFile(slot.peakEnd);
        // The release store hands the slot back; FreeRingBytes on the audio thread reads it with
        // acquire.
        slot.full.store(0, std::memory_order_release);
        readSlot_ = (readSlot_ + 1) % kRecordRingSlots;
    }
    // The sizes follow the audio on disk at every flush, so a recording cut
    // by a crash or a power loss reads up to its last flush. Until the
    // finish there is no envelope after the audio.
    if (fileOk_ && sizedDataBytes_ != diskDataBytes_) {
        // The sizes are rewritten by seeking back into the header, then the position returns to
        // the end for the next audio write.
        const qint64 end = file_.pos();
        if (WriteSizes(kRecordHeaderBytes + diskDataBytes_, diskDataBytes_) && file_.seek(end))
            sizedDataBytes_ = diskDataBytes_;
        else
            WriteFailed(file_.fileName());
    }
    // The next peak block is made here, ahead of the audio thread, which
    // then never allocates.
    EnsurePeakBlock(flushedPeakEnd_ / peakBlockBytes_ + 1);
}

// Returns the block, making it when needed. It returns null at or beyond kMaxPeakBlocks, or when
// memory cannot be had.
uint8_t* RecordFile::EnsurePeakBlock(uint64_t block)
{
    if (block >= uint64_t(kMaxPeakBlocks))
        return nullptr;
    uint8_t* present = peakBlocks_[block].load(std::memory_order_acquire);
    if (present)
        return present;
    uint8_t* made = new (std::nothrow) uint8_t[peakBlockBytes_];
    if (!made)
        return nullptr;
    // Both sides may make it: the first stored stays.
    if (!peakBlocks_[block].compare_exchange_strong(present, made, std::memory_order_acq_rel)) {
        delete[] made;
        return present;
    }
    return made;
}

void RecordFile::WriteToFile(const uint8_t* data, int64_t bytes)
{
    if (bytes <= 0)
        return;
    // diskDataBytes_ counts the audio even after the file has failed, so split points and Finish's
    // length checks go on as if it had been written.
    diskDataBytes_ += uint64_t(bytes);
    if (!fileOk_)
        return;
    // A write the disk takes only in part is tried on for the rest: the
    // second write says why it failed (a part written gives no error).
    int64_t done = 0;
    while (done < bytes) {
        const qint64 written = file_.write(reinterpret_cast<const char*>(data + done), bytes - done);
        if (written <= 0)
            break;
        done += written;
    }
    if (done == bytes)
        return;
    // errno is kept straight after the failed write, before other calls can change it.
    const int writeErrno = errno;
    if (file_.error() == QFileDevice::ResourceError || writeErrno == ENOSPC || writeErrno == EDQUOT) {
        // What reached the disk is closed now, readable with its sizes;
        // the host stops the recording.
        Remember(QStringLiteral("The recording in %1 stopped: the disk is full.").arg(QDir::toNativeSeparators(folder_)));
        // fileOk_ is cleared before CloseFile, so CloseFile takes the sizes from the file itself
        // and does not report the failure a second time.
        fileOk_ = false;
        CloseFile(diskPeakStart_, flushedPeakEnd_);
        diskFull_.store(true, std::memory_order_relaxed);
        return;
    }
    WriteFailed(file_.fileName());
}

void RecordFile::WriteFailed(const QString& name)
{
    Remember(QStringLiteral("Writing the recording %1 failed: %2").arg(name, file_.errorString()));
    fileOk_ = false;
}

bool RecordFile::WriteSizes(uint64_t fileBytes, uint64_t dataBytes)
{
    uint8_t size[4];
    // The RIFF size leaves out the 8-byte RIFF head; both sizes are capped at kRecordFileLimit so
    // they fit in 32 bits.
    WriteLe32(size, uint32_t(std::min<uint64_t>(fileBytes - 8, kRecordFileLimit)));
    const bool riffOk = file_.seek(kRiffSizeAt) && file_.write(reinterpret_cast<const char*>(size), 4) == 4;
    WriteLe32(size, uint32_t(std::min<uint64_t>(dataBytes, kRecordFileLimit)));
    const bool dataOk = file_.seek(kDataSizeAt) && file_.write(reinterpret_cast<const char*>(size), 4) == 4;
    return riffOk && dataOk;
}

bool RecordFile::OpenFile(const QString& name, const QDateTime& start, uint64_t timeReference)
{
    file_.setFileName(name);
    diskDataBytes_ = 0;
    sizedDataBytes_ = 0;
    // Truncate empties an existing file; Unbuffered hands each write straight to the operating
    // system, so a write error shows at that write.
    fileOk_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (!fileOk_) {
        Remember(QStringLiteral("Cannot write the recording %1: %2").arg(name, file_.errorString()));
        return false;
    }
    uint8_t header[kRecordHeaderBytes];
    FillHeader(header, channels_.load(std::memory_order_relaxed), sampleRate_.load(std::memory_order_relaxed), start,
               timeReference);
    // A header that cannot be written takes the file with it, so nothing is left behind.
    if (file_.write(reinterpret_cast<const char*>(header), kRecordHeaderBytes) != kRecordHeaderBytes) {
        Remember(QStringLiteral("Writing the recording %1 failed: %2").arg(name, file_.errorString()));
        file_.close();
        QFile::remove(name);
        fileOk_ = false;
        return false;
    }
    return true;
}

void RecordFile::CloseFile(uint64_t peakBegin, uint64_t peakEnd)
{
    if (!file_.isOpen())
        return;
    const int channels = channels_.load(std::memory_order_relaxed);
    bool ok = fileOk_;
    // After a write error the file holds what reached it; its sizes say so.
    uint64_t dataBytes = diskDataBytes_;
    // After an error the data size comes from the file's real size, cut to whole frames: stereo
    // with 1000 bytes after the header gives 996.
    if (!ok) {
        const int64_t size = file_.size();
        dataBytes = size > kRecordHeaderBytes ? uint64_t(size - kRecordHeaderBytes) : 0;
        dataBytes -= dataBytes % uint64_t(frameBytes_);
    }
    uint64_t peakBytes = peakEnd - peakBegin;
    // Peaks are cut to whole groups of channels. After an error they are also cut to the groups
    // lying wholly in the audio kept: 996 bytes is 166 frames, less than one group, so no peaks.
    peakBytes -= peakBytes % uint64_t(channels);
    if (!ok)
        peakBytes = std::min<uint64_t>(peakBytes, dataBytes / uint64_t(frameBytes_) / kLevelBlockFrames * channels);

    // The first largest peak byte, counted within its 1 MiB block.
    uint8_t largest = 0;
    // The loop keeps the first index of the largest byte, and only its place within its block is
    // stored.
    uint64_t largestAt = 0;
    for (uint64_t i = 0; i < peakBytes; ++i) {
        const uint64_t index = peakBegin + i;
        const uint8_t v = peakBlocks_[index / peakBlockBytes_].load(std::memory_order_relaxed)[index & (peakBlockBytes_ - 1)];
        if (v > largest) {
            largest = v;
            largestAt = i;
        }
    }
    LevelHeader level;
    level.channels = uint32_t(channels);
    level.count = uint32_t(peakBytes / uint64_t(channels));
    level.peakOfPeaks = uint32_t(largestAt & (peakBlockBytes_ - 1));
    std::memcpy(level.timestamp, levelStamp_, sizeof level.timestamp);
    uint8_t levelBytes[kLevelHeaderBytes];
    WriteLevelHeader(levelBytes, level);

    const uint64_t end = kRecordHeaderBytes + dataBytes;
    // The envelope goes right after the audio, over whatever followed it in the file.
    ok = file_.seek(qint64(end)) && ok;
    ok = ok && file_.write(reinterpret_cast<const char*>(levelBytes), kLevelHeaderBytes) == kLevelHeaderBytes;
    for (uint64_t done = 0; ok && done < peakBytes;) {
        const uint64_t index = peakBegin + done;
        const uint64_t piece = std::min(peakBytes - done, peakBlockBytes_ - (index & (peakBlockBytes_ - 1)));
        const uint8_t* block = peakBlocks_[index / peakBlockBytes_].load(std::memory_order_relaxed);
        ok = file_.write(reinterpret_cast<const char*>(block + (index & (peakBlockBytes_ - 1))), qint64(piece)) ==
             qint64(piece);
        done += piece;
    }
    const uint64_t levelChunk = ok ? kLevelHeaderBytes + peakBytes : 0;
    // The resize cuts off anything beyond the envelope.
    if (ok)
        ok = file_.resize(qint64(end + levelChunk));
    else
        file_.resize(qint64(end)); // a torn envelope is cut off; the audio stays readable

    // The sizes are written last, covering the audio and the envelope, or the audio alone when the
    // envelope failed.
    const bool sizesOk = WriteSizes(end + levelChunk, dataBytes);
    const QString error = file_.errorString();
    file_.close();
    // A failure is reported only when the file was fine on entry, so a failure already noted is
    // not repeated.
    if (fileOk_ && (!ok || !sizesOk || file_.error() != QFileDevice::NoError))
        Remember(QStringLiteral("Writing the recording %1 failed: %2").arg(file_.fileName(), error));
    fileOk_ = false;
}

void RecordFile::GoOnInNextFile(uint64_t peakEnd)
{
    const QString full = file_.fileName();
    // Taken before CloseFile, because the next OpenFile resets diskDataBytes_.
    const uint64_t fileFrames = diskDataBytes_ / uint64_t(frameBytes_);
    CloseFile(diskPeakStart_, peakEnd);
    ++filesDone_;
    diskFrames_ += fileFrames;
    // The audio thread writes peaks only at and after peakEnd.
    for (uint64_t block = diskPeakStart_ / peakBlockBytes_; block < peakEnd / peakBlockBytes_; ++block)
        delete[] peakBlocks_[block].exchange(nullptr, std::memory_order_relaxed);
    // The next file's envelope starts where this file's ended.
    diskPeakStart_ = peakEnd;

    // The next name is searched from one past the current number.
    int number = Number() + 1;
    bool taken = false;
    const QString next = FreeName(folder_, baseName_, &number, nameTemplate_, &taken);
    {
        std::lock_guard<std::mutex> lock(nameMutex_);
        // The closed file is listed even when no next name is found.
        splitFiles_.append(full);
    }
    if (taken) {
        Remember(QStringLiteral("No free name to go on recording after %1").arg(full));
        // With no next file open, nothing more reaches the disk; WriteToFile still counts the
        // bytes.
        fileOk_ = false;
        return;
    }
    SetCurrentName(next, number);
    const int rate = sampleRate_.load(std::memory_order_relaxed);
    // The next file's start time and time reference move on by the frames already on disk: at 48
    // kHz, 2880000 frames move the time by 60 s and the reference by 2880000.
    const QDateTime start = startTime_.addMSecs(qint64(diskFrames_ * 1000 / uint64_t(rate)));
    OpenFile(next, start, startTimeReference_ + diskFrames_);
}

int RecordFile::Finish()
{
    if (!started_)
        return 0;
    started_ = false;
    // Flush drains the full slots first. The slot under way is then written directly, and
    // flushedPeakEnd_ covers every peak made, since Write returns once started_ is cleared.
    Flush();
    flushedPeakEnd_ = peakIndex_;
    WriteToFile(slots_[writeSlot_].bytes.get(), writeFill_);
    writeFill_ = 0;

    const QString name = FileName();
    const bool noPicture = videoOn_ && mp4_.WaitingForKeyframe();
    const uint64_t byteRate = uint64_t(sampleRate_.load(std::memory_order_relaxed)) * uint64_t(frameBytes_);
    int kept = 1;
    // A recording that never split is removed when its video never got a picture or it holds at
    // most two seconds of audio: at 48 kHz stereo, that is 2 * 288000 = 576000 bytes. A return of
    // 0 tells the caller nothing was kept.
    if (filesDone_ == 0 && (noPicture || diskDataBytes_ <= kKeptSeconds * byteRate)) {
        file_.close();
        fileOk_ = false;
        QFile::remove(name);
        kept = 0;
    } else if (filesDone_ > 0 && diskDataBytes_ == 0) {
        // A split right at the end leaves an empty continuation.
        file_.close();
        fileOk_ = false;
        QFile::remove(name);
    } else {
        // Otherwise the file closes with the envelope of every peak since it began.
        CloseFile(diskPeakStart_, peakIndex_);
    }
    if (videoOn_) {
        const bool videoOk = mp4_.Finish();
        // The video is finished in every case, and removed along with a removed recording.
        if (kept == 0)
            QFile::remove(videoName_);
        else if (!videoOk)
            Remember(QStringLiteral("Writing the video file %1 failed").arg(videoName_));
        videoOn_ = false;
    }
    const uint64_t dropped = droppedBlocks_.load(std::memory_order_relaxed);
    // Lost audio is reported only for a kept recording, in ms at the recording's rate: 9600 frames
    // at 48 kHz is 200 ms.
    if (dropped > 0 && kept) {
        const int rate = sampleRate_.load(std::memory_order_relaxed);
        Remember(QStringLiteral("%1 audio blocks (%2 ms) were lost: the disk did not keep up")
                     .arg(dropped)
                     .arg(droppedFrames_.load(std::memory_order_relaxed) * 1000 / uint64_t(rate)));
    }
    return kept;
}
