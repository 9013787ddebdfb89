#include "upload/answerlimit.h"

#include <algorithm>
#include <limits>
#include <utility>

AnswerLimit::AnswerLimit(std::function<void()> expired, QObject* parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kDefaultMs);
    deadline_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: a deadline is never cut short.
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, expired);
    connect(&deadline_, &QTimer::timeout, this, std::move(expired));
}

void AnswerLimit::Start(qint64 bytes)
{
    timer_.start();
    const qint64 sendingMs = std::max<qint64>(bytes, 0) * 1000 / kSlowestBytesPerSecond;
    // A timer takes an int: the sum stays below 24 days.
    deadline_.start(int(std::min<qint64>(qint64(deadlineMs_) + sendingMs, std::numeric_limits<int>::max())));
}

void AnswerLimit::Stop()
{
    timer_.stop();
    deadline_.stop();
}

void AnswerLimit::Progressed()
{
    if (timer_.isActive())
        timer_.start();
}
