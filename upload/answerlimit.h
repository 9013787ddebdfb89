// AnswerLimit: how an upload gives up on a server that takes a request and
// then neither reads nor answers. It starts when a request goes out, starts
// again whenever the server reads or answers (Progressed), and stops at the
// request's end; when it runs out, it calls its owner's handler, which ends
// the request. The FTP put and the chunks' HTTP client share it.
//
// Threads: GUI thread.
#pragma once
#include <QObject>
#include <QTimer>

#include <functional>

class AnswerLimit : public QObject {
public:
    // How long a request may go without the server reading or answering.
    static constexpr int kDefaultMs = 30000;

    AnswerLimit(std::function<void()> expired, QObject* parent);

    // The limit (tests shorten it).
    void SetLimit(int ms) { timer_.setInterval(ms); }
    // A request went out.
    void Start() { timer_.start(); }
    // The server read or answered: a running limit starts again.
    void Progressed();
    // The request ended.
    void Stop() { timer_.stop(); }

private:
    QTimer timer_;
};
