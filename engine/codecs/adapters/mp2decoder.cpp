/*
 * Wraps libmad to decode Layer II frames one at a time into 16-bit PCM, and, through
 * Mp2DecodePayload, turns back-to-back frames of a payload into int32 samples. Mp2DecoderOpen
 * fixes the channel count and rate from the first header. Each later frame is reparsed, copied
 * into the state's own zero-guarded buffer and handed to libmad, so the same stream, frame and
 * synth objects serve every frame. Frames libmad rejects come out as full-length silence.
 * Diagnostics go to a file only at a raised trace level.
 */
#include "engine/codecs/adapters/mp2decoder.h"

#include "engine/base/trace.h"
#include "engine/codecs/adapters/audioframes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mad.h>
#include <new>
#include <unistd.h>

struct Mp2DecoderState {
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    // Fixed by the first header; every frame is written out with this many channels, whatever its
    // own header says.
    int32_t channels;
    int32_t sampleRate;
    int32_t firstFrameBytes;
    // One frame and the zero guard bytes libmad reads past a frame's end.
    uint8_t input[kMpegMaxFrameBytes + MAD_BUFFER_GUARD];
    // Scratch space for one decoded frame in Mp2DecodePayload, interleaved when stereo.
    int16_t pcm[kMpegFrameSamples * 2];
};

namespace {

inline int16_t ToPcm16(mad_fixed_t sample)
{
    // Adds half of the last kept bit, then clips to just under ±1.0, so the shift by
    // MAD_F_FRACBITS − 15 lands in −32768..32767.
    sample += 1L << (MAD_F_FRACBITS - 16); // round
    if (sample >= MAD_F_ONE)
        sample = MAD_F_ONE - 1;
    else if (sample < -MAD_F_ONE)
        sample = -MAD_F_ONE;
    return int16_t(sample >> (MAD_F_FRACBITS + 1 - 16));
}

} // namespace

void Mp2DecLog(const char* format, ...)
{
    if (TraceLevel() <= 0)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    // vsnprintf gets one byte less than the buffer, and the length is clamped to 510. A truncated
    // format, or a failed one (clamped to 0), still leaves a slot for the newline, which takes the
    // terminator's place; the line is written without a null.
    int length = vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    length = std::min<int>(std::max(length, 0), int(sizeof line) - 2);
    line[length++] = '\n';
    // The file is opened in append mode and closed again for every line, so no descriptor is held
    // between calls.
    int fd = open("mp2dec.txt", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ssize_t written = write(fd, line, size_t(length));
    (void)written;
    close(fd);
}

Mp2DecoderState* Mp2DecoderOpen(const uint8_t* data, int32_t bytes)
{
    MpegAudioHeader header;
    // The header is parsed only for its channels, rate and length; libmad sees no bytes until
    // Mp2DecodeFrame.
    if (!ParseMpegAudioHeader(data, bytes, &header))
        return nullptr;
    Mp2DecoderState* decoder = new (std::nothrow) Mp2DecoderState;
    if (!decoder)
        return nullptr;
    mad_stream_init(&decoder->stream);
    mad_frame_init(&decoder->frame);
    mad_synth_init(&decoder->synth);
    decoder->channels = header.channels;
    decoder->sampleRate = header.sampleRate;
    decoder->firstFrameBytes = header.frameBytes;
    memset(decoder->input, 0, sizeof decoder->input);
    return decoder;
}

void Mp2DecoderClose(Mp2DecoderState* decoder)
{
    if (!decoder)
        return;
    // Released in the reverse order of the inits in Mp2DecoderOpen.
    mad_synth_finish(&decoder->synth);
    mad_frame_finish(&decoder->frame);
    mad_stream_finish(&decoder->stream);
    delete decoder;
}

int32_t Mp2DecoderChannels(const Mp2DecoderState* decoder)
{
    return decoder ? decoder->channels : 0;
}

int32_t Mp2DecoderSampleRate(const Mp2DecoderState* decoder)
{
    return decoder ? decoder->sampleRate : 0;
}

int32_t Mp2DecoderFrameBytes(const Mp2DecoderState* decoder)
{
    return decoder ? decoder->firstFrameBytes : 0;
}

int32_t Mp2DecodeFrame(Mp2DecoderState* decoder, const uint8_t* data, int32_t bytes, int16_t* out,
                       int32_t capacity)
{
    MpegAudioHeader header;
    // A header that claims more bytes than were given is refused. Together with kMpegMaxFrameBytes
    // being the largest Layer II frame, this keeps the copy below within input.
    if (!decoder || !ParseMpegAudioHeader(data, bytes, &header) || header.frameBytes > bytes)
        return 0;
    int32_t channels = decoder->channels;
    if (capacity < kMpegFrameSamples * channels)
        return 0;
    // libmad reads each frame's own header (mode extension, CRC) from the
    // buffer; the guard bytes after the frame stay zero.
    memcpy(decoder->input, data, size_t(header.frameBytes));
    memset(decoder->input + header.frameBytes, 0, MAD_BUFFER_GUARD);
    // The stream is pointed at input again for each frame, so only this frame and its zero guard
    // are read.
    mad_stream_buffer(&decoder->stream, decoder->input, static_cast<unsigned long>(header.frameBytes + MAD_BUFFER_GUARD));
    if (mad_frame_decode(&decoder->frame, &decoder->stream) != 0) {
        if (MAD_RECOVERABLE(decoder->stream.error))
            Mp2DecLog("mp2 frame muted: %s", mad_stream_errorstr(&decoder->stream));
        else
            Mp2DecLog("MAD_RECOVERABLE %d", int(decoder->stream.error));
        memset(out, 0, sizeof(int16_t) * size_t(kMpegFrameSamples * channels));
        // Muting clears the frame's samples and overlap, so the rejected frame leaves nothing
        // behind for the next one's synthesis.
        mad_frame_mute(&decoder->frame);
        return kMpegFrameSamples;
    }
    mad_synth_frame(&decoder->synth, &decoder->frame);
    const mad_pcm& pcm = decoder->synth.pcm;
    // A pcm.length shorter than 1152 leaves the tail zeroed by the memset below.
    int32_t length = std::min<int32_t>(pcm.length, kMpegFrameSamples);
    if (length < kMpegFrameSamples)
        memset(out, 0, sizeof(int16_t) * size_t(kMpegFrameSamples * channels));
    if (channels == 1) {
        for (int32_t i = 0; i < length; i++) // a two-channel frame in a mono stream is mixed down
            out[i] = pcm.channels == 2 ? int16_t((ToPcm16(pcm.samples[0][i]) + ToPcm16(pcm.samples[1][i])) / 2)
                                       : ToPcm16(pcm.samples[0][i]);
    } else {
        int right = pcm.channels == 2 ? 1 : 0; // a mono frame in a stereo stream goes to both sides
        for (int32_t i = 0; i < length; i++) {
            out[2 * i] = ToPcm16(pcm.samples[0][i]);
            out[2 * i + 1] = ToPcm16(pcm.samples[right][i]);
        }
    }
    return kMpegFrameSamples;
}

int32_t Mp2DecodePayload(Mp2DecoderState* decoder, const uint8_t* data, int32_t bytes, int32_t* out,
                         int32_t capacity)
{
    if (!decoder || !data)
        return 0;
    int32_t channels = decoder->channels;
    int32_t frameSamples = kMpegFrameSamples * channels;
    int32_t frames = 0;
    int32_t offset = 0;
    // Stops before a frame that would not fit in full. Example: stereo with a capacity of 4608
    // takes two frames, because a third would need (2304 + 1152) × 2 = 6912.
    while (offset < bytes && (frames + kMpegFrameSamples) * channels <= capacity) {
        MpegAudioHeader header;
        if (!ParseMpegAudioHeader(data + offset, bytes - offset, &header) || header.frameBytes > bytes - offset)
            break;
        if (Mp2DecodeFrame(decoder, data + offset, header.frameBytes, decoder->pcm, frameSamples) == 0)
            break;
        int32_t* target = out + frames * channels;
        for (int32_t i = 0; i < frameSamples; i++)
            target[i] = int32_t(decoder->pcm[i]) * 65536;
        frames += kMpegFrameSamples;
        offset += header.frameBytes;
    }
    // Bytes are left when a non-frame, a truncated frame or full output stops the loop.
    if (offset < bytes)
        Mp2DecLog("mp2 payload: %d of %d bytes left undecoded", bytes - offset, bytes);
    return frames;
}
