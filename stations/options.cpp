#include "stations/options.h"

#include "app/processvalues.h"

#include <QSettings>
#include <QStandardPaths>

Options::Options(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Options"));
    Load();
    Retranslate();
}

void Options::Load()
{
    if (!SettingsStore)
        return;
    QSettings& s = *SettingsStore;
    auto text = [&s](const char* key, const QString& fallback = QString()) {
        return s.value(QLatin1String(key), fallback).toString();
    };
    auto integer = [&s](const char* key, int fallback) { return s.value(QLatin1String(key), fallback).toInt(); };
    auto flag = [&s](const char* key, bool fallback) { return s.value(QLatin1String(key), fallback).toBool(); };
    sipDisplayName = text("Options/SipDisplayname");
    relayDisplayName = text("Options/ZuvoDisplayname");
    cfNumber = text("Options/CFNumber");
    cfNumberOff = text("Options/CFNumberOff");
    defaultSipServer = text("Options/DefaultSipServer");
    defaultRecordingFolder =
        text("Options/DefaultRecordingFolder", QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    pbURL = text("Options/pbURL");
    pbAutoLoad = flag("Options/pbAutoLoad", false);
    returnStreamRecording = integer("Options/ReturnStreamRecording", 0);
    nic = integer("Options/Nic", 0);
    rtpPort = integer("Options/RTPPort", 5004);
    enableIPv6 = integer("Options/EnableIPV6", 0);
    sipDscp = integer("Options/SipDscp", 34);
    sipSessionTimer = integer("Options/SipSessiontimer", 0);
    sipTransport = integer("Options/SipTransport", 0);
    rtpTimeOut = integer("Options/RtpTimeOut", 0);
    languageSet = integer("Options/LanguageSet", 31);
    showConnectionQuality = flag("Options/ShowConnectionQuality", true);
    autoLoadRecording = flag("Options/AutoLoadRecording", true);
    xTalkCompensation = flag("Options/XTalkCompensation", false);
    autoCallForward = flag("Options/AutoCallForward", false);
    buttonGuard = flag("Options/ButtonGuard", false);
    micSliderLock = flag("Options/MicSliderLock", false);
    micMuteNotCue = flag("Options/MicMuteNotCue", false);
    micFaderAsLevel = flag("Options/MicFaderAsLevel", false);
    showClock = flag("Options/ShowClock", false);
    autoCheckUpdates = flag("Options/AutoCheckUpdates", true);
    extraIdentities.clear();
    const int identities = qBound(0, integer("Options/SIP/NrExtraIdentities", 0), 64);
    for (int i = 0; i < identities; ++i)
        extraIdentities << s.value(QStringLiteral("Options/SIP/Server%1").arg(i)).toString();
}

void Options::ShowTab(int) {}

void Options::Retranslate()
{
    setWindowTitle(tr("Options"));
}

void Options::GetPhonebookCredentials(QString& url, QString* user, QString* pw)
{
    if (!url.isEmpty() && url != pbURL)
        return;
    if (user)
        *user = phonebookUser_;
    if (pw)
        *pw = phonebookPassword_;
}

void Options::GetFTPUploadCredentials(QString* user, QString* pw)
{
    if (user)
        *user = ftpUser_;
    if (pw)
        *pw = ftpPassword_;
}
