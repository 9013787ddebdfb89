#include <cstring>

#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/phonebook/csvsplit.h"
#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/phonebookslots.h"
#include "engine/phonebook/textscan.h"

namespace {

// A header must name at least this many known columns to be a phonebook.
constexpr int32_t kMinKnownColumns = 4;
constexpr uint8_t kNoCodec = 255;
constexpr uint16_t kDefaultJitterMs = 100;
constexpr int32_t kDefaultSampleRate = 48000;
constexpr int32_t kDefaultCompBitrate = 64000;
constexpr uint8_t kMaxFrames = 4;
constexpr const char* kDefaultStreamTitle = "Zuvo Live";
constexpr int32_t kLowestVideoBitrate = 256;

// A column the file lacks leaves its field as prepared here. Where the writer
// could not write the plain zero back (an empty or any other value of those
// columns reads as something else), the field takes what its empty value
// gives, so that a station saved and read again is the station that was read.
void PrepareStation(StationProfile& station, int32_t lock)
{
    memset(&station, 0, sizeof station);
    station.extraJitterMs = kDefaultJitterMs;
    station.codec = kNoCodec;
    station.reqCodec = kNoCodec;
    station.answerMode = kStationAnswerSymmetric;
    station.sampleRate = kDefaultSampleRate;
    station.locked = lock;
    station.channels = 1;
    station.reqChannels = 1;
    station.videoBitrate = kLowestVideoBitrate;
}

bool IsEmpty(const char* value)
{
    return value[0] == 0;
}

void SetText(char (&field)[kStationTextSize], const char* value)
{
    // Values are at most 255 bytes: the field splitter cuts longer ones.
    strcpy(field, value);
}

// The first codec table row whose short name matches, when that row is offered.
uint8_t CodecFromName(const char* value, int32_t context)
{
    // Older phonebooks name 16-bit linear PCM by its file format.
    if (EqualNoCase(value, "WAVE"))
        value = "L16";
    for (int32_t codec = 0; codec < kCodecCount; ++codec) {
        const CodecTableRow* row = GetCodecInfo(codec, context);
        if (row && EqualNoCase(value, row->shortName))
            return row->channelCounts[0] != 0 ? uint8_t(codec) : kNoCodec;
    }
    return kNoCodec;
}

// Bitrates below 1000 are written in kbit/s.
int32_t BitrateValue(const char* value, int32_t emptyValue)
{
    if (IsEmpty(value))
        return emptyValue;
    int64_t bitrate = LeadingNumber(value);
    if (bitrate < 1000)
        bitrate *= 1000;
    return bitrate < INT32_MIN ? INT32_MIN : int32_t(bitrate);
}

uint8_t YesFlag(const char* value)
{
    return EqualNoCase(value, "yes") ? 1 : 0;
}

uint8_t QosValue(const char* value)
{
    if (EqualNoCase(value, "Audio/Video"))
        return 64;
    if (EqualNoCase(value, "Voice"))
        return 128;
    if (EqualNoCase(value, "EF"))
        return 46;
    if (!StartsNoCase(value, "0x"))
        return 0;
    uint32_t qos = 0;
    for (const char* digit = value + 2;; ++digit) {
        const char c = *digit;
        if (c >= '0' && c <= '9')
            qos = qos << 4 | uint32_t(c - '0');
        else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            qos = qos << 4 | uint32_t((c | 0x20) - 'a' + 10);
        else
            break;
    }
    return uint8_t(qos & 0xFF);
}

int32_t VideoBitrateStep(const char* value)
{
    const int32_t kbit = IsEmpty(value) ? 0 : LeadingNumber(value);
    if (kbit < 384)
        return kLowestVideoBitrate;
    if (kbit < 768)
        return 512;
    if (kbit < 1500)
        return 1000;
    if (kbit < 3000)
        return 2000;
    return 4000;
}

// "<width>x<height>"; anything else leaves the size as it is.
void SetVideoResolution(StationProfile& station, const char* value)
{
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

void ApplyValue(StationProfile& station, int32_t column, const char* value, int32_t context)
{
    switch (column) {
    case ColumnProfile: SetText(station.name, value); break;
    case ColumnServer: SetText(station.server, value); break;
    case ColumnUser: SetText(station.user, value); break;
    case ColumnPassword: SetText(station.password, value); break;
    case ColumnMount: SetText(station.mount, value); break;
    // An empty description or stream title takes its fallback after the row.
    case ColumnDescription: SetText(station.description, value); break;
    case ColumnStreamTitle: SetText(station.streamTitle, value); break;
    case ColumnStunServer: SetText(station.stunServer, value); break;
    case ColumnFolder: SetText(station.folder, value); break;
    case ColumnSecureSeed: SetText(station.secureSeed, value); break;
    case ColumnProtocol: station.protocol = ProtocolFromKeyword(value); break;
    case ColumnEncoder: station.codec = CodecFromName(value, context); break;
    case ColumnReqCodec: station.reqCodec = CodecFromName(value, context); break;
    case ColumnMode: station.channels = EqualNoCase(value, "mono") ? 1 : 2; break;
    case ColumnReqChannels: station.reqChannels = EqualNoCase(value, "stereo") ? 2 : 1; break;
    case ColumnBitrate: station.bitrate = BitrateValue(value, 0); break;
    case ColumnCompBitrate: station.compBitrate = BitrateValue(value, kDefaultCompBitrate); break;
    case ColumnReqBitrate: station.reqBitrate = BitrateValue(value, kDefaultCompBitrate); break;
    case ColumnSampleRate:
        station.sampleRate = IsEmpty(value) ? kDefaultSampleRate : LeadingNumber(value);
        break;
    case ColumnReqSampleRate:
        station.reqSampleRate = IsEmpty(value) ? kDefaultSampleRate : LeadingNumber(value);
        break;
    case ColumnGlobalRtpUdp: station.globalRtpUdp = EqualNoCase(value, "no") ? 0 : 1; break;
    case ColumnUpload64Max: station.upload64Max = YesFlag(value); break;
    case ColumnSendPassword: station.sendPassword = YesFlag(value); break;
    case ColumnFilterOnPassword: station.filterOnPassword = YesFlag(value); break;
    case ColumnLocked: station.locked = YesFlag(value); break;
    case ColumnPushToTalk: station.pushToTalk = YesFlag(value); break;
    case ColumnAutoRecord: station.autoRecord = YesFlag(value); break;
    case ColumnOpusCbr: station.opusCbr = YesFlag(value); break;
    case ColumnStreamCloning: station.streamCloning = YesFlag(value); break;
    case ColumnClearMode: station.clearMode = YesFlag(value); break;
    case ColumnExtraJitter:
        // The column holds the whole jitter word: it also clears the dynamic half.
        SetStationJitterWord(station, IsEmpty(value) ? kDefaultJitterMs : uint32_t(LeadingNumber(value)));
        break;
    case ColumnDynamicJitter:
        station.dynamicJitter = IsEmpty(value) ? 0 : uint16_t(LeadingNumber(value));
        break;
    case ColumnCompMode:
        station.compMode = EqualNoCase(value, "mayah") ? CompMayah
                         : EqualNoCase(value, "prodys") ? CompProdys
                         : EqualNoCase(value, "comrex") ? CompComrex : CompNone;
        break;
    case ColumnCompCodec:
        // "AAC-LC" is how the writer names AAC.
        station.compCodec = EqualNoCase(value, "mp2")                                   ? CompCodecMp2
                            : EqualNoCase(value, "aac") || EqualNoCase(value, "aac-lc") ? CompCodecAac
                                                                                          : CompCodecOther;
        break;
    case ColumnQos: station.qos = QosValue(value); break;
    case ColumnAnswerMode:
        station.answerMode = EqualNoCase(value, "symmetric") ? kStationAnswerSymmetric : kStationAnswerOwnFormat;
        break;
    case ColumnFrames: {
        const int32_t frames = IsEmpty(value) ? 0 : LeadingNumber(value);
        station.frames = frames < 0 ? 0 : frames > kMaxFrames ? kMaxFrames : uint8_t(frames);
        break;
    }
    case ColumnVideoResolution:
        if (!IsEmpty(value))
            SetVideoResolution(station, value);
        break;
    case ColumnVideoBitrate: station.videoBitrate = VideoBitrateStep(value); break;
    case ColumnVideoKeyInterval: station.videoKeyInterval = IsEmpty(value) ? 0 : LeadingNumber(value); break;
    case ColumnVideoFrameRate: station.videoFrameRate = IsEmpty(value) ? 0 : LeadingNumber(value); break;
    case ColumnPtime: station.ptime = IsEmpty(value) ? 0 : LeadingNumber(value); break;
    default: break; // "Flow" and unknown columns
    }
}

// Stations that follow the global settings keep the prepared values of the
// columns those settings cover, whatever their row says.
void RestoreGlobalColumns(StationProfile& station, const StationProfile& prepared)
{
    station.upload64Max = prepared.upload64Max;
    station.sendPassword = prepared.sendPassword;
    station.filterOnPassword = prepared.filterOnPassword;
    station.extraJitterMs = prepared.extraJitterMs;
    station.dynamicJitter = prepared.dynamicJitter;
    station.compMode = prepared.compMode;
    station.compCodec = prepared.compCodec;
    station.compBitrate = prepared.compBitrate;
}

} // namespace

int32_t ParsePhonebookCsv(PhonebookResults* results, const char* text, int32_t length, int32_t context, int32_t lock,
                          int32_t* resume)
{
    const char* cursor = text;
    const char* textEnd = text + TextLength(text, length);
    cursor += CsvByteOrderMarkLength(cursor, textEnd);
    CsvLine line;
    if (!NextCsvLine(cursor, textEnd, line))
        return 0;
    int32_t columnOf[kMaxHeaderColumns];
    if (ReadCsvHeader(line, columnOf) < kMinKnownColumns)
        return 0;
    // Where an earlier call stopped: past the header, inside the text.
    if (resume && *resume > cursor - text)
        cursor = text + (*resume < textEnd - text ? *resume : textEnd - text);

    int32_t rows = 0;
    StationProfile prepared;
    char value[kCsvValueSize];
    while (rows < kPhonebookSlotCount && NextCsvLine(cursor, textEnd, line) && line.begin != line.end) {
        StationProfile& station = *PhonebookSlot(results, rows);
        PrepareStation(station, lock);
        prepared = station;
        CsvFieldCursor field = FirstCsvField(line);
        for (int32_t position = 0; position < kMaxHeaderColumns && NextCsvField(field, value); ++position) {
            const int32_t column = columnOf[position];
            // A name too long keeps its beginning, which still tells the
            // station apart; any other text cut would be a wrong address,
            // account or password, so it stays empty.
            if (field.cut && column == ColumnProfile)
                CountShortenedName(results);
            else if (field.cut)
                value[0] = 0;
            ApplyValue(station, column, value, context);
        }
        // The fallbacks of empty texts, whichever column came first.
        if (IsEmpty(station.description))
            SetText(station.description, station.name);
        if (IsEmpty(station.streamTitle))
            SetText(station.streamTitle, kDefaultStreamTitle);
        if (station.protocol == ProtocolMcReceive)
            station.codec = CodecNoEncoding;
        if (station.globalRtpUdp == 1)
            RestoreGlobalColumns(station, prepared);
        ++rows;
    }
    if (resume)
        *resume = int32_t(cursor - text);
    return rows;
}

StationProfile** LoadPhonebookCsvFrom(PhonebookResults* results, const char* text, int32_t length, int32_t* resume,
                                      int32_t* count, int32_t context, int32_t lock)
{
    ClearPhonebookResults(results);
    const int32_t rows = text ? ParsePhonebookCsv(results, text, length, context, lock, resume) : 0;
    if (count)
        *count = rows;
    return PublishPhonebookResults(results, rows);
}

StationProfile** LoadPhonebookCsv(PhonebookResults* results, const char* text, int32_t length, int32_t* count,
                                  int32_t context, int32_t lock)
{
    return LoadPhonebookCsvFrom(results, text, length, nullptr, count, context, lock);
}
