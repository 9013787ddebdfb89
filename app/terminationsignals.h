// Ends the event loop on SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C in a
// terminal, a service manager), so the program leaves as it does when its
// window is closed: the live panel hangs up, every window is deleted and the
// settings are written. The handler only writes one byte to a pipe; the GUI
// thread reads it and quits.
#pragma once
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    bool Installed() const { return notifier_ != nullptr; }

Q_SIGNALS:
    void Terminated(int signalNumber);

private:
    void Read();
    QSocketNotifier* notifier_ = nullptr;
};
