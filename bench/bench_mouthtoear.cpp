// Mouth-to-ear latency over loopback, the program with each of its two
// audio systems against a GStreamer L16 pipeline set up for speed as its own
// users would, on one private PulseAudio server. A writer feeds a pipe source
// ("the reporter's microphone") in real time, 10 ms at a time, with a click
// (5 ms of a 1 kHz cosine at half scale) every 1013 ms, so clicks fall on
// every phase of the packets and device periods. Two headless host drivers
// carry it: the reporter (the pipe source in, an L16 link to 127.0.0.1) and
// the listening studio (its speaker a null sink), both on toolkit audio (the
// default: its capture read on the GUI thread by the toolkit's timer, then
// handed on at the capture rate by the input pacer) or both on the Wasapi
// client in shared mode (capture read on the client's own thread, woken by
// the server, without the pacer). Then the same clicks go through
//   gst-launch-1.0 pulsesrc ! rtpL16pay ! udpsink sync=false processing-deadline=0   (the reporter)
//   gst-launch-1.0 udpsrc ! rtpjitterbuffer latency=J ! rtpL16depay ! pulsesink processing-deadline=0   (the studio)
// with the jitter latency J the program's station has as its extra jitter
// buffer, 48 kHz mono, 512-sample packets as the program sends, the
// sound-server buffers of the program's toolkit audio (20 ms capture
// blocks, a 5120-frame playback buffer), and the sinks as a user after low
// delay sets them: a packet leaves as soon as it is made (sync=false, as the
// program's do), and no sink holds a buffer back for processing time
// (processing-deadline=0). The Wasapi client keeps its own default period
// (10 ms), as the program does when no latency is chosen.
// A click's latency is the time from its onset in the microphone to its onset
// on the studio speaker's monitor; both are recorded by this process from the
// same server with the same fragments, so the recording delay cancels.
// Per jitter setting the three sides take turns in rounds, who goes first
// moving on from round to round, each round a fresh start of that side
// whose first two clicks are left out; the median over all clicks of a side
// (at least 30 a setting) is reported, with each program side's ratio to
// GStreamer (below 1: the program is quicker), each round's ratio and the
// load average, and what the sound server holds of each side's streams
// meanwhile (the studio's playback and the reporter's capture, from `pactl
// list`), which shows how much of a difference lies in the device buffers.
// Each side's packets pass a relay in this process on their way to the
// studio (the studio's answer goes back through it), which notes when the
// packet carrying a click's onset arrives (L16 on the wire: the onset is a
// sample at the onset level after quiet). That splits each click's delay in
// two halves, the same way for every side: the reporter's (microphone to the
// wire: capture, pacing, packet, send) and the studio's (wire to speaker:
// jitter buffer, decoding, playback). The microphone's onset is timed by its
// recording, which lags the microphone by the recording's own fragment, so
// the reporter's half reads that much short and the studio's that much long
// on all sides alike. What the program's reporter holds back from the air
// (frames waiting in its input pacer; none on the Wasapi client) is asked of
// its driver beside the server's figures.
// A benchmark: it measures and prints; it fails nothing. Skipped without
// gst-launch-1.0.
#include "bench/outsideprogram.h"
#include "hostdriverprocess.h"
#include "pulseserver.h"
#include "sourcerecorder.h"
#include "tests/support/childprocess.h"
#include "tests/support/loopbackports.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <sstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
// Further apart than any delay measured: a click heard more than a spacing
// late would otherwise be taken for the next one, heard early (at 413 ms a
// loaded machine's 440 ms came out as 27 ms).
constexpr int kClickSpacingFrames = kRate * 1013 / 1000;
constexpr int kLongestLatencyMs = 1000;
constexpr int kClickFrames = kRate * 5 / 1000;
// Clicks a side measures a round, after the ones left out as it starts;
// rounds a setting.
constexpr int kClicksPerRound = 10;
constexpr int kClicksSkipped = 2;
constexpr int kRounds = 3;
constexpr double kOnsetLevel = 0.1; // of full scale: the click is at 0.5
constexpr int kQuietFrames = kRate / 10; // an onset follows 100 ms without a sample at that level
// The program's L16 packets hold 512 samples; its toolkit audio captures
// 20 ms blocks and plays through a 5120-frame buffer.
constexpr int64_t kPacketNs = 512LL * 1000000000 / kRate;
constexpr int kCaptureBlockUs = 20000;
constexpr int kPlaybackBufferUs = int(5120LL * 1000000 / kRate);

std::string Devices(const std::string& fifo)
{
    return "load-module module-pipe-source source_name=click_mic file=" + fifo +
           " format=s16le rate=48000 channels=1 source_properties=device.description=ClickMic\n"
           // The studio's microphone; what it sends back is not measured.
           "load-module module-sine-source source_name=studio_mic rate=48000 frequency=440 "
           "source_properties=device.description=StudioMic\n"
           // Named apart: the program's list keeps one device of a name.
           "load-module module-null-sink sink_name=reporter_speaker rate=48000 "
           "sink_properties=device.description=ReporterSpeaker\n"
           "load-module module-null-sink sink_name=studio_speaker rate=48000 "
           "sink_properties=device.description=StudioSpeaker\n";
}

// Feeds the pipe source in real time while it lives.
class ClickFeeder {
public:
    explicit ClickFeeder(const std::string& fifo) : thread_([this, fifo] { Run(fifo); }) {}
    ~ClickFeeder()
    {
        stop_.store(true);
        thread_.join();
    }

private:
    void Run(const std::string& fifo)
    {
        const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        std::vector<int16_t> chunk(kRate / 100);
        int64_t frame = 0;
        auto next = Clock::now();
        while (!stop_.load()) {
            for (int16_t& sample : chunk) {
                const int64_t inClick = frame++ % kClickSpacingFrames;
                sample = inClick < kClickFrames
                             ? int16_t(16384.0 * std::cos(2.0 * M_PI * 1000.0 * double(inClick) / kRate))
                             : 0;
            }
            if (write(fd, chunk.data(), chunk.size() * sizeof(int16_t)) != ssize_t(chunk.size() * sizeof(int16_t)))
                break;
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
        close(fd);
    }
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The arrival times of the clicks' onsets in a recording, from `from` on.
std::vector<Clock::time_point> Onsets(const testaudio::SourceRecorder& recorder, size_t from)
{
    const std::vector<int32_t> samples = recorder.Window(from, recorder.Size() - std::min(from, recorder.Size()));
    std::vector<Clock::time_point> onsets;
    int quiet = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const bool loud = std::abs(samples[i] / 2147483648.0) >= kOnsetLevel;
        if (loud && quiet >= kQuietFrames)
            onsets.push_back(recorder.ArrivalOf(from + i));
        quiet = loud ? 0 : quiet + 1;
    }
    return onsets;
}

// Between a reporter and its studio on loopback: forwards the reporter's
// datagrams to the studio's port and the studio's answers back to the
// reporter, and notes when a datagram arrives that carries a click's onset
// (an L16 sample at the onset level after kQuietFrames of quiet on the wire).
class WireRelay {
public:
    WireRelay()
    {
        towardsStudio_ = Bound(nullptr);
        fromReporter_ = Bound(&port_);
    }
    ~WireRelay()
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
        for (int fd : {fromReporter_, towardsStudio_})
            if (fd >= 0)
                close(fd);
    }
    // The port the reporter sends to; 0 when the relay could not start.
    int Port() const { return fromReporter_ >= 0 && towardsStudio_ >= 0 ? port_ : 0; }
    void Start(int studioPort)
    {
        studio_.sin_family = AF_INET;
        studio_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        studio_.sin_port = htons(uint16_t(studioPort));
        thread_ = std::thread([this] { Run(); });
    }
    std::vector<Clock::time_point> Onsets() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return onsets_;
    }

private:
    // A socket on a free loopback port (its number in `port` when asked).
    static int Bound(int* port)
    {
        uint16_t bound = 0;
        const int fd = testsupport::BindLoopback(SOCK_DGRAM, 0, &bound);
        if (fd >= 0 && port)
            *port = bound;
        return fd;
    }
    // The L16 samples of an RTP packet (big-endian), past its header, CSRCs
    // and extension.
    void Look(const uint8_t* bytes, ssize_t length, Clock::time_point at)
    {
        if (length < 12 || (bytes[0] >> 6) != 2)
            return;
        ssize_t offset = 12 + 4 * (bytes[0] & 0x0F);
        if ((bytes[0] & 0x10) != 0 && offset + 4 <= length)
            offset += 4 + 4 * ((bytes[offset + 2] << 8) | bytes[offset + 3]);
        for (; offset + 2 <= length; offset += 2) {
            const int16_t sample = int16_t((bytes[offset] << 8) | bytes[offset + 1]);
            const bool loud = std::abs(sample / 32768.0) >= kOnsetLevel;
            if (loud && quiet_ >= kQuietFrames) {
                std::lock_guard<std::mutex> lock(mutex_);
                onsets_.push_back(at);
            }
            quiet_ = loud ? 0 : quiet_ + 1;
        }
    }
    void Run()
    {
        sockaddr_in reporter{};
        bool reporterKnown = false;
        uint8_t bytes[65536];
        pollfd fds[2] = {{fromReporter_, POLLIN, 0}, {towardsStudio_, POLLIN, 0}};
        while (!stop_.load()) {
            if (poll(fds, 2, 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                socklen_t length = sizeof reporter;
                const ssize_t got = recvfrom(fromReporter_, bytes, sizeof bytes, 0,
                                             reinterpret_cast<sockaddr*>(&reporter), &length);
                const Clock::time_point at = Clock::now();
                if (got > 0) {
                    reporterKnown = true;
                    sendto(towardsStudio_, bytes, size_t(got), 0, reinterpret_cast<const sockaddr*>(&studio_),
                           sizeof studio_);
                    Look(bytes, got, at);
                }
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t got = recv(towardsStudio_, bytes, sizeof bytes, 0);
                if (got > 0 && reporterKnown)
                    sendto(fromReporter_, bytes, size_t(got), 0, reinterpret_cast<const sockaddr*>(&reporter),
                           sizeof reporter);
            }
        }
    }

    int port_ = 0;
    int fromReporter_ = -1;
    int towardsStudio_ = -1;
    sockaddr_in studio_{};
    int quiet_ = kQuietFrames; // relay thread only
    mutable std::mutex mutex_;
    std::vector<Clock::time_point> onsets_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What the sound server holds of each side's streams, sampled while the
// clicks are measured (ms, Buffer Latency plus the device's own latency, as
// `pactl list` reports them): the studio's playback into its speaker, and
// the reporter's capture from the microphone (this process's own
// recordings left out).
struct ServerHeld {
    std::vector<double> playbackMs, captureMs;
    // The program's own: what its reporter holds back from the air (frames
    // waiting in its input), asked of the driver at the same times.
    std::vector<double> inputMs;
};

// The program's reporter while it runs (for asking what its input holds).
std::weak_ptr<hosttest::Driver> programReporter;

void SampleInput(std::vector<double>* into)
{
    const std::shared_ptr<hosttest::Driver> reporter = programReporter.lock();
    if (!reporter)
        return;
    reporter->Send("input");
    const QStringList fields = reporter->WaitForFields(QStringLiteral("input \\d+ \\d+ \\d+"), 2000);
    if (fields.size() == 4)
        into->push_back(fields[1].toDouble() * 1000.0 / kRate);
}

// The index of the sink or source named `name` (`kind` "sinks" or "sources").
std::string DeviceIndex(const testaudio::PulseServer& server, const char* kind, const std::string& name)
{
    std::string table;
    server.pactl(std::string("list short ") + kind, &table);
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string index, device;
        if (fields >> index >> device && device == name)
            return index;
    }
    return std::string();
}

// Adds what the server holds of every stream of `kind` ("sink-inputs" or
// "source-outputs") on device `index`, except this process's.
void SampleHeld(const testaudio::PulseServer& server, const char* kind, const char* deviceKey, const char* latencyKey,
                const std::string& index, std::vector<double>* into)
{
    std::string text;
    if (index.empty() || !server.pactl(std::string("list ") + kind, &text))
        return;
    const std::string own = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    // One block a stream, each starting at a line without indentation.
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\n\n", at);
        end = end == std::string::npos ? text.size() : end;
        const std::string block = text.substr(at, end - at);
        at = end + 2;
        if (block.find(std::string(deviceKey) + index + "\n") == std::string::npos || block.find(own) != std::string::npos)
            continue;
        const long long buffered = benchsupport::FieldAfter(block, "Buffer Latency:");
        const long long device = benchsupport::FieldAfter(block, latencyKey);
        into->push_back(double(buffered + device) / 1000.0);
    }
}

// One click's way, ms: the whole, and its halves on either side of the wire
// (negative when the relay did not see the click).
struct ClickMs {
    double total, reporter, studio;
};

// The clicks that reach the studio's speaker while `carry` (started here
// with the relay's port and the studio's, ended when it goes out of scope)
// runs, the first kClicksSkipped left out; empty when the carrier did not
// start, fewer than kClicksPerRound when too few arrived within a minute.
std::vector<ClickMs> LatenciesMs(const testaudio::SourceRecorder& microphone, const testaudio::SourceRecorder& speaker,
                                 const std::function<std::shared_ptr<void>(int relayPort, int studioPort)>& carry,
                                 const std::function<void()>& sample)
{
    WireRelay relay;
    const int studioPort = hosttest::FreeTestPort();
    if (relay.Port() == 0 || studioPort == 0)
        return {};
    relay.Start(studioPort);
    const size_t microphoneFrom = microphone.Size();
    const size_t speakerFrom = speaker.Size();
    const std::shared_ptr<void> running = carry(relay.Port(), studioPort);
    if (!running)
        return {};
    auto sampled = Clock::now();
    hosttest::WaitFor(
        [&] {
            if (Clock::now() - sampled >= std::chrono::seconds(1)) {
                sample();
                sampled = Clock::now();
            }
            return Onsets(speaker, speakerFrom).size() >= size_t(kClicksPerRound + kClicksSkipped + 1);
        },
        60000);
    const std::vector<Clock::time_point> sent = Onsets(microphone, microphoneFrom);
    const std::vector<Clock::time_point> heard = Onsets(speaker, speakerFrom);
    const std::vector<Clock::time_point> wire = relay.Onsets();
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<ClickMs> latencies;
    for (const Clock::time_point& click : sent) {
        const auto after = std::upper_bound(heard.begin(), heard.end(), click);
        if (after == heard.end() || *after - click >= std::chrono::milliseconds(kLongestLatencyMs))
            continue;
        ClickMs c{ms(*after - click), -1, -1};
        const auto onWire = std::upper_bound(wire.begin(), wire.end(), click);
        if (onWire != wire.end() && *onWire < *after) {
            c.reporter = ms(*onWire - click);
            c.studio = ms(*after - *onWire);
        }
        latencies.push_back(c);
    }
    if (latencies.size() <= size_t(kClicksSkipped))
        return {};
    latencies.erase(latencies.begin(), latencies.begin() + kClicksSkipped);
    if (latencies.size() > size_t(kClicksPerRound))
        latencies.resize(size_t(kClicksPerRound));
    return latencies;
}

double Median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The two drivers on the audio system `system` (named as the device chooser
// names it): the studio listens, the reporter connects and transmits.
std::shared_ptr<void> RunDrivers(const QString& folder, const QString& system, int jitterMs, int relayPort,
                                 int studioPort)
{
    const QString phonebook = folder + QStringLiteral("/stations.csv");
    if (!hosttest::WritePhonebook(phonebook, QStringLiteral("Studio,:%1,,,rtp,L16,%3,\n\r"
                                                             "Reporter,127.0.0.1:%2,,,rtp,L16,%3,\n\r")
                                                  .arg(studioPort)
                                                  .arg(relayPort)
                                                  .arg(jitterMs)))
        return nullptr;
    auto start = [&](const char* station, const char* microphone, const char* speaker) {
        return std::make_shared<hosttest::Driver>(
            phonebook, QString::fromLatin1(station), QString(),
            QStringList{QStringLiteral("--input"), QString::fromLatin1(microphone), QStringLiteral("--output"),
                        QString::fromLatin1(speaker), QStringLiteral("--system"), system});
    };
    auto studio = start("Studio", "studio_mic", "studio_speaker");
    studio->Send("connect");
    if (!studio->WaitForLine(QStringLiteral("State %1").arg(LiveLinkWaiting)))
        return nullptr;
    auto reporter = start("Reporter", "click_mic", "reporter_speaker");
    reporter->Send("connect");
    reporter->Send("transmit on");
    if (!reporter->WaitForLine(QStringLiteral("transmit ok")))
        return nullptr;
    // The studio goes live on the reporter's first datagram and answers
    // (with a tone of its own, which nothing here measures).
    if (!studio->WaitForLine(QStringLiteral("State %1").arg(LiveLinkLive)))
        return nullptr;
    studio->Send("transmit on");
    programReporter = reporter;
    return std::make_shared<std::pair<decltype(studio), decltype(reporter)>>(studio, reporter);
}

// The GStreamer pair with the same jitter latency and device buffers.
std::shared_ptr<void> RunGstreamer(const QString& folder, int jitterMs, int relayPort, int studioPort)
{
    const std::string caps = "application/x-rtp,media=audio,clock-rate=48000,encoding-name=L16,channels=1";
    const std::vector<std::string> studio = {
        "gst-launch-1.0", "-q", "udpsrc", "address=127.0.0.1", "port=" + std::to_string(studioPort), "caps=" + caps, "!",
        "rtpjitterbuffer", "latency=" + std::to_string(jitterMs), "!", "rtpL16depay", "!", "audioconvert", "!",
        "pulsesink", "device=studio_speaker", "buffer-time=" + std::to_string(kPlaybackBufferUs),
        "latency-time=10000", "processing-deadline=0"};
    const std::vector<std::string> reporter = {
        "gst-launch-1.0", "-q", "pulsesrc", "device=click_mic", "buffer-time=" + std::to_string(2 * kCaptureBlockUs),
        "latency-time=" + std::to_string(kCaptureBlockUs), "!", "audio/x-raw,rate=48000,channels=1", "!",
        "audioconvert", "!", "rtpL16pay", "min-ptime=" + std::to_string(kPacketNs),
        "max-ptime=" + std::to_string(kPacketNs), "!", "udpsink", "host=127.0.0.1", "port=" + std::to_string(relayPort),
        "sync=false", "processing-deadline=0"};
    auto pair = std::make_shared<std::pair<testsupport::ChildProcess, testsupport::ChildProcess>>();
    if (!pair->first.Start(studio, (folder + QStringLiteral("/gst-studio.log")).toStdString()) ||
        !pair->second.Start(reporter, (folder + QStringLiteral("/gst-reporter.log")).toStdString()))
        return nullptr;
    return pair;
}

// One field of every click.
std::vector<double> Field(const std::vector<ClickMs>& clicks, double ClickMs::*field)
{
    std::vector<double> values;
    for (const ClickMs& c : clicks)
        values.push_back(c.*field);
    return values;
}

// The three sides, each with its own way of carrying the clicks: the
// program with its default toolkit audio, the program with its Wasapi client
// in shared mode (its own capture thread, woken by the server, without the
// pacer), and the GStreamer pair.
enum Side { kToolkit, kWasapi, kGstreamer, kSides };
const char* const kSideNames[kSides] = {"program, toolkit audio", "program, Wasapi shared", "GStreamer L16"};
const char* const kCounterNames[kSides] = {"toolkit", "wasapi", "gstreamer"};

std::shared_ptr<void> Carry(Side side, const QString& folder, int jitterMs, int relayPort, int studioPort)
{
    switch (side) {
    case kToolkit:
        return RunDrivers(folder, QStringLiteral("Standard Windows"), jitterMs, relayPort, studioPort);
    case kWasapi:
        return RunDrivers(folder, QStringLiteral("Wasapi"), jitterMs, relayPort, studioPort);
    default:
        return RunGstreamer(folder, jitterMs, relayPort, studioPort);
    }
}

struct SideResult {
    std::vector<ClickMs> clicks;
    double ms = 0;
    // Medians of the halves: the reporter's and the studio's.
    double reporterMs = 0, studioMs = 0;
    ServerHeld held;
};

struct Result {
    int jitterMs = 0;
    SideResult sides[kSides];
    // Each round's ratio of a program side to GStreamer.
    std::vector<double> roundRatios[kSides];
    std::string load;
};
std::vector<Result> results;

void BM_MouthToEar(benchmark::State& state)
{
    if (std::system("gst-launch-1.0 --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("gst-launch-1.0 is not installed");
        return;
    }
    const int jitterMs = int(state.range(0));
    QTemporaryDir folder;
    const std::string fifo = folder.filePath(QStringLiteral("click.fifo")).toStdString();
    testaudio::PulseServer server(Devices(fifo));
    if (!server.ok()) {
        state.SkipWithError("the sound server did not start");
        return;
    }
    testaudio::PulseEnvironment environment(server);
    // The server answers before its pipe source has made the FIFO.
    struct stat fifoStatus {};
    if (!hosttest::WaitFor([&] { return stat(fifo.c_str(), &fifoStatus) == 0 && S_ISFIFO(fifoStatus.st_mode); },
                           20000)) {
        state.SkipWithError("the pipe source made no FIFO");
        return;
    }
    ClickFeeder feeder(fifo);
    testaudio::SourceRecorder microphone("click_mic", kRate);
    testaudio::SourceRecorder speaker("studio_speaker.monitor", kRate);
    if (!hosttest::WaitFor([&] { return microphone.Running() && speaker.Running(); }, 20000)) {
        state.SkipWithError("the recordings did not start");
        return;
    }
    Result result;
    result.jitterMs = jitterMs;
    result.load = benchsupport::LoadAverage();
    const std::string studioSpeaker = DeviceIndex(server, "sinks", "studio_speaker");
    const std::string clickMic = DeviceIndex(server, "sources", "click_mic");
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // Who goes first moves on from round to round, and from one
            // setting to the next.
            const int first = (round + jitterMs / 40) % kSides;
            std::vector<ClickMs> clicks[kSides];
            for (int turn = 0; turn < kSides; ++turn) {
                const Side side = Side((first + turn) % kSides);
                ServerHeld& held = result.sides[side].held;
                auto sample = [&] {
                    SampleHeld(server, "sink-inputs", "Sink: ", "Sink Latency:", studioSpeaker, &held.playbackMs);
                    SampleHeld(server, "source-outputs", "Source: ", "Source Latency:", clickMic, &held.captureMs);
                    if (side != kGstreamer)
                        SampleInput(&held.inputMs);
                };
                clicks[side] = LatenciesMs(
                    microphone, speaker,
                    [&](int relay, int studio) { return Carry(side, folder.path(), jitterMs, relay, studio); }, sample);
            }
            for (int side = 0; side < kGstreamer; ++side)
                if (!clicks[side].empty() && !clicks[kGstreamer].empty())
                    result.roundRatios[side].push_back(Median(Field(clicks[side], &ClickMs::total)) /
                                                       Median(Field(clicks[kGstreamer], &ClickMs::total)));
            for (int side = 0; side < kSides; ++side)
                result.sides[side].clicks.insert(result.sides[side].clicks.end(), clicks[side].begin(),
                                                 clicks[side].end());
        }
        state.SetIterationTime(Median(Field(result.sides[kToolkit].clicks, &ClickMs::total)) / 1000.0);
    }
    for (SideResult& side : result.sides) {
        side.ms = Median(Field(side.clicks, &ClickMs::total));
        side.reporterMs = Median(Field(side.clicks, &ClickMs::reporter));
        side.studioMs = Median(Field(side.clicks, &ClickMs::studio));
    }
    result.load += " before, " + benchsupport::LoadAverage() + " after";
    if (result.sides[kGstreamer].ms <= 0 || (result.sides[kToolkit].ms <= 0 && result.sides[kWasapi].ms <= 0)) {
        state.SkipWithError("too few clicks arrived");
        return;
    }
    for (int side = 0; side < kSides; ++side) {
        state.counters[std::string(kCounterNames[side]) + "_ms"] = result.sides[side].ms;
        state.counters[std::string(kCounterNames[side]) + "_clicks"] = double(result.sides[side].clicks.size());
        if (side != kGstreamer)
            state.counters[std::string(kCounterNames[side]) + "_ratio"] =
                result.sides[side].ms / result.sides[kGstreamer].ms;
    }
    results.push_back(result);
}
BENCHMARK(BM_MouthToEar)->Arg(20)->Arg(60)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Result& r : results) {
        const SideResult& gst = r.sides[kGstreamer];
        printf("mouth to ear, jitter %d ms; load average %s\n", r.jitterMs, r.load.c_str());
        for (int i = 0; i < kSides; ++i) {
            const SideResult& s = r.sides[i];
            printf("  %s: %.1f ms (median of %zu clicks); the reporter's half (microphone to wire) %.1f ms, the "
                   "studio's half (wire to speaker) %.1f ms",
                   kSideNames[i], s.ms, s.clicks.size(), s.reporterMs, s.studioMs);
            if (i != kGstreamer && s.ms > 0 && gst.ms > 0) {
                printf("; ratio to GStreamer %.2f, rounds:", s.ms / gst.ms);
                for (double ratio : r.roundRatios[i])
                    printf(" %.2f", ratio);
            }
            printf("\n    held by the sound server (median of samples): the studio's playback %.1f ms, the reporter's "
                   "capture %.1f ms",
                   Median(s.held.playbackMs), Median(s.held.captureMs));
            if (i != kGstreamer)
                printf("; held back from the air by the reporter's input %.1f ms", Median(s.held.inputMs));
            printf("\n");
        }
    }
    return 0;
}
