#include "stations/chooseurl.h"

#include "app/processvalues.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

ChooseURL::ChooseURL(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChooseURL"));
    setWindowTitle(tr("Phonebook from the internet"));
    auto* layout = new QVBoxLayout(this);
    edit_ = new QLineEdit(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!edit_->text().trimmed().isEmpty())
            Q_EMIT NewURL(edit_->text().trimmed());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &ChooseURL::hideme);
}

void ChooseURL::ShowURL(QString url)
{
    edit_->setText(url);
    show();
}

QString ChooseURL::url() const
{
    return edit_->text();
}

void ChooseURL::Finish(bool failed)
{
    if (failed)
        return;
    if (SettingsStore)
        SettingsStore->setValue(QStringLiteral("Last phonebook URL"), edit_->text().trimmed());
    Q_EMIT hideme();
}
