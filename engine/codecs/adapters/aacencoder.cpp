/*
 * Wraps an fdk-aac encoder handle with a snapshot of its info, the transport in use and a
 * one-frame output buffer. AacEncoderOpen maps the profile to an object type and transport, sets
 * the parameters in order, runs an empty encode call to initialise and checks the frame length it
 * asked for. AacEncoderLimitFrameBytes retunes the bitrate and peak bitrate and refreshes the
 * snapshot, so it comes before the first AacEncode. AacEncode encodes each block into the internal
 * buffer and copies the frame out, and the configuration accessors read the AudioSpecificConfig
 * from the snapshot.
 */
#include "engine/codecs/adapters/aacencoder.h"

#include "engine/base/trace.h"

#include <algorithm>
#include <cstring>
#include <fdk-aac/aacenc_lib.h>
#include <new>

// info is refreshed by open and by AacEncoderLimitFrameBytes; transport feeds the header estimate
// there; frame takes each encoded frame before it is copied to the caller.
struct AacEncoderState {
    HANDLE_AACENCODER encoder;
    AACENC_InfoStruct info;
    int32_t transport; // TRANSPORT_TYPE in use
    uint8_t frame[kAacMaxFrameBytes];
};

namespace {

// Channel mode 2-1-2: two input channels coded as a mono downmix plus
// MPEG Surround parameters.
constexpr int kModeEldV2 = 128;

// Traces the refused parameter by name and value, so a failed open shows which setting the library
// would not take.
bool SetParam(HANDLE_AACENCODER encoder, AACENC_PARAM param, UINT value, const char* name)
{
    AACENC_ERROR error = aacEncoder_SetParam(encoder, param, value);
    if (error != AACENC_OK) {
        TraceLog(1, "AAC encoder refuses %s=%u, error 0x%x", name, value, unsigned(error));
        return false;
    }
    return true;
}

} // namespace

int32_t AacEncoderOpen(AacEncoderState** encoder, int32_t sampleRate, int32_t profile, int32_t channels,
                       int32_t bitrate, int32_t frameLength, bool raw)
{
    *encoder = nullptr;
    int objectType = 0;
    TRANSPORT_TYPE transport = TT_MP4_ADTS;
    // LC and the HE profiles use ADTS, LD and both ELD profiles use LOAS, unless raw replaces
    // either.
    switch (profile) {
    case AacProfileLc: objectType = AOT_MP2_AAC_LC; break;
    case AacProfileLd: objectType = AOT_ER_AAC_LD; transport = TT_MP4_LOAS; break;
    case AacProfileHe: objectType = AOT_SBR; break;
    case AacProfileHeV2: objectType = AOT_PS; break;
    case AacProfileEld:
    case AacProfileEldV2: objectType = AOT_ER_AAC_ELD; transport = TT_MP4_LOAS; break;
    default: return 1;
    }
    if (channels < 1 || channels > kAacMaxChannels)
        return 1;
    int mode = channels;
    // ELD v2 takes exactly two input channels and codes them in mode 2-1-2 instead of the channel
    // count.
    if (profile == AacProfileEldV2) {
        if (channels != 2)
            return 1;
        mode = kModeEldV2;
    }
    if (raw)
        transport = TT_MP4_RAW;

    HANDLE_AACENCODER handle = nullptr;
    if (aacEncOpen(&handle, 0, UINT(channels)) != AACENC_OK) {
        TraceLog(1, "AAC encoder open failed");
        return 1;
    }
    // The && chain stops at the first refused parameter, and a frameLength of 0 leaves the granule
    // length unset.
    bool ok = SetParam(handle, AACENC_AOT, UINT(objectType), "aot") &&
              SetParam(handle, AACENC_SAMPLERATE, UINT(sampleRate), "samplerate") &&
              (frameLength == 0 || SetParam(handle, AACENC_GRANULE_LENGTH, UINT(frameLength), "framelength")) &&
              SetParam(handle, AACENC_CHANNELMODE, UINT(mode), "channelmode") &&
              SetParam(handle, AACENC_CHANNELORDER, 1, "channelorder") &&
              SetParam(handle, AACENC_BITRATE, UINT(bitrate), "bitrate") &&
              SetParam(handle, AACENC_TRANSMUX, UINT(transport), "transport") &&
              SetParam(handle, AACENC_AFTERBURNER, 0, "afterburner");
    // Left to itself fdk adds SBR to plain ELD at most bitrates, which doubles
    // the input frame behind the frame length the SDP and RTP clock announce.
    if (ok && profile == AacProfileEld)
        ok = SetParam(handle, AACENC_SBR_MODE, 0, "sbrmode");
    AACENC_InfoStruct info;
    if (ok) {
        // An encode call without buffers applies the parameters; only after it does aacEncInfo
        // report the frame length and configuration.
        AACENC_ERROR error = aacEncEncode(handle, nullptr, nullptr, nullptr, nullptr);
        ok = error == AACENC_OK;
        if (!ok)
            TraceLog(1, "AAC encoder initialisation failed, error 0x%x", unsigned(error));
    }
    if (ok)
        ok = aacEncInfo(handle, &info) == AACENC_OK;
    // A frame length the encoder does not keep fails the open, since the SDP and RTP clock depend
    // on it.
    if (ok && frameLength != 0 && int32_t(info.frameLength) != frameLength) {
        TraceLog(1, "AAC encoder uses frame length %u, not %d", info.frameLength, frameLength);
        ok = false;
    }
    // The state is made only when every step held; on any failure the handle is closed and nothing
    // is returned.
    AacEncoderState* state = ok ? new (std::nothrow) AacEncoderState : nullptr;
    if (!state) {
        aacEncClose(&handle);
        return 1;
    }
    state->encoder = handle;
    state->info = info;
    state->transport = int32_t(transport);
    *encoder = state;
    return 0;
}

void AacEncoderClose(AacEncoderState* encoder)
{
    if (!encoder)
        return;
    aacEncClose(&encoder->encoder);
    delete encoder;
}

int32_t AacEncoderLimitFrameBytes(AacEncoderState* encoder, int32_t maxBytes)
{
    if (!encoder)
        return 0;
    HANDLE_AACENCODER handle = encoder->encoder;
    // Room for the transport header: ADTS 7 bytes (no CRC); LOAS its 3-byte
    // sync layer, the mux configuration with the AudioSpecificConfig, and the
    // payload length in 255-byte steps. The library's frames also wander a
    // byte or two around the peak it is given.
    int32_t header = 0;
    // LOAS with a 4-byte configuration and 1000 bytes allowed: 3 + 8 + 4 + 3 + 1 = 19 bytes of
    // header, leaving 1000 - 19 - 8 = 973 for the access unit.
    if (encoder->transport == TT_MP4_ADTS)
        header = 7;
    else if (encoder->transport == TT_MP4_LOAS)
        header = 3 + 8 + int32_t(encoder->info.confSize) + maxBytes / 255 + 1;
    constexpr int32_t kWander = 8;
    const int64_t accessUnitBytes = int64_t(maxBytes) - header - kWander;
    const int64_t rate = int64_t(aacEncoder_GetParam(handle, AACENC_SAMPLERATE));
    const int64_t frame = int64_t(encoder->info.frameLength);
    if (accessUnitBytes <= 0 || rate <= 0 || frame <= 0)
        return 0;
    // The bitrate whose frames just fill that room: 973 bytes × 8 × 48000 Hz / 480 samples =
    // 778400 bit/s, capped at INT32_MAX.
    const UINT cap = UINT(std::min<int64_t>(accessUnitBytes * 8 * rate / frame, INT32_MAX));
    // The bitrate is only ever lowered, never raised to the cap.
    const UINT bitrate = std::min(UINT(aacEncoder_GetParam(handle, AACENC_BITRATE)), cap);
    if (!SetParam(handle, AACENC_BITRATE, bitrate, "bitrate") || !SetParam(handle, AACENC_PEAK_BITRATE, cap, "peak bitrate"))
        return 0;
    // The changed parameters take effect only through this empty encode call, which also refreshes
    // the stored info.
    AACENC_ERROR error = aacEncEncode(handle, nullptr, nullptr, nullptr, nullptr);
    if (error != AACENC_OK || aacEncInfo(handle, &encoder->info) != AACENC_OK) {
        TraceLog(1, "AAC encoder refuses a frame limit of %d bytes, error 0x%x", maxBytes, unsigned(error));
        return 0;
    }
    // The library's value is returned, since it may settle on another bitrate than the one set.
    return int32_t(aacEncoder_GetParam(handle, AACENC_BITRATE));
}

int32_t AacEncoderFrameLength(const AacEncoderState* encoder)
{
    return encoder ? int32_t(encoder->info.frameLength) : 0;
}

int32_t AacEncoderChannels(const AacEncoderState* encoder)
{
    return encoder ? int32_t(encoder->info.inputChannels) : 0;
}

int32_t AacGetConfig(const AacEncoderState* encoder, const uint8_t** config)
{
    if (!encoder)
        return 0;
    *config = encoder->info.confBuf;
    return int32_t(encoder->info.confSize);
}

int32_t AacConfigHex(const AacEncoderState* encoder, char* text, int32_t size)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const uint8_t* config = nullptr;
    int32_t bytes = AacGetConfig(encoder, &config);
    // A 4-byte configuration needs a size of at least 9: eight digits and the terminator.
    if (bytes == 0 || size < 2 * bytes + 1)
        return 0;
    for (int32_t i = 0; i < bytes; i++) {
        text[2 * i] = kDigits[config[i] >> 4];
        text[2 * i + 1] = kDigits[config[i] & 15];
    }
    text[2 * bytes] = 0;
    return 2 * bytes;
}

int32_t AacEncode(AacEncoderState* encoder, const int16_t* samples, int32_t sampleCount, uint8_t* out,
                  int32_t capacity)
{
    if (!encoder || !samples || sampleCount <= 0)
        return 0;
    void* inBuffer = const_cast<int16_t*>(samples);
    INT inIdentifier = IN_AUDIO_DATA;
    // The input size is in bytes, so sampleCount samples count twice, with an element size of two.
    INT inSize = sampleCount * INT(sizeof(int16_t));
    INT inElementSize = sizeof(int16_t);
    AACENC_BufDesc inDesc = {1, &inBuffer, &inIdentifier, &inSize, &inElementSize};

    void* outBuffer = encoder->frame;
    INT outIdentifier = OUT_BITSTREAM_DATA;
    // The library always gets the full internal buffer, so it never cuts a frame; the caller's
    // capacity is checked only on the copy.
    INT outSize = kAacMaxFrameBytes;
    INT outElementSize = 1;
    AACENC_BufDesc outDesc = {1, &outBuffer, &outIdentifier, &outSize, &outElementSize};

    AACENC_InArgs inArgs = {};
    inArgs.numInSamples = sampleCount;
    AACENC_OutArgs outArgs = {};
    AACENC_ERROR error = aacEncEncode(encoder->encoder, &inDesc, &outDesc, &inArgs, &outArgs);
    // The end-of-stream result still carries output and is treated like success.
    if (error != AACENC_OK && error != AACENC_ENCODE_EOF)
        return 0;
    // No bytes while the encoder is still filling its delay line.
    if (outArgs.numOutBytes <= 0)
        return 0;
    // A frame larger than the caller's room is dropped whole and traced, never cut short.
    if (outArgs.numOutBytes > capacity) {
        TraceLog(1, "AAC frame of %d bytes dropped, room for %d", outArgs.numOutBytes, capacity);
        return 0;
    }
    memcpy(out, encoder->frame, size_t(outArgs.numOutBytes));
    return outArgs.numOutBytes;
}
