// The per-machine identifier that keys the scrambling of stored credentials:
// the system's machine id (systemd's /etc/machine-id), so credentials copied
// to another machine do not decode there.
#pragma once
#include <QByteArray>

QByteArray MachineIdentifier();
