// Folders only this user can enter, for what no other user may read or
// replace (sockets, lock files, private keys).
#pragma once
#include <string>

// An existing real folder (no link) that is the user's own, mode 0700.
bool IsPrivateFolder(const std::string& path);
// Makes the folder owner-only (mode 0700, whatever the umask), or takes the
// one already there when IsPrivateFolder holds for it. False otherwise: a
// folder another user made first, or opened up, is never used.
bool TakePrivateFolder(const std::string& path);
// Makes the folder and every folder missing on the way to it owner-only
// (mode 0700, whatever the umask), and narrows the folder to 0700 when it is
// already there as this user's real folder (an earlier build made it open).
// Folders on the way that exist are left as they are. False when the folder
// is not this user's real folder afterwards.
bool KeepPrivateFolder(const std::string& path);
