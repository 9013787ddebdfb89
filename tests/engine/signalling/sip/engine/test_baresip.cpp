// Calls with baresip on 127.0.0.1, both ways, with audio both ways: the
// engine sends a 1 kHz tone and must hear baresip's 700 Hz tone; baresip's
// recording of what it decoded from us must hold the 1 kHz tone. The test
// stands in for the host: one media socket, the send callback writing to the
// peer from the SDP, and one thread that hands received datagrams to the
// engine and runs the audio in and out every 10 ms.
#include "sipprun.h"
#include "tests/support/baresippeer.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/livelib.h"
#include "engine/signalling/sipport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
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
#include <functional>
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

// baresip's folder beside the test binary, kept when a check failed.
class Baresip : public testsupport::BaresipPeer {
public:
    Baresip(const std::string& codec, const std::string& dial)
        : BaresipPeer(CurrentFolder() + "/baresip_" + std::to_string(getpid()))
    {
        testsupport::BaresipOptions options;
        options.codecs = codec;
        options.toneHz = int(kPeerTone);
        options.toneRate = codec.find("16000") != std::string::npos ? 16000 : kRate;
        options.dial = dial;
        started = Start(options);
    }
    ~Baresip()
    {
        if (::testing::Test::HasFailure())
            Keep();
    }
    bool started = false;

private:
    static std::string CurrentFolder()
    {
        char cwd[4096];
        return getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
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
    std::atomic<size_t> heardSamples{0}; // its length, for the test's thread to wait on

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
            heardSamples.store(heard.size(), std::memory_order_release);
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

// Waits until `done` holds or timeoutMs passed.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const int64_t end = MonotonicMs() + timeoutMs;
    while (!done()) {
        if (MonotonicMs() > end)
            return done();
        SleepMs(10);
    }
    return true;
}

// Seconds of what baresip decoded from us so far: its recording grows as it
// decodes (16-bit mono), while the header gets its length only at the end.
double DecodedSeconds(const Baresip& peer)
{
    constexpr off_t kWavHeaderBytes = 44;
    const std::string dump = peer.DecodedRecording();
    struct stat file{};
    int rate = 0;
    if (dump.empty() || stat(dump.c_str(), &file) != 0 || file.st_size <= kWavHeaderBytes)
        return 0.0;
    testsupport::ReadWavMono(dump, &rate);
    return rate > 0 ? double(file.st_size - kWavHeaderBytes) / (2.0 * rate) : 0.0;
}

// Both directions carry 2.5 s of audio (half a second of it jitter fill)
// before the tones are measured; a loaded machine only makes that take longer.
constexpr double kListenSeconds = 2.5;
constexpr int kAudioTimeoutMs = 30000;
// The part of the 10 ms windows that must carry the other side's tone: the
// gaps a loaded machine makes (a held-back peer, a jitter buffer starting
// again) stay well below a quarter of the call.
constexpr double kToneWindows = 0.75;

void CheckAudio(Host& host, Baresip& peer)
{
    EXPECT_TRUE(WaitUntil([&] { return host.heardSamples.load(std::memory_order_acquire) >= size_t(kListenSeconds * kRate); },
                          kAudioTimeoutMs));
    EXPECT_TRUE(WaitUntil([&] { return DecodedSeconds(peer) >= kListenSeconds; }, kAudioTimeoutMs)) << peer.Log();
    host.StopMedia();
    EXPECT_GT(gSent.load(), 50);
    // The engine heard baresip's tone (skip the first half second of fill).
    // Judged window by window: a peer that a loaded machine holds back
    // beyond the jitter cover makes the receiver start again behind a gap,
    // which shifts the tone's phase but takes nothing away from the call.
    std::vector<double> heard(host.heard.begin() + std::min<size_t>(host.heard.size(), kRate / 2), host.heard.end());
    const testsupport::ToneHeard peerTone = testsupport::ToneInWindows(heard, kRate, kPeerTone);
    EXPECT_GT(peerTone.share, 0.5) << "engine output samples: " << heard.size();
    EXPECT_GE(peerTone.windows, kToneWindows) << "engine output samples: " << heard.size();
    EXPECT_LT(testsupport::ToneInWindows(heard, kRate, kOwnTone).share, 0.05);
    // The hang-up waits for the answer to its BYE; baresip's log says the
    // call is over before it is stopped.
    LiveLibHangUp(&host.cell);
    EXPECT_TRUE(peer.WaitForLog("terminated (duration", 10000)) << peer.Log();
    peer.Stop();
    int rate = 0;
    const std::string dump = peer.DecodedRecording();
    ASSERT_FALSE(dump.empty()) << peer.Log();
    const std::vector<double> decoded = testsupport::ReadWavMono(dump, &rate);
    ASSERT_GT(rate, 0);
    std::vector<double> tail(decoded.begin() + std::min<size_t>(decoded.size(), size_t(rate) / 2), decoded.end());
    const testsupport::ToneHeard ownTone = testsupport::ToneInWindows(tail, rate, kOwnTone);
    EXPECT_GT(ownTone.share, 0.5) << dump << " samples " << decoded.size();
    EXPECT_GE(ownTone.windows, kToneWindows) << dump << " samples " << decoded.size();
}

const Case kCases[] = {
    {"G.722", CodecG722, 1, "G722/16000/1"},
    {"L16", CodecL16, 1, "L16/48000/1"},
};

} // namespace

TEST(ToneMeasure, GapsAndPhaseJumpsKeepTheToneOnlyItsAbsenceLosesIt)
{
    // Two seconds at 48 kHz built from pieces: a tone at a phase (in
    // periods) or silence, each so many milliseconds long.
    struct Piece {
        double hz, phase;
        int ms;
    };
    auto build = [](std::initializer_list<Piece> pieces) {
        std::vector<double> v;
        for (const Piece& p : pieces)
            for (int i = 0; i < p.ms * kRate / 1000; ++i)
                v.push_back(p.hz > 0 ? 0.25 * std::sin(2.0 * M_PI * (p.hz * double(v.size()) / kRate + p.phase)) : 0.0);
        return v;
    };
    struct Case {
        const char* name;
        std::vector<double> samples;
        bool heard; // the peer's tone is there for a listener
    } cases[] = {
        {"clean tone", build({{kPeerTone, 0, 2000}}), true},
        {"a restart: 60 ms gap, then half a period on", build({{kPeerTone, 0, 1000}, {0, 0, 60}, {kPeerTone, 0.5, 940}}), true},
        {"three restarts", build({{kPeerTone, 0, 500}, {0, 0, 100}, {kPeerTone, 0.3, 500}, {0, 0, 80},
                                  {kPeerTone, 0.8, 400}, {0, 0, 60}, {kPeerTone, 0.1, 360}}), true},
        {"the own tone", build({{kOwnTone, 0, 2000}}), false},
        {"silence", build({{0, 0, 2000}}), false},
        {"the tone for a fifth of the time", build({{kPeerTone, 0, 400}, {0, 0, 1600}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ToneHeard tone = testsupport::ToneInWindows(c.samples, kRate, kPeerTone);
        EXPECT_EQ(tone.share > 0.5 && tone.windows >= kToneWindows, c.heard) << tone.share << " " << tone.windows;
    }
    // Over the whole signal at once the half-period jump cancels most of the tone.
    EXPECT_LT(testsupport::ToneShare(cases[1].samples, kRate, kPeerTone), 0.5);
}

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
        Baresip peer(c.baresipCodec, "sip:reporter@127.0.0.1:" + std::to_string(ourPort));
        ASSERT_TRUE(peer.started) << peer.Log();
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
        Baresip peer(c.baresipCodec, "");
        ASSERT_TRUE(peer.started) << peer.Log();
        Host host(peer.Address(), c.codec, c.channels);
        ASSERT_EQ(LiveLibConnectOn(&host.cell), 0);
        ASSERT_EQ(host.WaitFor(SipCallAnswered) & 0xFFFF, SipCallAnswered) << peer.Log();
        host.GoLive();
        CheckAudio(host, peer);
    }
}
