#include "stations/machineidentifier.h"

#include <QSysInfo>

QByteArray MachineIdentifier()
{
    return QSysInfo::machineUniqueId();
}
