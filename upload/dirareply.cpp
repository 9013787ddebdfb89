/*
 * Builds the request bodies of the DIRA service as compact JSON and reads its replies. Each reader
 * parses the reply afresh, and it falls back to an empty or false result whenever the JSON is
 * missing, invalid or of another type. The three document builders share Compact(), and two of
 * them share DiraTime() for their timestamps.
 */
#include "upload/dirareply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject ObjectOf(const QByteArray& reply)
{
    // Invalid JSON and a top-level array both give an empty object, so every lookup below finds an
    // undefined value.
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    return document.isObject() ? document.object() : QJsonObject();
}

// QJsonObject keeps its members sorted by key, and Compact writes no white space.
QByteArray Compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QString DiraReplyId(const QByteArray& reply)
{
    const QJsonValue id = ObjectOf(reply).value(QLatin1String("id"));
    // A number or null "id" counts as no identifier, the same as a missing one.
    return id.isString() ? id.toString() : QString();
}

bool DiraReplyResult(const QByteArray& reply)
{
    const QJsonValue result = ObjectOf(reply).value(QLatin1String("result"));
    // Only the JSON literal true passes; the string "true" or the number 1 is a refusal.
    return result.isBool() && result.toBool();
}

QList<DiraDestination> DiraDestinations(const QByteArray& reply)
{
    QList<DiraDestination> destinations;
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    if (!document.isArray())
        return destinations;
    for (const QJsonValue& value : document.array()) {
        // Non-object elements are skipped; an object without "name" or "default" still counts,
        // with an empty name and false.
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        DiraDestination destination;
        destination.name = object.value(QLatin1String("name")).toString();
        destination.isDefault = object.value(QLatin1String("default")).toBool();
        destinations << destination;
    }
    return destinations;
}

QList<DiraBox> DiraHistory(const QByteArray& reply)
{
    QList<DiraBox> boxes;
    // A reply without a "boxes" array gives no rows, but every element of one gives a row, with
    // empty fields when it holds no "box" object.
    for (const QJsonValue& value : ObjectOf(reply).value(QLatin1String("boxes")).toArray()) {
        const QJsonObject box = value.toObject().value(QLatin1String("box")).toObject();
        DiraBox row;
        row.name = box.value(QLatin1String("name")).toString();
        // 'T' is not a format letter, so it is read as a literal; when the text does not match
        // exactly the result is invalid and stays invalid after setTimeSpec.
        row.lastChange = QDateTime::fromString(box.value(QLatin1String("userLastModificationTime")).toString(),
                                               QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz'Z'"));
        row.lastChange.setTimeSpec(Qt::UTC);
        row.uploadStatus = box.value(QLatin1String("uploadStatus")).toString();
        boxes << row;
    }
    return boxes;
}

QString DiraTime(const QDateTime& time)
{
    // The Z is appended outside the format, so the string always shows milliseconds and is marked
    // as UTC.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")) + QLatin1Char('Z');
}

QByteArray DiraBoxDocument(const DiraTexts& texts, const QStringList& destinations, const QDateTime& now)
{
    QJsonObject box{{"author", texts.author},
                    {"description", texts.description},
                    {"name", texts.title},
                    {"remark", texts.remark},
                    {"uploadStatus", "new"},
                    {"userCreationTime", DiraTime(now)}};
    QJsonArray named;
    // Empty names are dropped, and with none left the "destinations" key is left out entirely
    // rather than sent as an empty array.
    for (const QString& destination : destinations)
        if (!destination.isEmpty())
            named.append(QJsonObject{{"name", destination}});
    if (!named.isEmpty())
        box.insert(QLatin1String("destinations"), named);
    return Compact(box);
}

QByteArray DiraFileDocument(const DiraTexts& texts, const QString& fileName, qint64 fileSize,
                            const QString& creationTime, const QDateTime& now)
{
    return Compact(QJsonObject{{"addedTime", DiraTime(now)},
                               {"author", texts.author},
                               {"description", texts.description},
                               {"fileSize", double(fileSize)},
                               {"name", fileName},
                               {"remark", texts.remark},
                               {"uploadStatus", "new"},
                               {"userCreationTime", creationTime}});
}

QByteArray DiraFinishDocument(const QString& title)
{
    return Compact(QJsonObject{{"name", title}, {"uploadStatus", "uploaded"}});
}
