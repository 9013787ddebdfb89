/*
 * Overrides column 0 of the file-system model. Edit text is the complete base name, and the icon
 * is the video icon when the path that Edit::VideoFileFor derives names an existing file. setData
 * puts the suffix back before the model renames.
 */
#include "editor/fileview.h"

#include "editor/edit.h"

#include <QFileInfo>
#include <QMimeDatabase>

fileview::fileview(QObject* parent) : QFileSystemModel(parent)
{
    // The system's icon for a video file; the program's own where the
    // machine has no icon theme.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("*.mp4"), QMimeDatabase::MatchExtension);
    // Tries the specific theme icon, then the generic one, then the built-in resource.
    videoIcon = QIcon::fromTheme(type.iconName());
    if (videoIcon.isNull())
        videoIcon = QIcon::fromTheme(type.genericIconName());
    if (videoIcon.isNull())
        videoIcon = QIcon(QStringLiteral(":/mime_video"));
}

QVariant fileview::data(const QModelIndex& index, int role) const
{
    if (index.column() == 0) {
        if (role == Qt::EditRole)
            return fileInfo(index).completeBaseName();
        // The companion file is checked on disk at every decoration request.
        if (role == Qt::DecorationRole && QFileInfo::exists(Edit::VideoFileFor(filePath(index))))
            return videoIcon;
    }
    return QFileSystemModel::data(index, role);
}

bool fileview::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.column() == 0 && role == Qt::EditRole) {
        // With no hook set, every rename is allowed.
        if (mayRename && !mayRename(filePath(index)))
            return false;
        const QString suffix = fileInfo(index).suffix();
        // Editing "take.wav" to "intro" renames it to "intro.wav"; a file without a suffix takes
        // the text as it is.
        const QString name = suffix.isEmpty() ? value.toString() : value.toString() + QLatin1Char('.') + suffix;
        return QFileSystemModel::setData(index, name, role);
    }
    return QFileSystemModel::setData(index, value, role);
}
