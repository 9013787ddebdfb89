#include "editor/choosename.h"

#include "ui_choosename.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QSettings>

namespace {
// A window whose top lies above this has its title bar out of reach under
// some desktops' top panels.
constexpr int kLowestTop = 20;
} // namespace

ChooseName::ChooseName(QWidget* parent, QSettings& settings, QString name, QString tag)
    : QDialog(parent), ui(new Ui::ChooseName), tag_(tag), settingsStore(settings)
{
    ui->setupUi(this);
    ui->frameFormat->hide();
    ui->name->setText(name);
    on_name_textChanged(ui->name->text());
    ui->comment->hide();
    raise();
}

ChooseName::~ChooseName()
{
    StoreGeometry();
}

QString ChooseName::CleanName(const QString& name)
{
    static const QRegularExpression removed(QStringLiteral("[^0-9a-zA-Z-+._ ]"));
    QString clean = name;
    return clean.remove(removed);
}

void ChooseName::SetLabel(QString text)
{
    ui->comment->setText(text);
    ui->comment->show();
}

void ChooseName::on_OK_clicked()
{
    Q_EMIT newText(CleanName(ui->name->text()), tag_);
}

void ChooseName::on_Cancel_clicked()
{
    Q_EMIT newText(QString(), QString());
}

void ChooseName::on_name_textChanged(QString text)
{
    ui->OK->setEnabled(!text.isEmpty());
}

void ChooseName::showExample() {}

void ChooseName::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
}

void ChooseName::StoreGeometry()
{
    // A dialog deleted before it was ever shown has no place of its own to
    // keep: storing its unplaced frame would lose the user's.
    if (placed)
        StoreWindowRect(settingsStore, this, GeometryKey::ChooseName);
}

void ChooseName::closeEvent(QCloseEvent* event)
{
    StoreGeometry();
    QDialog::closeEvent(event);
}

void ChooseName::hideEvent(QHideEvent* event)
{
    StoreGeometry();
    QDialog::hideEvent(event);
}

void ChooseName::showEvent(QShowEvent* event)
{
    QRect rect = frameGeometry();
    if (parentWidget())
        rect.moveCenter(parentWidget()->window()->frameGeometry().center());
    const QRect stored = settingsStore.value(QLatin1String(GeometryKey::ChooseName), rect).toRect();
    if (stored.isValid())
        rect = stored;
    if (rect.top() < kLowestTop)
        rect.setTop(kLowestTop);
    FitRectToScreen(this, rect);
    placed = true;
    raise();
    QDialog::showEvent(event);
}
