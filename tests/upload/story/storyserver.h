// The story tests' own story service (storyservice.py) on 127.0.0.1: HTTPS
// with a certificate authority the test makes with openssl and trusts in
// this process alone, and a plain-HTTP twin. Started once per test program,
// stopped by its process id.
#pragma once
#include "storyfixture.h"
#include "tests/support/childprocess.h"
#include "tests/support/jsonlines.h"
#include "tests/support/testca.h"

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

class StoryServer {
public:
    bool Start()
    {
        if (!folder_.isValid())
            return false;
        testsupport::BypassProxies();
        const QString root = folder_.path();
        if (!testsupport::MakeLoopbackCertificates(root, QStringLiteral("Zuvo story test CA")))
            return false;
        testsupport::TrustOnlyAuthority(root + "/ca.pem");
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
