#include "app/xplatform.h"

#include "app/callwarning.h"
#include "windowbase/processvalues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace {

const char kRingtoneFile[] = "ringtone.wav";
const char kRingtoneResource[] = "qrc:/ringtone.wav";

// GUI thread only.
int ringingFlag = 0;

} // namespace

xplatform::xplatform(QObject* parent) : QObject(parent) {}

xplatform::~xplatform()
{
    Release();
}

void xplatform::Release()
{
    delete ringtone_;
    ringtone_ = nullptr;
    delete dialog_;
    dialog_ = nullptr;
}

int xplatform::ShowNotification(CallNotice notice, QString caller, ProtocolCode protocol)
{
    if (notice == CallNoticeRepeat)
        return 0;
    if (notice == CallNoticeRing && ringingFlag == 0) {
        ringingFlag = 1;
        if (!dialog_) {
            dialog_ = new callwarning(nullptr);
            // Closing the main window ends the program while a call rings
            // too (the way out hangs up); the dialog alone never keeps it.
            dialog_->setAttribute(Qt::WA_QuitOnClose, false);
            connect(dialog_, &callwarning::cwbutton, this, &xplatform::notificationselected);
        }
        dialog_->setWindowTitle(QStringLiteral("ZUVO LIVE SE"));
        dialog_->SetMessage(tr("Incoming call from:\n") + caller);
        // The relay service has no way to refuse a call.
        if (protocol == ProtocolRelay)
            dialog_->HideButton(QStringLiteral("reject"));
        else
            dialog_->ShowButton(QStringLiteral("reject"));
        dialog_->showNormal();
        dialog_->activateWindow();
        dialog_->raise();
        StartRingtone();
        return 0;
    }
    // Taken, refused, ended, or a ring while one rings: silence.
    ringingFlag = 0;
    if (dialog_)
        dialog_->close();
    StopRingtone();
    return 0;
}

void xplatform::notificationselected(QString button)
{
    StopRingtone();
    if (button == QLatin1String("pickup"))
        Q_EMIT Pickup(QString());
    else if (button == QLatin1String("reject"))
        Q_EMIT Dismiss();
    // The flag stays: the host's next notification (taken, refused, ended)
    // clears it.
    if (dialog_)
        dialog_->close();
}

QString xplatform::RingtoneSource()
{
    const QString folders[] = {QCoreApplication::applicationDirPath(), DataDirectory, QDir::currentPath()};
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(QLatin1String(kRingtoneFile));
        if (QFileInfo(path).isFile())
            return path;
    }
    return QLatin1String(kRingtoneResource);
}

void xplatform::StartRingtone()
{
    // A fresh sound per ring: the sound service keeps a stopped sound's
    // stream open (corked), so silence deletes it.
    StopRingtone();
    ringtone_ = new QSoundEffect(this);
    ringtone_->setLoopCount(QSoundEffect::Infinite);
    const QString source = ringtoneFile.isEmpty() ? RingtoneSource() : ringtoneFile;
    // A missing or unreadable file rings silently; the dialog has shown.
    ringtone_->setSource(source.startsWith(QLatin1String("qrc:")) ? QUrl(source) : QUrl::fromLocalFile(source));
    ringtone_->play();
}

void xplatform::StopRingtone()
{
    if (!ringtone_)
        return;
    ringtone_->stop();
    delete ringtone_;
    ringtone_ = nullptr;
}

bool xplatform::RingtonePlaying() const
{
    return ringtone_ && ringtone_->isPlaying();
}

bool xplatform::RingtoneFailed() const
{
    return ringtone_ && ringtone_->status() == QSoundEffect::Error;
}

int xplatform::Ringing()
{
    return ringingFlag;
}

QString xplatform::DataPath() const
{
    return DataDirectory;
}

int xplatform::ShareFile(QString, QString)
{
    return 0;
}
