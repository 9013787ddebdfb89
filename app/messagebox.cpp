/*
 * Prepares a message box before it runs: a box without buttons gets OK, and every button expands
 * with the box.
 */
#include "app/messagebox.h"

#include <QAbstractButton>
#include <QMessageBox>

void PrepareMessageBox(QMessageBox* box)
{
    if (!box)
        return;
    if (box->buttons().isEmpty())
        box->setStandardButtons(QMessageBox::Ok);
    for (QAbstractButton* button : box->buttons())
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
