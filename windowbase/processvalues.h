// The values the whole program shares, made once at start and kept until
// exit: the install mode, the data folder, the user-agent bytes, the system
// proxy and the application font size. main() decides the install mode; the
// main window's constructor sets the data folder first and makes the others.
// Every window reads them on the GUI thread; nothing writes them after
// start-up. The settings store is no such value: main() makes it and hands it
// to the main window, which hands it to every window it makes.
#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QString>

class QNetworkAccessManager;

// The names that place the native settings store and the data folder.
constexpr char kOrganisationName[] = "Morvansquellith";
constexpr char kOrganisationDomain[] = "morvansquellith.com";
constexpr char kApplicationName[] = "ZuvoLive-SE";
// Where phonebooks, the editor's work folder and backups live; ends with "/".
extern QString DataDirectory;
// "ZuvoLiveSE(_<version>_)Linux" as UTF-8, sent by every HTTP client.
extern QByteArray UserAgent;
// The system's proxies for one request to the maker's site; only the first counts.
extern QList<QNetworkProxy> SystemProxyList;
// 15, or 10.5 on screens with a device pixel ratio above 1.
extern float ApplicationFontPixelSize;
extern bool PortableMode;
extern bool RemovableDriveMode;
// Portable: the program's folder with "/" appended; removable drive: the
// drive's mount point; installed: empty.
extern QString InstallBasePath;
// The data folder on a removable drive, below InstallBasePath: the stick
// carries the settings and data from machine to machine.
constexpr char kRemovableDataFolder[] = "Windows/";

// Gives manager the first system proxy unless there is none or it is the
// no-proxy kind. Every network access manager of the program goes through this.
void ApplySystemProxy(QNetworkAccessManager* manager);
