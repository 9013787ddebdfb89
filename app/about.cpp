#include "app/about.h"

#include <QApplication>

about::about(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    Retranslate();
}

void about::Retranslate()
{
    setWindowTitle(tr("About %1").arg(QStringLiteral("ZUVO LIVE SE")));
}
