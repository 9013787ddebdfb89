/*
 * Reads and writes PCM WAV files, holding every sample as an int32 aligned to its top bits
 * whatever the width of 16, 24 or 32 bits. ReadWav loads the whole file, walks the RIFF chunks,
 * takes the format from a "fmt " chunk that must come before "data", and stops at the first data
 * chunk. WriteWav builds a 44-byte header and the sample bytes in memory, then writes them in one
 * call.
 */
#include "netbench/wavio.h"

#include <cstdio>
#include <cstring>

namespace netbench {

namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutLe16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

} // namespace

bool ReadWav(const std::string& path, WavAudio* audio)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(file);
    if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) != 0 || memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    int32_t bits = 0;
    size_t at = 12;
    audio->samples.clear();
    // A chunk size larger than the bytes left fails the read instead of running past the buffer.
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Le32(&bytes[at + 4]);
        const size_t body = at + 8;
        if (size > bytes.size() - body)
            return false;
        if (memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            // Format tag 1 is plain PCM and 0xFFFE is the extensible form. The subformat of the
            // extensible form is not checked.
            if (Le16(&bytes[body]) != 1 && Le16(&bytes[body]) != 0xFFFE)
                return false;
            audio->channels = Le16(&bytes[body + 2]);
            audio->rate = int32_t(Le32(&bytes[body + 4]));
            bits = Le16(&bytes[body + 14]);
        } else if (memcmp(&bytes[at], "data", 4) == 0) {
            // Without an earlier fmt chunk, bits is still 0 and the read fails.
            if (bits != 16 && bits != 24 && bits != 32)
                return false;
            const size_t width = size_t(bits / 8);
            for (size_t i = 0; i + width <= size; i += width) {
                uint32_t v = 0;
                for (size_t b = 0; b < width; ++b)
                    v |= uint32_t(bytes[body + i + b]) << (8 * (4 - width + b));
                audio->samples.push_back(int32_t(v));
            }
            // A trailing partial sample is skipped. A file whose fmt chunk gave zero channels
            // fails here.
            return audio->channels > 0;
        }
        // RIFF chunks of odd size are followed by one pad byte.
        at = body + size + (size & 1);
    }
    return false;
}

bool WriteWav(const std::string& path, const WavAudio& audio, int32_t bits)
{
    if (bits != 16 && bits != 24 && bits != 32)
        return false;
    const uint32_t width = uint32_t(bits / 8);
    const uint32_t dataBytes = uint32_t(audio.samples.size()) * width;
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size is 44 header bytes minus the 8 of this tag and size field, plus the data.
    PutLe32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe32(out, 16);
    PutLe16(out, 1);
    PutLe16(out, uint16_t(audio.channels));
    PutLe32(out, uint32_t(audio.rate));
    PutLe32(out, uint32_t(audio.rate) * uint32_t(audio.channels) * width);
    PutLe16(out, uint16_t(audio.channels * int32_t(width)));
    PutLe16(out, uint16_t(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe32(out, dataBytes);
    for (int32_t sample : audio.samples)
        for (uint32_t b = 0; b < width; ++b)
            out.push_back(uint8_t(uint32_t(sample) >> (8 * (4 - width + b))));
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
    // Fails when the write was short or the close fails.
    return fclose(file) == 0 && ok;
}

} // namespace netbench
