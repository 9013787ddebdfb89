// A small disk for tests of what a full disk does: a tmpfs mounted in the
// test program's own mount namespace, which ctest gives such programs
// (zuvo_private_mount_test: "unshare -m" and ZUVO_PRIVATE_MOUNTS=1), so the
// mount is gone with the program and never seen outside it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <string>

namespace testsupport {

// Makes `path` and mounts a tmpfs of `size` (the mount option, "size=1m") on
// it. Empty when mounted; else why the test cannot run here, for GTEST_SKIP.
inline std::string MountSmallDisk(const QString& path, const char* size)
{
    if (qgetenv("ZUVO_PRIVATE_MOUNTS") != "1")
        return "needs a mount namespace of its own (run through ctest)";
    if (!QDir().mkpath(path)) {
        ADD_FAILURE() << "cannot make " << path.toStdString();
        return "no folder for the disk";
    }
    if (mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_NOSUID | MS_NODEV, size) != 0)
        return "no tmpfs can be mounted here";
    return std::string();
}

inline void UnmountSmallDisk(const QString& path)
{
    umount2(QFile::encodeName(path).constData(), MNT_DETACH);
}

} // namespace testsupport
