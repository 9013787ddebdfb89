// The messages for a connect or a registration the engine refused.
#include "host/livehost.h"

#include "engine/base/protocolcode.h"

QString CLiveLib::ErrorText(int code, const QString& server) const
{
    if (IsStreamProtocol(settings.protocol)) {
        switch (code) {
        case -19:
            return tr("Unsupported settings.");
        case -16:
            return tr("Error in metadata.");
        case -15:
            return tr("Not enough memory.");
        case -14:
        case -13:
            return tr("Can not logon to: ") + server + tr("\nError nr:") + QString::number(code);
        case -11:
            return tr("Wrong parameter in server settings.");
        default:
            return tr("Connect error: ") + QString::number(code);
        }
    }
    switch (code) {
    case -8:
        return tr("Codec busy.");
    case -7:
        return tr("Codec refused.");
    case -6:
        return tr("No response from server: ") + server + tr("\nMay be shut down ?");
    case -5:
        return tr("Can not Register to SIP server.\nUsername or password wrong ?");
    case -4:
        return tr("No answer.");
    default:
        return tr("Connect error: ") + QString::number(code);
    }
}
