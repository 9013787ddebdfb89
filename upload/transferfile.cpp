/*
 * Renders a probed source block by block into one file in a local folder and reports the outcome
 * as a TransferFile. The request's format and metadata fields are filled from the TransferFormat,
 * the renderer is opened, its header and extension fix the file name, and blocks are written until
 * the renderer runs dry, a write fails or the stop hook answers true. Before returning, the
 * metadata pointers it put into the caller's request are cleared again.
 */
#include "upload/transferfile.h"

#include <QFile>

TransferFile RenderTransferFile(RenderRequest& request, const TransferFormat& format, const QString& folder,
                                const QString& name, const TransferHooks& hooks)
{
    TransferFile transfer;
    // No items or no folder returns the default result, CannotCreate, with both paths empty.
    if (request.itemCount < 1 || !request.items || folder.isEmpty())
        return transfer;
    // The renderer reads the metadata texts while it is open.
    const QByteArray originator = format.originator.toLocal8Bit();
    const QByteArray description = format.description.toLocal8Bit();
    const QByteArray country = format.country.toLocal8Bit();
    const QByteArray organisation = format.organisation.toLocal8Bit();
    // An invalid origination time stands for the moment of rendering.
    const QDateTime now = format.origination.isValid() ? format.origination : QDateTime::currentDateTime();

    // Broadcast Wave framing applies only to codec 0; any other codec renders plain even when bwf
    // is set.
    request.mode = format.codec == 0 && format.bwf ? RenderModeMpegBwf : RenderModePlain;
    request.originator = originator.constData();
    request.description = description.constData();
    request.countryCode = country.constData();
    request.organisationCode = organisation.constData();
    request.originHour = uint8_t(now.time().hour());
    request.originMinute = uint8_t(now.time().minute());
    request.originSecond = uint8_t(now.time().second());
    // The year is kept as an offset from 2000 in one byte.
    request.originYear = uint8_t(now.date().year() - 2000);
    request.originMonth = uint8_t(now.date().month());
    request.originDay = uint8_t(now.date().day());
    // The file rate comes from the first item alone.
    request.fileRate = request.items[0].sampleRate;
    request.outputRate = format.outputRate;
    request.totalSamples = 0;
    request.codec = format.codec;
    request.bitrate = format.bitrate;
    request.currentItem = -1;
    request.startMs = -1;
    request.fadeIn = request.fadeOut = 0;

    Renderer* renderer = nullptr;
    RenderOpen(&renderer, &request);
    int32_t headerLength = 0;
    char extension[8] = {};
    const uint8_t* header = RenderHeader(&renderer, &headerLength, extension, false);
    // Forces a terminator even if the renderer filled all eight bytes.
    extension[sizeof extension - 1] = 0;
    transfer.remoteName = TransferFileName(name) + QString::fromLatin1(extension);
    transfer.localPath = folder + QLatin1Char('/') + transfer.remoteName;
    if (hooks.started)
        hooks.started(transfer.remoteName);

    QFile file(transfer.localPath);
    // On an open failure the names stay set but the result stays CannotCreate.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        RenderClose(&renderer);
        return transfer;
    }
    // A missing or empty header counts as written.
    bool written = !header || headerLength <= 0 ||
                   file.write(reinterpret_cast<const char*>(header), headerLength) == headerLength;
    const RenderRequest* progress = RenderProgress(&renderer);
    const int64_t total = progress ? progress->totalSamples : 0;
    bool stopped = false;
    while (written) {
        if (hooks.stopRequested && hooks.stopRequested()) {
            stopped = true;
            break;
        }
        RenderBlock* block = RenderNextBlock(&renderer, false);
        // A null or empty block is the normal end of rendering.
        if (!block || block->size <= 0)
            break;
        written = file.write(reinterpret_cast<const char*>(block->data), block->size) == block->size;
        progress = RenderProgress(&renderer);
        if (hooks.progress)
            hooks.progress(progress ? progress->samplesDone : 0, total);
    }
    // A transfer cut short by a full disk must not be sent as if whole.
    written = written && file.flush();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    RenderClose(&renderer);
    // The byte arrays behind these pointers die on return, so the caller's request must not keep
    // them.
    request.originator = request.description = request.countryCode = request.organisationCode = nullptr;
    if (stopped || !written) {
        QFile::remove(transfer.localPath);
        transfer.result = stopped ? TransferFile::Stopped : TransferFile::CannotCreate;
        return transfer;
    }
    transfer.result = TransferFile::Made;
    return transfer;
}

QString TransferFileName(const QString& edited)
{
    // Only separators are removed, so "a/b\c" gives "abc" while dots stay.
    QString name = edited;
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    return name;
}
