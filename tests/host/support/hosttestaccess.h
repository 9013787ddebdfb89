// The host's private fields as the tests set them up and check them: the
// gains and mutes, the stored options, the play and record state and the
// viewfinder's time marks that the windows reach only through the host's
// operations, and the host's own options and poll memory. HostTestAccess is
// a friend of CLiveLib; program code never includes this header.
#pragma once
#include "host/livehost.h"

class HostTestAccess {
public:
    explicit HostTestAccess(CLiveLib& host)
        : headphoneMuted(host.headphoneMuted), micMuted(host.micMuted), headphoneGainDb(host.headphoneGainDb),
          micGainDb(host.micGainDb), outputGainDb(host.outputGainDb), cueMode(host.cueMode),
          ownPresence(host.ownPresence), showLinkQuality(host.showLinkQuality),
          returnStreamRecording(host.returnStreamRecording), autoLoadRecording(host.autoLoadRecording),
          callForwardOn(host.callForwardOn), callForwardNumber(host.callForwardNumber),
          callForwardOffNumber(host.callForwardOffNumber), sipTlsAnyCertificate(host.sipTlsAnyCertificate),
          subscribePresence(host.subscribePresence), autoAnswer(host.autoAnswer), rtpTimeOut(host.rtpTimeOut),
          playFile(host.playFile), playIndex(host.playIndex), remainingMinutes(host.remainingMinutes),
          remainingSeconds(host.remainingSeconds), recordFolder(host.recordFolder),
          recordBaseName(host.recordBaseName), recordTemplate(host.recordTemplate), recordNumber(host.recordNumber),
          recordProblem(host.recordProblem), recordMinutes(host.recordMinutes), recordSeconds(host.recordSeconds),
          firstVideoMs(host.firstVideoMs), videoClockMs(host.videoClockMs), videoDecoder(host.videoDecoder),
          xtalkCompensation(host.xtalkCompensation), rtpPortOption(host.rtpPortOption),
          defaultSipServer(host.defaultSipServer), sipTransport(host.sipTransport), sipDscp(host.sipDscp),
          defaultUser(host.defaultUser), defaultPassword(host.defaultPassword), relayUser(host.relayUser),
          serverText(host.serverText), serverParts(host.serverParts), lastEvent(host.lastEvent),
          pollIntervalMs(host.pollIntervalMs), keepAliveCountdownMs(host.keepAliveCountdownMs),
          sipCountdownMs(host.sipCountdownMs), statusText(host.statusText), linkBusy(host.linkBusy)
    {
    }

    int32_t& headphoneMuted;
    bool& micMuted;
    double& headphoneGainDb;
    double& micGainDb;
    double& outputGainDb;
    bool& cueMode;
    int32_t& ownPresence;
    bool& showLinkQuality;
    int32_t& returnStreamRecording;
    bool& autoLoadRecording;
    bool& callForwardOn;
    QString& callForwardNumber;
    QString& callForwardOffNumber;
    bool& sipTlsAnyCertificate;
    bool& subscribePresence;
    bool& autoAnswer;
    int32_t& rtpTimeOut;
    QString& playFile;
    int32_t& playIndex;
    std::atomic<int32_t>& remainingMinutes;
    std::atomic<int32_t>& remainingSeconds;
    QString& recordFolder;
    QString& recordBaseName;
    QString& recordTemplate;
    int32_t& recordNumber;
    QString& recordProblem;
    std::atomic<int32_t>& recordMinutes;
    std::atomic<int32_t>& recordSeconds;
    std::atomic<int64_t>& firstVideoMs;
    std::atomic<int64_t>& videoClockMs;
    VideoDecoder*& videoDecoder;
    int32_t& xtalkCompensation;
    int32_t& rtpPortOption;
    QByteArray& defaultSipServer;
    int32_t& sipTransport;
    int32_t& sipDscp;
    EngineText& defaultUser;
    EngineText& defaultPassword;
    EngineText& relayUser;
    QString& serverText;
    QStringList& serverParts;
    int32_t& lastEvent;
    int32_t& pollIntervalMs;
    int32_t& keepAliveCountdownMs;
    int32_t& sipCountdownMs;
    char (&statusText)[6];
    bool& linkBusy;
};

// Fields(*host).micMuted = true;
inline HostTestAccess Fields(CLiveLib& host)
{
    return HostTestAccess(host);
}
