// A microphone whose sound server hands its audio over in big blocks, on a
// 20 s SIP call from a headless host driver to baresip: PulseAudio's sine
// source (a fixed latency of about two seconds) and a pipe source the test
// writes in 500 ms bursts, each with G.722 and with Opus. Every captured
// block reaches the far end: baresip decodes at least 19.5 s of the tone,
// and once it sounds it never stops for more than 60 ms until the call ends.
// What is judged is the sound baresip decoded, never the machine's timing;
// that the pacer hands audio on at the capture rate and never ahead of it is
// the pacer's own test (tests/host/audio/inputpacer).
#include "hostdriverprocess.h"
#include "pulseserver.h"
#include "tests/support/baresippeer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using hosttest::Driver;
using testsupport::BaresipOptions;
using testsupport::BaresipPeer;

constexpr int kRate = 48000;
constexpr int kToneHz = 440;
constexpr double kCallSeconds = 20.0;
constexpr double kLeastDecodedSeconds = 19.5;
constexpr double kLongestGapMs = 60.0;
// Room for the sine source's first block, which comes about 2 s late.
constexpr double kFirstBlockSeconds = 4.0;
// A window of 5 ms is sound when its level is above this; the codecs' noise
// and silence stay far below.
constexpr double kSoundDb = -45;
constexpr double kWindowMs = 5;

std::string PipeFolder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/zuvo-burstmic-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return folder;
}

std::string PipeFile()
{
    return PipeFolder() + "/mic.fifo";
}

// The sine source's latency is fixed (about 2 s); the pipe source hands on
// what is written as it comes.
std::string Devices()
{
    return "load-module module-null-sink sink_name=burst_speaker rate=48000 "
           "sink_properties=device.description=BurstSpeaker\n"
           "load-module module-sine-source source_name=burst_sine rate=48000 frequency=440 "
           "source_properties=device.description=BurstSine\n"
           "load-module module-pipe-source source_name=burst_pipe file=" +
           PipeFile() + " format=s16le rate=48000 channels=1 source_properties=device.description=BurstPipe\n";
}

// Writes a 440 Hz tone into the pipe source's FIFO, 500 ms at a time every
// 500 ms, as a device with a deep buffer delivers.
class BurstWriter {
public:
    BurstWriter()
    {
        thread_ = std::thread([this] {
            // The server makes the FIFO as it loads the source.
            int fd = -1;
            while (!stop_.load() && (fd = open(PipeFile().c_str(), O_WRONLY | O_CLOEXEC)) < 0 && errno == ENOENT)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (fd < 0) {
                error_.store(errno);
                return;
            }
            // Never blocked for good: a suspended source stops reading the
            // FIFO, and the writer must still end when told to.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            std::vector<int16_t> burst(kRate / 2);
            int64_t k = 0;
            auto next = std::chrono::steady_clock::now();
            while (!stop_.load()) {
                for (int16_t& sample : burst)
                    sample = int16_t(8000 * std::sin(2 * M_PI * kToneHz * double(k++) / kRate));
                const char* bytes = reinterpret_cast<const char*>(burst.data());
                size_t left = burst.size() * sizeof(int16_t);
                while (left > 0 && !stop_.load()) {
                    const ssize_t n = write(fd, bytes, left);
                    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                        pollfd writable{fd, POLLOUT, 0};
                        poll(&writable, 1, 50);
                        continue;
                    }
                    if (n <= 0) {
                        error_.store(errno);
                        break;
                    }
                    written_.fetch_add(n);
                    bytes += n;
                    left -= size_t(n);
                }
                // The device's own clock: the next burst half a second on.
                next += std::chrono::milliseconds(500);
                std::this_thread::sleep_until(next);
            }
            close(fd);
        });
    }
    ~BurstWriter()
    {
        stop_.store(true);
        thread_.join();
    }

    // Bytes written so far, and the last error (errno) or 0.
    int64_t Written() const { return written_.load(); }
    int Error() const { return error_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> written_{0};
    std::atomic<int> error_{0};
    std::thread thread_;
};

// What baresip decoded: the seconds that sound, and the longest silence
// between the first and the last sound.
struct Decoded {
    double soundSeconds = 0;
    double longestGapMs = 0;
    double fileSeconds = 0;
};

// The seconds baresip's recording holds while it still writes (its header
// then gives no sizes yet): from the file's size and its format.
double RecordedSeconds(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(44);
    if (header.size() < 44 || !header.startsWith("RIFF"))
        return 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    std::memcpy(&channels, header.constData() + 22, 2);
    std::memcpy(&rate, header.constData() + 24, 4);
    if (channels == 0 || rate == 0)
        return 0;
    return double(file.size() - 44) / (double(rate) * channels * 2);
}

Decoded Measure(const std::string& path)
{
    Decoded result;
    int rate = 0;
    const std::vector<double> samples = testsupport::ReadWavMono(path, &rate);
    if (rate <= 0)
        return result;
    result.fileSeconds = double(samples.size()) / rate;
    const size_t window = size_t(rate * kWindowMs / 1000);
    std::vector<bool> sound;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        double power = 0;
        for (size_t i = start; i < start + window; ++i)
            power += samples[i] * samples[i];
        const double db = 10 * std::log10(power / double(window) + 1e-20);
        sound.push_back(db > kSoundDb);
    }
    size_t first = sound.size(), last = 0;
    for (size_t i = 0; i < sound.size(); ++i) {
        if (sound[i]) {
            first = std::min(first, i);
            last = i;
            result.soundSeconds += kWindowMs / 1000;
        }
    }
    size_t run = 0;
    for (size_t i = first; i <= last && i < sound.size(); ++i) {
        run = sound[i] ? 0 : run + 1;
        result.longestGapMs = std::max(result.longestGapMs, double(run) * kWindowMs);
    }
    return result;
}

#define DRIVER_LINE(driver, pattern) \
    ASSERT_TRUE((driver).WaitForLine(pattern, 30000)) << (driver).Lines().toStdString()

TEST(HostDriverBursts, EveryBlockOfABurstyMicrophoneReachesBaresip)
{
    // Each case's line shows at once, also when the run is ended by a time limit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    testaudio::PulseServer server(Devices());
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);
    BurstWriter writer;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const struct {
        const char* name;
        const char* microphone;
        const char* codec;        // the station's
        const char* bitrate;
        const char* peerCodecs;   // baresip's
        int peerToneRate;         // its own tone's, at the codec's rate
        int peerToneChannels;     // and with the codec's channels
    } cases[] = {
        {"sine source, G.722", "burst_sine", "G722", "64", "G722/16000/1", 16000, 1},
        {"sine source, Opus", "burst_sine", "Opus Voice", "64", "opus/48000/2", 48000, 2},
        {"500 ms bursts, G.722", "burst_pipe", "G722", "64", "G722/16000/1", 16000, 1},
        {"500 ms bursts, Opus", "burst_pipe", "Opus Voice", "64", "opus/48000/2", 48000, 2},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("case%1").arg(round++);
        BaresipPeer peer(folder.filePath(name + QStringLiteral("-baresip")).toStdString());
        BaresipOptions options;
        options.codecs = c.peerCodecs;
        options.toneRate = c.peerToneRate;
        options.toneChannels = c.peerToneChannels;
        options.toneSeconds = 60; // longer than the call
        ASSERT_TRUE(peer.Start(options)) << peer.Log();
        const QString phonebook = folder.filePath(name + QStringLiteral(".csv"));
        ASSERT_TRUE(hosttest::WritePhonebook(phonebook, QStringLiteral("Studio,%1,,,sip,%2,%3,\n\r")
                                                            .arg(QString::fromStdString(peer.Address()),
                                                                 QLatin1String(c.codec), QLatin1String(c.bitrate))));
        const QString settingsFile = folder.filePath(name + QStringLiteral(".ini"));
        const int mediaPort = hosttest::FreeTestPort();
        ASSERT_NE(mediaPort, 0);
        hosttest::WriteLoopbackSettings(settingsFile, mediaPort);
        Driver reporter(phonebook, QStringLiteral("Studio"), QString(),
                        QStringList{QStringLiteral("--settings"), settingsFile, QStringLiteral("--input"),
                                    QLatin1String(c.microphone), QStringLiteral("--output"),
                                    QStringLiteral("burst_speaker")});
        ASSERT_TRUE(reporter.Started());
        reporter.Send("connect");
        DRIVER_LINE(reporter, QStringLiteral("connect ok"));
        DRIVER_LINE(reporter, QStringLiteral("State %1").arg(LiveLinkReady));
        reporter.Send("transmit on");
        DRIVER_LINE(reporter, QStringLiteral("transmit ok"));
        ASSERT_TRUE(reporter.WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive), 30000))
            << reporter.Lines().toStdString() << peer.Log();

        // The call runs until baresip's recording holds the call's length
        // and the microphone's first block (about two seconds), then the
        // reporter hangs up.
        const auto recorded = [&] {
            const std::string path = peer.DecodedRecording();
            return !path.empty() && RecordedSeconds(path) >= kCallSeconds + kFirstBlockSeconds;
        };
        EXPECT_TRUE(hosttest::WaitFor(recorded, 60000))
            << reporter.Lines().toStdString() << peer.Log() << "\nwriter: " << writer.Written() << " bytes, error "
            << writer.Error();
        reporter.Send("transmit off");
        DRIVER_LINE(reporter, QStringLiteral("transmit ok"));
        EXPECT_TRUE(peer.WaitForLog("session closed", 10000)) << peer.Log();
        peer.Stop();

        const Decoded decoded = Measure(peer.DecodedRecording());
        std::printf("%s: %.2f s of the tone decoded in %.2f s, longest gap %.0f ms\n", c.name, decoded.soundSeconds,
                    decoded.fileSeconds, decoded.longestGapMs);
        EXPECT_GE(decoded.soundSeconds, kLeastDecodedSeconds) << decoded.fileSeconds << " s recorded";
        EXPECT_LE(decoded.longestGapMs, kLongestGapMs);
        if (HasFailure())
            folder.setAutoRemove(false);
    }
}

} // namespace
