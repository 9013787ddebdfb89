// A scripted engine link for the host's connect and call-control tests: the
// host's EngineLinkCalls seam pointed at a script that answers each poll with
// the next scripted event (and its text), returns chosen codes for connect,
// registration and taking a call, and counts every call. A signal log records
// the host's signals on the application's thread (as emitted from the GUI
// thread, queued from the datagram loop's).
#pragma once
#include "host/livehost.h"

#include <QMetaObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace hosttest {

struct ScriptedPoll {
    int32_t code;
    std::string text;
    // Runs inside the poll before it returns (for example to write what the
    // engine's SDP reader would write into the settings).
    std::function<void()> effect;
};

class ScriptedLink {
public:
    // Installs itself as `host`'s engine link calls for its lifetime (or the
    // host's, when that ends first); one at a time per process.
    explicit ScriptedLink(CLiveLib& host);
    ~ScriptedLink();
    ScriptedLink(const ScriptedLink&) = delete;
    ScriptedLink& operator=(const ScriptedLink&) = delete;

    // Polls past the script answer `idle`.
    std::deque<ScriptedPoll> polls;
    int32_t idle = -1;
    int32_t connectCode = 0;
    int32_t registerCode = 0;
    int32_t takeCode = 0;
    // Runs inside each connect call (for example what events run meanwhile).
    std::function<void()> onConnect;
    // Runs inside each disconnect (for example the event loop that the
    // toolkit's audio streams run as they stop).
    std::function<void()> onConnectOff;

    int connectOns = 0;
    int connectOffs = 0;
    int takes = 0;
    int dismisses = 0;
    int hangUps = 0;
    int registers = 0;
    std::vector<int32_t> keepAlives; // the call flag of each
    // Whether the engine would offer the call's media on another port (a
    // NAT in front, an answered call), and each port it offered, with the
    // keep-alives sent before it.
    bool mediaCanMove = true;
    struct Reoffer {
        int32_t port;
        size_t keepAlivesBefore;
    };
    std::vector<Reoffer> reoffers;
    // The offer of a port cannot go out; the studio refused the last offer
    // (said once, as the engine does).
    bool reofferFails = false;
    bool reofferRefused = false;

    // The engine's own calls, for an engine function the script does not cover.
    static ScriptedLink* current;

private:
    // A host that goes first (with the window that owns it) is left alone.
    QPointer<CLiveLib> host_;
    std::string text_;
    friend struct ScriptedCalls;
};

// What the toolkit's audio streams do as they stop: they run the event loop
// (user input aside). It runs here until a timer of its own fires after
// `ms`, armed after every timer it means to let through: each of those with a
// shorter period is due, and fires, before it.
void RunLoopAsStoppingStreamsDo(int ms);

// What the host signalled, in order.
class SignalLog {
public:
    explicit SignalLog(CLiveLib& host);
    ~SignalLog();
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;

    struct Call {
        QString text;
        int state;
        bool operator==(const Call& other) const { return text == other.text && state == other.state; }
    };
    struct Notice {
        int type;
        QString caller;
        int protocol;
        bool operator==(const Notice& other) const
        {
            return type == other.type && caller == other.caller && protocol == other.protocol;
        }
    };
    std::vector<Call> calls;
    std::vector<Notice> notices;
    std::vector<int> leds;
    std::vector<int> remote;
    std::vector<QString> statusLabels;
    // The call states alone.
    std::vector<int> States() const;
    void Clear();

private:
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace hosttest
