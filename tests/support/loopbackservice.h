// A test's own web service (one of the tests' Python scripts) on 127.0.0.1:
// HTTPS with a certificate authority the test makes with openssl and trusts
// in this process alone, and a plain-HTTP twin. The script takes its
// certificate and key, a control folder (files that tell it how to answer),
// an output folder (what it stored), a request log (one JSON object a
// request) and a file to write its two ports to; it is stopped by its
// process id.
#pragma once
#include "tests/support/childprocess.h"
#include "tests/support/jsonlines.h"
#include "tests/support/testca.h"
#include "tests/support/waitfor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace testsupport {

class LoopbackService {
public:
    // Starts the script with its own arguments after the common ones; true
    // once it said its ports.
    bool Start(const char* script, const QString& authorityName, const std::vector<std::string>& arguments)
    {
        if (!folder_.isValid())
            return false;
        BypassProxies();
        const QString root = folder_.path();
        if (!MakeLoopbackCertificates(root, authorityName))
            return false;
        TrustOnlyAuthority(Ca());
        QDir().mkpath(Control());
        QDir().mkpath(Out());
        const QString portFile = root + "/ports";
        std::vector<std::string> command = {"/usr/bin/python3", script, "--cert", (root + "/server.pem").toStdString(),
                                            "--key", (root + "/server.key").toStdString()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        command.insert(command.end(), {"--control", Control().toStdString(), "--out", Out().toStdString(), "--log",
                                       Log().toStdString(), "--port-file", portFile.toStdString()});
        if (!process_.Start(command, (root + "/server.log").toStdString()))
            return false;
        if (!WaitUntil([&] { return QFile::exists(portFile); }, kStartMs, 5))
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

    int SecurePort() const { return securePort_; }
    int PlainPort() const { return plainPort_; }
    QString Ca() const { return folder_.path() + "/ca.pem"; }
    QString Control() const { return folder_.path() + "/control"; }
    QString Out() const { return folder_.path() + "/out"; }
    QString Log() const { return folder_.path() + "/requests.log"; }

    // A control file: how the service answers from now on.
    void SetControl(const QString& name, const QByteArray& bytes) const { Write(Control() + "/" + name, bytes); }
    // The next `count` requests of the route fail.
    void FailNext(const char* route, int count) const
    {
        SetControl(QStringLiteral("fail_") + route, QByteArray::number(count));
    }
    QList<QJsonObject> Requests() const { return ReadJsonLines(Log()); }
    QList<QJsonObject> Requests(const QString& route) const
    {
        QList<QJsonObject> matching;
        for (const QJsonObject& request : Requests())
            if (request["route"].toString() == route)
                matching << request;
        return matching;
    }
    // Forgets the requests, what the service stored and the control files
    // whose names match `controls` (all of them when none is given).
    void Forget(const QStringList& controls = {}) const
    {
        QFile::remove(Log());
        for (const QString& name : QDir(Control()).entryList(controls, QDir::Files))
            QFile::remove(Control() + "/" + name);
        for (const QString& name : QDir(Out()).entryList(QDir::Files))
            QFile::remove(Out() + "/" + name);
    }
    // What the service stored under that name (nothing when it is not there).
    QByteArray Stored(const QString& name) const
    {
        QFile file(Out() + "/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    static constexpr int kStartMs = 30000;

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    QTemporaryDir folder_;
    ChildProcess process_;
    int securePort_ = 0;
    int plainPort_ = 0;
};

} // namespace testsupport
