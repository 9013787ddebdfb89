// Small helpers of the story tests: files with given bytes, the story file
// read back as JSON, file modes.
#pragma once
#include "tests/support/waitfor.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <sys/stat.h>

namespace storyfixture {

// Default wait for WaitFor, 30 000 ms; tests that expect a quicker outcome pass their own
// deadline.
constexpr int kDeadlineMs = 30000;

inline bool WaitFor(const std::function<bool()>& condition, int deadlineMs = kDeadlineMs)
{
    // Returns what WaitUntil returns, so callers can wrap it in ASSERT_TRUE or EXPECT_TRUE.
    return testsupport::WaitUntil(condition, deadlineMs, 5);
}

inline QString WriteFile(const QString& path, const QByteArray& bytes)
{
    // Missing parent folders are made first, so a path under a folder that does not exist yet can
    // still be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // EXPECT rather than ASSERT, because the helper returns a value: a failed open is reported and
    // the test carries on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    // The absolute path is returned so callers can compare it with the paths the model stores.
    return QFileInfo(path).absoluteFilePath();
}

// count bytes of a repeating pattern that differs between files.
inline QByteArray Pattern(int count, int seed)
{
    QByteArray bytes(count, '\0');
    // For seed 1 the first bytes are 7, 38 and 69 (i = 0, 1, 2). The i / 251 term shifts every
    // byte by one after each 251 bytes, so the data does not repeat with the 256-byte period that
    // i * 31 alone would give.
    for (int i = 0; i < count; ++i)
        bytes[i] = char((i * 31 + seed * 7 + i / 251) & 0xff);
    return bytes;
}

inline QJsonObject ReadObject(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // An unreadable file or invalid JSON gives an empty object, so later member checks fail
    // instead of crashing.
    return QJsonDocument::fromJson(file.readAll()).object();
}

inline void WriteObject(const QString& path, const QJsonObject& object)
{
    WriteFile(path, QJsonDocument(object).toJson());
}

// The permission bits of path (st_mode & 0777).
inline int Mode(const QString& path)
{
    struct stat info {};
    // A failed stat gives -1, which never equals a mode such as 0700 that the tests compare with.
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

// A 16-bit PCM WAV file of a 440 Hz tone.
inline QString WavFile(const QString& path, int channels, int rate, int frames)
{
    QByteArray data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // An amplitude of 8000 stays well inside the 16-bit range, and every channel of a
            // frame gets the same sample.
            const auto sample = qint16(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
            data.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
        }
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size of 36 + data covers "WAVE", the 24-byte fmt chunk and the 8-byte data header.
    // For example, 2 channels and 100 frames give 400 data bytes, a RIFF size of 436, a block
    // align of 4 and a byte rate of rate * 4.
    QByteArray file = "RIFF" + le32(quint32(36 + data.size())) + "WAVEfmt " + le32(16) + le16(1) +
                      le16(quint16(channels)) + le32(quint32(rate)) + le32(quint32(rate * channels * 2)) +
                      le16(quint16(channels * 2)) + le16(16) + "data" + le32(quint32(data.size())) + data;
    return WriteFile(path, file);
}

} // namespace storyfixture
