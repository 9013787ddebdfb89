/*
 * Synthesises test signals, measures tones, compares decodes, writes and reads the files handed to
 * external tools, and runs those tools with their standard output captured. Samples travel either
 * as interleaved int32 holding 16-bit values times 65536, as Tone makes them, or as interleaved
 * int16 after To16 or an ffmpeg decode. The measuring functions take either form and work in
 * 16-bit units. Run is the one place a process is started, and HaveProgram and FfmpegDecode go
 * through it. TempDir owns a fresh folder and deletes it with its contents when destroyed.
 */
#include "support/audiotest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <sys/wait.h>
#include <unistd.h>

namespace audiotest {

// Each channel gets its own sine at its own level in dB below 16-bit full scale, stored times
// 65536. At -12 dB the 16-bit peak is about 8231, so the stored peak is about 8231 * 65536.
std::vector<int32_t> Tone(int32_t rate, int32_t channels, int32_t frames, const double* frequency,
                          const double* levelDb)
{
    std::vector<int32_t> samples(size_t(frames) * size_t(channels));
    for (int32_t c = 0; c < channels; c++) {
        double amplitude = 32767.0 * std::pow(10.0, levelDb[c] / 20.0);
        for (int32_t i = 0; i < frames; i++) {
            double value = amplitude * std::sin(2.0 * M_PI * frequency[c] * i / rate);
            samples[size_t(i) * size_t(channels) + size_t(c)] = int32_t(std::lround(value)) * 65536;
        }
    }
    return samples;
}

std::vector<int16_t> To16(const std::vector<int32_t>& samples)
{
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); i++)
        out[i] = int16_t(samples[i] >> 16);
    return out;
}

// Stereo, frames * 1152 frames long: 1000 Hz at -10 dB on the left and 9000 Hz at -16 dB on the
// right. Noise is added to both channels, and an 11700 Hz tone of amplitude 2000 to the right
// only.
std::vector<int16_t> JointStereoSignal(int32_t frames)
{
    const double frequency[2] = {1000, 9000};
    const double level[2] = {-10, -16};
    std::vector<int16_t> signal = To16(Tone(48000, 2, frames * 1152, frequency, level));
    uint32_t seed = 1;
    for (size_t i = 0; i < signal.size(); i++) {
        // A linear congruential generator with a fixed seed, so the noise is the same on every
        // run; the top 16 bits modulo 4001, minus 2000, give noise from -2000 to 2000.
        seed = seed * 1664525u + 1013904223u;
        int32_t noise = int32_t(seed >> 16) % 4001 - 2000;
        // Odd indices are the right channel, and i / 2 is the frame index, so the extra tone's
        // phase advances per frame.
        int32_t extra = (i & 1) ? int32_t(2000 * std::sin(2 * M_PI * 11700.0 * double(i / 2) / 48000)) : 0;
        signal[i] = int16_t(signal[i] + noise + extra);
    }
    return signal;
}

namespace {

// Returns frequency 0 and levels of -200 dB for fewer than 16 samples; frequency also stays 0 when
// fewer than two rising zero crossings are found.
ToneMeasure Measure(const std::vector<double>& x, int32_t rate, double expected)
{
    ToneMeasure m{0, -200, -200};
    if (x.size() < 16)
        return m;
    double energy = 0;
    for (double v : x)
        energy += v * v;
    double rms = std::sqrt(energy / double(x.size()));
    // The level is a sine's peak, rms times the square root of 2, relative to 32767, so a
    // full-scale sine reads about 0 dB; the small constant keeps silence out of log10(0).
    m.levelDb = 20.0 * std::log10(rms * std::sqrt(2.0) / 32767.0 + 1e-12);
    // Zero crossings (rising), interpolated.
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); i++) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            // Linear interpolation between the two samples: -1 then 3 at i = 11 give t = 10.25.
            double t = double(i - 1) + (-x[i - 1]) / (x[i] - x[i - 1]);
            if (first < 0)
                first = t;
            last = t;
            crossings++;
        }
    }
    if (crossings >= 2 && last > first)
        m.frequency = (crossings - 1) * double(rate) / (last - first);
    // Least-squares sine and cosine at the expected frequency.
    double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
    for (size_t i = 0; i < x.size(); i++) {
        double phase = 2.0 * M_PI * expected * double(i) / rate;
        double s = std::sin(phase), c = std::cos(phase);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += x[i] * s;
        xc += x[i] * c;
    }
    // Solves the 2x2 normal equations for the sine and cosine amplitudes at the expected
    // frequency. The SNR is the fitted tone's energy over what the fit leaves, so noise and tones
    // at other frequencies both count against it.
    double det = ss * cc - sc * sc;
    double a = (xs * cc - xc * sc) / det;
    double b = (xc * ss - xs * sc) / det;
    double residual = 0, tone = 0;
    for (size_t i = 0; i < x.size(); i++) {
        double phase = 2.0 * M_PI * expected * double(i) / rate;
        double fit = a * std::sin(phase) + b * std::cos(phase);
        tone += fit * fit;
        residual += (x[i] - fit) * (x[i] - fit);
    }
    m.snrDb = 10.0 * std::log10((tone + 1e-9) / (residual + 1e-9));
    return m;
}

} // namespace

ToneMeasure MeasureTone(const std::vector<int32_t>& samples, int32_t channels, int32_t channel, int32_t rate,
                        int32_t from, int32_t count, double expected)
{
    std::vector<double> x;
    // Reads count frames of one channel from frame from, stopping early at the end of the samples,
    // and divides by 65536 to undo Tone's scaling.
    for (int32_t i = from; i < from + count && size_t(i) * size_t(channels) + size_t(channel) < samples.size(); i++)
        x.push_back(double(samples[size_t(i) * size_t(channels) + size_t(channel)]) / 65536.0);
    return Measure(x, rate, expected);
}

ToneMeasure MeasureTone16(const std::vector<int16_t>& samples, int32_t channels, int32_t channel, int32_t rate,
                          int32_t from, int32_t count, double expected)
{
    std::vector<double> x;
    for (int32_t i = from; i < from + count && size_t(i) * size_t(channels) + size_t(channel) < samples.size(); i++)
        x.push_back(double(samples[size_t(i) * size_t(channels) + size_t(channel)]));
    return Measure(x, rate, expected);
}

// Compares reference frame i with test frame i + lag for every lag in [-maxLag, maxLag], skipping
// the first skip reference frames and any test frame out of range. It returns the highest SNR in
// dB and writes that lag to bestLag when it is given.
double BestSnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& test, int32_t channels,
                 int32_t maxLag, int32_t skip, int32_t* bestLag)
{
    double best = -1000;
    int32_t framesRef = int32_t(reference.size()) / channels;
    int32_t framesTest = int32_t(test.size()) / channels;
    for (int32_t lag = -maxLag; lag <= maxLag; lag++) {
        double signal = 0, noise = 0;
        for (int32_t i = skip; i < framesRef; i++) {
            int32_t j = i + lag;
            if (j < 0 || j >= framesTest)
                continue;
            for (int32_t c = 0; c < channels; c++) {
                double r = reference[size_t(i) * size_t(channels) + size_t(c)];
                double t = test[size_t(j) * size_t(channels) + size_t(c)];
                signal += r * r;
                noise += (r - t) * (r - t);
            }
        }
        double snr = 10.0 * std::log10((signal + 1e-9) / (noise + 1e-9));
        if (snr > best) {
            best = snr;
            if (bestLag)
                *bestLag = lag;
        }
    }
    return best;
}

namespace {

void PutLe(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

// The 44-byte PCM WAV layout: the RIFF size is 36 plus the data bytes, and the fmt chunk holds 16
// bytes with format 1; 48000 Hz stereo gives a byte rate of 192000 and a block align of 4.
bool WriteWav16(const std::string& path, const std::vector<int16_t>& samples, int32_t rate, int32_t channels)
{
    std::vector<uint8_t> out;
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, uint64_t(channels), 2);
    PutLe(out, uint64_t(rate), 4);
    PutLe(out, uint64_t(rate) * uint64_t(channels) * 2, 4);
    PutLe(out, uint64_t(channels) * 2, 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, dataBytes, 4);
    for (int16_t s : samples)
        PutLe(out, uint16_t(s), 2);
    return WriteFile(path, out);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // fclose runs even after a short write, so the file is always closed; false means the open,
    // the write or the close failed.
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

TempDir::TempDir()
{
    const char* base = getenv("TMPDIR");
    // Uses TMPDIR when it is set and not empty; if mkdtemp fails, path_ stays empty and the
    // destructor removes nothing.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zuvo-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data()))
        path_ = name.data();
}

TempDir::~TempDir()
{
    if (path_.empty())
        return;
    // FTW_DEPTH visits a folder's contents before the folder, so remove finds it empty, and
    // FTW_PHYS removes links themselves rather than following them.
    nftw(
        path_.c_str(),
        [](const char* file, const struct stat*, int, struct FTW*) { return remove(file); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

int Run(const std::vector<std::string>& argv, std::vector<uint8_t>* output)
{
    int pipes[2];
    // Both pipe ends are close-on-exec; dup2 onto fd 1 clears that flag on the copy, so the
    // executed program keeps only its stdout on the pipe.
    if (pipe2(pipes, O_CLOEXEC) != 0)
        return -1;
    pid_t child = fork();
    if (child < 0) {
        close(pipes[0]);
        close(pipes[1]);
        return -1;
    }
    if (child == 0) {
        // Standard input becomes /dev/null and standard error is inherited; if execvp fails, the
        // child exits with 127 through _exit, skipping the parent's exit handlers.
        dup2(pipes[1], 1);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, 0);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    // Closing the write end here lets the read loop see end of file once the child closes its
    // copy. Reads interrupted by a signal are retried, and a null output discards what the child
    // writes.
    close(pipes[1]);
    uint8_t chunk[65536];
    ssize_t n;
    while ((n = read(pipes[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0 && output)
            output->insert(output->end(), chunk, chunk + n);
    close(pipes[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // -1 also covers a child ended by a signal, as well as a failed pipe or fork.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const char* name)
{
    std::vector<uint8_t> out;
    // The shell's command -v exits 0 only when it finds the name.
    return Run({"sh", "-c", std::string("command -v ") + name}, &out) == 0;
}

bool FfmpegDecode(const std::string& path, int32_t rate, int32_t channels, std::vector<int16_t>* pcm,
                  const std::vector<std::string>& inputOptions)
{
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error"};
    argv.insert(argv.end(), inputOptions.begin(), inputOptions.end());
    argv.insert(argv.end(), {"-i", path, "-f", "s16le", "-acodec", "pcm_s16le", "-ar", std::to_string(rate), "-ac",
                             std::to_string(channels), "-"});
    std::vector<uint8_t> bytes;
    if (Run(argv, &bytes) != 0)
        return false;
    pcm->resize(bytes.size() / 2);
    // Bytes are joined low byte first, and an odd trailing byte is dropped; a run that produced no
    // samples counts as failure.
    for (size_t i = 0; i < pcm->size(); i++)
        (*pcm)[i] = int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return !pcm->empty();
}

namespace {

// A most-significant-bit-first CRC with initial value 0 and no final inversion, computed over the
// whole page while its CRC field is still zero and then stored little-endian in bytes 22 to 25.
uint32_t OggCrc(const std::vector<uint8_t>& page)
{
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; bit++)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

void OggPage(std::vector<uint8_t>& file, const std::vector<uint8_t>& packet, uint8_t type, uint64_t granule,
             uint32_t sequence)
{
    std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, type};
    PutLe(page, granule, 8);
    PutLe(page, 0x5A55564Fu, 4); // stream serial number
    PutLe(page, sequence, 4);
    PutLe(page, 0, 4); // CRC, filled below
    // One lacing value of 255 per full 255 bytes, then the remainder, which may be 0: a 510-byte
    // packet gives 255, 255, 0, so the packet's end is still marked.
    size_t lacing = packet.size() / 255 + 1;
    page.push_back(uint8_t(lacing));
    for (size_t i = 0; i + 1 < lacing; i++)
        page.push_back(255);
    page.push_back(uint8_t(packet.size() % 255));
    page.insert(page.end(), packet.begin(), packet.end());
    uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; i++)
        page[22 + size_t(i)] = uint8_t(crc >> (8 * i));
    file.insert(file.end(), page.begin(), page.end());
}

} // namespace

std::vector<uint8_t> OggOpusFile(const std::vector<std::vector<uint8_t>>& packets, int32_t channels,
                                 int32_t inputRate, int32_t frameSamples48k)
{
    std::vector<uint8_t> file;
    std::vector<uint8_t> head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, uint8_t(channels)};
    PutLe(head, 0, 2); // pre-skip
    PutLe(head, uint64_t(inputRate), 4);
    PutLe(head, 0, 2); // output gain
    head.push_back(0); // channel mapping family
    // The head page is flagged as the stream's first (0x02) and the last packet's page as its last
    // (0x04). Each packet gets its own page, with sequence numbers following the two header pages.
    OggPage(file, head, 0x02, 0, 0);
    std::vector<uint8_t> tags = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's'};
    PutLe(tags, 4, 4);
    tags.insert(tags.end(), {'t', 'e', 's', 't'});
    PutLe(tags, 0, 4);
    OggPage(file, tags, 0, 0, 1);
    uint64_t granule = 0;
    for (size_t i = 0; i < packets.size(); i++) {
        // The granule is the running count of 48 kHz samples at each page's end: 960 per packet
        // gives 960, 1920 and so on.
        granule += uint64_t(frameSamples48k);
        OggPage(file, packets[i], i + 1 == packets.size() ? 0x04 : 0, granule, uint32_t(i + 2));
    }
    return file;
}

} // namespace audiotest
