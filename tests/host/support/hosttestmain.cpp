// The main of every host test program: a Qt application object for the
// host's signals and event loop, and a settings store in a scratch folder of
// its own, so no test ever reads or writes the program's real settings.
#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/zuvo-host-settings-XXXXXX";
    const char* scratch = mkdtemp(pattern);
    if (!scratch)
        return 2;
    setenv("XDG_CONFIG_HOME", scratch, 1);
    QCoreApplication application(argc, argv);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromLocal8Bit(scratch));
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QDir(QString::fromLocal8Bit(scratch)).removeRecursively();
    return result;
}
