#include "engine/signalling/sipporttls.h"

#include "engine/base/trace.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

std::string SipTlsMakeFolder(const char* caFile)
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/zuvo-sip-tls-XXXXXX";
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
