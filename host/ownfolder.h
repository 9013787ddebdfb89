// Folders only this user can enter, for the windows' own sockets and lock
// files: the same owner-only folders the engine keeps its private keys in.
//
// Threads: any.
#pragma once
#include <QString>

// Makes the folder owner-only (mode 0700, whatever the umask), or takes the
// one already there when it is a real folder (no link) of this user with
// mode 0700. False otherwise: a folder another user made first, or opened
// up, is never used.
bool TakeOwnFolder(const QString& path);

// Makes the folder, and those missing on the way, owner-only (0700), and
// narrows it to 0700 when it is already there as this user's real folder;
// for the program's own folders (settings, data) that earlier builds made
// open. False when it is not this user's real folder afterwards.
bool KeepOwnFolderPrivate(const QString& path);
