// ArgumentMessage: the command line a second start hands to the running
// instance over the local socket, and the reading of it on the other side.
//
// Layout: byte 0 = 0x00 (an argument message), byte 1 = the low 8 bits of the
// argument count (argument 0 is the program path), then the arguments in
// order, each as its bytes (UTF-8) and one 0x00. At most 2048 argument bytes
// (terminators included): an argument is written whole while its length is
// below the room left; the first that is not is written as one 0x00 and ends
// the message, while byte 1 keeps the full count. So a message is at most
// 2051 bytes.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

constexpr int kArgumentMessageMarker = 0x00;
constexpr int kArgumentTextRoom = 2048;
constexpr int kArgumentMessageMaxSize = 2 + kArgumentTextRoom + 1;

QByteArray BuildArgumentMessage(const QList<QByteArray>& arguments);
QByteArray BuildArgumentMessage(int argc, const char* const* argv);

// Overwrites, in place, every "zuvo:" link among argv[1] to argv[argc - 1]
// (the scheme in any letter case) but its scheme: the rest of it becomes
// NULs. A link may carry a password, and a process's arguments are readable
// by every user (ps, /proc/PID/cmdline) for as long as it runs; main() calls
// this once BuildArgumentMessage has taken them, before anything waits.
// Returns how many were overwritten.
int ForgetLinkArguments(int argc, char** argv);

// Argument 1 of a message (the only one the program acts on), read as UTF-8;
// false when the message is too short, is not an argument message, counts
// fewer than two arguments (a count byte of 0x80 or above reads as negative)
// or lacks the terminator of argument 0. Every scan stays inside message.
bool FirstArgumentOfMessage(const QByteArray& message, QString* argument);
