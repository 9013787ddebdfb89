// EndProgram: the status and the output reach the parent, the teardown that
// exit would run does not, and a sanitizer build still reports leaks.
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Ended {
    bool finished = false;
    bool signalled = false; // ended by a signal (a sanitizer told to abort)
    int status = -1;        // its exit status when it exited
    QByteArray out;
    QByteArray err;
};

Ended RunChild(const QStringList& arguments)
{
    QProcess child;
    child.start(QStringLiteral(PROGRAM_END_CHILD), arguments);
    Ended ended;
    ended.finished = child.waitForFinished(120000);
    if (!ended.finished)
        return ended;
    ended.signalled = child.exitStatus() != QProcess::NormalExit;
    if (!ended.signalled)
        ended.status = child.exitCode();
    ended.out = child.readAllStandardOutput();
    ended.err = child.readAllStandardError();
    return ended;
}

} // namespace

TEST(ProgramEnd, EndsWithItsStatusAndOutputWithoutTheExitTeardown)
{
    const Ended ended = RunChild({});
    ASSERT_TRUE(ended.finished);
    EXPECT_FALSE(ended.signalled) << ended.err.constData();
    EXPECT_EQ(ended.status, 7) << ended.err.constData();
    EXPECT_EQ(ended.out.toStdString(), "written before the end\n");
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROGRAM_END_LEAK_CHECK 1
#endif
#endif

#ifdef PROGRAM_END_LEAK_CHECK
TEST(ProgramEnd, TheSanitizerBuildStillReportsALeak)
{
    // Whether the sanitizer then exits with its own status or aborts is the
    // run's options' choice; either way the program's own status is not it.
    const Ended ended = RunChild({QStringLiteral("leak")});
    ASSERT_TRUE(ended.finished);
    EXPECT_TRUE(ended.signalled || ended.status != 7) << ended.status;
    EXPECT_TRUE(ended.err.contains("LeakSanitizer")) << ended.err.constData();
}
#endif
