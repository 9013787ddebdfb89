#include "host/audio/toolkit/streamthread.h"

#include "host/audio/coreaudio/realtime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <future>
#include <pthread.h>

namespace {

// The event that runs a work queue's work.
const QEvent::Type kWorkEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// What the thread tells Start once its loop's context is made.
struct Started {
    WorkQueue* context = nullptr;
    QEventLoop* loop = nullptr;
    std::thread::id id;
    bool realtime = false;
};

} // namespace

void WorkQueue::Post(std::function<void()> work)
{
    QEvent* wake = nullptr;
    {
        // The event is made under the lock too, which orders it for the
        // reader as well.
        std::lock_guard<std::mutex> hold(lock_);
        work_.push_back(std::move(work));
        wake = new QEvent(kWorkEvent);
    }
    QCoreApplication::postEvent(this, wake);
}

bool WorkQueue::event(QEvent* event)
{
    // One event per post: each runs the work queued first.
    std::function<void()> work;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (event->type() != kWorkEvent)
            return QObject::event(event);
        if (work_.empty())
            return true;
        work = std::move(work_.front());
        work_.pop_front();
    }
    work();
    return true;
}

ToolkitStreamThread::~ToolkitStreamThread()
{
    if (!thread_.joinable())
        return;
    // The loop's quit is queued behind any work still waiting, so that
    // work runs first.
    QEventLoop* const loop = loop_;
    context_->Post([loop] { loop->quit(); });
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
        thread_ = std::thread([&started] {
            Started told;
            told.realtime = coreaudio::RequestRealtimeScheduling();
            told.id = std::this_thread::get_id();
            pthread_setname_np(pthread_self(), "zuvo-tkaudio");
            QEventLoop loop;
            WorkQueue context;
            told.context = &context;
            told.loop = &loop;
            started.set_value(told);
            loop.exec();
            // Work posted after the quit is dropped with the context.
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
    context_->Post([&work, &done] {
        work();
        done.set_value();
    });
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
    context_->Post(std::move(work));
}
