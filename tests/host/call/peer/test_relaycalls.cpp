// Relay calls between two hosts in two processes through the test relay
// (relayserver.py on 127.0.0.1:5052), with this process as the callee and
// as the caller in turn: the caller asks for the callee by its number, the
// callee's host rings, transmit on answers, and audio then flows both ways
// with both links live. Each side counts what it hears of the other; the
// child keeps its call up until the parent says it heard enough: the caller's
// audio starts only once it took up the answer, so the two counts never run
// level, and a child that ended the call on its own count would cut the
// parent short.
#include "hostfixture.h"
#include "scriptedlink.h"

#include "engine/base/receiveresult.h"
#include "host/services/serviceendpoints.h"
#include "tests/support/childprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using hosttest::SignalLog;
using hosttest::TapRecorder;

constexpr int kRelayPollMs = 100;
using hosttest::kBlockFrames;
const char kCallerNumber[] = "1001";
const char kCalleeNumber[] = "1002";
// Each side has to hear more datagrams than this of the other.
constexpr int kHeardDatagrams = 150;
// The file the parent writes once it heard the child; the child reads its path here.
const char kHeardFileVariable[] = "ZUVO_TEST_RELAY_HEARD_FILE";
// A caller slow to take up the answer (a busy machine): once the answer's
// first datagram is in, it neither polls nor runs its devices until this
// many of the callee's datagrams have arrived.
const char kCallerLagVariable[] = "ZUVO_TEST_RELAY_CALLER_LAG";
// About 1.7 s of the callee's audio (the relay's HE-AAC sends 2048-sample
// frames at 48 kHz, some 23 a second), well inside the 3 s a live relay link
// goes without a datagram; a caller that ended its call on its own count
// would leave the callee some 35 datagrams short.
constexpr int kLateCallerLag = 40;
// The child waits for the parent's word this long: longer than the parent
// waits to hear it.
constexpr int kChildWaitsForParentMs = 40000;

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The settings store the relay hosts are handed: the relay service on loopback.
QSettings* RelayServiceStore()
{
    static QTemporaryDir scratch;
    static QSettings store(scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    store.setValue(QStringLiteral("Services/RelayHost"), QStringLiteral("127.0.0.1"));
    return &store;
}

// A relay account and station.
void MakeRelayHost(CLiveLib& host, StationProfile& station, const char* number, const char* callee)
{
    host.SetRelayUser(QString::fromLatin1(number), QStringLiteral("relay-pw"), QString::fromLatin1(number));
    const QByteArray server = QByteArray(callee) + "@relay";
    station = hosttest::Station(ProtocolRelay, server.constData());
    host.NewProfile(&station);
    host.SetPollInterval(kRelayPollMs);
    Fields(host).audioRunning.store(true); // the paced blocks are its devices
}

// One 10 ms device period: a tone block in, a block out.
void DevicePeriod(CLiveLib& host, int64_t& frame)
{
    std::vector<int32_t> block(2 * kBlockFrames);
    std::vector<int32_t> played(2 * kBlockFrames);
    for (int i = 0; i < kBlockFrames; ++i, ++frame) {
        const int32_t sample = int32_t(0.4 * 2147483647.0 * std::sin(2 * M_PI * 700.0 * double(frame) / 48000.0));
        block[2 * size_t(i)] = sample;
        block[2 * size_t(i) + 1] = sample;
    }
    host.DeviceSlots().AudioInputBuffer(block.data(), int(block.size() * sizeof(int32_t)), 0);
    host.DeviceSlots().AudioOutputBuffer(played.data(), int(played.size() * sizeof(int32_t)));
}

// Runs the devices and the live panel's poll until `done` or the deadline.
bool RunUntil(CLiveLib& host, int64_t& frame, const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    qint64 nextPoll = 0;
    while (timer.elapsed() < timeoutMs) {
        DevicePeriod(host, frame);
        if (timer.elapsed() >= nextPoll) {
            host.Poll();
            nextPoll += kRelayPollMs;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (done())
            return true;
        QThread::msleep(10);
    }
    return false;
}

int StoredFrom(const TapRecorder& tap)
{
    int stored = 0;
    for (const TapRecorder::Seen& seen : tap.Snapshot())
        stored += seen.result == ReceiveStored ? 1 : 0;
    return stored;
}

// The child's side of the word: runs the host, its call and its audio going,
// until the parent has written the file it was handed; true when it did.
bool RunUntilParentHeard(CLiveLib& host, int64_t& frame)
{
    const char* heardFile = getenv(kHeardFileVariable);
    if (!heardFile)
        return false;
    return RunUntil(host, frame, [&] { return access(heardFile, F_OK) == 0; }, kChildWaitsForParentMs);
}

// The caller: runs in the child process.
TEST(RelayCaller, DISABLED_CallsTheCalleeAndGoesLive)
{
    // Outlives the host: its datagram thread may hold the tap until the
    // host has joined it.
    TapRecorder tap;
    CLiveLib host(RelayServiceStore());
    StationProfile station{};
    MakeRelayHost(host, station, kCallerNumber, kCalleeNumber);
    hosttest::ScopedTap scopedTap(host, tap);
    SignalLog log(host);
    ASSERT_EQ(host.Connect(true), QString(""));
    ASSERT_EQ(Fields(host).state.load(), LiveLinkReady);
    int64_t frame = 0;
    // Keep-alives announce the caller first.
    RunUntil(host, frame, [] { return false; }, 1000);
    ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
    ASSERT_EQ(Fields(host).state.load(), LiveLinkCalling);
    const char* lagText = getenv(kCallerLagVariable);
    const int lag = lagText ? atoi(lagText) : 0;
    if (lag > 0) {
        // The answer's first datagram is here; then the caller is held up
        // while the callee's audio piles up.
        ASSERT_TRUE(RunUntil(host, frame, [&] { return StoredFrom(tap) > 0; }, 30000));
        ASSERT_TRUE(hosttest::WaitFor([&] { return StoredFrom(tap) >= lag; }, 30000));
    }
    ASSERT_TRUE(RunUntil(host, frame, [&] { return Fields(host).state.load() == LiveLinkLive; }, 30000));
    const std::vector<int> states = log.States();
    EXPECT_NE(std::find(states.begin(), states.end(), int(CallUp)), states.end());
    // The callee's audio arrives for a while without the link reporting
    // silence, and the call stays up until the callee heard the caller.
    log.Clear();
    EXPECT_TRUE(RunUntil(host, frame, [&] { return StoredFrom(tap) > kHeardDatagrams; }, 20000));
    EXPECT_TRUE(RunUntilParentHeard(host, frame));
    for (const SignalLog::Call& call : log.calls)
        EXPECT_NE(call.state, int(CallIdle));
    EXPECT_EQ(Fields(host).state.load(), LiveLinkLive);
    host.SetMicOn(false);
    host.Connect(false);
}

// The test relay on loopback, stopped by its process id at the end.
class RelayCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(relay.Start({"/usr/bin/python3", ZUVO_RELAY_SERVER, "--address", "127.0.0.1", "--port",
                                 std::to_string(kRelayPort)},
                                relayLog));
        ASSERT_TRUE(hosttest::WaitFor([&] { return FileText(relayLog).find("ready") != std::string::npos; }, 10000))
            << FileText(relayLog);
    }
    void TearDown() override
    {
        relay.Kill();
        unlink(relayLog.c_str());
        unlink(heardFile.c_str());
    }
    // The environment of a child that waits for the parent's word.
    std::vector<std::string> ChildEnvironment() const
    {
        unlink(heardFile.c_str());
        return {std::string(kHeardFileVariable) + "=" + heardFile};
    }
    // The parent's word: it heard the child, which may end its call.
    void SayHeard() const { std::ofstream(heardFile) << "heard\n"; }
    // Waits, running this host, until the child's test has ended; true when it passed.
    bool ChildPassed(CLiveLib& host, int64_t& frame, testsupport::ChildProcess& child, const std::string& log,
                     const std::string& test)
    {
        RunUntil(host, frame,
                 [&] {
                     const std::string text = FileText(log);
                     return text.find("[  PASSED  ]") != std::string::npos ||
                            text.find("[  FAILED  ]") != std::string::npos;
                 },
                 40000);
        return child.Finish(10) && testsupport::ChildTestPassed(log, test);
    }

    // The callee's half here, the caller's in a child that takes up the
    // answer only once `callerLag` of the callee's datagrams arrived (0: at
    // its next poll, as the live panel does).
    void AnswerAndHearTheCaller(int callerLag);

    testsupport::ChildProcess relay;
    const std::string relayLog = "/tmp/zuvo-relay-" + std::to_string(getpid()) + ".log";
    const std::string heardFile = "/tmp/zuvo-relay-heard-" + std::to_string(getpid());
};

// The callee: runs in the child process.
TEST(RelayCallee, DISABLED_RingsAnswersAndHearsTheCaller)
{
    // Outlives the host: its datagram thread may hold the tap until the
    // host has joined it.
    TapRecorder tap;
    CLiveLib host(RelayServiceStore());
    StationProfile station{};
    MakeRelayHost(host, station, kCalleeNumber, kCallerNumber);
    hosttest::ScopedTap scopedTap(host, tap);
    SignalLog log(host);
    ASSERT_EQ(host.Connect(true), QString(""));
    int64_t frame = 0;
    ASSERT_TRUE(RunUntil(host, frame, [&] { return Fields(host).state.load() == LiveLinkRinging; }, 30000));
    ASSERT_FALSE(log.notices.empty());
    EXPECT_EQ(log.notices.front(), (SignalLog::Notice{1, QString::fromLatin1(kCallerNumber), ProtocolRelay}));
    ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
    EXPECT_EQ(Fields(host).state.load(), LiveLinkLive);
    EXPECT_TRUE(RunUntil(host, frame, [&] { return StoredFrom(tap) > kHeardDatagrams; }, 30000));
    // Keeps sending until the caller heard it.
    EXPECT_TRUE(RunUntilParentHeard(host, frame));
    EXPECT_EQ(Fields(host).state.load(), LiveLinkLive);
    host.SetMicOn(false);
    host.Connect(false);
}

TEST_F(RelayCalls, TheCallerReachesTheCalleeAndHearsIt)
{
    testsupport::ChildProcess callee;
    const std::string calleeLog = "/tmp/zuvo-relay-callee-" + std::to_string(getpid()) + ".log";
    const std::string calleeTest = "RelayCallee.DISABLED_RingsAnswersAndHearsTheCaller";
    ASSERT_TRUE(testsupport::StartThisProgram(callee, {}, calleeTest, ChildEnvironment(), calleeLog));
    // The relay knows the callee once its keep-alives arrive.
    ASSERT_TRUE(hosttest::WaitFor(
        [&] { return FileText(relayLog).find(std::string("client ") + kCalleeNumber) != std::string::npos; }, 20000))
        << FileText(calleeLog) << FileText(relayLog);

    // Outlives the host: its datagram thread may hold the tap until the
    // host has joined it.
    TapRecorder tap;
    CLiveLib host(RelayServiceStore());
    StationProfile station{};
    MakeRelayHost(host, station, kCallerNumber, kCalleeNumber);
    hosttest::ScopedTap scopedTap(host, tap);
    SignalLog log(host);
    ASSERT_EQ(host.Connect(true), QString(""));
    ASSERT_EQ(Fields(host).state.load(), LiveLinkReady);
    int64_t frame = 0;
    ASSERT_TRUE(RunUntil(host, frame, [&] { return FileText(relayLog).find(std::string("client ") + kCallerNumber) != std::string::npos; }, 10000));
    ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
    EXPECT_EQ(Fields(host).state.load(), LiveLinkCalling);
    ASSERT_TRUE(RunUntil(host, frame, [&] { return Fields(host).state.load() == LiveLinkLive; }, 30000))
        << FileText(calleeLog) << FileText(relayLog);
    const std::vector<int> states = log.States();
    EXPECT_NE(std::find(states.begin(), states.end(), int(CallUp)), states.end());
    EXPECT_TRUE(RunUntil(host, frame, [&] { return StoredFrom(tap) > kHeardDatagrams; }, 30000))
        << "heard " << StoredFrom(tap) << " datagrams\n" << FileText(relayLog);
    SayHeard();
    EXPECT_EQ(Fields(host).state.load(), LiveLinkLive);
    EXPECT_TRUE(ChildPassed(host, frame, callee, calleeLog, calleeTest)) << FileText(calleeLog);
    host.SetMicOn(false);
    host.Connect(false);
    unlink(calleeLog.c_str());
}

void RelayCalls::AnswerAndHearTheCaller(int callerLag)
{
    // Outlives the host: its datagram thread may hold the tap until the
    // host has joined it.
    TapRecorder tap;
    CLiveLib host(RelayServiceStore());
    StationProfile station{};
    MakeRelayHost(host, station, kCalleeNumber, kCallerNumber);
    hosttest::ScopedTap scopedTap(host, tap);
    SignalLog log(host);
    ASSERT_EQ(host.Connect(true), QString(""));
    ASSERT_EQ(Fields(host).state.load(), LiveLinkReady);

    testsupport::ChildProcess caller;
    const std::string callerLog = "/tmp/zuvo-relay-caller-" + std::to_string(getpid()) + ".log";
    const std::string callerTest = "RelayCaller.DISABLED_CallsTheCalleeAndGoesLive";
    std::vector<std::string> environment = ChildEnvironment();
    environment.push_back(std::string(kCallerLagVariable) + "=" + std::to_string(callerLag));
    ASSERT_TRUE(testsupport::StartThisProgram(caller, {}, callerTest, environment, callerLog));

    int64_t frame = 0;
    ASSERT_TRUE(RunUntil(host, frame, [&] { return Fields(host).state.load() == LiveLinkRinging; }, 30000))
        << FileText(callerLog) << FileText(relayLog);
    ASSERT_FALSE(log.notices.empty());
    EXPECT_EQ(log.notices.front(), (SignalLog::Notice{1, QString::fromLatin1(kCallerNumber), ProtocolRelay}));
    bool rang = false;
    for (const SignalLog::Call& call : log.calls)
        rang = rang || (call.state == CallIncoming && call.text == QString::fromLatin1(kCallerNumber));
    EXPECT_TRUE(rang);
    // It keeps ringing while the caller keeps asking.
    EXPECT_FALSE(RunUntil(host, frame, [&] { return Fields(host).state.load() != LiveLinkRinging; }, 2500));

    ASSERT_EQ(host.SetMicOn(true).answer, MicAnswer::Done);
    EXPECT_EQ(Fields(host).state.load(), LiveLinkLive);
    EXPECT_TRUE(RunUntil(host, frame, [&] { return StoredFrom(tap) > kHeardDatagrams; }, 30000))
        << "heard " << StoredFrom(tap) << " datagrams\n" << FileText(relayLog);
    SayHeard();
    EXPECT_EQ(Fields(host).state.load(), LiveLinkLive);
    // The caller stays live while the callee's audio flows to it.
    EXPECT_TRUE(ChildPassed(host, frame, caller, callerLog, callerTest)) << FileText(callerLog);
    host.SetMicOn(false);
    host.Connect(false);
    unlink(callerLog.c_str());
}

TEST_F(RelayCalls, TheCalleeRingsAnswersAndHearsTheCaller)
{
    AnswerAndHearTheCaller(0);
}

// The callee's audio reaches the caller for a while before the caller's own
// audio starts: the callee still hears the caller for as long as it listens.
TEST_F(RelayCalls, TheCalleeHearsACallerThatTakesUpTheAnswerLate)
{
    AnswerAndHearTheCaller(kLateCallerLag);
}

} // namespace
