#include "engine/phonebook/stationtext.h"

#include <cstring>

#include "engine/phonebook/stationprofile.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page leaves
// undefined keep their C1 control code point.
const uint16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The UTF-8 form of a code point below U+10000; returns its length.
int32_t EncodeUtf8(uint32_t codePoint, char* out)
{
    if (codePoint < 0x80) {
        out[0] = char(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = char(0xC0 | (codePoint >> 6));
        out[1] = char(0x80 | (codePoint & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | (codePoint >> 12));
    out[1] = char(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = char(0x80 | (codePoint & 0x3F));
    return 3;
}

// The length of the UTF-8 sequence at text, or 0 when it is not well formed.
int32_t SequenceLength(const unsigned char* text, int32_t left)
{
    const unsigned char lead = text[0];
    if (lead < 0x80)
        return 1;
    int32_t length;
    uint32_t codePoint;
    uint32_t lowest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (length > left)
        return 0;
    for (int32_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        codePoint = codePoint << 6 | (text[i] & 0x3F);
    }
    if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Whether the bytes are the start of a well-formed sequence that lacks its
// last continuation bytes.
bool IsCutSequence(const unsigned char* text, int32_t count)
{
    const unsigned char lead = text[0];
    int32_t expected;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        expected = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        expected = 3, secondLow = lead == 0xE0 ? 0xA0 : 0x80, secondHigh = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4)
        expected = 4, secondLow = lead == 0xF0 ? 0x90 : 0x80, secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    else
        return false;
    if (count >= expected)
        return false;
    if (count > 1 && (text[1] < secondLow || text[1] > secondHigh))
        return false;
    for (int32_t i = 2; i < count; ++i)
        if ((text[i] & 0xC0) != 0x80)
            return false;
    return true;
}

} // namespace

bool IsValidUtf8(const char* text, int32_t length)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (int32_t at = 0; at < length;) {
        const int32_t step = SequenceLength(bytes + at, length - at);
        if (step == 0)
            return false;
        at += step;
    }
    return true;
}

int32_t StationTextForDisplay(const char* raw, char* out, int32_t outSize)
{
    if (!out || outSize < 1)
        return 0;
    out[0] = 0;
    if (!raw)
        return 0;
    int32_t length = int32_t(strnlen(raw, kStationTextSize - 1));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(raw);
    // Readers cut long texts to 255 bytes, which may split the last UTF-8
    // character: a text of full length whose only fault is that cut stays UTF-8.
    int32_t utf8Length = length;
    if (length == kStationTextSize - 1) {
        int32_t lead = length - 1;
        while (lead > 0 && lead > length - 4 && (bytes[lead] & 0xC0) == 0x80)
            --lead;
        if (IsCutSequence(bytes + lead, length - lead))
            utf8Length = lead;
    }
    int32_t written = 0;
    if (IsValidUtf8(raw, utf8Length)) {
        length = utf8Length;
        for (int32_t at = 0; at < length;) {
            const int32_t step = SequenceLength(bytes + at, length - at);
            if (written + step > outSize - 1)
                break;
            memcpy(out + written, raw + at, size_t(step));
            written += step;
            at += step;
        }
    } else {
        for (int32_t at = 0; at < length; ++at) {
            const unsigned char byte = bytes[at];
            const uint32_t codePoint = (byte >= 0x80 && byte < 0xA0) ? windows1252High[byte - 0x80] : byte;
            char encoded[3];
            const int32_t step = EncodeUtf8(codePoint, encoded);
            if (written + step > outSize - 1)
                break;
            memcpy(out + written, encoded, size_t(step));
            written += step;
        }
    }
    out[written] = 0;
    return written;
}
