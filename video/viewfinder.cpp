#include "video/viewfinder.h"

ViewFinder::ViewFinder(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewwidget"));
}

void ViewFinder::SetVideoParams(int res, int rate, int fps, int key)
{
    resolution = res;
    bitrate = rate;
    frameRate = fps;
    keyInterval = key;
}

int ViewFinder::VideoInputOn(bool, void*)
{
    return 1;
}
