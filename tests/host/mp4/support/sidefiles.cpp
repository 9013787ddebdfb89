/*
 * Writes audio side files for the tests. WriteAdts encodes a sine tone with libfdk-aac into ADTS
 * frames, then scans its own output to record each frame's payload size; WriteWav builds a PCM
 * file in memory behind the program's WAV header and appends a level chunk. WriteBytes and
 * AppendBytes do nothing when the file cannot be opened.
 */
#include "sidefiles.h"

#include "engine/files/bwfheader.h"

#include <cmath>
#include <cstdio>
#include <fdk-aac/aacenc_lib.h>

namespace mp4test {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

void AppendBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "ab");
    if (!file)
        return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// An encoder that fails to open or initialize gives an AdtsFile with no frames and no file
// written.
AdtsFile WriteAdts(const std::string& path, int sampleRate, int channels, double seconds, bool crc)
{
    AdtsFile made;
    HANDLE_AACENCODER encoder = nullptr;
    if (aacEncOpen(&encoder, 0, UINT(channels)) != AACENC_OK)
        return made;
    aacEncoder_SetParam(encoder, AACENC_AOT, AOT_AAC_LC);
    aacEncoder_SetParam(encoder, AACENC_SAMPLERATE, UINT(sampleRate));
    aacEncoder_SetParam(encoder, AACENC_CHANNELMODE, channels == 1 ? MODE_1 : MODE_2);
    // 64 kbit/s for each channel, so 128000 for stereo.
    aacEncoder_SetParam(encoder, AACENC_BITRATE, UINT(64000 * channels));
    aacEncoder_SetParam(encoder, AACENC_TRANSMUX, TT_MP4_ADTS);
    aacEncoder_SetParam(encoder, AACENC_PROTECTION, crc ? 1 : 0);
    // A call with no buffers applies the parameters set above and must succeed before any audio is
    // encoded.
    if (aacEncEncode(encoder, nullptr, nullptr, nullptr, nullptr) != AACENC_OK) {
        aacEncClose(&encoder);
        return made;
    }
    std::vector<uint8_t> stream;
    // AAC LC takes 1024 samples per channel per frame.
    const int frame = 1024;
    const long total = long(seconds * sampleRate);
    std::vector<INT_PCM> pcm(size_t(frame * channels));
    std::vector<uint8_t> out(8192);
    // Whole frames are fed until `done` reaches the total, then the encoder is flushed until it
    // reports end of stream; 1 s at 48000 Hz feeds 47 frames, since 47 x 1024 = 48128 is the first
    // count past 48000.
    for (long done = 0;; done += frame) {
        bool flush = done >= total;
        for (int i = 0; i < frame; ++i)
            for (int c = 0; c < channels; ++c)
                pcm[size_t(i * channels + c)] =
                    INT_PCM(8000 * std::sin(2 * M_PI * 440 * (c + 1) * double(done + i) / sampleRate));
        void* inBuffers[] = {pcm.data()};
        INT inIds[] = {IN_AUDIO_DATA};
        INT inSizes[] = {INT(pcm.size() * sizeof(INT_PCM))};
        INT inElSizes[] = {INT(sizeof(INT_PCM))};
        AACENC_BufDesc in = {1, inBuffers, inIds, inSizes, inElSizes};
        void* outBuffers[] = {out.data()};
        INT outIds[] = {OUT_BITSTREAM_DATA};
        INT outSizes[] = {INT(out.size())};
        INT outElSizes[] = {1};
        AACENC_BufDesc outDesc = {1, outBuffers, outIds, outSizes, outElSizes};
        AACENC_InArgs inArgs = {};
        inArgs.numInSamples = flush ? -1 : INT(pcm.size());
        AACENC_OutArgs outArgs = {};
        AACENC_ERROR error = aacEncEncode(encoder, flush ? nullptr : &in, &outDesc, &inArgs, &outArgs);
        // End of stream or any error ends the loop; what was produced before it is kept.
        if (error == AACENC_ENCODE_EOF || (error != AACENC_OK))
            break;
        stream.insert(stream.end(), out.begin(), out.begin() + outArgs.numOutBytes);
    }
    aacEncClose(&encoder);
    // Count the frames as the file holds them.
    for (size_t at = 0; at + 7 <= stream.size();) {
        // The 13-bit frame length spans bytes 3 to 5 and includes the header; a clear
        // protection-absent bit means a 2-byte CRC, so a 200-byte frame with CRC has a 191-byte
        // payload.
        size_t length = (size_t(stream[at + 3] & 3) << 11) | (size_t(stream[at + 4]) << 3) | (stream[at + 5] >> 5);
        bool hasCrc = !(stream[at + 1] & 1);
        made.payloadSizes.push_back(length - (hasCrc ? 9 : 7));
        at += length;
    }
    made.frames = made.payloadSizes.size();
    WriteBytes(path, stream);
    return made;
}

// Returns the audio bytes actually written, while the header claims that many plus
// claimedExtraBytes.
uint64_t WriteWav(const std::string& path, int sampleRate, int channels, int bits, double seconds,
                  uint64_t claimedExtraBytes)
{
    const int bytesPerSample = bits / 8;
    const uint64_t frames = uint64_t(seconds * sampleRate);
    // 1 s of 48000 Hz stereo at 24 bits gives 48000 x 2 x 3 = 288000 bytes.
    const uint64_t dataBytes = frames * uint64_t(channels * bytesPerSample);
    std::vector<uint8_t> bytes(kWavHeaderBytes);
    LevelHeader level;
    level.channels = uint32_t(channels);
    level.count = 4;
    // The level chunk holds its header plus four values per channel.
    const uint64_t levelBytes = kLevelHeaderBytes + level.channels * level.count;
    WritePcmWavHeader(bytes.data(), channels, sampleRate, bits, dataBytes + claimedExtraBytes, levelBytes);
    for (uint64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // A 1 kHz tone at 0.3 of full scale, the same on every channel; for 16 bits full scale
            // is 32767, so peaks reach about 9830.
            int32_t sample = int32_t(std::lround(0.3 * std::sin(2 * M_PI * 1000 * double(f) / sampleRate) *
                                                 double((1 << (bits - 1)) - 1)));
            // Little-endian, taking the low bytesPerSample bytes of the 32-bit value.
            for (int b = 0; b < bytesPerSample; ++b)
                bytes.push_back(uint8_t(sample >> (8 * b)));
        }
    // Written after the audio, past the data size that is actually present.
    std::vector<uint8_t> levl(size_t(levelBytes), 0);
    WriteLevelHeader(levl.data(), level);
    bytes.insert(bytes.end(), levl.begin(), levl.end());
    WriteBytes(path, bytes);
    return dataBytes;
}

} // namespace mp4test
