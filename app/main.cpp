// The program's start: one instance per user (per portable folder or drive),
// a second start handing its command line to the first and ending.
#include "app/argumentmessage.h"
#include "app/commandline.h"
#include "app/hostquestions.h"
#include "app/installmode.h"
#include "app/mainwindow.h"
#include "app/restart.h"
#include "app/singleinstance.h"
#include "app/stylesheet.h"
#include "app/terminationsignals.h"
#include "app/xplatform.h"
#include "resources/resources.h"
#include "video/decklink/decklinkplayout.h"
#include "windowbase/processvalues.h"
#include "windowbase/programend.h"

#include <QApplication>
#include <QSettings>
#include <QStyleFactory>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Everything the program does, from its start to its last window closed and
// its settings written; returns its status.
int RunProgram(int argc, char* argv[])
{
    // Help and version are printed before anything else: no window, no
    // hand-over to a running instance.
    switch (ReadCommandLine(argc, argv)) {
    case CommandLineRequest::Help:
        std::fputs(HelpText(argc > 0 ? argv[0] : nullptr).c_str(), stdout);
        return 0;
    case CommandLineRequest::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case CommandLineRequest::Run:
        break;
    }

    // Built once, before anything else; the first instance reads its own too.
    const QByteArray argumentMessage = BuildArgumentMessage(argc, argv);
    // The message holds the link now; its password leaves the command line
    // at once, before this start waits for anything (a restart's previous
    // copy, the hand-over).
    ForgetLinkArguments(argc, argv);

    // Started again after a restore: the old instance must be gone first, or
    // this start would hand its command line to it and end unseen. When it
    // does not end in time, this start touches neither its lock nor its
    // server: it says so once it can show a message (below), and ends.
    const bool previousEnded = WaitForRestartedFrom();

    const InstallMode mode = CurrentInstallMode();
    SingleInstanceGuard guard(InstanceKey(mode.basePath));
    if (previousEnded) {
        switch (guard.Start(argumentMessage)) {
        case StartDecision::HandedOver:
            return 0;
        case StartDecision::Unanswered:
            std::fprintf(stderr,
                         "ZUVO LIVE SE is already running but did not answer; close it or end its process, "
                         "then start again.\n");
            return 1;
        case StartDecision::First:
            break;
        }
    }

    // A start that hands its link over needs no display; the first does, and
    // says so plainly where the toolkit would abort.
    const std::string noDisplay = MissingDisplay(argc, argv);
    if (!noDisplay.empty()) {
        std::fputs(noDisplay.c_str(), stderr);
        return 1;
    }

    xplatform notifier;

    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QApplication application(argc, argv);
    // Caught from here on: a signal while the window is still being built
    // (its hand-over server already listens, its lock is held) ends the
    // program as closing the window does, instead of killing it with both
    // left behind. One that arrives in a loop run while building (a message
    // box) is kept until the main loop would start.
    TerminationSignals termination;
    bool terminated = false;
    QObject::connect(&termination, &TerminationSignals::Terminated, &application, [&terminated] {
        terminated = true;
        QApplication::quit();
    });
    InitZuvoResources();
    QApplication::setOrganizationName(QLatin1String(kOrganisationName));
    QApplication::setOrganizationDomain(QLatin1String(kOrganisationDomain));
    QApplication::setApplicationName(QLatin1String(kApplicationName));
    application.setStyleSheet(ApplicationStyleSheet(application.devicePixelRatio()));
    if (!previousEnded) {
        ReportRestartedFromStillRunning();
        return 1;
    }

    const InstallMode installMode = DetectPortableInstall();
    KeepProgramFoldersPrivate(installMode);
    // The one settings store, kept until every window that may write it is gone.
    QString unreadableSettings;
    const std::unique_ptr<QSettings> settings = OpenSettingsStore(installMode, &unreadableSettings);
    InstallHostQuestionBoxes();
    // Decoded video may play out on a capture card's output.
    InstallDeckLinkPlayout();

    MainWindowStart start;
    start.argumentMessage = argumentMessage;
    start.serverName = guard.ServerName();
    start.notifier = &notifier;
    start.installMode = installMode;
    start.settings = settings.get();
    start.unreadableSettings = unreadableSettings;
    auto* window = new MainWindow(start);
    window->show();
    const int result = terminated ? 0 : application.exec();
    // A window still shown (the loop ended by a signal) stores its place as
    // closing it would.
    window->hide();
    delete window;
    // The incoming-call dialog and the ringtone need the application object.
    notifier.Release();
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    EndProgram(RunProgram(argc, argv));
}
