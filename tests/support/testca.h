// A certificate authority made by a test with openssl, and a server
// certificate for 127.0.0.1 signed by it, for the tests' own HTTPS services.
// The test trusts the authority in its own process alone.
#pragma once
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

// folder/ca.pem, and folder/server.pem with folder/server.key for 127.0.0.1.
inline bool MakeLoopbackCertificates(const QString& folder, const QString& authorityName)
{
    QFile extensions(folder + "/server.ext");
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    return RunOpenssl(folder, QStringList{"req", "-x509"} + ec +
                                  QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                              "/CN=" + authorityName, "-addext", "basicConstraints=critical,CA:TRUE",
                                              "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
           RunOpenssl(folder, QStringList{"req"} + ec +
                                  QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}) &&
           RunOpenssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                               "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
}

} // namespace testsupport
