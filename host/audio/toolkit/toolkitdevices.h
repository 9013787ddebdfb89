// The device list of toolkit audio: the sound server's own devices only.
// The toolkit's list mixes them with the names of the ALSA realm (plugin
// PCMs such as lavrate, oss, jack or upmix), which bypass the sound server;
// the user never sees those. Each entry is named by the server's description
// of the device and holds the toolkit's info for it; monitors of sinks are no
// microphones and are left out. The list ends with "System default", which
// holds the server's default device of the direction.
//
// Threads: any thread, once the toolkit's engine has been made on the GUI
// thread (toolkitserver.h); toolkit audio lists on a thread of its own, so
// that the server's answer (up to a second) never holds up the windows. The
// infos are values, safe to hand over.
#pragma once
#include "host/audio/toolkit/audiodevice.h"

#include <QList>

QList<ZuvoAudioDevice> ToolkitDevices(bool output);

// The device of the list whose name is `name`; the "System default" entry
// when none is (a device that has gone falls back to the default).
ZuvoAudioDevice FindToolkitDevice(bool output, const QString& name);

// Reduces entries of equal names to one: of two, the later stays when its
// device offers at least as many channel counts as the earlier's, else the
// earlier stays. The kept entry takes the place of the first of its name.
void MergeEqualNames(QList<ZuvoAudioDevice>* devices);
