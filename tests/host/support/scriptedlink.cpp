/*
 * Replaces the host's engine calls with a script: each function in ScriptedCalls reaches the one
 * live ScriptedLink through the static current pointer, counts its call and returns the codes or
 * the next scripted event the test set. Building a ScriptedLink sets current and points the host's
 * engineLink at the function table, and destroying it clears both, so the link has to exist before
 * the host calls the engine. SignalLog connects five host signals to lambdas that append to its
 * vectors and disconnects them on destruction. RunLoopAsStoppingStreamsDo runs a nested event loop
 * that its own timer ends.
 */
#include "scriptedlink.h"

#include "hosttestaccess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace hosttest {

// The one live link. Every ScriptedCalls function dereferences it unchecked, so the engine calls
// may only run while a ScriptedLink exists.
ScriptedLink* ScriptedLink::current = nullptr;

// The functions have the slot signatures of EngineLinkCalls. The struct is a friend of
// ScriptedLink so that Poll can keep the text it hands out in the private text_.
struct ScriptedCalls {
    // Counts the call before running the hook, so a hook already sees its own call in connectOns.
    // The result is connectCode.
    static int32_t ConnectOn(LiveLib**)
    {
        ++ScriptedLink::current->connectOns;
        if (ScriptedLink::current->onConnect)
            ScriptedLink::current->onConnect();
        return ScriptedLink::current->connectCode;
    }
    static void ConnectOff(LiveLib**)
    {
        ++ScriptedLink::current->connectOffs;
        if (ScriptedLink::current->onConnectOff)
            ScriptedLink::current->onConnectOff();
    }
    // An empty script answers `idle` and a null text. Otherwise the front entry is popped before
    // its effect runs, so an effect that pushes more polls queues them behind the rest.
    static int32_t Poll(LiveLib**, const char** text)
    {
        ScriptedLink* link = ScriptedLink::current;
        if (link->polls.empty()) {
            if (text)
                *text = nullptr;
            return link->idle;
        }
        // Copied, because pop_front destroys the front element.
        ScriptedPoll next = link->polls.front();
        link->polls.pop_front();
        if (next.effect)
            next.effect();
        // The popped entry dies at return, so its text is kept in text_. The pointer handed out
        // stays valid until the next scripted poll overwrites it.
        link->text_ = next.text;
        if (text)
            *text = link->text_.c_str();
        return next.code;
    }
    static int32_t TakeCall(LiveLib**)
    {
        ++ScriptedLink::current->takes;
        return ScriptedLink::current->takeCode;
    }
    static void DismissCall(LiveLib**) { ++ScriptedLink::current->dismisses; }
    static void HangUp(LiveLib**) { ++ScriptedLink::current->hangUps; }
    static int32_t Register(LiveLib**)
    {
        ++ScriptedLink::current->registers;
        return ScriptedLink::current->registerCode;
    }
    // Each flag is kept in call order, and ReofferMedia records how many had come before each
    // offer.
    static void KeepAlive(LiveLib**, int32_t callFlag) { ScriptedLink::current->keepAlives.push_back(callFlag); }
    // The port picks the case. A negative port reports 1 once when the last offer was refused,
    // then clears the flag. If mediaCanMove is false, every other port gets -1. A positive port is
    // recorded and gets -1 when reofferFails is set. Zero gets 0. For example, after two
    // keep-alives, port 6000 is recorded as {6000, 2}.
    static int32_t ReofferMedia(LiveLib**, int32_t port)
    {
        ScriptedLink* link = ScriptedLink::current;
        if (port < 0) {
            const bool refused = link->reofferRefused;
            link->reofferRefused = false;
            return refused ? 1 : 0;
        }
        if (!link->mediaCanMove)
            return -1;
        if (port > 0) {
            link->reoffers.push_back({port, link->keepAlives.size()});
            return link->reofferFails ? -1 : 0;
        }
        return 0;
    }
};

namespace {
// Aggregate initialisation is positional, so this order must follow the slot order of
// EngineLinkCalls.
const EngineLinkCalls kScripted = {ScriptedCalls::ConnectOn,   ScriptedCalls::ConnectOff, ScriptedCalls::Poll,
                                   ScriptedCalls::TakeCall,    ScriptedCalls::DismissCall, ScriptedCalls::HangUp,
                                   ScriptedCalls::Register,    ScriptedCalls::KeepAlive,   ScriptedCalls::ReofferMedia};
} // namespace

// current is set before the table is installed, so any engine call made after the install finds
// this link.
ScriptedLink::ScriptedLink(CLiveLib& host) : host_(&host)
{
    current = this;
    Fields(host).engineLink = &kScripted;
}

// host_ is a QPointer: if the host went first it reads null and the host is left untouched.
ScriptedLink::~ScriptedLink()
{
    if (host_)
        Fields(*host_).engineLink = nullptr;
    current = nullptr;
}

// ExcludeUserInputEvents holds input back while timers and posted events are still delivered. The
// loop ends only when its own single-shot timer fires.
void RunLoopAsStoppingStreamsDo(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

SignalLog::SignalLog(CLiveLib& host)
{
    // Received on the application's thread: direct from the GUI thread,
    // queued from the datagram loop's.
    QObject* gui = QCoreApplication::instance();
    // Each connection is kept so the destructor can break it. The lambdas capture this, and a live
    // connection would keep writing into a destroyed log.
    connections_.push_back(QObject::connect(&host, &CLiveLib::UpdateCall, gui, [this](QString text, int state) {
        calls.push_back({text, state});
    }));
    connections_.push_back(QObject::connect(&host, &CLiveLib::CallNotification, gui,
                                            [this](int type, QString caller, int protocol) {
                                                notices.push_back({type, caller, protocol});
                                            }));
    connections_.push_back(
        QObject::connect(&host, &CLiveLib::DrawLED, gui, [this](int value) { leds.push_back(value); }));
    connections_.push_back(
        QObject::connect(&host, &CLiveLib::SendToRemote, gui, [this](int notice) { remote.push_back(notice); }));
    connections_.push_back(QObject::connect(&host, &CLiveLib::UpdateStatusLabel, gui,
                                            [this](QString text) { statusLabels.push_back(text); }));
}

// Disconnecting here stops any later emission from reaching this log's vectors.
SignalLog::~SignalLog()
{
    for (const QMetaObject::Connection& connection : connections_)
        QObject::disconnect(connection);
}

// Projects the logged calls onto their states in emission order: calls ("a",1) and ("b",3) give
// {1,3}.
std::vector<int> SignalLog::States() const
{
    std::vector<int> states;
    for (const Call& call : calls)
        states.push_back(call.state);
    return states;
}

// Empties all five logs but keeps the connections, so recording carries on from the next signal.
void SignalLog::Clear()
{
    calls.clear();
    notices.clear();
    leds.clear();
    remote.clear();
    statusLabels.clear();
}

} // namespace hosttest
