// The program's user agent, as SIP peers, stream servers and web servers see
// it: "ZuvoLiveSE(_<version>_)" followed by the running system's name, UTF-8.
// The engine host gives it to the engine; the windows' HTTP clients send it.
#pragma once
#include <QByteArray>

QByteArray ProgramUserAgent();
