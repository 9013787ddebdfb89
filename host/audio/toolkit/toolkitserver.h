// The toolkit's connection to the sound server, and getting it back.
//
// Qt Multimedia talks to PulseAudio through one engine per process. When the
// server goes, the engine stops every stream with a fatal error and tries to
// connect again once, three seconds later; a server that is not back by
// then leaves the engine without a connection for good, and every stream
// made afterwards fails to open, also when the server has long been back.
// Nothing public starts the engine again. It is found here by the call Qt
// queues to it when its connection fails (seen through the toolkit's event
// hook) and asked to connect again through its own slot, once the server
// answers and the engine's own attempt has had its time.
//
// Threads: GUI thread (the engine lives there: the first device list is made
// there), but StreamsOpen (on the streams' thread).
#pragma once
#include <QAudioDeviceInfo>

#include <functional>

namespace toolkitserver {

// How long the engine's own attempt to connect again may take to come after
// its connection failed, with some time to spare.
constexpr int kEngineRetryMs = 3500;

// Starts looking out for the engine's failure; once per process is enough,
// more calls are harmless. Before the first stream, so that a failure is seen.
void WatchEngine();

// Whether a toolkit stream on `output` opens now, i.e. the engine is
// connected; the stream is closed again at once. On the thread the streams
// live on; the GUI thread then tells EngineConnected when it opened.
bool StreamsOpen(const QAudioDeviceInfo& output);

// Asks an engine that was seen failing to connect again; false when none was
// (another toolkit backend, or no failure since the start).
bool ReconnectEngine();

// Whether the engine was seen failing, no stream has opened since, and its
// own attempt to connect again (or the last one asked of it) has had its
// time: streams that do not open now may open once it is asked again.
bool ReconnectDue();

// A toolkit stream opened: the engine is connected, and its failure seen
// before is forgotten.
void EngineConnected();

// How often the engine was seen failing since the start.
int EngineFailures();

// Runs `failing` on the GUI thread each time the engine is seen failing,
// before the engine lets its connection and its PulseAudio loop go: streams
// on another thread still lock that loop until they are told, and a loop
// freed while one holds it aborts the process. `failing` ends them there
// (waiting for that thread) while the loop is whole. One per owner; the
// owner forgets it before it goes.
void OnEngineFailing(const void* owner, std::function<void()> failing);
void ForgetEngineFailing(const void* owner);

} // namespace toolkitserver
