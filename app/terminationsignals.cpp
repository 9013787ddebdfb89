/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Terminated signal: the constructor makes a socket
 * pair, watches its read end and installs the handler, and Read takes one byte and emits its
 * number. The pair is process-wide, so while one object holds it, another installs nothing and
 * Installed reports false.
 */
#include "app/terminationsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is read on the GUI thread, [1] written by the handler.
int SignalPipe[2] = {-1, -1};
const int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnTerminationSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing to do when the pipe is full: a quit is already on its way.
    [[maybe_unused]] ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // Nonblocking, so the handler's write never waits on a full pair.
    if (SignalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Read);
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kTerminationSignals)
        sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    // Default handling comes back before the ends close, so no handler writes to a closed
    // descriptor.
    for (int number : kTerminationSignals)
        std::signal(number, SIG_DFL);
    delete notifier_;
    ::close(SignalPipe[0]);
    ::close(SignalPipe[1]);
    // Reset so that a later object can install again.
    SignalPipe[0] = SignalPipe[1] = -1;
}

void TerminationSignals::Read()
{
    unsigned char byte = 0;
    if (::read(SignalPipe[0], &byte, 1) == 1)
        Q_EMIT Terminated(int(byte));
}
