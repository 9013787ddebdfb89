// Calls with baresip on 127.0.0.1, both ways, with audio both ways: the
// engine sends a 1 kHz tone and must hear baresip's 700 Hz tone; baresip's
// recording of what it decoded from us must hold the 1 kHz tone. The test
// stands in for the host: one media socket, the send callback writing to the
// peer from the SDP, and one thread that hands received datagrams to the
// engine and runs the audio in and out every 10 ms, paced as a sound card.
#include "sipprun.h"
#include "tests/support/baresippeer.h"
#include "tests/support/kamailioprovider.h"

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

#include <algorithm>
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
// The blocks the test's sound card holds: a turn of the media thread that
// comes late runs this many blocks at once to catch up, as a card's callback
// refills its buffer; the rest of a longer delay is the card's overrun.
constexpr int kCardBlocks = 4;
// The first half second of the engine's output (the jitter fill) is not
// judged; the peer's audio is counted from there on.
constexpr size_t kUnjudgedFrames = kRate / 2;

// The media socket and the peer it sends to (set by the test's "host").
int gMediaSocket = -1;
std::atomic<uint32_t> gPeerAddress{0};
std::atomic<int> gPeerPort{0};
std::atomic<int> gSent{0};

// Microseconds of audio in an RTP datagram's payload at `bytesPerSecond`;
// 0 for anything else (RTCP, a short or foreign datagram).
int64_t RtpPayloadUs(const uint8_t* d, ssize_t n, int bytesPerSecond)
{
    constexpr ssize_t kFixedHeader = 12;
    if (n < kFixedHeader || (d[0] >> 6) != 2 || ((d[1] & 0x7F) >= 72 && (d[1] & 0x7F) <= 76))
        return 0;
    ssize_t header = kFixedHeader + 4 * (d[0] & 0x0F);
    if ((d[0] & 0x10) && n >= header + 4)
        header += 4 + 4 * ssize_t(d[header + 2] << 8 | d[header + 3]);
    ssize_t payload = n - header;
    if ((d[0] & 0x20) && payload > 0)
        payload -= d[n - 1];
    return payload > 0 ? int64_t(payload) * 1000000 / bytesPerSecond : 0;
}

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
    std::string user;
    std::string password;
    int mediaPort = 0;
    int channels = 1;            // of the captured blocks; the settings' field is the GUI thread's
    std::atomic<bool> running{false};
    std::atomic<bool> transmit{false};
    std::thread media;
    std::vector<double> heard;   // left channel of the engine's output, written by the media thread
    std::atomic<size_t> heardSamples{0}; // its length, for the test's thread to wait on
    // The peer's audio that reached the socket while the judged part of
    // `heard` was played (from kUnjudgedFrames on): what the engine had to
    // play there. A peer that a loaded machine holds back sends less than
    // real time; the engine cannot play what has not come.
    int peerBytesPerSecond = 0;
    std::atomic<int64_t> peerAudioUs{0};

    // `user`: the SIP account the engine registers with before it calls
    // (empty: it calls at once).
    Host(const std::string& destination, int32_t codec, int32_t channelCount, const std::string& accountUser = "",
         const std::string& accountPassword = "")
        : server(destination), user(accountUser), password(accountPassword), channels(channelCount),
          peerBytesPerSecond(codec == CodecG722 ? 8000 : 2 * kRate * channelCount)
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
        settings.user = user.c_str();
        settings.password = password.c_str();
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
            while ((n = recv(gMediaSocket, datagram, sizeof datagram, 0)) > 0) {
                if (transmit && heard.size() >= kUnjudgedFrames)
                    peerAudioUs += RtpPayloadUs(datagram, n, peerBytesPerSecond);
                LiveLibReceiveDatagram(&cell, datagram, int32_t(n));
            }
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
            else if (wait < -10 * kCardBlocks)
                // Held back beyond the card's buffer (a loaded machine stops
                // the thread, and often the peer with it, for seconds): the
                // card has lost that time, and its clock goes on from now.
                // Catching all of it up would ask the engine for seconds of
                // the peer's audio, many times faster than it comes.
                next = MonotonicMs();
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
    if (dump.empty() || stat(dump.c_str(), &file) != 0 || file.st_size <= kWavHeaderBytes)
        return 0.0;
    // The header only: the test's thread polls this every 10 ms beside the
    // call's threads, while the whole recording grows by 96 kB a second.
    const int rate = testsupport::ReadWavRate(dump);
    return rate > 0 ? double(file.st_size - kWavHeaderBytes) / (2.0 * rate) : 0.0;
}

// Both directions carry 2.5 s of audio (half a second of it jitter fill)
// before the tones are measured, and the engine's judged output had 2 s of
// the peer's audio to play; a loaded machine only makes that take longer.
constexpr double kListenSeconds = 2.5;
constexpr int kAudioTimeoutMs = 30000;
// The part of the 10 ms windows that must carry the other side's tone (of
// those the other side's audio could fill): the gaps a loaded machine makes
// (a jitter buffer starting again behind a held-back packet) stay well
// below a quarter of the call.
constexpr double kToneWindows = 0.75;

// A tone's share of the power as its ratio to the rest, in dB (for the log).
double ShareDb(double share)
{
    return share >= 1.0 ? 99.0 : share <= 0.0 ? -99.0 : 10.0 * std::log10(share / (1.0 - share));
}

void CheckAudio(Host& host, Baresip& peer)
{
    const double judgedSeconds = kListenSeconds - double(kUnjudgedFrames) / kRate;
    EXPECT_TRUE(WaitUntil([&] { return host.heardSamples.load(std::memory_order_acquire) >= size_t(kListenSeconds * kRate); },
                          kAudioTimeoutMs));
    EXPECT_TRUE(WaitUntil([&] { return host.peerAudioUs.load() >= int64_t(judgedSeconds * 1e6); }, kAudioTimeoutMs))
        << "the peer's audio that came: " << double(host.peerAudioUs.load()) / 1e6 << " s";
    EXPECT_TRUE(WaitUntil([&] { return DecodedSeconds(peer) >= kListenSeconds; }, kAudioTimeoutMs)) << peer.Log();
    host.StopMedia();
    EXPECT_GT(gSent.load(), 50);
    // The engine heard baresip's tone (skip the first half second of fill).
    // Judged window by window: a peer that a loaded machine holds back
    // beyond the jitter cover makes the receiver start again behind a gap,
    // which shifts the tone's phase but takes nothing away from the call.
    // A peer held back for long sends less than the output's length (its
    // sound source wakes late and sends a frame each time): the windows
    // that must carry the tone are those its audio could fill.
    std::vector<double> heard(host.heard.begin() + std::min<size_t>(host.heard.size(), kUnjudgedFrames),
                              host.heard.end());
    const double peerSeconds = double(host.peerAudioUs.load()) / 1e6;
    const double heardSeconds = double(heard.size()) / kRate;
    const double fillable = heardSeconds > 0 ? std::min(1.0, peerSeconds / heardSeconds) : 1.0;
    const testsupport::ToneHeard peerTone = testsupport::ToneInWindows(heard, kRate, kPeerTone);
    std::printf("the peer's tone in the engine's output: share %.5f (%.1f dB over the rest), windows %.3f\n",
                peerTone.share, ShareDb(peerTone.share), peerTone.windows);
    EXPECT_GT(peerTone.share, 0.5) << "engine output samples: " << heard.size();
    EXPECT_GE(peerTone.windows, kToneWindows * fillable)
        << "engine output: " << heardSeconds << " s, the peer's audio that came meanwhile: " << peerSeconds
        << " s, without the tone (s): " << peerTone.missing;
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
    std::printf("the engine's tone in the peer's recording: share %.5f (%.1f dB over the rest), windows %.3f\n",
                ownTone.share, ShareDb(ownTone.share), ownTone.windows);
    EXPECT_GT(ownTone.share, 0.5) << dump << " samples " << decoded.size();
    EXPECT_GE(ownTone.windows, kToneWindows) << dump << " samples " << decoded.size()
                                             << ", without the tone (s): " << ownTone.missing;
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
        bool heard;          // the peer's tone is there for a listener
        const char* missing; // the spans without it, as a failure names them
    } cases[] = {
        {"clean tone", build({{kPeerTone, 0, 2000}}), true, ""},
        {"a restart: 60 ms gap, then half a period on", build({{kPeerTone, 0, 1000}, {0, 0, 60}, {kPeerTone, 0.5, 940}}),
         true, "1.00-1.06"},
        {"three restarts", build({{kPeerTone, 0, 500}, {0, 0, 100}, {kPeerTone, 0.3, 500}, {0, 0, 80},
                                  {kPeerTone, 0.8, 400}, {0, 0, 60}, {kPeerTone, 0.1, 360}}),
         true, "0.50-0.60 1.10-1.18 1.58-1.64"},
        {"the own tone", build({{kOwnTone, 0, 2000}}), false, "0.00-2.00"},
        {"silence", build({{0, 0, 2000}}), false, "0.00-2.00"},
        {"the tone for a fifth of the time", build({{kPeerTone, 0, 400}, {0, 0, 1600}}), false, "0.40-2.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ToneHeard tone = testsupport::ToneInWindows(c.samples, kRate, kPeerTone);
        EXPECT_EQ(tone.share > 0.5 && tone.windows >= kToneWindows, c.heard) << tone.share << " " << tone.windows;
        EXPECT_EQ(tone.missing, c.missing);
    }
    // Over the whole signal at once the half-period jump cancels most of the tone.
    EXPECT_LT(testsupport::ToneShare(cases[1].samples, kRate, kPeerTone), 0.5);
}

TEST(PeerAudio, TheRtpPayloadCountsNotItsHeaderPaddingOrRtcp)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> head; // the datagram's first bytes; the rest is payload
        size_t length;
        uint8_t last;             // its last byte (a padding count)
        int64_t us;               // at 96000 bytes a second
    } cases[] = {
        {"10 ms of L16", {0x80, 96}, 972, 0, 10000},
        {"a CSRC", {0x81, 96}, 976, 0, 10000},
        {"a header extension of two words", {0x90, 96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBE, 0xDE, 0, 2}, 984, 0, 10000},
        {"four bytes of padding", {0xA0, 96}, 976, 4, 10000},
        {"RTCP sender report", {0x80, 200}, 972, 0, 0},
        {"not RTP", {0x40, 96}, 972, 0, 0},
        {"shorter than a header", {0x80, 96}, 11, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> datagram(c.length, 0);
        std::copy(c.head.begin(), c.head.end(), datagram.begin());
        datagram.back() = c.last;
        EXPECT_EQ(RtpPayloadUs(datagram.data(), ssize_t(datagram.size()), 96000), c.us);
    }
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

// The studio reached through a provider that registers the reporter and
// challenges every INVITE (407 Proxy-Authenticate, or 401 WWW-Authenticate
// as some providers do): the stack answers the challenge with the account's
// credentials, and the studio's answer to the authenticated INVITE is the
// answer of the call placed, which then carries audio both ways.
TEST(Baresip, AnswersOurCallThroughAProviderThatChallengesTheInviteWithAudioBothWays)
{
    for (const int challenge : {407, 401}) {
        SCOPED_TRACE(challenge);
        Baresip peer("G722/16000/1", "");
        ASSERT_TRUE(peer.started) << peer.Log();
        char cwd[4096];
        testsupport::KamailioProvider provider(std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/kamailio_" +
                                               std::to_string(getpid()));
        testsupport::KamailioOptions options;
        options.inviteChallenge = challenge;
        options.studio = peer.Address();
        ASSERT_TRUE(provider.Start(options)) << provider.Log();
        Host host("studio@127.0.0.1:" + std::to_string(provider.Port()), CodecG722, 1, options.user, options.password);
        // The reporter registers first, as the host does with an account.
        ASSERT_EQ(LiveLibRegister(&host.cell), 0);
        ASSERT_EQ(host.WaitFor(SipRegistrationSuccess) & 0xFFFF, SipRegistrationSuccess) << provider.Log();
        // Registered: the call goes out.
        ASSERT_EQ(LiveLibConnectOn(&host.cell), 0);
        const int32_t answered = host.WaitFor(SipCallAnswered, 10000);
        if (answered == -1)
            provider.Keep();
        ASSERT_EQ(answered & 0xFFFF, SipCallAnswered) << provider.Log() << peer.Log();
        EXPECT_EQ(provider.Requests("INVITE", false), 1) << provider.Log();
        EXPECT_EQ(provider.Requests("INVITE", true), 1) << provider.Log();
        host.GoLive();
        CheckAudio(host, peer);
        if (::testing::Test::HasFailure())
            provider.Keep();
    }
}
