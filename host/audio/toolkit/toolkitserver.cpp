#include "host/audio/toolkit/toolkitserver.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <utility>
#include <vector>

namespace toolkitserver {

namespace {

// The toolkit's PulseAudio engine: its class and the slot that connects it.
const char kEngineClass[] = "QPulseAudioEngine";
const char kConnectSlot[] = "prepare";
const char kConnectSignature[] = "prepare()";

// Set by the event hook on the GUI thread, read there only.
QPointer<QObject>& Engine()
{
    static QPointer<QObject> engine;
    return engine;
}

// Since when the engine has been without its connection (invalid when it has
// one), and how often it lost it; GUI thread only, as the engine.
QElapsedTimer& FailedSince()
{
    static QElapsedTimer since;
    return since;
}
int failuresSeen = 0;

// What runs before the engine lets its connection go, by owner; GUI thread
// only.
std::vector<std::pair<const void*, std::function<void()>>>& Failing()
{
    static std::vector<std::pair<const void*, std::function<void()>>> failing;
    return failing;
}

// Sees every event the toolkit delivers, in every thread that has an event
// loop: the engine gets a queued call only when its connection fails. Only
// the GUI thread's engine is ours (the first device list made it there),
// and only the GUI thread touches what was found. Never takes an event for
// itself.
bool LookOut(void** data)
{
    // Watched from the host's start on, events also come with no
    // application (before it is made, after it went): none is ours then.
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return false;
    auto* receiver = static_cast<QObject*>(data[0]);
    const auto* event = static_cast<const QEvent*>(data[1]);
    if (event->type() != QEvent::MetaCall || !receiver)
        return false;
    if (Engine().isNull() && qstrcmp(receiver->metaObject()->className(), kEngineClass) == 0)
        Engine() = receiver;
    if (receiver == Engine().data()) {
        FailedSince().start();
        ++failuresSeen;
        // The call delivered now is the engine's failure, which frees its
        // loop as it runs: what still uses the loop lets it go first. A
        // copy, since an owner may come or go meanwhile.
        const auto failing = Failing();
        for (const auto& owner : failing)
            owner.second();
    }
    return false;
}

} // namespace

void WatchEngine()
{
    static const bool registered = QInternal::registerCallback(QInternal::EventNotifyCallback, LookOut);
    Q_UNUSED(registered);
}

bool StreamsOpen(const QAudioDeviceInfo& output)
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QAudioOutput probe(output.isNull() ? QAudioDeviceInfo::defaultOutputDevice() : output, format);
    probe.start(&nothing);
    const bool opened = probe.error() != QAudio::OpenError && probe.error() != QAudio::FatalError;
    probe.stop();
    return opened;
}

bool ReconnectEngine()
{
    QObject* engine = Engine().data();
    if (!engine || engine->metaObject()->indexOfSlot(kConnectSignature) < 0)
        return false;
    // The engine tells no failure of this attempt: it is to be asked again
    // after a while unless a stream opens meanwhile.
    if (FailedSince().isValid())
        FailedSince().start();
    return QMetaObject::invokeMethod(engine, kConnectSlot, Qt::DirectConnection);
}

bool ReconnectDue()
{
    return FailedSince().isValid() && FailedSince().elapsed() >= kEngineRetryMs;
}

void EngineConnected()
{
    FailedSince().invalidate();
}

int EngineFailures()
{
    return failuresSeen;
}

void OnEngineFailing(const void* owner, std::function<void()> failing)
{
    ForgetEngineFailing(owner);
    Failing().emplace_back(owner, std::move(failing));
}

void ForgetEngineFailing(const void* owner)
{
    auto& failing = Failing();
    for (auto at = failing.begin(); at != failing.end();)
        at = at->first == owner ? failing.erase(at) : at + 1;
}

} // namespace toolkitserver
