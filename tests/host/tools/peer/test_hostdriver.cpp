// Two headless host drivers on loopback, driven through their standard input
// as a script or an engineer would: the studio listens, the reporter
// connects to it and transmits; the studio learns the reporter and goes
// live. When the reporter disconnects, the studio waits again; when it
// vanishes without a word while the studio transmits, the studio's LED shows
// no return audio and it waits again.
#include "studioandreporter.h"

#include <gtest/gtest.h>

namespace {

using hosttest::Driver;

TEST(HostDriver, ListeningStudioAndReporterThroughStandardInput)
{
    const hosttest::StudioAndReporter phonebook;
    ASSERT_TRUE(phonebook.Written());

    Driver studio(phonebook.Path(), QStringLiteral("Studio"));
    ASSERT_TRUE(studio.Started());
    ASSERT_NO_FATAL_FAILURE(hosttest::Listen(studio));

    // A reporter that ends its link cleanly, then one that vanishes.
    for (const bool vanishes : {false, true}) {
        SCOPED_TRACE(vanishes ? "the reporter vanishes" : "the reporter disconnects");
        const int roundStart = studio.Mark();
        Driver reporter(phonebook.Path(), QStringLiteral("Reporter"));
        ASSERT_TRUE(reporter.Started());
        reporter.Send("connect");
        ASSERT_TRUE(reporter.WaitForLine(QStringLiteral("connect ok"))) << reporter.Lines().toStdString();
        reporter.Send("transmit on");
        ASSERT_TRUE(reporter.WaitForLine(QStringLiteral("transmit ok"))) << reporter.Lines().toStdString();

        // The studio learns its sender from the first datagram. The state is
        // printed by the driver's poll, the call state when its queued signal
        // arrives: either line may come first.
        ASSERT_TRUE(studio.WaitForLine(QStringLiteral("UpdateCall %1 127.0.0.1").arg(CallStreamAccepted)))
            << studio.Lines().toStdString();
        ASSERT_TRUE(studio.WaitForLineSince(roundStart, QStringLiteral("State %1").arg(LiveLinkLive)))
            << studio.Lines().toStdString();
        studio.Send("transmit on");
        ASSERT_TRUE(studio.WaitForLine(QStringLiteral("transmit ok"))) << studio.Lines().toStdString();

        if (vanishes) {
            // The LED shows the reporter's audio arriving before it goes (drawn
            // when the studio goes live, before or after the state's line).
            ASSERT_TRUE(studio.WaitForLineSince(roundStart, QStringLiteral("DrawLED [0-3]")))
                << studio.Lines().toStdString();
            reporter.Kill();
            EXPECT_TRUE(studio.WaitForLine(QStringLiteral("DrawLED %1").arg(LinkNoReturn)))
                << studio.Lines().toStdString();
        } else {
            reporter.Send("disconnect");
            EXPECT_TRUE(reporter.WaitForLine(QStringLiteral("disconnect ok"))) << reporter.Lines().toStdString();
        }
        EXPECT_TRUE(studio.WaitForLine(QStringLiteral("State %1").arg(LiveLinkWaiting)))
            << studio.Lines().toStdString();
        studio.Send("transmit off");
        ASSERT_TRUE(studio.WaitForLine(QStringLiteral("transmit \\w+"))) << studio.Lines().toStdString();
    }
    studio.Send("disconnect");
    EXPECT_TRUE(studio.WaitForLine(QStringLiteral("disconnect ok"))) << studio.Lines().toStdString();
    EXPECT_TRUE(studio.WaitForLine(QStringLiteral("State %1").arg(LiveLinkIdle))) << studio.Lines().toStdString();
}

} // namespace
