// The SIP registration's course once it held: a registration the provider
// loses (it answers a refresh with a failure, or stops answering the
// keep-alives) is sent again by the engine with a backoff
// (engine/signalling/registerretry.h); the station keeps waiting for calls
// and its line says the registration is lost until it holds again. A
// refusal of the account is reported as before and not retried. GUI thread.
#include "host/call/callcontrol.h"

#include "engine/base/sipevent.h"
#include "host/links/hostservices.h"

QString CallControl::RegistrationLostText(int32_t status)
{
    const QString reason = status > 0 ? QString::number(status) : tr("no answer");
    return tr("Registration lost (%1): trying again").arg(reason);
}

void CallControl::RegistrationHeld()
{
    registrationHeld = true;
    if (!registrationLost)
        return;
    registrationLost = false;
    services.CallStateSaid(QString(), CallRegistrationRegained);
}

bool CallControl::RegistrationLostAndRetried(int32_t status)
{
    // Before it ever held, a failure is the connect's (the countdown and
    // the failure texts); a challenge is answered by the engine.
    if (!registrationHeld || status == 401 || status == 407 || !SipRegistrationRetried(status))
        return false;
    registrationLost = true;
    services.CallStateSaid(RegistrationLostText(status), CallRegistrationLost);
    return true;
}
