/*
 * Moves the send format (codec, channels, rate, bitrate) between the settings record and a plain
 * SentFormat value, and repairs it. Values below 1 get defaults, and a format can then be fitted
 * to what the codec table offers. WriteSentFormatChanges compares two snapshots and writes back
 * only the fields that differ.
 */
#include "engine/base/sentformat.h"

#include "engine/base/codectable.h"
#include "engine/base/trace.h"

namespace {

constexpr int32_t kDefaultRate = 48000;
constexpr int32_t kDefaultChannels = 1;
constexpr int32_t kDefaultBitrate = 64000;
// The rate a codec falls back to when it does not offer the one asked for.
constexpr int32_t kFallbackRate = 48000;

} // namespace

SentFormat ReadSentFormat(const EngineSettings& settings)
{
    SentFormat format;
    format.codec = settings.codec;
    format.channels = settings.channels;
    format.sampleRate = settings.sampleRate.load();
    format.bitrate = settings.bitrate;
    return format;
}

void WriteSentFormat(EngineSettings& settings, const SentFormat& format, uint32_t fields)
{
    if (fields & SentCodec)
        settings.codec = format.codec;
    if (fields & SentChannels)
        settings.channels = format.channels;
    if (fields & SentRate)
        settings.sampleRate.store(format.sampleRate);
    if (fields & SentBitrate)
        settings.bitrate = format.bitrate;
}

void WriteSentFormatChanges(EngineSettings& settings, const SentFormat& before, const SentFormat& after)
{
    // Fields equal in both snapshots are not written, so the record keeps whatever it holds for
    // them, including anything stored there after `before` was read.
    uint32_t fields = 0;
    if (after.codec != before.codec)
        fields |= SentCodec;
    if (after.channels != before.channels)
        fields |= SentChannels;
    if (after.sampleRate != before.sampleRate)
        fields |= SentRate;
    if (after.bitrate != before.bitrate)
        fields |= SentBitrate;
    WriteSentFormat(settings, after, fields);
}

SentFormat SentFormatWithDefaults(SentFormat format)
{
    // Example: rate 0, channels -1 and bitrate 0 become 48000, 1 and 64000; the codec is left as
    // it is.
    if (format.sampleRate < 1)
        format.sampleRate = kDefaultRate;
    if (format.channels < 1)
        format.channels = kDefaultChannels;
    if (format.bitrate < 1)
        format.bitrate = kDefaultBitrate;
    return format;
}

SentFormat SentFormatFittedToCodec(SentFormat format)
{
    const int32_t codec = format.codec;
    // A codec outside 0..kCodecCount-1 gets no row and takes the same path as a row without
    // channel data.
    const CodecTableRow* row = (codec >= 0 && codec < kCodecCount) ? GetCodecInfo(codec, 0) : nullptr;
    // A row whose first channel count is 0 is not checked against the table; then only a count
    // outside 1..2 is corrected, to mono, so 6 becomes 1 and 2 stays 2.
    if (row && row->channelCounts[0] != 0) {
        if (!CodecOffersChannels(codec, format.channels)) {
            TraceLog(1, "channels %d not offered by codec %d, using %d", format.channels, codec,
                     row->channelCounts[0]);
            format.channels = row->channelCounts[0];
        }
        if (!CodecOffersRate(codec, format.sampleRate)) {
            TraceLog(1, "sample rate %d not offered by codec %d, using %d", format.sampleRate, codec, kFallbackRate);
            format.sampleRate = kFallbackRate;
        }
    } else if (format.channels < 1 || format.channels > 2) {
        format.channels = 1;
    }
    return format;
}
