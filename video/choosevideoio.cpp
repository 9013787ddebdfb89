#include "video/choosevideoio.h"

choosevideoio::choosevideoio(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("choosevideoio"));
    Retranslate();
}

void choosevideoio::Retranslate()
{
    setWindowTitle(tr("Select video"));
    if (isVisible())
        hide();
}
