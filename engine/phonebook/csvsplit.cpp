#include "engine/phonebook/csvsplit.h"

#include "engine/phonebook/textscan.h"

#include <cstring>

namespace {

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// A byte inside a UTF-8 character (10xxxxxx), never its first.
bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of text cut to whole characters, when the byte that followed it
// (next) was cut off: a character split by the cut goes whole.
int32_t WholeCharacterLength(const char* text, int32_t length, char next)
{
    if (!IsUtf8Continuation(next))
        return length;
    while (length > 0 && IsUtf8Continuation(text[length - 1]))
        --length;
    // The split character's first byte.
    return length > 0 ? length - 1 : 0;
}

// Where a quoted field whose text starts at content ends: behind its closing
// quote, when that quote comes within reach and is followed by a comma or the
// row's end; else null. Spreadsheets quote a value that holds a line break
// (RFC 4180), so the closing quote may lie behind line ends; a doubled quote
// is a quote of the text and closes nothing. The reach is the longest value a
// field keeps. An opening quote that nothing closes nearby (a hand-edited row)
// ends at its line end, as it always did, instead of swallowing the rows
// behind it: the next quote it would meet is usually the opening quote of a
// field in a following row, followed by text rather than a separator.
const char* QuotedFieldEnd(const char* content, const char* textEnd)
{
    const char* at = content;
    const char* reach = textEnd - at > kCsvValueSize ? at + kCsvValueSize : textEnd;
    while (at < reach) {
        if (*at != '"') {
            ++at;
        } else if (at + 1 < textEnd && at[1] == '"') {
            at += 2;
        } else {
            ++at;
            return at >= textEnd || *at == ',' || IsLineEnd(*at) ? at : nullptr;
        }
    }
    return nullptr;
}

} // namespace

int32_t CsvByteOrderMarkLength(const char* text, const char* textEnd)
{
    const int32_t length = int32_t(sizeof kUtf8ByteOrderMark - 1);
    return textEnd - text >= length && memcmp(text, kUtf8ByteOrderMark, size_t(length)) == 0 ? length : 0;
}

bool NextCsvLine(const char*& cursor, const char* textEnd, CsvLine& line)
{
    if (cursor >= textEnd)
        return false;
    line.begin = cursor;
    const char* at = cursor;
    // Follows the field rules of NextCsvField, so that a line break inside
    // a quoted field does not end the row.
    bool fieldStart = true;
    while (at < textEnd && !IsLineEnd(*at)) {
        // An odd run of quotes opens a field (the others are doubled quotes of
        // its text); an even run, or a run before a comma, is a field of its own.
        const char* content = at;
        while (fieldStart && content < textEnd && *content == '"')
            ++content;
        const bool opens = (content - at) % 2 == 1 && (content - at == 1 || content >= textEnd || *content != ',');
        if (opens) {
            const char* closed = QuotedFieldEnd(content, textEnd);
            if (closed) {
                at = closed;
                // The character after the closing quote is the separator,
                // unless it ends the row.
                if (at < textEnd && !IsLineEnd(*at))
                    ++at;
                continue;
            }
        }
        fieldStart = *at == ',';
        ++at;
    }
    line.end = at;
    if (at < textEnd) {
        ++at;
        if (at < textEnd && IsLineEnd(*at))
            ++at;
    }
    cursor = at;
    return true;
}

CsvFieldCursor FirstCsvField(const CsvLine& line)
{
    return CsvFieldCursor{line.begin, line.end, true, false};
}

bool NextCsvField(CsvFieldCursor& cursor, char (&value)[kCsvValueSize])
{
    value[0] = 0;
    cursor.cut = false;
    if (!cursor.more)
        return false;
    const char* at = cursor.at;
    const char* end = cursor.end;
    int32_t length = 0;
    bool tooLong = false;
    auto keep = [&](char c) {
        if (tooLong)
            return;
        if (length < kCsvValueSize - 1) {
            value[length++] = c;
        } else {
            tooLong = true;
            length = WholeCharacterLength(value, length, c);
        }
    };
    cursor.more = false;
    if (at < end && *at == '"') {
        const char* quotes = at;
        while (at < end && *at == '"')
            ++at;
        // "" before a comma is an empty value; a single quote before a comma
        // opens a value that starts with the comma (the writer quotes such texts).
        if (at - quotes > 1 && at < end && *at == ',') {
            cursor.at = at + 1;
            cursor.more = true;
            return true;
        }
        for (; at < end; ++at) {
            // A doubled quote is a quote of the text: dropped, as quotes are.
            if (*at == '"' && at + 1 < end && at[1] == '"')
                ++at;
            else if (*at == '"')
                break;
            else if (*at != '\'')
                keep(*at);
        }
        if (at < end) {
            while (at < end && *at == '"')
                ++at;
            // The character after the closing quote is taken as the separator.
            if (at < end) {
                cursor.at = at + 1;
                cursor.more = true;
            }
        }
    } else {
        for (; at < end && *at != ','; ++at)
            if (*at != '"' && *at != '\'')
                keep(*at);
        if (at < end) {
            cursor.at = at + 1;
            cursor.more = true;
        }
    }
    value[length] = 0;
    cursor.cut = tooLong;
    return true;
}

int32_t ReadCsvHeader(const CsvLine& header, int32_t (&columnOf)[kMaxHeaderColumns])
{
    for (int32_t& column : columnOf)
        column = -1;
    int32_t known = 0;
    CsvFieldCursor cursor = FirstCsvField(header);
    cursor.at += CsvByteOrderMarkLength(header.begin, header.end);
    char name[kCsvValueSize];
    for (int32_t position = 0; position < kMaxHeaderColumns && NextCsvField(cursor, name); ++position) {
        columnOf[position] = PhonebookColumnOf(name);
        if (columnOf[position] >= 0)
            ++known;
    }
    return known;
}
