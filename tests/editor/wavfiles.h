// Small 16-bit PCM WAV files for the editor tests: written from a sample
// vector, read back as samples (whatever chunks follow the audio), and a
// recognisable signal whose every sample tells where it came from.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace wavtest {

// ok stays false unless a data chunk was read after a 16-bit fmt chunk; rate and channels come
// from the fmt chunk.
struct Wav {
    bool ok = false;
    int32_t rate = 0;
    int32_t channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

// Low byte first, so 0x12345678 goes out as 78 56 34 12.
inline void PutLe32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

inline void PutLe16(QByteArray& b, uint16_t v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

inline bool WriteWav(const QString& path, const std::vector<int16_t>& samples, int32_t rate, int32_t channels)
{
    // Two bytes per sample, all channels counted, since the vector is interleaved.
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    QByteArray b("RIFF");
    // The RIFF size counts "WAVE" (4), the fmt chunk with its header (24) and the data header (8),
    // hence 36 before the samples.
    PutLe32(b, 36 + dataBytes);
    b.append("WAVEfmt ");
    PutLe32(b, 16);
    PutLe16(b, 1);
    PutLe16(b, uint16_t(channels));
    PutLe32(b, uint32_t(rate));
    // Byte rate: 48000 Hz mono gives 96000.
    PutLe32(b, uint32_t(rate * channels * 2));
    PutLe16(b, uint16_t(channels * 2));
    PutLe16(b, 16);
    b.append("data");
    PutLe32(b, dataBytes);
    b.append(reinterpret_cast<const char*>(samples.data()), int(dataBytes));
    QFile file(path);
    // False when the file cannot be opened or is written short.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(b) == b.size();
}

inline uint32_t Le32(const char* p)
{
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

inline Wav ReadWav(const QString& path)
{
    Wav wav;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return wav;
    const QByteArray b = file.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return wav;
    int bits = 0;
    // Walks the chunks after the 12-byte RIFF header, each an id and a 32-bit size, then its body.
    for (int at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const int64_t size = Le32(b.constData() + at + 4);
        const int body = at + 8;
        // A chunk that runs past the file ends the read; a data chunk already read keeps ok.
        if (body + size > b.size())
            return wav;
        if (id == "fmt " && size >= 16) {
            wav.channels = int(uint8_t(b[body + 2]) | uint8_t(b[body + 3]) << 8);
            wav.rate = int32_t(Le32(b.constData() + body + 4));
            // Channels, rate and bits sit at offsets 2, 4 and 14 of the fmt body.
            bits = int(uint8_t(b[body + 14]) | uint8_t(b[body + 15]) << 8);
        } else if (id == "data") {
            // A data chunk before any fmt chunk, or not 16-bit, leaves ok false.
            if (bits != 16)
                return wav;
            wav.samples.resize(size_t(size / 2));
            std::memcpy(wav.samples.data(), b.constData() + body, size_t(size / 2) * 2);
            wav.ok = true;
        }
        // Bodies are padded to even length: size 5 moves on by 6.
        at = body + int(size) + int(size & 1);
    }
    return wav;
}

// Sample i of the signal: distinct over any stretch shorter than 20000
// samples, never silent, so a sample out of place shows.
inline int16_t Marker(int64_t i, int salt = 0)
{
    // For i and salt from 0 up, values run from 1000 to 21010, so they fit int16; salt 0 gives
    // 1000, 1007, 1014.
    return int16_t(1000 + (i * 7 + salt * 3331) % 20011);
}

inline std::vector<int16_t> Signal(int64_t frames, int channels = 1, int salt = 0)
{
    std::vector<int16_t> s(size_t(frames * channels));
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[size_t(i * channels + c)] = int16_t(c == 0 ? Marker(i, salt) : -Marker(i, salt));
    return s;
}

inline std::vector<int16_t> Slice(const std::vector<int16_t>& s, int64_t from, int64_t to, int channels = 1)
{
    // from and to count frames; mono Slice(s, 4800, 14400) holds 9600 samples.
    return std::vector<int16_t>(s.begin() + from * channels, s.begin() + to * channels);
}

inline std::vector<int16_t> Join(std::initializer_list<std::vector<int16_t>> parts)
{
    std::vector<int16_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline QByteArray Bytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace wavtest
