// One running instance per user (per portable folder or drive in those
// modes). The guard is a lock file whose owner's process id is written into
// it, so the lock of a crashed instance is found stale and taken over; the
// running instance listens on a local socket of the same key in the user's
// runtime folder (owner-only), where a second start hands over its
// ArgumentMessage and ends.
//
// Everything here runs on the GUI thread of the process that calls it; the
// second start's hand-over runs before any application object exists and so
// blocks, with bounded waits.
#pragma once
#include <QByteArray>
#include <QString>

#include <memory>

class QLockFile;
class QLocalServer;

// The name the installed program's guard and server use.
constexpr char kInstanceKey[] = "vadovuzaZAdov";
// How long a second start waits for the running instance to take its message.
constexpr int kHandOverTimeoutMs = 1000;
// How often a second start tries again to reach a server not listening yet.
constexpr int kHandOverRetryMs = 20;

// The key for an install mode's base path: the fixed name when installed,
// the name followed by a hash of the base path otherwise, so one portable
// folder or drive hands over to its own instance only.
QString InstanceKey(const QString& basePath);

// The per-user folder for the lock file and the socket: XDG_RUNTIME_DIR, or a
// folder of the user's own in the temporary folder when that is not set,
// used only while it is the user's and mode 0700 (else the next name of a
// short list, else a new folder of a random name).
QString InstanceFolder();

enum class StartDecision {
    First,      // this process holds the guard and runs
    HandedOver, // a running instance took the command line; exit 0
    Unanswered, // an instance holds the guard but did not take the message
};

class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& key, const QString& folder = InstanceFolder());
    ~SingleInstanceGuard();

    // Takes the guard, or hands message to the instance that holds it. When
    // the hand-over fails, the lock is checked once more (the holder may have
    // just ended) and taken when it has become free or stale.
    StartDecision Start(const QByteArray& message);

    // The local server's full path name.
    QString ServerName() const;

    bool Held() const { return held_; }

private:
    bool TryLock();

    QString key_;
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

// Makes server listen on name for the owner only. Call it only while holding
// the guard of that name: a socket file left by a crashed instance is removed
// first. False when it cannot listen.
bool ListenForHandOver(QLocalServer* server, const QString& name);

// Sends message to the server at serverName: connect (tried again while the
// server is not listening yet), write, disconnect, each step waiting at most
// timeoutMs. True when the whole message was written.
bool HandOverMessage(const QString& serverName, const QByteArray& message, int timeoutMs = kHandOverTimeoutMs);
