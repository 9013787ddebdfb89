// Station texts keep the raw bytes of the file or reply they came from;
// phonebooks are written by many tools, some in UTF-8, some in the Windows
// code page. For display a text is read as UTF-8 when it is valid UTF-8 and
// as Windows-1252 otherwise.
#pragma once
#include <cstdint>

// Whether length bytes are well-formed UTF-8 (no overlong forms, surrogates
// or code points above U+10FFFF).
bool IsValidUtf8(const char* text, int32_t length);

// Writes the zero-terminated raw text (at most 255 bytes are read) as UTF-8
// for display into out (outSize bytes, terminator included), cut at a whole
// character when it does not fit. A 255-byte text whose last UTF-8 character
// was cut by a reader is shown as UTF-8 without that character. Returns the
// number of bytes written before the terminator. 768 bytes hold any station
// text.
int32_t StationTextForDisplay(const char* raw, char* out, int32_t outSize);

constexpr int32_t kStationDisplayTextSize = 768;
