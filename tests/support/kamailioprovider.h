// kamailio as a reporter's SIP provider in a test, on 127.0.0.1: a folder of
// its own (configuration, run folder, log), started as a child process and
// stopped by its process id. It is a registrar and a record-routing proxy
// with digest authentication of one account (plain-text password in its
// configuration): a REGISTER or INVITE without valid credentials of that
// account is challenged, every time, with a fresh nonce (so wrong
// credentials are answered with a new challenge, as providers commonly do);
// an authenticated INVITE goes on to the studio the test names. Its log
// shows each request it took as "request <method> user=<digest user>".
// As a provider's registrar (keepsLocations) it keeps the account's
// contacts as providers do behind NAT (the address and port a REGISTER came
// from, nathelper's fix_nated_register) and routes an INVITE for the
// account's user to them; it can run inside a network namespace of the
// test's on an address and port of its own.
#pragma once
#include "tests/support/childprocess.h"

#include <string>

namespace testsupport {

struct KamailioOptions {
    std::string user = "reporter";          // the account's digest user
    std::string password = "reporter-secret";
    int registerChallenge = 401;            // the answer to a REGISTER without good credentials: 401 or 407
    int inviteChallenge = 407;              // the same for an INVITE; 0: INVITEs pass unchallenged
    std::string studio;                     // "user@host:port": where an authenticated INVITE is sent
    bool keepsLocations = false;            // a registrar with a location table (see above)
    std::string inNamespace;                // run inside this network namespace ("": here)
    std::string address = "127.0.0.1";      // where it listens
    int port = 0;                           // 0: a free port (only outside a namespace)
};

class KamailioProvider {
public:
    // `folder`: created (and removed at the end unless Keep()).
    explicit KamailioProvider(const std::string& folder);
    ~KamailioProvider();
    KamailioProvider(const KamailioProvider&) = delete;
    KamailioProvider& operator=(const KamailioProvider&) = delete;

    // Starts it on a free UDP port of 127.0.0.1 and waits until it listens;
    // a port taken between the choice and kamailio's bind gets another choice.
    bool Start(const KamailioOptions& options);
    int Port() const { return port_; }
    // How many requests of `method` it took with the account's digest user
    // (with credentials) and without.
    int Requests(const std::string& method, bool withCredentials) const;
    // Waits until its log holds `text`.
    bool WaitForLog(const std::string& text, int timeoutMs) const;
    std::string Log() const;
    // Ends it (its end signal, then a kill by its id).
    void Stop();
    // The folder stays for reading after a failed check.
    void Keep() { keep_ = true; }

private:
    bool StartOnce(const KamailioOptions& options);

    std::string folder_;
    ChildProcess process_;
    int port_ = 0;
    bool keep_ = false;
};

} // namespace testsupport
