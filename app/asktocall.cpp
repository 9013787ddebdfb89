#include "app/asktocall.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

asktocall::asktocall(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("asktocall"));
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* call = buttons->addButton(tr("Call"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(label_);
    layout->addWidget(buttons);
    connect(call, &QPushButton::clicked, this, [this] {
        Q_EMIT Call(true);
        Q_EMIT hideme();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &asktocall::hideme);
}

void asktocall::SetMessage(const QString& text)
{
    label_->setText(text);
}

QString asktocall::message() const
{
    return label_->text();
}
