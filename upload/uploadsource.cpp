/*
 * Fills and frees an UploadSource's render request. Load first clears the old items, then builds
 * one item per playlist entry or a single item for a recording, and opens the renderer in probe
 * mode and closes it at once, so the request and its items carry their probed data. Clear frees
 * each item's own data before the array itself. The destructor and every Load call it, so
 * replacing a source never keeps the previous items.
 */
#include "upload/uploadsource.h"

#include "host/playback/playlistfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

UploadSource::~UploadSource()
{
    Clear();
}

void UploadSource::Clear()
{
    // Each item's own data goes before the array, because the array holds the only pointers to it.
    for (int32_t i = 0; i < request.itemCount; ++i)
        PlaylistItemClear(&request.items[i]);
    delete[] request.items;
    // Resetting the whole request sets itemCount back to 0, so Channels and Cut see an empty
    // source afterwards.
    request = RenderRequest{};
    baseName_.clear();
    companionVideo_.clear();
}

namespace {

void CopyPath(char* into, const QByteArray& path)
{
    // A path that does not fit stays empty: a cut one would name another file.
    if (path.size() < kItemPathSize)
        std::memcpy(into, path.constData(), size_t(path.size()));
}

} // namespace

void UploadSource::Load(const QString& path)
{
    Clear();
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const bool playlist = path.endsWith(QLatin1String(".lpl"), Qt::CaseInsensitive);
    if (playlist) {
        PlaylistFile list;
        // A read giving no entries leaves the request with no items, so no probe runs.
        if (list.Read(path, false) > 0) {
            request.items = new PlaylistItem[size_t(list.count)];
            request.itemCount = list.count;
            for (int32_t i = 0; i < list.count; ++i) {
                const PlaylistItem& from = list.items[i];
                PlaylistItem& to = request.items[i];
                std::memcpy(to.path, from.path, sizeof to.path);
                std::memcpy(to.friendlyName, from.friendlyName, sizeof to.friendlyName);
                to.totalSamples = from.totalSamples;
                // The parts are deep-copied so each item owns its parts and Clear can free them
                // independently of the playlist.
                if (from.parts && from.partCount > 0) {
                    to.parts = new FilePart[size_t(from.partCount)];
                    to.partCount = from.partCount;
                    std::copy(from.parts, from.parts + from.partCount, to.parts);
                }
            }
        }
    } else {
        request.items = new PlaylistItem[1];
        request.itemCount = 1;
        CopyPath(request.items[0].path, QFile::encodeName(path));
    }
    // Opening in probe mode fills the request and items; the renderer is closed at once because
    // nothing is rendered yet.
    if (request.itemCount > 0) {
        request.mode = RenderModeProbe;
        request.currentItem = -1;
        request.startMs = -1;
        Renderer* renderer = nullptr;
        RenderOpen(&renderer, &request);
        RenderClose(&renderer);
    }
    // For "/rec/talk.take2.wav" this gives "talk", while the companion video below is
    // "/rec/talk.take2.mp4", since completeBaseName stops at the last dot.
    baseName_ = info.fileName().section(QLatin1Char('.'), 0, 0);
    if (!playlist)
        companionVideo_ = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".mp4");
}

int32_t UploadSource::Channels() const
{
    return request.itemCount > 0 ? request.channels : 1;
}

VideoCut UploadSource::Cut() const
{
    if (request.itemCount != 1 || request.items[0].partCount != 1)
        return {};
    const PlaylistItem& item = request.items[0];
    const FilePart& part = item.parts[0];
    if ((part.start == 0 && part.end == item.totalSamples) || item.sampleRate <= 0)
        return {};
    // With one part from 48000 to 96000 at 48000 Hz, the cut is 1000 to 2000 ms.
    return {int64_t(part.start) * 1000 / item.sampleRate, int64_t(part.end) * 1000 / item.sampleRate};
}
