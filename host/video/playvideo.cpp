#include "host/video/playvideo.h"

#include <QFileInfo>
#include <QMutexLocker>

PlayVideo::PlayVideo(QObject* parent) : QThread(parent) {}

PlayVideo::~PlayVideo()
{
    Play(false, 0);
}

QString PlayVideo::CompanionPath(const QString& audioPath)
{
    const QFileInfo audio(audioPath);
    return audio.path() + QLatin1Char('/') + audio.completeBaseName() + QStringLiteral(".mp4");
}

bool PlayVideo::Open(const QString& audioPath)
{
    QMutexLocker locker(&mutex_);
    errorText_.clear();
    fileOpen_ = false;
    if (!QFileInfo::exists(CompanionPath(audioPath)))
        return false;
    // No reader for the companion's picture track yet.
    errorText_ = tr("Cannot read mp4v file");
    return false;
}

bool PlayVideo::Play(bool on, int positionMs)
{
    Q_UNUSED(positionMs);
    QMutexLocker locker(&mutex_);
    if (!on) {
        fileOpen_ = false;
        return errorText_.isEmpty();
    }
    if (!decoder_) {
        errorText_ = tr("VideoDecoder not set");
        return false;
    }
    if (!fileOpen_) {
        errorText_ = tr("Cannot Start mp4v file, wrong format ??");
        return false;
    }
    return errorText_.isEmpty();
}

bool PlayVideo::ShowAt(int positionMs)
{
    Q_UNUSED(positionMs);
    if (isRunning())
        return true;
    QMutexLocker locker(&mutex_);
    if (!decoder_) {
        errorText_ = tr("VideoDecoder not set");
        return false;
    }
    return errorText_.isEmpty();
}

void PlayVideo::SetDecoder(VideoDecoder* decoder)
{
    QMutexLocker locker(&mutex_);
    decoder_ = decoder;
}

QString PlayVideo::ErrorText() const
{
    QMutexLocker locker(&mutex_);
    return errorText_;
}

void PlayVideo::run()
{
    // Nothing to play while no companion file can be opened.
}
