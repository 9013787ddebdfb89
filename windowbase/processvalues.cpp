/*
 * Defines the shared start-up values with their defaults until start-up sets them, and hands a
 * manager the first system proxy.
 */
#include "windowbase/processvalues.h"

#include <QNetworkAccessManager>

QString DataDirectory;
QByteArray UserAgent;
QList<QNetworkProxy> SystemProxyList;
float ApplicationFontPixelSize = 15.0f;
bool PortableMode = false;
bool RemovableDriveMode = false;
QString InstallBasePath;

void ApplySystemProxy(QNetworkAccessManager* manager)
{
    if (!manager || SystemProxyList.isEmpty())
        return;
    const QNetworkProxy& first = SystemProxyList.first();
    // The no-proxy kind is skipped, so the manager keeps its own proxy setting.
    if (first.type() == QNetworkProxy::NoProxy)
        return;
    manager->setProxy(first);
}
