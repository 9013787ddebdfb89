/*
 * Finds the shipped user guide in the program's folder, then in its ../share/zuvolive, and opens
 * it through a replaceable opener held in one function-local static. Each failure becomes a
 * warning box over the caller's window.
 */
#include "app/userguide.h"

#include "windowbase/messagebox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

UserGuideOpener& Opener()
{
    static UserGuideOpener opener;
    return opener;
}

void SayGuideNotOpened(QWidget* parent, const QString& why)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("MainWindow", "User guide"), why,
                    QMessageBox::Ok, parent);
    // Plain text, so a path that holds < or & shows as written.
    box.setTextFormat(Qt::PlainText);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

} // namespace

QString UserGuidePath(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QString places[] = {
        folder.filePath(QLatin1String(kUserGuideFile)),
        folder.filePath(QStringLiteral("../share/zuvolive/") + QLatin1String(kUserGuideFile)),
    };
    // The first place that holds a file wins, and its canonical path resolves the "..": a program
    // in /usr/bin gives /usr/share/zuvolive/userguide.html.
    for (const QString& place : places)
        if (QFileInfo(place).isFile())
            return QFileInfo(place).canonicalFilePath();
    return QString();
}

void SetUserGuideOpener(UserGuideOpener opener)
{
    Opener() = std::move(opener);
}

void OpenUserGuide(QWidget* parent)
{
    const QString path = UserGuidePath(QCoreApplication::applicationDirPath());
    if (path.isEmpty()) {
        SayGuideNotOpened(parent, QCoreApplication::translate("MainWindow",
                                                              "The user guide (%1) is not installed beside the program.")
                                      .arg(QLatin1String(kUserGuideFile)));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    // An empty opener, which is the state before any SetUserGuideOpener call, falls back to the
    // desktop.
    const bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        SayGuideNotOpened(parent, QCoreApplication::translate("MainWindow",
                                                              "The desktop has no program to open the user guide %1.")
                                      .arg(path));
}
