#include "host/ownfolder.h"

#include "engine/base/privatefolder.h"

#include <QFile>

bool TakeOwnFolder(const QString& path)
{
    // The file system's own encoding, as every Qt file call uses.
    return TakePrivateFolder(QFile::encodeName(path).toStdString());
}

bool KeepOwnFolderPrivate(const QString& path)
{
    return KeepPrivateFolder(QFile::encodeName(path).toStdString());
}
