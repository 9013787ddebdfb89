// Files the stack's TLS transport needs, in a private folder made for one
// run of the stack: a throw-away client identity (the transport will not
// start without one; it is shown to no server that does not ask for it and
// trusted by nobody) and the system's CA list as the trust list for server
// certificates.
#pragma once
#include <string>

// Makes the folder (mode 0700) in the user's runtime folder (XDG_RUNTIME_DIR,
// or an owner-only folder of the user's in the temporary folder) with
// "agent.pem" (0600) and "cafile.pem" (caFile, or the system CA bundle when
// it is null or empty), after removing the folders runs that are gone left
// there (a killed run cannot remove its own). Returns its path, empty on
// failure.
std::string SipTlsMakeFolder(const char* caFile);
// Removes the folder and what SipTlsMakeFolder put there.
void SipTlsRemoveFolder(const std::string& folder);
