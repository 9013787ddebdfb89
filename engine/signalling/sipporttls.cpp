#include "engine/signalling/sipporttls.h"

#include "engine/base/trace.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char kSystemCaBundle[] = "/etc/ssl/certs/ca-certificates.crt";
constexpr long kIdentityLifetimeSeconds = 30L * 24 * 3600;

bool WriteIdentity(const std::string& path)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), long(getpid()) & 0x7FFFFFFF);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), kIdentityLifetimeSeconds);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("ZUVO LIVE SE client"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
        ok = file && PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) &&
             PEM_write_X509(file, cert);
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

constexpr const char kFolderPrefix[] = "zuvo-sip-tls-";

// A folder only this user can enter: a real directory (no link), owned by
// the user, with no rights for anyone else.
bool PrivateFolder(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

// The user's runtime folder (XDG_RUNTIME_DIR), or, when that is not set or
// not private, a folder of the user's own in the temporary folder, made
// owner-only. Empty when neither is private.
std::string RuntimeFolder()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && PrivateFolder(runtime))
        return runtime;
    const char* tmp = getenv("TMPDIR");
    const std::string own =
        std::string(tmp && tmp[0] ? tmp : "/tmp") + "/zuvolive-" + std::to_string(static_cast<unsigned long>(getuid()));
    mkdir(own.c_str(), 0700);
    return PrivateFolder(own) ? own : std::string();
}

// Removes the folders of runs whose process is gone (killed, or crashed):
// the private key of their identity is not left lying about. A folder of a
// running process (another instance) stays.
void RemoveLeftFolders(const std::string& runtime)
{
    DIR* dir = opendir(runtime.c_str());
    if (!dir)
        return;
    const size_t prefixLength = sizeof kFolderPrefix - 1;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, kFolderPrefix, prefixLength) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name + prefixLength, &end, 10);
        if (pid <= 0 || end == name + prefixLength || *end != '-')
            continue;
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
    if (!mkdtemp(&pattern[0])) {
        TraceLog(1, "SIP TLS: no folder for the transport's files");
        return std::string();
    }
    const std::string folder = pattern;
    if (!WriteIdentity(folder + "/agent.pem")) {
        TraceLog(1, "SIP TLS: no client identity");
        SipTlsRemoveFolder(folder);
        return std::string();
    }
    if (symlink(caFile && caFile[0] ? caFile : kSystemCaBundle, (folder + "/cafile.pem").c_str()) != 0)
        TraceLog(1, "SIP TLS: no system CA list, no server can be verified");
    return folder;
}

void SipTlsRemoveFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    unlink((folder + "/agent.pem").c_str());
    unlink((folder + "/cafile.pem").c_str());
    rmdir(folder.c_str());
}
