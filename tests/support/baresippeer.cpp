/*
 * Runs baresip as a SIP test peer out of a scratch folder that it owns, and reads what the peer
 * leaves behind. Start picks free loopback ports and writes a sine WAV, a config and an account
 * into the folder. It then launches the process and polls its log until the log shows readiness or
 * a bind failure, retrying only on the latter. Command talks to the running peer over its TCP
 * control port, and Stop ends it; the destructor stops the peer before deleting the folder unless
 * keep_ is set. The WAV readers and the Goertzel helpers then measure whether the tone arrived in
 * a decoded recording.
 */
#include "tests/support/baresippeer.h"
#include "tests/support/loopbackports.h"
#include "tests/support/waitfor.h"

#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <cstdio>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// StartOnce polls the log every 20 ms for up to this long, which is at most 500 reads.
constexpr int kReadyTimeoutMs = 10000;
// A port found free can be taken before baresip binds it, so Start retries only when the log shows
// kBindFailed.
constexpr int kPortChoices = 5;
const char kReady[] = "baresip is ready.";
const char kBindFailed[] = "init failed";

// True when a bind to the port succeeds; the socket is closed at once, so the port is only probed
// and not held.
bool PortFree(int type, uint16_t port)
{
    uint16_t bound = 0;
    const int fd = BindLoopback(type, port, &bound);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// A SIP port free for UDP and TCP whose next TCP port (baresip's TLS
// listener) is free too; 0 when none was found.
uint16_t FreeSipPort()
{
    // The kernel picks a free TCP port; port < 65535 keeps port + 1 from wrapping in uint16_t, so
    // 65535 is skipped. Fifty misses give 0.
    for (int attempt = 0; attempt < 50; ++attempt) {
        uint16_t port = 0;
        const int fd = BindLoopback(SOCK_STREAM, 0, &port);
        if (fd < 0)
            return 0;
        close(fd);
        if (port < 65535 && PortFree(SOCK_DGRAM, port) && PortFree(SOCK_STREAM, uint16_t(port + 1)))
            return port;
    }
    return 0;
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a missing log simply matches
    // nothing.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A 16-bit WAV file of a sine at a quarter of full scale, the same in each
// of its channels.
bool WriteToneWav(const std::string& path, int hz, int rate, int seconds, int channels)
{
    // For example, 8000 Hz for 2 s in 2 channels gives 16000 frames of 4 bytes, so dataBytes is
    // 64000.
    const uint32_t frames = uint32_t(rate) * uint32_t(seconds);
    const uint32_t frameBytes = 2 * uint32_t(channels);
    const uint32_t dataBytes = frames * frameBytes;
    std::ofstream file(path, std::ios::binary);
    auto put32 = [&](uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    file.write("RIFF", 4);
    // 36 covers the header bytes after this field: "WAVE", the 8-byte fmt header, its 16-byte body
    // and the 8-byte data header.
    put32(36 + dataBytes);
    file.write("WAVEfmt ", 8);
    put32(16);
    // The fields are PCM format 1, then the channel count, the rate, bytes per second, bytes per
    // frame and 16 bits per sample.
    put16(1);
    put16(uint16_t(channels));
    put32(uint32_t(rate));
    put32(uint32_t(rate) * frameBytes);
    put16(uint16_t(frameBytes));
    put16(16);
    file.write("data", 4);
    put32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        // 8192 is a quarter of 32768. The int16_t to uint16_t cast keeps the bit pattern that
        // put16 writes, and every channel gets the same sample.
        const auto sample = uint16_t(int16_t(8192.0 * std::sin(2.0 * M_PI * hz * double(i) / rate)));
        for (int c = 0; c < channels; ++c)
            put16(sample);
    }
    return bool(file);
}

// FTW_DEPTH hands each folder to this callback after its contents, so remove sees an emptied
// directory; a nonzero return stops the walk.
int RemoveEntry(const char* path, const struct stat*, int, FTW*)
{
    return remove(path);
}

} // namespace

BaresipPeer::BaresipPeer(const std::string& folder) : folder_(folder) {}

BaresipPeer::~BaresipPeer()
{
    // The process is stopped first so that it no longer writes into the folder being deleted.
    Stop();
    if (!keep_ && !folder_.empty())
        nftw(folder_.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
}

bool BaresipPeer::Start(const BaresipOptions& options)
{
    for (int choice = 0; choice < kPortChoices; ++choice) {
        if (StartOnce(options))
            return true;
        if (Log().find(kBindFailed) == std::string::npos)
            return false; // not a port taken under our feet
    }
    return false;
}

bool BaresipPeer::StartOnce(const BaresipOptions& options)
{
    // A process left by an earlier failed attempt is ended before new ports are chosen.
    Stop();
    sipPort_ = FreeSipPort();
    uint16_t control = 0;
    // Binding port 0 and closing it learns a free control port; a failed bind leaves 0, and the
    // attempt then fails.
    const int fd = BindLoopback(SOCK_STREAM, 0, &control);
    if (fd >= 0)
        close(fd);
    controlPort_ = control;
    if (sipPort_ == 0 || controlPort_ == 0)
        return false;
    mkdir(folder_.c_str(), 0700);
    mkdir((folder_ + "/recordings").c_str(), 0700);
    const std::string tone = folder_ + "/tone.wav";
    if (!WriteToneWav(tone, options.toneHz, options.toneRate, options.toneSeconds, options.toneChannels))
        return false;
    {
        std::ofstream config(folder_ + "/config");
        config << "poll_method epoll\n"
               << "sip_listen " << options.address << ":" << sipPort_ << "\n"
               << "audio_source aufile," << tone << "\n"
               // Played sound goes nowhere; sndfile records what was decoded.
               << "audio_player aubridge,nowhere\naudio_alert aubridge,nowhere\n"
               << "module_path /usr/lib/baresip/modules\n"
               << "module g722.so\nmodule opus.so\nmodule l16.so\nmodule aufile.so\nmodule aubridge.so\nmodule sndfile.so\n"
               << (options.stunServer.empty() ? "" : "module stun.so\n")
               << "module_app account.so\nmodule_app menu.so\nmodule_app ctrl_tcp.so\n"
               << "ctrl_tcp_listen 127.0.0.1:" << controlPort_ << "\n"
               << "snd_path " << folder_ << "/recordings\n"
               << "rtp_ports 30000-30998\n";
        std::ofstream accounts(folder_ + "/accounts");
        // regint=0 does no registering. answermode follows answersByItself, and a STUN server adds
        // medianat and the server as well.
        accounts << "<sip:" << options.user << "@" << options.address << ">;regint=0;answermode="
                 << (options.answersByItself ? "auto" : "manual") << ";audio_codecs=" << options.codecs
                 << (options.stunServer.empty() ? "" : ";medianat=stun;stunserver=stun:" + options.stunServer) << "\n";
        std::ofstream(folder_ + "/contacts").close();
        // Both streams are still open here, so this catches failed writes as well as failed opens.
        if (!config || !accounts)
            return false;
    }
    address_ = options.address;
    // "ip netns exec" becomes baresip: the process id stays baresip's.
    std::vector<std::string> args = options.execPrefix;
    for (const std::string& arg : {std::string("baresip"), std::string("-f"), folder_, std::string("-t"),
                                   std::to_string(options.quitAfterSeconds)})
        args.push_back(arg);
    if (!options.dial.empty())
        args.insert(args.end(), {"-e", "/dial " + options.dial});
    if (!process_.Start(args, folder_ + "/log.txt"))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string log = Log();
        // A bind failure ends the wait at once so Start can retry with new ports.
        if (log.find(kBindFailed) != std::string::npos)
            return false;
        if (log.find(kReady) != std::string::npos) {
            // The control port opens with the modules, before "ready".
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string BaresipPeer::Address() const
{
    return "baresip@" + address_ + ":" + std::to_string(sipPort_);
}

bool BaresipPeer::Command(const std::string& command, const std::string& params)
{
    // The control socket is opened per command and closed before returning.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(controlPort_));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return false;
    }
    // Commands and parameters are the tests' own words: no quoting needed
    // beyond what a SIP URI holds.
    const std::string json =
        "{\"command\":\"" + command + "\",\"params\":\"" + params + "\",\"token\":\"zuvo\"}";
    const std::string message = std::to_string(json.size()) + ":" + json + ",";
    // MSG_NOSIGNAL makes a closed peer fail the send instead of raising SIGPIPE.
    bool done = send(fd, message.data(), message.size(), MSG_NOSIGNAL) == ssize_t(message.size());
    // Events may come before the answer; read until the response with our token.
    std::string replies;
    // With the 10 s receive timeout, a silent peer makes recv fail, which ends the loop with done
    // false.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const std::string answered = "\"response\":true";
    while (done && replies.find(answered) == std::string::npos) {
        char buffer[2048];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            done = false;
        else
            replies.append(buffer, size_t(got));
    }
    close(fd);
    // "ok" is searched only after the response marker, so an event that arrived earlier cannot
    // count as success.
    const size_t response = replies.find(answered);
    return done && response != std::string::npos &&
           replies.find("\"ok\":true", response) != std::string::npos;
}

bool BaresipPeer::WaitForLog(const std::string& text, int timeoutMs) const
{
    // Each poll rereads the whole log file.
    return testsupport::WaitUntilSleeping([&] { return Log().find(text) != std::string::npos; }, timeoutMs, 20);
}

std::string BaresipPeer::Log() const
{
    return ReadText(folder_ + "/log.txt");
}

std::string BaresipPeer::DecodedRecording() const
{
    std::string found;
    // Among names holding "dec" and ".wav", the greatest full path by string order wins, which is
    // the latest file under time-based names; the result is empty if none match or the folder is
    // missing.
    if (DIR* d = opendir((folder_ + "/recordings").c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // sndfile names each call's files by time, "-dec" for the decoded side.
            if (name.find("dec") != std::string::npos && name.find(".wav") != std::string::npos &&
                (found.empty() || folder_ + "/recordings/" + name > found))
                found = folder_ + "/recordings/" + name;
        }
        closedir(d);
    }
    return found;
}

void BaresipPeer::Stop()
{
    // Nothing runs when no process was started or it has already been reaped.
    if (process_.Pid() <= 0)
        return;
    // Its end signal hangs up and closes the recordings; a kill by its id
    // follows when it is still there after three seconds.
    kill(process_.Pid(), SIGTERM);
    process_.Finish(3.0);
}

// Chunks start at offset 12 after "RIFF", the size and "WAVE"; each takes its 8-byte header plus
// its size, padded to even. The rate sits 12 bytes into fmt, after the header, the format tag and
// the channel count; values above 1000000 give 0.
int ReadWavRate(const std::string& path)
{
    // The "fmt " chunk comes before the samples, within the file's first bytes.
    char head[512];
    std::ifstream file(path, std::ios::binary);
    file.read(head, sizeof head);
    const size_t length = size_t(file.gcount());
    if (length < 12 || std::memcmp(head, "RIFF", 4) != 0)
        return 0;
    size_t at = 12;
    while (at + 8 + 16 <= length) {
        uint32_t size = 0;
        std::memcpy(&size, head + at + 4, 4);
        if (std::memcmp(head + at, "fmt ", 4) == 0) {
            uint32_t rate = 0;
            std::memcpy(&rate, head + at + 12, 4);
            return rate <= 1000000 ? int(rate) : 0;
        }
        at += 8 + size_t(size) + (size & 1);
    }
    return 0;
}

// Only the first channel of each frame is kept, scaled by 32768 into [-1, 1). *rate stays
// untouched when there is no fmt chunk, and a channel count of 0 counts as 1.
std::vector<double> ReadWavMono(const std::string& path, int* rate)
{
    std::vector<double> out;
    const std::string bytes = ReadText(path);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0)
        return out;
    size_t at = 12;
    size_t channels = 1;
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        const std::string id = bytes.substr(at, 4);
        if (id == "fmt " && at + 8 + 16 <= bytes.size()) {
            uint16_t count = 0;
            uint32_t r = 0;
            std::memcpy(&count, &bytes[at + 10], 2);
            std::memcpy(&r, &bytes[at + 12], 4);
            channels = count ? count : 1;
            *rate = int(r);
        } else if (id == "data") {
            // A recording cut short says more than it holds: read what is there.
            const size_t end = std::min(bytes.size(), at + 8 + size_t(size));
            // The frame step is 2 * channels bytes, so stereo takes bytes 0-1 of every 4 and a
            // trailing partial frame is dropped.
            for (size_t i = at + 8; i + 2 * channels <= end; i += 2 * channels) {
                int16_t v = 0;
                std::memcpy(&v, &bytes[i], 2);
                out.push_back(v / 32768.0);
            }
            break;
        }
        at += 8 + size_t(size) + (size & 1);
    }
    return out;
}

namespace {

// Goertzel power at frequency over samples [begin, end), scaled so that a
// clean tone's equals its energy; the energy into *energy.
double TonePower(const double* begin, const double* end, double rate, double frequency, double* energy)
{
    // Goertzel uses coefficient 2cos(w) and ends with the squared magnitude of the bin at
    // frequency. For a sine of amplitude A over N samples that is about (A·N/2)², and times 2/N
    // gives A²·N/2, which is also its energy, so a clean tone's ratio is near 1.
    const double w = 2.0 * M_PI * frequency / rate;
    double s1 = 0, s2 = 0;
    *energy = 0;
    for (const double* v = begin; v != end; ++v) {
        const double s0 = *v + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        *energy += *v * *v;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return 2.0 * power / double(end - begin);
}

} // namespace

double ToneShare(const std::vector<double>& samples, double rate, double frequency)
{
    // Below 1000 samples the result is 0.
    if (samples.size() < 1000)
        return 0.0;
    double energy = 0;
    const double power = TonePower(samples.data(), samples.data() + samples.size(), rate, frequency, &energy);
    return energy > 0 ? power / energy : 0.0;
}

ToneHeard ToneInWindows(const std::vector<double>& samples, double rate, double frequency)
{
    ToneHeard heard;
    // Windows are 10 ms long, e.g. 80 samples at 8000 Hz, and a trailing partial window is
    // ignored.
    const size_t window = size_t(std::lround(rate / 100.0));
    if (window == 0 || samples.size() < window)
        return heard;
    double power = 0, energy = 0;
    size_t windows = 0, toned = 0, silent = 0;
    size_t missingFrom = 0;
    bool inMissing = false;
    auto noteMissing = [&](size_t to) {
        char span[48];
        snprintf(span, sizeof span, "%s%.2f-%.2f", heard.missing.empty() ? "" : " ", double(missingFrom) / rate,
                 double(to) / rate);
        heard.missing += span;
    };
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        double e = 0;
        const double p = TonePower(samples.data() + at, samples.data() + at + window, rate, frequency, &e);
        power += p;
        energy += e;
        ++windows;
        // A window holds the tone when more than half its energy is at frequency; a silent window
        // counts as missing too.
        const bool tone = e > 0 && p > 0.5 * e;
        if (tone)
            ++toned;
        if (e == 0)
            ++silent;
        // A gap opens at its first non-tone window and is written in seconds when the tone
        // returns. At 8000 Hz, samples 160 to 400 give "0.02-0.05", and a gap still open at the
        // end closes at the last full window.
        if (!tone && !inMissing)
            missingFrom = at;
        else if (tone && inMissing)
            noteMissing(at);
        inMissing = !tone;
    }
    if (inMissing)
        noteMissing(windows * window);
    // share compares the tone power with the energy over all windows; windows and silent are
    // fractions of the windows counted.
    heard.share = energy > 0 ? power / energy : 0.0;
    heard.windows = double(toned) / double(windows);
    heard.silent = double(silent) / double(windows);
    return heard;
}

} // namespace testsupport
