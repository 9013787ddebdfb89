// ViewFinder: the camera picture inside the camera window. No camera is
// driven yet: VideoInputOn answers 1 (the camera did not start) and the
// station's video parameters are only kept for the next start.
#pragma once
#include <QWidget>

class ViewFinder : public QWidget {
    Q_OBJECT
public:
    explicit ViewFinder(QWidget* parent = nullptr);

    void SetVideoParams(int resolution, int bitrate, int frameRate, int keyInterval);

    int resolution = 0, bitrate = 0, frameRate = 0, keyInterval = 0;

Q_SIGNALS:
    void ShowVideoIn(bool on);

public Q_SLOTS:
    // 0 when the camera runs, else 1.
    int VideoInputOn(bool on, void* func);
};
