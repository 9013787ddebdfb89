/*
 * Runs every message box through one replaceable runner and turns the engine host's questions into
 * message boxes. RunMessageBox calls an installed runner when one is set, else exec; AskWithBox
 * builds a box from a UserQuestion, prepares and runs it the same way, and maps the clicked button
 * to a number.
 */
#include "app/messagebox/messagebox.h"

#include "host/userquestion.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace {

MessageBoxRunner& Runner()
{
    // Made on first use; while it holds no function, RunMessageBox falls back to exec.
    static MessageBoxRunner runner;
    return runner;
}

QMessageBox::Icon BoxIcon(UserQuestion::Icon icon)
{
    switch (icon) {
    case UserQuestion::Icon::Information:
        return QMessageBox::Information;
    case UserQuestion::Icon::Warning:
        return QMessageBox::Warning;
    case UserQuestion::Icon::Critical:
        return QMessageBox::Critical;
    case UserQuestion::Icon::Question:
        return QMessageBox::Question;
    case UserQuestion::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

int AskWithBox(const UserQuestion& question)
{
    QMessageBox box(BoxIcon(question.icon), question.title, question.text);
    if (question.cancelButton)
        box.addButton(QMessageBox::Cancel);
    QList<QAbstractButton*> added;
    for (const QString& text : question.buttons)
        added.append(box.addButton(text, QMessageBox::AcceptRole));
    PrepareMessageBox(&box);
    RunMessageBox(&box);
    const int chosen = added.indexOf(box.clickedButton());
    // 0 for Cancel, a closed box or no click; otherwise the button's position plus one, so buttons
    // Save and Discard with Discard clicked give 2.
    return chosen < 0 ? 0 : chosen + 1;
}

} // namespace

void PrepareMessageBox(QMessageBox* box)
{
    if (!box)
        return;
    if (box->buttons().isEmpty())
        box->setStandardButtons(QMessageBox::Ok);
    for (QAbstractButton* button : box->buttons())
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SetMessageBoxRunner(MessageBoxRunner runner)
{
    Runner() = std::move(runner);
}

int RunMessageBox(QMessageBox* box)
{
    if (Runner())
        return Runner()(box);
    return box->exec();
}

void InstallHostQuestionBoxes()
{
    SetUserAsker(AskWithBox);
}
