// The editor's renders into new files: the Render action (the selection or
// the whole playlist into a new WAV beside the recordings), the playlist
// render Share uses, and the companion video cut to the selection.
#include "editor/choosename.h"
#include "editor/edit.h"
#include "editor/filestack.h"
#include "engine/base/codectable.h"
#include "host/mp4/mp4file.h"
#include "windowbase/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// New files are 16-bit linear PCM WAV (CodecType 10); the video's sound is
// AAC (CodecType 3, HE-AAC), which the MP4 cutter takes as ADTS.
constexpr int32_t kCodecAac = 3;
constexpr int32_t kNewFileBitrate = 64000;

// A render is written to a hidden file beside its target, named after the
// target and the writing process: "." + file name + "." + pid + ".rendering".
// The target's name appears only when every byte is there.
const QString kRenderingSuffix = QStringLiteral(".rendering");

QString RenderingPathFor(const QString& target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           QString::number(qint64(::getpid())) + kRenderingSuffix;
}

// The process that wrote a rendering file, from its name; 0 when the name
// is not one of ours.
qint64 RenderingWriter(const QString& fileName)
{
    if (!fileName.startsWith(QLatin1Char('.')) || !fileName.endsWith(kRenderingSuffix))
        return 0;
    const QString rest = fileName.left(fileName.size() - kRenderingSuffix.size());
    const int dot = rest.lastIndexOf(QLatin1Char('.'));
    bool ok = false;
    const qint64 pid = dot > 0 ? rest.mid(dot + 1).toLongLong(&ok) : 0;
    return ok && pid > 0 ? pid : 0;
}

} // namespace

void RemoveLeftRenders(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral(".*") + kRenderingSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const qint64 writer = RenderingWriter(name);
        if (writer == 0)
            continue;
        // This process renders one file at a time and not now; another
        // process that still runs may be rendering into it.
        const bool running = writer != qint64(::getpid()) && (::kill(pid_t(writer), 0) == 0 || errno == EPERM);
        if (!running)
            QFile::remove(dir.filePath(name));
    }
}

QString Edit::NewFileFolder() const
{
    if (!browsePath.isEmpty())
        return QDir::cleanPath(browsePath);
    return QFileInfo(currentPath).absolutePath();
}

int Edit::RenderChannels()
{
    if (itemCount <= 0 || !items)
        return 0;
    if (host)
        return host->AskMonoStereo(items, itemCount);
    // Without a host nobody can be asked: only agreeing items render.
    for (int32_t i = 1; i < itemCount; ++i) {
        if (items[i].channels != items[0].channels)
            return 0;
    }
    return items[0].channels;
}

void Edit::NewFileRequest(RenderRequest& request, int32_t channels, int32_t codec)
{
    request = RenderRequest{};
    request.mode = RenderModePlain;
    request.fileRate = request.outputRate = items[0].sampleRate;
    request.channels = channels;
    request.codec = codec;
    request.bitrate = kNewFileBitrate;
    request.currentItem = -1;
    request.startMs = -1;
    request.itemCount = itemCount;
    request.items = items;
}

int Edit::AskBox(const QString& title, const QString& text, bool withCancel)
{
    QMessageBox box(withCancel ? QMessageBox::Question : QMessageBox::Warning, title, text,
                    withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, this);
    PrepareMessageBox(&box);
    return RunMessageBox(&box);
}

QString Edit::AskFreeName(const QString& folder, const QString& name, const QString& extension)
{
    QString candidate;
    for (int n = 0;; ++n) {
        candidate = name + QLatin1Char('_') + QString::number(n);
        if (!QFileInfo::exists(folder + QLatin1Char('/') + candidate + extension))
            break;
    }
    if (AskBox(tr("File exists"), tr("Use ") + candidate + extension + tr(" instead ?"), true) != QMessageBox::Ok)
        return QString();
    return candidate;
}

bool Edit::WriteRenderTo(const QString& path, Renderer*& renderer, const uint8_t* header, int32_t headerLength,
                         bool levels)
{
    // What a killed render left beside its target goes; the render itself
    // takes the target's name only once it is whole, so a kill leaves no
    // part-written file under a name the user would open.
    RemoveLeftRenders(QFileInfo(path).absolutePath());
    const QString rendering = RenderingPathFor(path);
    QFile file(rendering);
    if (WriteRender(file, renderer, header, headerLength, levels) && MoveFileChecked(rendering, path))
        return true;
    QFile::remove(rendering);
    AskBox(tr("ZUVO EDIT"), tr("The file %1 could not be written (is the disk full?). Nothing was saved.")
                                .arg(QDir::toNativeSeparators(path)),
           false);
    return false;
}

void Edit::FinishRender()
{
    // A load held back meanwhile comes back through the event queue.
    busy = false;
}

void Edit::LoadNewFile(const QString& path)
{
    Q_EMIT NewPlayFile(path);
}

void Edit::on_RenderAction()
{
    if (busy || itemCount == 0)
        return;
    const QString text =
        itemCount > 1
            ? tr("Save the whole playlist to a new uncompressed wave file. The new file will be loaded automatically.")
            : tr("Save the selected area to a new uncompressed wave file. The new file will be loaded automatically.");
    AskName(QFileInfo(currentPath).baseName() + QStringLiteral("_final"), text, &Edit::newRendername);
}

void Edit::newRendername(QString nfn, QString)
{
    DropNameDialog();
    if (nfn.isEmpty() || itemCount == 0 || busy)
        return;
    // Held for the whole operation: a load arriving during a question or
    // the render waits for its end instead of freeing the items it reads.
    busy = true;
    const int channels = RenderChannels();
    if (channels == 0) {
        FinishRender();
        return;
    }
    RenderRequest request;
    NewFileRequest(request, channels, CodecL16);
    Renderer* renderer = nullptr;
    RenderOpen(&renderer, &request);
    int32_t headerLength = 0;
    char extension[8] = {};
    const uint8_t* header = RenderHeader(&renderer, &headerLength, extension, false);
    if (!header) {
        RenderClose(&renderer);
        FinishRender();
        return;
    }
    const QString suffix = QString::fromLatin1(extension);
    const QString folder = NewFileFolder();
    QString name = nfn;
    if (QFileInfo::exists(folder + QLatin1Char('/') + name + suffix)) {
        name = AskFreeName(folder, name, suffix);
        if (name.isEmpty()) {
            RenderClose(&renderer);
            FinishRender();
            return;
        }
    }
    const QString target = folder + QLatin1Char('/') + name + suffix;
    const bool written = WriteRenderTo(target, renderer, header, headerLength, false);
    busy = true;
    if (written && hasVideo)
        RenderVideo(target);
    FinishRender();
    if (written)
        LoadNewFile(target);
}

QString Edit::RenderPlaylist(QString name, int32_t codec)
{
    if (name.isEmpty() || itemCount == 0)
        return QString();
    const bool wasBusy = busy;
    busy = true;
    QString written;
    if (const int channels = RenderChannels()) {
        RenderRequest request;
        NewFileRequest(request, channels, codec);
        Renderer* renderer = nullptr;
        RenderOpen(&renderer, &request);
        const bool levels = codec == CodecL16;
        int32_t headerLength = 0;
        char extension[8] = {};
        const uint8_t* header = RenderHeader(&renderer, &headerLength, extension, levels);
        if (!header) {
            RenderClose(&renderer);
        } else {
            const QString path = name + QString::fromLatin1(extension);
            if (WriteRenderTo(path, renderer, header, headerLength, levels))
                written = path;
        }
    }
    busy = wasBusy;
    if (!busy)
        FinishRender();
    return written;
}

QString Edit::RenderVideo(QString target)
{
    if (itemCount == 0 || !items)
        return QString();
    const PlaylistItem& first = items[0];
    const QString source = QFile::decodeName(first.path);
    const QFileInfo targetInfo(target);
    const QString audio = RenderPlaylist(targetInfo.absolutePath() + QLatin1Char('/') + targetInfo.completeBaseName(),
                                         kCodecAac);
    if (audio.isEmpty())
        return QString();
    int64_t startMs = -1, endMs = -1;
    if (first.partCount == 1 && first.parts && first.sampleRate > 0 &&
        (first.parts[0].start != 0 || first.parts[0].end != first.totalSamples)) {
        startMs = int64_t(first.parts[0].start) * 1000 / first.sampleRate;
        endMs = int64_t(first.parts[0].end) * 1000 / first.sampleRate;
    }
    const QFileInfo audioInfo(audio);
    const QString output = audioInfo.absolutePath() + QLatin1Char('/') + audioInfo.completeBaseName() +
                           QStringLiteral(".mp4");
    Mp4File cutter;
    cutter.SetCutRange(startMs, endMs);
    const bool cut = cutter.CutToFile(QFile::encodeName(output).toStdString(),
                                      QFile::encodeName(VideoFileFor(source)).toStdString(),
                                      QFile::encodeName(audio).toStdString());
    QFile::remove(audio);
    return cut ? output : QString();
}

void Edit::AskName(const QString& proposal, const QString& text, void (Edit::*answer)(QString, QString))
{
    // Escape hides a dialog without an answer: an unanswered one must not
    // answer later into the new question's operation.
    delete nameDialog;
    nameDialog = new ChooseName(this, settingsStore, proposal, QString());
    nameDialog->SetLabel(text);
    connect(nameDialog, &ChooseName::newText, this, answer);
    // For answer slots that do not drop it themselves.
    connect(nameDialog, &ChooseName::newText, this, [this] { DropNameDialog(); });
    nameDialog->show();
}

void Edit::DropNameDialog()
{
    // The dialog is still in its signal: it goes when control returns.
    if (nameDialog) {
        nameDialog->disconnect(this);
        nameDialog->hide();
        nameDialog->deleteLater();
    }
    nameDialog = nullptr;
}
