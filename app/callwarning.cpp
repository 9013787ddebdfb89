/*
 * Builds the incoming-call dialog: a resizable window that stays on top, with a framed plain-text
 * label above a row of three buttons named pickup, ignore and reject. connectSlotsByName ties each
 * button's click to its on_<name>_clicked slot, and each slot emits cwbutton with that same word.
 * The object names, the slot names and the emitted words must therefore stay in step. HideButton
 * and ShowButton find the buttons by those names, so a caller can remove answers before showing
 * the dialog.
 */
#include "app/callwarning.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kDialogStyle[] = "QLabel{\ncolor: rgb(128,128,128);\n}\nQDialog{\nbackground-color: rgba(158, 152, 127, "
                            "255);\n}\nQLineEdit{background-color: rgb(255, 255, 255);\nborder: 0;\nborder-bottom: "
                            "1px solid gray;}";
// QLabel is itself a QFrame, so the QFrame rule would also give the label a rounded border and
// padding; the QLabel rule resets these for labels inside the frame.
const char kFrameStyle[] = "QFrame{\n border: 2px solid gray;\nborder-radius: 10px;\npadding: 0 8px;\nbackground: "
                           "white;\n}\n\nQLabel{\n border: 0px solid gray;\nborder-radius: 0px;\npadding: 0 "
                           "0px;\nbackground: white;\n}";

// Every answer button has autoDefault off, so focus moving between them never moves the default
// away from pickup, and Enter always picks up.
QPushButton* AnswerButton(const char* name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The stays-on-top hint is passed at construction, so the dialog is kept above other windows from
// its first show.
callwarning::callwarning(QWidget* parent) : QDialog(parent, Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("callwarning"));
    resize(400, 190);
    setSizeGripEnabled(true);
    setStyleSheet(QLatin1String(kDialogStyle));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setStyleSheet(QLatin1String(kFrameStyle));
    auto* grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("gridLayout"));
    label_ = new QLabel(frame);
    label_->setObjectName(QStringLiteral("label"));
    // The caller's name comes from the network: never read as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    grid->addWidget(label_, 0, 0);
    // Stretch 2 against the button row's 1: the frame takes two thirds of any extra height.
    outer->addWidget(frame, 2);

    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(20);
    row->setContentsMargins(10, 0, 10, 0);
    pickup_ = AnswerButton("pickup", this);
    ignore_ = AnswerButton("ignore", this);
    reject_ = AnswerButton("reject", this);
    pickup_->setDefault(true);
    row->addWidget(pickup_);
    row->addWidget(ignore_);
    row->addWidget(reject_);
    outer->addLayout(row, 1);

    Retranslate();
    // Placeholder until SetMessage; Retranslate above does not touch the label.
    label_->setText(QStringLiteral("TextLabel"));
    QMetaObject::connectSlotsByName(this);
}

void callwarning::Retranslate()
{
    setWindowTitle(tr("Incoming call"));
    pickup_->setText(tr("Pickup call"));
    ignore_->setText(tr("Ignore"));
    reject_->setText(tr("Reject"));
}

void callwarning::SetMessage(const QString& text)
{
    label_->setText(text);
}

QString callwarning::message() const
{
    return label_->text();
}

// findChild searches all descendants by object name; an unknown name finds nothing and the call
// does nothing.
void callwarning::HideButton(const QString& name)
{
    if (QPushButton* button = findChild<QPushButton*>(name))
        button->hide();
}

// Same lookup as HideButton, so it shows one named button at a time; a caller restores all three
// by calling it with each name.
void callwarning::ShowButton(const QString& name)
{
    if (QPushButton* button = findChild<QPushButton*>(name))
        button->show();
}

void callwarning::on_pickup_clicked()
{
    // The emitted word equals the button's object name, so a receiver can pass it straight back to
    // HideButton or ShowButton.
    Q_EMIT cwbutton(QStringLiteral("pickup"));
}

void callwarning::on_ignore_clicked()
{
    Q_EMIT cwbutton(QStringLiteral("ignore"));
}

void callwarning::on_reject_clicked()
{
    Q_EMIT cwbutton(QStringLiteral("reject"));
}
