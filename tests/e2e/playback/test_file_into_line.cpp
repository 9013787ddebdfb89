// Playing a file on air: the host starts the engine's file player
// (LiveLibPlayInit, LiveLibSetPlaying, its play timer calling
// LiveLibPlayTimer) while the microphone keeps delivering blocks to
// LiveLibAudioIn. The line (L24 over plain RTP into an RTP sink, so the
// received bytes are the samples) must carry the file, not the microphone.
//
// - A file at the line's rate and channel count goes out sample for sample
//   across the renderer's block boundaries, whatever the microphone holds,
//   and the line falls silent with a silent microphone once the file ends.
// - Files at other rates (44.1 kHz mono into a stereo line, 96 kHz stereo)
//   come out converted: the same tones, for the file's duration, at the
//   level the converter gives at 48 kHz (its DC gain there is 44100/48000,
//   -0.74 dB; it is unity only up to 32 kHz and at 44.1 kHz), a mono file
//   the same on both channels.
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/files/fileplayer.h"
#include "engine/livelib.h"
#include "netbench/rtpsink.h"
#include "netbench/wavio.h"
#include "peerprocess.h"
#include "signalcheck.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace e2e;

namespace {

constexpr int32_t kLineRate = 48000;
constexpr int32_t kBlockFrames = 480; // the "microphone" delivers 10 ms blocks
constexpr double kFileLevelDb = -6;
constexpr double kFileToneHz[2] = {1000.0, 1500.0};

struct PlaybackCase {
    const char* name;
    int32_t fileRate;
    int32_t fileChannels;
    int32_t lineChannels;
    bool micTone; // the microphone carries a 300 Hz tone, else silence
};

void PrintTo(const PlaybackCase& c, std::ostream* out) { *out << c.name; }

// 1.5 s and a few frames, so that the end falls inside a block.
size_t FileFrames(int32_t rate) { return size_t(rate) * 3 / 2 + 123; }

netbench::WavAudio ToneFile(int32_t rate, int32_t channels)
{
    netbench::WavAudio wav;
    wav.rate = rate;
    wav.channels = channels;
    const double amplitude = std::pow(10.0, kFileLevelDb / 20) * 2147483647.0;
    for (size_t i = 0; i < FileFrames(rate); ++i)
        for (int32_t c = 0; c < channels; ++c) {
            const double value = amplitude * std::sin(2 * M_PI * kFileToneHz[c] * double(i) / rate);
            wav.samples.push_back(int32_t(std::lround(value / 65536.0)) * 65536); // 16-bit samples
        }
    return wav;
}

// Every packet the engine sends goes to the sink's port.
struct Line {
    int fd = -1;
    sockaddr_in destination{};
};
std::atomic<Line*> currentLine{nullptr};

int SendToLine(const char* data, int32_t length, EngineSettings*)
{
    Line* line = currentLine.load();
    if (!line)
        return 0;
    sendto(line->fd, data, size_t(length), 0, reinterpret_cast<const sockaddr*>(&line->destination),
           sizeof line->destination);
    return length;
}

struct PlayResult {
    int32_t announcedLength = -1; // PlayRequest length after the play started
    bool timerEnded = false;      // LiveLibPlayTimer said the play is over
    std::vector<int32_t> line;    // what the sink received, engine scale
    size_t packets = 0;
    bool contiguous = true;       // no sequence gap
};

// Runs one engine as the host would while a file plays: real-time capture
// blocks, output blocks, the play timer on a thread of its own.
void PlayIntoLine(const PlaybackCase& c, const std::string& path, double seconds, PlayResult* result)
{
    std::unique_ptr<netbench::RtpSink, void (*)(netbench::RtpSink*)> sink(
        netbench::RtpSinkStart(0, netbench::PayloadStrip::ByType, ""), &netbench::RtpSinkFree);
    ASSERT_NE(sink, nullptr);
    Line line;
    line.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(line.fd, 0);
    struct LineOff {
        Line* line;
        ~LineOff()
        {
            currentLine.store(nullptr);
            close(line->fd);
        }
    } lineOff{&line};
    line.destination.sin_family = AF_INET;
    line.destination.sin_port = htons(netbench::RtpSinkPort(sink.get()));
    line.destination.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    currentLine.store(&line);

    const std::string empty;
    EngineSettings settings;
    settings.protocol = 32;
    settings.codec = CodecL24;
    settings.channels = c.lineChannels;
    settings.sampleRate = kLineRate;
    settings.bitrate = 64000;
    settings.jitterMs = 100;
    settings.server = empty.c_str();
    settings.user = empty.c_str();
    settings.password = empty.c_str();
    settings.inputRate = kLineRate;
    settings.outputRate = kLineRate;
    settings.outputChannels = 2;
    settings.latencyMs = 20;
    settings.sendCallback = &SendToLine;

    LiveLib* cell = nullptr;
    ASSERT_NE(*LiveLibStart(&cell), nullptr);
    LiveLibApplySettings(&cell, &settings);
    LiveLibConnectOn(&cell);

    PlaylistItem item;
    snprintf(item.path, sizeof item.path, "%s", path.c_str());
    PlayRequest request;
    request.channels = settings.channels;
    request.sampleRate = c.fileRate;
    request.itemCount = 1;
    request.items = &item;
    LiveLibPlayInit(&cell, request);
    if (PlayRequest* info = LiveLibPlayInfo(&cell))
        result->announcedLength = info->length;
    LiveLibSetPlaying(&cell, 1);

    std::atomic<bool> timerRuns{true};
    std::atomic<bool> ended{false};
    std::thread playTimer([&] {
        while (timerRuns.load()) {
            if (LiveLibPlayTimer(&cell) == 0) {
                ended.store(true);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    const int32_t channels = settings.channels;
    std::vector<int32_t> mic(size_t(kBlockFrames * channels));
    std::vector<int32_t> out(size_t(kBlockFrames * 2));
    const double micAmplitude = c.micTone ? std::pow(10.0, -20.0 / 20) * 2147483647.0 : 0.0;
    const int64_t totalFrames = int64_t(seconds * kLineRate);
    const auto start = std::chrono::steady_clock::now();
    for (int64_t done = 0; done < totalFrames; done += kBlockFrames) {
        for (int32_t i = 0; i < kBlockFrames; ++i)
            for (int32_t ch = 0; ch < channels; ++ch)
                mic[size_t(i * channels + ch)] =
                    int32_t(std::lround(micAmplitude * std::sin(2 * M_PI * 300.0 * double(done + i) / kLineRate)));
        LiveLibAudioIn(&cell, mic.data(), kBlockFrames, 1);
        LiveLibAudioOut(&cell, out.data(), kBlockFrames);
        std::this_thread::sleep_until(start + std::chrono::microseconds((done + kBlockFrames) * 1000000 / kLineRate));
    }
    timerRuns.store(false);
    playTimer.join();
    result->timerEnded = ended.load();
    LiveLibSetPlaying(&cell, 0);
    LiveLibConnectOff(&cell);
    LiveLibEnd(&cell);
    PlaylistItemClear(&item);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the last datagrams reach the sink
    netbench::RtpSinkStop(sink.get());

    // L24 behind the format byte (type 22): the upper 24 bits of each sample.
    const std::vector<uint8_t>& payload = netbench::RtpSinkPayload(sink.get());
    for (size_t i = 0; i + 3 <= payload.size(); i += 3)
        result->line.push_back(int32_t((uint32_t(payload[i]) << 24) | (uint32_t(payload[i + 1]) << 16) |
                                       (uint32_t(payload[i + 2]) << 8)));
    int previous = -1;
    for (const netbench::SinkRecord& record : netbench::RtpSinkRecords(sink.get())) {
        if (record.header.payloadType != 22)
            continue; // the stop packet
        if (previous >= 0 && record.header.sequence != uint16_t(previous + 1))
            result->contiguous = false;
        previous = record.header.sequence;
        ++result->packets;
    }
}

class FileIntoLine : public ::testing::TestWithParam<PlaybackCase> {};

} // namespace

TEST_P(FileIntoLine, LineCarriesTheFileInPlaceOfTheMicrophone)
{
    const PlaybackCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const netbench::WavAudio file = ToneFile(c.fileRate, c.fileChannels);
    const std::string path = dir.File("tone.wav");
    ASSERT_TRUE(netbench::WriteWav(path, file, 16));
    const double fileSeconds = double(FileFrames(c.fileRate)) / c.fileRate;

    PlayResult result;
    PlayIntoLine(c, path, fileSeconds + 0.4, &result);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(result.announcedLength, int32_t(FileFrames(c.fileRate)));
    EXPECT_TRUE(result.timerEnded) << "the play timer never reported the end";
    ASSERT_TRUE(result.contiguous);
    ASSERT_GT(result.packets, 100u);
    const int32_t channels = c.lineChannels;

    if (c.fileRate == kLineRate && c.fileChannels == c.lineChannels) {
        // The file's samples, in order from the first packet on.
        const size_t fileSamples = file.samples.size();
        ASSERT_GE(result.line.size(), fileSamples + size_t(kLineRate / 10 * channels));
        size_t mismatches = 0, first = fileSamples;
        for (size_t i = 0; i < fileSamples; ++i) {
            if (result.line[i] != file.samples[i]) {
                ++mismatches;
                first = std::min(first, i);
            }
        }
        EXPECT_EQ(mismatches, 0u) << "first at sample " << first;
        if (!c.micTone) {
            size_t loud = 0;
            for (size_t i = fileSamples; i < result.line.size(); ++i)
                loud += result.line[i] != 0 ? 1 : 0;
            EXPECT_EQ(loud, 0u) << "the line is not silent after the file";
        }
    }
    for (int32_t channel = 0; channel < channels; ++channel) {
        SCOPED_TRACE(channel);
        const std::vector<double> signal = ChannelOf(result.line, channels, channel);
        const Span playing = ActiveSpan(signal, kLineRate);
        const ToneFit fit = FitTone(signal, Shrunk(playing, kLineRate, 0.02), kLineRate);
        // A render block handed over late or twice would show in its own block.
        const double worst = WorstBlockSnrDb(signal, Shrunk(playing, kLineRate, 0.02), kLineRate, 0.1);
        const double wantedHz = kFileToneHz[c.fileChannels == 2 ? channel : 0];
        printf("%-26s ch %d: %.3f Hz, level %.2f dBFS, SNR %.1f dB (worst 100 ms %.1f dB), plays %.3f s of %.3f s\n",
               c.name, channel, fit.frequencyHz, fit.levelDb, fit.snrDb, worst, double(playing.length()) / kLineRate,
               fileSeconds);
        EXPECT_NEAR(fit.frequencyHz, wantedHz, 0.1);
        const double converterGainDb = c.fileRate == kLineRate ? 0.0 : 20 * std::log10(44100.0 / kLineRate);
        EXPECT_NEAR(fit.levelDb, kFileLevelDb + converterGainDb, 0.1);
        EXPECT_GE(fit.snrDb, 60.0);
        EXPECT_GE(worst, 60.0);
        // ActiveSpan works in 10 ms steps.
        EXPECT_NEAR(double(playing.length()) / kLineRate, fileSeconds, 0.02);
    }
    if (c.fileChannels == 1 && channels == 2) {
        size_t differ = 0;
        for (size_t i = 0; i + 1 < result.line.size(); i += 2)
            differ += result.line[i] != result.line[i + 1] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << "a mono file plays the same on both channels";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileIntoLine,
    ::testing::Values(PlaybackCase{"stereo_48k_silent_mic", 48000, 2, 2, false},
                      PlaybackCase{"stereo_48k_over_mic_tone", 48000, 2, 2, true},
                      PlaybackCase{"mono_44k1_into_stereo_48k", 44100, 1, 2, false},
                      PlaybackCase{"stereo_96k", 96000, 2, 2, false}),
    [](const ::testing::TestParamInfo<PlaybackCase>& info) { return std::string(info.param.name); });
