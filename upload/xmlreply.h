// The XML replies of the AFT service (and of DIRA's login, version and box
// list): read as a stream from start element to start element, to the end of
// the document or the first read error. What the uploaders want are named
// elements wherever they occur: some for their text ("Id", "string"), some
// only as a marker that a new record begins ("UploadHistory").
//
// Threads: any; nothing here keeps state.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Calls found(name, text) for each start element whose name is in textNames
// (with the element's text; child elements are skipped) or in markerNames
// (with empty text, its children read on), in document order. A document cut
// off or malformed gives the elements before the fault. Returns false when
// the document had a read error.
bool ReadXmlReply(const QByteArray& document, const QStringList& textNames, const QStringList& markerNames,
                  const std::function<void(const QString& name, const QString& text)>& found);

// The texts of every element named name, in document order.
QStringList XmlReplyTexts(const QByteArray& document, const QString& name);

// text as XML character data: "&", "<" and ">" escaped.
QString XmlText(const QString& text);
