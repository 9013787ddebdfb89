/*
 * Answers the engine host's questions with message boxes. AskWithBox turns a UserQuestion into a
 * box, adding an optional Cancel and one accept button per text, then runs it like the program's
 * other boxes. InstallHostQuestionBoxes registers it as the asker.
 */
#include "app/hostquestions.h"

#include "host/userquestion/userquestion.h"
#include "windowbase/messagebox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace {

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
    // None, like any value outside the listed cases, leaves the box without an icon.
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
    // Returns the 1-based index of the chosen text button: with buttons {"Retry", "Skip"},
    // clicking Skip gives index 1 and returns 2. Cancel or closing the box is not in the list, so
    // it gives -1 and returns 0.
    const int chosen = added.indexOf(box.clickedButton());
    return chosen < 0 ? 0 : chosen + 1;
}

} // namespace

void InstallHostQuestionBoxes()
{
    SetUserAsker(AskWithBox);
}
