/*
 * Wraps an fdk-aac decoder handle with a PCM scratch frame, the last decode error and a
 * dropped-frame count. AacDecoderOpen maps the transport, turns a raw configuration text into
 * bytes and hands them to the library. AacDecode feeds each payload through aacDecoder_Fill and
 * pulls frames with aacDecoder_DecodeFrame until the library wants more bits, scaling 16-bit
 * samples into the caller's int32 buffer. AacStreamInfo and AacDecoderDroppedFrames read what
 * decoding left behind, and AacDecoderClose releases the handle and the state together.
 */
#include "engine/codecs/adapters/aacdecoder.h"

#include "engine/base/trace.h"

#include <fdk-aac/aacdecoder_lib.h>
#include <new>

namespace {

// Longest decoded frame: 2048 samples per channel (HE-AAC) for up to 8
// output channels.
constexpr int32_t kDecodedFrameCapacity = 2048 * 8;
// At most 128 hex digits of configuration are accepted.
constexpr int32_t kMaxConfigBytes = 64;
// A payload holds a bounded number of frames; stop a decoder that keeps
// producing without consuming.
constexpr int32_t kMaxFramesPerCall = 64;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// info is fetched once at open and read after every frame; lastError is kept for AacStreamInfo;
// pcm takes each decoded frame before it is scaled out.
struct AacDecoderState {
    HANDLE_AACDECODER decoder;
    CStreamInfo* info;
    int32_t lastError;
    int64_t droppedFrames;
    INT_PCM pcm[kDecodedFrameCapacity];
};

uint32_t AacDecodeFlagsToLibrary(int32_t flags)
{
    uint32_t library = 0;
    if (flags & kAacDecodeClearHistory)
        library |= AACDEC_CLRHIST;
    if (flags & kAacDecodeConceal)
        library |= AACDEC_CONCEAL;
    return library;
}

int32_t AacDecoderOpen(AacDecoderState** decoder, int32_t transport, const char* configText)
{
    *decoder = nullptr;
    TRANSPORT_TYPE type;
    switch (transport) {
    case AacTransportAdts: type = TT_MP4_ADTS; break;
    case AacTransportLoas: type = TT_MP4_LOAS; break;
    case AacTransportRaw: type = TT_MP4_RAW; break;
    default: return transport;
    }
    UCHAR config[kMaxConfigBytes];
    UINT configBytes = 0;
    if (type == TT_MP4_RAW && configText && configText[0]) {
        // Digits go in pairs, so "1210" gives 0x12, 0x10; an odd count fails because p[1] is then
        // the terminator, and p[1] is not read when p[0] is already no digit.
        for (const char* p = configText; *p; p += 2) {
            int high = HexDigit(p[0]);
            int low = high < 0 ? -1 : HexDigit(p[1]);
            if (low < 0 || configBytes == kMaxConfigBytes) {
                TraceLog(1, "AAC decoder: configuration text is not hex");
                return 1;
            }
            config[configBytes++] = UCHAR(high * 16 + low);
        }
    }
    // One transport layer.
    HANDLE_AACDECODER handle = aacDecoder_Open(type, 1);
    if (!handle)
        return 1;
    if (configBytes > 0) {
        UCHAR* buffers[1] = {config};
        UINT lengths[1] = {configBytes};
        AAC_DECODER_ERROR error = aacDecoder_ConfigRaw(handle, buffers, lengths);
        if (error != AAC_DEC_OK) {
            TraceLog(1, "AAC decoder refuses the configuration, error 0x%x", unsigned(error));
            aacDecoder_Close(handle);
            return 1;
        }
    }
    AacDecoderState* state = new (std::nothrow) AacDecoderState;
    if (!state) {
        aacDecoder_Close(handle);
        return 1;
    }
    state->decoder = handle;
    state->info = aacDecoder_GetStreamInfo(handle);
    state->lastError = 0;
    state->droppedFrames = 0;
    *decoder = state;
    return 0;
}

void AacDecoderClose(AacDecoderState* decoder)
{
    if (!decoder)
        return;
    aacDecoder_Close(decoder->decoder);
    delete decoder;
}

int32_t AacDecode(AacDecoderState* decoder, const uint8_t* input, int32_t bytes, int32_t flags, int32_t* out,
                  int32_t capacity)
{
    if (!decoder)
        return kAacDecodeError;
    if (bytes < 0 || (bytes > 0 && !input))
        return kAacFillError;
    UINT libraryFlags = AacDecodeFlagsToLibrary(flags);
    // Concealment is made only from an empty payload; with bytes the flag just goes to the library
    // with the others.
    bool conceal = (flags & kAacDecodeConceal) && bytes == 0;
    UCHAR* pending = const_cast<UCHAR*>(input);
    UINT remaining = UINT(bytes);
    int32_t written = 0; // samples in out
    int32_t frames = 0;
    int32_t channels = 0;
    int32_t result = 0;
    for (int32_t round = 0; round < kMaxFramesPerCall; round++) {
        if (remaining > 0) {
            UINT size = remaining;
            UINT valid = remaining;
            // Fill takes what fits its internal buffer and leaves the rest in valid: of 1000 bytes
            // it may take 600, so pending moves on 600 and 400 remain for a later round.
            if (aacDecoder_Fill(decoder->decoder, &pending, &size, &valid) != AAC_DEC_OK) {
                result = kAacFillError;
                break;
            }
            pending += remaining - valid;
            remaining = valid;
        }
        AAC_DECODER_ERROR error = aacDecoder_DecodeFrame(decoder->decoder, decoder->pcm, kDecodedFrameCapacity,
                                                         conceal ? UINT(AACDEC_CONCEAL) : libraryFlags);
        // Later rounds of the same call must not wipe the state the first frame just built.
        libraryFlags &= ~UINT(AACDEC_CLRHIST); // clear the history once, before the first frame
        // With bytes still waiting, the frame needs them; with none, frames already made are
        // returned and only an empty call reports kAacNotEnoughBits.
        if (error == AAC_DEC_NOT_ENOUGH_BITS) {
            if (remaining > 0)
                continue; // the internal buffer was full: feed the rest
            if (frames == 0)
                result = kAacNotEnoughBits;
            break;
        }
        // The error is remembered even after earlier frames came out, though the result reports it
        // only when none did.
        if (error != AAC_DEC_OK) {
            decoder->lastError = int32_t(error);
            if (frames == 0)
                result = kAacDecodeError;
            break;
        }
        CStreamInfo* info = decoder->info;
        // Without a sample rate nothing is copied out, and the call ends with 0.
        if (!info || info->sampleRate <= 0)
            break;
        int32_t frameSamples = info->frameSize * info->numChannels;
        // The first frame fixes the channel count; a later frame with another count, or one that
        // does not fit the room left, is counted as dropped instead of written.
        if (channels == 0)
            channels = info->numChannels;
        if (info->numChannels != channels || frameSamples > capacity - written) {
            decoder->droppedFrames++;
        } else {
            for (int32_t i = 0; i < frameSamples; i++)
                out[written + i] = int32_t(decoder->pcm[i]) * 65536;
            written += frameSamples;
            // frames counts samples per channel: two 1024-sample frames make 2048.
            frames += info->frameSize;
        }
        if (conceal)
            break;
    }
    // Any samples written outweigh an error met after them.
    if (frames > 0)
        return frames;
    if (result == 0 && (!decoder->info || decoder->info->sampleRate <= 0))
        return 0;
    return result;
}

// The report is zeroed first, so without a decoder or stream info it stays all zero.
int32_t AacStreamInfo(const AacDecoderState* decoder, AacStreamReport* report)
{
    *report = AacStreamReport{};
    if (!decoder || !decoder->info)
        return 0;
    const CStreamInfo* info = decoder->info;
    report->channels = info->numChannels;
    report->sampleRate = info->sampleRate;
    report->objectType = info->aot;
    report->bitrate = info->bitRate;
    if (info->flags & AC_PS_PRESENT)
        report->flags |= kAacStreamParametricStereo;
    if (info->flags & AC_MPS_PRESENT)
        report->flags |= kAacStreamSurround;
    return decoder->lastError;
}

int64_t AacDecoderDroppedFrames(const AacDecoderState* decoder)
{
    return decoder ? decoder->droppedFrames : 0;
}
