// Folders a process of this user may trust with what others must not reach
// (a socket that hands over a link, a private key): a real folder, no link,
// the user's own and mode 0700.
#pragma once

// Whether path is such a folder now.
bool IsPrivateFolder(const char* path);
// Makes path such a folder (mode 0700 whatever the umask), or takes it when
// it already is one; false when it exists and is not (someone else's, open
// to others, a link) or cannot be made.
bool TakePrivateFolder(const char* path);
