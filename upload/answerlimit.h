// AnswerLimit: how an upload gives up on a server that takes a request and
// then neither reads nor answers, or answers so slowly (a byte now and then)
// that it never ends. It starts when a request goes out, the no-progress
// limit starts again whenever the server reads or answers (Progressed), the
// overall deadline does not, and both stop at the request's end; when either
// runs out, it calls its owner's handler, which ends the request. The
// deadline grows with what the request sends, so that a large request on a
// slow link is not cut. The FTP put and the chunks' HTTP client share it.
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
    // How long a request may take in all, whatever arrives meanwhile ...
    static constexpr int kDefaultDeadlineMs = 60000;
    // ... and a second more for each this many bytes it sends (16 kbit/s,
    // a poor mobile link).
    static constexpr qint64 kSlowestBytesPerSecond = 2000;

    AnswerLimit(std::function<void()> expired, QObject* parent);

    // The no-progress limit (tests shorten it).
    void SetLimit(int ms) { timer_.setInterval(ms); }
    // The overall deadline before what the request sends adds to it (tests
    // shorten it).
    void SetDeadline(int ms) { deadlineMs_ = ms; }
    // A request that sends bytes went out.
    void Start(qint64 bytes = 0);
    // The server read or answered: a running no-progress limit starts again.
    void Progressed();
    // The request ended.
    void Stop();

private:
    QTimer timer_;
    QTimer deadline_;
    int deadlineMs_ = kDefaultDeadlineMs;
};
