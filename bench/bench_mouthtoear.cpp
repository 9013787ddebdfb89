// Mouth-to-ear latency over loopback, the program with each of its two
// audio systems against a GStreamer L16 pipeline set up for speed as its own
// users would, on one private PulseAudio server. The reporter's microphone
// carries clicks, one every 347 ms (so they fall on every phase of the
// packets and device periods), each a 10 ms tone at half scale whose
// frequency is the click's number modulo 32 (bench/clickcode.h): a click
// heard is matched only with the click of its own number, so a click heard
// late is measured late, and a click lost is counted lost, never taken for
// the next one. The microphone is either a pipe source fed in real time
// 10 ms at a time (its latency fixed by its pipe, 4096 bytes: 42.7 ms
// whatever a recording asks), or one with adjustable latency as a sound
// card's: a null sink's monitor (through a remap source: the program lists
// no monitors) into which a player writes the clicks in real time as the
// sink takes them. Two headless host drivers carry it: the reporter (the
// microphone in, an L16 link to 127.0.0.1) and the listening studio (its
// speaker a null sink), both on toolkit audio (the default: its capture read
// on the GUI thread by the toolkit's timer, then handed on at the capture
// rate by the input pacer) or both on the Wasapi client in shared mode
// (capture read on the client's own thread, woken by the server, without the
// pacer). Then the same clicks go through
//   gst-launch-1.0 pulsesrc ! rtpL16pay ! udpsink sync=false processing-deadline=0   (the reporter)
//   gst-launch-1.0 udpsrc ! rtpjitterbuffer latency=J ! rtpL16depay ! pulsesink processing-deadline=0   (the studio)
// with the jitter latency J the program's station has as its extra jitter
// buffer, 48 kHz mono L16 in 512-sample packets as the program sends them
// (its station names the rate, so neither side converts it), and the
// sinks as a user after low delay sets them: a packet leaves as soon as it
// is made (sync=false, as the program's do), and no sink holds a buffer back
// for processing time (processing-deadline=0); twice, on the sound-server
// buffers of each program side: the toolkit's (20 ms capture blocks, a
// 5120-frame playback buffer) and the Wasapi client's (its default 10 ms
// period, 40 ms of playback). Each program side is compared with GStreamer
// on its own buffers; the Wasapi client also with GStreamer on the
// toolkit's.
// A click's latency is the time from its onset in the microphone to its onset
// on the studio speaker's monitor; both are recorded by this process from the
// same server with the same fragments, so the recording delay cancels.
// Per jitter setting and microphone the four sides take turns in rounds, who
// goes first moving on from round to round, each round a fresh start of
// that side. A side's steady clicks are the first 10 sent from 3 s after it
// started carrying; the median over all its steady clicks (5 rounds) is
// reported, with each program side's ratio to GStreamer (below 1: the
// program is quicker), each round's ratio, the clicks lost, the first click
// heard after each start and, per round, the latest steady click over the
// round's median (what a start still holds from 3 s after it), the cores
// and the load average, and what the sound server holds of each side's
// streams meanwhile (the studio's playback and the reporter's capture, from
// `pactl list`), which shows how much of a difference lies in the device
// buffers.
// Each side's packets pass a relay in this process on their way to the
// studio (the studio's answer goes back through it), which keeps the L16
// samples on the wire with their datagrams' arrival times and reads the
// clicks there as the recordings are read. That splits each click's delay in
// two halves, the same way for every side: the reporter's (microphone to the
// wire: capture, pacing, packet, send) and the studio's (wire to speaker:
// jitter buffer, decoding, playback). The microphone's onset is timed by its
// recording, which lags the microphone by the recording's own fragment, so
// the reporter's half reads that much short and the studio's that much long
// on all sides alike. What the program's reporter holds back from the air
// (frames waiting in its input pacer; none on the Wasapi client) is asked of
// its driver beside the server's figures.
// --busy-loops=N starts N threads spinning beside it on the cores it may run
// on (start it under taskset to choose them; its sound server, drivers and
// GStreamer inherit them).
// A benchmark: it measures and prints; it fails nothing. Skipped without
// gst-launch-1.0.
#include "bench/clickcode.h"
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
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <pulse/simple.h>
#include <sched.h>
#include <sys/socket.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <sstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = clickcode::kRate;
// 347 ms apart (so clicks fall on every phase of the packets and device
// periods), and a code comes round again only after 32 clicks, 11.1 s: a
// click heard up to kLongestLatencyMs late is still told from every other,
// and only one more than 11.1 s late could pass for a later one.
constexpr int kClickSpacingFrames = kRate * 347 / 1000;
constexpr int kLongestLatencyMs = 8000;
static_assert(int64_t(kLongestLatencyMs) * kRate / 1000 < int64_t(clickcode::kCodes) * kClickSpacingFrames,
              "a click as late as counted must not meet another of its code");
// A side's steady clicks are those sent from kSettleMs after its start;
// kClicksPerRound of them a round, kRounds rounds a setting.
constexpr int kSettleMs = 3000;
constexpr int kClicksPerRound = 10;
constexpr int kRounds = 5;
// The program's L16 packets hold 512 samples; its toolkit audio captures
// 20 ms blocks and plays through a 5120-frame buffer; its Wasapi client in
// shared mode captures 10 ms blocks and plays through 40 ms.
// The program's L16 link runs at the GStreamer pair's rate, 48 kHz (its
// station names the rate: L16 alone is the static 44.1 kHz type, which the
// program would convert at both ends and the pair would not), so its
// packets last as long as the pair's.
constexpr int64_t kPacketNs = 512LL * 1000000000 / kRate;
constexpr int kToolkitCaptureUs = 20000;
constexpr int kToolkitPlaybackUs = int(5120LL * 1000000 / kRate);
constexpr int kWasapiCaptureUs = 10000;
constexpr int kWasapiPlaybackUs = 40000;

int64_t Ns(Clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The reporter's microphone: a pipe source (its latency fixed by its pipe of
// 4096 bytes, 42.7 ms: it hands over what it has whatever a recording asks),
// or one with adjustable latency as a sound card has: a null sink's monitor
// (through a remap source, as the program lists no monitors), the clicks
// played into the sink in real time.
enum Microphone { kPipeMicrophone, kCardMicrophone };
const char* const kMicrophoneNames[] = {"pipe source (fixed latency, 4096 bytes)",
                                        "null sink's monitor fed in real time (adjustable latency)"};

std::string Devices(Microphone microphone, const std::string& fifo)
{
    const std::string clickMic =
        microphone == kPipeMicrophone
            ? "load-module module-pipe-source source_name=click_mic file=" + fifo +
                  " format=s16le rate=48000 channels=1 source_properties=device.description=ClickMic\n"
            : "load-module module-null-sink sink_name=click_feed rate=48000 channels=1 "
              "sink_properties=device.description=ClickFeed\n"
              "load-module module-remap-source source_name=click_mic master=click_feed.monitor channels=1 "
              "master_channel_map=mono channel_map=mono source_properties=device.description=ClickMic\n";
    return clickMic +
           // The studio's microphone; what it sends back is not measured.
           "load-module module-sine-source source_name=studio_mic rate=48000 frequency=440 "
           "source_properties=device.description=StudioMic\n"
           // Named apart: the program's list keeps one device of a name.
           "load-module module-null-sink sink_name=reporter_speaker rate=48000 "
           "sink_properties=device.description=ReporterSpeaker\n"
           "load-module module-null-sink sink_name=studio_speaker rate=48000 "
           "sink_properties=device.description=StudioSpeaker\n";
}

// The numbered clicks, one every kClickSpacingFrames from frame 0 on.
void FillClicks(std::vector<int16_t>* chunk, int64_t* frame)
{
    for (int16_t& sample : *chunk) {
        const int64_t number = *frame / kClickSpacingFrames;
        const int inClick = int(*frame % kClickSpacingFrames);
        sample = inClick < clickcode::kClickFrames ? int16_t(std::lround(32767.0 * clickcode::ClickSample(number, inClick)))
                                                   : 0;
        ++*frame;
    }
}

// Feeds the microphone in real time while it lives: the pipe source by the
// clock, 10 ms at a time; the sink behind the sound-card-like microphone as
// a player does, each 10 ms written when the sink has room for it.
class ClickFeeder {
public:
    ClickFeeder(Microphone microphone, const std::string& fifo)
        : thread_([this, microphone, fifo] { microphone == kPipeMicrophone ? FeedPipe(fifo) : Play(); })
    {
    }
    ~ClickFeeder()
    {
        stop_.store(true);
        thread_.join();
    }

private:
    void FeedPipe(const std::string& fifo)
    {
        const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        std::vector<int16_t> chunk(kRate / 100);
        int64_t frame = 0;
        auto next = Clock::now();
        while (!stop_.load()) {
            FillClicks(&chunk, &frame);
            if (write(fd, chunk.data(), chunk.size() * sizeof(int16_t)) != ssize_t(chunk.size() * sizeof(int16_t)))
                break;
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
        close(fd);
    }
    void Play()
    {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(kRate), 1};
        const uint32_t tenMs = uint32_t(kRate / 100 * sizeof(int16_t));
        const pa_buffer_attr attr{uint32_t(-1), 2 * tenMs, uint32_t(-1), tenMs, uint32_t(-1)};
        int error = 0;
        pa_simple* player = pa_simple_new(nullptr, "click player", PA_STREAM_PLAYBACK, "click_feed", "clicks", &spec,
                                          nullptr, &attr, &error);
        if (!player)
            return;
        std::vector<int16_t> chunk(kRate / 100);
        int64_t frame = 0;
        while (!stop_.load()) {
            FillClicks(&chunk, &frame);
            if (pa_simple_write(player, chunk.data(), chunk.size() * sizeof(int16_t), &error) < 0)
                break;
        }
        pa_simple_free(player);
    }
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// When sample `index` of a recording was recorded (ns, plus the recording's
// own constant delay). A block read late (this process kept off its cores)
// arrives with that lateness, the samples in it did not: the earliest
// arrival, less the samples between, over the blocks of a second either side
// is taken. The server's clock and this process's are the same.
int64_t RecordedAt(const testaudio::SourceRecorder& recorder, size_t index)
{
    const size_t block = size_t(kRate / 100);
    const size_t first = index > size_t(kRate) ? index - size_t(kRate) : 0;
    const size_t last = std::min(recorder.Size(), index + size_t(kRate));
    int64_t earliest = Ns(recorder.ArrivalOf(index));
    for (size_t k = first; k < last; k += block)
        earliest = std::min(earliest, Ns(recorder.ArrivalOf(k)) - (int64_t(k) - int64_t(index)) * 1000000000 / kRate);
    return earliest;
}

// The clicks in a recording from `from` on, each at the time it was
// recorded (ns).
std::vector<clickcode::Click> Clicks(const testaudio::SourceRecorder& recorder, size_t from)
{
    const std::vector<int32_t> raw = recorder.Window(from, recorder.Size() - std::min(from, recorder.Size()));
    std::vector<float> samples(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        samples[i] = float(raw[i] / 2147483648.0);
    std::vector<clickcode::Click> clicks = clickcode::FindClicks(samples, false);
    for (clickcode::Click& click : clicks)
        click.at = RecordedAt(recorder, from + size_t(click.at));
    return clicks;
}

// Between a reporter and its studio on loopback: forwards the reporter's
// datagrams to the studio's port and the studio's answers back to the
// reporter, and keeps the L16 samples of the reporter's datagrams with when
// each arrived, to read the clicks on the wire as the recordings are read.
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
    // The clicks on the wire (in the first channel), each at the arrival of
    // the datagram carrying its onset (ns).
    std::vector<clickcode::Click> Clicks() const
    {
        std::vector<float> samples;
        std::vector<std::pair<size_t, Clock::time_point>> datagrams;
        int payloadType = -1;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            samples = samples_;
            datagrams = datagrams_;
            payloadType = payloadType_;
        }
        // The static L16 types are 44.1 kHz, 10 stereo and 11 mono; the
        // dynamic one both sides send here is 48 kHz mono.
        const int rate = payloadType == 10 || payloadType == 11 ? 44100 : kRate;
        const size_t channels = payloadType == 10 ? 2 : 1;
        std::vector<float> first;
        for (size_t i = 0; i < samples.size(); i += channels)
            first.push_back(samples[i]);
        std::vector<clickcode::Click> clicks = clickcode::FindClicks(first, true, rate);
        for (clickcode::Click& click : clicks) {
            const auto after = std::upper_bound(
                datagrams.begin(), datagrams.end(), size_t(click.at) * channels,
                [](size_t index, const std::pair<size_t, Clock::time_point>& d) { return index < d.first; });
            click.at = Ns(std::prev(after)->second);
        }
        return clicks;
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
        if (offset + 2 > length)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        payloadType_ = bytes[1] & 0x7F;
        datagrams_.emplace_back(samples_.size(), at);
        for (; offset + 2 <= length; offset += 2)
            samples_.push_back(float(int16_t((bytes[offset] << 8) | bytes[offset + 1]) / 32768.0));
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
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::vector<std::pair<size_t, Clock::time_point>> datagrams_; // where each datagram's samples start
    int payloadType_ = -1;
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
    // And what the studio's receiver holds (stored packets and decoded
    // blocks, at the packet's duration) against the delay it keeps.
    std::vector<double> receiveMs, receiveTargetMs;
};

// The program's reporter and studio while they run (for asking what the
// reporter's input and the studio's receiver hold).
std::weak_ptr<hosttest::Driver> programReporter, programStudio;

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

void SampleReceive(std::vector<double>* into, std::vector<double>* targetInto)
{
    const std::shared_ptr<hosttest::Driver> studio = programStudio.lock();
    if (!studio)
        return;
    studio->Send("receive");
    const QStringList fields = studio->WaitForFields(QStringLiteral("receive (-?\\d+) (-?\\d+)"), 2000);
    if (fields.size() == 3) {
        into->push_back(fields[1].toDouble() * double(kPacketNs) / 1e6);
        targetInto->push_back(fields[2].toDouble());
    }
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

double Median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One side's turn: a fresh start, its steady clicks and how it started.
struct Turn {
    bool started = false;
    // The first kClicksPerRound clicks sent from kSettleMs after the start
    // that reached the speaker, and how many of those sent it lost.
    std::vector<ClickMs> steady;
    int lost = 0;
    // Onsets heard whose code could not be read (a click cut by a gap).
    int unreadable = 0;
    // The first click heard of those sent after the start (ms; -1: none).
    double firstMs = -1;
};

// Runs `carry` (started here with the relay's port and the studio's, ended
// when it goes out of scope) from the moment it carries (the start) until
// the first kClicksPerRound clicks sent from kSettleMs after it are heard or
// can no longer be (a minute at most), and reads each click by its code.
Turn RunTurn(const testaudio::SourceRecorder& microphone, const testaudio::SourceRecorder& speaker,
             const std::function<std::shared_ptr<void>(int relayPort, int studioPort)>& carry,
             const std::function<void()>& sample)
{
    Turn turn;
    WireRelay relay;
    const int studioPort = hosttest::FreeTestPort();
    if (relay.Port() == 0 || studioPort == 0)
        return turn;
    relay.Start(studioPort);
    const size_t microphoneFrom = microphone.Size();
    const size_t speakerFrom = speaker.Size();
    const std::shared_ptr<void> running = carry(relay.Port(), studioPort);
    if (!running)
        return turn;
    turn.started = true;
    const int64_t start = Ns(Clock::now());
    const int64_t settled = start + int64_t(kSettleMs) * 1000000;
    const int64_t longest = int64_t(kLongestLatencyMs) * 1000000;
    std::vector<clickcode::Click> sent, heard;
    std::vector<int64_t> delays;
    // Reads both recordings again (every quarter of a second while waiting).
    auto read = [&] {
        sent = Clicks(microphone, microphoneFrom);
        sent.erase(std::remove_if(sent.begin(), sent.end(), [&](const clickcode::Click& c) { return c.at < start; }),
                   sent.end());
        heard = Clicks(speaker, speakerFrom);
        delays = clickcode::Match(sent, heard, longest);
    };
    // The index in `sent` of the last steady click measured, -1 before it was sent.
    auto lastSteady = [&]() -> long {
        long counted = 0;
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i].at >= settled && ++counted == kClicksPerRound)
                return long(i);
        return -1;
    };
    auto sampled = Clock::now();
    auto readAt = Clock::now();
    hosttest::WaitFor(
        [&] {
            if (Clock::now() - sampled >= std::chrono::seconds(1)) {
                sample();
                sampled = Clock::now();
            }
            if (Clock::now() < readAt)
                return false;
            readAt = Clock::now() + std::chrono::milliseconds(250);
            read();
            long last = lastSteady();
            if (last < 0)
                return false;
            // Done when every steady click is heard, or the last could no
            // longer be.
            bool all = true;
            for (long i = 0; i <= last; ++i)
                all = all && (sent[size_t(i)].at < settled || delays[size_t(i)] >= 0);
            return all || Ns(Clock::now()) > sent[size_t(last)].at + longest;
        },
        60000);
    read();
    const std::vector<int64_t> onWire = clickcode::Match(sent, relay.Clicks(), longest);
    const long last = lastSteady();
    auto ms = [](int64_t ns) { return double(ns) / 1e6; };
    for (size_t i = 0; i < sent.size() && (last < 0 || long(i) <= last); ++i) {
        if (delays[i] >= 0 && turn.firstMs < 0)
            turn.firstMs = ms(delays[i]);
        if (sent[i].at < settled)
            continue;
        if (delays[i] < 0) {
            ++turn.lost;
            continue;
        }
        ClickMs c{ms(delays[i]), -1, -1};
        if (onWire[i] >= 0 && onWire[i] < delays[i]) {
            c.reporter = ms(onWire[i]);
            c.studio = ms(delays[i] - onWire[i]);
        }
        turn.steady.push_back(c);
    }
    for (const clickcode::Click& c : heard)
        turn.unreadable += c.code < 0 ? 1 : 0;
    return turn;
}

// The two drivers on the audio system `system` (named as the device chooser
// names it): the studio listens, the reporter connects and transmits.
std::shared_ptr<void> RunDrivers(const QString& folder, const QString& system, int jitterMs, int relayPort,
                                 int studioPort)
{
    const QString phonebook = folder + QStringLiteral("/stations.csv");
    const QString header =
        QStringLiteral("profile,Server,Protocol,Encoder,Mode,Extra jitter buffer,Sample-rate\n\r");
    const QString rows = QStringLiteral("Studio,:%1,rtp,L16,mono,%3,%4\n\r"
                                        "Reporter,127.0.0.1:%2,rtp,L16,mono,%3,%4\n\r")
                             .arg(studioPort)
                             .arg(relayPort)
                             .arg(jitterMs)
                             .arg(kRate);
    if (!hosttest::WritePhonebook(phonebook, rows, header))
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
    programStudio = studio;
    return std::make_shared<std::pair<decltype(studio), decltype(reporter)>>(studio, reporter);
}

// The GStreamer pair with the same jitter latency, with the capture block
// and playback buffer given.
std::shared_ptr<void> RunGstreamer(const QString& folder, int jitterMs, int captureUs, int playbackUs, int relayPort,
                                   int studioPort)
{
    const std::string caps = "application/x-rtp,media=audio,clock-rate=48000,encoding-name=L16,channels=1";
    const std::vector<std::string> studio = {
        "gst-launch-1.0", "-q", "udpsrc", "address=127.0.0.1", "port=" + std::to_string(studioPort), "caps=" + caps, "!",
        "rtpjitterbuffer", "latency=" + std::to_string(jitterMs), "!", "rtpL16depay", "!", "audioconvert", "!",
        "pulsesink", "device=studio_speaker", "buffer-time=" + std::to_string(playbackUs),
        "latency-time=10000", "processing-deadline=0"};
    const std::vector<std::string> reporter = {
        "gst-launch-1.0", "-q", "pulsesrc", "device=click_mic", "buffer-time=" + std::to_string(2 * captureUs),
        "latency-time=" + std::to_string(captureUs), "!", "audio/x-raw,rate=48000,channels=1", "!",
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

// The four sides, each with its own way of carrying the clicks: the program
// with its default toolkit audio, the program with its Wasapi client in
// shared mode (its own capture thread, woken by the server, without the
// pacer), and the GStreamer pair on the sound-server buffers of each.
enum Side { kToolkit, kWasapi, kGstreamerToolkitBuffers, kGstreamerWasapiBuffers, kSides };
const char* const kSideNames[kSides] = {"program, toolkit audio", "program, Wasapi shared",
                                        "GStreamer L16, 20 ms capture / 107 ms playback",
                                        "GStreamer L16, 10 ms capture / 40 ms playback"};
const char* const kCounterNames[kSides] = {"toolkit", "wasapi", "gst107", "gst40"};
// Each program side against GStreamer on the same buffers; the Wasapi
// client also against GStreamer on the toolkit's (as it compares with
// GStreamer as the toolkit's users set it).
struct Comparison {
    Side side, gstreamer;
    const char* name;
};
const Comparison kComparisons[] = {
    {kToolkit, kGstreamerToolkitBuffers, "toolkit / GStreamer on the same buffers (20 / 107 ms)"},
    {kWasapi, kGstreamerWasapiBuffers, "Wasapi / GStreamer on the same buffers (10 / 40 ms)"},
    {kWasapi, kGstreamerToolkitBuffers, "Wasapi / GStreamer on the toolkit's buffers (20 / 107 ms)"},
};

std::shared_ptr<void> Carry(Side side, const QString& folder, int jitterMs, int relayPort, int studioPort)
{
    switch (side) {
    case kToolkit:
        return RunDrivers(folder, QStringLiteral("Standard Windows"), jitterMs, relayPort, studioPort);
    case kWasapi:
        return RunDrivers(folder, QStringLiteral("Wasapi"), jitterMs, relayPort, studioPort);
    case kGstreamerToolkitBuffers:
        return RunGstreamer(folder, jitterMs, kToolkitCaptureUs, kToolkitPlaybackUs, relayPort, studioPort);
    default:
        return RunGstreamer(folder, jitterMs, kWasapiCaptureUs, kWasapiPlaybackUs, relayPort, studioPort);
    }
}

struct SideResult {
    std::vector<ClickMs> clicks;
    double ms = 0;
    // Medians of the halves: the reporter's and the studio's.
    double reporterMs = 0, studioMs = 0;
    int lost = 0, unreadable = 0, rounds = 0;
    // Each round's first click after the start, and each round's latest
    // steady click less the round's median (what a start still held from
    // kSettleMs after it).
    std::vector<double> firstMs, heldAfterSettleMs;
    ServerHeld held;
};

struct Result {
    int jitterMs = 0;
    Microphone microphone = kPipeMicrophone;
    SideResult sides[kSides];
    // Each round's ratio of a comparison.
    std::vector<double> roundRatios[std::size(kComparisons)];
    std::string load;
};
std::vector<Result> results;

// Busy loops beside the benchmark on its cores (the cores this process may
// run on: start it under taskset to choose them), from main.
int busyLoops = 0;
std::atomic<bool> stopBusy{false};

std::string Cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::string cores;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cores += (cores.empty() ? "" : ",") + std::to_string(cpu);
    return cores;
}

void BM_MouthToEar(benchmark::State& state)
{
    if (std::system("gst-launch-1.0 --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("gst-launch-1.0 is not installed");
        return;
    }
    const int jitterMs = int(state.range(0));
    const Microphone microphoneKind = Microphone(state.range(1));
    QTemporaryDir folder;
    const std::string fifo = folder.filePath(QStringLiteral("click.fifo")).toStdString();
    testaudio::PulseServer server(Devices(microphoneKind, fifo));
    if (!server.ok()) {
        state.SkipWithError("the sound server did not start");
        return;
    }
    testaudio::PulseEnvironment environment(server);
    // The server answers before its pipe source has made the FIFO.
    struct stat fifoStatus {};
    if (microphoneKind == kPipeMicrophone &&
        !hosttest::WaitFor([&] { return stat(fifo.c_str(), &fifoStatus) == 0 && S_ISFIFO(fifoStatus.st_mode); },
                           20000)) {
        state.SkipWithError("the pipe source made no FIFO");
        return;
    }
    ClickFeeder feeder(microphoneKind, fifo);
    testaudio::SourceRecorder microphone("click_mic", kRate);
    testaudio::SourceRecorder speaker("studio_speaker.monitor", kRate);
    if (!hosttest::WaitFor([&] { return microphone.Running() && speaker.Running(); }, 20000)) {
        state.SkipWithError("the recordings did not start");
        return;
    }
    Result result;
    result.jitterMs = jitterMs;
    result.microphone = microphoneKind;
    result.load = benchsupport::LoadAverage();
    const std::string studioSpeaker = DeviceIndex(server, "sinks", "studio_speaker");
    const std::string clickMic = DeviceIndex(server, "sources", "click_mic");
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // Who goes first moves on from round to round, and from one
            // setting to the next.
            const int first = (round + jitterMs / 40 + int(microphoneKind)) % kSides;
            Turn turns[kSides];
            for (int turn = 0; turn < kSides; ++turn) {
                const Side side = Side((first + turn) % kSides);
                ServerHeld& held = result.sides[side].held;
                auto sample = [&] {
                    SampleHeld(server, "sink-inputs", "Sink: ", "Sink Latency:", studioSpeaker, &held.playbackMs);
                    SampleHeld(server, "source-outputs", "Source: ", "Source Latency:", clickMic, &held.captureMs);
                    if (side == kToolkit || side == kWasapi) {
                        SampleInput(&held.inputMs);
                        SampleReceive(&held.receiveMs, &held.receiveTargetMs);
                    }
                };
                turns[side] = RunTurn(
                    microphone, speaker,
                    [&](int relay, int studio) { return Carry(side, folder.path(), jitterMs, relay, studio); }, sample);
            }
            for (size_t c = 0; c < std::size(kComparisons); ++c) {
                const Turn& program = turns[kComparisons[c].side];
                const Turn& gstreamer = turns[kComparisons[c].gstreamer];
                if (!program.steady.empty() && !gstreamer.steady.empty())
                    result.roundRatios[c].push_back(Median(Field(program.steady, &ClickMs::total)) /
                                                    Median(Field(gstreamer.steady, &ClickMs::total)));
            }
            for (int side = 0; side < kSides; ++side) {
                SideResult& r = result.sides[side];
                const Turn& t = turns[side];
                if (!t.started)
                    continue;
                ++r.rounds;
                r.clicks.insert(r.clicks.end(), t.steady.begin(), t.steady.end());
                r.lost += t.lost;
                r.unreadable += t.unreadable;
                r.firstMs.push_back(t.firstMs);
                if (!t.steady.empty()) {
                    const std::vector<double> totals = Field(t.steady, &ClickMs::total);
                    r.heldAfterSettleMs.push_back(*std::max_element(totals.begin(), totals.end()) - Median(totals));
                }
            }
        }
        state.SetIterationTime(Median(Field(result.sides[kToolkit].clicks, &ClickMs::total)) / 1000.0);
    }
    for (SideResult& side : result.sides) {
        side.ms = Median(Field(side.clicks, &ClickMs::total));
        side.reporterMs = Median(Field(side.clicks, &ClickMs::reporter));
        side.studioMs = Median(Field(side.clicks, &ClickMs::studio));
    }
    result.load += " before, " + benchsupport::LoadAverage() + " after";
    for (int side = 0; side < kSides; ++side) {
        state.counters[std::string(kCounterNames[side]) + "_ms"] = result.sides[side].ms;
        state.counters[std::string(kCounterNames[side]) + "_clicks"] = double(result.sides[side].clicks.size());
    }
    for (const Comparison& c : kComparisons)
        if (result.sides[c.side].ms > 0 && result.sides[c.gstreamer].ms > 0)
            state.counters[std::string(kCounterNames[c.side]) + "_per_" + kCounterNames[c.gstreamer]] =
                result.sides[c.side].ms / result.sides[c.gstreamer].ms;
    results.push_back(result);
    if (result.sides[kGstreamerToolkitBuffers].ms <= 0 || result.sides[kToolkit].ms <= 0)
        state.SkipWithError("too few clicks arrived");
}
BENCHMARK(BM_MouthToEar)
    ->ArgsProduct({{20, 60, 100}, {kPipeMicrophone, kCardMicrophone}})
    ->ArgNames({"jitter", "cardmic"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::string List(const std::vector<double>& values)
{
    std::string text;
    char number[32];
    for (double v : values) {
        if (v < 0)
            snprintf(number, sizeof number, " -");
        else
            snprintf(number, sizeof number, " %.0f", v);
        text += number;
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // --busy-loops=N: N threads spinning beside the benchmark on its cores.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--busy-loops=", 13) == 0) {
            busyLoops = std::max(0, std::atoi(argv[i] + 13));
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    }
    std::vector<std::thread> loops;
    for (int i = 0; i < busyLoops; ++i)
        loops.emplace_back([] {
            volatile uint64_t spins = 0;
            while (!stopBusy.load(std::memory_order_relaxed))
                spins = spins + 1;
        });
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopBusy.store(true);
    for (std::thread& loop : loops)
        loop.join();
    for (const Result& r : results) {
        printf("mouth to ear, jitter %d ms, microphone: %s; cores %s, %d busy loops; load average %s\n", r.jitterMs,
               kMicrophoneNames[r.microphone], Cores().c_str(), busyLoops, r.load.c_str());
        for (int i = 0; i < kSides; ++i) {
            const SideResult& s = r.sides[i];
            printf("  %s: %.1f ms (median of %zu clicks in %d rounds, %d lost, %d onsets unreadable); the reporter's "
                   "half (microphone to wire) %.1f ms, the studio's half (wire to speaker) %.1f ms\n",
                   kSideNames[i], s.ms, s.clicks.size(), s.rounds, s.lost, s.unreadable, s.reporterMs, s.studioMs);
            printf("    first click after each start (ms):%s; from %d s after each start, the latest click over the "
                   "round's median (ms):%s\n",
                   List(s.firstMs).c_str(), kSettleMs / 1000, List(s.heldAfterSettleMs).c_str());
            printf("    held by the sound server (median of samples): the studio's playback %.1f ms, the reporter's "
                   "capture %.1f ms",
                   Median(s.held.playbackMs), Median(s.held.captureMs));
            if (i == kToolkit || i == kWasapi)
                printf("; held back from the air by the reporter's input %.1f ms; held by the studio's receiver "
                       "%.1f ms (largest sample %.1f ms), its target %.1f ms",
                       Median(s.held.inputMs), Median(s.held.receiveMs),
                       s.held.receiveMs.empty() ? 0.0
                                                : *std::max_element(s.held.receiveMs.begin(), s.held.receiveMs.end()),
                       Median(s.held.receiveTargetMs));
            printf("\n");
        }
        for (size_t c = 0; c < std::size(kComparisons); ++c) {
            const Comparison& comparison = kComparisons[c];
            const SideResult& program = r.sides[comparison.side];
            const SideResult& gstreamer = r.sides[comparison.gstreamer];
            if (program.ms <= 0 || gstreamer.ms <= 0)
                continue;
            printf("  %s: %.2f, rounds:", comparison.name, program.ms / gstreamer.ms);
            for (double ratio : r.roundRatios[c])
                printf(" %.2f", ratio);
            printf("\n");
        }
    }
    return 0;
}
