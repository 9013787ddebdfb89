/*
 * Wraps twolame to encode Layer II from 16-bit planes. Opening snaps any requested rate and
 * bitrate onto the Layer II tables through the index helpers, configures twolame with the results
 * and keeps the resolved values, which the getters report. Mp2Encode then feeds one 1152-frame
 * block per call.
 */
#include "engine/codecs/adapters/mp2encoder.h"

#include "engine/base/trace.h"
#include "engine/codecs/adapters/audioframes.h"

#include <new>
#include <twolame.h>

struct Mp2EncoderState {
    twolame_options* options;
    int32_t channels;
    int32_t sampleRate;
    int32_t bitrate;
};

namespace {

const int32_t kRatesByIndex[6] = {44100, 48000, 32000, 22050, 24000, 16000};

} // namespace

int32_t Mp2SamplingIndex(int32_t sampleRate)
{
    // Example: 8000 Hz is below 32000 and is neither 22050 nor 16000, so it gets index 4, which is
    // 24000 Hz.
    if (sampleRate >= 32000)
        return sampleRate == 44100 ? 0 : sampleRate == 32000 ? 2 : 1;
    return sampleRate == 22050 ? 3 : sampleRate == 16000 ? 5 : 4;
}

int32_t Mp2RateOfIndex(int32_t samplingIndex)
{
    return samplingIndex >= 0 && samplingIndex < 6 ? kRatesByIndex[samplingIndex] : 0;
}

int32_t Mp2BitrateIndex(int32_t bitrate, int32_t sampleRate)
{
    // Rates from 32000 Hz use the MPEG-1 list, and lower ones use the MPEG-2 list.
    int32_t version = sampleRate >= 32000 ? 1 : 2;
    // Returned indices are 0-based, one less than the header index. Example: 100000 bit/s at 48000
    // Hz first meets 112000 at header index 8 and returns 7. Anything above the list's top falls
    // through to 13.
    for (int32_t index = 0; index < 14; index++)
        if (MpegLayer2Bitrate(version, index + 1) >= bitrate)
            return index;
    return 13;
}

int32_t Mp2BitrateOfIndex(int32_t bitrateIndex, int32_t sampleRate)
{
    return MpegLayer2Bitrate(sampleRate >= 32000 ? 1 : 2, bitrateIndex + 1);
}

Mp2EncoderState* Mp2EncoderOpen(int32_t sampleRate, int32_t bitrate, int32_t channels)
{
    if (channels != 1 && channels != 2)
        return nullptr;
    // The rate is snapped first, so the bitrate comes from the list of the rate actually used.
    int32_t rate = Mp2RateOfIndex(Mp2SamplingIndex(sampleRate));
    int32_t layerBitrate = Mp2BitrateOfIndex(Mp2BitrateIndex(bitrate, rate), rate);
    twolame_options* options = twolame_init();
    if (!options)
        return nullptr;
    twolame_set_verbosity(options, 0);
    twolame_set_in_samplerate(options, rate);
    twolame_set_out_samplerate(options, rate);
    twolame_set_num_channels(options, channels);
    twolame_set_mode(options, channels == 2 ? TWOLAME_STEREO : TWOLAME_MONO);
    // twolame takes kbit/s; every table value is a whole multiple of 1000.
    twolame_set_bitrate(options, layerBitrate / 1000);
    if (twolame_init_params(options) != 0) {
        TraceLog(1, "mp2 encoder refuses %d Hz, %d bit/s, %d channels", rate, layerBitrate, channels);
        twolame_close(&options);
        return nullptr;
    }
    Mp2EncoderState* state = new (std::nothrow) Mp2EncoderState;
    if (!state) {
        twolame_close(&options);
        return nullptr;
    }
    *state = Mp2EncoderState{options, channels, rate, layerBitrate};
    return state;
}

void Mp2EncoderClose(Mp2EncoderState* encoder)
{
    if (!encoder)
        return;
    twolame_close(&encoder->options);
    delete encoder;
}

int32_t Mp2EncoderSampleRate(const Mp2EncoderState* encoder)
{
    return encoder ? encoder->sampleRate : 0;
}

int32_t Mp2EncoderBitrate(const Mp2EncoderState* encoder)
{
    return encoder ? encoder->bitrate : 0;
}

int32_t Mp2Encode(Mp2EncoderState* encoder, const int16_t* left, const int16_t* right, uint8_t* out,
                  int32_t capacity)
{
    if (!encoder || !left || capacity <= 0)
        return 0;
    if (encoder->channels == 2 && !right)
        return 0;
    // For mono, left is passed as both planes, so right may be null. A negative twolame result is
    // returned as 0.
    int bytes = twolame_encode_buffer(encoder->options, left, encoder->channels == 2 ? right : left,
                                      kMpegFrameSamples, out, capacity);
    return bytes > 0 ? bytes : 0;
}
