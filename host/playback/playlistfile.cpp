#include "host/playback/playlistfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <climits>
#include <cstring>

PlaylistFile::PlaylistFile() = default;

PlaylistFile::~PlaylistFile()
{
    ReleaseItems();
}

void PlaylistFile::ReleaseItems()
{
    for (int32_t i = 0; i < count; ++i)
        PlaylistItemClear(&items[i]);
    delete[] items;
    items = nullptr;
    count = 0;
}

int PlaylistFile::Read(const QString& path, bool keepMissing)
{
    ReleaseItems();
    settings.reset(new QSettings(path, QSettings::IniFormat));
    const int size = settings->value(QStringLiteral("size/size"), 0).toInt();
    if (size <= 0 || size > kMaxPlaylistItems)
        return 0;
    // Items of a list that does not read whole are freed with the array.
    items = new PlaylistItem[size]();
    const QDir folder = QFileInfo(path).absoluteDir();
    for (int i = 0; i < size; ++i) {
        const QString key = QStringLiteral("item_%1/").arg(i);
        const QString name = settings->value(key + QStringLiteral("name")).toString();
        if (name.isEmpty())
            break;
        PlaylistItem& item = items[count];
        PlaylistItemClear(&item);
        item = PlaylistItem();
        const QString absolute = QDir::cleanPath(folder.absoluteFilePath(name));
        const QByteArray local = absolute.toLocal8Bit();
        if (local.size() < kItemPathSize)
            std::memcpy(item.path, local.constData(), size_t(local.size()));
        if (!keepMissing && !QFileInfo::exists(absolute))
            continue;
        const QString friendly = settings->value(key + QStringLiteral("friendly-name")).toString();
        const int units = std::min<int>(friendly.size(), kItemPathSize - 1);
        std::memcpy(item.friendlyName, friendly.utf16(), size_t(units) * sizeof(char16_t));
        item.totalSamples = int32_t(settings->value(key + QStringLiteral("total"), 0).toUInt());
        int64_t start = settings->value(key + QStringLiteral("part_0/start"), -1).toLongLong();
        int64_t end = settings->value(key + QStringLiteral("part_0/end"), 0).toLongLong();
        if (start < 0)
            start = 0;
        if (end == 0)
            end = item.totalSamples;
        item.parts = new FilePart[1];
        item.parts[0].start = int32_t(std::min<int64_t>(start, INT32_MAX));
        item.parts[0].end = int32_t(std::clamp<int64_t>(end, 0, INT32_MAX));
        item.partCount = 1;
        ++count;
    }
    if (count != size) {
        // A missing entry or file: the list is read whole or not at all. The
        // skipped slot may hold a path but never parts.
        ReleaseItems();
        return 0;
    }
    return size;
}
