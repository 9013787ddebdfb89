// Files the stack's TLS transport needs, in a private folder made for one
// run of the stack: a throw-away client identity (the transport will not
// start without one; it is shown to no server that does not ask for it and
// trusted by nobody) and the system's CA list as the trust list for server
// certificates.
#pragma once
#include <cstdint>
#include <string>

// Makes the folder (mode 0700) in the user's runtime folder (XDG_RUNTIME_DIR,
// or an owner-only folder of the user's in the temporary folder) with
// "agent.pem" (0600) and "cafile.pem" (caFile, or the system CA bundle when
// it is null or empty), after removing the folders runs that are gone left
// there (a killed run cannot remove its own). Returns its path, empty on
// failure.
std::string SipTlsMakeFolder(const char* caFile);
// Removes the folder and what SipTlsMakeFolder put there.
void SipTlsRemoveFolder(const std::string& folder);

// The verdict of the own check of a server's certificate.
enum SipTlsVerdict {
    SipTlsChecking,       // under way
    SipTlsTrusted,        // chains to a trusted CA, in date, names the host
    SipTlsNotTrusted,     // no chain to a trusted CA (self-signed, unknown issuer, not valid yet)
    SipTlsNameMismatch,   // trusted, but names another host
    SipTlsExpired,        // trusted and naming the host, but expired
    SipTlsNoVerdict,      // no TLS session came up (no route, refused, silent): nothing known
};

// The own check of a TLS server's certificate, made on a connection of its
// own before the stack's: the chain against the same CA list the stack
// uses, the dates, and the host by the rules of RFC 6125 (DNS names, the
// common name only without them, wildcards in the left label only) or, for
// an address, its IP subject alternative name. It tells why a server is
// refused, which the stack does not: the stack closes a refused connection
// without a word and the request waits out its timer.
//
// Non-blocking: Step advances it; the owner calls Step while it waits for
// the stack anyway. GUI thread only. No data is sent over the connection
// besides the handshake.
class SipTlsCheck {
public:
    SipTlsCheck() = default;
    ~SipTlsCheck();
    SipTlsCheck(const SipTlsCheck&) = delete;
    SipTlsCheck& operator=(const SipTlsCheck&) = delete;

    // Starts towards host (a name, or an address, IPv6 with or without
    // brackets) and port over IPv6 or IPv4 as the stack would, trusting the
    // CAs of caFile (PEM). A name is resolved by the system's resolver.
    // False (verdict SipTlsNoVerdict) when nothing could be started.
    bool Start(const std::string& host, int port, bool ipv6, const std::string& caFile, int timeoutMs);
    // Advances the handshake without blocking; the verdict so far.
    SipTlsVerdict Step();
    SipTlsVerdict verdict() const { return verdict_; }
    // The host is an address the certificate names in an IP subject
    // alternative name (the stack's own check reads no such name).
    bool namedByAddress() const { return namedByAddress_; }
    // The socket, for a wait on it; -1 when none is open.
    int socket() const { return fd_; }

private:
    void Finish(SipTlsVerdict verdict);
    std::string host_;
    bool isAddress_ = false;
    bool namedByAddress_ = false;
    int fd_ = -1;
    bool connected_ = false;
    int64_t deadline_ = 0;
    struct ssl_ctx_st* ctx_ = nullptr;
    struct ssl_st* ssl_ = nullptr;
    SipTlsVerdict verdict_ = SipTlsNoVerdict;
};

// True when host is an IPv4 or IPv6 address (IPv6 with or without brackets).
bool SipTlsHostIsAddress(const std::string& host);
