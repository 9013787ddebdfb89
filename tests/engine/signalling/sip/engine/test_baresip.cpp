// Calls with baresip on 127.0.0.1, both ways, with audio both ways: the
// engine sends a 1 kHz tone and must hear baresip's 700 Hz tone; baresip's
// recording of what it decoded from us must hold the 1 kHz tone. The test
// stands in for the host: one media socket, the send callback writing to the
// peer from the SDP, and one thread that hands received datagrams to the
// engine and runs the audio in and out every 10 ms.
#include "sipprun.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/livelib.h"
#include "engine/signalling/sipport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace siptest;

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 480;               // 10 ms
constexpr double kOwnTone = 1000.0;       // what we send
constexpr double kPeerTone = 700.0;       // what baresip sends

// The media socket and the peer it sends to (set by the test's "host").
int gMediaSocket = -1;
std::atomic<uint32_t> gPeerAddress{0};
std::atomic<int> gPeerPort{0};
std::atomic<int> gSent{0};

int SendToPeer(const char* data, int32_t length, EngineSettings*)
{
    const int port = gPeerPort.load();
    if (gMediaSocket < 0 || port <= 0)
        return length;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = gPeerAddress.load();
    to.sin_port = htons(uint16_t(port));
    sendto(gMediaSocket, data, size_t(length), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    gSent++;
    return length;
}

// Relative strength of a frequency in a signal (Goertzel power over total power).
double ToneShare(const std::vector<double>& x, double rate, double frequency)
{
    if (x.size() < 1000)
        return 0.0;
    const double w = 2.0 * M_PI * frequency / rate;
    double s1 = 0, s2 = 0, energy = 0;
    for (double v : x) {
        const double s0 = v + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += v * v;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return energy > 0 ? 2.0 * power / (double(x.size()) * energy) : 0.0;
}

// The mono samples of a 16-bit PCM WAV file, and its rate.
std::vector<double> ReadWav(const std::string& path, int* rate)
{
    std::vector<double> out;
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return out;
    size_t at = 12;
    int channels = 1;
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        const std::string id(&bytes[at], 4);
        if (id == "fmt " && at + 8 + 16 <= bytes.size()) {
            uint16_t ch = 0;
            uint32_t r = 0;
            std::memcpy(&ch, &bytes[at + 10], 2);
            std::memcpy(&r, &bytes[at + 12], 4);
            channels = ch ? ch : 1;
            *rate = int(r);
        } else if (id == "data") {
            const size_t end = std::min(bytes.size(), at + 8 + size_t(size));
            for (size_t i = at + 8; i + 2 * size_t(channels) <= end; i += 2 * size_t(channels)) {
                int16_t v = 0;
                std::memcpy(&v, &bytes[i], 2);
                out.push_back(v / 32768.0);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

class Baresip {
public:
    Baresip(const std::string& codec, int sipPort, const std::string& dial)
    {
        char cwd[4096];
        dir_ = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/baresip_" + std::to_string(sipPort);
        mkdir(dir_.c_str(), 0700);
        mkdir((dir_ + "/dump").c_str(), 0700);
        const std::string tone = dir_ + "/tone.wav";
        const std::string rate = codec.find("16000") != std::string::npos ? "16000" : "48000";
        std::system(("sox -n -r " + rate + " -c 1 -b 16 " + tone + " synth 10 sine 700 >/dev/null 2>&1").c_str());
        std::ofstream config(dir_ + "/config");
        config << "poll_method epoll\nsip_listen 127.0.0.1:" << sipPort << "\naudio_source aufile," << tone
               << "\naudio_player aubridge,x\naudio_alert aubridge,x\nmodule_path /usr/lib/baresip/modules\n"
               << "module stdio.so\nmodule g722.so\nmodule l16.so\nmodule aufile.so\nmodule aubridge.so\n"
               << "module sndfile.so\nmodule_app account.so\nmodule_app menu.so\nsnd_path " << dir_ << "/dump\n"
               << "rtp_ports 30000-30100\n";
        config.close();
        std::ofstream accounts(dir_ + "/accounts");
        accounts << "<sip:baresip@127.0.0.1>;regint=0;answermode=auto;audio_codecs=" << codec << "\n";
        accounts.close();
        std::ofstream(dir_ + "/contacts").close();
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            const int log = open((dir_ + "/log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(null, 0);
            dup2(log, 1);
            dup2(log, 2);
            if (dial.empty())
                execlp("baresip", "baresip", "-f", dir_.c_str(), "-t", "15", static_cast<char*>(nullptr));
            else
                execlp("baresip", "baresip", "-f", dir_.c_str(), "-t", "15", "-e", ("/dial " + dial).c_str(),
                       static_cast<char*>(nullptr));
            _exit(127);
        }
        SleepMs(500);
    }
    ~Baresip()
    {
        Stop();
        if (!::testing::Test::HasFailure())
            std::system(("rm -rf " + dir_).c_str());   // kept for reading when a check failed
    }
    void Stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            const int64_t end = MonotonicMs() + 3000;
            while (waitpid(pid_, nullptr, WNOHANG) == 0 && MonotonicMs() < end)
                SleepMs(20);
            if (waitpid(pid_, nullptr, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
            pid_ = -1;
        }
    }
    // The recording of what baresip decoded from us.
    std::string DecodedDump() const
    {
        std::string found;
        if (DIR* d = opendir((dir_ + "/dump").c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.find("dec") != std::string::npos && name.find(".wav") != std::string::npos)
                    found = dir_ + "/dump/" + name;
            }
            closedir(d);
        }
        return found;
    }
    std::string Log() const
    {
        std::ifstream file(dir_ + "/log.txt");
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

private:
    pid_t pid_ = -1;
    std::string dir_;
};

struct Host {
    LiveLib* cell = nullptr;
    EngineSettings settings;
    std::string server;
    int mediaPort = 0;
    int channels = 1;            // of the captured blocks; the settings' field is the GUI thread's
    std::atomic<bool> running{false};
    std::atomic<bool> transmit{false};
    std::thread media;
    std::vector<double> heard;   // left channel of the engine's output, written by the media thread

    Host(const std::string& destination, int32_t codec, int32_t channelCount)
        : server(destination), channels(channelCount)
    {
        gMediaSocket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(gMediaSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        getsockname(gMediaSocket, reinterpret_cast<sockaddr*>(&a), &len);
        mediaPort = ntohs(a.sin_port);
        fcntl(gMediaSocket, F_SETFL, O_NONBLOCK);
        gPeerPort = 0;
        gSent = 0;

        settings.protocol = ProtocolSip;
        settings.codec = codec;
        settings.channels = channelCount;
        settings.sampleRate = kRate;
        settings.bitrate = codec == CodecG722 ? 64000 : 768000;
        settings.inputRate = kRate;
        settings.outputRate = kRate;
        settings.outputChannels = 2;
        settings.latencyMs = 0;
        settings.jitterMs = 60;
        settings.meterReleaseMs = 300;
        settings.sendCallback = &SendToPeer;
        settings.server = server.c_str();
        settings.user = "";
        settings.password = "";
        settings.userAgent = "ZUVO LIVE SE baresip test";
        settings.bindAddress = "127.0.0.1";
        settings.remotePort = mediaPort;   // the local media port, as the host hands it over
        LiveLibStart(&cell);
        LiveLibApplySettings(&cell, &settings);
        LiveLibSetOutputGain(&cell, -150.0);   // no local monitor in the output
        running = true;
        media = std::thread([this] { MediaLoop(); });
    }
    ~Host()
    {
        StopMedia();
        LiveLibConnectOff(&cell);
        LiveLibEnd(&cell);
        close(gMediaSocket);
        gMediaSocket = -1;
    }
    // Ends the media thread; what it heard may be read after this.
    void StopMedia()
    {
        running = false;
        if (media.joinable())
            media.join();
    }
    // The host's part of going live: send to the peer's SDP address.
    void GoLive()
    {
        in_addr address{};
        inet_pton(AF_INET, settings.remoteAddress, &address);
        gPeerAddress = address.s_addr;
        gPeerPort = settings.remotePort.load();
        transmit = true;
    }
    int32_t WaitFor(int32_t type, int timeoutMs = 5000)
    {
        const int64_t end = MonotonicMs() + timeoutMs;
        while (MonotonicMs() < end) {
            const char* text = nullptr;
            const int32_t code = LiveLibPoll(&cell, &text);
            if (code != -1 && (code & 0xFFFF) == type)
                return code;
            if (code == -1)
                SleepMs(10);
        }
        return -1;
    }
    void MediaLoop()
    {
        std::vector<int32_t> in(kBlock * 2);
        std::vector<int32_t> out(kBlock * 2);
        uint8_t datagram[2048];
        int64_t phase = 0;
        int64_t next = MonotonicMs();
        while (running) {
            ssize_t n;
            while ((n = recv(gMediaSocket, datagram, sizeof datagram, 0)) > 0)
                LiveLibReceiveDatagram(&cell, datagram, int32_t(n));
            const int ch = channels;
            for (int i = 0; i < kBlock; ++i, ++phase) {
                const int32_t v = int32_t(8000.0 * std::sin(2.0 * M_PI * kOwnTone * double(phase) / kRate));
                for (int c = 0; c < ch; ++c)
                    in[size_t(i * ch + c)] = v * 65536;
            }
            LiveLibAudioIn(&cell, in.data(), kBlock, transmit ? 1 : 0);
            LiveLibAudioOut(&cell, out.data(), kBlock);
            if (transmit)
                for (int i = 0; i < kBlock; ++i)
                    heard.push_back(out[size_t(2 * i)] / 2147483648.0);
            next += 10;
            const int64_t wait = next - MonotonicMs();
            if (wait > 0)
                SleepMs(int(wait));
        }
    }
};

struct Case {
    const char* name;
    int32_t codec;
    int32_t channels;
    const char* baresipCodec;
};

void CheckAudio(Host& host, Baresip& peer)
{
    SleepMs(2500);
    host.StopMedia();
    EXPECT_GT(gSent.load(), 50);
    // The engine heard baresip's tone (skip the first half second of fill).
    std::vector<double> heard(host.heard.begin() + std::min<size_t>(host.heard.size(), kRate / 2), host.heard.end());
    EXPECT_GT(ToneShare(heard, kRate, kPeerTone), 0.5) << "engine output samples: " << heard.size();
    EXPECT_LT(ToneShare(heard, kRate, kOwnTone), 0.05);
    LiveLibHangUp(&host.cell);
    SleepMs(300);
    peer.Stop();
    int rate = 0;
    const std::string dump = peer.DecodedDump();
    ASSERT_FALSE(dump.empty()) << peer.Log();
    const std::vector<double> decoded = ReadWav(dump, &rate);
    ASSERT_GT(rate, 0);
    std::vector<double> tail(decoded.begin() + std::min<size_t>(decoded.size(), size_t(rate) / 2), decoded.end());
    EXPECT_GT(ToneShare(tail, rate, kOwnTone), 0.5) << dump << " samples " << decoded.size();
}

const Case kCases[] = {
    {"G.722", CodecG722, 1, "G722/16000/1"},
    {"L16", CodecL16, 1, "L16/48000/1"},
};

} // namespace

TEST(Baresip, CallsUsWithAudioBothWays)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Host host("studio@127.0.0.1", c.codec, c.channels);
        ASSERT_EQ(LiveLibRegister(&host.cell), 0);
        // The stack's port, from the engine's SIP context as the host never needs it: by asking the OS.
        const int ourPort = [&] {
            for (int fd = 3; fd < 1024; ++fd) {
                sockaddr_in a{};
                socklen_t len = sizeof a;
                int type = 0;
                socklen_t tlen = sizeof type;
                if (fd != gMediaSocket && getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 &&
                    a.sin_family == AF_INET && a.sin_addr.s_addr == htonl(INADDR_LOOPBACK) &&
                    getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &tlen) == 0 && type == SOCK_DGRAM)
                    return int(ntohs(a.sin_port));
            }
            return 0;
        }();
        ASSERT_GT(ourPort, 0);
        Baresip peer(c.baresipCodec, FreeUdpPort(), "sip:reporter@127.0.0.1:" + std::to_string(ourPort));
        ASSERT_EQ(host.WaitFor(SipCallInvite) & 0xFFFF, SipCallInvite) << peer.Log();
        ASSERT_EQ(LiveLibTakeCall(&host.cell), 0);
        host.GoLive();
        CheckAudio(host, peer);
    }
}

TEST(Baresip, AnswersOurCallWithAudioBothWays)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const int baresipPort = FreeUdpPort();
        Baresip peer(c.baresipCodec, baresipPort, "");
        Host host("baresip@127.0.0.1:" + std::to_string(baresipPort), c.codec, c.channels);
        ASSERT_EQ(LiveLibConnectOn(&host.cell), 0);
        ASSERT_EQ(host.WaitFor(SipCallAnswered) & 0xFFFF, SipCallAnswered) << peer.Log();
        host.GoLive();
        CheckAudio(host, peer);
    }
}
