// How a window gives up a web server's answer that grows larger than it can
// be: the reply is aborted while it arrives, not read into memory, and is
// known afterwards as given up for its size. The phonebook download and the
// update check keep their answers within kMaxWebFileBytes; the uploads give
// their own limit.
//
// Threads: GUI thread (the reply's).
#pragma once
#include <QtGlobal>

class QNetworkReply;

// No phonebook (1000 full rows stay far below it) and no versions file comes
// near this; a larger answer is neither.
constexpr qint64 kMaxWebFileBytes = 16 * 1024 * 1024;

// Watches reply from now on: once its announced length or what has arrived
// passes limit, it is marked and aborted (its finished signal then comes
// from inside the abort). Call it right after the request is made.
void LimitReplySize(QNetworkReply* reply, qint64 limit);

// True when reply was given up by LimitReplySize, or holds more than limit
// (the whole answer may have arrived before its size was seen).
bool ReplyTooLarge(const QNetworkReply* reply, qint64 limit);
