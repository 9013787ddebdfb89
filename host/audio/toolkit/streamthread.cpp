#include "host/audio/toolkit/streamthread.h"

#include "host/audio/coreaudio/realtime.h"

#include <QEventLoop>
#include <QObject>

#include <future>
#include <pthread.h>

namespace {

// What the thread tells Start once its loop's context is made.
struct Started {
    QObject* context = nullptr;
    QEventLoop* loop = nullptr;
    std::thread::id id;
    bool realtime = false;
};

} // namespace

ToolkitStreamThread::~ToolkitStreamThread()
{
    if (!thread_.joinable())
        return;
    // The loop's quit is queued behind any work still waiting, so that
    // work runs first.
    QEventLoop* const loop = loop_;
    QMetaObject::invokeMethod(context_, [loop] { loop->quit(); }, Qt::QueuedConnection);
    thread_.join();
    context_ = nullptr;
    loop_ = nullptr;
}

bool ToolkitStreamThread::Start()
{
    if (thread_.joinable())
        return true;
    std::promise<Started> started;
    std::future<Started> ready = started.get_future();
    try {
        thread_ = std::thread([this, &started] {
            Started told;
            told.realtime = coreaudio::RequestRealtimeScheduling();
            told.id = std::this_thread::get_id();
            pthread_setname_np(pthread_self(), "zuvo-tkaudio");
            QEventLoop loop;
            QObject context;
            told.context = &context;
            told.loop = &loop;
            started.set_value(told);
            loop.exec();
            // What the work left on the thread (children of the context)
            // goes with the context, here, on its own thread.
        });
    } catch (const std::system_error&) {
        return false;
    }
    const Started told = ready.get();
    context_ = told.context;
    loop_ = told.loop;
    threadId_ = told.id;
    realtime_ = told.realtime;
    return true;
}

void ToolkitStreamThread::Run(const std::function<void()>& work)
{
    if (OnThread() || !Start()) {
        work();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    QMetaObject::invokeMethod(
        context_,
        [&work, &done] {
            work();
            done.set_value();
        },
        Qt::QueuedConnection);
    finished.wait();
}

void ToolkitStreamThread::Post(std::function<void()> work)
{
    if (!context_)
        return;
    if (OnThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
}
