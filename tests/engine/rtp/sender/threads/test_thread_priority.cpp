// The encoder thread asks for more of the processor than a busy desktop
// gives an ordinary thread: where that is granted, the encoder thread alone
// runs at the lower nice value (the thread that started it keeps its own);
// where it is refused (no privilege, an RLIMIT_NICE of 0), the thread keeps
// its nice value and encodes on. Read from the kernel: the thread's own
// stat in /proc.
#include "engine/rtp/sender/sendercapture.h"
#include "tests/support/threadstate.h"
#include "tests/support/waitfor.h"

#include "engine/base/codectable.h"
#include "engine/base/threadpriority.h"
#include "engine/rtp/encoderthread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace sendertest;

namespace {

int OwnTid()
{
    return static_cast<int>(syscall(SYS_gettid));
}

bool MayLowerNice()
{
    return testsupport::MayLowerNiceTo(kAudioThreadNice);
}

// The encoder thread's id once it is named, or 0.
int EncoderTid()
{
    int tid = 0;
    testsupport::WaitUntilSleeping(
        [&tid] {
            const std::vector<int> found = testsupport::ThreadsNamed("zuvo-encoder");
            tid = found.size() == 1 ? found[0] : 0;
            return tid != 0;
        },
        10000, 1);
    return tid;
}

// One Opus frame in; true once its packet has left.
bool EncodesAFrame(const EngineSettings& settings)
{
    Capture::Take();
    const int32_t samples = settings.frameSize * settings.channels;
    std::vector<int32_t> frame(size_t(samples), 0x10000000);
    if (!EncoderThreadQueue(frame.data(), samples))
        return false;
    return testsupport::WaitUntilSleeping([] { return !Capture::Take().empty(); }, 10000, 1);
}

// An Opus sender with its encoder thread started.
struct OpusOnTheThread {
    OpusOnTheThread()
    {
        FillSettings(settings, CodecOpusAudio, 1, 48000, 32);
        sender = SenderCreate();
        SenderInit(sender, &settings);
        started = EncoderThreadStart(sender, &settings);
    }
    ~OpusOnTheThread()
    {
        EncoderThreadStop();
        SenderReset(sender);
        SenderDestroy(sender);
    }
    EngineSettings settings;
    Sender* sender = nullptr;
    bool started = false;
};

// Drops what lets this process lower a nice value; false if it still can.
bool LoseTheRightToLowerNice()
{
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NICE, &none) != 0)
        return false;
    if (geteuid() == 0) {
        // A user without privileges (nobody) has no CAP_SYS_NICE.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            return false;
        // Keeps /proc/self/task readable after the change of user.
        prctl(PR_SET_DUMPABLE, 1);
    }
    return !MayLowerNice();
}

} // namespace

TEST(AudioThreadPriority, TheEncoderThreadAloneRunsAtTheAudioNiceValue)
{
    if (!MayLowerNice())
        GTEST_SKIP() << "this user may not lower a nice value (no privilege, RLIMIT_NICE too small)";
    const int callerNice = testsupport::NiceValue(OwnTid());
    ASSERT_GT(callerNice, kAudioThreadNice) << "the test must start above the audio nice value";
    OpusOnTheThread call;
    ASSERT_TRUE(call.started);
    const int tid = EncoderTid();
    ASSERT_NE(tid, 0) << "no thread named zuvo-encoder";
    EXPECT_TRUE(testsupport::WaitUntilSleeping(
        [tid] { return testsupport::NiceValue(tid) == kAudioThreadNice; }, 10000, 1))
        << "the encoder thread runs at nice " << testsupport::NiceValue(tid);
    EXPECT_TRUE(EncodesAFrame(call.settings));
    EXPECT_EQ(testsupport::NiceValue(OwnTid()), callerNice) << "the starting thread's priority was changed";
}

TEST(AudioThreadPriority, ARefusalLeavesTheEncoderThreadRunningAsItWas)
{
    // Run in a process of its own: the process gives up rights that the
    // rest of the tests may need.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!LoseTheRightToLowerNice()) {
                std::fprintf(stderr, "could not give up the right to lower a nice value\n");
                std::_Exit(2);
            }
            const int before = testsupport::NiceValue(OwnTid());
            int failures = 0;
            {
                OpusOnTheThread call;
                if (!call.started) {
                    std::fprintf(stderr, "the encoder thread did not start\n");
                    std::_Exit(3);
                }
                const int tid = EncoderTid();
                // Its first frame is encoded after its request was made.
                if (tid == 0 || !EncodesAFrame(call.settings)) {
                    std::fprintf(stderr, "the encoder thread sent no packet after the refusal\n");
                    ++failures;
                }
                if (!EncoderThreadRunning()) {
                    std::fprintf(stderr, "the encoder thread stopped\n");
                    ++failures;
                }
                if (tid != 0 && testsupport::NiceValue(tid) != before) {
                    std::fprintf(stderr, "the encoder thread runs at nice %d, not %d\n", testsupport::NiceValue(tid),
                                 before);
                    ++failures;
                }
                // A second frame: still encoding.
                if (!EncodesAFrame(call.settings)) {
                    std::fprintf(stderr, "the encoder thread sent no second packet\n");
                    ++failures;
                }
            }
            std::fflush(stderr);
            std::_Exit(failures == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AudioThreadPriority, TheRequestReturnsTheNiceValueTheThreadHas)
{
    // Asked twice on one thread: the answer is what the kernel says, and a
    // second request changes nothing.
    int first = 0;
    int second = 0;
    int observed = 0;
    std::thread worker([&] {
        first = FavourAudioThread("test");
        second = FavourAudioThread("test");
        observed = testsupport::NiceValue(OwnTid());
    });
    worker.join();
    EXPECT_EQ(first, observed);
    EXPECT_EQ(second, observed);
    if (MayLowerNice()) {
        EXPECT_EQ(observed, kAudioThreadNice);
    }
}
