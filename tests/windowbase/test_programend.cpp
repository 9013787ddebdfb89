// EndProgram: the status and the output reach the parent, the teardown that
// exit would run does not, and a sanitizer build still reports leaks.
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Ended {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Ended RunChild(const QStringList& arguments)
{
    QProcess child;
    child.start(QStringLiteral(PROGRAM_END_CHILD), arguments);
    Ended ended;
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit)
        return ended;
    ended.status = child.exitCode();
    ended.out = child.readAllStandardOutput();
    ended.err = child.readAllStandardError();
    return ended;
}

} // namespace

TEST(ProgramEnd, EndsWithItsStatusAndOutputWithoutTheExitTeardown)
{
    const Ended ended = RunChild({});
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
    const Ended ended = RunChild({QStringLiteral("leak")});
    EXPECT_NE(ended.status, 7);
    EXPECT_NE(ended.status, -1);
    EXPECT_TRUE(ended.err.contains("LeakSanitizer")) << ended.err.constData();
}
#endif
