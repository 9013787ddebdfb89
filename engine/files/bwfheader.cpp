/*
 * Builds the byte images of this program's RIFF WAVE headers in memory the caller provides: a
 * plain PCM header, a levl peak header, and a whole MPEG Layer II Broadcast Wave header.
 * BuildMpegBwfHeader sizes the CodingHistory and calls FillBextFixedFields for the 602 fixed bext
 * bytes, which uses BextTimeReference and ModifiedJulianDay for the time fields and the UMID. It
 * then lays the fmt, fact, mext and data chunk heads after the bext chunk. Nothing here allocates;
 * every field is written at a fixed offset.
 */
#include "engine/files/bwfheader.h"

#include "engine/base/byteorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Offsets inside the bext chunk data (after its ID and size); beside each
// text field, its length in bytes.
constexpr int kBextDescription = 0;       // 256
constexpr int kBextOriginator = 256;      // 32
constexpr int kBextOriginatorRef = 288;   // 32
constexpr int kBextDate = 320;            // 10
constexpr int kBextTime = 330;            // 8
constexpr int kBextTimeRefLow = 338;
constexpr int kBextTimeRefHigh = 342;
constexpr int kBextVersion = 346;
constexpr int kBextUmid = 348;            // 64

constexpr uint8_t kUmidLabel[16] = {0x06, 0x0A, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x01,
                                    0x01, 0x01, 0x08, 0x13, 0x13, 0x01, 0x12, 0x34};
constexpr uint8_t kUmidExtendedLength = 0x33;

// Layer II head fields of the MPEG-1 wave format.
constexpr uint16_t kWaveFormatMpeg = 0x0050;
constexpr uint16_t kMpegHeadLayer2 = 2;
constexpr uint16_t kMpegHeadMode = 8;
constexpr uint16_t kMpegHeadFlags = 0x0010;
constexpr uint16_t kMextSoundInformation = 3;

void PutId(uint8_t* p, const char* id) { std::memcpy(p, id, 4); }

// Fits a 64-bit size into a 32-bit RIFF field: 0x100000005 becomes 0xFFFFFFFF, and anything up to
// 0xFFFFFFFF passes unchanged.
uint32_t Clamp32(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(v); }

// Copies text into a field when it fits (length <= maxLength), zero-filling
// the rest; a null, empty or too long text leaves the field as it is.
void PutTextIfFits(uint8_t* field, int fieldSize, const char* text, int maxLength)
{
    if (!text || !*text)
        return;
    // Scanning at most maxLength + 1 characters is enough to spot a text that is too long without
    // reading past it: with maxLength 31, a 40-character text stops at 32, which is over the
    // limit.
    size_t length = strnlen(text, size_t(maxLength) + 1);
    if (length > size_t(maxLength))
        return;
    // Zeroing the whole field first removes the template word, so a short text such as "ABC"
    // leaves none of it behind.
    std::memset(field, 0, size_t(fieldSize));
    std::memcpy(field, text, length);
}

// Copies at most count characters of text, stopping at its end.
void PutPrefix(uint8_t* field, const char* text, int count)
{
    if (!text)
        return;
    // No terminator is written here; the caller zeroed the field beforehand, so a shorter text
    // leaves zeros after it.
    for (int i = 0; i < count && text[i]; ++i)
        field[i] = uint8_t(text[i]);
}

// Packs a value from 0 to 99 as one decimal digit per nibble: 44 gives 0x44 and 15 gives 0x15.
uint8_t Bcd(int twoDigits) { return uint8_t(((twoDigits / 10) << 4) | (twoDigits % 10)); }

} // namespace

void WritePcmWavHeader(uint8_t* out, int channels, int sampleRate, int bitsPerSample,
                       uint64_t dataBytes, uint64_t extraChunkBytes)
{
    // Rounds bits up to whole bytes: 24 gives 3 and 12 gives 2. For 48000 Hz stereo 24-bit, the
    // block align is 6 and the byte rate is 288000.
    int bytesPerSample = (bitsPerSample + 7) / 8;
    PutId(out, "RIFF");
    // 36 is the header after the RIFF size field (44 - 8), so the RIFF size covers the rest of
    // this header, the audio and any chunks that follow it.
    WriteLe32(out + 4, Clamp32(dataBytes + 36 + extraChunkBytes));
    PutId(out + 8, "WAVE");
    PutId(out + 12, "fmt ");
    WriteLe32(out + 16, 16);
    WriteLe16(out + 20, 1);
    WriteLe16(out + 22, uint16_t(channels));
    WriteLe32(out + 24, uint32_t(sampleRate));
    WriteLe32(out + 28, uint32_t(sampleRate) * uint32_t(channels * bytesPerSample));
    WriteLe16(out + 32, uint16_t(channels * bytesPerSample));
    WriteLe16(out + 34, uint16_t(bitsPerSample));
    PutId(out + 36, "data");
    WriteLe32(out + 40, Clamp32(dataBytes));
}

void WriteLevelHeader(uint8_t* out, const LevelHeader& header)
{
    // Zeroing first leaves the bytes after the timestamp, 68 to 127, at zero.
    std::memset(out, 0, kLevelHeaderBytes);
    PutId(out, "levl");
    // The size counts one byte per channel per peak frame, plus the 120 field bytes after the ID
    // and size: 2 channels and 977 frames give 2074.
    WriteLe32(out + 4, Clamp32(uint64_t(header.channels) * header.count + kLevelHeaderBytes - 8));
    WriteLe32(out + 8, header.version);
    WriteLe32(out + 12, header.format);
    WriteLe32(out + 16, header.pointsPerValue);
    WriteLe32(out + 20, header.blockSize);
    WriteLe32(out + 24, header.channels);
    WriteLe32(out + 28, header.count);
    WriteLe32(out + 32, header.peakOfPeaks);
    WriteLe32(out + 36, header.offsetToPeaks);
    std::memcpy(out + 40, header.timestamp, sizeof header.timestamp);
}

int32_t ModifiedJulianDay(int year, int month, int day)
{
    int y = year, m = month;
    // January and February count as months 13 and 14 of the previous year. For 2000-01-01 this
    // gives y 1999 and m 13, and then 1 + 730134 + 428 + 4 - 19 - 679004 = 51544.
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    return day + int32_t(365.25 * y) + int32_t(30.6001 * (m + 1)) + (y / 100) / 4 - y / 100 - 679004;
}

uint32_t BextTimeReference(int hour, int minute, int second)
{
    // The seconds are summed in int, then multiplied as unsigned 32-bit: the last second of a day,
    // 86399, gives 4147152000, which is still below 2^32.
    return uint32_t(hour * 3600 + minute * 60 + second) * 48000u;
}

void FillBextFixedFields(uint8_t* bext, const BextFields& f)
{
    std::memset(bext, 0, kBextFixedBytes);
    std::memcpy(bext + kBextDescription, "Description", 11);
    std::memcpy(bext + kBextOriginator, "Originator", 10);
    // The limits of 255 and 31 keep at least one zero byte at the end of the 256-byte and 32-byte
    // fields.
    PutTextIfFits(bext + kBextDescription, 256, f.description, 255);
    PutTextIfFits(bext + kBextOriginator, 32, f.originator, 31);

    // OriginatorReference: country, organisation, serial number, time, nine zeros.
    uint8_t* ref = bext + kBextOriginatorRef;
    PutPrefix(ref, f.countryCode, 2);
    PutPrefix(ref + 2, f.organisationCode, 3);
    // The serial number is copied as 12 raw bytes, including any zeros inside it.
    std::memcpy(ref + 5, f.serialNumber, 12);
    char text[16];
    // Taking each value modulo 100 gives two digits for non-negative input, so bytes 17 to 22 hold
    // hhmmss; bytes 23 to 31 stay zero from the memset.
    snprintf(text, sizeof text, "%02d%02d%02d", f.hour % 100, f.minute % 100, f.second % 100);
    std::memcpy(ref + 17, text, 6);

    // Only the 10 characters of yyyy-mm-dd are copied; the terminator that snprintf places after
    // them is not.
    snprintf(text, sizeof text, "%04d-%02d-%02d", f.year % 10000, f.month % 100, f.day % 100);
    std::memcpy(bext + kBextDate, text, 10);
    snprintf(text, sizeof text, "%02d:%02d:%02d", f.hour % 100, f.minute % 100, f.second % 100);
    std::memcpy(bext + kBextTime, text, 8);

    // The same value goes to TimeReferenceLow and to UMID byte 16; the high word stays 0 because
    // the value fits in 32 bits.
    uint32_t timeReference = BextTimeReference(f.hour, f.minute, f.second);
    WriteLe32(bext + kBextTimeRefLow, timeReference);
    WriteLe32(bext + kBextTimeRefHigh, 0);
    WriteLe16(bext + kBextVersion, 1);

    uint8_t* umid = bext + kBextUmid;
    std::memcpy(umid, kUmidLabel, sizeof kUmidLabel);
    umid[10] = f.channels == 2 ? 9 : 8;
    umid[12] = kUmidExtendedLength;
    WriteLe32(umid + 16, timeReference);
    int32_t mjd = ModifiedJulianDay(f.year, f.month, f.day);
    // A date before the day count's origin is clamped to 0, so the BCD digits below are never
    // negative.
    if (mjd < 0)
        mjd = 0;
    // The digits are stored lowest first: MJD 51544 gives byte 20 = 0x44, byte 21 = 0x15 and byte
    // 22 = 0x05.
    umid[22] = Bcd((mjd / 10000) % 100);
    umid[21] = Bcd((mjd / 100) % 100);
    umid[20] = Bcd(mjd % 100);
    umid[23] = 0x80;
    WriteLe16(umid + 24, f.clockCount);
    PutPrefix(umid + 52, f.countryCode, 2);
    PutPrefix(umid + 56, f.organisationCode, 3);
    PutPrefix(umid + 60, f.organisationCode, 3);
}

int MpegFrameBytes(int sampleRate, int bitrate)
{
    if (sampleRate <= 0 || bitrate <= 0)
        return 0;
    // Rates of 32000 Hz and above use 144, lower rates use 72. For example, 48000 Hz at 64000
    // bit/s gives 144 x 64000 / 48000 = 192 bytes, and 24000 Hz at the same bitrate also gives
    // 192. The 64-bit product keeps large bitrates from overflowing.
    int64_t perFrame = sampleRate >= 32000 ? 144 : 72;
    return int(perFrame * bitrate / sampleRate);
}

int BuildMpegBwfHeader(uint8_t* out, const BextFields& fields, const MpegBwfFormat& format)
{
    const char* history = fields.codingHistory ? fields.codingHistory : "";
    // The text is capped at 254 characters, and L is that length rounded down to even, so the L +
    // 2 CodingHistory bytes hold the text plus at least one zero. For example, 37 characters give
    // L 36 in 38 bytes, and 36 characters leave two zeros.
    int textLength = int(strnlen(history, kCodingHistoryMax - 2));
    int L = textLength & ~1;
    int frameBytes = MpegFrameBytes(format.sampleRate, format.bitrate);
    uint64_t dataBytes = uint64_t(frameBytes) * format.frames;

    PutId(out, "RIFF");
    // 704 + L is the header without the RIFF ID and size: 12 RIFF + 8 + 602 + L + 2 bext + 48 fmt
    // + 12 fact + 20 mext + 8 data = 712 + L, minus 8.
    WriteLe32(out + 4, Clamp32(dataBytes + uint64_t(L) + 704));
    PutId(out + 8, "WAVE");
    PutId(out + 12, "bext");
    // The bext body is the 602 fixed bytes plus the L + 2 CodingHistory bytes.
    WriteLe32(out + 16, uint32_t(604 + L));
    FillBextFixedFields(out + 20, fields);
    // CodingHistory: the text and at least one zero byte, L + 2 bytes in all.
    std::memset(out + 622, 0, size_t(L) + 2);
    std::memcpy(out + 622, history, size_t(textLength));

    uint8_t* p = out + 624 + L;
    PutId(p, "fmt ");
    WriteLe32(p + 4, 40);
    WriteLe16(p + 8, kWaveFormatMpeg);
    WriteLe16(p + 10, uint16_t(format.channels));
    WriteLe32(p + 12, uint32_t(format.sampleRate));
    WriteLe32(p + 16, uint32_t(format.bitrate / 8));
    WriteLe16(p + 20, uint16_t(frameBytes));
    WriteLe16(p + 22, 0);
    // The 22 extension bytes after the 18-byte base make up the 40 given as the chunk size.
    WriteLe16(p + 24, 22);
    WriteLe16(p + 26, kMpegHeadLayer2);
    WriteLe32(p + 28, uint32_t(format.bitrate));
    WriteLe16(p + 32, kMpegHeadMode);
    WriteLe16(p + 34, 0);
    WriteLe16(p + 36, 0);
    WriteLe16(p + 38, kMpegHeadFlags);
    WriteLe32(p + 40, 0);
    WriteLe32(p + 44, 0);

    p += 48;
    PutId(p, "fact");
    WriteLe32(p + 4, 4);
    // Each Layer II frame carries 1152 samples, so fact holds frames x 1152, clamped to 32 bits.
    WriteLe32(p + 8, Clamp32(uint64_t(format.frames) * 1152));

    p += 12;
    PutId(p, "mext");
    WriteLe32(p + 4, 12);
    WriteLe16(p + 8, kMextSoundInformation);
    WriteLe16(p + 10, uint16_t(frameBytes));
    WriteLe16(p + 12, 0);
    WriteLe16(p + 14, 0);
    WriteLe32(p + 16, 0);

    p += 20;
    PutId(p, "data");
    WriteLe32(p + 4, Clamp32(dataBytes));
    // The result, 712 + L, is where the first MPEG frame goes.
    return kMpegBwfFixedBytes + L;
}
