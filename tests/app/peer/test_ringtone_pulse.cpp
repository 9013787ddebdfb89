// The ringtone through a private PulseAudio server: a ring plays it as a
// stream of the server (a sink input) until silence ends it; a file that
// cannot be read rings silently and the dialog still shows.
#include "app/callwarning.h"
#include "app/xplatform.h"
#include "hostfixture.h"
#include "pulseserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

int SinkInputs(const testaudio::PulseServer& server)
{
    std::string out;
    if (!server.pactl("list short sink-inputs", &out))
        return -1;
    int lines = 0;
    for (char c : out)
        lines += c == '\n';
    return lines;
}

// Waits with the event loop running (the sound service answers through it).
bool WaitWithEvents(const std::function<bool()>& condition)
{
    return hosttest::WaitFor([&] {
        QCoreApplication::processEvents();
        return condition();
    }, 20000);
}

} // namespace

TEST(RingtonePulse, ARingPlaysUntilSilence)
{
    testaudio::PulseServer server;
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);

    xplatform notifier;
    QTemporaryDir dir;
    notifier.ringtoneFile = dir.filePath(QStringLiteral("ringtone.wav"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/ringtone.wav"), notifier.ringtoneFile));
    // The server's own tone sources play into it already.
    const int before = SinkInputs(server);
    ASSERT_GE(before, 0);
    for (int call = 0; call < 2; ++call) { // and again for a second call
        notifier.ShowNotification(CallNoticeRing, QStringLiteral("studio"), ProtocolSip);
        EXPECT_TRUE(WaitWithEvents([&] { return SinkInputs(server) == before + 1; })) << "call " << call;
        EXPECT_TRUE(notifier.RingtonePlaying());
        // Still there after several loops of the ring (3 s each).
        notifier.ShowNotification(CallNoticeRepeat, QStringLiteral("studio"), ProtocolSip);
        notifier.ShowNotification(CallNoticeEnded, QString(), ProtocolSip);
        EXPECT_TRUE(WaitWithEvents([&] { return SinkInputs(server) == before; })) << "call " << call;
        EXPECT_FALSE(notifier.RingtonePlaying());
    }
    notifier.Release();
}

TEST(RingtonePulse, AMissingFileRingsSilently)
{
    testaudio::PulseServer server;
    ASSERT_TRUE(server.ok()) << server.logText();
    testaudio::PulseEnvironment environment(server);

    xplatform notifier;
    notifier.ringtoneFile = QStringLiteral("/nonexistent/ringtone.wav");
    const int before = SinkInputs(server);
    ASSERT_GE(before, 0);
    notifier.ShowNotification(CallNoticeRing, QStringLiteral("studio"), ProtocolSip);
    ASSERT_NE(notifier.dialog(), nullptr);
    EXPECT_TRUE(notifier.dialog()->isVisible());
    EXPECT_TRUE(WaitWithEvents([&] { return notifier.RingtoneFailed(); }));
    EXPECT_EQ(SinkInputs(server), before);
    EXPECT_FALSE(notifier.RingtonePlaying());
    notifier.ShowNotification(CallNoticeEnded, QString(), ProtocolSip);
    EXPECT_FALSE(notifier.dialog()->isVisible());
    notifier.Release();
}
