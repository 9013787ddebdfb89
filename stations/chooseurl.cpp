/*
 * Lets the user edit a phonebook address and report it. The field is prefilled from the last
 * stored phonebook address, or else from the options' phonebook address, with user info removed.
 * OK emits NewURL with the trimmed text. Only a later Finish(0) stores the address and emits
 * hideme, so a failed download leaves the dialog open. The window rectangle is read from settings
 * once, fitted to the screen on each show, and written back on each hide and on destruction while
 * visible.
 */
#include "stations/chooseurl.h"

#include "stations/optionkeys.h"
#include "stations/phonebookaddress.h"
#include "ui_chooseurl.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QSettings>

ChooseURL::ChooseURL(QSettings& settings, QWidget* parent)
    : QDialog(parent), ui(new Ui::ChooseURL), settingsStore(settings)
{
    ui->setupUi(this);
    // The fallback rectangle, used when the geometry key is absent, is the dialog's own frame
    // centred over the parent, or left where it is without one.
    QRect centred = frameGeometry();
    if (parent)
        centred.moveCenter(parent->frameGeometry().center());
    windowRect_ = BelowTopmostEdge(settingsStore.value(QLatin1String(GeometryKey::ChooseUrl), centred).toRect());
    QString address = settingsStore.value(QLatin1String(kLastPhonebookUrlKey)).toString();
    if (address.isEmpty())
        address = settingsStore.value(QLatin1String(OptionsKey::PbUrl)).toString();
    ui->lineEdit->setText(WithoutUserInfo(address));
    ui->lineEdit->deselect();
    grabGesture(Qt::TapAndHoldGesture);
}

ChooseURL::~ChooseURL()
{
    // Hide events sent while base-class destructors run no longer reach this class's hideEvent, so
    // a dialog deleted while shown stores its geometry here.
    if (isVisible())
        StoreGeometry();
    delete ui;
}

void ChooseURL::ShowURL(QString address)
{
    ui->lineEdit->setText(address);
    show();
}

QString ChooseURL::url() const
{
    return ui->lineEdit->text();
}

void ChooseURL::on_OK_clicked()
{
    // Whitespace-only text emits nothing and leaves the dialog as it is.
    const QString address = ui->lineEdit->text().trimmed();
    if (!address.isEmpty())
        Q_EMIT NewURL(address);
}

void ChooseURL::on_Cancel_clicked()
{
    Q_EMIT hideme();
}

void ChooseURL::reject()
{
    QDialog::reject();
    Q_EMIT hideme();
}

void ChooseURL::Finish(int failed)
{
    // Any nonzero value keeps the dialog open with the typed text for correction, and nothing is
    // stored.
    if (failed)
        return;
    // This is the key the constructor reads first, so the next dialog starts with this address.
    settingsStore.setValue(QLatin1String(kLastPhonebookUrlKey), WithoutUserInfo(ui->lineEdit->text().trimmed()));
    Q_EMIT hideme();
}

void ChooseURL::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Showing a dialog hands its focus widget a tab-focus event, on which a
    // line edit selects its text: the address is shown unselected.
    if (visible)
        ui->lineEdit->deselect();
}

void ChooseURL::StoreGeometry()
{
    // windowRect_ is updated too, so a later showEvent fits this rectangle rather than the one
    // read at construction.
    windowRect_ = frameGeometry();
    settingsStore.setValue(QLatin1String(GeometryKey::ChooseUrl), windowRect_);
}

void ChooseURL::showEvent(QShowEvent* event)
{
    FitRectToScreen(this, windowRect_);
    ui->lineEdit->setFocus();
    ui->lineEdit->deselect();
    raise();
    QDialog::showEvent(event);
}

void ChooseURL::hideEvent(QHideEvent* event)
{
    StoreGeometry();
    QDialog::hideEvent(event);
}
