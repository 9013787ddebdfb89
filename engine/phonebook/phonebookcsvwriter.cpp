#include <cstdio>
#include <cstring>

#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/phonebook/csvsplit.h"
#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/textscan.h"

namespace {


constexpr const char* kLineEnd = "\n\r";

struct RowText {
    char text[kPhonebookRowBufferSize];
    int32_t length = 0;

    void Append(const char* part)
    {
        const size_t partLength = strlen(part);
        // Cannot overflow: kPhonebookRowBufferSize holds the longest row.
        memcpy(text + length, part, partLength);
        length += int32_t(partLength);
        text[length] = 0;
    }

    void AppendNumber(int64_t number)
    {
        char digits[24];
        snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number));
        Append(digits);
    }

    void AppendNumberUnlessZero(int64_t number)
    {
        if (number != 0)
            AppendNumber(number);
    }

    // A double quote inside a text would shift the row, so texts are
    // written without double quotes; the reader drops double quotes anyway.
    // A text that holds a comma or a line break is quoted so that the comma
    // stays inside its column and the line break inside its row (RFC 4180,
    // as spreadsheets read it).
    void AppendText(const char* value, bool alwaysQuoted)
    {
        // A record handed in may lack its terminator: read at most 255 characters.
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
};

const char* YesNo(int64_t flag)
{
    return flag ? "yes" : "no";
}

const char* CodecShortName(int32_t codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row ? row->shortName : "";
}

void AppendValue(RowText& row, int32_t column, const StationProfile& station)
{
    switch (column) {
    case ColumnProfile: row.AppendText(station.name, true); break;
    case ColumnDescription: row.AppendText(station.description, true); break;
    case ColumnStreamTitle: row.AppendText(station.streamTitle, true); break;
    case ColumnFolder: row.AppendText(station.folder, true); break;
    case ColumnSecureSeed: row.AppendText(station.secureSeed, true); break;
    case ColumnServer: row.AppendText(station.server, false); break;
    case ColumnUser: row.AppendText(station.user, false); break;
    case ColumnPassword: row.AppendText(station.password, false); break;
    case ColumnMount: row.AppendText(station.mount, false); break;
    case ColumnStunServer: row.AppendText(station.stunServer, false); break;
    case ColumnProtocol: row.Append(ProtocolKeyword(station.protocol)); break;
    // No codec is an empty value, which reads back as none.
    case ColumnEncoder:
        if (station.codec < kCodecCount)
            row.Append(CodecShortName(station.codec));
        break;
    case ColumnReqCodec:
        if (station.reqCodec < kCodecCount)
            row.Append(CodecShortName(station.reqCodec));
        break;
    case ColumnMode: row.Append(station.channels == 2 ? "stereo" : "mono"); break;
    case ColumnReqChannels: row.Append(station.reqChannels == 2 ? "stereo" : "mono"); break;
    case ColumnBitrate: row.AppendNumber(station.bitrate); break;
    // An empty value of these reads as a default other than 0: 0 is written.
    case ColumnCompBitrate: row.AppendNumber(station.compBitrate); break;
    case ColumnSampleRate: row.AppendNumber(station.sampleRate); break;
    case ColumnReqBitrate: row.AppendNumber(station.reqBitrate); break;
    case ColumnReqSampleRate: row.AppendNumber(station.reqSampleRate); break;
    case ColumnVideoBitrate: row.AppendNumberUnlessZero(station.videoBitrate); break;
    case ColumnPtime: row.AppendNumberUnlessZero(station.ptime); break;
    case ColumnVideoKeyInterval: row.AppendNumberUnlessZero(station.videoKeyInterval); break;
    case ColumnVideoFrameRate: row.AppendNumberUnlessZero(station.videoFrameRate); break;
    case ColumnGlobalRtpUdp: row.Append(YesNo(station.globalRtpUdp)); break;
    case ColumnUpload64Max: row.Append(YesNo(station.upload64Max)); break;
    case ColumnSendPassword: row.Append(YesNo(station.sendPassword)); break;
    case ColumnFilterOnPassword: row.Append(YesNo(station.filterOnPassword)); break;
    case ColumnLocked: row.Append(YesNo(station.locked)); break;
    case ColumnPushToTalk: row.Append(YesNo(station.pushToTalk)); break;
    case ColumnAutoRecord: row.Append(YesNo(station.autoRecord)); break;
    case ColumnOpusCbr: row.Append(YesNo(station.opusCbr)); break;
    case ColumnStreamCloning: row.Append(YesNo(station.streamCloning)); break;
    case ColumnClearMode: row.Append(YesNo(station.clearMode)); break;
    case ColumnExtraJitter: row.AppendNumber(station.extraJitterMs); break;
    case ColumnDynamicJitter: row.AppendNumber(station.dynamicJitter); break;
    case ColumnCompMode: {
        static const char* const modes[] = {"", "Mayah", "Prodys", "Comrex"};
        if (station.compMode <= CompComrex)
            row.Append(modes[station.compMode]);
        break;
    }
    case ColumnCompCodec:
        if (station.compCodec == CompCodecMp2)
            row.Append("MP2");
        else if (station.compCodec == CompCodecAac || station.compCodec == CodecAacLc)
            row.Append("AAC-LC");
        else if (station.compCodec == CompCodecOther)
            row.Append("AAC-HE");
        break;
    case ColumnQos:
        if (station.qos == 64)
            row.Append("Audio/Video");
        else if (station.qos == 128)
            row.Append("Voice");
        else if (station.qos == 46)
            row.Append("EF");
        else if (station.qos != 0) {
            // With the prefix the reader takes it as the number it is.
            char hex[8];
            snprintf(hex, sizeof hex, "0x%x", station.qos);
            row.Append(hex);
        }
        break;
    case ColumnAnswerMode: row.Append(station.answerMode == kStationAnswerSymmetric ? "symmetric" : "force format"); break;
    case ColumnFrames:
        if (station.frames >= 1 && station.frames <= 9)
            row.AppendNumber(station.frames);
        break;
    case ColumnVideoResolution:
        if (StationVideoSizeWord(station) != 0) {
            row.AppendNumber(station.videoWidth);
            row.Append("x");
            row.AppendNumber(station.videoHeight);
        }
        break;
    default: break; // "Flow" and columns this writer does not know stay empty
    }
}

// The length of the zero-terminated text in a buffer of size bytes, or -1
// when the buffer holds no terminator.
int32_t TextInBuffer(const char* buffer, int32_t size)
{
    if (!buffer || size < 1)
        return -1;
    const void* zero = memchr(buffer, 0, size_t(size));
    return zero ? int32_t(static_cast<const char*>(zero) - buffer) : -1;
}

} // namespace

int32_t WritePhonebookHeader(char* text, int32_t textSize)
{
    const int32_t existing = TextInBuffer(text, textSize);
    if (existing < 0)
        return -1;
    RowText header;
    for (int32_t column = 0; column < kPhonebookColumnCount; ++column) {
        header.Append(PhonebookColumnName(column));
        header.Append(",");
    }
    header.Append(kLineEnd);
    if (existing + header.length >= textSize)
        return -1;
    memcpy(text + existing, header.text, size_t(header.length) + 1);
    return 0;
}

int32_t WritePhonebookRow(const char* header, int32_t headerLength, const StationProfile* profile,
                          char* out, int32_t outSize)
{
    if (!profile || !out || outSize < 1)
        return -1;
    int32_t columnOf[kMaxHeaderColumns];
    int32_t existing = 0;
    // At least the 43 standard values; more when a file's header has more
    // columns, so that a known column behind other makers' extra ones is kept.
    int32_t values = kPhonebookColumnCount;
    if (header && headerLength > 0) {
        out[0] = 0;
        const char* headerEnd = header + TextLength(header, headerLength);
        const char* cursor = header + CsvByteOrderMarkLength(header, headerEnd);
        CsvLine first;
        if (!NextCsvLine(cursor, headerEnd, first) || first.begin == first.end)
            return 0;
        ReadCsvHeader(first, columnOf);
        for (int32_t position = kPhonebookColumnCount; position < kMaxHeaderColumns; ++position)
            if (columnOf[position] >= 0)
                values = position + 1;
    } else {
        existing = TextInBuffer(out, outSize);
        if (existing < 0)
            return -1;
        for (int32_t position = 0; position < kMaxHeaderColumns; ++position)
            columnOf[position] = position < kPhonebookColumnCount ? position : -1;
    }
    RowText row;
    for (int32_t position = 0; position < values; ++position) {
        AppendValue(row, columnOf[position], *profile);
        row.Append(",");
    }
    row.Append(kLineEnd);
    if (existing + row.length >= outSize)
        return -1;
    memcpy(out + existing, row.text, size_t(row.length) + 1);
    return existing + row.length;
}
