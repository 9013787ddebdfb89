#include "host/session/enginesession.h"

#include "engine/livelib.h"

EngineSession::EngineSession()
{
    ::TakeSendFormat(SendFormatMoment::Fresh, nullptr, settings);
}

EngineSession::~EngineSession()
{
    End();
}

bool EngineSession::Make()
{
    EngineGateClosed<LiveLib> closed(engineGate, engine);
    LiveLibStart(&engine);
    if (!engine)
        return false;
    LiveLibApplySettings(&engine, &settings);
    return true;
}

void EngineSession::End()
{
    if (!engine)
        return;
    EngineGateClosed<LiveLib> closed(engineGate, engine);
    LiveLibEnd(&engine);
}
