#include "app/restart.h"

#include "windowbase/messagebox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

const char kRestartAfterVariable[] = "ZUVO_RESTART_AFTER_PID";

namespace {
// How often the new process looks whether the old one has gone.
constexpr int kPollMs = 50;
} // namespace

bool StartRestartedProgram(const QString& program)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kRestartAfterVariable), QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    return process.startDetached();
}

bool ProcessHasEnded(qint64 pid)
{
    if (pid <= 0)
        return true;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    // A zombie has ended; only its parent has not collected it yet.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z')
        return false;
    // What /proc shows as the process is its first thread, a zombie as soon
    // as that thread has ended. A signal ends a program thread by thread:
    // its other threads may still run a moment with its files open, its lock
    // still held and its hand-over server still taking connections nobody
    // reads. The process has ended once no thread but the first is left.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    return tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() <= 1;
}

bool WaitForRestartedFrom(int timeoutMs)
{
    const QByteArray value = qgetenv(kRestartAfterVariable);
    if (value.isEmpty())
        return true;
    qunsetenv(kRestartAfterVariable);
    bool ok = false;
    const qint64 pid = value.toLongLong(&ok);
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    while (!ProcessHasEnded(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

void ReportRestartedFromStillRunning()
{
    const QString text = QCoreApplication::translate(
        "Restart", "ZUVO LIVE SE was started again, but its previous copy has not ended. Close it or end its "
                   "process, then start ZUVO LIVE SE again.");
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ZUVO LIVE SE"), text);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}
