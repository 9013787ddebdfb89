// What the windows set and read on the host: the faders and mutes, the cue
// gain, the own presence, the stored options, and the play and record state
// the live panel shows. GUI thread.
#include "host/livehost.h"

void CLiveLib::SetMicGain(double db)
{
    micGainDb = db;
    if (!micMuted && engine)
        LiveLibSetMicGain(&engine, db, db);
}

void CLiveLib::MuteMic(bool muted)
{
    micMuted = muted;
    if (engine) {
        const double gainDb = muted ? kMutedDb : micGainDb;
        LiveLibSetMicGain(&engine, gainDb, gainDb);
    }
}

void CLiveLib::SetHeadphoneGain(double db)
{
    headphoneGainDb = db;
    MuteHeadphone(headphoneMuted != 0);
}

void CLiveLib::MuteHeadphone(bool muted)
{
    headphoneMuted = muted ? 1 : 0;
    if (engine) {
        const double db = muted ? kMutedDb : headphoneGainDb;
        LiveLibSetHeadphoneGain(&engine, db, db);
    }
}

void CLiveLib::SetCueGain(double db)
{
    outputGainDb = db;
    if (engine)
        LiveLibSetOutputGain(&engine, outputGainDb);
}

void CLiveLib::SetOwnPresence(int value)
{
    ownPresence = value;
    if (engine)
        LiveLibSetPresence(&engine, value);
}

void CLiveLib::SetRecordingOptions(int returnStream, bool autoLoad)
{
    returnStreamRecording = returnStream;
    autoLoadRecording = autoLoad;
}

void CLiveLib::SetCallForward(bool on, const QString& number, const QString& offNumber)
{
    callForwardOn = on;
    callForwardNumber = number;
    callForwardOffNumber = offNumber;
}

void CLiveLib::SetSipOptions(bool anyCertificate, bool subscribe, bool answerAutomatically)
{
    sipTlsAnyCertificate = anyCertificate;
    subscribePresence = subscribe;
    autoAnswer = answerAutomatically;
}

bool CLiveLib::LiveStreamRuns() const
{
    return call_.Status().State() >= LiveLinkLive &&
           (call_.Status().Transmitting() || player_.playing.load() || link_.listening.load() || link_.receiving.load());
}
