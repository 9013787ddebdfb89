#include "upload/answerlimit.h"

#include <utility>

AnswerLimit::AnswerLimit(std::function<void()> expired, QObject* parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kDefaultMs);
    connect(&timer_, &QTimer::timeout, this, std::move(expired));
}

void AnswerLimit::Progressed()
{
    if (timer_.isActive())
        timer_.start();
}
