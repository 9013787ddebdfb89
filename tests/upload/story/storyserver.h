// The story tests' own story service (storyservice.py) on 127.0.0.1: HTTPS
// with a certificate authority the test makes with openssl and trusts in
// this process alone, and a plain-HTTP twin. Started once per test program,
// stopped by its process id.
#pragma once
#include "storyfixture.h"
#include "tests/support/childprocess.h"
#include "tests/support/jsonlines.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace storyfixture {

constexpr char kServicePassword[] = "pa ss+w&rd=1";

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

// ca.pem and a server certificate for 127.0.0.1 (server.pem, server.key).
inline bool MakeCertificates(const QString& folder)
{
    QFile extensions(folder + "/server.ext");
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    return RunOpenssl(folder, QStringList{"req", "-x509"} + ec +
                                  QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                              "/CN=Zuvo story test CA", "-addext",
                                              "basicConstraints=critical,CA:TRUE", "-addext",
                                              "keyUsage=critical,keyCertSign,cRLSign"}) &&
           RunOpenssl(folder, QStringList{"req"} + ec +
                                  QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}) &&
           RunOpenssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                               "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
}

class StoryServer {
public:
    bool Start()
    {
        if (!folder_.isValid())
            return false;
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        const QString root = folder_.path();
        if (!MakeCertificates(root))
            return false;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(QSslCertificate::fromPath(root + "/ca.pem"));
        QSslConfiguration::setDefaultConfiguration(configuration);
        QDir().mkpath(Control());
        QDir().mkpath(Out());
        const QString portFile = root + "/ports";
        if (!process_.Start({"/usr/bin/python3", ZUVO_STORY_SERVICE, "--cert", (root + "/server.pem").toStdString(),
                             "--key", (root + "/server.key").toStdString(), "--password", kServicePassword,
                             "--control", Control().toStdString(), "--out", Out().toStdString(), "--log",
                             Log().toStdString(), "--port-file", portFile.toStdString()},
                            (root + "/server.log").toStdString()))
            return false;
        if (!WaitFor([&] { return QFile::exists(portFile); }))
            return false;
        QFile file(portFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> ports = file.readAll().split(' ');
        if (ports.size() != 2)
            return false;
        securePort_ = ports[0].toInt();
        plainPort_ = ports[1].toInt();
        return securePort_ > 0 && plainPort_ > 0;
    }
    void Stop() { process_.Kill(); }

    QString Root() const { return QStringLiteral("https://127.0.0.1:%1//upload/api/").arg(securePort_); }
    QString PlainRoot() const { return QStringLiteral("http://127.0.0.1:%1//upload/api/").arg(plainPort_); }
    QString Ca() const { return folder_.path() + "/ca.pem"; }
    QString Control() const { return folder_.path() + "/control"; }
    QString Out() const { return folder_.path() + "/out"; }
    QString Log() const { return folder_.path() + "/requests.log"; }

    void FailNext(const char* route, int count) const { Write(Control() + "/fail_" + route, QByteArray::number(count)); }
    void SetAccounts(const QByteArray& document) const { Write(Control() + "/accounts", document); }
    QList<QJsonObject> Requests() const { return testsupport::ReadJsonLines(Log()); }
    QList<QJsonObject> Requests(const QString& route) const
    {
        QList<QJsonObject> matching;
        for (const QJsonObject& request : Requests())
            if (request["route"].toString() == route)
                matching << request;
        return matching;
    }
    void Forget() const
    {
        QFile::remove(Log());
        for (const QString& name : QDir(Control()).entryList({"fail_*"}, QDir::Files))
            QFile::remove(Control() + "/" + name);
        for (const QString& name : QDir(Out()).entryList(QDir::Files))
            QFile::remove(Out() + "/" + name);
    }
    QByteArray Uploaded(const QString& fileId) const
    {
        QFile file(Out() + "/" + fileId);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    QTemporaryDir folder_;
    testsupport::ChildProcess process_;
    int securePort_ = 0;
    int plainPort_ = 0;
};

} // namespace storyfixture
