#include "host/useragent.h"

#include <QString>

namespace {
// The last word names the running system.
const char kUserAgentFormat[] = "ZuvoLiveSE(_%1_)Linux";
} // namespace

QByteArray ProgramUserAgent()
{
    return QString::fromLatin1(kUserAgentFormat).arg(QStringLiteral(ZUVO_VERSION)).toUtf8();
}
