// The program's restart after a restore of all data: the new process is
// started while the old one is still ending, so it learns the old process's
// id through its environment and waits for that process to end before its
// single-instance test; otherwise it would hand its command line to the
// dying instance and be lost. One that does not end in time is reported to
// the reporter, and the new start ends.
#pragma once
#include <QString>

// The environment variable that carries the old process's id.
extern const char kRestartAfterVariable[];

// Starts the program at `program` again, detached, with this process's id in
// its environment and no arguments: a link this one was started with may
// carry a password, which would show in the new process's arguments for
// every user to read. The new process takes its station by the name its
// settings hold, as every start does. True when it started.
bool StartRestartedProgram(const QString& program);

// In the new process, before the single-instance test: when the environment
// names an earlier process, waits until it has ended, at most timeoutMs, and
// removes the variable. True when there was nothing to wait for or it ended.
// An instance ends within a second or two; half a minute allows for a
// machine so loaded that it crawls, and a start never waits longer for one
// that is stuck.
bool WaitForRestartedFrom(int timeoutMs = 30000);

// In the new process when that wait ran out: the old process still runs, so
// this start must neither hand its command line to it (it would be lost with
// the ending instance) nor run beside it. Says so in a message box and on
// standard error; the start then ends. Needs the application object.
void ReportRestartedFromStillRunning();

// Whether the process with this id has ended: gone, or a zombie none of
// whose threads still runs.
bool ProcessHasEnded(qint64 pid);
