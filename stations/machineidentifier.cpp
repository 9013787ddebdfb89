#include "stations/machineidentifier.h"

#include "app/installmode.h"
#include "app/processvalues.h"
#include "stations/credentials/machinekey.h"

QByteArray MachineIdentifier()
{
    QString drive;
    if (RemovableDriveMode) {
        InstallMode mode;
        mode.kind = InstallKind::RemovableDrive;
        mode.basePath = InstallBasePath;
        drive = DataDirectoryForMode(mode);
    }
    return SetMachineIdentifier(SystemMachineKeySource(drive));
}
