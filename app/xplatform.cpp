#include "app/xplatform.h"

#include "app/processvalues.h"

xplatform::xplatform(QObject* parent) : QObject(parent) {}

int xplatform::ShowNotification(int, QString, int)
{
    return 0;
}

QString xplatform::DataPath() const
{
    return DataDirectory;
}

int xplatform::ShareFile(QString, QString)
{
    return 0;
}

void xplatform::notificationselected(QString) {}
