#include "stations/swupdate.h"

swupdate::swupdate(QWidget* parent, bool) : QDialog(parent)
{
    setObjectName(QStringLiteral("swupdate"));
    Retranslate();
}

void swupdate::Retranslate()
{
    setWindowTitle(tr("Update"));
}

void swupdate::CheckForUpdates() {}
