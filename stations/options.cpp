#include "stations/options.h"

#include "app/processvalues.h"
#include "stations/credentials/credentials.h"
#include "stations/optionkeys.h"

#include <QSettings>
#include <QStandardPaths>

Options::Options(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Options"));
    if (SettingsStore) {
        OptionFolders folders;
        folders.portable = PortableMode;
        folders.dataDirectory = DataDirectory;
        folders.musicFolder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        static_cast<OptionValues&>(*this) = LoadOptionValues(*SettingsStore, folders);
        KeepSettingsPrivate(*SettingsStore);
    }
    Retranslate();
}

void Options::ShowTab(int)
{
    if (SettingsStore)
        ReadShownOptionKeys(*SettingsStore, *this, !shownBefore_);
    shownBefore_ = true;
}

void Options::Retranslate()
{
    setWindowTitle(tr("Options"));
}

void Options::CommitOk(const OptionValues& edited, const QString& rtpPortField)
{
    const OptionValues previous = *this;
    OptionValues& values = *this;
    values = ApplyOkRules(edited, previous, rtpPortField);
    if (SettingsStore)
        WriteOkOptionKeys(*SettingsStore, values, previous);
    if (!previous.autoCheckUpdates && values.autoCheckUpdates)
        Q_EMIT CheckForUpdates();
    raise();
    Q_EMIT NewOptions();
}

void Options::LoadPhonebookNow(const QString& url, const QString& user, const QString& password)
{
    if (SettingsStore) {
        StorePhonebookNow(*SettingsStore, *this, url, user, password);
    } else {
        pbURL = url;
        pbUser = user;
        pbPassword = password;
    }
    Q_EMIT NewPbURL(url);
}

void Options::GetPhonebookCredentials(QString& url, QString* user, QString* pw)
{
    if (!url.isEmpty() && url != pbURL)
        return;
    if (user)
        *user = pbUser;
    if (pw)
        *pw = pbPassword;
}

void Options::GetFTPUploadCredentials(QString* user, QString* pw)
{
    if (user)
        *user = user->isEmpty() ? ftpUser : UnscrambleCredential(*user);
    if (pw)
        *pw = pw->isEmpty() ? ftpPassword : UnscrambleCredential(*pw);
}

void Options::GetUploadCredentials(QString* user, QString* pw)
{
    if (user)
        *user = aftUser;
    if (pw)
        *pw = aftPassword;
}

void Options::GetDIRAUploadCredentials(QString* user, QString* pw)
{
    if (user)
        *user = diraUser;
    if (pw)
        *pw = diraPassword;
}

void Options::GetFTCredentials(QString* pw)
{
    if (pw)
        *pw = ftCredential;
}
