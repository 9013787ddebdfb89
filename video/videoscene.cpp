/*
 * Emits clicked for a mouse release that no item grabbed, then lets the scene handle it as usual.
 */
#include "video/videoscene.h"

VideoScene::VideoScene(QObject* parent) : QGraphicsScene(parent) {}

void VideoScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!mouseGrabberItem())
        Q_EMIT clicked();
    QGraphicsScene::mouseReleaseEvent(event);
}
