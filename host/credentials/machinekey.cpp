#include "host/credentials/machinekey.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

// The program's folder in the user's configuration folder (as the native
// settings store names it).
constexpr char kConfigSubfolder[] = "Morvansquellith";

QMutex keyLock;
QByteArray processKey; // guarded by keyLock; empty until computed

bool IsZero(const QByteArray& bytes)
{
    for (char b : bytes)
        if (b != 0)
            return false;
    return true;
}

QByteArray RandomKey()
{
    QByteArray key(kMachineKeyBytes, '\0');
    do {
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), kMachineKeyBytes / 4);
    } while (IsZero(key));
    return key;
}

// The key of the file in folder, made with random bytes when there is none
// (or it holds no usable key). When the file cannot be written the random key
// still serves this run.
QByteArray KeyFileIn(const QString& folder)
{
    const QString path = QDir(folder).filePath(QLatin1String(kMachineKeyFileName));
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray key = existing.read(kMachineKeyBytes + 1);
        if (key.size() == kMachineKeyBytes && !IsZero(key))
            return key;
    }
    const QByteArray key = RandomKey();
    QDir().mkpath(folder);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(key);
        const bool kept = file.commit();
        // A new file must not stay readable by others whatever the save did with its temporary's mode.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!kept)
            qWarning("The credential key file in %s could not be written; stored credentials will not decode at the "
                     "next start",
                     qPrintable(folder));
    } else {
        qWarning("The credential key file in %s could not be made", qPrintable(folder));
    }
    return key;
}

} // namespace

MachineKeySource SystemMachineKeySource(const QString& driveFolder)
{
    MachineKeySource source;
    source.machineId = QSysInfo::machineUniqueId();
    source.configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QLatin1Char('/') + QLatin1String(kConfigSubfolder);
    source.driveFolder = driveFolder;
    return source;
}

QByteArray MachineKeyFrom(const MachineKeySource& source)
{
    if (!source.driveFolder.isEmpty())
        return KeyFileIn(source.driveFolder);
    const QByteArray id = source.machineId.trimmed();
    if (id.size() == 2 * kMachineKeyBytes) {
        const QByteArray bytes = QByteArray::fromHex(id);
        // fromHex skips what is not hex, so a full-length answer proves every character was.
        if (bytes.size() == kMachineKeyBytes && bytes.toHex() == id.toLower() && !IsZero(bytes))
            return bytes;
    }
    return KeyFileIn(source.configFolder);
}

QByteArray SetMachineIdentifier(const MachineKeySource& source)
{
    const QByteArray key = MachineKeyFrom(source);
    QMutexLocker locked(&keyLock);
    processKey = key;
    return key;
}

QByteArray CurrentMachineIdentifier()
{
    {
        QMutexLocker locked(&keyLock);
        if (!processKey.isEmpty())
            return processKey;
    }
    const QByteArray key = MachineKeyFrom(SystemMachineKeySource());
    QMutexLocker locked(&keyLock);
    if (processKey.isEmpty())
        processKey = key;
    return processKey;
}
