// Bounded text scanning shared by the phonebook readers: every search and
// copy works on a [begin, end) range, so a missing marker, quote or
// terminator in a file or a network reply can never move a read or a write
// outside the text or the destination.
#pragma once
#include <cstdint>

// The first occurrence of marker in [begin, end), or null.
const char* FindText(const char* begin, const char* end, const char* marker);

// The first occurrence of character c in [begin, end), or null.
const char* FindChar(const char* begin, const char* end, char c);

// How many times marker occurs, without overlaps, in [begin, end).
int32_t CountText(const char* begin, const char* end, const char* marker);

// Copies [begin, end) into a destination of size bytes, cut to size - 1
// characters and zero-terminated. size must be at least 1.
void CopyCut(char* destination, int32_t size, const char* begin, const char* end);

// Whole-text comparison without regard to ASCII case.
bool EqualNoCase(const char* a, const char* b);

// Whether text starts with prefix, without regard to ASCII case.
bool StartsNoCase(const char* text, const char* prefix);

// The leading decimal number of text as the C library reads it (leading
// white space and a sign allowed, text after the digits ignored, no digits
// give 0), saturated to the int32 range instead of overflowing. With
// consumed, also the number of characters read (0 when there is no number).
int32_t LeadingNumber(const char* text, int32_t* consumed = nullptr);

// The leading number of [begin, end), read as LeadingNumber reads a text.
int32_t LeadingNumberIn(const char* begin, const char* end, int32_t* consumed = nullptr);

// The length of text up to its first zero byte, at most length (0 for a
// null text or a length below 1): a zero byte ends every phonebook text.
int32_t TextLength(const char* text, int32_t length);
