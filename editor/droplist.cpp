/*
 * Decides when a drag enters whether it brings ".wav" or ".lpl" files, and keeps that answer in
 * externalDrag for the drag's moves and drop. Such drags are accepted as proposed, and the rest go
 * to the view's own handling. A drop with URLs emits filesdropped either way.
 */
#include "editor/droplist.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

DropList::DropList(QWidget* parent) : QListView(parent) {}

void DropList::dragEnterEvent(QDragEnterEvent* event)
{
    // Reset for each new drag, so a moved row is never taken for an earlier file drag.
    externalDrag = false;
    const QMimeData* data = event->mimeData();
    if (data && data->hasFormat(QStringLiteral("text/uri-list")) && data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            const QString text = url.toString();
            if (text.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive) ||
                text.endsWith(QLatin1String(".lpl"), Qt::CaseInsensitive))
                externalDrag = true;
        }
    }
    if (externalDrag)
        event->acceptProposedAction();
    else
        QListView::dragEnterEvent(event);
}

void DropList::dragMoveEvent(QDragMoveEvent* e)
{
    if (!externalDrag)
        QListView::dragMoveEvent(e);
}

void DropList::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls())
        Q_EMIT filesdropped(data->urls());
    if (externalDrag)
        event->acceptProposedAction();
    else
        QListView::dropEvent(event);
}
