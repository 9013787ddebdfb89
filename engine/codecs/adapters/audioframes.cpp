/*
 * Parses and builds the byte-level framing of coded audio. MPEG Layer II and ADTS headers are
 * decoded field by field into their structs, and the bitrate and sampling-rate tables resolve the
 * header indices. LOAS and ADTS frame lengths are read straight from the header bits. The RFC 3640
 * AU-header section is written and read in the same layout. Every function is stateless, and the
 * byte-reading ones check the count they are given before reading, except AdtsFrameBytes, which
 * reads six header bytes without a count.
 */
#include "engine/codecs/adapters/audioframes.h"

namespace {

// Layer II bitrate tables in kbit/s, by header index (0 = free format, 15 = reserved).
const int16_t kMpeg1Layer2Kbps[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
const int16_t kMpeg2Layer2Kbps[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
// Sampling rates by the header's 2-bit rate index 0..2; index 3 is reserved and
// ParseMpegAudioHeader turns it away before any lookup.
const int32_t kMpeg1Rates[3] = {44100, 48000, 32000};
const int32_t kMpeg2Rates[3] = {22050, 24000, 16000};
// AAC sampling frequencies by the 4-bit index 0..12; AacRateFromIndex gives 0 for 13 and above.
const int32_t kAacRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                               22050, 16000, 12000, 11025, 8000, 7350};

} // namespace

int32_t MpegLayer2Bitrate(int32_t version, int32_t index)
{
    // Rejecting index 0 (free format) and 15 (reserved) here lets the header parser treat a zero
    // result as unusable. Any version other than 1 reads the MPEG-2 table. Example: version 1,
    // index 9 gives 160 × 1000 = 160000.
    if (index < 1 || index > 14)
        return 0;
    return 1000 * (version == 1 ? kMpeg1Layer2Kbps[index] : kMpeg2Layer2Kbps[index]);
}

bool ParseMpegAudioHeader(const uint8_t* data, int32_t bytes, MpegAudioHeader* header)
{
    // The 11-bit frame sync is all of the first byte plus the top three bits of the second.
    if (!data || bytes < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0)
        return false;
    int32_t versionBits = (data[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int32_t layerBits = (data[1] >> 1) & 3;   // 2 = Layer II
    if (layerBits != 2 || (versionBits != 3 && versionBits != 2))
        return false;
    // Maps the two accepted version codes to 1 or 2, the form that MpegLayer2Bitrate and the rate
    // tables expect.
    int32_t version = versionBits == 3 ? 1 : 2;
    int32_t bitrateIndex = data[2] >> 4;
    int32_t rateIndex = (data[2] >> 2) & 3;
    if (rateIndex == 3)
        return false;
    int32_t bitrate = MpegLayer2Bitrate(version, bitrateIndex);
    if (bitrate == 0)
        return false;
    MpegAudioHeader h;
    h.version = version;
    h.bitrate = bitrate;
    h.sampleRate = version == 1 ? kMpeg1Rates[rateIndex] : kMpeg2Rates[rateIndex];
    // The protection bit is 0 when a CRC follows the header.
    h.protection = (data[1] & 1) == 0;
    h.padding = (data[2] & 2) != 0;
    h.mode = data[3] >> 6;
    h.modeExtension = (data[3] >> 4) & 3;
    h.channels = h.mode == 3 ? 1 : 2;
    // Layer II frame length in bytes, header included: 144 × bitrate / rate, rounded down, plus
    // one padding byte. Example: 128000 bit/s at 48000 Hz gives 384, or 385 padded.
    h.frameBytes = 144 * bitrate / h.sampleRate + (h.padding ? 1 : 0);
    *header = h;
    return true;
}

int32_t AacRateFromIndex(int32_t index)
{
    return index >= 0 && index < 13 ? kAacRates[index] : 0;
}

bool ParseAdtsHeader(const uint8_t* data, int32_t bytes, AdtsHeader* header)
{
    // Sync 0xFFF, either ID, layer 00.
    if (!data || bytes < kAdtsHeaderBytes || data[0] != 0xFF || (data[1] & 0xF6) != 0xF0)
        return false;
    AdtsHeader h;
    h.crcPresent = (data[1] & 1) == 0;
    h.objectType = (data[2] >> 6) + 1;
    // Indices 13 to 15 give a sampleRate of 0, and the check below rejects the header.
    h.rateIndex = (data[2] >> 2) & 0xF;
    h.sampleRate = AacRateFromIndex(h.rateIndex);
    // The channel configuration is 3 bits split across bytes: the low bit of byte 2 and the top
    // two bits of byte 3.
    h.channelConfig = ((data[2] & 1) << 2) | (data[3] >> 6);
    // A CRC adds two bytes after the 7 fixed ones.
    h.headerBytes = h.crcPresent ? 9 : 7;
    h.frameBytes = AdtsFrameBytes(data);
    if (h.sampleRate == 0 || h.frameBytes < h.headerBytes)
        return false;
    *header = h;
    return true;
}

// Accepts the same second-byte values as ParseAdtsHeader's sync check, but reads only the first
// two bytes after confirming that at least kAdtsHeaderBytes are present.
bool StartsAsAdts(const uint8_t* data, int32_t bytes)
{
    // Second byte with the protection bit masked: MPEG-4 or MPEG-2 ID.
    constexpr uint8_t kMpeg4 = 0xF0;
    constexpr uint8_t kMpeg2 = 0xF8;
    return data && bytes >= kAdtsHeaderBytes && data[0] == 0xFF &&
           ((data[1] & 0xFE) == kMpeg4 || (data[1] & 0xFE) == kMpeg2);
}

int32_t AdtsFrameBytes(const uint8_t* header)
{
    // The 13-bit frame length is the low 2 bits of byte 3, all of byte 4 and the top 3 bits of
    // byte 5, so bytes 3 to 5 must be readable. Example: bytes 0x00, 0x30, 0x1F give 0x30 << 3 =
    // 384.
    return ((header[3] & 3) << 11) | (header[4] << 3) | (header[5] >> 5);
}

int32_t LoasFrameBytes(const uint8_t* data, int32_t bytes)
{
    // The sync is 0x56 followed by the top three bits of byte 1 set. The low 5 bits of byte 1 and
    // all of byte 2 form the 13-bit payload length. Example: 0x56 0xE1 0x00 gives 3 + 256 = 259.
    if (!data || bytes < 3 || data[0] != 0x56 || (data[1] & 0xE0) != 0xE0)
        return 0;
    return 3 + (((data[1] & 0x1F) << 8) | data[2]);
}

int32_t WriteAuHeaderSection(uint8_t* out, int32_t capacity, const int32_t* auSizes, int32_t count)
{
    // Every size is validated before anything is written, so a rejected call leaves out untouched.
    if (count < 1 || count > kAuMaxFrames || capacity < 2 + 2 * count)
        return 0;
    for (int32_t i = 0; i < count; i++)
        if (auSizes[i] < 0 || auSizes[i] > kAuMaxBytes)
            return 0;
    // AU-headers-length counts bits, 16 per AU. Example: sizes 300 and 20 give 00 20, then 09 60
    // (300 << 3) and 00 A0 (20 << 3), and the function returns 6.
    int32_t bits = 16 * count;
    out[0] = uint8_t(bits >> 8);
    out[1] = uint8_t(bits);
    for (int32_t i = 0; i < count; i++) {
        uint32_t word = uint32_t(auSizes[i]) << 3; // 13-bit size, 3-bit index (delta) 0
        out[2 + 2 * i] = uint8_t(word >> 8);
        out[3 + 2 * i] = uint8_t(word);
    }
    return 2 + 2 * count;
}

int32_t ParseAuHeaderSection(const uint8_t* payload, int32_t bytes, int32_t* auSizes, int32_t maxCount)
{
    if (!payload || bytes < 2)
        return -1;
    int32_t bits = (payload[0] << 8) | payload[1];
    // Each AU header here is exactly 16 bits, so a zero length or one that is not a multiple of 16
    // means a layout this code does not read.
    if (bits == 0 || bits % 16 != 0)
        return -1;
    int32_t count = bits / 16;
    // The maxCount check keeps the writes into auSizes within the caller's room.
    if (count > maxCount || 2 + 2 * count > bytes)
        return -1;
    int32_t total = 2 + 2 * count;
    for (int32_t i = 0; i < count; i++) {
        // Shifting out the low 3 bits drops the index field, which is not looked at.
        auSizes[i] = ((payload[2 + 2 * i] << 8) | payload[3 + 2 * i]) >> 3;
        total += auSizes[i];
    }
    // The headers plus every AU must cover the payload exactly; for the two-AU example above that
    // is 6 + 300 + 20 = 326 bytes.
    return total == bytes ? count : -1;
}
