// The window tests' main: a QApplication on the offscreen platform, with HOME and
// the XDG folders pointing into a scratch folder, so no test reads or writes
// the user's settings, data or desktop entries, and the single-instance
// folder is the test's own.
#include "resources/resources.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// Qt's offscreen platform keeps its screen objects (with their private parts
// and connections) past the end of main: Qt's own allocations, not the
// program's. The sanitizer build leaves them out of the leak report, of this
// test program and, through LSAN_OPTIONS, of the programs it starts. Qt 5's
// QVideoProbe never frees its private part when it is deleted. GStreamer,
// under Qt's camera, keeps what it allocated through GLib to the end.
const char kQtLeakSuppressions[] = "leak:libqoffscreen.so\n"
                                   "leak:QScreen::QScreen\n"
                                   "leak:QPlatformScreen::QPlatformScreen\n"
                                   "leak:QWindowSystemInterface::handleScreenAdded\n"
                                   "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
                                   "leak:QObjectPrivate::addConnection\n"
                                   "leak:QObject::QObject\n"
                                   "leak:QVideoProbe::QVideoProbe\n"
                                   "leak:libglib-2.0.so\n";

extern "C" const char* __lsan_default_suppressions()
{
    return kQtLeakSuppressions;
}

// Qt's D-Bus connection thread (started for the network bearer plugins of
// any network access manager) is stopped by a global destructor at exit; it
// reports its end before its thread-local destructors have run, and one
// still running them when exit reaches the libraries' own destructors
// aborts inside GLib. Registered before anything of Qt's, this runs after
// Qt's global destructors and before the libraries': it waits until the
// thread is gone (at most five seconds).
void WaitForQtThreadsToEnd()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        bool running = false;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            if (comm.open(QIODevice::ReadOnly)) {
                const QByteArray name = comm.readAll();
                running = running || name.startsWith("QDBusConnection") || name.startsWith("Qt bearer");
            }
        }
        if (!running)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int main(int argc, char** argv)
{
    std::atexit(WaitForQtThreadsToEnd);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zuvo-apptest-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    const struct {
        const char* name;
        const char* folder;
    } folders[] = {{"HOME", ""},
                   {"XDG_CONFIG_HOME", "/.config"},
                   {"XDG_DATA_HOME", "/.local/share"},
                   {"XDG_CACHE_HOME", "/.cache"},
                   {"XDG_RUNTIME_DIR", "/run"}};
    for (const auto& folder : folders) {
        const QByteArray path = root + folder.folder;
        QDir().mkpath(QString::fromLocal8Bit(path));
        setenv(folder.name, path.constData(), 1);
    }
    QFile::setPermissions(QString::fromLocal8Bit(root + "/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The desktop's own handler lists must not leak into xdg-mime's answers.
    setenv("XDG_DATA_DIRS", (root + "/.local/share-system").constData(), 1);
    setenv("XDG_CONFIG_DIRS", (root + "/.config-system").constData(), 1);
    setenv("XDG_CURRENT_DESKTOP", "X-Generic", 1);
    {
        const QString path = home.path() + QStringLiteral("/lsan-qt.supp");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(kQtLeakSuppressions);
        QByteArray options = qgetenv("LSAN_OPTIONS");
        if (!options.isEmpty())
            options += ':';
        setenv("LSAN_OPTIONS", (options + "suppressions=" + QFile::encodeName(path)).constData(), 1);
    }
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Morvansquellith"));
    QApplication::setApplicationName(QStringLiteral("ZuvoLive-SE"));
    InitZuvoResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
