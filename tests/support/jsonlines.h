// The request logs of the tests' own web servers: one JSON object a line,
// appended as requests arrive.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace testsupport {

// Every object of the log so far; none when the log is not there yet.
inline QList<QJsonObject> ReadJsonLines(const QString& path)
{
    QList<QJsonObject> objects;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return objects;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    return objects;
}

} // namespace testsupport
