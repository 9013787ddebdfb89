// The program started from a terminal: "--help" and "--version" print and
// end at once with status 0, without a window or a settings file; a start
// without a display to open ends with a plain sentence and status 1 instead
// of the toolkit's abort. Each case runs the real program in a home and
// runtime folder of its own.
#include "app/commandline.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace commandlinetest {

// Generous: the program is printing or refusing, not starting; a start that
// opens its window instead never ends by itself.
constexpr int kEndMs = 60000;

struct ProgramRun {
    int status = -1;
    bool crashed = false;
    QString out;
    QString err;
    bool settingsWritten = false;
};

// The program with arguments; environment changes are "NAME=value", or
// "-NAME" to unset one.
ProgramRun RunZuvo(const QStringList& arguments, const QStringList& changes)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/config");
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + "/data");
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + "/cache");
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + "/runtime");
    for (const QString& change : changes) {
        if (change.startsWith('-'))
            environment.remove(change.mid(1));
        else
            environment.insert(change.section('=', 0, 0), change.section('=', 1));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZUVO_PROGRAM), arguments);
    ProgramRun run;
    if (!process.waitForStarted(kEndMs))
        return run;
    if (!process.waitForFinished(kEndMs)) {
        process.kill();
        process.waitForFinished(kEndMs);
        run.err = QStringLiteral("(did not end within %1 ms)").arg(kEndMs);
        return run;
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err += QString::fromUtf8(process.readAllStandardError());
    run.settingsWritten = QDir(home.path() + "/config/Morvansquellith").exists();
    return run;
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithoutAWindow)
{
    const QString version = QStringLiteral("ZUVO LIVE SE " ZUVO_VERSION_TEXT "\n");
    struct Case {
        QStringList arguments;
        QStringList environment;
        const char* printed; // a line of the output
    } cases[] = {
        {{"--help"}, {"QT_QPA_PLATFORM=offscreen"}, "Usage: zuvolive [zuvo:LINK]"},
        {{"-h"}, {"QT_QPA_PLATFORM=offscreen"}, "  -v, --version  print the version and end"},
        {{"zuvo:studio.test:5004", "--help"}, {"QT_QPA_PLATFORM=offscreen"}, "  -h, --help     print this help and end"},
        {{"--version"}, {"QT_QPA_PLATFORM=offscreen"}, "ZUVO LIVE SE " ZUVO_VERSION_TEXT},
        {{"-v"}, {"-DISPLAY", "QT_QPA_PLATFORM=xcb"}, "ZUVO LIVE SE " ZUVO_VERSION_TEXT},
        {{"--help"}, {"-DISPLAY", "QT_QPA_PLATFORM=xcb"}, "Usage: zuvolive [zuvo:LINK]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + " with " + c.environment.join(' ').toStdString());
        const ProgramRun run = RunZuvo(c.arguments, c.environment);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.split('\n').contains(QString::fromUtf8(c.printed))) << run.out.toStdString();
        EXPECT_EQ(run.err, QString());
        EXPECT_FALSE(run.settingsWritten);
        if (c.arguments.contains("--version") || c.arguments.contains("-v")) {
            EXPECT_EQ(run.out, version);
        }
    }
}

TEST(CommandLine, NoDisplayIsSaidInOneSentence)
{
    struct Case {
        QStringList arguments;
        QStringList environment;
        const char* said;
    } cases[] = {
        {{}, {"-DISPLAY", "QT_QPA_PLATFORM=xcb"},
         "ZUVO LIVE SE needs a graphical display to show its window, and none is set (DISPLAY is empty): start it "
         "from your desktop session.\n"},
        {{}, {"-DISPLAY", "-QT_QPA_PLATFORM"},
         "ZUVO LIVE SE needs a graphical display to show its window, and none is set (DISPLAY is empty): start it "
         "from your desktop session.\n"},
        // Display 59999: no X server listens at a number that high.
        {{"zuvo:studio.test:5004"}, {"DISPLAY=:59999", "QT_QPA_PLATFORM=xcb"},
         "ZUVO LIVE SE cannot open the display \":59999\" to show its window: no display server answers there, or it "
         "refuses this user.\n"},
        {{"-platform", "xcb"}, {"-DISPLAY", "QT_QPA_PLATFORM=offscreen"},
         "ZUVO LIVE SE needs a graphical display to show its window, and none is set (DISPLAY is empty): start it "
         "from your desktop session.\n"},
        {{}, {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=no-such-compositor"},
         "ZUVO LIVE SE needs a Wayland compositor to show its window, and none answers: start it from your desktop "
         "session.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + " with " + c.environment.join(' ').toStdString());
        const ProgramRun run = RunZuvo(c.arguments, c.environment);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.toStdString(), c.said);
        EXPECT_EQ(run.out, QString());
    }
}

// The reading of the command line itself, for what the runs above leave out.
TEST(CommandLine, OnlyHelpAndVersionAreTheProgramsOwn)
{
    struct Case {
        std::vector<const char*> arguments;
        CommandLineRequest request;
    } cases[] = {
        {{"zuvolive"}, CommandLineRequest::Run},
        {{"zuvolive", "zuvo:studio.test:5004?Name=Studio"}, CommandLineRequest::Run},
        {{"zuvolive", "-platform", "offscreen"}, CommandLineRequest::Run},
        {{"zuvolive", "--helpful"}, CommandLineRequest::Run},
        {{"zuvolive", "--version", "--help"}, CommandLineRequest::Version},
        {{"zuvolive", "zuvo:x", "-h"}, CommandLineRequest::Help},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(ReadCommandLine(int(c.arguments.size()), c.arguments.data())), int(c.request))
            << c.arguments.back();
    EXPECT_EQ(HelpText("/usr/local/bin/zuvolive").rfind("Usage: zuvolive [zuvo:LINK]\n", 0), 0u);
    EXPECT_EQ(HelpText(nullptr).rfind("Usage: zuvolive ", 0), 0u);
}

} // namespace commandlinetest
