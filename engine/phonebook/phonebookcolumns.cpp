/*
 * Builds the phonebook's column table: one PhonebookColumnRow per CSV column, in file order,
 * pairing a column name with a reader, a writer, a copier, flags and an optional absent text. The
 * reader parses a field's text into a StationProfile, and the writer appends that field to a
 * PhonebookRowText. Most rows come from templates over a member pointer, so one entry ties a name
 * to its field. Columns with their own formats get hand-written readers and writers, usually built
 * so that what is written reads back to the same value. PreparePhonebookStation applies the absent
 * texts before a row is read, and the name lookups let a CSV header map its positions to rows.
 */
#include "engine/phonebook/phonebookcolumns.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/phonebook/textscan.h"

// Appends a zero-terminated part and keeps the text zero-terminated after it; length always points
// at that terminator.
void PhonebookRowText::Append(const char* part)
{
    const size_t partLength = strlen(part);
    // Cannot overflow: kPhonebookRowBufferSize holds the longest row.
    memcpy(text + length, part, partLength);
    length += int32_t(partLength);
    text[length] = 0;
}

void PhonebookRowText::AppendNumber(int64_t number)
{
    char digits[24];
    // An int64 printed with %lld takes at most 20 characters, sign included, so 24 bytes always
    // hold it.
    snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number));
    Append(digits);
}

void PhonebookRowText::AppendNumberUnlessZero(int64_t number)
{
    if (number != 0)
        AppendNumber(number);
}

// Writes at most kStationTextSize - 1 bytes of the value and drops every double quote, so a quoted
// field never needs doubled quotes. The value is quoted when asked, or when it holds a comma, CR
// or LF, so the CSV splitter keeps it as one field. Example: a,b"c is written as "a,bc".
void PhonebookRowText::AppendText(const char* value, bool alwaysQuoted)
{
    const size_t valueLength = strnlen(value, kStationTextSize - 1);
    const bool quoted = alwaysQuoted || memchr(value, ',', valueLength) || memchr(value, '\n', valueLength) ||
                        memchr(value, '\r', valueLength);
    if (quoted)
        text[length++] = '"';
    for (const char* c = value; c < value + valueLength; ++c) {
        if (*c == '"')
            continue;
        text[length++] = *c;
    }
    if (quoted)
        text[length++] = '"';
    text[length] = 0;
}

namespace {

using S = StationProfile;

// The codec byte for none: unknown or unoffered codec names read as this.
constexpr uint8_t kNoCodec = 255;
constexpr uint16_t kDefaultJitterMs = 100;
constexpr int32_t kDefaultSampleRate = 48000;
constexpr int32_t kDefaultCompBitrate = 64000;
// Frames values read above this are clamped to it.
constexpr uint8_t kMaxFrames = 4;
// The lowest of the five video bitrate steps, also given to an empty value.
constexpr int32_t kLowestVideoBitrate = 256;

bool IsEmpty(const char* value)
{
    return value[0] == 0;
}

// --- Value readers and writers -----------------------------------------------------

// The first codec table row whose short name matches, when that row is offered.
uint8_t CodecFromName(const char* value, int32_t context)
{
    // Older phonebooks name 16-bit linear PCM by its file format.
    if (EqualNoCase(value, "WAVE"))
        value = "L16";
    // Rows GetCodecInfo gives null for are passed over. A matching row whose first channel count
    // is 0 is not offered in this context, so its name reads as none. Example: "wave" becomes
    // "L16" and matches that row whatever its case.
    for (int32_t codec = 0; codec < kCodecCount; ++codec) {
        const CodecTableRow* row = GetCodecInfo(codec, context);
        if (row && EqualNoCase(value, row->shortName))
            return row->channelCounts[0] != 0 ? uint8_t(codec) : kNoCodec;
    }
    return kNoCodec;
}

const char* CodecShortName(int32_t codec)
{
    // Names are written from context 0's codec table.
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row ? row->shortName : "";
}

// Bitrates below 1000 are written in kbit/s.
int32_t BitrateValue(const char* value, int32_t emptyValue)
{
    if (IsEmpty(value))
        return emptyValue;
    // Example: "64" gives 64, below 1000, so 64000 bit/s; "128000" stays 128000.
    int64_t bitrate = LeadingNumber(value);
    if (bitrate < 1000)
        bitrate *= 1000;
    return bitrate < INT32_MIN ? INT32_MIN : int32_t(bitrate);
}

uint8_t YesFlag(const char* value)
{
    return EqualNoCase(value, "yes") ? 1 : 0;
}

const char* YesNo(int64_t flag)
{
    return flag ? "yes" : "no";
}

void ReadQos(S& station, const char* value, int32_t)
{
    uint8_t qos = 0;
    // Three names map to fixed bytes. After a 0x prefix, hex digits are read up to the first other
    // character, with (c | 0x20) folding A-F to a-f, and only the low byte is kept. Anything else
    // reads as 0. Example: "0x2E" gives 46, the same byte as "EF".
    if (EqualNoCase(value, "Audio/Video")) {
        qos = 64;
    } else if (EqualNoCase(value, "Voice")) {
        qos = 128;
    } else if (EqualNoCase(value, "EF")) {
        qos = 46;
    } else if (StartsNoCase(value, "0x")) {
        uint32_t hex = 0;
        for (const char* digit = value + 2;; ++digit) {
            const char c = *digit;
            if (c >= '0' && c <= '9')
                hex = hex << 4 | uint32_t(c - '0');
            else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                hex = hex << 4 | uint32_t((c | 0x20) - 'a' + 10);
            else
                break;
        }
        qos = uint8_t(hex & 0xFF);
    }
    station.qos = qos;
}

void WriteQos(PhonebookRowText& row, const S& station)
{
    // Mirrors ReadQos, so written values read back unchanged; 0 is written empty, which reads back
    // as 0.
    if (station.qos == 64) {
        row.Append("Audio/Video");
    } else if (station.qos == 128) {
        row.Append("Voice");
    } else if (station.qos == 46) {
        row.Append("EF");
    } else if (station.qos != 0) {
        // With the prefix the reader takes it as the number it is.
        char hex[8];
        snprintf(hex, sizeof hex, "0x%x", station.qos);
        row.Append(hex);
    }
}

void ReadProtocol(S& station, const char* value, int32_t)
{
    station.protocol = ProtocolFromKeyword(value);
}

void WriteProtocol(PhonebookRowText& row, const S& station)
{
    row.Append(ProtocolKeyword(station.protocol));
}

// Everything but "no" follows the global settings.
void ReadGlobalRtpUdp(S& station, const char* value, int32_t)
{
    station.globalRtpUdp = EqualNoCase(value, "no") ? 0 : 1;
}

void WriteGlobalRtpUdp(PhonebookRowText& row, const S& station)
{
    // The reader takes "no" as 0 and everything else as 1, so 0 and 1 round-trip.
    row.Append(YesNo(station.globalRtpUdp));
}

void ReadExtraJitter(S& station, const char* value, int32_t)
{
    // The column holds the whole jitter word: it also clears the dynamic half.
    SetStationJitterWord(station, IsEmpty(value) ? kDefaultJitterMs : uint32_t(LeadingNumber(value)));
}

void WriteExtraJitter(PhonebookRowText& row, const S& station)
{
    row.AppendNumber(station.extraJitterMs);
}

void ReadCompMode(S& station, const char* value, int32_t)
{
    // Matched without regard to case; an unknown name reads as CompNone.
    station.compMode = EqualNoCase(value, "mayah")    ? CompMayah
                       : EqualNoCase(value, "prodys") ? CompProdys
                       : EqualNoCase(value, "comrex") ? CompComrex
                                                      : CompNone;
}

void WriteCompMode(PhonebookRowText& row, const S& station)
{
    static const char* const modes[] = {"", "Mayah", "Prodys", "Comrex"};
    // Values above CompComrex write an empty field; the others index the names, the first of which
    // is empty.
    if (station.compMode <= CompComrex)
        row.Append(modes[station.compMode]);
}

void ReadCompCodec(S& station, const char* value, int32_t)
{
    // "AAC-LC" is how the writer names AAC.
    station.compCodec = EqualNoCase(value, "mp2")                                   ? CompCodecMp2
                        : EqualNoCase(value, "aac") || EqualNoCase(value, "aac-lc") ? CompCodecAac
                                                                                      : CompCodecOther;
}

void WriteCompCodec(PhonebookRowText& row, const S& station)
{
    if (station.compCodec == CompCodecMp2)
        row.Append("MP2");
    else if (station.compCodec == CompCodecAac || station.compCodec == CodecAacLc)
        row.Append("AAC-LC");
    else if (station.compCodec == CompCodecOther)
        row.Append("AAC-HE");
}

void ReadAnswerMode(S& station, const char* value, int32_t)
{
    // Anything but "symmetric" reads as own format; the column's absent text "symmetric" makes a
    // file without this column read as symmetric.
    station.answerMode = EqualNoCase(value, "symmetric") ? kStationAnswerSymmetric : kStationAnswerOwnFormat;
}

void WriteAnswerMode(PhonebookRowText& row, const S& station)
{
    // "force format" is not "symmetric", so it reads back as own format.
    row.Append(station.answerMode == kStationAnswerSymmetric ? "symmetric" : "force format");
}

void ReadFrames(S& station, const char* value, int32_t)
{
    // Example: "6" reads as kMaxFrames (4), "-2" and an empty value as 0.
    const int32_t frames = IsEmpty(value) ? 0 : LeadingNumber(value);
    station.frames = frames < 0 ? 0 : frames > kMaxFrames ? kMaxFrames : uint8_t(frames);
}

void WriteFrames(PhonebookRowText& row, const S& station)
{
    // 0 is written empty, which reads back as 0.
    if (station.frames >= 1 && station.frames <= 9)
        row.AppendNumber(station.frames);
}

// "<width>x<height>"; anything else leaves the size as it is.
void ReadVideoResolution(S& station, const char* value, int32_t)
{
    // Example: "1280x720" gives width 1280, since 4 characters are used and an 'x' follows, then
    // height 720. "1280" alone or "x720" leaves both unchanged.
    if (IsEmpty(value))
        return;
    int32_t used = 0;
    const int32_t width = LeadingNumber(value, &used);
    if (used == 0 || value[used] != 'x')
        return;
    int32_t heightUsed = 0;
    const int32_t height = LeadingNumber(value + used + 1, &heightUsed);
    if (heightUsed == 0)
        return;
    station.videoWidth = uint16_t(width);
    station.videoHeight = uint16_t(height);
}

void WriteVideoResolution(PhonebookRowText& row, const S& station)
{
    // A station with no video size writes an empty field, which the reader leaves unchanged.
    if (StationVideoSizeWord(station) == 0)
        return;
    row.AppendNumber(station.videoWidth);
    row.Append("x");
    row.AppendNumber(station.videoHeight);
}

// The video bitrate is one of five steps.
void ReadVideoBitrate(S& station, const char* value, int32_t)
{
    const int32_t kbit = IsEmpty(value) ? 0 : LeadingNumber(value);
    // Example: 600 gives 512, 1499 gives 1000, 1500 gives 2000, and 5000 gives 4000.
    station.videoBitrate = kbit < 384    ? kLowestVideoBitrate
                           : kbit < 768  ? 512
                           : kbit < 1500 ? 1000
                           : kbit < 3000 ? 2000
                                         : 4000;
}

void WriteVideoBitrate(PhonebookRowText& row, const S& station)
{
    row.AppendNumberUnlessZero(station.videoBitrate);
}

// --- Column kinds -------------------------------------------------------------------

template <auto field>
void CopyField(S& to, const S& from)
{
    // Array fields (the texts) are copied whole with memcpy, since arrays cannot be assigned; the
    // other fields are assigned.
    if constexpr (std::is_array_v<std::remove_reference_t<decltype(to.*field)>>)
        memcpy(to.*field, from.*field, sizeof(to.*field));
    else
        to.*field = from.*field;
}

template <auto field>
void ReadText(S& station, const char* value, int32_t)
{
    // Values are at most 255 bytes: the field splitter cuts longer ones.
    strcpy(station.*field, value);
}

template <auto field, bool alwaysQuoted>
void WriteText(PhonebookRowText& row, const S& station)
{
    row.AppendText(station.*field, alwaysQuoted);
}

template <auto field>
void ReadYes(S& station, const char* value, int32_t)
{
    station.*field = YesFlag(value);
}

template <auto field>
void WriteYesNo(PhonebookRowText& row, const S& station)
{
    row.Append(YesNo(station.*field));
}

template <auto field>
void ReadCodec(S& station, const char* value, int32_t codecContext)
{
    // codecContext decides which codec table rows count as offered.
    station.*field = CodecFromName(value, codecContext);
}

// No codec is an empty value, which reads back as none.
template <auto field>
void WriteCodec(PhonebookRowText& row, const S& station)
{
    // kNoCodec, or any value at or beyond kCodecCount, is written empty.
    if (station.*field < kCodecCount)
        row.Append(CodecShortName(station.*field));
}

// "Mode" is stereo unless it says mono; "req channels" mono unless it says stereo.
template <auto field, bool stereoUnlessMono>
void ReadChannels(S& station, const char* value, int32_t)
{
    if (stereoUnlessMono)
        station.*field = EqualNoCase(value, "mono") ? 1 : 2;
    else
        station.*field = EqualNoCase(value, "stereo") ? 2 : 1;
}

template <auto field>
void WriteChannels(PhonebookRowText& row, const S& station)
{
    // Only 2 writes "stereo"; any other count writes "mono".
    row.Append(station.*field == 2 ? "stereo" : "mono");
}

template <auto field, int32_t emptyValue>
void ReadBitrate(S& station, const char* value, int32_t)
{
    station.*field = BitrateValue(value, emptyValue);
}

template <auto field, int32_t emptyValue>
void ReadNumber(S& station, const char* value, int32_t)
{
    using Field = std::remove_reference_t<decltype(station.*field)>;
    // An empty value takes emptyValue, e.g. an empty Sample-rate gives 48000. A number is
    // converted to the field's own type.
    station.*field = Field(IsEmpty(value) ? emptyValue : LeadingNumber(value));
}

template <auto field>
void WriteNumber(PhonebookRowText& row, const S& station)
{
    row.AppendNumber(station.*field);
}

template <auto field>
void WriteNumberUnlessZero(PhonebookRowText& row, const S& station)
{
    row.AppendNumberUnlessZero(station.*field);
}

// A text; names, descriptions and other free texts are always quoted,
// addresses and accounts only when they hold a comma or a line break.
template <auto field>
constexpr PhonebookColumnRow TextColumn(const char* name, bool alwaysQuoted, uint8_t flags = 0)
{
    // alwaysQuoted is a function argument here, not a template argument, so one of two writer
    // instantiations is chosen by value.
    return {name, ReadText<field>, alwaysQuoted ? WriteText<field, true> : WriteText<field, false>, CopyField<field>,
            flags, nullptr};
}

// "yes" or "no"; anything but "yes" reads as no.
template <auto field>
constexpr PhonebookColumnRow YesNoColumn(const char* name, uint8_t flags = 0)
{
    return {name, ReadYes<field>, WriteYesNo<field>, CopyField<field>, flags, nullptr};
}

// A codec by its short name in the codec table.
template <auto field>
constexpr PhonebookColumnRow CodecColumn(const char* name)
{
    return {name, ReadCodec<field>, WriteCodec<field>, CopyField<field>, 0, nullptr};
}

template <auto field, bool stereoUnlessMono>
constexpr PhonebookColumnRow ChannelsColumn(const char* name)
{
    return {name, ReadChannels<field, stereoUnlessMono>, WriteChannels<field>, CopyField<field>, 0, nullptr};
}

// Bit/s, or kbit/s below 1000; an empty value reads as emptyValue.
template <auto field, int32_t emptyValue>
constexpr PhonebookColumnRow BitrateColumn(const char* name, uint8_t flags = 0)
{
    return {name, ReadBitrate<field, emptyValue>, WriteNumber<field>, CopyField<field>, flags, nullptr};
}

// A whole number; an empty value reads as emptyValue. A number whose empty
// value is other than 0 is always written (0 as "0"); otherwise 0 may be
// written empty (zeroWrittenEmpty).
template <auto field, int32_t emptyValue, bool zeroWrittenEmpty = false>
constexpr PhonebookColumnRow NumberColumn(const char* name, uint8_t flags = 0)
{
    // As in TextColumn, the template flag picks which writer instantiation goes into the row.
    return {name, ReadNumber<field, emptyValue>,
            zeroWrittenEmpty ? WriteNumberUnlessZero<field> : WriteNumber<field>, CopyField<field>, flags, nullptr};
}

// A value no kind covers: its own reader and writer.
template <auto field>
constexpr PhonebookColumnRow OwnColumn(const char* name, PhonebookReadValue read, PhonebookWriteValue write,
                                       uint8_t flags = 0)
{
    // The copier still copies the named field, whatever reader and writer the column has.
    return {name, read, write, CopyField<field>, flags, nullptr};
}

// A column that a file lacks reads as text instead of zero.
constexpr PhonebookColumnRow WhenAbsent(const char* text, PhonebookColumnRow row)
{
    // The absent text is read by the row's own reader in PreparePhonebookStation.
    row.absent = text;
    return row;
}

constexpr uint8_t kGlobal = kColumnFollowsGlobal;

// The standard column order; a row's position is its field number. Append
// new columns at the end (phonebookcolumns.h).
const PhonebookColumnRow columns[] = {
    TextColumn<&S::name>("profile", true, kColumnKeepsCutBeginning),
    TextColumn<&S::server>("Server", false),
    TextColumn<&S::user>("User", false),
    TextColumn<&S::password>("Password", false),
    TextColumn<&S::mount>("Mount", false),
    // An empty description or stream title takes its fallback after the row.
    TextColumn<&S::description>("Description", true),
    OwnColumn<&S::protocol>("Protocol", ReadProtocol, WriteProtocol),
    WhenAbsent("", CodecColumn<&S::codec>("Encoder")),
    WhenAbsent("mono", ChannelsColumn<&S::channels, true>("Mode")),
    BitrateColumn<&S::bitrate, 0>("Bitrate"),
    OwnColumn<&S::globalRtpUdp>("Global RTP/UDP", ReadGlobalRtpUdp, WriteGlobalRtpUdp),
    YesNoColumn<&S::upload64Max>("Upload 64 max", kGlobal),
    YesNoColumn<&S::sendPassword>("Send Password", kGlobal),
    YesNoColumn<&S::filterOnPassword>("Filter on Password", kGlobal),
    WhenAbsent("", OwnColumn<&S::extraJitterMs>("Extra jitter buffer", ReadExtraJitter, WriteExtraJitter, kGlobal)),
    OwnColumn<&S::compMode>("Comp mode", ReadCompMode, WriteCompMode, kGlobal),
    OwnColumn<&S::compCodec>("Comp Codec", ReadCompCodec, WriteCompCodec, kGlobal),
    BitrateColumn<&S::compBitrate, kDefaultCompBitrate>("Comp bitrate", kGlobal),
    OwnColumn<&S::qos>("QOS", ReadQos, WriteQos),
    // Kept by other programs' files; read and written empty.
    {"Flow", nullptr, nullptr, nullptr, 0, nullptr},
    WhenAbsent("", NumberColumn<&S::sampleRate, kDefaultSampleRate>("Sample-rate")),
    TextColumn<&S::streamTitle>("Stream Title", true),
    WhenAbsent("", CodecColumn<&S::reqCodec>("req codec")),
    BitrateColumn<&S::reqBitrate, kDefaultCompBitrate>("req bitrate"),
    WhenAbsent("", ChannelsColumn<&S::reqChannels, false>("req channels")),
    NumberColumn<&S::reqSampleRate, kDefaultSampleRate>("req sample-rate"),
    TextColumn<&S::stunServer>("STUN server", false),
    WhenAbsent("symmetric", OwnColumn<&S::answerMode>("Answer mode", ReadAnswerMode, WriteAnswerMode)),
    OwnColumn<&S::frames>("Frames", ReadFrames, WriteFrames),
    TextColumn<&S::folder>("Folder", true),
    YesNoColumn<&S::locked>("Locked"),
    NumberColumn<&S::dynamicJitter, 0>("Dynamic jitter buffer", kGlobal),
    // Width and height: no single field.
    {"Video resolution", ReadVideoResolution, WriteVideoResolution, nullptr, 0, nullptr},
    WhenAbsent("", OwnColumn<&S::videoBitrate>("Video bitrate", ReadVideoBitrate, WriteVideoBitrate)),
    NumberColumn<&S::ptime, 0, true>("ptime"),
    TextColumn<&S::secureSeed>("Secure Seed", true),
    NumberColumn<&S::videoKeyInterval, 0, true>("Video FF interval"),
    NumberColumn<&S::videoFrameRate, 0, true>("Video Framerate"),
    YesNoColumn<&S::pushToTalk>("Pushtotalk"),
    YesNoColumn<&S::autoRecord>("AutoRecord"),
    YesNoColumn<&S::opusCbr>("opus cbr"),
    YesNoColumn<&S::streamCloning>("Stream cloning"),
    YesNoColumn<&S::clearMode>("ClearMode"),
};

// Each known column's field number is its index here, so this count also bounds every valid field
// number.
constexpr int32_t kColumns = int32_t(sizeof columns / sizeof columns[0]);
// The writer gives every known column a place in a row of at most this many values.
static_assert(kColumns <= kMaxHeaderColumns, "every known column fits in a row");

} // namespace

const int32_t kPhonebookColumnCount = kColumns;

const PhonebookColumnRow& PhonebookColumnAt(int32_t column)
{
    // No range check: callers keep column within [0, kPhonebookColumnCount).
    return columns[column];
}

// Zeroes the station, then runs each reader that has an absent text on that text. A column the
// file lacks thus gets the value its field would get from that text. Example: "Mode" reads "mono"
// (1 channel), "Answer mode" reads symmetric, and an empty "Extra jitter buffer" gives 100 ms.
// Likewise "Sample-rate" gives 48000, "Encoder" gives kNoCodec and "Video bitrate" gives 256. Rows
// without a reader are skipped.
void PreparePhonebookStation(StationProfile& station, int32_t codecContext)
{
    memset(&station, 0, sizeof station);
    for (const PhonebookColumnRow& row : columns)
        if (row.absent && row.read)
            row.read(station, row.absent, codecContext);
}

const char* PhonebookColumnName(int32_t column)
{
    // Out-of-range numbers, negative ones included, give an empty name.
    return column >= 0 && column < kColumns ? columns[column].name : "";
}

int32_t PhonebookColumnOf(const char* name)
{
    // Names compare without regard to case, and the first matching row wins; ReadCsvHeader maps
    // each header position through this.
    for (int32_t column = 0; column < kColumns; ++column)
        if (EqualNoCase(name, columns[column].name))
            return column;
    return -1;
}
