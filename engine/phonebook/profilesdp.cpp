#include <cstring>

#include "engine/base/codectable.h"
#include "engine/base/trace.h"
#include "engine/phonebook/discoveryxml.h"
#include "engine/phonebook/textscan.h"

namespace {

constexpr int32_t kFirstDynamicPayload = 96;
// The engine runs every codec at 48 kHz internally, so the 8 kHz and 16 kHz
// telephone codecs are carried as 48000 Hz stations (payload 8 and 9).
constexpr int32_t kEngineRate = 48000;
// Rates and channel counts a station can carry; a profile beyond them is not usable.
constexpr int32_t kLowestRate = 8000;
constexpr int32_t kHighestRate = 192000;
constexpr int32_t kMostChannels = 2;
constexpr int32_t kEncodingSize = 64;
constexpr int32_t kAttributeLineSize = 256; // one line is cut to 255 characters

bool IsSdpSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The number right behind a marker within [begin, end), when the marker occurs.
bool NumberAfter(const char* begin, const char* end, const char* marker, int32_t& number)
{
    const char* at = FindText(begin, end, marker);
    if (!at)
        return false;
    number = LeadingNumberIn(at + strlen(marker), end);
    return true;
}

// The line from at to the next line feed or end (a carriage return stays).
const char* LineEnd(const char* at, const char* end)
{
    const char* feed = FindChar(at, end, '\n');
    return feed ? feed : end;
}

// The first "fmtp:" after the rtpmap whose payload number is the profile's:
// its parameters run to the end of its line. None gives an empty range.
void FormatParameters(const char* from, const char* end, int32_t payload, const char*& begin, const char*& stop)
{
    begin = stop = from;
    for (const char* at = FindText(from, end, "fmtp:"); at; at = FindText(at + 5, end, "fmtp:")) {
        const char* number = at + 5;
        int32_t used = 0;
        const char* digits = number;
        while (digits < end && *digits >= '0' && *digits <= '9')
            ++digits;
        if (digits == number)
            continue;
        if (LeadingNumberIn(number, digits, &used) != payload)
            continue;
        begin = digits;
        stop = LineEnd(digits, end);
        return;
    }
}

// Appends "a=..." lines beginning with marker from [from, end) to the
// profile's attribute lines; returns where the last line taken ends (from
// when none is taken).
const char* TakeAttributeLines(DiscoveryProfile& profile, const char* from, const char* end, const char* marker,
                               int32_t& used, bool& full)
{
    const char* last = from;
    for (const char* at = FindText(from, end, marker); at && !full; at = FindText(LineEnd(at, end), end, marker)) {
        const char* lineEnd = LineEnd(at, end);
        char line[kAttributeLineSize];
        CopyCut(line, sizeof line, at, lineEnd);
        const int32_t lineLength = int32_t(strlen(line));
        if (used + lineLength + 1 > int32_t(sizeof profile.attributeLines) - 1) {
            full = true; // the attribute lines hold at most 1023 characters
            break;
        }
        memcpy(profile.attributeLines + used, line, size_t(lineLength));
        used += lineLength;
        profile.attributeLines[used++] = '\n';
        profile.attributeLines[used] = 0;
        last = lineEnd;
    }
    return last;
}

// The static payload types a profile may name, each with the one format it stands for.
struct StaticFormat {
    int32_t payload;
    int32_t codec;
    int32_t sampleRate;
    int64_t bitrate;
    int32_t channels;
};

const StaticFormat kStaticFormats[] = {
    {8, CodecG711A, kEngineRate, 64000, 1},
    {9, CodecG722, kEngineRate, 64000, 1},
    {10, CodecL16, 44100, 1411200, 2},
    {11, CodecL16, 44100, 705600, 1},
};

// The payload type of MPEG audio: rate, bitrate and mode from its format parameters.
constexpr int32_t kMpegAudioPayload = 14;

// Takes the format the profile's payload type names into the profile: a
// static type by the table above, MPEG audio with its format parameters, a
// dynamic type by its encoding "<name>/<rate>[/<channels>]" (cut apart here)
// and its parameters. *bitrate gets the bitrate (-1: none a station can
// carry). False for a format no station carries.
bool TakeFormat(DiscoveryProfile* profile, int32_t payload, char* encoding, const char* parameters,
                const char* parametersEnd, int64_t* bitrate)
{
    int32_t number = 0;
    for (const StaticFormat& format : kStaticFormats) {
        if (format.payload == payload) {
            profile->codec = format.codec;
            profile->sampleRate = format.sampleRate;
            *bitrate = format.bitrate;
            profile->channels = format.channels;
            return true;
        }
    }
    if (payload == kMpegAudioPayload) {
        profile->codec = CodecMp2;
        profile->sampleRate = NumberAfter(parameters, parametersEnd, "samplerate=", number) ? number : 48000;
        *bitrate = NumberAfter(parameters, parametersEnd, "bitrate=", number) ? number : 64000;
        profile->channels = FindText(parameters, parametersEnd, "mode=stereo") ? 2 : 1;
        return true;
    }
    if (payload < kFirstDynamicPayload)
        return false;
    char* rateText = strchr(encoding, '/');
    if (rateText)
        *rateText++ = 0;
    char* channelText = rateText ? strchr(rateText, '/') : nullptr;
    if (channelText)
        *channelText++ = 0;
    const int32_t rate = rateText ? LeadingNumber(rateText) : 0;
    if (EqualNoCase(encoding, "opus")) {
        profile->codec = CodecOpusAudio;
        profile->sampleRate = rate;
        *bitrate = NumberAfter(parameters, parametersEnd, "maxaveragebitrate=", number) ? number : 0;
        profile->channels = FindText(parameters, parametersEnd, "sprop-stereo=1") ? 2 : 1;
        profile->opusCbr = FindText(parameters, parametersEnd, "cbr=1") ? 1 : 0;
        return true;
    }
    if (EqualNoCase(encoding, "L24")) {
        profile->codec = CodecL24;
        profile->sampleRate = rate;
        // Without a channel count an L24 stream has one channel.
        profile->channels = channelText ? LeadingNumber(channelText) : 1;
        // The channel count comes from the document: only a usable one
        // enters the product, which could overflow otherwise.
        *bitrate = profile->channels >= 1 && profile->channels <= kMostChannels
                       ? int64_t(rate) * profile->channels * 24
                       : -1;
        return true;
    }
    return false;
}

} // namespace

int32_t ParseProfileSdp(DiscoveryProfile* profile, const char* sdp, int32_t length)
{
    if (!profile || !sdp || length < 1)
        return -1;
    const char* end = sdp + TextLength(sdp, length);
    const char* rtpmap = FindText(sdp, end, "rtpmap:");
    if (!rtpmap)
        return -1;
    // "rtpmap:<payload> <encoding>": the encoding is read to the next white
    // space, at most 63 characters.
    const char* at = rtpmap + 7;
    int32_t used = 0;
    const int32_t payload = LeadingNumberIn(at, end, &used);
    if (used == 0)
        return -1;
    at += used;
    while (at < end && IsSdpSpace(*at))
        ++at;
    const char* encodingEnd = at;
    while (encodingEnd < end && !IsSdpSpace(*encodingEnd))
        ++encodingEnd;
    char encoding[kEncodingSize];
    CopyCut(encoding, sizeof encoding, at, encodingEnd);

    const char* parameters;
    const char* parametersEnd;
    FormatParameters(encodingEnd, end, payload, parameters, parametersEnd);
    int64_t bitrate = 0;
    if (!TakeFormat(profile, payload, encoding, parameters, parametersEnd, &bitrate))
        return -1;
    if (profile->sampleRate < kLowestRate || profile->sampleRate > kHighestRate || profile->channels < 1 ||
        profile->channels > kMostChannels || bitrate < 0 || bitrate > INT32_MAX) {
        TraceLog(3, "profile:%s rate %d channels %d not usable", profile->profileName, profile->sampleRate,
                 profile->channels);
        return -1;
    }
    profile->bitrate = int32_t(bitrate);

    profile->attributeLines[0] = 0;
    int32_t number = 0;
    profile->ptime = NumberAfter(sdp, end, "a=ptime:", number) && number > 0 ? number : 0;
    int32_t attributesUsed = 0;
    bool full = false;
    const char* afterEbuAcip = TakeAttributeLines(*profile, sdp, end, "a=ebuacip", attributesUsed, full);
    TakeAttributeLines(*profile, afterEbuAcip, end, "a=proaudio", attributesUsed, full);
    TraceLog(3, "sdpatt:%s", profile->attributeLines);
    return 0;
}

int32_t ParseProfileSdp(DiscoveryProfile* profile, const char* sdp)
{
    return sdp ? ParseProfileSdp(profile, sdp, int32_t(strnlen(sdp, INT32_MAX))) : -1;
}
