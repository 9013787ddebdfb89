/*
 * Provides bounded search, copy, comparison and number reading over [begin, end) ranges that need
 * not end in a zero byte, for the phonebook parsers. The searches return null instead of reading
 * at or past end. The number readers clamp out-of-range values instead of overflowing.
 */
#include "engine/phonebook/textscan.h"

#include <cstdint>
#include <cstring>

namespace {

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

const char* FindText(const char* begin, const char* end, const char* marker)
{
    if (!begin || !end || begin >= end)
        return nullptr;
    const size_t markerLength = strlen(marker);
    // An empty marker matches at begin.
    if (markerLength == 0)
        return begin;
    if (size_t(end - begin) < markerLength)
        return nullptr;
    return static_cast<const char*>(memmem(begin, size_t(end - begin), marker, markerLength));
}

const char* FindChar(const char* begin, const char* end, char c)
{
    if (!begin || !end || begin >= end)
        return nullptr;
    return static_cast<const char*>(memchr(begin, c, size_t(end - begin)));
}

int32_t CountText(const char* begin, const char* end, const char* marker)
{
    const size_t markerLength = strlen(marker);
    int32_t count = 0;
    // Each search resumes after the whole marker, so overlapping matches count once: "aaa" holds
    // "aa" one time.
    for (const char* at = FindText(begin, end, marker); at; at = FindText(at + markerLength, end, marker))
        ++count;
    return count;
}

void CopyCut(char* destination, int32_t size, const char* begin, const char* end)
{
    int32_t length = 0;
    if (begin && end && end > begin)
        length = end - begin > size - 1 ? size - 1 : int32_t(end - begin);
    if (length > 0)
        memcpy(destination, begin, size_t(length));
    destination[length] = 0;
}

bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (Lower(*a) != Lower(*b))
            return false;
    // The strings are equal only if both end together: "ab" against "abc" is false.
    return *a == *b;
}

bool StartsNoCase(const char* text, const char* prefix)
{
    // When text is shorter than prefix, its terminator differs from the prefix character, so the
    // loop stops there without reading further.
    for (; *prefix; ++text, ++prefix)
        if (Lower(*text) != Lower(*prefix))
            return false;
    return true;
}

int32_t LeadingNumberIn(const char* begin, const char* end, int32_t* consumed)
{
    const char* at = begin;
    while (at < end && IsSpace(*at))
        ++at;
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-'))
        negative = *at++ == '-';
    const char* digits = at;
    int64_t value = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at)
        if (value <= INT32_MAX)
            value = value * 10 + (*at - '0');
    // When no digit follows, the result is 0 and consumed is 0 even if spaces or a sign were
    // skipped, so callers test consumed to tell "0" from no number.
    if (at == digits) {
        if (consumed)
            *consumed = 0;
        return 0;
    }
    if (consumed)
        *consumed = int32_t(at - begin);
    // Values are clamped: "-2147483648" and "-3000000000" both give INT32_MIN, and "99999999999"
    // gives INT32_MAX.
    if (negative)
        return value > int64_t(INT32_MAX) + 1 ? INT32_MIN : int32_t(-value);
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

int32_t LeadingNumber(const char* text, int32_t* consumed)
{
    return LeadingNumberIn(text, text + strlen(text), consumed);
}

int32_t TextLength(const char* text, int32_t length)
{
    if (!text || length < 1)
        return 0;
    // The first zero byte within length ends the text.
    const void* zero = memchr(text, 0, size_t(length));
    return zero ? int32_t(static_cast<const char*>(zero) - text) : length;
}
