// VideoScene: the graphics scene of a VideoView. A mouse release that no
// item grabbed is a click on the picture. GUI thread.
#pragma once
#include <QGraphicsScene>

class VideoScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit VideoScene(QObject* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
};
