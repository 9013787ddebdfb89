/*
 * Prepares boxes and runs each through one process-wide runner, made on first use, or through a
 * modal exec when none is installed.
 */
#include "windowbase/messagebox.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

MessageBoxRunner& Runner()
{
    static MessageBoxRunner runner;
    return runner;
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
    // An empty runner tests false, so installing an empty one brings back the modal exec.
    if (Runner())
        return Runner()(box);
    return box->exec();
}
