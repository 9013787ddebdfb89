/*
 * Reads the service replies as a stream of start elements and hands the wanted ones to a callback,
 * and escapes text for requests. XmlReplyTexts is ReadXmlReply with one text name and no markers.
 */
#include "upload/xmlreply.h"

#include <QXmlStreamReader>

bool ReadXmlReply(const QByteArray& document, const QStringList& textNames, const QStringList& markerNames,
                  const std::function<void(const QString& name, const QString& text)>& found)
{
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        // End elements, text and other tokens are skipped; only start elements are matched against
        // the names.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (textNames.contains(name)) {
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            // A read error inside the element stops before the callback, so a cut-off text is
            // never reported.
            if (reader.hasError())
                break;
            found(name, text);
        } else if (markerNames.contains(name)) {
            found(name, QString());
        }
    }
    return !reader.hasError();
}

QStringList XmlReplyTexts(const QByteArray& document, const QString& name)
{
    QStringList texts;
    // Duplicates are kept, so two "Id" elements give two entries.
    ReadXmlReply(document, {name}, {}, [&](const QString&, const QString& text) { texts << text; });
    return texts;
}

QString XmlText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // Only these three characters are replaced; every other character, quotes included, passes
        // through unchanged.
        if (c == QLatin1Char('&'))
            escaped += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            escaped += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            escaped += QLatin1String("&gt;");
        else
            escaped += c;
    }
    return escaped;
}
