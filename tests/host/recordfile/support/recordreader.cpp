/*
 * Parses a recording file at the fixed byte offsets the recorder writes, and builds the test
 * samples together with their expected 24-bit bytes and peak bytes. ReadRecording loads the whole
 * file and checks each chunk identifier at its offset. It fills the Recording fields in file order
 * and sets ok only at the very end, so a failed check leaves behind whatever fields were read up
 * to that point. TestSamples feeds the recorder, and the same samples go through Bytes24 and
 * ExpectedPeaks, so tests compare the file against one shared source. None of the functions keep
 * state between calls.
 */
#include "recordreader.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace rectest {

namespace {

// Every number in the file is little-endian. Widening each byte first keeps the shift of p[3] from
// reaching the sign of an int.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Returns false when fewer than four bytes remain at the offset, so a truncated file fails the
// checks instead of being read past its end.
bool IdAt(const QByteArray& bytes, int64_t at, const char* id)
{
    return at + 4 <= bytes.size() && std::memcmp(bytes.constData() + at, id, 4) == 0;
}

} // namespace

Recording ReadRecording(const QString& path)
{
    Recording r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return r;
    const QByteArray bytes = file.readAll();
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    r.fileSize = uint64_t(bytes.size());
    // The layout is fixed: bext at 12 with its 604-byte body, fmt at 624, data at 648, and audio
    // from 656. A file shorter than 656 bytes, or with any chunk elsewhere, leaves ok false with
    // only fileSize set.
    if (bytes.size() < 656 || !IdAt(bytes, 0, "RIFF") || !IdAt(bytes, 8, "WAVE") || !IdAt(bytes, 12, "bext") ||
        !IdAt(bytes, 624, "fmt ") || !IdAt(bytes, 648, "data"))
        return r;
    r.riffSize = Le32(b + 4);
    r.bextSize = Le32(b + 16);
    // The date (10 characters) and time (8 characters) are copied as text. The time reference is
    // two 32-bit halves, low half first.
    r.date.assign(bytes.constData() + 340, 10);
    r.time.assign(bytes.constData() + 350, 8);
    r.timeReference = uint64_t(Le32(b + 358)) | uint64_t(Le32(b + 362)) << 32;
    r.formatTag = Le16(b + 632);
    r.channels = Le16(b + 634);
    r.sampleRate = int(Le32(b + 636));
    r.byteRate = Le32(b + 640);
    r.blockAlign = Le16(b + 644);
    r.bits = Le16(b + 646);
    r.dataSize = Le32(b + 652);
    // A data size that reaches past the end leaves ok false, with the header fields already
    // filled.
    if (656 + uint64_t(r.dataSize) > r.fileSize)
        return r;
    r.audio.assign(b + 656, b + 656 + r.dataSize);
    r.levelAt = 656 + uint64_t(r.dataSize);
    // Nothing after the audio means no envelope, which still counts as ok. Anything there must be
    // a levl chunk with at least its 128-byte head. For 16001 mono frames it starts at 656 + 48003
    // = 48659, an odd offset, with no pad byte before it.
    if (r.levelAt < r.fileSize) {
        if (r.levelAt + 128 > r.fileSize || !IdAt(bytes, int64_t(r.levelAt), "levl"))
            return r;
        const uint8_t* l = b + r.levelAt;
        r.hasLevel = true;
        r.levelSize = Le32(l + 4);
        r.levelVersion = Le32(l + 8);
        r.levelFormat = Le32(l + 12);
        r.pointsPerValue = Le32(l + 16);
        r.blockSize = Le32(l + 20);
        r.levelChannels = Le32(l + 24);
        r.peakFrames = Le32(l + 28);
        r.peakOfPeaks = Le32(l + 32);
        r.offsetToPeaks = Le32(l + 36);
        // The stamp field is 28 bytes and may have no terminator, so strnlen stops at the first
        // zero or at 28.
        r.levelStamp.assign(reinterpret_cast<const char*>(l + 40), strnlen(reinterpret_cast<const char*>(l + 40), 28));
        // The chunk must end exactly at the file's end; its peaks are all the bytes after the
        // 128-byte head.
        if (r.levelAt + 8 + r.levelSize != r.fileSize)
            return r;
        r.peaks.assign(l + 128, b + r.fileSize);
    }
    r.ok = true;
    return r;
}

std::vector<int32_t> TestSamples(uint64_t frames, int channels, uint32_t seed)
{
    std::vector<int32_t> samples(frames * uint64_t(channels));
    // The seed is spread by a multiply, then each sample takes one linear congruential step. The
    // top three bits of the state pick the case: 0 and 1 give the two full-scale ends, 2 gives a
    // step value, and 3 to 7 fall to the default.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        switch (state >> 29) {
        case 0:
            samples[i] = INT32_MIN;
            break;
        case 1:
            samples[i] = INT32_MAX;
            break;
        // With k = 3 the value is 3 << 23 = 25165824, whose peak byte is 3, or 25165823, whose
        // peak byte is 2. Bit 1 of the state flips the sign, and k of at most 255 keeps k << 23
        // inside int32.
        case 2:
            // Either side of a peak step: 2^23 x k and one below.
            samples[i] = int32_t((int64_t((state >> 8) & 0xFF) << 23) - int64_t(state & 1)) * ((state & 2) ? -1 : 1);
            break;
        default:
            // The arithmetic shift by 0 to 15 bits keeps the sign and scales the magnitude down.
            samples[i] = int32_t(state) >> int((state >> 24) & 15);
            break;
        }
    }
    return samples;
}

std::vector<uint8_t> Bytes24(const std::vector<int32_t>& samples)
{
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 3);
    for (int32_t s : samples) {
        // Going through uint32_t makes the shifts logical. The low byte is dropped and the upper
        // three go out lowest first, so 0x12345678 becomes 56 34 12.
        const uint32_t v = uint32_t(s);
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v >> 16));
        out.push_back(uint8_t(v >> 24));
    }
    return out;
}

std::vector<uint8_t> ExpectedPeaks(const int32_t* samples, uint64_t frames, int channels)
{
    std::vector<uint8_t> peaks;
    // Only whole groups of 256 frames give bytes, so a trailing partial group gives none. Bytes go
    // group by group, with channels interleaved inside each group.
    for (uint64_t group = 0; group + 256 <= frames; group += 256) {
        for (int c = 0; c < channels; ++c) {
            uint64_t largest = 0;
            for (uint64_t f = group; f < group + 256; ++f) {
                const int64_t v = samples[f * uint64_t(channels) + uint64_t(c)];
                // Taking the magnitude in 64 bits lets INT32_MIN become 2^31. Then 2^31 >> 23 =
                // 256 is capped to 255, while -(1 << 23) gives 1 and 1 << 30 gives 128.
                largest = std::max(largest, uint64_t(v < 0 ? -v : v));
            }
            peaks.push_back(uint8_t(std::min<uint64_t>(largest >> 23, 255)));
        }
    }
    return peaks;
}

} // namespace rectest
