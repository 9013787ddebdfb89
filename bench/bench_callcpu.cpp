// The program's CPU in a live Opus call against the bare codec calls that call
// makes, both measured from outside the process in the same run.
// The built program is started on a virtual X display of its own (the
// benchmark runs itself again under tests/support/xdisplay.sh) with a scratch
// HOME and XDG folders, as a new user's, and a private PulseAudio server as
// its sound server: a 440 Hz tone as the microphone (played into a null
// sink whose monitor is the input: it hands over the blocks the program asks
// for, as a sound card does), a null sink as the speakers. A second start
// hands it a "zuvo:" link to a listening host driver on loopback (the
// studio: Opus Audio, mono, 48 kHz, 64 kbit/s, 20 ms frames); the call
// offer is answered with a click on its Call button (as a user would,
// through xdotool), and the studio, once it hears the reporter,
// transmits its own 1 kHz tone back: the program encodes and sends its
// microphone and receives and decodes the studio's return, and plays it.
// The bare work, a process of its own (this benchmark again, with
// --bare-opus): libopus encodes 20 ms of a 440 Hz sine (48 kHz, mono,
// OPUS_APPLICATION_AUDIO, 64 kbit/s VBR, the library's default complexity, as
// the program's encoder is set up), sends it behind a 12-byte RTP header on
// a connected loopback UDP socket, receives that datagram on the same socket
// and decodes it, paced every 20 ms on the monotonic clock. The socket send
// and receive are counted as part of the bare work: a call cannot do without
// one of each per frame.
// Both run side by side; over each measuring window the nanoseconds on CPU of
// all threads of each process (/proc/<pid>/task/*/schedstat) are read, and
// the ratio program / bare is a pair. Reported: the median, min and max of
// the pairs' ratios, per cent of one core of each, wake-ups per second, the
// program's threads by name (CPU and wake-ups), and the machine's load
// (load average and the share of all cores busy over the windows).
// ZUVO_CALLCPU_PROGRAMS (paths separated by ':') measures other builds in the
// same run, one after the other (an older build beside this one).
// ZUVO_CALLCPU_PERF=<file> records the program with perf (call graphs) over
// the windows, for `perf report -i <file>`.
// A benchmark: it measures and prints; it fails nothing. Skipped without
// Xvfb, xdotool or pulseaudio.
#include "bench/outsideprogram.h"
#include "tests/support/childprocess.h"
#include "tests/support/loopbackports.h"

#include <benchmark/benchmark.h>
#include <opus/opus.h>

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
using benchsupport::ReadAll;

using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr int kFrame = 960; // 20 ms
constexpr int kBitrate = 64000;
constexpr int kOpusAudioCodec = 20; // the codec table's "Opus Audio" row
constexpr int kSettleSeconds = 5;
constexpr int kWindowSeconds = 10;
constexpr int kPairs = 5;
constexpr int kWaitSeconds = 60;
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

// ---------------------------------------------------------------- the bare work

int RunBareOpus()
{
    int error = OPUS_OK;
    OpusEncoder* encoder = opus_encoder_create(kRate, 1, OPUS_APPLICATION_AUDIO, &error);
    if (!encoder || error != OPUS_OK)
        return 1;
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(kBitrate));
    opus_encoder_ctl(encoder, OPUS_SET_VBR(1));
    opus_encoder_ctl(encoder, OPUS_SET_DTX(0));
    opus_encoder_ctl(encoder, OPUS_SET_PACKET_LOSS_PERC(0));
    OpusDecoder* decoder = opus_decoder_create(kRate, 1, &error);
    if (!decoder || error != OPUS_OK)
        return 1;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 1;
    // One second of the tone, as the microphone gives it.
    std::vector<opus_int16> tone(kRate);
    for (int i = 0; i < kRate; ++i)
        tone[size_t(i)] = opus_int16(std::lround(16384.0 * std::sin(2.0 * M_PI * 440.0 * i / kRate)));
    std::vector<opus_int16> decoded(kFrame);
    unsigned char datagram[12 + 1500];
    unsigned char received[sizeof datagram];
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int frame = 0;; ++frame) {
        const opus_int16* pcm = tone.data() + (frame % (kRate / kFrame)) * kFrame;
        const int bytes = opus_encode(encoder, pcm, kFrame, datagram + 12, 1500);
        if (bytes > 0) {
            datagram[0] = 0x80;
            datagram[1] = 96;
            datagram[2] = uint8_t(sequence >> 8);
            datagram[3] = uint8_t(sequence);
            for (int i = 0; i < 4; ++i)
                datagram[4 + i] = uint8_t(timestamp >> (24 - 8 * i));
            std::memset(datagram + 8, 0x5a, 4);
            ++sequence;
            timestamp += kFrame;
            if (send(fd, datagram, size_t(12 + bytes), 0) == 12 + bytes) {
                const ssize_t got = recv(fd, received, sizeof received, 0);
                if (got > 12)
                    opus_decode(decoder, received + 12, opus_int32(got - 12), decoded.data(), kFrame, 0);
            }
        }
        next.tv_nsec += 20000000;
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}

// ---------------------------------------------------------------- usage from /proc

struct ThreadUsage {
    long long cpuNs = 0;
    long long wakeups = 0; // voluntary context switches
    int count = 0;         // threads of that name
};

struct Usage {
    long long cpuNs = 0;
    long long wakeups = 0;
    std::map<std::string, ThreadUsage> byName; // threads by their name, the main thread apart
};

Usage Read(pid_t pid)
{
    Usage usage;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(base.c_str());
    if (!tasks)
        return usage;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = base + "/" + entry->d_name;
        std::string name = ReadAll(task + "/comm");
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        if (std::atoi(entry->d_name) == pid)
            name += " (main)";
        const long long ns = std::atoll(ReadAll(task + "/schedstat").c_str());
        const long long wakeups = FieldAfter(ReadAll(task + "/status"), "voluntary_ctxt_switches:");
        usage.cpuNs += ns;
        usage.wakeups += wakeups;
        ThreadUsage& named = usage.byName[name];
        named.cpuNs += ns;
        named.wakeups += wakeups;
        ++named.count;
    }
    closedir(tasks);
    return usage;
}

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

std::string Percent(long long ns, double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 100.0 * double(ns) / 1e9 / seconds);
    return text;
}

void BM_OpusCall(benchmark::State& state, const std::string& program)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("pulseaudio")) {
        state.SkipWithError("Xvfb, xdotool or pulseaudio is missing");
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
                             "&Bitrate=" + std::to_string(kBitrate) + "&Jitterbuffer=100";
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
    testsupport::ChildProcess bare;
    if (!bare.Start({testsupport::ThisProgram(), "--bare-opus"}, scratch.Path() + "/bare.log")) {
        Skip(state, scratch, "the bare codec process did not start");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));

    testsupport::ChildProcess perf;
    const char* perfFile = std::getenv("ZUVO_CALLCPU_PERF");
    if (perfFile && *perfFile)
        perf.Start({"perf", "record", "-F", "499", "-g", "-o", perfFile, "-p", std::to_string(app.Pid())},
                   scratch.Path() + "/perf.log");
    std::vector<double> ratios, programPercent, barePercent;
    double programWakeups = 0, bareWakeups = 0, seconds = 0;
    std::map<std::string, ThreadUsage> threads; // over all windows
    const auto machineBefore = MachineJiffies();
    const std::string loadBefore = ReadAll("/proc/loadavg");
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            const Usage programBefore = Read(app.Pid());
            const Usage bareBefore = Read(bare.Pid());
            const auto start = Clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(kWindowSeconds));
            const Usage programAfter = Read(app.Pid());
            const Usage bareAfter = Read(bare.Pid());
            const double window = std::chrono::duration<double>(Clock::now() - start).count();
            const double programNs = double(programAfter.cpuNs - programBefore.cpuNs);
            const double bareNs = double(bareAfter.cpuNs - bareBefore.cpuNs);
            programPercent.push_back(100.0 * programNs / 1e9 / window);
            barePercent.push_back(100.0 * bareNs / 1e9 / window);
            ratios.push_back(bareNs > 0 ? programNs / bareNs : 0);
            programWakeups += double(programAfter.wakeups - programBefore.wakeups);
            bareWakeups += double(bareAfter.wakeups - bareBefore.wakeups);
            seconds += window;
            for (const auto& [name, after] : programAfter.byName) {
                const auto before = programBefore.byName.find(name);
                ThreadUsage& sum = threads[name];
                sum.cpuNs += after.cpuNs - (before == programBefore.byName.end() ? 0 : before->second.cpuNs);
                sum.wakeups += after.wakeups - (before == programBefore.byName.end() ? 0 : before->second.wakeups);
                sum.count = after.count;
            }
        }
        state.SetIterationTime(seconds);
    }
    if (perf.Pid() > 0) {
        kill(perf.Pid(), SIGINT);
        perf.Finish(30);
    }
    const auto machineAfter = MachineJiffies();
    const std::string loadAfter = ReadAll("/proc/loadavg");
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
    state.counters["program_percent"] = middle(programPercent);
    state.counters["bare_percent"] = middle(barePercent);
    std::printf("%s: live Opus call (48 kHz mono, 64 kbit/s, 20 ms), %d pairs of %d s\n", program.c_str(), kPairs,
                kWindowSeconds);
    std::printf("  program / bare codec calls: median %.2f (min %.2f, max %.2f); pairs:", median, sorted.front(),
                sorted.back());
    for (size_t i = 0; i < ratios.size(); ++i)
        std::printf(" %.2f (%.2f %% / %.2f %%)", ratios[i], programPercent[i], barePercent[i]);
    std::printf("\n  program %.2f %% of a core, %.1f wake-ups/s; bare %.2f %% of a core, %.1f wake-ups/s\n",
                middle(programPercent), programWakeups / seconds, middle(barePercent), bareWakeups / seconds);
    std::vector<std::pair<std::string, ThreadUsage>> byCpu(threads.begin(), threads.end());
    std::sort(byCpu.begin(), byCpu.end(),
              [](const auto& a, const auto& b) { return a.second.cpuNs > b.second.cpuNs; });
    std::printf("  the program's threads (%% of a core, wake-ups/s):\n");
    for (const auto& [name, usage] : byCpu)
        if (usage.cpuNs > 0 || usage.wakeups > 0)
            std::printf("    %-22s x%d  %6s %%  %7.1f/s\n", name.c_str(), usage.count,
                        Percent(usage.cpuNs, seconds).c_str(), double(usage.wakeups) / seconds);
    std::printf("  machine: %.0f %% of all %ld cores busy over the windows; load average before %s  after %s",
                100.0 * busy, sysconf(_SC_NPROCESSORS_ONLN), loadBefore.substr(0, loadBefore.find('\n')).c_str(),
                loadAfter.c_str());
    std::fflush(stdout);
    bare.Kill();
    studio.Send("quit");
    studio.Process().Finish(10);
    app.Kill();
    pulse.Kill();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-opus") == 0)
        return RunBareOpus();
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
