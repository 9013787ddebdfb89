#include "stations/machineidentifier.h"

#include "host/credentials/machinekey.h"
#include "windowbase/processvalues.h"

QByteArray MachineIdentifier()
{
    // The drive's data folder, as the install mode places it.
    QString drive;
    if (RemovableDriveMode) {
        drive = InstallBasePath;
        if (!drive.endsWith(QLatin1Char('/')))
            drive += QLatin1Char('/');
        drive += QLatin1String(kRemovableDataFolder);
    }
    return SetMachineIdentifier(SystemMachineKeySource(drive));
}
