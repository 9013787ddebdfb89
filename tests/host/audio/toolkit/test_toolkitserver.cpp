// The toolkit engine's watch: which engine it takes, from which thread.

#include "host/audio/toolkit/toolkitserver.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Named as the toolkit's PulseAudio engine, which the watch knows by its
// class name; counts the calls to connect again.
class QPulseAudioEngine : public QObject {
    Q_OBJECT
public:
    std::atomic<int> prepared{0};
    bool event(QEvent*) override { return true; }
public slots:
    void prepare() { ++prepared; }
};

namespace {

// Any other object: takes every event.
class Busy : public QObject {
public:
    std::atomic<int> events{0};
    bool event(QEvent*) override
    {
        ++events;
        return true;
    }
};

// Delivers `count` calls to `target` on the calling thread, as the toolkit
// delivers the call queued to an engine whose connection failed.
void Deliver(QObject* target, int count)
{
    for (int i = 0; i < count; ++i) {
        QEvent call(QEvent::MetaCall);
        QCoreApplication::sendEvent(target, &call);
    }
}

// The engine and the streams live on the GUI thread. The watch sees the
// events of every thread; one that names an engine on another thread is not
// taken (nor counted as a failure), and the GUI thread's engine is the one
// asked to connect. Other
// threads deliver events all along, as the audio and network threads do
// (ThreadSanitizer sees whether the watch's state is shared unguarded).
TEST(ToolkitServer, TakesOnlyTheGuiThreadsEngineWhileOtherThreadsDeliverEvents)
{
    int argc = 1;
    char name[] = "test_toolkitserver";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    toolkitserver::WatchEngine();
    EXPECT_FALSE(toolkitserver::ReconnectEngine()) << "no engine has failed yet";

    constexpr int kCalls = 200;
    QPulseAudioEngine elsewhere;
    Busy busy;
    std::thread first([&] {
        Deliver(&elsewhere, 1);
        Deliver(&busy, kCalls);
    });
    first.join();
    QPulseAudioEngine engine;
    std::thread second([&] { Deliver(&busy, kCalls); });
    Deliver(&engine, 1);
    second.join();
    ASSERT_EQ(busy.events.load(), 2 * kCalls);
    EXPECT_EQ(toolkitserver::EngineFailures(), 1) << "a failure was counted for another thread's engine";

    EXPECT_TRUE(toolkitserver::ReconnectEngine());
    EXPECT_EQ(engine.prepared.load(), 1);
    EXPECT_EQ(elsewhere.prepared.load(), 0) << "an engine of another thread was asked to connect";
}

} // namespace

#include "test_toolkitserver.moc"
