// The option values: the settings dialog's in-memory copy of every value of
// the settings groups "Options" and "Upload" that the rest of the program
// needs. Credentials are held in plain text here and only ever stored
// scrambled. Plain data: the dialog owns one copy, its form copies the values
// into its widgets when shown and back when OK is pressed.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

constexpr int kDefaultRtpPort = 5004;
constexpr int kHighestFadeType = 2; // 0 linear, 1 logarithmic, 2 dB logarithmic

struct OptionValues {
    // Accounts.
    QString relayUser, relayPassword, relayDisplayName; // relay service (protocol 37)
    QString defaultUser, defaultPassword;               // default SIP account
    QString aftUser, aftPassword;
    QString defaultSipServer, sipDisplayName;
    QString defaultRecordingFolder;
    QString reporter, organisation; // AFT author and organisation
    QString pbPassword, pbUser, pbURL;
    QString aftURL;
    // The "Default" FTP server and the metadata shared with the FTP upload dialog.
    QString ftpURL, ftpDirectory, ftpUser, ftpPassword;
    QString ftpReporter, ftpCountry, ftpOrganisation;
    QString departments, defaultDepartment;
    QString diraURL, diraUser, diraPassword, diraAuthor, diraOrganisation;
    QString ftCredential; // starts empty; nothing sets it
    QString storyCloud, storyAuthor, storyOrganisation;
    bool uploadAFT = false, uploadFTP = false, uploadDIRA = false, uploadFT = false, uploadSTORY = false;
    QString cfNumber, cfNumberOff;
    QString audioInputPreset = QStringLiteral("Voice recognition");
    QString lastProvisioning = QStringLiteral("Not yet loaded");
    QString emberName;
    int emberGroupTag = 0;
    bool emberNameAsTitle = false, emberNameAsTag = false;
    int emberPort = 9000;
    bool emberPageShown = false;
    int rtpPort = kDefaultRtpPort;
    int enableIPv6 = 0;
    int storyOutput = 0; // 0 cloud folder, 1 FTP destination
    bool autoAnswer = false, autoCallForward = false, autoCheckUpdates = true, showConnectionQuality = true,
         keepScreenOn = true, xTalkCompensation = false, presence = false, autoLoadRecording = true,
         pbAutoLoad = false, autoConnect = false, autoPlayFile = false, buttonGuard = false, micSliderLock = false,
         micMuteNotCue = false, micFaderAsLevel = false, showClock = false, statusLight = false;
    int returnStreamRecording = 0; // 0 microphone, 1 mix, 2 return stream, 4 both as separate channels
    int presenceMax = 0;           // 5: the last five connected stations; 0: all
    int extraIdentitiesOn = 0;
    // The extra SIP identities in use, unscrambled: name, server, display
    // name, user, password joined by ",", in the local 8-bit encoding.
    QList<QByteArray> identityList;
    int nic = -1; // network interface index, -1 for the system's choice
    int sipTransport = 0, sipSessionTimer = 0, sipDscp = 34, rtpDscp = 34, rtpTimeOut = 0;
    // Seconds between keep-alives to the SIP registrar (-1 none) and seconds
    // a registration asks for; 0: the engine's defaults (20 s, 600 s).
    int sipKeepAlive = 0, sipRegisterInterval = 0;
    // SIP over TLS accepts any registrar certificate (self-signed
    // registrars); off, the certificate is verified.
    bool sipTlsAnyCertificate = false;
    // A SIP call that did not come through the provider the station
    // registers with is refused (403); off, it rings, marked as such.
    bool refuseDirectCalls = false;
    int loggingLevel = 0, logKeeping = 0;
    int languageSet = 31; // the toolkit's language number; 0 the system language
    int fadeType = 0;

    // Read from the store each time the dialog is shown (and first at load
    // for the identities), written on OK.
    QString ftGivenName, ftFamilyName, ftTelephoneNumber;
    QStringList ftpServers;   // entries after "Default": name,URL,directory,scrambled user,scrambled password
    bool ftpServersFixed = false;
    QString storyFtpServer;   // an FTP server entry, empty for "Default"
    QStringList identities;   // entries: name,server,display name,scrambled user,scrambled password
};
