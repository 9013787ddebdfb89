// A certificate authority made by a test with openssl, and a server
// certificate for 127.0.0.1 signed by it, for the tests' own HTTPS services.
// The test trusts the authority in its own process alone.
#pragma once
#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

inline bool RunOpenssl(const QString& folder, const QStringList& arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": " << openssl.readAll().toStdString();
        return false;
    }
    return true;
}

// folder/<authorityFile>.pem, and folder/<serverName>.pem with
// folder/<serverName>.key for 127.0.0.1, signed by that authority.
inline bool MakeLoopbackCertificates(const QString& folder, const QString& authorityName,
                                     const QString& serverName = QStringLiteral("server"),
                                     const QString& authorityFile = QStringLiteral("ca"))
{
    const QString& ca = authorityFile;
    const QString& name = serverName;
    QFile extensions(folder + "/" + name + ".ext");
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    return RunOpenssl(folder, QStringList{"req", "-x509"} + ec +
                                  QStringList{"-keyout", ca + ".key", "-out", ca + ".pem", "-days", "2", "-subj",
                                              "/CN=" + authorityName, "-addext", "basicConstraints=critical,CA:TRUE",
                                              "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
           RunOpenssl(folder, QStringList{"req"} + ec +
                                  QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=127.0.0.1"}) &&
           RunOpenssl(folder, {"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                               "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext"});
}

// This process (Qt's default SSL configuration) trusts the authority in
// caPath and no other.
inline void TrustOnlyAuthority(const QString& caPath)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(caPath));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

// Requests go straight to the test's own loopback services, whatever proxy
// the machine's environment names.
inline void BypassProxies()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

} // namespace testsupport
