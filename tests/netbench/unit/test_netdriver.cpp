// The headless driver program as a user runs it: bad arguments are refused
// with a message naming the value (exit 2), --help lists every option with
// the protocol and codec names, a port in use is named with the system's
// reason, a WAV file is read by its own channel count whatever the codec
// carries, and a receive-only run plays only what arrives.
#include "engine/base/codectable.h"
#include "engine/base/protocolcode.h"
#include "engine/phonebook/stationprofile.h"
#include "netbench/wavio.h"
#include "tests/support/loopbackports.h"
#include "tests/support/runprogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A scratch folder under /tmp, removed with its files at the end.
class Scratch {
public:
    Scratch()
    {
        char pattern[] = "/tmp/zuvo-netdriver-XXXXXX";
        if (mkdtemp(pattern))
            path_ = pattern;
    }
    ~Scratch()
    {
        for (const std::string& name : files_)
            unlink((path_ + "/" + name).c_str());
        rmdir(path_.c_str());
    }
    bool ok() const { return !path_.empty(); }
    std::string File(const std::string& name)
    {
        files_.push_back(name);
        return path_ + "/" + name;
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// One run of the driver program with its standard output and error kept in
// files of the scratch folder.
class DriverRun {
public:
    DriverRun(Scratch& scratch, const std::string& name)
        : out_(scratch.File(name + ".out")), err_(scratch.File(name + ".err"))
    {
    }
    ~DriverRun()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Start(const std::vector<std::string>& args)
    {
        pid_ = fork();
        if (pid_ == 0) {
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0 || err < 0)
                _exit(127);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> argv = {const_cast<char*>(ZUVO_NETDRIVER)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(ZUVO_NETDRIVER, argv.data());
            _exit(127);
        }
        return pid_ > 0;
    }
    // The exit status, or -1 when it did not end within `seconds` (then it is
    // killed) or ended by a signal.
    int Wait(double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (pid_ > 0) {
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string Out() const { return FileText(out_); }
    std::string Err() const { return FileText(err_); }

private:
    std::string out_, err_;
    pid_t pid_ = -1;
};

// A generous end for a run that should take a few seconds at most.
constexpr double kDeadlineSeconds = 60;

// Runs the driver to its end with the given arguments.
testsupport::ProgramOutput RunDriver(std::vector<std::string> args)
{
    args.insert(args.begin(), ZUVO_NETDRIVER);
    return testsupport::RunProgram(args);
}

// Frequency of the loudest stretch of one channel from its rising zero
// crossings; 0 when nothing plays.
double ToneFrequency(const netbench::WavAudio& audio, int channel)
{
    const size_t frames = audio.samples.size() / size_t(audio.channels);
    double peak = 0;
    for (size_t i = 0; i < frames; ++i)
        peak = std::max(peak, std::fabs(double(audio.samples[i * size_t(audio.channels) + size_t(channel)])));
    if (peak == 0)
        return 0;
    // Only where the tone plays at a quarter of its peak or more. The pitch
    // is the median of the spans between upward crossings: a block concealed
    // or a gap while a loaded machine held the sender back widens a few
    // spans, where the crossings over the whole file would read low.
    const double threshold = peak / 4;
    std::vector<size_t> spans;
    size_t previous = 0;
    bool armed = false, crossed = false;
    for (size_t i = 0; i < frames; ++i) {
        const double s = double(audio.samples[i * size_t(audio.channels) + size_t(channel)]);
        if (s < -threshold)
            armed = true;
        if (armed && s > threshold) {
            armed = false;
            if (crossed)
                spans.push_back(i - previous);
            previous = i;
            crossed = true;
        }
    }
    if (spans.empty())
        return 0;
    std::vector<size_t> sorted = spans;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double median = double(sorted[sorted.size() / 2]);
    // The mean of the spans near the median, for a pitch finer than a sample.
    double sum = 0;
    size_t count = 0;
    for (size_t span : spans) {
        if (std::fabs(double(span) - median) <= median / 4) {
            sum += double(span);
            ++count;
        }
    }
    return double(audio.rate) * double(count) / sum;
}

} // namespace

TEST(NetDriver, BadArgumentsAreRefusedNamingTheValue)
{
    struct Case {
        std::vector<std::string> args;
        const char* named; // what the message must name
    };
    const std::string to = "127.0.0.1:" + std::to_string(testsupport::FreeUdpPort());
    const Case cases[] = {
        {{"--codec", "99", "--to", to}, "99"},
        {{"--codec", "abc", "--to", to}, "abc"},
        {{"--codec", "9x", "--to", to}, "9x"},
        {{"--protocol", "34", "--to", to}, "34"},
        {{"--protocol", "rtp2", "--to", to}, "rtp2"},
        {{"--channels", "3", "--to", to}, "3"},
        {{"--codec", "9", "--channels", "2", "--to", to}, "--channels 2"},
        {{"--codec", "9", "--rate", "44100", "--to", to}, "44100"},
        {{"--bitrate", "-64000", "--to", to}, "-64000"},
        {{}, "--to"},
        {{"--seconds", "1"}, "--to"},
        {{"--to", "no-such-host.invalid:5004"}, "no-such-host.invalid"},
        {{"--to", "127.0.0.1"}, "127.0.0.1"},
        {{"--to", "127.0.0.1:70000"}, "70000"},
        {{"--to", "127.0.0.1:0"}, "127.0.0.1:0"},
        {{"--to", "192.0.2.1:5004"}, "192.0.2.1"},
        {{"--listen", "65536", "--receive-only"}, "65536"},
        {{"--seconds", "-1", "--to", to}, "-1"},
        {{"--seconds", "soon", "--to", to}, "soon"},
        {{"--in", "tone:loud", "--to", to}, "tone:loud"},
        {{"--in", "/nonexistent/take1.wav", "--to", to}, "/nonexistent/take1.wav"},
        {{"--input-rate", "5", "--to", to}, "5"},
        {{"--frames", "300", "--to", to}, "300"},
        {{"--comp", "9", "--to", to}, "9"},
        {{"--jitter", "-20", "--to", to}, "-20"},
        {{"--bogus", "--to", to}, "--bogus"},
        {{"--to", to, "stray"}, "stray"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        const testsupport::ProgramOutput run = RunDriver(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("sent"), std::string::npos) << "it ran: " << run.out;
    }
}

TEST(NetDriver, HelpListsEveryOptionProtocolAndCodec)
{
    const testsupport::ProgramOutput run = RunDriver({"--help"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& out = run.out;
    for (const char* option : {"--protocol", "--codec", "--channels", "--rate", "--bitrate", "--to", "--listen",
                               "--in", "--out", "--seconds", "--fast", "--input-rate", "--frames", "--comp",
                               "--jitter", "--user", "--password", "--server", "--display", "--receive-only",
                               "--help"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
    // Every link kind whose packets the driver sends, by number and name.
    for (int32_t protocol : {ProtocolRtp, ProtocolUdp, ProtocolMcReceive, ProtocolMcSend, ProtocolRelay,
                             ProtocolScRtp, ProtocolAvRtp, ProtocolScAvRtp}) {
        const std::string entry = std::to_string(protocol) + " " + ProtocolKeyword(protocol);
        EXPECT_NE(out.find(entry), std::string::npos) << entry;
    }
    // Every codec with an encoder, by number and name.
    for (int32_t codec = 0; codec < kCodecCount; ++codec) {
        const CodecTableRow* row = GetCodecInfo(codec, 0);
        if (row->channelCounts[0] == 0)
            continue;
        const std::string entry = std::to_string(codec) + " " + row->shortName;
        EXPECT_NE(out.find(entry), std::string::npos) << entry;
    }
}

TEST(NetDriver, PortInUseIsNamedWithTheSystemsReason)
{
    const uint16_t port = testsupport::FreeUdpPort();
    ASSERT_NE(port, 0);
    testsupport::UdpPortHold taken(port);
    ASSERT_TRUE(taken.ok());
    const testsupport::ProgramOutput run = RunDriver({"--receive-only", "--listen", std::to_string(port)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(std::to_string(port)), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(strerror(EADDRINUSE)), std::string::npos) << run.err;
}

// A receive-only run mixes no tone of its own into what it plays: its output
// is silent when nothing arrives, unless an input is asked for.
TEST(NetDriver, ReceiveOnlyPlaysNoInputUnlessAsked)
{
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        bool silent;
    };
    const Case cases[] = {{"no input given", {}, true}, {"a tone asked for", {"--in", "tone:440"}, false}};
    Scratch scratch;
    ASSERT_TRUE(scratch.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wav = scratch.File(std::string("played-") + (c.silent ? "silent" : "tone") + ".wav");
        std::vector<std::string> args = {"--receive-only", "--fast", "--seconds", "0.5", "--out", wav};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const testsupport::ProgramOutput run = RunDriver(args);
        ASSERT_EQ(run.status, 0) << run.err;
        netbench::WavAudio played;
        ASSERT_TRUE(netbench::ReadWav(wav, &played));
        ASSERT_FALSE(played.samples.empty());
        int32_t peak = 0;
        for (int32_t s : played.samples)
            peak = std::max(peak, s == INT32_MIN ? INT32_MAX : std::abs(s));
        if (c.silent)
            EXPECT_EQ(peak, 0);
        else
            EXPECT_GT(peak, 1 << 28);
    }
}

// A stereo file sent with a codec of one channel arrives at its own pitch:
// the file is read by its channel count and mixed down, not stepped through
// by the codec's.
TEST(NetDriver, StereoFileThroughAMonoCodecKeepsItsPitch)
{
    Scratch scratch;
    ASSERT_TRUE(scratch.ok());
    constexpr int kRate = 48000;
    constexpr double kHz = 440;
    netbench::WavAudio tone;
    tone.rate = kRate;
    tone.channels = 2;
    for (int i = 0; i < kRate; ++i) {
        const int32_t s = int32_t(std::lround(0.4 * 2147483647.0 * std::sin(2 * M_PI * kHz * i / kRate)));
        tone.samples.push_back(s);
        tone.samples.push_back(s);
    }
    const std::string input = scratch.File("stereo.wav");
    ASSERT_TRUE(netbench::WriteWav(input, tone, 16));

    // Both codecs at once, each into a receiver of its own. A receiver plays
    // for a fixed time: long enough for a sender held back seconds by a
    // loaded machine.
    struct Link {
        const char* codec;
        uint16_t port;
        std::string played;
        std::unique_ptr<DriverRun> receiver, sender;
    };
    Link links[] = {{"9", 0, {}, {}, {}}, {"7", 0, {}, {}, {}}}; // G.722, G.711 A-law
    for (Link& link : links) {
        link.port = testsupport::FreeUdpPort();
        ASSERT_NE(link.port, 0);
        link.played = scratch.File(std::string("played-") + link.codec + ".wav");
        link.receiver = std::make_unique<DriverRun>(scratch, std::string("receiver-") + link.codec);
        ASSERT_TRUE(link.receiver->Start({"--receive-only", "--listen", std::to_string(link.port), "--codec",
                                          link.codec, "--seconds", "6", "--jitter", "200", "--out", link.played}));
    }
    for (Link& link : links) {
        ASSERT_TRUE(testsupport::WaitUdpPortBound(link.port, 10000)) << link.receiver->Err();
        link.sender = std::make_unique<DriverRun>(scratch, std::string("sender-") + link.codec);
        ASSERT_TRUE(link.sender->Start(
            {"--codec", link.codec, "--to", "127.0.0.1:" + std::to_string(link.port), "--in", input}));
    }
    for (Link& link : links) {
        SCOPED_TRACE(std::string("codec ") + link.codec);
        ASSERT_EQ(link.sender->Wait(kDeadlineSeconds), 0) << link.sender->Err();
        ASSERT_EQ(link.receiver->Wait(kDeadlineSeconds), 0) << link.receiver->Err();
        netbench::WavAudio audio;
        ASSERT_TRUE(netbench::ReadWav(link.played, &audio));
        ASSERT_EQ(audio.channels, 2);
        EXPECT_NEAR(ToneFrequency(audio, 0), kHz, kHz * 0.01) << link.sender->Out() << link.receiver->Out();
    }
}
