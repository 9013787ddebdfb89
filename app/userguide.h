// The user guide: one HTML page shipped with the program (first steps:
// audio devices, a station, going live, what the panel says), opened in the
// desktop's browser from the Help menu. It lies beside the program in the
// build and in a portable folder, and in <prefix>/share/zuvolive/ once
// installed. A test installs an opener of its own to see what would open,
// without a browser.
//
// Threads: GUI thread only.
#pragma once
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

constexpr char kUserGuideFile[] = "userguide.html";

// The guide's path for a program in programFolder (the first of the places
// above that holds it), or empty when none does.
QString UserGuidePath(const QString& programFolder);

// Opens url; true when the desktop took it.
using UserGuideOpener = std::function<bool(const QUrl& url)>;

// Installs an opener (empty: the desktop's, QDesktopServices::openUrl).
void SetUserGuideOpener(UserGuideOpener opener);

// Opens the guide of the running program; a guide not found, or one the
// desktop cannot open, is said in a message box over parent.
void OpenUserGuide(QWidget* parent);
