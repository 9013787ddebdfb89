// The per-machine key of stored credentials for the running program: on the
// drive in removable-drive mode, otherwise from the machine id (or a key file
// in the user's configuration folder). The main window calls it once at start,
// before anything reads a stored credential.
#pragma once
#include <QByteArray>

// Fills the process-wide 16 bytes and returns them.
QByteArray MachineIdentifier();
