/*
 * Prepares the files the stack's TLS transport reads, and checks a server's certificate on a side
 * connection. SipTlsMakeFolder finds a private runtime folder and removes the folders of dead
 * runs. It then makes a per-run folder named with the process id, writes a fresh self-signed key
 * and certificate into it, and links the CA list beside it; SipTlsRemoveFolder deletes those two
 * entries and the folder. SipTlsCheck is a small state machine: Start resolves the host and begins
 * a non-blocking connect with a TLS context, and each Step first waits for the connect, then
 * drives SSL_connect, and finally judges the peer certificate. Finish frees the session, context
 * and socket and fixes the verdict, and every way out of a check passes through it.
 */
#include "engine/signalling/sipporttls.h"

#include "engine/base/clock.h"
#include "engine/base/privatefolder.h"
#include "engine/base/trace.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char kSystemCaBundle[] = "/etc/ssl/certs/ca-certificates.crt";
// Thirty days, 30 × 24 × 3600 = 2,592,000 seconds after signing, used as the notAfter offset.
constexpr long kIdentityLifetimeSeconds = 30L * 24 * 3600;

// Generates a P-256 key and a self-signed certificate for it, then writes both as PEM into one
// file, key first. Returns false if any step fails, and frees the key and certificate on every
// path.
bool WriteIdentity(const std::string& path)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The version field is zero-based, so the value 2 makes an X.509 v3 certificate.
        X509_set_version(cert, 2);
        // The serial is the process id masked to 31 bits, which keeps it positive.
        ASN1_INTEGER_set(X509_get_serialNumber(cert), long(getpid()) & 0x7FFFFFFF);
        // The certificate is valid from an hour before now, so a clock up to an hour behind still
        // sees it as started.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), kIdentityLifetimeSeconds);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("ZUVO LIVE SE client"), -1, -1, 0);
        // Issuer equals subject: the certificate is signed below with its own key.
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        // Uses open with mode 0600 instead of fopen, so the file holding the private key is
        // created owner-only; O_TRUNC empties any older file at the same path.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
        ok = file && PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) &&
             PEM_write_X509(file, cert);
        // fclose also closes fd, so the descriptor is closed on its own only when fdopen failed.
        if (file)
            fclose(file);
        else if (fd >= 0)
            close(fd);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

namespace {

// Folder names are this prefix, the process id, a '-', then the six characters mkdtemp fills in;
// RemoveLeftFolders parses this shape back.
constexpr const char kFolderPrefix[] = "zuvo-sip-tls-";

// The user's runtime folder (XDG_RUNTIME_DIR), or, when that is not set or
// not private, a folder of the user's own in the temporary folder, made
// owner-only. Empty when neither is private.
std::string RuntimeFolder()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime))
        return runtime;
    const char* tmp = getenv("TMPDIR");
    // For uid 1000 with TMPDIR unset this gives "/tmp/zuvolive-1000"; an empty TMPDIR counts as
    // unset.
    const std::string own =
        std::string(tmp && tmp[0] ? tmp : "/tmp") + "/zuvolive-" + std::to_string(static_cast<unsigned long>(getuid()));
    return TakePrivateFolder(own.c_str()) ? own : std::string();
}

// Removes the folders of runs whose process is gone (killed, or crashed):
// the private key of their identity is not left lying about. A folder of a
// running process (another instance) stays.
void RemoveLeftFolders(const std::string& runtime)
{
    DIR* dir = opendir(runtime.c_str());
    if (!dir)
        return;
    // sizeof counts the terminating NUL, hence the minus one.
    const size_t prefixLength = sizeof kFolderPrefix - 1;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, kFolderPrefix, prefixLength) != 0)
            continue;
        char* end = nullptr;
        // For "zuvo-sip-tls-4242-a1B2c3", strtol reads 4242 and stops at the '-'. A name with no
        // digits, a non-positive number or no dash after the number is left alone.
        const long pid = std::strtol(name + prefixLength, &end, 10);
        if (pid <= 0 || end == name + prefixLength || *end != '-')
            continue;
        // Signal 0 only probes and sends nothing. Only ESRCH proves the process gone, so a folder
        // whose id answers EPERM, or no error at all, is kept.
        if (kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            SipTlsRemoveFolder(runtime + "/" + name);
    }
    closedir(dir);
}

} // namespace

std::string SipTlsMakeFolder(const char* caFile)
{
    const std::string runtime = RuntimeFolder();
    if (runtime.empty()) {
        TraceLog(1, "SIP TLS: no private runtime folder for the transport's files");
        return std::string();
    }
    RemoveLeftFolders(runtime);
    // The process id in the name tells the next start whether its run ended.
    std::string pattern = runtime + "/" + kFolderPrefix + std::to_string(long(getpid())) + "-XXXXXX";
    // mkdtemp replaces the six X's in the string's own buffer and creates the folder with mode
    // 0700.
    if (!mkdtemp(&pattern[0])) {
        TraceLog(1, "SIP TLS: no folder for the transport's files");
        return std::string();
    }
    const std::string folder = pattern;
    // On failure the half-made folder is removed again, so no partial key file stays behind.
    if (!WriteIdentity(folder + "/agent.pem")) {
        TraceLog(1, "SIP TLS: no client identity");
        SipTlsRemoveFolder(folder);
        return std::string();
    }
    // The CA list is linked, not copied. A failed link is only logged and the folder is still
    // returned.
    if (symlink(caFile && caFile[0] ? caFile : kSystemCaBundle, (folder + "/cafile.pem").c_str()) != 0)
        TraceLog(1, "SIP TLS: no system CA list, no server can be verified");
    return folder;
}

// Deletes exactly the two names SipTlsMakeFolder creates, then calls rmdir, which fails if
// anything else is left inside. An empty path does nothing.
void SipTlsRemoveFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    unlink((folder + "/agent.pem").c_str());
    unlink((folder + "/cafile.pem").c_str());
    rmdir(folder.c_str());
}

bool SipTlsHostIsAddress(const std::string& host)
{
    std::string bare = host;
    // Brackets are stripped only when something lies between them: "[::1]" is tested as "::1",
    // while "[]" stays as it is.
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    // A buffer the size of in6_addr holds either result, since an IPv4 address is smaller.
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, bare.c_str(), address) == 1 || inet_pton(AF_INET6, bare.c_str(), address) == 1;
}

namespace {

// The common name of the certificate's subject is the address's text: the
// stack accepts such a certificate for the address, so this check does too
// (the stack still decides about it as before).
bool CommonNameIs(X509* cert, const std::string& text)
{
    X509_NAME* subject = X509_get_subject_name(cert);
    // Only the first common-name entry is compared; a subject without one gives false.
    const int index = subject ? X509_NAME_get_index_by_NID(subject, NID_commonName, -1) : -1;
    if (index < 0)
        return false;
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    const int length = value ? ASN1_STRING_length(value) : 0;
    // The comparison is byte-exact and case-sensitive with equal lengths, so an empty entry never
    // matches.
    return length > 0 && size_t(length) == text.size() &&
           std::memcmp(ASN1_STRING_get0_data(value), text.data(), text.size()) == 0;
}

// SIGPIPE held back while the handshake writes to a connection the server
// may have closed: the failed write is an error of the check, never a
// signal that ends the program. A SIGPIPE raised meanwhile is taken here.
class NoPipeSignal {
public:
    // Blocks SIGPIPE on the calling thread only and keeps the previous mask in before_.
    NoPipeSignal()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~NoPipeSignal()
    {
        // If SIGPIPE was already blocked, the mask already equals before_, and a pending SIGPIPE
        // is left to the caller.
        if (sigismember(&before_, SIGPIPE))
            return;
        sigset_t pending;
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
            // A zero timeout lets sigtimedwait take the pending SIGPIPE without waiting, before
            // unblocking it would deliver it.
            const timespec none{};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    NoPipeSignal(const NoPipeSignal&) = delete;
    NoPipeSignal& operator=(const NoPipeSignal&) = delete;

private:
    sigset_t pipe_;
    sigset_t before_;
};

} // namespace

// A check still under way ends as no verdict; a finished check keeps its verdict while its
// resources are freed.
SipTlsCheck::~SipTlsCheck()
{
    Finish(verdict_ == SipTlsChecking ? SipTlsNoVerdict : verdict_);
}

bool SipTlsCheck::Start(const std::string& host, int port, bool ipv6, const std::string& caFile, int timeoutMs)
{
    // Frees anything left from an earlier check, so one object can be started again.
    Finish(SipTlsNoVerdict);
    namedByAddress_ = false;
    connected_ = false;
    host_ = host;
    if (host_.size() > 2 && host_.front() == '[' && host_.back() == ']')
        host_ = host_.substr(1, host_.size() - 2);
    isAddress_ = SipTlsHostIsAddress(host_);
    // Accepts ports 1 to 65535; an empty host fails before any lookup.
    if (host_.empty() || port <= 0 || port > 65535)
        return false;
    addrinfo hints{};
    hints.ai_family = ipv6 ? AF_INET6 : AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST keeps getaddrinfo from asking any resolver about an address literal.
    hints.ai_flags = isAddress_ ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    // Only the first address found is tried.
    if (getaddrinfo(host_.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return false;
    fd_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // EINPROGRESS is the usual outcome of a non-blocking connect; Step learns the result later.
    const bool started =
        fd_ >= 0 && (connect(fd_, found->ai_addr, found->ai_addrlen) == 0 || errno == EINPROGRESS);
    freeaddrinfo(found);
    // A socket that did not start gets no context, and Finish on the failure path below closes it.
    ctx_ = started ? SSL_CTX_new(TLS_client_method()) : nullptr;
    if (!ctx_ || SSL_CTX_load_verify_locations(ctx_, caFile.c_str(), nullptr) != 1) {
        if (ctx_)
            TraceLog(1, "SIP TLS: the CA list cannot be read for the certificate check");
        Finish(SipTlsNoVerdict);
        return false;
    }
    // The verdict is read after the handshake: the handshake itself goes on
    // whatever the certificate, so the reason can be told.
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_NONE, nullptr);
    // For example, a timeoutMs of 3000 puts the deadline 3 s from now on the monotonic clock. Once
    // it passes, Step gives no verdict, whatever stage the check is in.
    deadline_ = MonotonicMs() + timeoutMs;
    verdict_ = SipTlsChecking;
    return true;
}

SipTlsVerdict SipTlsCheck::Step()
{
    // After Finish every call just repeats the verdict, which is SipTlsNoVerdict for a check that
    // was never started.
    if (verdict_ != SipTlsChecking)
        return verdict_;
    if (MonotonicMs() >= deadline_) {
        Finish(SipTlsNoVerdict);
        return verdict_;
    }
    if (!connected_) {
        // With a zero timeout, poll only looks. Writability means the connect has ended, and
        // SO_ERROR tells whether it succeeded.
        pollfd ready{fd_, POLLOUT, 0};
        if (poll(&ready, 1, 0) <= 0)
            return verdict_;
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            Finish(SipTlsNoVerdict);
            return verdict_;
        }
        connected_ = true;
        ssl_ = SSL_new(ctx_);
        // SNI is sent only for names, because the host-name extension does not carry address
        // literals.
        if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1 || (!isAddress_ && SSL_set_tlsext_host_name(ssl_, host_.c_str()) != 1)) {
            Finish(SipTlsNoVerdict);
            return verdict_;
        }
    }
    int result;
    {
        NoPipeSignal held;
        result = SSL_connect(ssl_);
    }
    // WANT_READ and WANT_WRITE mean the handshake is waiting on the socket, and the next Step
    // calls SSL_connect again. Any other error ends the check with no verdict.
    if (result != 1) {
        const int error = SSL_get_error(ssl_, result);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
            Finish(SipTlsNoVerdict);
        return verdict_;
    }
    X509* cert = SSL_get1_peer_certificate(ssl_);
    // Because the context verifies with SSL_VERIFY_NONE, the chain result is recorded here but
    // never stopped the handshake.
    const long chain = SSL_get_verify_result(ssl_);
    SipTlsVerdict verdict = SipTlsTrusted;
    if (!cert) {
        verdict = SipTlsNotTrusted;
    } else if (chain != X509_V_OK && chain != X509_V_ERR_CERT_HAS_EXPIRED) {
        verdict = SipTlsNotTrusted;
    } else if (isAddress_) {
        // An address is accepted by an IP subject alternative name or, failing that, by a common
        // name equal to the address text.
        namedByAddress_ = X509_check_ip_asc(cert, host_.c_str(), 0) == 1;
        if (!namedByAddress_ && !CommonNameIs(cert, host_))
            verdict = SipTlsNameMismatch;
    } else if (X509_check_host(cert, host_.c_str(), host_.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) !=
               1) {
        // With NO_PARTIAL_WILDCARDS a wildcard must be a whole label, so "*.example.com" can match
        // but "w*.example.com" cannot.
        verdict = SipTlsNameMismatch;
    }
    if (verdict == SipTlsTrusted && chain == X509_V_ERR_CERT_HAS_EXPIRED)
        verdict = SipTlsExpired;
    // namedByAddress() reports true only for a fully trusted result.
    if (verdict != SipTlsTrusted)
        namedByAddress_ = false;
    TraceLog(1, "SIP TLS: certificate of %s: %s", host_.c_str(),
             cert ? X509_verify_cert_error_string(chain) : "none sent");
    X509_free(cert);
    Finish(verdict);
    return verdict_;
}

// Each handle is reset after it is freed, so Finish may run repeatedly; Start, Step and the
// destructor all call it.
void SipTlsCheck::Finish(SipTlsVerdict verdict)
{
    if (ssl_) {
        // No close_notify: the connection only carried the handshake.
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    if (ctx_) {
        SSL_CTX_free(ctx_);
        ctx_ = nullptr;
    }
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    verdict_ = verdict;
}
