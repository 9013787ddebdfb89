// Where a request to a named host goes when the system's resolver names it.
//
// The stack's own resolver asks DNS only (SRV/NAPTR when on, then A/AAAA):
// a name from the hosts file (and "localhost") or one that only NSS knows
// would never be reached. A destination whose host is a name is therefore
// resolved as every other program resolves it (getaddrinfo: the hosts file,
// the search domains, DNS) when no SRV look-up applies to it: its name is in
// the hosts file, its URI names a port (RFC 3263: no SRV then), or SRV
// look-ups are off. Otherwise the stack's SRV look-up stays in charge.
//
// Plain functions; any thread (getaddrinfo may wait on DNS).
#pragma once
#include <cstdint>
#include <string>

// The loose route ("<sip:address:port;lr>", or "sips:") to put on a request
// to `destination` (a URI or a name-addr such as "Studio <sip:a@b>"); empty
// when the stack's own resolution applies (an address literal, a name left
// to SRV, a name the system cannot resolve either, or a URI that does not
// parse). `ipv6`: the stack listens on IPv6 and wants an IPv6 address.
std::string SipSystemRoute(const char* destination, bool dnsSrv, bool ipv6);

// True when `name` is a host name of the hosts file at `hostsPath`. Lines
// are read up to a bounded length; a longer line is skipped.
bool SipNameInHostsFile(const std::string& name, const char* hostsPath);
