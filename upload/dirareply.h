// The JSON documents of the DIRA service: the requests' bodies (compact,
// members in ascending key order) and the reading of its replies. A reply
// counts only in the exact form expected: an identifier is a non-empty JSON
// string, a result is the JSON value true; anything else is a refusal.
//
// Threads: any; nothing here keeps state.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// "id" of a JSON object when it is a non-empty string; empty otherwise.
QString DiraReplyId(const QByteArray& reply);
// true when the reply is a JSON object whose "result" is true.
bool DiraReplyResult(const QByteArray& reply);

struct DiraDestination {
    QString name;
    bool isDefault = false;
};
// The objects of a JSON array, in order; anything else gives none.
QList<DiraDestination> DiraDestinations(const QByteArray& reply);

struct DiraBox {
    QString name;
    QDateTime lastChange; // UTC; invalid when not in the service's form
    QString uploadStatus;
};
// The "box" objects of the "boxes" array of a JSON object.
QList<DiraBox> DiraHistory(const QByteArray& reply);

// UTC as "yyyy-MM-ddThh:mm:ss.zzzZ".
QString DiraTime(const QDateTime& time);

struct DiraTexts {
    QString author, description, title, remark;
};
QByteArray DiraBoxDocument(const DiraTexts& texts, const QStringList& destinations, const QDateTime& now);
QByteArray DiraFileDocument(const DiraTexts& texts, const QString& fileName, qint64 fileSize,
                            const QString& creationTime, const QDateTime& now);
QByteArray DiraFinishDocument(const QString& title);
