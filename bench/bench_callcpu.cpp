// A live Opus call, the program against one GStreamer process doing the same
// whole call, both measured from outside in the same run on the same sound
// server.
// The built program is started on a virtual X display of its own (the
// benchmark runs itself again under tests/support/xdisplay.sh) with a scratch
// HOME and XDG folders, as a new user's, and a private PulseAudio server as
// its sound server: a 440 Hz tone as the microphone (played into a null
// sink whose monitor is the input: it hands over the blocks the program asks
// for, as a sound card does), a null sink as the speakers. A second start
// hands it a "zuvo:" link to a listening host driver on loopback (the
// studio: Opus Audio, mono, 48 kHz, 64 kbit/s, 20 ms frames, 100 ms jitter
// buffer); the call offer is answered with a click on its Call button (as a
// user would, through xdotool), and the studio, once it hears the reporter,
// transmits its own 1 kHz tone back: the program captures, encodes and sends
// its microphone, and receives, decodes and plays the studio's return.
// The peer does the same call in one process on the same server:
//   gst-launch-1.0 pulsesrc device=microphone ! opusenc ! rtpopuspay ! udpsink sync=false
//                  udpsrc ! rtpjitterbuffer latency=100 ! rtpopusdepay ! opusdec ! pulsesink device=speakers
// (48 kHz mono, 64 kbit/s constrained VBR as the program's encoder, 20 ms
// frames; the program's sound-server buffers: 20 ms capture blocks, a
// 5120-frame playback buffer written 20 ms at a time; processing-deadline=0
// on both sinks), against a GStreamer studio of its own that sends the same
// Opus stream back (that studio is not measured, as the program's host driver
// is not). The reporter's receiving thread waking for the return's packets,
// and its playback stream on the server, show the return arrives, before and
// after the measuring.
// Both calls run at once; over each measuring window the nanoseconds on CPU
// and the wake-ups (voluntary context switches) of every thread of each of
// the two processes (/proc/<pid>/task/*) are read, and the ratio program /
// GStreamer is a pair. Reported: the median, min and max of the pairs'
// ratios, per cent of one core and wake-ups a second of each, both
// processes thread by thread, the studio's host driver thread by thread
// (measured over the same windows, outside the ratios: it is the other
// program process of the call), and the machine's load (load average and
// the share of all cores busy over the windows).
// Here, on two cores (three runs, load 1.8 to 6.8): the program 3.4 to
// 4.8 % of a core and 414 to 443 wake-ups/s, GStreamer 3.8 to 4.7 % and 420
// to 426 (CPU 0.84 to 0.94 of GStreamer's, wake-ups 0.95 to 1.05). The
// program's wake-ups a second: its main thread 117 to 132 (the toolkit's
// capture and playback timers, 50 each, with the level meter's 30 ms, the
// call poll's 100 ms and the clock's 200 ms folded in), the toolkit's sound
// server thread 196 to 211 (its device-list connection beside it sleeps),
// the encoder thread 50 (it wakes when a codec frame falls due, hands it on
// from the input pacer and encodes it; the pacer's own thread sleeps through
// the call) and the datagram thread 50 (one a return packet). Before the
// encoder thread ran the pacer's steps, the pacer's thread woke 50 times a
// second more, only to post the encoder: 488 to 500 wake-ups/s, 1.17 to 1.19
// of GStreamer's (load 4.6 to 7.0).
// ZUVO_CALLCPU_PROGRAMS (paths separated by ':') measures other builds in the
// same run, one after the other (an older build beside this one).
// ZUVO_CALLCPU_PERF=<file> records the program with perf (call graphs) over
// the windows, for `perf report -i <file>`.
// A benchmark: it measures and prints; it fails nothing. Skipped without
// Xvfb, xdotool, pulseaudio or gst-launch-1.0.
#include "bench/outsideprogram.h"
#include "tests/support/childprocess.h"
#include "tests/support/loopbackports.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using benchsupport::FieldAfter;
using benchsupport::OnPath;
using benchsupport::ProcessUsage;
using benchsupport::ReadAll;
using benchsupport::ReadUsage;
using benchsupport::UsageBetween;

using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr int kBitrate = 64000;
constexpr int kOpusAudioCodec = 20; // the codec table's "Opus Audio" row
constexpr int kJitterMs = 100;
// The program's toolkit audio: 20 ms capture blocks, a 5120-frame playback buffer.
constexpr int kCaptureBlockUs = 20000;
constexpr int kPlaybackBufferUs = int(5120LL * 1000000 / kRate);
constexpr int kSettleSeconds = 5;
constexpr int kWindowSeconds = 10;
constexpr int kPairs = 5;
// Each wait for the program, the studio or the peer: a machine under a load
// of 40 and more took over a minute to show the program's window.
constexpr int kWaitSeconds = 240;
// Set for the run under xdisplay.sh, whose DISPLAY is then this benchmark's own.
constexpr const char* kOwnDisplay = "ZUVO_CALLCPU_OWN_DISPLAY";

bool WaitUntil(const std::function<bool()>& condition, int seconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

// The output of a shell command.
std::string Output(const std::string& command)
{
    std::string text;
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, out)) > 0)
        text.append(buffer, got);
    pclose(out);
    return text;
}

// ---------------------------------------------------------------- usage from /proc

// All cores' busy and total jiffies, from /proc/stat's first line.
std::pair<long long, long long> MachineJiffies()
{
    std::stringstream line(ReadAll("/proc/stat"));
    std::string cpu;
    line >> cpu;
    long long value = 0, total = 0, idle = 0;
    for (int field = 0; field < 8 && line >> value; ++field) {
        total += value;
        if (field == 3 || field == 4) // idle, iowait
            idle += value;
    }
    return {total - idle, total};
}

// ---------------------------------------------------------------- the call

// A scratch HOME with XDG folders and a private PulseAudio server, removed at the end.
class Scratch {
public:
    Scratch()
    {
        char pattern[] = "/tmp/zuvo-callcpu-XXXXXX";
        if (mkdtemp(pattern))
            path_ = pattern;
        mkdir((path_ + "/run").c_str(), 0700);
        mkdir((path_ + "/pulse").c_str(), 0700);
    }
    ~Scratch()
    {
        if (!path_.empty())
            std::system(("rm -rf '" + path_ + "'").c_str());
    }
    std::string PulseServer() const { return "unix:" + path_ + "/pulse/native"; }
    std::vector<std::string> Environment(const std::string& display) const
    {
        return {"DISPLAY=" + display,
                "HOME=" + path_,
                "XDG_CONFIG_HOME=" + path_ + "/.config",
                "XDG_DATA_HOME=" + path_ + "/.local/share",
                "XDG_CACHE_HOME=" + path_ + "/.cache",
                "XDG_RUNTIME_DIR=" + path_ + "/run",
                "PULSE_SERVER=" + PulseServer(),
                "QT_QPA_PLATFORM=xcb"};
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

bool StartPulse(const Scratch& scratch, testsupport::ChildProcess& pulse)
{
    const std::string folder = scratch.Path() + "/pulse";
    std::ofstream script(folder + "/server.pa");
    script << "load-module module-native-protocol-unix socket=" << folder << "/native auth-anonymous=1\n"
           << "load-module module-null-sink sink_name=speakers rate=48000 "
              "sink_properties=device.description=Speakers\n"
           // The microphone: a 440 Hz tone played into a sink of its own,
           // whose monitor hands over the blocks its reader asks for, as a
           // sound card's input does (a sine source hands over seconds at
           // once).
           << "load-module module-null-sink sink_name=mic_feed rate=48000 "
              "sink_properties=device.description=MicFeed\n"
           << "load-module module-sine sink=mic_feed frequency=440\n"
           << "load-module module-remap-source source_name=microphone master=mic_feed.monitor "
              "source_properties=device.description=Microphone\n"
           << "load-module module-null-sink sink_name=studio_speaker rate=48000 "
              "sink_properties=device.description=StudioSpeaker\n"
           << "load-module module-sine-source source_name=studio_mic rate=48000 frequency=1000 "
              "source_properties=device.description=StudioMic\n"
           << "set-default-sink speakers\nset-default-source microphone\n";
    script.close();
    if (!pulse.Start({"pulseaudio", "--daemonize=no", "-n", "-F", folder + "/server.pa", "--exit-idle-time=-1",
                      "--use-pid-file=no", "--disallow-exit=yes", "--log-target=stderr"},
                     folder + "/pulse.log",
                     {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "PULSE_RUNTIME_PATH=" + folder + "/runtime",
                      "PULSE_STATE_PATH=" + folder + "/state"}))
        return false;
    const std::string info = "PULSE_SERVER=" + scratch.PulseServer() + " pactl info >/dev/null 2>&1";
    return WaitUntil([&] { return std::system(info.c_str()) == 0; }, 20);
}

// The studio: a host driver whose commands come through a named pipe and
// whose time-stamped lines land in a log.
class Studio {
public:
    bool Start(const Scratch& scratch, int port)
    {
        const std::string folder = scratch.Path() + "/studio";
        mkdir(folder.c_str(), 0700);
        log_ = folder + "/studio.log";
        const std::string phonebook = folder + "/studio.csv";
        std::ofstream(phonebook) << "profile,Server,User,Password,Protocol,Encoder,Mode,Bitrate,Extra jitter buffer\r\n"
                                 << "Studio,:" << port << ",,,rtp,Opus Audio,mono," << kBitrate << ",100\r\n";
        const std::string fifo = folder + "/commands";
        if (mkfifo(fifo.c_str(), 0600) != 0)
            return false;
        // Opened both ways: neither side blocks on the other's open.
        commands_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        if (commands_ < 0)
            return false;
        return process_.Start({"bash", "-c", "exec \"$0\" --phonebook \"$1\" --station Studio --input studio_mic "
                                             "--output studio_speaker < \"$2\"",
                               ZUVO_HOST_DRIVER, phonebook, fifo},
                              log_, {"PULSE_SERVER=" + scratch.PulseServer(), "QT_QPA_PLATFORM=offscreen"});
    }
    ~Studio()
    {
        if (commands_ >= 0)
            close(commands_);
    }
    void Send(const std::string& command)
    {
        const std::string line = command + "\n";
        if (write(commands_, line.data(), line.size()) != ssize_t(line.size()))
            std::fprintf(stderr, "studio: command not written\n");
    }
    // Where the lines stand: what comes after this is new.
    size_t Mark() const { return seen_; }
    // A line (without its time stamp) after the lines already matched, or
    // after an earlier mark, for lines of one event whose order is not fixed.
    bool WaitFor(const std::string& text, int seconds) { return WaitForSince(seen_, text, seconds); }
    bool WaitForSince(size_t mark, const std::string& text, int seconds)
    {
        return WaitUntil(
            [&] {
                std::istringstream lines(ReadAll(log_));
                std::string line;
                for (size_t index = 0; std::getline(lines, line); ++index) {
                    const size_t space = line.find(' ');
                    if (index >= mark && space != std::string::npos && line.compare(space + 1, text.size(), text) == 0) {
                        seen_ = std::max(seen_, index + 1);
                        return true;
                    }
                }
                return false;
            },
            seconds);
    }
    const std::string& Log() const { return log_; }
    testsupport::ChildProcess& Process() { return process_; }

private:
    testsupport::ChildProcess process_;
    std::string log_;
    int commands_ = -1;
    size_t seen_ = 0;
};

// The program's visible windows with that name.
std::vector<std::string> Windows(const std::string& display, const std::string& name)
{
    std::istringstream ids(Output("DISPLAY=" + display + " xdotool search --onlyvisible --class zuvolive 2>/dev/null"));
    std::vector<std::string> found;
    std::string id;
    while (ids >> id)
        if (Output("DISPLAY=" + display + " xdotool getwindowname " + id + " 2>/dev/null") == name + "\n")
            found.push_back(id);
    return found;
}

bool ClickAt(const std::string& display, const std::string& window, int x, int y)
{
    const std::string geometry = Output("DISPLAY=" + display + " xdotool getwindowgeometry --shell " + window);
    const long left = FieldAfter(geometry, "X=");
    const long top = FieldAfter(geometry, "Y=");
    const std::string click = "DISPLAY=" + display + " xdotool mousemove " + std::to_string(left + x) + " " +
                              std::to_string(top + y) + " click 1";
    return std::system(click.c_str()) == 0;
}

// Skips the run with `why`, and shows the end of each log for the reason.
void Skip(benchmark::State& state, const Scratch& scratch, const char* why)
{
    for (const char* log : {"program.log", "second.log", "studio/studio.log", "pulse/pulse.log"}) {
        const std::string text = ReadAll(scratch.Path() + "/" + log);
        std::fprintf(stderr, "--- %s (its end)\n%s\n", log, text.substr(text.size() > 2000 ? text.size() - 2000 : 0).c_str());
    }
    state.SkipWithError(why);
}

// The GStreamer call: the reporter (measured) and its studio, each one
// gst-launch-1.0 process, on the same server as the program.
class GstreamerCall {
public:
    bool Start(const Scratch& scratch)
    {
        const int studioPort = testsupport::FreeUdpPort();
        const int reporterPort = testsupport::FreeUdpPort();
        if (studioPort == 0 || reporterPort == 0 || studioPort == reporterPort)
            return false;
        const std::string caps =
            "caps=application/x-rtp,media=audio,clock-rate=48000,encoding-name=OPUS,payload=96";
        const std::string opus = "opusenc bitrate=" + std::to_string(kBitrate) + " frame-size=20 audio-type=generic";
        const std::vector<std::string> environment = {"PULSE_SERVER=" + scratch.PulseServer()};
        // The studio: a 1 kHz tone back, paced by its own clock; what it
        // hears goes to a port this process holds and drops.
        studioHears_ = std::make_unique<testsupport::UdpPortHold>(uint16_t(studioPort));
        if (!studioHears_->ok())
            return false;
        const std::string studio =
            "audiotestsrc is-live=true freq=1000 volume=0.5 ! audio/x-raw,rate=48000,channels=1 ! " + opus +
            " ! rtpopuspay ! udpsink host=127.0.0.1 port=" + std::to_string(reporterPort);
        const std::string reporter =
            "pulsesrc device=microphone buffer-time=" + std::to_string(2 * kCaptureBlockUs) +
            " latency-time=" + std::to_string(kCaptureBlockUs) +
            " ! audio/x-raw,rate=48000,channels=1 ! audioconvert ! " + opus +
            " ! rtpopuspay ! udpsink host=127.0.0.1 port=" + std::to_string(studioPort) +
            " sync=false processing-deadline=0 udpsrc address=127.0.0.1 port=" + std::to_string(reporterPort) + " " +
            caps + " ! rtpjitterbuffer latency=" + std::to_string(kJitterMs) +
            " ! rtpopusdepay ! opusdec ! audioconvert ! pulsesink device=speakers buffer-time=" +
            std::to_string(kPlaybackBufferUs) + " latency-time=" + std::to_string(kCaptureBlockUs) +
            " processing-deadline=0";
        return studio_.Start(Words(studio), scratch.Path() + "/gst-studio.log", environment) &&
               reporter_.Start(Words(reporter), scratch.Path() + "/gst-reporter.log", environment);
    }
    // The reporter receives the studio's return: its receiving thread wakes
    // for most of the 50 packets a second (looked at over a second), and its
    // playback stream is on the server.
    bool Playing(const Scratch& scratch) const
    {
        auto wakeups = [&] {
            const ProcessUsage usage = ReadUsage(reporter_.Pid());
            const auto thread = usage.byName.find(kReceivingThread);
            return thread == usage.byName.end() ? -1LL : thread->second.wakeups;
        };
        const long long before = wakeups();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long long after = wakeups();
        const std::string streams =
            Output("PULSE_SERVER=" + scratch.PulseServer() + " pactl list sink-inputs 2>/dev/null");
        return before >= 0 && after - before >= 25 &&
               streams.find("application.process.id = \"" + std::to_string(reporter_.Pid()) + "\"") !=
                   std::string::npos;
    }
    pid_t Pid() const { return reporter_.Pid(); }
    void Stop()
    {
        reporter_.Kill();
        studio_.Kill();
    }

private:
    static std::vector<std::string> Words(const std::string& pipeline)
    {
        std::vector<std::string> words = {"gst-launch-1.0", "-q"};
        std::istringstream split(pipeline);
        std::string word;
        while (split >> word)
            words.push_back(word);
        return words;
    }
    // GStreamer names a source's thread after the element and its pad.
    static constexpr const char* kReceivingThread = "udpsrc0:src";
    std::unique_ptr<testsupport::UdpPortHold> studioHears_;
    testsupport::ChildProcess studio_;
    testsupport::ChildProcess reporter_;
};

void BM_OpusCall(benchmark::State& state, const std::string& program)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("pulseaudio") || !OnPath("gst-launch-1.0")) {
        state.SkipWithError("Xvfb, xdotool, pulseaudio or gst-launch-1.0 is missing");
        return;
    }
    const char* display = std::getenv("DISPLAY");
    if (!std::getenv(kOwnDisplay) || !display || !*display) {
        state.SkipWithError("no virtual X display of its own");
        return;
    }
    Scratch scratch;
    testsupport::ChildProcess pulse;
    if (!StartPulse(scratch, pulse)) {
        Skip(state, scratch, "the sound server did not start");
        return;
    }
    const int port = testsupport::FreeUdpPort();
    Studio studio;
    if (port == 0 || !studio.Start(scratch, port)) {
        Skip(state, scratch, "the studio did not start");
        return;
    }
    studio.Send("connect");
    if (!studio.WaitFor("State 9", kWaitSeconds)) {
        Skip(state, scratch, "the studio never listened");
        return;
    }
    testsupport::ChildProcess app;
    if (!app.Start({program}, scratch.Path() + "/program.log", scratch.Environment(display))) {
        Skip(state, scratch, "the program did not start");
        return;
    }
    if (!WaitUntil([&] { return !Windows(display, "ZUVO LIVE SE").empty(); }, kWaitSeconds)) {
        Skip(state, scratch, "the main window never showed");
        return;
    }
    const std::vector<std::string> main = Windows(display, "ZUVO LIVE SE");
    // The link, handed to the running program by a second start.
    const std::string link = "zuvo:127.0.0.1:" + std::to_string(port) +
                             "?Name=Studio&Codec=" + std::to_string(kOpusAudioCodec) +
                             "&Bitrate=" + std::to_string(kBitrate) + "&Jitterbuffer=" + std::to_string(kJitterMs);
    testsupport::ChildProcess second;
    if (!second.Start({program, link}, scratch.Path() + "/second.log", scratch.Environment(display)) ||
        !second.Finish(kWaitSeconds)) {
        Skip(state, scratch, "the second start did not hand over the link");
        return;
    }
    std::vector<std::string> offer;
    WaitUntil(
        [&] {
            offer.clear();
            for (const std::string& window : Windows(display, "ZUVO LIVE SE"))
                if (std::find(main.begin(), main.end(), window) == main.end())
                    offer.push_back(window);
            return !offer.empty();
        },
        kWaitSeconds);
    // The Call button: the left one of the offer's two, at its foot. The
    // offer hides once pressed; a click that came before the dialog took
    // input is given again, as a user would.
    auto offerShown = [&] {
        const std::vector<std::string> shown = Windows(display, "ZUVO LIVE SE");
        return !offer.empty() && std::find(shown.begin(), shown.end(), offer.front()) != shown.end();
    };
    const size_t heard = studio.Mark();
    bool pressed = false;
    for (int attempt = 0; attempt < 5 && !pressed; ++attempt)
        pressed = offerShown() && ClickAt(display, offer.front(), 125, 118) &&
                  WaitUntil([&] { return !offerShown(); }, 5);
    if (!pressed) {
        Skip(state, scratch, "the call offer was not answered");
        return;
    }
    // The studio goes live on the reporter's first datagram and shows its
    // audio (both lines come of that datagram, in either order).
    if (!studio.WaitForSince(heard, "State 10", kWaitSeconds) ||
        !studio.WaitForSince(heard, "DrawLED 0", kWaitSeconds)) {
        Skip(state, scratch, "the studio never heard the reporter");
        return;
    }
    studio.Send("transmit on");
    if (!studio.WaitFor("transmit ok", kWaitSeconds)) {
        Skip(state, scratch, "the studio did not transmit");
        return;
    }
    GstreamerCall gstreamer;
    if (!gstreamer.Start(scratch)) {
        Skip(state, scratch, "the GStreamer call did not start");
        return;
    }
    if (!WaitUntil([&] { return gstreamer.Playing(scratch); }, kWaitSeconds)) {
        gstreamer.Stop();
        Skip(state, scratch, "the GStreamer call never played its return");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));

    testsupport::ChildProcess perf;
    const char* perfFile = std::getenv("ZUVO_CALLCPU_PERF");
    if (perfFile && *perfFile)
        perf.Start({"perf", "record", "-F", "499", "-g", "-o", perfFile, "-p", std::to_string(app.Pid())},
                   scratch.Path() + "/perf.log");
    std::vector<double> ratios, programPercent, gstPercent, wakeupRatios;
    double seconds = 0;
    ProcessUsage programUsed, gstUsed, studioUsed; // over all windows
    const auto machineBefore = MachineJiffies();
    const std::string loadBefore = benchsupport::LoadAverage();
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            // Read in turn, who first alternating, so neither side's window
            // is the shorter one every time.
            const bool programFirst = pair % 2 == 0;
            ProcessUsage programBefore, gstBefore, programAfter, gstAfter;
            const ProcessUsage studioBefore = ReadUsage(studio.Process().Pid());
            if (programFirst) {
                programBefore = ReadUsage(app.Pid());
                gstBefore = ReadUsage(gstreamer.Pid());
            } else {
                gstBefore = ReadUsage(gstreamer.Pid());
                programBefore = ReadUsage(app.Pid());
            }
            const auto start = Clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(kWindowSeconds));
            if (programFirst) {
                programAfter = ReadUsage(app.Pid());
                gstAfter = ReadUsage(gstreamer.Pid());
            } else {
                gstAfter = ReadUsage(gstreamer.Pid());
                programAfter = ReadUsage(app.Pid());
            }
            const double window = std::chrono::duration<double>(Clock::now() - start).count();
            benchsupport::AddUsage(&studioUsed, UsageBetween(studioBefore, ReadUsage(studio.Process().Pid())));
            const ProcessUsage programWindow = UsageBetween(programBefore, programAfter);
            const ProcessUsage gstWindow = UsageBetween(gstBefore, gstAfter);
            programPercent.push_back(100.0 * double(programWindow.cpuNs) / 1e9 / window);
            gstPercent.push_back(100.0 * double(gstWindow.cpuNs) / 1e9 / window);
            ratios.push_back(gstWindow.cpuNs > 0 ? double(programWindow.cpuNs) / double(gstWindow.cpuNs) : 0);
            wakeupRatios.push_back(gstWindow.wakeups > 0 ? double(programWindow.wakeups) / double(gstWindow.wakeups)
                                                         : 0);
            benchsupport::AddUsage(&programUsed, programWindow);
            benchsupport::AddUsage(&gstUsed, gstWindow);
            seconds += window;
        }
        state.SetIterationTime(seconds);
    }
    if (perf.Pid() > 0) {
        kill(perf.Pid(), SIGINT);
        perf.Finish(30);
    }
    const bool stillPlaying = gstreamer.Playing(scratch);
    const auto machineAfter = MachineJiffies();
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    auto middle = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double busy = double(machineAfter.first - machineBefore.first) /
                        double(std::max(1LL, machineAfter.second - machineBefore.second));
    state.counters["ratio_median"] = median;
    state.counters["ratio_min"] = sorted.front();
    state.counters["ratio_max"] = sorted.back();
    state.counters["wakeup_ratio_median"] = middle(wakeupRatios);
    state.counters["program_percent"] = middle(programPercent);
    state.counters["gstreamer_percent"] = middle(gstPercent);
    std::printf("%s: live Opus call (48 kHz mono, 64 kbit/s, 20 ms) against GStreamer's whole call in one process, "
                "%d pairs of %d s at once%s\n",
                program.c_str(), kPairs, kWindowSeconds,
                stillPlaying ? "" : " (GStreamer's return stopped playing meanwhile: its figures are not a call's)");
    std::printf("  CPU program / GStreamer: median %.2f (min %.2f, max %.2f); pairs:", median, sorted.front(),
                sorted.back());
    for (size_t i = 0; i < ratios.size(); ++i)
        std::printf(" %.2f (%.2f %% / %.2f %%)", ratios[i], programPercent[i], gstPercent[i]);
    std::printf("\n  program %.2f %% of a core, %.1f wake-ups/s; GStreamer %.2f %% of a core, %.1f wake-ups/s "
                "(wake-ups program / GStreamer: median %.2f)\n",
                middle(programPercent), double(programUsed.wakeups) / seconds, middle(gstPercent),
                double(gstUsed.wakeups) / seconds, middle(wakeupRatios));
    std::printf("  the program's threads:\n");
    benchsupport::PrintThreads(programUsed, seconds, "    ");
    std::printf("  GStreamer's threads:\n");
    benchsupport::PrintThreads(gstUsed, seconds, "    ");
    std::printf("  the studio's host driver (not compared): %.2f %% of a core, %.1f wake-ups/s; its threads:\n",
                100.0 * double(studioUsed.cpuNs) / 1e9 / seconds, double(studioUsed.wakeups) / seconds);
    benchsupport::PrintThreads(studioUsed, seconds, "    ");
    std::printf("  machine: %.0f %% of all %ld cores busy over the windows; load average before %s, after %s\n",
                100.0 * busy, sysconf(_SC_NPROCESSORS_ONLN), loadBefore.c_str(), benchsupport::LoadAverage().c_str());
    std::fflush(stdout);
    gstreamer.Stop();
    studio.Send("quit");
    studio.Process().Finish(10);
    app.Kill();
    pulse.Kill();
}

} // namespace

int main(int argc, char** argv)
{
    // Once more on a virtual X display of its own, with the same arguments.
    if (!benchsupport::RunOnOwnDisplay(argc, argv, kOwnDisplay, ZUVO_XDISPLAY_SCRIPT))
        return 1;
    for (const std::string& path : benchsupport::ProgramsToMeasure("ZUVO_CALLCPU_PROGRAMS", ZUVO_PROGRAM))
        benchmark::RegisterBenchmark(("BM_OpusCall/" + path).c_str(), BM_OpusCall, path)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
