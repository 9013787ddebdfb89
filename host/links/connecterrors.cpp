// The messages for a connect or a registration the engine refused.
#include "host/links/hostlink.h"


#include "engine/base/connectresult.h"
#include "engine/base/protocolcode.h"
#include "host/session/enginesession.h"

namespace {

// Stream links: the stream library's connection error codes less 10, as the
// engine hands them on (kStreamLogonRefused is one of them).
constexpr int32_t kStreamUnsupported = -19;
constexpr int32_t kStreamMetadataError = -16;
constexpr int32_t kStreamOutOfMemory = -15;
constexpr int32_t kStreamSocketError = -14;
constexpr int32_t kStreamWrongParameter = -11;

// The other links: the refusals a codec or a registrar answers with.
constexpr int32_t kLinkNoAnswer = -4;
constexpr int32_t kLinkRegistrationRefused = -5;
constexpr int32_t kLinkNoResponse = -6;
constexpr int32_t kLinkCodecRefused = -7;
constexpr int32_t kLinkCodecBusy = -8;

} // namespace

QString HostLink::ErrorText(int code, const QString& server) const
{
    if (IsStreamProtocol(session.settings.protocol)) {
        switch (code) {
        case kStreamUnsupported:
            return tr("Unsupported settings.");
        case kStreamMetadataError:
            return tr("Error in metadata.");
        case kStreamOutOfMemory:
            return tr("Not enough memory.");
        case kStreamSocketError:
        case kStreamLogonRefused:
            return tr("Can not logon to: ") + server + tr("\nError nr:") + QString::number(code);
        case kStreamWrongParameter:
            return tr("Wrong parameter in server settings.");
        default:
            return tr("Connect error: ") + QString::number(code);
        }
    }
    switch (code) {
    case kLinkCodecBusy:
        return tr("Codec busy.");
    case kLinkCodecRefused:
        return tr("Codec refused.");
    case kLinkNoResponse:
        return tr("No response from server: ") + server + tr("\nMay be shut down ?");
    case kLinkRegistrationRefused:
        return tr("Can not Register to SIP server.\nUsername or password wrong ?");
    case kLinkNoAnswer:
        return tr("No answer.");
    default:
        return tr("Connect error: ") + QString::number(code);
    }
}
