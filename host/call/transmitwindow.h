// TransmitWindow: what the window that holds the transmit button does at
// each step of a press, while the call control runs the press. The call
// control declares it; the live panel implements it and hands itself over
// (CallControl::SetWindow), so the host owns the order of the steps and the
// panel only shows them. Every call comes on the GUI thread, from inside
// CallControl::Transmit, ConnectLink or EndLink; an implementation may run
// the event loop (a working image's wait, a question).
#pragma once
#include <QString>

class TransmitWindow {
public:
    virtual ~TransmitWindow() = default;
    // The microphone went on (before the link connects) or off (before the
    // link ends): the window shows it and tells whoever follows the call.
    virtual void MicSwitched(bool on) = 0;
    // The link is about to connect: before its poll starts.
    virtual void LinkConnecting() = 0;
    // With the poll running, just before the connect: a refusal text (a
    // station's PIN that was not given) keeps the link from connecting and
    // is the connect's answer; empty lets it connect.
    virtual QString ConnectRefusal() = 0;
    // The link is about to end: false keeps it up (the user said no).
    virtual bool LinkMayEnd() = 0;
    // The link ended and its poll stopped.
    virtual void LinkEnded() = 0;
};
