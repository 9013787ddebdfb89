// Test helpers for coded audio: tones in the engine's sample convention,
// tone measurements, WAV writing, temporary folders and child processes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// Interleaved int32 samples (16-bit value in the upper half) of a sine per
// channel: frequency Hz and level dBFS for each of up to two channels.
std::vector<int32_t> Tone(int32_t rate, int32_t channels, int32_t frames, const double* frequency,
                          const double* levelDb);
std::vector<int16_t> To16(const std::vector<int32_t>& samples);

// 48 kHz stereo, 16 bit: left a 1 kHz tone at -10 dBFS, right tones at 9 and
// 11.7 kHz, both with noise about 26 dB below the tone. Enough for a Layer II
// encoder in joint-stereo mode to code most frames as joint stereo, at
// varying bounds.
std::vector<int16_t> JointStereoSignal(int32_t frames);

struct ToneMeasure {
    double frequency; // from interpolated zero crossings
    double levelDb;   // RMS in dBFS relative to a full-scale sine
    double snrDb;     // power of the best-fitting sine at `expected` against the rest
};

// Measures one channel of interleaved 16-bit-in-32 samples from frame `from`
// over `count` frames.
ToneMeasure MeasureTone(const std::vector<int32_t>& samples, int32_t channels, int32_t channel, int32_t rate,
                        int32_t from, int32_t count, double expected);
ToneMeasure MeasureTone16(const std::vector<int16_t>& samples, int32_t channels, int32_t channel, int32_t rate,
                          int32_t from, int32_t count, double expected);

// Signal-to-noise ratio of `test` against `reference` (both interleaved 16
// bit) at the lag (test delayed by lag, |lag| <= maxLag) that maximises it,
// over the samples both cover after `skip` frames.
double BestSnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& test, int32_t channels,
                 int32_t maxLag, int32_t skip, int32_t* bestLag);

bool WriteWav16(const std::string& path, const std::vector<int16_t>& samples, int32_t rate, int32_t channels);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// A folder under the system temp folder, removed with its files at scope end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs a program (argv[0] looked up in PATH) with its standard output
// collected and standard error to a log; returns its exit status (-1 when it
// could not run or was killed).
int Run(const std::vector<std::string>& argv, std::vector<uint8_t>* output);
bool HaveProgram(const char* name);

// ffmpeg decodes a file to 16-bit interleaved PCM at rate with channels;
// extra input options (for example "-f", "loas") go before "-i".
bool FfmpegDecode(const std::string& path, int32_t rate, int32_t channels, std::vector<int16_t>* pcm,
                  const std::vector<std::string>& inputOptions = {});

// An Ogg Opus file (RFC 7845) of the given packets, each of frameSamples48k
// samples per channel at 48 kHz.
std::vector<uint8_t> OggOpusFile(const std::vector<std::vector<uint8_t>>& packets, int32_t channels,
                                 int32_t inputRate, int32_t frameSamples48k);

} // namespace audiotest
