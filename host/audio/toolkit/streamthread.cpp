#include "host/audio/toolkit/streamthread.h"

#include "host/audio/coreaudio/realtime.h"

#include <QEvent>
#include <QEventLoop>

#include <cstdint>
#include <future>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// What the thread tells Start once its loop's context is made.
struct Started {
    WorkQueue* context = nullptr;
    QEventLoop* loop = nullptr;
    std::thread::id id;
    bool realtime = false;
};

} // namespace

WorkQueue::WorkQueue() : QSocketNotifier(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), QSocketNotifier::Read)
{
    wake_ = int(socket());
    // Without a counter of its own the queue cannot wake its thread: the
    // work then waits for nothing and runs at the next post that can.
    setEnabled(wake_ >= 0);
}

WorkQueue::~WorkQueue()
{
    setEnabled(false);
    // A post may still be waking the thread: the quit it queued can run on
    // an earlier wake before its own write. The counter closes only after
    // that write, so no write goes to a closed (or another file's) descriptor.
    std::lock_guard<std::mutex> hold(lock_);
    if (wake_ >= 0)
        close(wake_);
    wake_ = -1;
}

void WorkQueue::Post(std::function<void()> work)
{
    std::lock_guard<std::mutex> hold(lock_);
    work_.push_back(std::move(work));
    // Written under the lock (the counter never blocks): the thread may run
    // this work on a wake already pending and end the queue at once.
    const uint64_t one = 1;
    if (wake_ >= 0 && write(wake_, &one, sizeof one) != ssize_t(sizeof one))
        return; // the counter is full: the thread has a wake pending anyway
}

bool WorkQueue::event(QEvent* event)
{
    if (event->type() != QEvent::SockAct)
        return QSocketNotifier::event(event);
    uint64_t posts = 0;
    if (read(wake_, &posts, sizeof posts) != ssize_t(sizeof posts))
        return true;
    // All that is queued, in order; what is posted meanwhile wakes again.
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (work_.empty())
                return true;
            work = std::move(work_.front());
            work_.pop_front();
        }
        work();
    }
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
        thread_ = std::thread([this, &started] {
            Started told;
            told.realtime = wantRealtime_ && coreaudio::RequestRealtimeScheduling();
            told.id = std::this_thread::get_id();
            pthread_setname_np(pthread_self(), name_);
            QEventLoop loop;
            WorkQueue context;
            told.context = context.Wakes() ? &context : nullptr;
            told.loop = &loop;
            started.set_value(told);
            if (context.Wakes())
                loop.exec();
            // Work posted after the quit is dropped with the context.
        });
    } catch (const std::system_error&) {
        return false;
    }
    const Started told = ready.get();
    if (!told.context) {
        thread_.join();
        return false;
    }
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
