/*
 * Turns the renderer's 32-bit interleaved frames into file bytes through one of four file
 * encoders, picked by the family in the codec table row. A codec gets an encoder only when its row
 * carries the file-writer flag. The public helpers answer questions about rate, channels, byte
 * bounds and fade lead through that same lookup. RenderEncoderOpen resets the record, stores rate
 * and channels, then lets the family's open function set either bytesPerSample (linear PCM) or a
 * Layer II or AAC library state with its scratch buffers and frame size. RenderEncode takes the
 * PCM path when bytesPerSample is nonzero; otherwise it dithers and encodes one whole codec frame
 * at a time.
 */
#include "engine/files/renderencoder.h"

#include "engine/base/byteorder.h"
#include "engine/base/codectable.h"
#include "engine/base/codecvariant.h"
#include "engine/base/trace.h"
#include "engine/codecs/adapters/aacencoder.h"
#include "engine/codecs/adapters/audioframes.h"
#include "engine/codecs/adapters/mp2encoder.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// ---------------------------------------------------------------- the file encoders

// Linear PCM: the samples as they are, 16 or 24 bits by the codec's row.
bool OpenPcm(RenderEncoder* e, const CodecTableRow* row, int32_t)
{
    // A sampleBits of 16 gives 2 and 24 gives 3. A nonzero value here is what sends RenderEncode
    // down the linear path, and frameSize stays at the 1 RenderEncoderOpen set.
    e->bytesPerSample = row->sampleBits / 8;
    return true;
}

int32_t Mp2Rate(int32_t wantedRate)
{
    // Rounds the wanted rate through the Layer II sampling index, so the result is always a rate
    // that index maps back to.
    return Mp2RateOfIndex(Mp2SamplingIndex(wantedRate));
}

bool OpenMp2(RenderEncoder* e, const CodecTableRow*, int32_t bitrate)
{
    e->mp2 = Mp2EncoderOpen(e->sampleRate, bitrate, e->channels);
    if (!e->mp2)
        return false;
    // The library may settle on a rate other than the one asked for, so the record keeps the one
    // it really runs at.
    e->sampleRate = Mp2EncoderSampleRate(e->mp2);
    e->frameSize = kMpegFrameSamples;
    // Two planes of one MPEG frame each, one per channel, which DitherToPlanes16 fills before
    // every Mp2Encode call.
    e->planeLeft = new int16_t[kMpegFrameSamples];
    e->planeRight = new int16_t[kMpegFrameSamples];
    TraceLog(2, "mp2 Encode init,bitrate=%d,sf=%d", Mp2EncoderBitrate(e->mp2), e->sampleRate);
    return true;
}

// The channels the row's AAC profile codes (HE-AAC v2: two).
int32_t AacChannels(const CodecTableRow* row, int32_t channels)
{
    return AacProfileChannels(row->variant, channels);
}

bool OpenAac(RenderEncoder* e, const CodecTableRow* row, int32_t bitrate)
{
    if (AacEncoderOpen(&e->aac, e->sampleRate, row->variant, e->channels, bitrate, 0, false) != 0) {
        // Clears the pointer after a failed open, so a later RenderEncoderClose does not hand it
        // to AacEncoderClose.
        e->aac = nullptr;
        return false;
    }
    e->frameSize = AacEncoderFrameLength(e->aac);
    // A frame length of zero or less would give RenderEncode's frame loop no step, so the state is
    // freed and the open fails.
    if (e->frameSize <= 0) {
        RenderEncoderClose(e);
        return false;
    }
    // One frame of interleaved 16-bit samples: frameSize × channels, for example 1024 × 2 = 2048
    // values.
    e->interleaved = new int16_t[size_t(e->frameSize) * size_t(e->channels)];
    return true;
}

// What the renderer writes of each codec family it can put in a file.
struct FileEncoder {
    // Matched against row->family in FileEncoderOf.
    int32_t family;            // CodecFamily
    // A bound on the bytes one coded sample takes in the file: linear PCM
    // its own; Layer II and AAC stay well below 16 bits a sample.
    int32_t bytesPerSample;
    // The rate it runs at for a wanted one, and the channels for wanted
    // ones (one or two); null: those wanted.
    int32_t (*rate)(int32_t wantedRate);
    int32_t (*channels)(const CodecTableRow* row, int32_t channels);
    // Opens it on an encoder record holding the rate and channels.
    bool (*open)(RenderEncoder* e, const CodecTableRow* row, int32_t bitrate);
};

// Only Layer II changes the rate and only AAC changes the channels; the PCM rows keep whatever was
// wanted.
const FileEncoder kFileEncoders[] = {
    {CodecFamilyL16, 2, nullptr, nullptr, OpenPcm},
    {CodecFamilyL24, 3, nullptr, nullptr, OpenPcm},
    {CodecFamilyMp2, 2, Mp2Rate, nullptr, OpenMp2},
    {CodecFamilyAac, 2, nullptr, AacChannels, OpenAac},
};

// The file encoder of a codec whose row the renderer writes, or null.
const FileEncoder* FileEncoderOf(int32_t codec)
{
    // A codec without a row, or whose row lacks the file-writer flag, gets no encoder even when
    // its family is listed below.
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    if (!row || !(row->flags & CodecFlagFileWriter))
        return nullptr;
    for (const FileEncoder& encoder : kFileEncoders)
        if (encoder.family == row->family)
            return &encoder;
    return nullptr;
}

// The blocks of 32-bit samples, one word a sample.
constexpr int32_t kRawBytesPerSample = 4;

} // namespace

bool RenderCodecSupported(int32_t codec)
{
    // Raw output passes the 32-bit samples on unencoded, so it needs no table entry.
    return codec == kRenderNoEncoding || FileEncoderOf(codec) != nullptr;
}

int32_t RenderCodecRate(int32_t codec, int32_t wantedRate)
{
    const FileEncoder* encoder = FileEncoderOf(codec);
    // Codecs without a rate hook, and unknown codecs, keep the wanted rate.
    return encoder && encoder->rate ? encoder->rate(wantedRate) : wantedRate;
}

int32_t RenderCodecChannels(int32_t codec, int32_t wantedChannels)
{
    // The clamp comes first, so a wanted 0 becomes 1 and a wanted 6 becomes 2 before the AAC hook
    // sees it.
    const int32_t channels = std::clamp(wantedChannels, 1, 2);
    const FileEncoder* encoder = FileEncoderOf(codec);
    return encoder && encoder->channels ? encoder->channels(GetCodecInfo(codec, 0), channels) : channels;
}

int32_t RenderCodecMaxBytesPerFrame(int32_t codec, int32_t channels)
{
    // Raw output is one 32-bit word per sample; stereo, for example, takes 8 bytes a frame.
    if (codec == kRenderNoEncoding)
        return kRawBytesPerSample * channels;
    const FileEncoder* encoder = FileEncoderOf(codec);
    // Unknown codecs fall back to 2 bytes a sample. L24 stereo, for example, gives 3 × 2 = 6.
    return (encoder ? encoder->bytesPerSample : 2) * channels;
}

int32_t RenderCodecFadeLead(int32_t codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    // Only Layer II and the HE-AAC profile lead, and the lead is one codec frame of the row's
    // frameSamples.
    if (row && (row->family == CodecFamilyMp2 || (row->family == CodecFamilyAac && row->variant == AacProfileHe)))
        return row->frameSamples;
    return 0;
}

bool RenderEncoderOpen(RenderEncoder* e, int32_t codec, int32_t sampleRate, int32_t channels, int32_t bitrate)
{
    // Closing first frees any earlier codec's state and buffers, so one record can be reopened for
    // another codec.
    RenderEncoderClose(e);
    e->codec = codec;
    e->channels = channels;
    e->sampleRate = sampleRate;
    // These defaults stand for raw output, which returns before any file encoder opens.
    e->frameSize = 1;
    e->bytesPerSample = 0;
    if (codec == kRenderNoEncoding)
        return true;
    const FileEncoder* encoder = FileEncoderOf(codec);
    // A missing file encoder and an open the library refuses both end in false.
    return encoder && encoder->open(e, GetCodecInfo(codec, 0), bitrate);
}

void RenderEncoderClose(RenderEncoder* e)
{
    // Every pointer is cleared afterwards, so a second close, or a close on a never-opened record,
    // frees nothing.
    if (e->mp2)
        Mp2EncoderClose(e->mp2);
    if (e->aac)
        AacEncoderClose(e->aac);
    e->mp2 = nullptr;
    e->aac = nullptr;
    delete[] e->planeLeft;
    delete[] e->planeRight;
    delete[] e->interleaved;
    e->planeLeft = e->planeRight = e->interleaved = nullptr;
}

int32_t RenderEncode(RenderEncoder* e, const int32_t* samples, int32_t frames, uint8_t* out, int32_t capacity)
{
    const int32_t channels = e->channels;
    // Linear PCM converts the whole block in one pass. The byte count is computed in 64 bits so
    // frames × channels × width cannot wrap before it is compared with capacity.
    if (e->bytesPerSample > 0) {
        int64_t bytes = int64_t(frames) * channels * e->bytesPerSample;
        if (bytes > capacity)
            return -1;
        const int32_t count = frames * channels;
        if (e->bytesPerSample == 2) {
            // The top 16 bits, little-endian.
            int32_t i = 0;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            // Each round converts eight samples. Two loads of four words are each shifted right by
            // 16 with sign and packed with signed saturation. After the shift every value already
            // fits 16 bits, so the result matches the scalar loop, which handles the remainder.
            // For example, count 19 does two rounds, then 3 scalar samples.
            for (; i + 8 <= count; i += 8) {
                const __m128i a = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i)), 16);
                const __m128i b = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i + 4)), 16);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * size_t(i)), _mm_packs_epi32(a, b));
            }
#endif
            // Takes bits 16 to 31 of each sample; the unsigned shift keeps the same low 16 bits as
            // the signed one.
            for (; i < count; ++i)
                WriteLe16(out + 2 * size_t(i), uint16_t(uint32_t(samples[i]) >> 16));
        } else {
            // For 24 bits, writes bytes 1 to 3 of each sample, lowest first, and drops byte 0. For
            // example, 0x12345678 becomes 0x56 0x34 0x12.
            for (int32_t i = 0; i < count; ++i) {
                uint32_t s = uint32_t(samples[i]);
                out[3 * i] = uint8_t(s >> 8);
                out[3 * i + 1] = uint8_t(s >> 16);
                out[3 * i + 2] = uint8_t(s >> 24);
            }
        }
        return int32_t(bytes);
    }
    int32_t written = 0;
    // Encodes only whole codec frames; a trailing remainder shorter than frameSize is neither
    // encoded nor counted. Room for the library's largest frame is checked before each frame, and
    // a shortfall returns -1 even after earlier frames were already written into out.
    for (int32_t done = 0; done + e->frameSize <= frames; done += e->frameSize) {
        const int32_t* frame = samples + size_t(done) * size_t(channels);
        int32_t bytes = 0;
        // Opening sets at most one of mp2 and aac, so the order of these tests decides nothing.
        if (e->mp2) {
            if (capacity - written < kMpegMaxFrameBytes)
                return -1;
            DitherToPlanes16(&e->dither, frame, e->frameSize, channels, e->planeLeft, e->planeRight);
            bytes = Mp2Encode(e->mp2, e->planeLeft, e->planeRight, out + written, capacity - written);
        } else if (e->aac) {
            if (capacity - written < kAacMaxFrameBytes)
                return -1;
            DitherTo16(&e->dither, frame, e->interleaved, e->frameSize * channels);
            bytes = AacEncode(e->aac, e->interleaved, e->frameSize * channels, out + written, capacity - written);
        }
        // A negative result from the library adds nothing, so a failed frame leaves written where
        // it was.
        written += std::max(bytes, 0);
    }
    return written;
}
