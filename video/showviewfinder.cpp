#include "video/showviewfinder.h"

#include "app/windowplacement.h"
#include "video/viewfinder.h"

#include <QVBoxLayout>

namespace {
const char kGeometryKey[] = "Geometry/ShowViewFinder";
}

ShowViewFinder::ShowViewFinder(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ShowViewFinder"));
    setWindowTitle(tr("Camera"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    viewFinder_ = new ViewFinder(this);
    layout->addWidget(viewFinder_);
    setSizeGripEnabled(true);
    resize(320, 240);
}

ShowViewFinder::~ShowViewFinder()
{
    if (isVisible())
        StoreGeometry();
}

void ShowViewFinder::StoreGeometry()
{
    StoreWindowRect(this, kGeometryKey);
}

void ShowViewFinder::hideEvent(QHideEvent* event)
{
    StoreGeometry();
    QDialog::hideEvent(event);
}

void ShowViewFinder::showEvent(QShowEvent* event)
{
    if (!isMaximized())
        RestoreWindowRect(this, kGeometryKey);
    QDialog::showEvent(event);
}
