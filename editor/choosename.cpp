#include "editor/choosename.h"

#include "app/windowplacement.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char kGeometryKey[] = "Geometry/ChooseName";
}

ChooseName::ChooseName(QWidget* parent, QString name, QString tag) : QDialog(parent), tag_(tag)
{
    setObjectName(QStringLiteral("ChooseName"));
    setWindowTitle(QStringLiteral("ZUVO LIVE SE"));
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    label_->hide();
    edit_ = new QLineEdit(name, this);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(label_);
    layout->addWidget(edit_);
    layout->addWidget(buttons_);
    auto updateOk = [this] { buttons_->button(QDialogButtonBox::Ok)->setEnabled(!edit_->text().isEmpty()); };
    connect(edit_, &QLineEdit::textChanged, this, updateOk);
    updateOk();
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        Q_EMIT newText(CleanName(edit_->text()), tag_);
        accept();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, [this] {
        Q_EMIT newText(QString(), QString());
        reject();
    });
}

ChooseName::~ChooseName()
{
    StoreGeometry();
}

QString ChooseName::CleanName(const QString& name)
{
    QString clean;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        const bool keep = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-' ||
                          u == '+' || u == '.' || u == '_' || u == ' ';
        if (keep)
            clean += c;
    }
    return clean;
}

void ChooseName::SetLabel(QString text)
{
    label_->setText(text);
    label_->show();
}

void ChooseName::StoreGeometry()
{
    StoreWindowRect(this, kGeometryKey);
}

void ChooseName::closeEvent(QCloseEvent* event)
{
    StoreGeometry();
    QDialog::closeEvent(event);
}

void ChooseName::showEvent(QShowEvent* event)
{
    RestoreWindowRect(this, kGeometryKey);
    QDialog::showEvent(event);
}
