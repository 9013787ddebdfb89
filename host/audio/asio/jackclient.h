// Opening and closing clients of running JACK servers, and the names of the
// servers.
//
// libjack keeps process-wide state for the server it talks to: a process
// that opens a client of a second server while a client of the first is
// open crashes inside libjack. So every client of this program is opened and
// closed here, and a client of another server is refused while one is open.
// Any thread (a mutex guards the count; not for the audio thread).
#pragma once
#include <jack/jack.h>

#include <string>

// A client of the server (empty name: the default server), never starting
// one; nullptr when the server is not running or another server's client is
// open. libjack's own messages (it reports every server it cannot reach) are
// kept off the program's output.
jack_client_t* OpenJackClient(const char* clientName, const std::string& serverName);
void CloseJackClient(jack_client_t* client);
// Whether a client is open now, and of which server (its full name).
bool JackClientOpen(std::string* serverName);

// The default server's name as libjack resolves it: $JACK_DEFAULT_SERVER, or "default".
std::string DefaultJackServerName();
