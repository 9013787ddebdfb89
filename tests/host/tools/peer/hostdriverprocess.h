// A headless host driver process of a test: started with a station of a
// phonebook file (inside a network namespace if asked), commands written to
// its standard input, its time-stamped output lines waited on.
#pragma once
#include "hostfixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <signal.h>

namespace hosttest {

// Writes a phonebook file of `rows` ("name,server,user,password,protocol,
// encoder,jitter,qos" each, ended by "\n\r") for the drivers.
inline bool WritePhonebook(const QString& path, const QString& rows,
                           const QString& header = QStringLiteral(
                               "profile,Server,User,Password,Protocol,Encoder,Extra jitter buffer,QOS\n\r"))
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write((header + rows).toUtf8()) > 0;
}

// Writes a driver's settings file: bound to loopback, its media on `mediaPort`.
inline void WriteLoopbackSettings(const QString& path, int mediaPort)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("network/interface"), QStringLiteral("lo"));
    settings.setValue(QStringLiteral("network/rtpPort"), mediaPort);
}

// One driver process: its output lines, read as they come.
class Driver {
public:
    // `namespaceName`: run it inside that network namespace. `options`: more
    // of its arguments (--settings, --input, --output with their values).
    Driver(const QString& phonebook, const QString& station, const QString& namespaceName = QString(),
           const QStringList& options = QStringList())
    {
        QStringList arguments =
            QStringList{QStringLiteral("--phonebook"), phonebook, QStringLiteral("--station"), station} + options;
        if (namespaceName.isEmpty()) {
            process_.setProgram(QStringLiteral(ZUVO_HOST_DRIVER));
        } else {
            // "ip netns exec" becomes the driver: its process id stays the driver's.
            process_.setProgram(QStringLiteral("ip"));
            arguments = QStringList{QStringLiteral("netns"), QStringLiteral("exec"), namespaceName,
                                    QStringLiteral(ZUVO_HOST_DRIVER)} +
                        arguments;
        }
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~Driver()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("quit\n");
            if (!process_.waitForFinished(10000))
                process_.kill(); // QProcess kills its own child by its id
            process_.waitForFinished(5000);
        }
    }
    bool Started() { return process_.waitForStarted(10000); }
    // Its process id (0 when it does not run).
    qint64 Pid() const { return process_.processId(); }
    // Gone without a word, as a crashed or unplugged codec.
    void Kill()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }
    // Stands still (SIGSTOP) or goes on (SIGCONT), as a codec whose machine
    // hangs and comes back.
    void Pause(bool paused)
    {
        const pid_t pid = pid_t(process_.processId());
        if (pid > 0) // never 0: that would stop the test's own process group
            kill(pid, paused ? SIGSTOP : SIGCONT);
    }
    void Send(const char* command) { process_.write(command), process_.write("\n"); }
    // Waits until a line after the last matched one (without its time stamp)
    // matches `pattern`.
    bool WaitForLine(const QString& pattern, int timeoutMs = 20000)
    {
        return WaitForLineSince(checked_, pattern, timeoutMs);
    }
    // Where the lines stand: what comes after this is new.
    int Mark() const { return checked_; }
    // The same from an earlier mark, for a line whose order against the
    // lines matched since is not fixed (both come from one event).
    bool WaitForLineSince(int mark, const QString& pattern, int timeoutMs = 20000)
    {
        const QRegularExpression expression(QStringLiteral("^\\d+ ") + pattern + QStringLiteral("$"));
        return hosttest::WaitFor(
            [&] {
                while (process_.canReadLine())
                    lines_.append(QString::fromUtf8(process_.readLine()).trimmed());
                for (int i = mark; i < lines_.size(); ++i) {
                    if (expression.match(lines_[i]).hasMatch())
                        return checked_ = std::max(checked_, i + 1), true;
                }
                return false;
            },
            timeoutMs);
    }
    // The fields of the next line after the last matched one that matches
    // `pattern` (with captures), or an empty list.
    QStringList WaitForFields(const QString& pattern, int timeoutMs = 20000)
    {
        if (!WaitForLine(pattern, timeoutMs))
            return {};
        return lines_[checked_ - 1].split(QLatin1Char(' ')).mid(1);
    }
    QString Lines() const { return lines_.join(QLatin1Char('\n')); }

private:
    QProcess process_;
    QStringList lines_;
    int checked_ = 0; // lines before this one were matched or passed over
};

// Asks the driver for its meters until the receive meter shows a signal
// (about ten seconds at most).
inline bool HearsSomething(Driver& driver)
{
    constexpr int kMeterSilent = 79; // the meters' value for no signal
    for (int asked = 0; asked < 100; ++asked) {
        driver.Send("levels");
        const QStringList fields = driver.WaitForFields(QStringLiteral("levels .*"));
        if (fields.size() == 5 && fields[1].toInt() < kMeterSilent)
            return true;
        WaitFor([] { return false; }, 100);
    }
    return false;
}

} // namespace hosttest
